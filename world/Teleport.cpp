#include "world/Teleport.h"

#include "net/IntOpts.h"
#include "net/LogForm.h"
#include "storage/BinaryIO.h"
#include "storage/HDRoutines.h"
#include "storage/PopulationFile.h"
#include "storage/stringops.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Multibots.h"
#include "world/Numbers.h"
#include "world/Robots.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

std::array<TeleporterRecord, TeleporterTableSize> TeleporterTable{};
std::int16_t TeleporterCount = 0;
std::int16_t SelectedTeleporter = 0;
std::int16_t TeleporterSize = 0;
std::array<SpeciesRecord, SpeciesTableSize> InternetSpeciesTable{};
std::int16_t InternetSpeciesCount = 0;
std::int16_t SimsSeen = 0;

namespace Teleport {

namespace {

constexpr std::int32_t White = 0xFFFFFF;
constexpr std::int32_t Blue = 0xFF0000;

// The exchange folders of internet mode, as stored paths under the program folder.
constexpr const char* PopulationFolder = "&#\\Transfers\\F1";
constexpr const char* InFolder = "&#\\Transfers\\F1\\in";
constexpr const char* OutFolder = "&#\\Transfers\\F1\\out";
constexpr const char* ServerBots = "/Internet/F1/bots";
constexpr const char* ServerPopulations = "/Internet/F1/pop";

// Suffixes of files that another simulation (or this one) is still writing or
// reading; they are no organism files yet, or any more.
constexpr std::string_view WritingSuffix = ".saving";
constexpr std::string_view ReadingSuffix = ".loading";

std::function<std::tm()> LocalClock;

std::tm Now() {
  if (LocalClock) return LocalClock();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// ---------------------------------------------------------------------------
// Identity of teleporters across removals: polling may wait on the server while
// window events run, and must then find its teleporter again (or learn that it is
// gone). The tags move with the records; they are not part of the record.

std::array<std::uint32_t, TeleporterTableSize> Tags{};
std::uint32_t LastTag = 0;

std::uint32_t NewTag() {
  if (++LastTag == 0) ++LastTag;
  return LastTag;
}

int Count() { return std::clamp<int>(TeleporterCount, 0, MaxTeleporters); }

// Gives every live slot without a tag (a table filled from outside) a fresh one.
void TagUntagged() {
  for (int k = 1; k <= Count(); ++k)
    if (Tags[k] == 0) Tags[k] = NewTag();
}

// The current slot of the teleporter with `tag`; 0 when it is gone.
int SlotOf(std::uint32_t tag) {
  for (int k = 1; k <= Count(); ++k)
    if (Tags[k] == tag && TeleporterTable[k].Exist) return k;
  return 0;
}

void Raise(std::int32_t& counter) { counter = Numbers::Clamp32(std::int64_t{counter} + 1); }

// One axis of the edge rules: the low edge, then the high one. Across the low edge
// a teleporter wholly outside comes back to 0 first; across the high edge one
// beyond the field comes back to field - size. With wrap it then moves by
// field - size, keeping its velocity; without wrap it is pushed inwards.
void KeepOnAxis(float& pos, float& vel, float size, double field, bool wrap, float push) {
  if (pos < 0) {
    if (pos + size < 0) pos = 0;
    if (wrap)
      pos = static_cast<float>(pos + field - size);
    else
      vel = push;
  }
  if (double(pos) + size > field) {
    if (pos > field) pos = static_cast<float>(field - size);
    if (wrap)
      pos = static_cast<float>(pos - (field - size));
    else
      vel = -push;
  }
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  text = text.substr(text.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(tail[i])))
      return false;
  return true;
}

// ---------------------------------------------------------------------------
// Exchange folders.

// The names of the files in `folder` (hidden ones included, subfolders and files
// in transit left out), sorted so that every simulation takes them in the same
// order; nothing when the folder cannot be listed.
std::optional<std::vector<std::string>> ListFolder(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return std::nullopt;
    std::error_code kind;
    if (it->is_directory(kind)) continue;
    std::string name = it->path().filename().string();
    if (EndsWith(name, WritingSuffix) || EndsWith(name, ReadingSuffix)) continue;
    names.push_back(std::move(name));
  }
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

// `name` in `folder`, or, when a file of that name is there already, the name with
// "_2", "_3", ... before its extension, from the `first`th candidate on.
std::optional<fs::path> FreeTarget(const fs::path& folder, const std::string& name, int first = 1) {
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  for (int k = std::max(first, 1); k < 1000; ++k) {
    const std::string candidate = k == 1 ? name : stem + "_" + std::to_string(k) + ext;
    const fs::path target = folder / candidate;
    std::error_code ec;
    if (!fs::exists(target, ec) && !ec) return target;
  }
  return std::nullopt;
}

// Writes the organism of `robot` whole into a fresh file `name` of `folder`. Another
// simulation may take the same free name meanwhile: the file never replaces one
// that is there, and the next free name is tried.
bool WriteOrganism(const fs::path& folder, const std::string& name, std::int16_t robot) {
  try {
    BinaryIO::Writer w;
    HDRoutines::WriteOrganismFile(w, robot);
    for (int first = 1; first < 1000; ++first) {
      const std::optional<fs::path> target = FreeTarget(folder, name, first);
      if (!target) return false;
      try {
        BinaryIO::WriteFileAtomically(*target, w.Data(), BinaryIO::Existing::Keep);
        return true;
      } catch (const BinaryIO::FileError& e) {
        if (e.Code() != std::errc::file_exists) return false;
      }
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

int FreeRobotSlots() {
  int free = 0;
  for (int slot = 1; slot <= MaxRobotSlot; ++slot)
    if (!RobotTable[slot].Exist) ++free;
  return free;
}

enum class Intake {
  Loaded,   // the organism is in the arena and its file is gone
  Damaged,  // the file could not be read; it was moved into the damaged folder
  NoRoom,   // the robot table cannot take the organism now; the file stays
  Failed,   // a file operation failed; the file stays
};

// Moves the claimed file of `name` into the damaged subfolder (or, failing that,
// back under its name).
void MoveAside(const fs::path& folder, const fs::path& claimed, const std::string& name) {
  std::error_code ec;
  const fs::path damaged = folder / DamagedFolder;
  fs::create_directories(damaged, ec);
  if (!ec) {
    if (const std::optional<fs::path> target = FreeTarget(damaged, name)) {
      fs::rename(claimed, *target, ec);
      if (!ec) return;
    }
  }
  fs::rename(claimed, folder / name, ec);
}

// Brings the organism of file `name` in `folder` into the arena at (x, y).
Intake TakeInOrganism(const fs::path& folder, const std::string& name, float x, float y, std::int16_t& robot) {
  robot = 0;
  const fs::path file = folder / name;
  const fs::path claimed = folder / (name + std::string(ReadingSuffix));
  std::error_code ec;
  fs::rename(file, claimed, ec);
  if (ec) return Intake::Failed;  // gone meanwhile, or taken by another simulation

  std::vector<std::uint8_t> data;
  try {
    data = BinaryIO::ReadWholeFile(claimed);
  } catch (const std::exception&) {
    fs::rename(claimed, file, ec);
    return Intake::Failed;
  }
  const int cells = data.size() >= 2 ? static_cast<std::int16_t>(data[0] | (data[1] << 8)) : 0;
  if (cells > 0 && cells <= HDRoutines::MaxOrganismCells && FreeRobotSlots() < cells) {
    fs::rename(claimed, file, ec);
    return Intake::NoRoom;
  }
  try {
    BinaryIO::Reader r(data);
    robot = HDRoutines::ReadOrganismFile(r, x, y);
  } catch (const std::exception&) {
    MoveAside(folder, claimed, name);
    return Intake::Damaged;
  }
  // A claimed file left behind is never looked at again, so a failed removal
  // cannot bring the organism in twice.
  fs::remove(claimed, ec);
  return Intake::Loaded;
}

// The message for a file in an exchange folder that is no organism file; the
// teleporter is deleted and the file left where it is.
void RefuseForeignFile(std::uint32_t tag, const std::string& name, const std::string& folderText) {
  Host::Get().Message("Non vxg file " + PlainLogText(name) + "found in " + PlainLogText(folderText) +
                      ".  Inbound Teleporter Deleted.");
  if (const int t = SlotOf(tag)) RemoveTeleporter(static_cast<std::int16_t>(t));
}

std::string FolderText(const fs::path& folder) { return (folder / "").string(); }

// ---------------------------------------------------------------------------
// Sending.

void SendOutbound(std::int16_t robot, int t) {
  TeleporterRecord& tp = TeleporterTable[t];
  if (tp.Path.empty()) return;
  const std::int32_t before = tp.NumTeleported;
  Raise(tp.NumTeleported);
  const std::string name = OutboundFileName(RobotTable[robot].FName, t, tp.NumTeleported, Now());
  if (!WriteOrganism(stringops::NativePath(tp.Path), name, robot)) {
    // The organism stays rather than vanish without its file.
    TeleporterTable[t].NumTeleported = before;
    return;
  }
  Multibots::DestroyOrganism(robot);
}

void SendWithinSim(std::int16_t robot, int t) {
  Raise(TeleporterTable[t].NumTeleported);
  const double x = Common::Rnd() * double(LiveSettings.FieldWidth);
  const double y = Common::Rnd() * double(LiveSettings.FieldHeight);
  const RobotRecord& r = RobotTable[robot];
  if (MDIForm1::visualize) Host::Get().ArenaLine(r.Pos.X, r.Pos.Y, x, y, White);
  const std::string fname = r.FName;
  Multibots::ShiftOrganismTo(robot, Numbers::ToInt32(x), Numbers::ToInt32(y));
  LogForm::AddLog(PlainLogText(fname) + " teleported within sim.");
}

void SendToInternet(std::int16_t robot, int t) {
  const std::string name = IntOpts::OrganismFileName();
  if (!stringops::IsPlainFileName(name)) return;
  TeleporterRecord& tp = TeleporterTable[t];
  const std::int32_t before = tp.NumTeleported;
  Raise(tp.NumTeleported);
  const std::string fname = RobotTable[robot].FName;
  if (!WriteOrganism(stringops::NativePath(OutFolder), name, robot)) {
    TeleporterTable[t].NumTeleported = before;
    return;
  }
  Multibots::DestroyOrganism(robot);
  LogForm::AddLog(PlainLogText(fname) + " sent to internet.");
}

// ---------------------------------------------------------------------------
// Polling.

void PollInbound(std::uint32_t tag) {
  int t = SlotOf(tag);
  TeleporterRecord& tp = TeleporterTable[t];
  if (tp.PollCountdown > 0) {
    --tp.PollCountdown;
    return;
  }
  tp.PollCountdown = tp.PollInterval;
  int budget = tp.BotsPerPoll;
  if (tp.Path.empty()) return;
  const fs::path folder = stringops::NativePath(tp.Path);
  const std::optional<std::vector<std::string>> names = ListFolder(folder);
  if (!names) return;
  for (const std::string& name : *names) {
    if (budget <= 0) break;
    if (!IsOrganismFileName(name)) {
      RefuseForeignFile(tag, name, TeleporterTable[t].Path);
      return;
    }
    const TeleporterRecord& at = TeleporterTable[t];
    const float x = static_cast<float>(at.Pos.X + at.Width / 2.0);
    const float y = static_cast<float>(at.Pos.Y + at.Height / 3.0);
    std::int16_t robot = 0;
    const Intake intake = TakeInOrganism(folder, name, x, y, robot);
    if (intake == Intake::Failed || intake == Intake::NoRoom) return;
    t = SlotOf(tag);
    if (t == 0) return;
    Raise(TeleporterTable[t].NumReceived);
    --budget;
  }
}

// Step 6 of the internet poll: organisms fetched into the in folder are placed at
// random points. False when the poll ends here.
bool LoadFetchedOrganisms(std::uint32_t tag, int budget) {
  const fs::path folder = stringops::NativePath(InFolder);
  const std::optional<std::vector<std::string>> names = ListFolder(folder);
  if (!names) return false;
  for (const std::string& name : *names) {
    if (budget <= 0) break;
    if (!IsOrganismFileName(name)) {
      RefuseForeignFile(tag, name, FolderText(folder));
      return false;
    }
    const double x = Common::Rnd() * double(LiveSettings.FieldWidth);
    const double y = Common::Rnd() * double(LiveSettings.FieldHeight);
    std::int16_t robot = 0;
    const Intake intake = TakeInOrganism(folder, name, static_cast<float>(x), static_cast<float>(y), robot);
    if (intake == Intake::Failed || intake == Intake::NoRoom) return false;
    const int t = SlotOf(tag);
    if (t == 0) return false;
    TeleporterRecord& tp = TeleporterTable[t];
    Host::Get().ArenaLine(tp.Pos.X + tp.Width / 2.0, tp.Pos.Y + tp.Width / 2.0, x, y, Blue);
    Raise(tp.NumReceived);
    std::string fname, owner;
    if (robot >= 1 && robot < RobotTableSize && RobotTable[robot].Exist) {
      fname = RobotTable[robot].FName;
      owner = RobotTable[robot].OwnerName;
    }
    LogForm::AddLog(PlainLogText(fname) + " teleported in from " + PlainLogText(owner));
    --budget;
  }
  return true;
}

// Steps 7 and 8: the own population file goes up, the others' come down.
bool ExchangePopulations(std::uint32_t tag) {
  const std::string fileName = IntOpts::InternetNickname + ".pop";
  bool uploaded = false;
  if (stringops::IsPlainFileName(fileName)) {
    const std::string stored = std::string(PopulationFolder) + "\\" + fileName;
    try {
      HDRoutines::WritePopulationFile(stored);
      uploaded = IntOpts::FtpUpload(fileName, stringops::NativePath(stored).string(), ServerPopulations);
    } catch (const std::exception&) {
      uploaded = false;
    }
    if (SlotOf(tag) == 0) return false;
  }
  if (!uploaded) LogForm::AddLog("Problem uploading population file.");
  const bool fetched = IntOpts::FetchPopulations();
  if (SlotOf(tag) == 0) return false;
  if (!fetched) LogForm::AddLog("Problem downloading population files.");
  return true;
}

// Step 9: the organisms waiting in the out folder go up; each upload uses two
// units of the budget, and the folder is scanned afresh after every one.
void UploadWaitingOrganisms(std::uint32_t tag) {
  const fs::path folder = stringops::NativePath(OutFolder);
  int t = SlotOf(tag);
  int budget = TeleporterTable[t].BotsPerPoll;
  for (bool rescan = true; rescan;) {
    rescan = false;
    const std::optional<std::vector<std::string>> names = ListFolder(folder);
    if (!names) return;
    for (const std::string& name : *names) {
      if (budget <= 0) return;
      if (!IsOrganismFileName(name)) {
        RefuseForeignFile(tag, name, FolderText(folder));
        return;
      }
      --budget;
      const bool ok = IntOpts::FtpUpload(name, (folder / name).string(), ServerBots);
      t = SlotOf(tag);
      if (t == 0 || !ok) return;
      Raise(TeleporterTable[t].NumTeleported);
      --budget;
      rescan = true;
      break;
    }
  }
}

void PollInternet(std::uint32_t tag) {
  int t = SlotOf(tag);
  {
    TeleporterRecord& tp = TeleporterTable[t];
    if (LogForm::Visible())
      LogForm::SetCaption("Internet Log  -  " + Numbers::Plain(tp.PollCountdown) + "      Out: " +
                          Numbers::Plain(tp.NumTeleported) + "     In: " + Numbers::Plain(tp.NumReceived) +
                          "    Sims: " + Numbers::Plain(SimsSeen));
    if (tp.PollCountdown > 0) {
      --tp.PollCountdown;
      return;
    }
    tp.PollCountdown = tp.PollInterval;
    // At high speeds the interval stops at the largest countdown the field holds.
    if (LiveSettings.CyclesPerSecond > 1) tp.PollCountdown = Numbers::ToInt16(LiveSettings.CyclesPerSecond * 100.0);
  }
  const int budget = TeleporterTable[t].BotsPerPoll;
  IntOpts::FetchOrganisms(static_cast<std::int16_t>(budget), static_cast<std::int16_t>(t));
  if (SlotOf(tag) == 0) return;
  if (!LoadFetchedOrganisms(tag, budget)) return;
  if (!ExchangePopulations(tag)) return;
  UploadWaitingOrganisms(tag);
}

}  // namespace

// ---------------------------------------------------------------------------
// The table.

std::int16_t AddTeleporter(std::int16_t in, std::int16_t out, float size, std::int16_t internet) {
  const int n = TeleporterCount + 1;
  if (n > MaxTeleporters || n < 1) return -1;
  TeleporterCount = static_cast<std::int16_t>(n);
  TeleporterRecord& t = TeleporterTable[n];
  const std::int16_t highlight = t.Highlight;
  t = TeleporterRecord{};
  t.Highlight = highlight;
  t.Exist = -1;
  Tags[n] = NewTag();

  const double fieldW = LiveSettings.FieldWidth, fieldH = LiveSettings.FieldHeight;
  const float ratio = fieldW > 0 ? static_cast<float>(fieldH / fieldW) : 1.0f;
  t.Width = ratio * size;
  t.Height = size;
  const double x = Common::RandomInt(0, fieldW - t.Width);
  const double y = Common::RandomInt(0, fieldH - t.Height);
  t.Pos = Common::VecMake(x, y);
  t.TeleportPoint = Common::VecMake(t.Pos.X + 0.5 * t.Width, t.Pos.Y + 0.3 * t.Height);
  t.Vel = Common::VecMake(0, 0);
  t.Color = 0xFFFFFF;
  t.In = in;
  t.Out = out;
  t.Internet = internet;
  t.DriftH = -1;
  t.DriftV = -1;
  return static_cast<std::int16_t>(n);
}

void RemoveTeleporter(std::int16_t slot) {
  const int count = TeleporterCount;
  if (slot < 1 || slot > count || count > MaxTeleporters) return;
  for (int k = slot; k < count; ++k) {
    TeleporterTable[k] = TeleporterTable[k + 1];
    Tags[k] = Tags[k + 1];
  }
  // The old last slot keeps its other fields (its Highlight among them).
  TeleporterTable[count].Exist = 0;
  Tags[count] = 0;
  TeleporterCount = static_cast<std::int16_t>(count - 1);
  if (SelectedTeleporter == slot) {
    SelectedTeleporter = 0;
    Host::Get().EnableDeleteTeleporterMenu(false);
  } else if (SelectedTeleporter > slot) {
    --SelectedTeleporter;
  }
}

void RemoveAllTeleporters() {
  for (int k = 1; k <= Count(); ++k) {
    TeleporterTable[k].Exist = 0;
    Tags[k] = 0;
  }
  TeleporterCount = 0;
  SelectedTeleporter = 0;
  Host::Get().EnableDeleteTeleporterMenu(false);
}

void TableReplaced() {
  for (int k = 1; k < TeleporterTableSize; ++k) Tags[k] = k <= Count() ? NewTag() : 0;
  SelectedTeleporter = 0;
  Host::Get().EnableDeleteTeleporterMenu(false);
}

std::uint32_t IdentityOf(int slot) {
  if (slot < 1 || slot > Count() || !TeleporterTable[slot].Exist) return 0;
  TagUntagged();
  return Tags[slot];
}

int SlotOfIdentity(std::uint32_t identity) { return identity == 0 ? 0 : SlotOf(identity); }

void StepTeleporters() {
  for (int t = 1; t <= Count(); ++t) {
    if (LiveSettings.TotalCycles < 0) continue;
    DriftTeleporter(static_cast<std::int16_t>(t));
    MoveTeleporter(static_cast<std::int16_t>(t));
  }
  PollTeleporters();
}

void DriftTeleporter(std::int16_t slot) {
  if (slot < 1 || slot >= TeleporterTableSize) return;
  TeleporterRecord& t = TeleporterTable[slot];
  if (t.DriftH) t.Vel.X = static_cast<float>(t.Vel.X + (Common::Rnd() - 0.5));
  if (t.DriftV) t.Vel.Y = static_cast<float>(t.Vel.Y + (Common::Rnd() - 0.5));
  t.Vel = Common::VecCapLength(t.Vel, LiveSettings.MaxVelocity / 4.0);
}

void MoveTeleporter(std::int16_t slot) {
  if (slot < 1 || slot >= TeleporterTableSize) return;
  TeleporterRecord& t = TeleporterTable[slot];
  const double fieldW = LiveSettings.FieldWidth, fieldH = LiveSettings.FieldHeight;
  const float push = static_cast<float>(LiveSettings.MaxVelocity * 0.1);
  const bool wrapX = LiveSettings.RightLeftWrap == -1;
  const bool wrapY = LiveSettings.TopDownWrap == -1;
  if (t.DriftH && t.DriftV) t.Pos = Common::VecAdd(t.Pos, t.Vel);
  t.TeleportPoint = Common::VecMake(t.Pos.X + 0.5 * t.Width, t.Pos.Y + 0.3 * t.Height);
  // The two axes are independent, so each takes its low and high edge in turn.
  KeepOnAxis(t.Pos.X, t.Vel.X, t.Width, fieldW, wrapX, push);
  KeepOnAxis(t.Pos.Y, t.Vel.Y, t.Height, fieldH, wrapY, push);
}

void HighlightTeleporters() {
  for (int k = 1; k < TeleporterTableSize; ++k) TeleporterTable[k].Highlight = -1;
}

void UnhighlightTeleporters() {
  for (int k = 1; k < TeleporterTableSize; ++k) TeleporterTable[k].Highlight = 0;
}

bool RobotInTeleporter(std::int16_t robot, std::int16_t teleporter) {
  if (robot < 1 || robot >= RobotTableSize || teleporter < 1 || teleporter >= TeleporterTableSize) return false;
  const RobotRecord& r = RobotTable[robot];
  const TeleporterRecord& t = TeleporterTable[teleporter];
  const double dx = double(r.Pos.X) - t.TeleportPoint.X;
  const double dy = double(r.Pos.Y) - t.TeleportPoint.Y;
  return std::sqrt(dx * dx + dy * dy) < t.Width / 2.0 + r.Radius;
}

std::int16_t TeleporterAt(float x, float y) {
  for (int k = 1; k <= Count(); ++k) {
    const TeleporterRecord& t = TeleporterTable[k];
    if (t.Exist && t.Pos.X <= x && x <= double(t.Pos.X) + t.Width && t.Pos.Y <= y && y <= double(t.Pos.Y) + t.Height)
      return static_cast<std::int16_t>(k);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Robots passing through.

bool PassesFilter(std::int16_t robot, std::int16_t teleporter) {
  const RobotRecord& r = RobotTable[robot];
  const TeleporterRecord& t = TeleporterTable[teleporter];
  return (!r.Veg || t.TeleportVeggies) && (!r.Corpse || t.TeleportCorpses) && (r.Veg || t.TeleportHeterotrophs);
}

void CheckTeleporters(std::int16_t robot) {
  if (robot < 1 || robot > MaxRobotSlot) return;
  const int count = Count();
  for (int t = 1; t <= count && t <= TeleporterCount; ++t) {
    if (!RobotTable[robot].Exist) return;  // sent away by an earlier teleporter
    const TeleporterRecord& tp = TeleporterTable[t];
    if (!(tp.Out || tp.Local || tp.Internet)) continue;
    const auto slot = static_cast<std::int16_t>(t);
    if (!RobotInTeleporter(robot, slot)) continue;
    if (tp.Out) {
      if (PassesFilter(robot, slot)) SendOutbound(robot, t);
    } else if (tp.Local || !tp.Connected) {
      if (PassesFilter(robot, slot)) SendWithinSim(robot, t);
    } else {
      SendToInternet(robot, t);
    }
  }
}

void PollTeleporters() {
  TagUntagged();
  std::vector<std::uint32_t> order;
  for (int k = 1; k <= Count(); ++k) order.push_back(Tags[k]);
  // Each teleporter of the pass is polled once, found again by its tag: a poll
  // may delete teleporters, moving the later ones down.
  for (const std::uint32_t tag : order) {
    if (const int t = SlotOf(tag); t != 0 && TeleporterTable[t].In) PollInbound(tag);
    if (const int t = SlotOf(tag); t != 0 && TeleporterTable[t].Internet) PollInternet(tag);
  }
}

void ReadInternetPopulations() {
  InternetSpeciesCount = 0;
  const std::optional<std::vector<std::string>> names = ListFolder(stringops::NativePath(PopulationFolder));
  if (!names) {
    SimsSeen = 0;
    return;
  }
  SimsSeen = Numbers::Clamp16(static_cast<std::int64_t>(names->size()));
  for (const std::string& name : *names) {
    if (!EndsWith(name, "pop") || !stringops::IsPlainFileName(name)) continue;
    try {
      HDRoutines::ReadPopulationFile(std::string(PopulationFolder) + "\\" + name);
    } catch (const std::exception&) {
      // A damaged or vanished file adds nothing.
    }
  }
}

std::string OutboundFileName(std::string_view fname, int teleporter, std::int32_t passengers, const std::tm& when) {
  // Separators, reserved and control characters become "_", so the name cannot
  // leave its folder; the organism inside keeps its real species name.
  std::string safe;
  for (const char c : fname.substr(0, 200)) {
    const auto u = static_cast<unsigned char>(c);
    const bool reserved = u < 32 || u == 127 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    safe += reserved ? '_' : c;
  }
  char stamp[32] = {};
  if (std::strftime(stamp, sizeof stamp, "%y%m%d%H%M%S", &when) == 0) stamp[0] = '\0';
  return safe + Numbers::Plain(teleporter) + Numbers::Plain(std::int64_t{passengers}) + stamp + ".vxg";
}

bool IsOrganismFileName(std::string_view name) { return EndsWithIgnoringCase(name, "vxg"); }

std::string PlainLogText(std::string_view text) {
  std::string plain;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) continue;
    if (plain.size() >= 255) break;
    plain += c;
  }
  return plain;
}

void SetLocalClock(std::function<std::tm()> clock) { LocalClock = std::move(clock); }

}  // namespace Teleport
