#include "app/Form1.h"

#include "dna/DNAManipulations.h"
#include "dna/DNATokenizing.h"
#include "net/F1Mode.h"
#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "storage/Database.h"
#include "storage/HDRoutines.h"
#include "storage/stringops.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "app/Genealogy.h"
#include "app/Host.h"
#include "world/Master.h"
#include "world/Numbers.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Vegs.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Form1 {

namespace {

constexpr int StartShotSlots = 50;

// The driven simulation and the start beneath it.
bool looping = false;
bool startNewBeneath = false;
// A pass or a start is running.
bool inPass = false;
// The error mode chosen by the last running pass.
bool ignoreErrors = false;
// An autosave failure has been reported (it is reported once per run).
bool autosaveFailureShown = false;

struct PassGuard {
  PassGuard() { inPass = true; }
  ~PassGuard() { inPass = false; }
  PassGuard(const PassGuard&) = delete;
  PassGuard& operator=(const PassGuard&) = delete;
};

// The generator seeded with the user's seed, or with the time of day so that two
// starts differ.
void SeedGenerator() {
  if (LiveSettings.UserSeedOn != 0) {
    Common::SeedRandom(LiveSettings.UserSeed);
    return;
  }
  using namespace std::chrono;
  auto now = system_clock::now().time_since_epoch();
  auto ms = duration_cast<milliseconds>(now).count() % (24LL * 3600 * 1000);
  Common::SeedRandom(static_cast<std::int32_t>(ms));
}

void EmptyShotTable() {
  ShotTable.assign(StartShotSlots + 1, ShotRecord{});
  ShotCapacity = StartShotSlots;
  NextShotSlot = 1;
}

void FillShotColors() {
  ShotColor.fill(0);
  ShotColor[9] = 0xFF;       // feed: red
  ShotColor[8] = 0xFFFFFF;   // energy: white
  ShotColor[7] = 0xFF0000;   // venom: blue
  ShotColor[6] = 0xFF00;     // waste: green
  ShotColor[5] = 0xFFFF;     // poison: yellow
  ShotColor[4] = 0xFF00FF;   // body: magenta
  ShotColor[3] = 0xFFFF00;   // virus: cyan
}

// The ticks of "Don't decay nrg shots" and "Disable Ties", the background and the
// arena's logical size: the steps the two starts share.
void ShowFieldScale() {
  ScaleWidth = static_cast<float>(LiveSettings.FieldWidth);
  ScaleHeight = static_cast<float>(LiveSettings.FieldHeight);
}

void AskAboutEnergyAllotment() {
  if (LiveSettings.EnergyAllotment <= 5000) return;
  std::string text = "Your nrg allotment is set to" + Numbers::Str(std::int64_t{LiveSettings.EnergyAllotment}) +
                     ".  A correct value " + "is in the neighborhood of about 10 or so.  Do you want to change your energy allotment " +
                     "to 10?";
  if (Host::Get().Ask(text, "Energy allotment suspicously high.", Host::Answer::No) == Host::Answer::Yes)
    LiveSettings.EnergyAllotment = 10;
}

// One step of a pass under the error mode of the pass: in ignore mode a failure
// abandons the step only; in stop mode it runs the error handler. False when the
// pass must end.
template <class Step>
bool RunStep(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    if (ignoreErrors) return true;
    ErrorHandler(e.what());
  } catch (...) {
    if (ignoreErrors) return true;
    ErrorHandler("Unknown error");
  }
  return false;
}

enum class PassOutcome { Continue, Restart, Stopped };

