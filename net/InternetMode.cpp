#include "net/InternetMode.h"

#include "net/IntOpts.h"
#include "storage/stringops.h"
#include "world/Teleport.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace InternetMode {

namespace {

// The folders are made where missing; then a file is created and removed to see
// that the exchange can write there. The test file is created exclusively, so a
// file of the user's is never touched; its suffix keeps the folder scans off it.
std::string PrepareFolders() {
  const fs::path f1 = stringops::NativePath("&#\\Transfers\\F1");
  for (const fs::path& p : {f1, f1 / "in", f1 / "out"}) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec || !fs::is_directory(p, ec)) return "Cannot create the folder " + p.string() + ".";
  }
  const fs::path probe = f1 / ".write-test.saving";
  if (std::FILE* f = std::fopen(probe.c_str(), "wx")) {
    std::fclose(f);
    std::error_code ec;
    fs::remove(probe, ec);
    return {};
  }
  std::error_code ec;
  if (fs::exists(probe, ec)) return {};
  return "Cannot write into the folder " + f1.string() + ".";
}

}  // namespace

SwitchOutcome SwitchOn() {
  SwitchOutcome out;
  if (IntOpts::InternetNickname.empty()) return out;
  out.error = PrepareFolders();
  if (!out.error.empty()) {
    out.result = SwitchResult::FolderError;
    return out;
  }
  const std::int16_t t = Teleport::AddTeleporter(0, 0, 100.0f, -1);
  if (t < 1) {
    out.result = SwitchResult::TableFull;
    return out;
  }
  TeleporterRecord& tp = TeleporterTable[t];
  tp.Internet = -1;
  tp.In = 0;
  tp.Out = 0;
  tp.Local = 0;
  tp.DriftH = -1;
  tp.DriftV = -1;
  tp.Vel = {};
  tp.TeleportVeggies = -1;
  tp.TeleportCorpses = -1;
  tp.TeleportHeterotrophs = -1;
  tp.RespectShapes = 0;
  tp.PollInterval = 100;
  tp.BotsPerPoll = 10;
  tp.PollCountdown = 100;
  tp.Connected = -1;
  On = true;
  out.result = SwitchResult::On;
  out.teleporter = t;
  return out;
}

void SwitchOff() {
  // Removal moves the later teleporters down, so the freed slot is looked at again.
  for (int t = 1; t <= TeleporterCount && t < TeleporterTableSize;) {
    if (TeleporterTable[t].Exist && TeleporterTable[t].Internet)
      Teleport::RemoveTeleporter(static_cast<std::int16_t>(t));
    else
      ++t;
  }
  On = false;
}

std::string WithCaptionMark(const std::string& caption) { return caption + std::string(CaptionMark); }

std::string WithoutCaptionMark(const std::string& caption) {
  if (caption.size() >= CaptionMark.size() && caption.ends_with(CaptionMark))
    return caption.substr(0, caption.size() - CaptionMark.size());
  return caption;
}

}  // namespace InternetMode
