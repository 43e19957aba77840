#pragma once
// Worlds for the file tests: a snapshot of every table a file reader may change
// (to show that a refused file changes nothing), a rich world with ties, a held
// virus, flying shots, teleporters, obstacles and species with every switch, and a
// fixture that starts each test from an empty program state and restores the
// previous one afterwards.

#include "dna/NeoMutations.h"
#include "settings/Scripts.h"
#include "settings/SettingsRecord.h"
#include "storage/ResumeItem.h"
#include "storage/SettingsFile.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Master.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Senses.h"
#include "world/Shots_Module.h"
#include "world/Teleport.h"

#include "SavedInternetOptions.h"
#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace storagetest {

// A simulation or organism file as a writer that does not know the resume item
// writes it: cut where the item's tag begins.
inline std::vector<std::uint8_t> WithoutResumeItem(std::vector<std::uint8_t> file) {
  const std::string_view tag(ResumeItem::Tag, 8);
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  const std::size_t at = bytes.rfind(tag);
  EXPECT_NE(at, std::string_view::npos) << "the file has no resume item";
  if (at != std::string_view::npos) file.resize(at);
  return file;
}

// Everything a simulation, organism or settings file can change.
struct WorldSnapshot {
  std::vector<RobotRecord> robots = RobotTable;
  std::int16_t highest = HighestRobotSlot;
  SettingsRecord live = LiveSettings;
  SettingsRecord edit = TmpOtps;
  std::array<TeleporterRecord, TeleporterTableSize> teleporters = TeleporterTable;
  std::int16_t teleporterCount = TeleporterCount;
  std::array<ObstacleRecord, ObstacleTableSize> obstacles = ObstacleTable;
  std::int16_t obstacleCount = ObstacleCount;
  std::vector<ShotRecord> shots = ShotTable;
  std::int32_t shotCapacity = ShotCapacity;
  std::int32_t nextShot = NextShotSlot;
  std::array<ScriptRecord, ScriptTableSize> scripts = ScriptTable;
  // The cycle driver's memory, which a simulation file's resume item sets.
  std::array<std::int32_t, EnergyHistorySize> energy = EnergyHistory;
  std::int16_t energyIndex = EnergyHistoryIndex;
  std::array<std::int16_t, PopulationHistorySize + 1> population = PopulationHistory;
  std::int16_t costCountdown = CostCountdown;
  std::int16_t costsSuspended = CostsSuspended;

  bool operator==(const WorldSnapshot& o) const {
    return robots == o.robots && highest == o.highest && live == o.live && edit == o.edit && energy == o.energy && energyIndex == o.energyIndex &&
           population == o.population && costCountdown == o.costCountdown && costsSuspended == o.costsSuspended &&
           teleporters == o.teleporters && teleporterCount == o.teleporterCount && obstacles == o.obstacles &&
           obstacleCount == o.obstacleCount && shots == o.shots && shotCapacity == o.shotCapacity &&
           nextShot == o.nextShot && scripts == o.scripts;
  }

  // The same test against the running world without copying it: the robot slots
  // in full up to 64 (where the test worlds live) and the live flag of every other.
  bool SameAsWorld() const {
    for (std::size_t k = 0; k < robots.size(); ++k)
      if (k <= 64 ? !(robots[k] == RobotTable[k]) : robots[k].Exist != RobotTable[k].Exist) return false;
    return highest == HighestRobotSlot && live == LiveSettings && edit == TmpOtps && teleporters == TeleporterTable &&
           teleporterCount == TeleporterCount && obstacles == ObstacleTable && obstacleCount == ObstacleCount &&
           shots == ShotTable && shotCapacity == ShotCapacity && nextShot == NextShotSlot && scripts == ScriptTable;
  }

  // Restore for a world whose robots all live in slots up to 64, before and after.
  void RestoreQuick() const {
    std::copy(robots.begin(), robots.begin() + 65, RobotTable.begin());
    RestoreTables();
  }

  void Restore() const {
    RobotTable = robots;
    RestoreTables();
  }