PassOutcome RunningPass() {
  ignoreErrors = MDIForm1::ignoreerror != 0;
  Host::Services& host = Host::Get();
  host.EnableTimer(Host::Services::Timer::Seconds, true);

  // The population limit holds on every path that steps the world, not only the
  // console's step: otherwise a limit set for a run would never act while it runs.
  if (!RunStep([] { Master::AdvanceCycle(); })) return PassOutcome::Stopped;
  if (F1Mode::RestartRequest != 0) return PassOutcome::Restart;
  if (!RunStep([] { ControlPopulation(); })) return PassOutcome::Stopped;

  bool ok = RunStep([&host] {
    if (MDIForm1::visualize == 0) return;
    host.ShowVideoNotice(false);
    if (MDIForm1::oneonten != 0) {
      if (Numbers::Mod(LiveSettings.TotalCycles, 10) == 0) host.Redraw();
    } else {
      host.Redraw();
    }
  });
  if (!ok) return PassOutcome::Stopped;

  ok = RunStep([&host] {
    if (host.DataWindowVisible() && !host.DataWindowShowsMemoryEarly()) host.RefreshDataWindow(FocusedRobot);
  });
  if (!ok) return PassOutcome::Stopped;

  ok = RunStep([&host] {
    // An interval below 1 (a hand-edited file) feeds no graph instead of failing.
    if (LiveSettings.GraphInterval < 1) return;
    if (Numbers::Mod(LiveSettings.TotalCycles, LiveSettings.GraphInterval) != 0) return;
    std::array<int, 12> open{};
    std::size_t count = 0;
    for (int k = 1; k <= 12; ++k)
      if (host.GraphWindowOpen(k)) open[count++] = k;
    if (count > 0) host.FeedGraphs(std::span<const int>(open.data(), count));
  });
  if (!ok) return PassOutcome::Stopped;
  return PassOutcome::Continue;
}

void FillCycleHistory(std::int32_t value) { CycleHistory.fill(value); }

std::size_t RingSlot(std::int64_t n) {
  std::int64_t m = n % 10;
  if (m < 0) m += 10;
  return static_cast<std::size_t>(m);
}

