/*
 * Creates a directory tree on construction and points a global path at it, then undoes both on
 * destruction; two static helpers read and write whole files as raw bytes. Objects with
 * overlapping lifetimes must end in reverse order, or MainDir is left at the wrong folder.
 */
#pragma once
// A throw-away program folder for tests that read and write files: a fresh folder
// with the standard subfolders becomes MDIForm1::MainDir for the test's lifetime
// and is removed afterwards.

#include "app/Forms.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

class TempProgramFolder {
 public:
  TempProgramFolder() : savedMainDir_(MDIForm1::MainDir) {
    std::random_device seed;
    root_ = std::filesystem::temp_directory_path() / ("vivarix-test-" + std::to_string(seed()));
    for (const char* sub : {"database", "settings", "Transfers/F1/in", "Transfers/F1/out"})
      std::filesystem::create_directories(root_ / sub);
    MDIForm1::MainDir = root_.string();
  }
  ~TempProgramFolder() {
    MDIForm1::MainDir = savedMainDir_;
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // A copy would remove the folder while the other object still uses it.
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }

  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path root_;
  std::string savedMainDir_;
};
