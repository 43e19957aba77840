#pragma once
// A real FTP server on 127.0.0.1 for the exchange tests: tests/ftp_server.py run by
// /usr/bin/python3 (pyftpdlib), on a port the system chooses, serving a fresh
// temporary root that holds FTP/Internet/F1/bots and FTP/Internet/F1/pop. Stopped
// and removed when the object goes.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>
#include <vector>

class FtpTestServer {
 public:
  struct Options {
    std::string perm = "elradfmw";
    bool hostile = false;
    int throttle = 0;  // bytes per second of a download, 0 for no limit
    bool noMlsd = false;  // listings by LIST only
  };

  explicit FtpTestServer(const Options& options) {
    std::random_device seed;
    root_ = std::filesystem::temp_directory_path() / ("vivarix-ftp-" + std::to_string(seed()));
    std::filesystem::create_directories(Bots());
    std::filesystem::create_directories(Pop());
    std::vector<std::string> args = {VIVARIX_PYTHON, std::string(VIVARIX_SOURCE_DIR) + "/tests/ftp_server.py",
                                     "--root", root_.string(), "--user", User, "--password", Password,
                                     "--perm", options.perm};
    if (options.hostile) args.push_back("--hostile");
    if (options.noMlsd) args.push_back("--no-mlsd");
    if (options.throttle > 0) args.insert(args.end(), {"--throttle", std::to_string(options.throttle)});
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    port_ = line.empty() ? 0 : std::stoi(line);
  }
  FtpTestServer() : FtpTestServer(Options{}) {}
  ~FtpTestServer() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  bool Running() const { return pid_ > 0 && port_ > 0; }
  // "127.0.0.1:port", as the server setting holds it.
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::filesystem::path Bots() const { return root_ / "FTP" / "Internet" / "F1" / "bots"; }
  std::filesystem::path Pop() const { return root_ / "FTP" / "Internet" / "F1" / "pop"; }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // A port on which nothing listens: bound, read and released.
  static int RefusedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
  }

  static constexpr const char* User = "tester";
  static constexpr const char* Password = "pw-Zq81x";

 private:
  std::filesystem::path root_;
  pid_t pid_ = -1;
  int port_ = 0;
};