// One of the two autosaves: counts the minute and, when the interval is reached,
// writes save number n and removes number n - 10 when asked to.
template <class Write>
void AutosaveTick(std::int16_t interval, std::int32_t& minutes, std::int32_t& number,
                  const std::string& stem, bool deleteOld, const std::string& ext, Write&& write) {
  if (interval <= 0) return;
  minutes = Numbers::Clamp32(std::int64_t{minutes} + 1);
  // The interval may have been lowered below the minutes already counted: save now
  // rather than never again.
  if (minutes < interval) return;
  minutes = 0;
  number = Numbers::Clamp32(std::int64_t{number} + 1);
  std::int32_t n = number;
  try {
    write(AutosavePath(stem, n, ext));
  } catch (const std::exception& e) {
    if (!autosaveFailureShown) {
      autosaveFailureShown = true;
      Host::Get().Message("Autosave failed: " + std::string(e.what()));
    }
    // The older saves are all there is: none is deleted for a save not made.
    return;
  }
  if (deleteOld && n > 10) {
    std::error_code ec;
    std::filesystem::remove(stringops::NativePath(AutosavePath(stem, n - 10, ext)), ec);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up and starts

void Form_Load() {
  DNATokenizing::FillSysvarNames();
  Host::Get().FillScriptCombos();
  MDIForm1::visualize = -1;
  MemoryTop = 1000;
  PopulationCount = 0;
  FocusedRobot = 0;
  Host::Get().DisableRobotsMenu();
  EmptyShotTable();
  dispskin = true;
  Active = true;
  FillShotColors();
  Obstacles::ClearObstacleTable();
  F1Mode::F1ContestOn = 0;
}

float ShotReachFor(float maxVelocity) {
  double reach = 2.0 * maxVelocity + 40.0;
  double body = Robots::BodyToRadius(32000);
  return static_cast<float>(std::sqrt(reach * reach + body * body));
}

void StartSimul() {
  PassGuard guard;
  Host::Services& host = Host::Get();
  SeedGenerator();
  F1Mode::ContestDecided = 0;
  host.FillScriptCombos();
  host.LoadBackground();

  ShowFieldScale();
  visiblew = static_cast<float>(LiveSettings.FieldWidth);
  visibleh = LiveSettings.FieldHeight;
  Visible = true;
  host.ShowArena();
  host.RefreshMenuTicks();

  LiveSettings.TotalBorn = 0;
  MemoryTop = 1000;
  FocusedRobot = 0;
  host.DisableRobotsMenu();
  ShotReach = ShotReachFor(LiveSettings.MaxVelocity);

  for (int t = 1; t <= HighestRobotSlot && t < RobotTableSize; ++t) {
    RobotTable[t].Exist = 0;
    RobotTable[t].VirusShotIndex = 0;
  }
  EmptyShotTable();
  Obstacles::ClearObstacleTable();
  NewShapeWidth = 0.2f;
  NewShapeHeight = 0.2f;
  HighestRobotSlot = 0;

  PlaceStartingRobots();

  if (Active) {
    host.EnableTimer(Host::Services::Timer::Autosave, true);
    host.EnableTimer(Host::Services::Timer::Seconds, true);
  }
  LiveSettings.RunSeconds = 0;
  if (MDIForm1::visualize != 0) host.Redraw();
  host.EnableSimMenus();

  if (LiveSettings.DatabaseOn != 0) {
    // The database module keeps a name from a shared file inside the database
    // folder, closes a database still open from the previous round and reports a
    // failure once, switching recording off.
    std::string path = Database::DatabasePath(LiveSettings.DatabaseFile).string();
    if (Database::CreateDatabase(path)) Database::OpenDatabase(path);
  }
  IntOpts::FtpFailures = 0;
  if (F1Mode::F1ContestOn != 0) {
    F1Mode::StartContest();
    F1Mode::ContestTimer = 0;
  }
  if (F1Mode::LeagueOn != 0) {
    host.ShowLeagueWindow();
    LiveSettings.TotalCycles = -1;
  }
  AskAboutEnergyAllotment();
}

void PlaceStartingRobots() {
  const int species = SpeciesInUse(LiveSettings);
  const double fieldW = static_cast<double>(LiveSettings.FieldWidth) - 60;
  const double fieldH = static_cast<double>(LiveSettings.FieldHeight) - 60;
  for (int s = 0; s < species; ++s) {
    SpeciesRecord& sp = LiveSettings.Specie[s];
    for (int k = 0; k < sp.StartCount; ++k) {
      // A species name can arrive from someone else's file: it must name a file
      // inside the species' folder.
      if (!stringops::IsPlainFileName(sp.Name)) {
        sp.Native = 0;
        break;
      }
      std::string folder = sp.Path;
      std::string path = stringops::ResolveMainDirPath(folder) + "\\" + sp.Name;
      int r = DNAManipulations::SpawnFromDnaFile(path);
      if (r == -1) {
        sp.Native = 0;
        break;
      }
      sp.Native = -1;
      RobotRecord& rob = RobotTable[r];
      rob.Veg = sp.Veg;
      rob.Fixed = sp.Fixed;
      if (rob.Fixed != 0) rob.MemoryCells[216] = 1;  // fixpos
      rob.Pos.X = static_cast<float>(Common::RandomInt(sp.PosLeft * fieldW, sp.PosRight * fieldW));
      rob.Pos.Y = static_cast<float>(Common::RandomInt(sp.PosTop * fieldH, sp.PosBottom * fieldH));
      rob.Nrg = sp.StartEnergy;
      rob.Body = 1000;
      rob.Radius = Robots::BodyToRadius(1000);
      rob.MemoryCells[19] = Numbers::ToInt16(double{rob.Aim} * 200);  // setaim
      rob.MemoryCells[468] = 32000;                                   // fixang
      for (int c = 480; c <= 483; ++c) rob.MemoryCells[c] = 32000;    // tieang1..4
      rob.Dead = 0;
      if (rob.PolygonSides == 0) rob.PolygonSides = static_cast<std::int16_t>(Common::RandomInt(3, 5));
      rob.Mutables = sp.Mutables;
      // Entry 0 of the skin keeps the value the new robot has.
      for (int e = 1; e < SkinSize; ++e) rob.Skin[e] = sp.Skin[e];
      rob.Color = sp.Color;
      rob.MemoryCells[12] = Numbers::ToInt16(Common::RandomInt(-32000, 32000));  // timer
      Robots::CopySpeciesSwitches(rob, sp);
      rob.VirusShotIndex = 0;
      rob.VirusTimer = 0;
    }
  }
}

void startloaded() {
  PassGuard guard;
  Host::Services& host = Host::Get();
  SeedGenerator();
  host.LoadBackground();
  ShowFieldScale();
  MDIForm1::visualize = -1;
  Active = true;
  MemoryTop = 1000;
  FocusedRobot = 0;
  host.DisableRobotsMenu();
  NextShotSlot = 1;
  NewShapeWidth = 0.2f;
  NewShapeHeight = 0.2f;
  ShotReach = ShotReachFor(LiveSettings.MaxVelocity);
  host.RefreshMenuTicks();
  host.EnableTimer(Host::Services::Timer::Autosave, true);
  host.EnableTimer(Host::Services::Timer::Seconds, true);
  host.Redraw();
  host.EnableSimMenus();
  Visible = true;
  host.ShowArena();
  VegRepopCounter = -std::int32_t{LiveSettings.RepopCooldown};
  std::int16_t target = Numbers::ToInt16(LiveSettings.Costs[CostIndex::DynamicCostTargetPopulation]);
  TotalBots = target;
  NotVegsCount = target;
}

// ---------------------------------------------------------------------------
// The main loop

void EnterMainLoop(Starter starter) {
  if (starter == Starter::StartNew) {
    // A "Start new" never returns to a loop beneath it: it replaces them all.
    startNewBeneath = true;
  } else {
    // A loaded simulation is not abandoned at once for a request of the world it
    // replaced.
    F1Mode::RestartRequest = 0;
  }
  looping = true;
}

void LeaveMainLoop() {
  looping = false;
  startNewBeneath = false;
}

bool LoopRunning() { return looping; }

bool InPass() { return inPass; }

void MainLoopTurn() {
  if (inPass || !looping) return;
  if (!Active) return;
  PassOutcome outcome;
  {
    PassGuard guard;
    outcome = RunningPass();
  }
  if (outcome == PassOutcome::Stopped) {
    looping = false;
    return;
  }
  if (outcome != PassOutcome::Restart) return;
  if (!startNewBeneath) {
    // A loaded simulation with no "Start new" run beneath it: nothing drives the
    // world until the user starts or opens one.
    looping = false;
    return;
  }
  while (F1Mode::RestartRequest != 0) {
    F1Mode::RestartRequest = 0;
    StartSimul();
  }
}

void SingleCycle() {
  if (inPass) return;
  PassGuard guard;
  ignoreErrors = MDIForm1::ignoreerror != 0;
  Host::Services& host = Host::Get();
  if (!RunStep([] { Master::AdvanceCycle(); })) return;
  if (!RunStep([] { ControlPopulation(); })) return;
  RunStep([&host] {
    if (MDIForm1::visualize != 0) host.Redraw();
    if (host.DataWindowVisible() && !host.DataWindowShowsMemoryEarly()) host.RefreshDataWindow(FocusedRobot);
  });
}

// --- Tool windows' steps (console)
bool RunAsPass(const std::function<void()>& step) {
  if (inPass) return false;
  PassGuard guard;
  step();
  return true;
}
// --- end of tool windows' steps

void ErrorHandler(const std::string& description) {
  Host::Services& host = Host::Get();
  host.Message("Error. " + description + ".  Saving sim in saves directory as error.sim");
  const std::string path = MDIForm1::MainDir + "\\saves\\error.sim";
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::filesystem::path folder = stringops::NativePath(MDIForm1::MainDir + "\\saves");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
      if (attempt == 1) {
        host.Message("Exiting without saving error.sim.");
        break;
      }
      Host::Answer a = host.Ask(
          "Cannot find the Saves Directory to save error.sim.  \r\nWould you like me to create one?   \r\n\r\n"
          "If this is a new install, choose OK.",
          "", Host::Answer::Cancel);
      if (a != Host::Answer::Ok) {
        host.Message("Exiting without saving error.sim.");
        break;
      }
      std::filesystem::create_directories(folder, ec);
      continue;
    }
    try {
      HDRoutines::WriteSimFile(path);
    } catch (...) {
      // Any other failure of the write ends the program without a message.
    }
    break;
  }
  for (auto& r : RobotTable) r.Exist = 0;
  HighestRobotSlot = 0;
  EmptyShotTable();
  looping = false;
  host.EndProcess(1);
}