 private:
  void RestoreTables() const {
    HighestRobotSlot = highest;
    LiveSettings = live;
    TmpOtps = edit;
    TeleporterTable = teleporters;
    TeleporterCount = teleporterCount;
    ObstacleTable = obstacles;
    ObstacleCount = obstacleCount;
    ShotTable = shots;
    ShotCapacity = shotCapacity;
    NextShotSlot = nextShot;
    ScriptTable = scripts;
    EnergyHistory = energy;
    EnergyHistoryIndex = energyIndex;
    PopulationHistory = population;
    CostCountdown = costCountdown;
    CostsSuspended = costsSuspended;
  }
};

// Messages and questions of the file routines, answered as the test says.
class RecordingHost : public Host::Services {
 public:
  void Message(const std::string& text, const std::string& title) override {
    messages.push_back(text);
    titles.push_back(title);
  }
  Host::Answer Ask(const std::string& text, const std::string&, Host::Answer) override {
    questions.push_back(text);
    return answer;
  }
  std::string OpenFileDialog(const std::string&, const std::string& path) override {
    dialogs.push_back(path);
    return pick.empty() ? std::string() : std::exchange(pick, std::string());
  }

  std::vector<std::string> messages, titles, questions, dialogs;
  Host::Answer answer = Host::Answer::No;
  std::string pick;  // the file the next file dialog returns (once)
};

