#include "bench/Scenes.h"

#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "world/Master.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Teleport.h"
#include "world/Ties.h"
#include "world/Vegs.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#ifndef VIVARIX_SOURCE_DIR
#error "VIVARIX_SOURCE_DIR must name the source tree"
#endif

namespace Scenes {

namespace {

// The scenes' own robots, written beside the shipped ones.
struct SceneRobot {
  const char* file;
  const char* text;
};

constexpr SceneRobot SceneRobots[] = {
    {"Cell.txt",
     "' Cell, one cell of a chain organism. It walks ahead, turns slowly and\r\n"
     "' shares its energy evenly with the cells it is tied to.\r\n"
     "cond\r\n"
     " *.nrg 100 >\r\n"
     "start\r\n"
     " 8 .up store\r\n"
     " 3 .aimright store\r\n"
     " 50 .sharenrg store\r\n"
     " 50 .shareslime store\r\n"
     "stop\r\n"
     "\r\n"
     "' Something ahead: turn away from it.\r\n"
     "cond\r\n"
     " *.eye5 30 >\r\n"
     "start\r\n"
     " 40 .aimleft store\r\n"
     "stop\r\n"},
    {"Storm.txt",
     "' Storm, a turret. It turns on the spot and fires every cycle, a feeding,\r\n"
     "' energy, venom, waste, poison and body shot in turn, and an info shot\r\n"
     "' at its neighbours' memory every seventh cycle.\r\n"
     "cond\r\n"
     "start\r\n"
     " *.robage 6 mod 1 add -1 mult .shoot store\r\n"
     " 20 .shootval store\r\n"
     " 35 .aimright store\r\n"
     " 5 .strvenom store\r\n"
     " 5 .mkpoison store\r\n"
     "stop\r\n"
     "\r\n"
     "cond\r\n"
     " *.robage 7 mod 0 =\r\n"
     "start\r\n"
     " 12 .shoot store\r\n"
     " 100 .shootval store\r\n"
     "stop\r\n"},
};

constexpr int OrganismCells = 5;
constexpr int OrganismCount = 40;
constexpr float CellSpacing = 150;

SpeciesRecord Species(const char* name, int count, bool veg, std::int32_t colour) {
  SpeciesRecord sp;
  sp.Path = "&#\\robots";
  sp.Name = name;
  sp.StartCount = static_cast<std::int16_t>(count);
  sp.StartEnergy = veg ? 30000 : 10000;
  sp.Veg = veg ? -1 : 0;
  sp.Color = colour;
  sp.PosLeft = 0;
  sp.PosTop = 0;
  sp.PosRight = 1;
  sp.PosBottom = 1;
  return sp;
}


SettingsRecord BaseSettings(std::int32_t width, std::int32_t height) {
  SettingsRecord s;
  SetStartupDefaults(s);
  s.FieldWidth = width;
  s.FieldHeight = height;
  OrdinaryCosts(s);
  s.CorpseMode = -1;
  s.DecayPeriod = 1;
  s.DecaySize = 10;
  s.DecayType = 2;
  s.VegBodyShare = 0.5f;
  s.DatabaseOn = 0;
  return s;
}

}  // namespace

void OrdinaryCosts(SettingsRecord& s) {
  auto& c = s.Costs;
  c.fill(0);
  c[CostIndex::CondCost] = 0.004f;
  c[CostIndex::StoreCost] = 0.04f;
  c[CostIndex::MoveCost] = 0.05f;
  c[CostIndex::TieCost] = 2;
  c[CostIndex::ShotCost] = 2;
  c[CostIndex::ShellCost] = 1;
  c[CostIndex::BodyCost] = 0.00001f;
  c[CostIndex::AgeCost] = 0.01f;
  c[CostIndex::CostMultiplier] = 1;
}

// ---------------------------------------------------------------------------
// Program folder

std::filesystem::path ShippedRobotsFolder() { return std::filesystem::path(VIVARIX_SOURCE_DIR) / "robots"; }

void FillRobotsFolder(const std::filesystem::path& folder) {
  const std::filesystem::path robots = folder / "robots";
  std::filesystem::create_directories(robots);
  for (const auto& entry : std::filesystem::directory_iterator(ShippedRobotsFolder()))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), robots / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  for (const SceneRobot& r : SceneRobots) {
    std::ofstream out(robots / r.file, std::ios::binary | std::ios::trunc);
    out << r.text;
  }
}