// ---------------------------------------------------------------------------
// Timers

void SecTimer_Timer() {
  LiveSettings.RunSeconds = Numbers::Clamp32(std::int64_t{LiveSettings.RunSeconds} + 1);
  const std::int64_t seconds = LiveSettings.RunSeconds;
  const std::int32_t cycles = LiveSettings.TotalCycles;
  if (seconds == 1) FillCycleHistory(cycles);
  std::int32_t previous = CycleHistory[RingSlot(seconds + 9)];
  if (cycles < previous) FillCycleHistory(cycles);
  previous = CycleHistory[RingSlot(seconds + 9)];
  if (std::int64_t{cycles} - previous > 5000) FillCycleHistory(cycles);
  CycleHistory[RingSlot(seconds)] = cycles;
  // The slot read was written nine ticks ago, so nine intervals lie between.
  std::int64_t advanced = std::int64_t{cycles} - CycleHistory[RingSlot(seconds + 1)];
  LiveSettings.CyclesPerSecond = static_cast<float>(static_cast<double>(advanced) / 9.0);
  cyccaption(LiveSettings.CyclesPerSecond);

  if (LiveSettings.MutOscillation != 0) {
    if (OscillationPhase == 0 && MutCyc > LiveSettings.MutOscHighCycles) {
      MutCyc = 0;
      OscillationPhase = 1;
      LiveSettings.MutationMultiplier = 0.0625f;
    }
    if (OscillationPhase == 1 && MutCyc > LiveSettings.MutOscLowCycles) {
      MutCyc = 0;
      OscillationPhase = 0;
      LiveSettings.MutationMultiplier = 16;
    }
  }
}