// The empty program state: no robots, shots, teleporters or obstacles, start-up
// settings, a fresh program folder. The state before is restored afterwards.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<WorldSnapshot>();
    savedSaveWithoutMutations_ = MDIForm1::SaveWithoutMutations;
    MDIForm1::SaveWithoutMutations = 0;
    EmptyWorld();
    Host::Install(&host);
    for (const char* sub : {"robots", "saves"}) std::filesystem::create_directories(folder.Root() / sub);
  }
  void TearDown() override {
    Host::Install(nullptr);
    saved_->Restore();
    MDIForm1::SaveWithoutMutations = savedSaveWithoutMutations_;
  }

  // The files of `dir` (no folders), sorted.
  static std::vector<std::string> Files(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (!e.is_directory()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static int LiveRobots() {
    int n = 0;
    for (int k = 1; k <= MaxRobotSlot; ++k) n += RobotTable[k].Exist != 0;
    return n;
  }

  static void EmptyWorld() {
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    LiveSettings = SettingsRecord{};
    SetStartupDefaults(LiveSettings);
    TmpOtps = LiveSettings;
    TeleporterTable = {};
    TeleporterCount = 0;
    ObstacleTable = {};
    ObstacleCount = 0;
    ShotTable.assign(51, ShotRecord{});
    ShotCapacity = 50;
    NextShotSlot = 1;
    ScriptTable = {};
  }

  // A robot in `slot` with every carried field set to a value of its own.
  static RobotRecord& PlaceRobot(int slot, const std::string& name) {
    RobotRecord& r = RobotTable[slot];
    r = RobotRecord{};
    float k = static_cast<float>(slot);
    r.Exist = -1;
    r.Veg = slot % 2 ? -1 : 0;
    r.Fixed = 0;
    r.Pos = {1000 + 10 * k, 2000 + 20 * k, 0};
    r.Vel = {1.5f, -2.25f, 0};
    r.Aim = 0.1f * k;
    r.Spin = 0.01f;
    r.SpareSingle = 3.5f;
    r.Nrg = 1234.5f + k;
    r.DefNames[1] = {"food", 7};
    r.DefNames[2] = {"mark", -12};
    r.DefCount = 3;
    for (int i = 0; i < MemoryCellCount; ++i) r.MemoryCells[i] = static_cast<std::int16_t>((i * 37 + slot) % 2000 - 1000);
    r.Dna = {{0, 0}, {0, 5}, {0, 20}, {7, 1}, {9, 4}, {0, 300}, {7, 2}, EndElement};
    r.DnaLength = 7;
    NeoMutations::SetDefaultMutationRates(r.Mutables);
    r.Mutables.Enabled = -1;
    r.Mutables.Rate[3] = -250;
    r.Mutables.Mean[2] = 4.5f;
    r.Mutables.StdDev[5] = 1.0f / 3;
    r.Mutables.PointValuePercent = 60;
    r.Mutables.CopyErrorValuePercent = 33;
    r.OffspringCount = 4;
    r.OverallMutations = 17;
    r.NewMutations = 2;
    r.ParentId = 99;
    r.Age = 5000 + slot;
    r.BirthCycle = 120;
    r.GeneCount = 2;
    r.Generation = 9;
    for (int i = 0; i < SkinSize; ++i) r.Skin[i] = static_cast<std::int16_t>(i * 11);
    r.Color = 0x123456;
    r.Body = 1000 + k;
    r.BuoyancyLevel = 0.5f;
    r.PWaste = 2.0f;
    r.Waste = 30.0f;
    r.Poison = 4.0f;
    r.Venom = 5.0f;
    r.PolygonSides = 5;
    r.FName = name;
    r.OwnerName = "Bob";
    r.MutationDetails = "Point mutation at 3 during cycle 77\r\n";
    r.EyeWatched = -1;
    r.NewMove = 0;
    r.DisableVision = -1;
    r.DisableDNA = 0;
    r.DisableMovementSysvars = -1;
    r.DisableReproduction = 0;
    r.Shell = 12.0f;
    r.Slime = 6.0f;
    r.VirusImmune = -1;
    r.SubSpecies = 3;
    HighestRobotSlot = std::max<std::int16_t>(HighestRobotSlot, static_cast<std::int16_t>(slot));
    Senses::CountDnaUsage(static_cast<std::int16_t>(slot));
    return r;
  }

  // A tie from a to b in the first free entries of both lists.
  static void Tie(int a, int b, std::int16_t port) {
    auto freeEntry = [](const RobotRecord& r) {
      int i = 1;
      while (r.Ties[i].Partner > 0) ++i;
      return i;
    };
    int i = freeEntry(RobotTable[a]);
    int j = freeEntry(RobotTable[b]);
    TieRecord& ta = RobotTable[a].Ties[i];
    TieRecord& tb = RobotTable[b].Ties[j];
    ta = TieRecord{port, static_cast<std::int16_t>(b), static_cast<std::int16_t>(j), 0.5f, 0, -1, 11, 22, 0, 0, 0, 0};
    tb = TieRecord{port, static_cast<std::int16_t>(a), static_cast<std::int16_t>(i), 0, 0, 0, 0, 33, 0, -20, 0, -1};
  }

  // Species 0..2 with a name, folder, colour, rectangle and a different switch each.
  static void SetSpecies(SettingsRecord& s) {
    s.SpeciesCount = 3;
    const char* names[] = {"Alpha.txt", "Beta.txt", "Gamma.txt"};
    for (int k = 0; k < 3; ++k) {
      SpeciesRecord& sp = s.Specie[k];
      sp.Name = names[k];
      sp.Path = MDIForm1::MainDir + "\\Robots\\Set" + std::to_string(k);
      sp.Color = 0x010203 * (k + 1);
      sp.ColorIndex = static_cast<std::int16_t>(k + 2);
      sp.Fixed = k == 1 ? -1 : 0;
      sp.Veg = k == 0 ? -1 : 0;
      sp.StartCount = static_cast<std::int16_t>(5 + k);
      sp.StartEnergy = static_cast<std::int16_t>(3000 + k);
      for (int i = 0; i < 14; ++i) sp.Skin[i] = static_cast<std::int16_t>(k * 100 + i);
      NeoMutations::SetDefaultMutationRates(sp.Mutables);
      sp.Mutables.Enabled = k == 2 ? 0 : -1;
      sp.Mutables.Rate[k] = 123.0f + k;
      sp.Mutables.Mean[k + 1] = 0.1f;
      sp.PosLeft = 0.1f * k;
      sp.PosRight = 0.9f;
      sp.PosTop = 0.25f;
      sp.PosBottom = 1.0f / 3;
      sp.DisableVision = k == 0 ? -1 : 0;
      sp.DisableDNA = k == 1 ? -1 : 0;
      sp.DisableMovementSysvars = k == 2 ? -1 : 0;
      sp.DisableReproduction = k == 0 ? -1 : 0;
      sp.VirusImmune = k == 1 ? -1 : 0;
      sp.Population = static_cast<std::int16_t>(10 * k);
      sp.SubSpeciesCounter = static_cast<std::int16_t>(k + 4);
    }
  }

  // Robots in slots 3, 7 and 12 tied 3-7, 7-12 and 3-12; robot 7 holds the virus in
  // shot slot 5, robot 3 owns the energy shot in slot 9; two teleporters and three
  // obstacles; three species; settings away from their defaults.
  void BuildRichWorld() {
    SetSpecies(LiveSettings);
    LiveSettings.LastUniqueId = 500;
    LiveSettings.SettingsNote = "rich world";
    LiveSettings.DatabaseFile = "&#\\database\\dead.csv";
    LiveSettings.AutosaveSimName = "auto";
    LiveSettings.MaxVelocity = 55;
    LiveSettings.FluidDensity = 1.0 / 3;
    LiveSettings.Costs[CostIndex::DynamicCostSensitivity] = 120;
    LiveSettings.Costs[CostIndex::CostMultiplier] = 0.75f;
    LiveSettings.ShapesVisible = -1;
    PlaceRobot(3, "Alpha.txt");
    PlaceRobot(7, "Beta.txt");
    PlaceRobot(12, "Gamma.txt");
    Tie(3, 7, 1);
    Tie(7, 12, 2);
    Tie(3, 12, 3);

    ShotTable.assign(61, ShotRecord{});
    ShotCapacity = 60;
    ShotRecord& virus = ShotTable[5];
    virus.Exist = -1;
    virus.ShotType = -7;
    virus.Parent = 7;
    virus.Stored = -1;
    virus.GeneNum = 2;
    virus.FromSpecie = "Beta.txt";
    virus.Dna = {{5, 2}, {0, 4}, {7, 3}, {9, 4}, {0, 9}, EndElement};  // gene 0..4, end at 5
    RobotTable[7].VirusShotIndex = 5;
    ShotRecord& energy = ShotTable[9];
    energy.Exist = -1;
    energy.ShotType = -2;
    energy.Parent = 3;
    energy.Pos = {500, 600, 0};
    energy.OldPos = {490, 590, 0};
    energy.Vel = {10, 10, 0};
    energy.Nrg = 50;
    energy.Range = 40;
    energy.Value = 12;
    energy.Color = 0xFFFFFF;
    energy.MemLoc = 310;
    energy.FromSpecie = "Alpha.txt";

    TeleporterCount = 2;
    for (int k = 1; k <= 2; ++k) {
      TeleporterRecord& t = TeleporterTable[k];
      t.Exist = -1;
      t.Pos = {100.0f * k, 200, 0};
      t.Width = 300;
      t.Height = 400;
      t.Color = 0xFFFFFF;
      t.Vel = {1, 2, 0};
      t.Path = k == 1 ? "&#\\Transfers\\F1\\out" : "";
      t.Out = k == 1 ? -1 : 0;
      t.Local = k == 2 ? -1 : 0;
      t.DriftH = -1;
      t.NumTeleported = 17 * k;
      t.TeleportHeterotrophs = -1;
      t.PollInterval = 20;
      t.BotsPerPoll = 5;
      t.PollCountdown = 3;
      t.TeleportPoint = {t.Pos.X + 150, t.Pos.Y + 120, 0};
    }
    ObstacleCount = 3;
    for (int k = 1; k <= 3; ++k) ObstacleTable[k] = {-1, {10.0f * k, 20, 0}, 100, 50, 0x0000FF, {0, 1, 0}};
  }

  TempProgramFolder folder;
  RecordingHost host;

 private:
  SavedInternetOptions savedInternet_;
  std::unique_ptr<WorldSnapshot> saved_;
  std::int16_t savedSaveWithoutMutations_ = 0;
};

}  // namespace storagetest