ProgramFolder::ProgramFolder() : savedMainDir_(MDIForm1::MainDir) {
  std::random_device seed;
  root_ = std::filesystem::temp_directory_path() / ("vivarix-scenes-" + std::to_string(seed()));
  for (const char* sub : {"settings", "saves", "autosave", "database"}) std::filesystem::create_directories(root_ / sub);
  FillRobotsFolder(root_);
  MDIForm1::MainDir = root_.string();
}

ProgramFolder::~ProgramFolder() {
  MDIForm1::MainDir = savedMainDir_;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// ---------------------------------------------------------------------------
// World reset and start

void ResetWorld() {
  std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
  HighestRobotSlot = 0;
  FocusedRobot = 0;
  PopulationCount = NotVegsCount = VegsCount = 0;
  TotalObjects = TotalBots = TotalVegs = 0;
  BirthQueueCount = 1;
  DeathQueueCount = 1;

  EnergyHistory.fill(0);
  EnergyHistoryIndex = 0;
  TotalEnergy = 0;
  PopulationHistory.fill(0);
  CostCountdown = 0;
  CostsSuspended = 0;
  Form1::MutCyc = 0;
  VegRepopCounter = 0;
  // The shot counts of the last update; the start of a new simulation keeps them
  // until its first shot update.
  LiveShots = 0;
  ShotCount = 0;

  TeleporterTable.fill(TeleporterRecord{});
  TeleporterCount = 0;
  F1Mode::F1ContestOn = 0;
  F1Mode::LeagueOn = 0;
  F1Mode::RestartRequest = 0;

  Common::SetUniformSource({});
  Common::GaussSpare = {};

  Form1::Form_Load();
  MDIForm1::visualize = 0;
}

void StartScene(const SettingsRecord& settings, std::int32_t seed) {
  ResetWorld();
  LiveSettings = settings;
  LiveSettings.UserSeedOn = -1;
  LiveSettings.UserSeed = seed;
  LiveSettings.LastUniqueId = 0;
  LiveSettings.TotalCycles = 0;
  Form1::StartSimul();
}

// ---------------------------------------------------------------------------
// The named worlds

void LivingWorld(SettingsRecord& s, int robots) {
  robots = std::clamp(robots, 4, MaxRobotSlot);
  // Plants are half of the starting population.
  const int clover = robots * 35 / 100;
  const int moss = robots * 15 / 100;
  const int hunter = robots * 15 / 100;
  const int grazer = robots - clover - moss - hunter;
  s.SpeciesCount = 4;
  const SpeciesRecord species[] = {Species("Clover.txt", clover, true, 0x00C000), Species("Moss.txt", moss, true, 0x408000),
                                   Species("Grazer.txt", grazer, false, 0x00A0FF),
                                   Species("Hunter.txt", hunter, false, 0x2020FF)};
  // The species keep their mutation rates but do not mutate: left to mutate,
  // they evolve out of this balance within some ten thousand cycles.
  for (int k = 0; k < 4; ++k) {
    const MutablesRecord mutations = s.Specie[k].Mutables;
    s.Specie[k] = species[k];
    s.Specie[k].Mutables = mutations;
    s.Specie[k].Mutables.Enabled = 0;
  }
  // The plants' number is the world's anchor: they stop splitting above their
  // starting number, and the animals keep to their shares of the whole.
  s.PopulationLimit = static_cast<std::int16_t>(clover + moss);
  s.MinVegs = static_cast<std::int16_t>(std::max((clover + moss) / 10, 1));
  s.RepopCooldown = 10;
  s.RepopAmount = 10;
  // A strong sun by day, none by night; a fifth of the light goes into body.
  // Days and nights are short enough that every few hundred cycles hold a day.
  s.EnergyAllotment = 100;
  s.VegEnergyMode = 0;
  s.VegBodyShare = 0.2f;
  s.DayNight = -1;
  s.DayNightLength = 200;
  s.Daytime = -1;
  // Living costs two units a cycle, whatever else a robot does; poison is cheap,
  // so that a moss can keep its store filled.
  s.Costs[CostIndex::PoisonCost] = 0.1f;
  s.Costs[CostIndex::AgeCost] = 2;
  s.Costs[CostIndex::AgeCostStart] = 0;
  s.Costs[CostIndex::AgeCostSlope] = 0;
  s.Costs[CostIndex::AgeCostLinear] = 0;
  s.Costs[CostIndex::AgeCostLog] = 0;
  s.Costs[CostIndex::DynamicCosts] = 0;
  // The dead leave corpses that shed their body as waste shots within a hundred
  // cycles or so.
  s.CorpseMode = -1;
  s.DecayPeriod = 1;
  s.DecaySize = 100;
  s.DecayType = 2;
}

SettingsRecord ArenaSettings(int robots, std::int32_t width, std::int32_t height) {
  SettingsRecord s = BaseSettings(width, height);
  LivingWorld(s, robots);
  return s;
}

void FullArena(int robots, std::int32_t seed) { StartScene(ArenaSettings(robots), seed); }

void CrowdedField(int robots, std::int32_t seed) {
  StartScene(ArenaSettings(robots, SmallFieldWidth, SmallFieldHeight), seed);
}

void TiedOrganism(std::int32_t seed) {
  SettingsRecord s = BaseSettings(DefaultFieldWidth, DefaultFieldHeight);
  s.SpeciesCount = 2;
  s.Specie[0] = Species("Clover.txt", 200, true, 0x00C000);
  s.Specie[1] = Species("Cell.txt", OrganismCount * OrganismCells, false, 0xFF8000);
  s.Specie[1].StartEnergy = 5000;
  s.PopulationLimit = 200;
  s.MinVegs = 20;
  s.EnergyAllotment = 40;
  StartScene(s, seed);

  // The cells were scattered by the start; each five of them in slot order now
  // stand in a row and are joined into a chain of bone ties.
  std::vector<std::int16_t> cells;
  for (int slot = 1; slot <= HighestRobotSlot; ++slot)
    if (RobotTable[slot].Exist != 0 && RobotTable[slot].FName == "Cell.txt") cells.push_back(static_cast<std::int16_t>(slot));
  const int organisms = static_cast<int>(cells.size()) / OrganismCells;
  for (int o = 0; o < organisms; ++o) {
    const float x0 = 1000.0f + static_cast<float>(o % 8) * 1800.0f;
    const float y0 = 1000.0f + static_cast<float>(o / 8) * 2000.0f;
    for (int c = 0; c < OrganismCells; ++c) {
      RobotRecord& cell = RobotTable[cells[o * OrganismCells + c]];
      cell.Pos = Common::VecMake(x0 + c * CellSpacing, y0);
      cell.Aim = 0;
      cell.AimVector = Common::VecMake(1, 0);
      cell.Vel = Common::VecMake(0, 0);
    }
    for (int c = 0; c + 1 < OrganismCells; ++c) {
      const std::int16_t a = cells[o * OrganismCells + c];
      const std::int16_t b = cells[o * OrganismCells + c + 1];
      Ties::CreateTie(a, b, static_cast<std::int32_t>(CellSpacing), 0, 1);
      // Both ends harden, so that every cell counts as part of the organism.
      if (const std::int16_t k = Ties::FindTieTo(a, b); k > 0) Ties::HardenTie(a, k);
      if (const std::int16_t k = Ties::FindTieTo(b, a); k > 0) Ties::HardenTie(b, k);
    }
  }
}

void ShotStorm(std::int32_t seed) {
  SettingsRecord s = BaseSettings(SmallFieldWidth, SmallFieldHeight);
  s.SpeciesCount = 2;
  s.Specie[0] = Species("Clover.txt", 300, true, 0x00C000);
  s.Specie[1] = Species("Storm.txt", 300, false, 0xFF00FF);
  s.Specie[1].StartEnergy = 30000;
  s.Specie[1].DisableReproduction = -1;
  // Shots cost nothing here, so the turrets keep firing.
  s.Costs[CostIndex::ShotCost] = 0;
  s.PopulationLimit = 300;
  s.MinVegs = 30;
  s.EnergyAllotment = 40;
  StartScene(s, seed);
}

bool BuildNamed(const std::string& name, int robots, std::int32_t seed) {
  if (name == "arena") FullArena(robots, seed);
  else if (name == "crowded") CrowdedField(robots, seed);
  else if (name == "organism") TiedOrganism(seed);
  else if (name == "storm") ShotStorm(seed);
  else return false;
  return true;
}

}  // namespace Scenes