void cyccaption(float cyc) {
  Host::Get().Infos(cyc, TotalObjects, TotalBots, TotalVegs, LiveSettings.TotalBorn, LiveSettings.TotalCycles,
                    LiveSettings.RunSeconds);
}

std::string AutosavePath(const std::string& stem, std::int32_t n, const std::string& ext) {
  std::string name = stringops::GetFileNamePart(std::string_view(stem));
  return MDIForm1::MainDir + "/autosave/" + name + Numbers::Plain(std::int64_t{n}) + ext;
}

void Timer2_Timer() {
  const SettingsRecord& s = LiveSettings;
  AutosaveTick(s.AutosaveSimMinutes, SimAutosaveMinutes, SimAutosaveNumber, s.AutosaveSimName,
               s.AutosaveDeleteOldSims != 0, ".sim", [](const std::string& path) {
                 MDIForm1::SaveWithoutMutations = Numbers::Flag(LiveSettings.AutosaveStripMutations != 0);
                 HDRoutines::WriteSimFile(path);
               });
  AutosaveTick(s.AutosaveRobMinutes, RobAutosaveMinutes, RobAutosaveNumber, s.AutosaveRobName,
               s.AutosaveDeleteOldRobs != 0, ".vxg", [](const std::string& path) {
                 const std::int16_t best = fittest();
                 if (best == 0) throw std::runtime_error("there is no robot to save, so none was saved");
                 if (!HDRoutines::WriteOrganismFile(path, best)) throw std::runtime_error("cannot write " + path);
               });
}


}  // namespace Form1
