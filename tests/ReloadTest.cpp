// A world saved to a file and read back runs on as if it had never been saved.
//
// The whole round trip: a deterministic world (no Brownian motion, no mutation, no
// random DNA, a fixed seed) with moving, turning, colliding and tied robots, a
// corpse that decays, a vegetable in the sun, viruses and flying shots runs some
// cycles and is saved. Its twin goes on from there; a fresh program reads the file
// and goes on too, and right after the load and after every cycle both have the
// same robot and shot tables and the same census. Both are resumed the way the
// program resumes a loaded simulation (Form1::startloaded, which reseeds the
// generator from the stored seed and starts the shot search at slot 1), so that the
// two differ by the file alone. An organism goes through its file the same way.
//
// Then the rules by which a loaded robot gets the fields its record does not carry.

#include "storage/HDRoutines.h"

#include "DnaTestSupport.h"
#include "ProgramTestWorld.h"
#include "StorageTestWorld.h"
#include "dna/DNAManipulations.h"
#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "storage/BinaryIO.h"
#include "storage/ResumeItem.h"
#include "dna/NeoMutations.h"
#include "world/Common.h"
#include "app/Form1.h"
#include "world/Master.h"
#include "world/Numbers.h"
#include "world/Physics.h"
#include "world/Senses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using storagetest::WithoutResumeItem;

// The first n bytes of a file.
std::vector<std::uint8_t> Head(const std::vector<std::uint8_t>& file, std::size_t n) {
  return {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)};
}

// ---------------------------------------------------------------------------
// Comparing two worlds

// The ids of one world's robots in the other's terms: every loaded robot got a new
// UniqueId, and its children name it as their parent.
using IdMap = std::map<std::int32_t, std::int32_t>;

std::int32_t Mapped(const IdMap& ids, std::int32_t id) {
  auto it = ids.find(id);
  return it == ids.end() ? id : it->second;
}

// The fields of a robot that its record on file stores. OldSlot is left out: it is
// the slot the robot was saved from, which the twin never had.
void ExpectSameStoredFields(const RobotRecord& twin, const RobotRecord& loaded, const IdMap& ids, const std::string& at) {
#define SAME(f) EXPECT_EQ(loaded.f, twin.f) << at << #f
  SAME(Veg);
  SAME(Wall);
  SAME(Fixed);
  SAME(Pos.X);
  SAME(Pos.Y);
  SAME(Vel.X);
  SAME(Vel.Y);
  SAME(Aim);
  SAME(Spin);
  SAME(SpareSingle);
  for (int k = 0; k < TieListSize; ++k) {
    const TieRecord& a = twin.Ties[k];
    const TieRecord& b = loaded.Ties[k];
    const std::string tie = at + "tie " + std::to_string(k) + " ";
#define SAME_TIE(f) EXPECT_EQ(b.f, a.f) << tie << #f
    SAME_TIE(Port);
    SAME_TIE(Partner);
    SAME_TIE(PartnerSlot);
    SAME_TIE(Angle);
    SAME_TIE(Bend);
    SAME_TIE(AngleFixed);
    SAME_TIE(QuickLength);
    SAME_TIE(Length);
    SAME_TIE(SpareA);
    SAME_TIE(Last);
    SAME_TIE(SpareB);
    SAME_TIE(Back);
    SAME_TIE(FlashTransfer);
    SAME_TIE(FlashMemory);
    SAME_TIE(FlashShare);
  }
  SAME(Nrg);
  for (int k = 1; k < DefTableSize; ++k) {
    EXPECT_EQ(loaded.DefNames[k].Name, twin.DefNames[k].Name) << at << "DefNames " << k;
    EXPECT_EQ(loaded.DefNames[k].Value, twin.DefNames[k].Value) << at << "DefNames " << k;
  }
  SAME(DefCount);
  int differing = 0;
  for (int c = 0; c < MemoryCellCount && differing < 5; ++c)
    if (loaded.MemoryCells[c] != twin.MemoryCells[c]) {
      ++differing;
      ADD_FAILURE() << at << "memory cell " << c << ": " << loaded.MemoryCells[c] << " instead of " << twin.MemoryCells[c];
    }
  EXPECT_TRUE(loaded.Dna == twin.Dna) << at << "Dna";
  SAME(Mutables);
  SAME(OffspringCount);
  SAME(OverallMutations);
  SAME(NewMutations);
  EXPECT_EQ(Mapped(ids, loaded.ParentId), twin.ParentId) << at << "ParentId";
  SAME(Age);
  SAME(BirthCycle);
  SAME(GeneCount);
  SAME(Generation);
  SAME(DnaLength);
  SAME(Skin);
  SAME(Color);
  SAME(Body);
  SAME(BuoyancyLevel);
  SAME(Corpse);
  SAME(PWaste);
  SAME(Waste);
  SAME(Poison);
  SAME(Venom);
  SAME(PolygonSides);
  SAME(Exist);
  SAME(Dead);
  SAME(FName);
  SAME(OwnerName);
  SAME(MutationDetails);
  SAME(EyeWatched);
  SAME(NewMove);
  SAME(DisableVision);
  SAME(DisableDNA);
  SAME(DisableMovementSysvars);
  SAME(DisableReproduction);
  SAME(Shell);
  SAME(Slime);
  SAME(VirusImmune);
  SAME(SubSpecies);
}

// The fields the record does not carry, which the loaded world derived or started
// as a new robot has them: after some cycles they must have come out the same.
void ExpectSameOtherFields(const RobotRecord& twin, const RobotRecord& loaded, const IdMap& ids, const std::string& at,
                           bool justLoaded) {
  SAME(Radius);
  SAME(Pos);
  SAME(Vel);
  SAME(ForceSum);
  SAME(ResistForce);
  SAME(FrictionThreshold);
  SAME(AddedMass);
  SAME(AimVector);
  SAME(Spin);
  for (int k = 0; k < TieListSize; ++k) {
    const TieRecord& a = twin.Ties[k];
    const TieRecord& b = loaded.Ties[k];
    const std::string tie = at + "tie " + std::to_string(k) + " ";
    SAME_TIE(NaturalLength);
    SAME_TIE(Spring);
    SAME_TIE(Damping);
    SAME_TIE(TieType);
  }
#undef SAME_TIE
  SAME(DnaUsageCounts);
  // Only a robot whose DNA runs fills its senses and tests its energy drop, the two
  // readers of PrevNrg and PrevBody. The energy and body the senses were filled
  // with come from the nrg and body cells, to the nearest unit, when they changed
  // after the filling (sunlight feeds a vegetable later in the cycle).
  if (twin.Exist && !twin.Corpse && !twin.DisableDNA) {
    if (justLoaded) {
      EXPECT_NEAR(loaded.PrevNrg, twin.PrevNrg, 0.5) << at << "PrevNrg";
      EXPECT_NEAR(loaded.PrevBody, twin.PrevBody, 0.5) << at << "PrevBody";
    } else {
      SAME(PrevNrg);
      SAME(PrevBody);
    }
  }
  // The robot update weighs a robot in its second pass and its organism in the
  // third; the body may change after that, and the loaded robot is weighed with the
  // body it was saved with.
  if (!justLoaded) {
    SAME(MultibotBody);
    SAME(Mass);
  }
  SAME(Paralyzed);
  SAME(ParalysisCycles);
  SAME(NumTies);
  SAME(Multibot);
  SAME(Poisoned);
  SAME(PoisonCycles);
  SAME(DecayCounter);
  SAME(Kills);
  SAME(PLoc);
  SAME(VLoc);
  SAME(VenVal);
  SAME(VirusTimer);
  SAME(SeenIndex);
  SAME(SeenKind);
  EXPECT_EQ(Mapped(ids, loaded.UniqueId), twin.UniqueId) << at << "UniqueId";
  SAME(NextPointCycle);
  SAME(NextPointPosition);
  // The DNA run and the motion step set these before anything reads them; the
  // loaded world starts them as a new robot has them.
  if (!justLoaded) {
    SAME(CondCount);
    SAME(LastMoveCommands);
  }
  SAME(VirusShotIndex);
  SAME(GeneActivations);
  SAME(SkinPoints);
  SAME(LastSkinAim);
  SAME(Highlight);
#undef SAME
}

void ExpectSameShot(const ShotRecord& twin, const ShotRecord& loaded, const std::string& at) {
#define SAME(f) EXPECT_EQ(loaded.f, twin.f) << at << #f
  SAME(Exist);
  SAME(Pos);
  SAME(OldPos);
  SAME(Vel);
  SAME(Parent);
  SAME(Age);
  SAME(Nrg);
  SAME(Range);
  SAME(Value);
  SAME(Color);
  SAME(ShotType);
  SAME(FromVeg);
  SAME(FromSpecie);
  SAME(MemLoc);
  SAME(MemVal);
  // A free slot keeps the stale DNA of its last shot; the file stores a live
  // virus's only, and never that of a shot that hit, which is removed at its next
  // turn.
  if (twin.Exist && !twin.Flash) {
    EXPECT_TRUE(loaded.Dna == twin.Dna) << at << "Dna";
  }
  SAME(GeneNum);
  SAME(Stored);
  SAME(Flash);
#undef SAME
}

// The shot table with its search position.
struct ShotRecordTable {
  std::vector<ShotRecord> shots;
  std::int32_t capacity = 0, next = 0;

  void Put() const {
    ShotTable = shots;
    ShotCapacity = capacity;
    NextShotSlot = next;
  }
};

// The robot and shot tables of a world, and its live settings.
struct Tables {
  std::vector<RobotRecord> robots;
  std::int16_t highest = 0;
  std::vector<ShotRecord> shots;
  std::int32_t shotCapacity = 0;
  SettingsRecord settings;

  // The census, running and latched.
  std::array<std::int16_t, 6> census{};

  // The robot slots up to HighestRobotSlot, where every live robot is.
  static Tables Take() {
    return {std::vector<RobotRecord>(RobotTable.begin(), RobotTable.begin() + HighestRobotSlot + 1), HighestRobotSlot,
            ShotTable, ShotCapacity, LiveSettings,
            {PopulationCount, NotVegsCount, VegsCount, TotalObjects, TotalBots, TotalVegs}};
  }
};

void ExpectSameWorld(const Tables& twin, const Tables& loaded, const IdMap& ids, bool justLoaded) {
  ASSERT_EQ(loaded.highest, twin.highest);
  for (int s = 1; s <= twin.highest; ++s) {
    const std::string at = "robot " + std::to_string(s) + ": ";
    ExpectSameStoredFields(twin.robots[s], loaded.robots[s], ids, at);
    ExpectSameOtherFields(twin.robots[s], loaded.robots[s], ids, at, justLoaded);
  }
  ASSERT_EQ(loaded.shotCapacity, twin.shotCapacity);
  for (int k = 1; k <= twin.shotCapacity; ++k) ExpectSameShot(twin.shots[k], loaded.shots[k], "shot " + std::to_string(k) + ": ");
  EXPECT_EQ(loaded.census, twin.census) << "population, not vegetables, vegetables and the three totals";
}

// ---------------------------------------------------------------------------
// The deterministic world

// Everything a cycle reads besides the tables, saved and restored around a test.
struct CycleGlobals {
  std::int16_t counts[6] = {PopulationCount, NotVegsCount, VegsCount, TotalObjects, TotalBots, TotalVegs};
  std::array<std::int32_t, EnergyHistorySize> energy = EnergyHistory;
  std::int16_t energyIndex = EnergyHistoryIndex;
  std::int32_t totalEnergy = TotalEnergy;
  std::array<std::int16_t, PopulationHistorySize + 1> population = PopulationHistory;
  std::int16_t countdown = CostCountdown, suspended = CostsSuspended;
  std::int32_t liveShots = LiveShots, shotCount = ShotCount, mutCyc = Form1::MutCyc, repop = VegRepopCounter;
  float shotReach = ShotReach;
  Common::GaussSpareState spare = Common::GaussSpare;
  std::string nickname = IntOpts::InternetNickname;

  void Restore() const {
    PopulationCount = counts[0];
    NotVegsCount = counts[1];
    VegsCount = counts[2];
    TotalObjects = counts[3];
    TotalBots = counts[4];
    TotalVegs = counts[5];
    EnergyHistory = energy;
    EnergyHistoryIndex = energyIndex;
    TotalEnergy = totalEnergy;
    PopulationHistory = population;
    CostCountdown = countdown;
    CostsSuspended = suspended;
    LiveShots = liveShots;
    ShotCount = shotCount;
    Form1::MutCyc = mutCyc;
    VegRepopCounter = repop;
    ShotReach = shotReach;
    Common::GaussSpare = spare;
    IntOpts::InternetNickname = nickname;
  }
};

class ReloadTest : public programtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    IntOpts::InternetNickname = "Tester";
  }
  // A fresh program with the settings of the deterministic world.
  static void StartProgram() {
    FreshProgram();
    SettingsRecord& s = LiveSettings;
    s.FieldWidth = 8000;
    s.FieldHeight = 6000;
    s.Brownian = 0;
    s.MinVegs = 0;
    s.MaxVelocity = 40;
    s.Elasticity = 0.5f;
    s.FrictionGravity = 0.1f;
    s.KineticFriction = 0.05f;
    s.StaticFriction = 0.1f;
    s.CorpseMode = -1;
    s.DecayPeriod = 1;
    s.DecaySize = 20;
    s.DecayType = 3;  // energy shots
    s.EnergyAllotment = 40;
    s.DayNight = 0;
    s.Daytime = -1;
    s.UserSeedOn = -1;
    s.UserSeed = 4242;
    auto& c = s.Costs;
    c[CostIndex::CostMultiplier] = 1;
    c[CostIndex::CondCost] = 0.004f;
    c[CostIndex::StoreCost] = 0.04f;
    c[CostIndex::MoveCost] = 0.05f;
    c[CostIndex::TurnCost] = 0.01f;
    c[CostIndex::TieCost] = 2;
    c[CostIndex::ShotCost] = 2;
    c[CostIndex::DnaCost] = 0.01f;
    c[CostIndex::BodyCost] = 0.00001f;
    c[CostIndex::AgeCost] = 0.01f;
    // One species holds every robot, so that an organism inserted later registers
    // none.
    s.SpeciesCount = 1;
    s.Specie[0] = programtest::ShippedSpecies("Test.txt", 0, false);
    s.Specie[0].Path = MDIForm1::MainDir + "\\Robots";  // as a load re-roots it
    TmpOtps = LiveSettings;
    Common::SeedRandom(s.UserSeed);
    Common::GaussSpare = {};
    ShotReach = Form1::ShotReachFor(s.MaxVelocity);
  }
  void TearDown() override {
    globals_.Restore();
    ProgramTest::TearDown();
  }

  // A live robot of the test species at (x, y) facing `aim`, with the given DNA.
  static RobotRecord& Place(int slot, float x, float y, float aim, const std::string& code) {
    RobotRecord& r = dnatest::PlaceRobot(slot, dnatest::Code(code));
    HDRoutines::AssignUniqueId(slot);
    r.FName = "Test.txt";
    r.OwnerName = "Tester";  // an empty name would load as "Unknown"
    r.Pos = Common::VecMake(x, y);
    r.Aim = aim;
    r.AimVector = Common::VecMake(std::cos(double(aim)), std::sin(double(aim)));
    r.Body = 1000;
    r.Radius = Robots::BodyToRadius(r.Body);
    r.Nrg = 5000;
    r.DnaLength = static_cast<std::int16_t>(DNAManipulations::FindEndPosition(r.Dna));
    r.GeneCount = DNAManipulations::CountGeneBodies(r.Dna);
    r.MemoryCells[19] = Numbers::ToInt16(double(aim) * 200);  // setaim
    r.MemoryCells[468] = 32000;                                // fixang
    for (int c = 480; c <= 483; ++c) r.MemoryCells[c] = 32000;  // tieang1..4
    Physics::ComputeMass(static_cast<std::int16_t>(slot));
    Senses::CountDnaUsage(static_cast<std::int16_t>(slot));
    return r;
  }

  // Three robots in a row that tie into a chain in their first cycle, lie still
  // while the ties harden and from age 70 on drive and turn as one organism.
  static void PlaceOrganism(int first, float x, float y) {
    const std::string code =
        "cond *.numties 2 < *.robage 2 < start 1 .tie store stop "
        "cond *.robage 70 > start 12 .up store 3 .aimleft store stop";
    Place(first, x, y, 0, code);
    Place(first + 1, x + 250, y, 0, code);
    Place(first + 2, x + 500, y, 0, "cond *.robage 70 > start 12 .up store stop");
  }

  // The whole world, in slots 1..19: the organism (1..3); a circling runner (4);
  // two robots that keep running into each other (5, 6); a shooter (7) feeding on a
  // robot that watches it (8) and first on one in between that it kills in its
  // first cycles (19, the last slot, so that the table stays packed); a robot
  // shooting into the void (9); one that builds and fires viruses (10) with three
  // neighbours (11..13); a robot that becomes a corpse and decays (14) and one that
  // watches it (15); a vegetable that turns the sunlight it feels into body (16); two
  // robots that keep asking each other for a pairing (17, 18).
  static void BuildWorld() {
    PlaceOrganism(1, 5000, 1000);
    Place(4, 1000, 1000, 0, "start 15 .up store 4 .aimleft store stop");
    Place(5, 3000, 3000, 0, "start 10 .up store stop");
    Place(6, 3600, 3000, 3.14f, "start 10 .up store stop");
    Place(7, 1500, 4500, 0, "cond *.timer 6 mod 0 = start -1 .shoot store 20 .shootval store stop");
    Place(8, 1800, 4500, 3.14f, "start stop").Nrg = 30000;
    Place(9, 2500, 5500, 1.57f, "cond *.timer 4 mod 0 = start 5 .shoot store stop");
    Place(10, 6500, 4500, 0,
          "cond *.vtimer 0 = start 1 .mkvirus store stop "
          "cond *.vtimer 1 = start 40 .vshoot store stop");
    Place(11, 6650, 4500, 0, "start stop");
    Place(12, 6350, 4500, 0, "start stop");
    Place(13, 6500, 4650, 0, "start stop");
    // Its DNA stores into up, which a corpse no longer counts.
    Place(14, 4000, 5200, 0, "start 10 .up store stop").Nrg = 0.5f;
    Place(15, 3700, 5200, 0, "start stop");
    RobotRecord& veg = Place(16, 7000, 1500, 0, "cond *.pleas 0 > start 5 .strbody store stop");
    veg.Veg = -1;
    veg.Nrg = 2000;
    Place(17, 2000, 2000, 0, "start 1 .sexrepro store stop");
    Place(18, 2300, 2000, 3.14f, "start 1 .sexrepro store stop");
    Place(19, 1650, 4500, 0, "start stop").Nrg = 150;
  }

  // Cycles until the world has run `from` cycles and no shot is flashed (a shot
  // that hit in the last cycle, removed at the start of the next): these save
  // points keep to worlds of flying shots alone; the cuts at every cycle below
  // take the others.
  static int RunToASavePoint(int from) {
    int cycle = 0;
    auto flashed = [] {
      for (int k = 1; k <= ShotCapacity; ++k)
        if (ShotTable[k].Exist && ShotTable[k].Flash) return true;
      return false;
    };
    while (cycle < from || flashed()) {
      Master::AdvanceCycle();
      if (++cycle > from + 100) break;
    }
    return cycle;
  }

  // The program as it stands before it opens a file: empty tables, start-up
  // settings, no census, no history.
  static void FreshProgram() {
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    FocusedRobot = 0;
    LiveSettings = SettingsRecord{};
    SetStartupDefaults(LiveSettings);
    TmpOtps = LiveSettings;
    ShotTable.assign(51, ShotRecord{});
    ShotCapacity = 50;
    NextShotSlot = 1;
    ObstacleTable = {};
    ObstacleCount = 0;
    TeleporterTable = {};
    TeleporterCount = 0;
    PopulationCount = NotVegsCount = VegsCount = TotalObjects = TotalBots = TotalVegs = 0;
    EnergyHistory = {};
    EnergyHistoryIndex = 0;
    TotalEnergy = 0;
    PopulationHistory = {};
    CostCountdown = CostsSuspended = 0;
    LiveShots = ShotCount = 0;
    ShotReach = 0;
    Form1::MutCyc = 0;
    VegRepopCounter = 0;
    Common::SeedRandom(1);
    Common::GaussSpare = {};
  }

  // The program's resumption of a loaded simulation.
  static void Resume() {
    Form1::startloaded();
    Common::GaussSpare = {};
  }

  static std::vector<std::int32_t> Ids() {
    std::vector<std::int32_t> ids(static_cast<std::size_t>(HighestRobotSlot) + 1);
    for (int s = 1; s <= HighestRobotSlot; ++s) ids[s] = RobotTable[s].UniqueId;
    return ids;
  }

  static IdMap MapIds(const std::vector<std::int32_t>& loaded, const std::vector<std::int32_t>& twin) {
    IdMap ids;
    for (std::size_t s = 1; s < loaded.size() && s < twin.size(); ++s) ids[loaded[s]] = twin[s];
    return ids;
  }

  static bool Packed() {
    for (int s = 1; s <= HighestRobotSlot; ++s)
      if (!RobotTable[s].Exist) return false;
    return true;
  }

  // Ties and stores the robot record does not carry, in slots 1..9: a pair that
  // ties and pulls its tie long while it hardens, and once it is hard sets its rest
  // length and stiffness, once (1, 2); a shooter of venom (3) that keeps a robot of
  // another species paralysed, forcing 20 into its up (4); a robot that feeds (5) on
  // a poisonous one of another species (6), which answers every bite with poison
  // that clears the feeder's sx; a corpse that decays every third cycle (7); a robot
  // whose DNA mutates now and then (8); and a cost multiplier under regulation with
  // the sun rising and setting on the energy of the last cycles.
  static void BuildStoresWorld() {
    SettingsRecord& s = LiveSettings;
    s.DecayPeriod = 3;
    s.DecayType = 2;  // waste shots
    auto& c = s.Costs;
    c[CostIndex::DynamicCosts] = 1;
    c[CostIndex::DynamicCostTargetPopulation] = 3;
    c[CostIndex::DynamicCostSensitivity] = 5000;
    c[CostIndex::DynamicCostsRangeU] = 10;
    c[CostIndex::DynamicCostsRangeL] = 10;
    s.SunUpOn = -1;
    s.SunUpThreshold = 100;
    s.SunDownOn = -1;
    s.SunDownThreshold = 150;
    s.DayNight = -1;
    s.DayNightLength = 7;
    TmpOtps = LiveSettings;

    Place(1, 2000, 1000, 0,
          "cond *.numties 1 < *.robage 2 < start 1 .tie store stop "
          "cond *.robage 3 > *.robage 15 < start 8 .dn store stop "
          "cond *.robage 30 = start 1 .tienum store 200 .fixlen store 30 .stifftie store stop");
    Place(2, 2250, 1000, 0, "start stop");
    Place(3, 1500, 3000, 0,
          "cond *.timer 10 mod 1 = start -3 .shoot store 40 .shootval store 1 .vloc store 20 .venval store stop")
        .Venom = 3000;
    Place(4, 1800, 3000, 3.14f, "start stop").FName = "Other.txt";
    Place(5, 1500, 4500, 0, "cond *.timer 10 mod 5 = start -1 .shoot store 30 .shootval store stop");
    RobotRecord& poisonous = Place(6, 1800, 4500, 3.14f, "start 3 .ploc store stop");
    poisonous.FName = "Other.txt";
    poisonous.Poison = 20000;
    Place(7, 6000, 5000, 0, "start 10 .up store stop").Nrg = 0.5f;
    RobotRecord& mutant = Place(8, 6000, 1000, 0, "start 1 .up store 2 .dn store 3 .sx store stop");
    NeoMutations::SetDefaultMutationRates(mutant.Mutables);
    mutant.Mutables.Enabled = -1;
    for (float& rate : mutant.Mutables.Rate) rate = 0;
    mutant.Mutables.Rate[MutationType::Point] = 2;
    RobotRecord& veg = Place(9, 7000, 3000, 0, "start stop");
    veg.Veg = -1;
    veg.Nrg = 2000;
  }

  // The world `build` places, saved after each of its first `cuts` cycles: each
  // save is read back by a fresh program, and the loaded world and its twin, which
  // was never saved, run `runOn` cycles side by side, equal in every field right
  // after the load and after every cycle. Returns the last cut's twin at its end.
  Tables CutAtEveryCycle(const std::function<void()>& build, int cuts, int runOn) {
    Tables last;
    for (int cut = 0; cut <= cuts && !HasFailure(); ++cut) {
      SCOPED_TRACE("saved after cycle " + std::to_string(cut));
      StartProgram();
      build();
      Resume();
      for (int c = 0; c < cut; ++c) Master::AdvanceCycle();
      if (!Packed()) {
        // The twin's robots must sit where the loaded ones will; a death leaves a
        // hole until the table is packed again.
        ++unpackedCuts_;
        continue;
      }
      BinaryIO::Writer w;
      HDRoutines::WriteSimFile(w);
      const std::vector<std::uint8_t> file = w.Data();
      const std::vector<std::int32_t> twinIds = Ids();

      Resume();
      std::vector<Tables> twinRun{Tables::Take()};
      std::vector<CycleMemory> twinMemory{CycleMemory::Take()};
      for (int c = 1; c <= runOn; ++c) {
        Master::AdvanceCycle();
        twinRun.push_back(Tables::Take());
        twinMemory.push_back(CycleMemory::Take());
      }

      FreshProgram();
      BinaryIO::Reader r(file);
      HDRoutines::ReadSimFile(r);
      const IdMap ids = MapIds(Ids(), twinIds);
      Resume();
      for (int c = 0; c <= runOn && !HasFailure(); ++c) {
        SCOPED_TRACE("cycle " + std::to_string(c) + " after the save");
        if (c > 0) Master::AdvanceCycle();
        const Tables loaded = Tables::Take();
        ExpectSameWorld(twinRun[c], loaded, ids, c == 0);
        if (c == 0) ExpectSameCarriedFields(twinRun[0], loaded);
        EXPECT_EQ(loaded.settings, twinRun[c].settings);
        EXPECT_TRUE(CycleMemory::Take() == twinMemory[c]) << "the cycle driver's memory";
      }
      last = twinRun.back();
    }
    return last;
  }

  int unpackedCuts_ = 0;

  // What the cycle driver remembers from one cycle to the next.
  struct CycleMemory {
    std::array<std::int32_t, EnergyHistorySize> energy{};
    std::array<std::int16_t, PopulationHistorySize + 1> population{};
    std::int16_t energyIndex = 0, countdown = 0, suspended = 0;
    static CycleMemory Take() {
      return {EnergyHistory, PopulationHistory, EnergyHistoryIndex, CostCountdown, CostsSuspended};
    }
    bool operator==(const CycleMemory&) const = default;
  };

  // Right after the load the fields the resume item carries are the saved ones,
  // including those the next cycle sets before it reads them.
  static void ExpectSameCarriedFields(const Tables& twin, const Tables& loaded) {
    for (int s = 1; s <= twin.highest; ++s) {
      const RobotRecord& a = twin.robots[s];
      const RobotRecord& b = loaded.robots[s];
      const std::string at = "robot " + std::to_string(s) + ": ";
      EXPECT_EQ(b.PrevNrg, a.PrevNrg) << at << "PrevNrg";
      EXPECT_EQ(b.PrevBody, a.PrevBody) << at << "PrevBody";
      EXPECT_EQ(b.Mass, a.Mass) << at << "Mass";
      EXPECT_EQ(b.MultibotBody, a.MultibotBody) << at << "MultibotBody";
    }
  }

 private:
  CycleGlobals globals_;
};

// The round trip from a save after `from` cycles (or the first cycle after it
// without a flashed shot): the twin and the loaded world both run `runOn` cycles
// after the save and are compared.
struct SavePoint {
  int from;
  const char* what;
};

TEST_F(ReloadTest, ALoadedSimulationRunsOnAsTheWorldThatWasNotSaved) {
  constexpr int RunOn = 90;
  const SavePoint points[] = {
      {10, "ties still hardening; a virus stored in the cycle before the save"},
      {20, "ties hardened in the cycle before the save; a virus counting down"},
      {46, "bone ties; a flying virus and one stored in the cycle before the save"},
      {50, "a virus held halfway through its countdown; a corpse"},
  };
  for (const SavePoint& point : points) {
    SCOPED_TRACE(point.what);
    StartProgram();
    BuildWorld();
    Resume();
    const int saved = RunToASavePoint(point.from);
    ASSERT_LE(saved, point.from + 100) << "no cycle without a flashed shot";
    ASSERT_TRUE(Packed()) << "the twin's robots must sit where the loaded ones will";
    int flying = 0;
    for (int k = 1; k <= ShotCapacity; ++k) flying += ShotTable[k].Exist && !ShotTable[k].Stored;
    ASSERT_GT(flying, 1);
    const std::string path = "&#\\saves\\reload.sim";
    HDRoutines::WriteSimFile(path);
    const std::vector<std::int32_t> twinIds = Ids();

    Resume();
    std::vector<Tables> twinRun{Tables::Take()};
    for (int c = 1; c <= RunOn; ++c) {
      Master::AdvanceCycle();
      twinRun.push_back(Tables::Take());
    }
    const Tables& twin = twinRun.back();

    FreshProgram();
    HDRoutines::ReadSimFile(path);
    const IdMap ids = MapIds(Ids(), twinIds);
    Resume();
    // Compared right after the load, then after every cycle up to the first one
    // in which the two part.
    for (int c = 0; c <= RunOn && !HasFailure(); ++c) {
      SCOPED_TRACE("cycle " + std::to_string(c) + " after the save");
      if (c > 0) Master::AdvanceCycle();
      const Tables loaded = Tables::Take();
      ExpectSameWorld(twinRun[c], loaded, ids, c == 0);
      EXPECT_EQ(loaded.settings, twinRun[c].settings);
    }

    // The cycles after the save did what they are there for: the organism drove
    // and turned on its bone ties, two robots collided, a shot fed, a virus
    // infected, the corpse decayed and the vegetable grew.
    EXPECT_GT(std::fabs(twin.robots[1].Pos.X - 5000), 500);
    EXPECT_NE(twin.robots[1].Aim, 0);
    EXPECT_EQ(twin.robots[2].Ties[1].TieType, BoneTie);
    EXPECT_GT(twin.robots[5].MemoryCells[SenseCell::hit], 0);
    EXPECT_GT(twin.robots[7].Body, 1000);
    EXPECT_EQ(twin.robots[8].MemoryCells[SenseCell::refkills], 1);
    EXPECT_GT(twin.robots[11].OverallMutations + twin.robots[12].OverallMutations + twin.robots[13].OverallMutations, 0);
    EXPECT_LT(twin.robots[14].Body, 1000);
    EXPECT_GT(twin.robots[16].Body, 1000);
    EXPECT_EQ(twin.robots[17].MemoryCells[302], 0);  // sexrepro: the pairing was consumed
  }
}

// An organism saved to an organism file and inserted into the world it came from,
// emptied of its robots, runs on as the organism that was never saved.
TEST_F(ReloadTest, AnInsertedOrganismRunsOnAsTheOrganismThatWasNotSaved) {
  constexpr int RunOn = 90;
  StartProgram();
  PlaceOrganism(1, 5000, 1000);
  Resume();
  for (int c = 0; c < 30; ++c) Master::AdvanceCycle();
  ASSERT_EQ(RobotTable[2].Ties[2].TieType, BoneTie);
  const std::string path = "&#\\saves\\organism.vxg";
  ASSERT_TRUE(HDRoutines::WriteOrganismFile(path, 1));
  const std::vector<std::int32_t> twinIds = Ids();
  const ShotRecordTable shots{ShotTable, ShotCapacity, NextShotSlot};
  const SettingsRecord settings = LiveSettings;
  const std::array<std::int16_t, 6> census{PopulationCount, NotVegsCount, VegsCount, TotalObjects, TotalBots, TotalVegs};

  Common::SeedRandom(77);
  std::vector<Tables> twinRun{Tables::Take()};
  for (int c = 1; c <= RunOn; ++c) {
    Master::AdvanceCycle();
    twinRun.push_back(Tables::Take());
  }

  // The world as it was at the save, without its robots.
  std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
  HighestRobotSlot = 0;
  LiveSettings = settings;
  shots.Put();
  PopulationCount = census[0];
  NotVegsCount = census[1];
  VegsCount = census[2];
  TotalObjects = census[3];
  TotalBots = census[4];
  TotalVegs = census[5];
  ASSERT_EQ(HDRoutines::ReadOrganismFile(path, -1, -1), 3);
  const IdMap ids = MapIds(Ids(), twinIds);
  // The inserted cells took new ids from the counter.
  const std::int32_t counter = LiveSettings.LastUniqueId;
  Common::SeedRandom(77);
  for (int c = 0; c <= RunOn && !HasFailure(); ++c) {
    SCOPED_TRACE("cycle " + std::to_string(c) + " after the save");
    if (c > 0) Master::AdvanceCycle();
    Tables loaded = Tables::Take();
    ExpectSameWorld(twinRun[c], loaded, ids, c == 0);
    EXPECT_EQ(loaded.settings.LastUniqueId, counter);
    loaded.settings.LastUniqueId = twinRun[c].settings.LastUniqueId;
    EXPECT_EQ(loaded.settings, twinRun[c].settings);
  }
  // The organism drove and turned after the save.
  EXPECT_GT(std::fabs(twinRun.back().robots[1].Pos.X - 5000), 500);
  EXPECT_NE(twinRun.back().robots[2].Aim, 0);
}

// Saved after every cycle of a run, from the first on: whatever was under way (a
// tie still soft and stretched, a shot that has just hit, a paralysis, a poisoning,
// a corpse between two decays, a point mutation due, the cost regulation and the
// sun on their history), the loaded world goes on as the one that was not saved.
TEST_F(ReloadTest, SavedAtAnyCycleTheWorldRunsOnAsIfNeverSaved) {
  {
    SCOPED_TRACE("the world of the round trip");
    CutAtEveryCycle([] { BuildWorld(); }, 60, 12);
  }
  {
    SCOPED_TRACE("ties and stores");
    const Tables end = CutAtEveryCycle([] { BuildStoresWorld(); }, 60, 12);
    // What the world is there for happened while it was cut.
    EXPECT_EQ(end.robots[1].Ties[1].TieType, BoneTie);
    EXPECT_EQ(end.robots[1].Ties[1].Spring, 0.0375f) << "stifftie 30";
    EXPECT_NE(end.robots[4].ParalysisCycles, 0);
    EXPECT_NE(end.robots[5].PoisonCycles, 0);
    EXPECT_EQ(end.robots[7].Corpse, -1);
    EXPECT_GT(end.robots[8].NextPointCycle, 0);
  }
  EXPECT_LE(unpackedCuts_, 4) << "too few cuts compared";
}

// The organism of the round trip saved to its file after every cycle, from its
// ties' first soft and stretched cycles to its run as a rigid body, and inserted
// into the world it came from, emptied of its robots.
TEST_F(ReloadTest, AnOrganismSavedAtAnyCycleRunsOnAsIfNeverSaved) {
  constexpr int Cuts = 40, RunOn = 10;
  // The cells tie in their first cycle.
  for (int cut = 1; cut <= Cuts && !HasFailure(); ++cut) {
    SCOPED_TRACE("saved after cycle " + std::to_string(cut));
    StartProgram();
    PlaceOrganism(1, 5000, 1000);
    Resume();
    for (int c = 0; c < cut; ++c) Master::AdvanceCycle();
    BinaryIO::Writer w;
    HDRoutines::WriteOrganismFile(w, 1);
    const std::vector<std::uint8_t> file = w.Data();
    const std::vector<std::int32_t> twinIds = Ids();
    const ShotRecordTable shots{ShotTable, ShotCapacity, NextShotSlot};
    const SettingsRecord settings = LiveSettings;
    const std::array<std::int16_t, 6> census{PopulationCount, NotVegsCount, VegsCount, TotalObjects, TotalBots, TotalVegs};

    Common::SeedRandom(77);
    std::vector<Tables> twinRun{Tables::Take()};
    for (int c = 1; c <= RunOn; ++c) {
      Master::AdvanceCycle();
      twinRun.push_back(Tables::Take());
    }

    std::fill(RobotTable.begin(), RobotTable.begin() + 4, RobotRecord{});
    HighestRobotSlot = 0;
    LiveSettings = settings;
    shots.Put();
    PopulationCount = census[0];
    NotVegsCount = census[1];
    VegsCount = census[2];
    TotalObjects = census[3];
    TotalBots = census[4];
    TotalVegs = census[5];
    BinaryIO::Reader r(file);
    ASSERT_EQ(HDRoutines::ReadOrganismFile(r, -1, -1), 3);
    const IdMap ids = MapIds(Ids(), twinIds);
    Common::SeedRandom(77);
    for (int c = 0; c <= RunOn && !HasFailure(); ++c) {
      SCOPED_TRACE("cycle " + std::to_string(c) + " after the save");
      if (c > 0) Master::AdvanceCycle();
      const Tables loaded = Tables::Take();
      ExpectSameWorld(twinRun[c], loaded, ids, c == 0);
      if (c == 0) ExpectSameCarriedFields(twinRun[0], loaded);
    }
  }
}

// ---------------------------------------------------------------------------
// The rules, one by one

class LoadedRobotRules : public storagetest::StorageTest {
 protected:
  // A live robot at (x, y) facing 0, with blank memory, that has lived a while.
  static RobotRecord& Bare(int slot, float x, float y, const std::string& code = "start stop") {
    RobotRecord& r = RobotTable[slot];
    r = RobotRecord{};
    r.Exist = -1;
    r.Age = 100;
    r.Pos = Common::VecMake(x, y);
    r.Body = 1000;
    r.Nrg = 1000;
    r.Dna = dnatest::Code(code);
    r.DnaLength = static_cast<std::int16_t>(DNAManipulations::FindEndPosition(r.Dna));
    r.DefCount = 1;
    r.FName = "Test.txt";
    r.OwnerName = "Tester";
    HighestRobotSlot = std::max<std::int16_t>(HighestRobotSlot, static_cast<std::int16_t>(slot));
    return r;
  }

  // A tie from a to b in entry 1 of both, both ends with lifetime `last`.
  static void TieFirst(int a, int b, std::int16_t last) {
    RobotRecord& ra = RobotTable[a];
    RobotRecord& rb = RobotTable[b];
    ra.Ties[1] = TieRecord{1, static_cast<std::int16_t>(b), 1};
    rb.Ties[1] = TieRecord{1, static_cast<std::int16_t>(a), 1};
    ra.Ties[1].Last = rb.Ties[1].Last = last;
    rb.Ties[1].Back = -1;
  }

  // The world through a simulation file without the resume item into an empty
  // program: what the loaded robots derive.
  void RoundTrip() {
    BinaryIO::Writer w;
    HDRoutines::WriteSimFile(w);
    const std::vector<std::uint8_t> data = WithoutResumeItem(w.Data());
    EmptyWorld();
    BinaryIO::Reader r(data);
    HDRoutines::ReadSimFile(r);
  }
};

TEST_F(LoadedRobotRules, TiesTakeTheirKindFromTheirLifetimeAndTheirLengthFromTheDistance) {
  // The world makes ties with a lifetime of -20 (hardening) or 100 (a birth tie);
  // an end at -1 hardened in the last cycle, one at 0 earlier.
  struct Case {
    std::int16_t last;
    bool bone;
  };
  for (const Case c : {Case{-20, false}, Case{-2, false}, Case{-1, true}, Case{0, true}, Case{50, false}}) {
    SCOPED_TRACE("lifetime " + std::to_string(c.last));
    EmptyWorld();
    Bare(1, 1000, 1000);
    Bare(2, 1300.75f, 1000).Body = 2000;
    TieFirst(1, 2, c.last);
    RoundTrip();
    for (int s : {1, 2}) {
      const RobotRecord& r = RobotTable[s];
      const TieRecord& t = r.Ties[1];
      EXPECT_EQ(t.TieType, c.bone ? BoneTie : SoftTie);
      EXPECT_EQ(t.Spring, c.bone ? 0.05f : 0.005f);
      EXPECT_EQ(t.Damping, c.bone ? 0.1f : 0.01f);
      // A tie is made at its distance to the nearest twip and hardens at it exactly.
      EXPECT_EQ(t.NaturalLength, c.bone ? 300.75f : 301.0f);
      EXPECT_EQ(t.Last, c.last);
      EXPECT_EQ(r.NumTies, 1);
      EXPECT_EQ(r.Multibot, c.bone ? -1 : 0);
    }
    // The organism's body counts while the robot is a multi-robot cell.
    EXPECT_EQ(RobotTable[1].MultibotBody, c.bone ? 3000 : 1000);
    EXPECT_EQ(RobotTable[2].MultibotBody, c.bone ? 3000 : 2000);
  }

  // A birth tie (numbered 0) rests where the child was placed, touching its parent.
  EmptyWorld();
  Bare(1, 1000, 1000);
  Bare(2, 1300.75f, 1000).Body = 2000;
  TieFirst(1, 2, 60);
  RobotTable[1].Ties[1].Port = RobotTable[2].Ties[1].Port = 0;
  RoundTrip();
  const float touching = static_cast<float>(Numbers::RoundHalfEven(double(Robots::BodyToRadius(1000)) + Robots::BodyToRadius(2000)));
  EXPECT_EQ(RobotTable[1].Ties[1].NaturalLength, touching);
  EXPECT_EQ(RobotTable[2].Ties[1].NaturalLength, touching);

  // A robot whose bone tie was cut keeps its flag, which its multi cell shows, while
  // it has other ties; without a tie it has none.
  EmptyWorld();
  Bare(1, 1000, 1000).MemoryCells[TieCell::multi] = 1;
  Bare(2, 1200, 1000);
  Bare(3, 3000, 3000).MemoryCells[TieCell::multi] = 1;
  TieFirst(1, 2, -5);
  RoundTrip();
  EXPECT_EQ(RobotTable[1].Multibot, -1);
  EXPECT_EQ(RobotTable[1].Ties[1].TieType, SoftTie);
  EXPECT_EQ(RobotTable[2].Multibot, 0);
  EXPECT_EQ(RobotTable[3].Multibot, 0);
  EXPECT_EQ(RobotTable[3].NumTies, 0);
}

TEST_F(LoadedRobotRules, CellsAndStoresGiveBackWhatTheRecordDoesNotCarry) {
  RobotRecord& a = Bare(1, 1000, 1000, "start 10 .up store stop");
  a.Aim = 2.5f;
  a.Shell = 300;
  a.Body = 1000.25f;
  a.Nrg = 1234.25f;
  a.MemoryCells[SenseCell::nrg] = 1234;  // unchanged since the senses were filled
  a.MemoryCells[SenseCell::body] = 1000;
  a.MemoryCells[220] = 7;                // kills
  a.MemoryCells[837] = 4;                // paralyzed
  RobotRecord& b = Bare(2, 3000, 1000, "start 10 .up store stop");
  b.Body = 10;
  b.Nrg = 1300.5f;  // fed after the senses were filled
  b.MemoryCells[SenseCell::nrg] = 1234;
  b.MemoryCells[SenseCell::body] = 8;
  b.MemoryCells[838] = 3;  // poisoned
  RobotRecord& corpse = Bare(3, 5000, 1000, "start 10 .up store stop");
  corpse.Corpse = -1;
  corpse.FName = "Corpse";
  RoundTrip();

  const RobotRecord& ra = RobotTable[1];
  EXPECT_EQ(ra.Radius, Robots::BodyToRadius(1000.25f));
  EXPECT_EQ(ra.Mass, 2.50025f);
  EXPECT_EQ(ra.AimVector, Common::VecMake(std::cos(2.5), std::sin(2.5)));
  EXPECT_EQ(ra.PrevNrg, 1234.25f);
  EXPECT_EQ(ra.PrevBody, 1000.25f);
  EXPECT_EQ(ra.Kills, 7);
  EXPECT_EQ(ra.Paralyzed, -1);
  EXPECT_EQ(ra.ParalysisCycles, 4);
  EXPECT_EQ(ra.VLoc, 0);  // the cell it forced is not stored: it forces none
  EXPECT_EQ(ra.Poisoned, 0);
  EXPECT_EQ(ra.DnaUsageCounts[1], 1);

  const RobotRecord& rb = RobotTable[2];
  EXPECT_EQ(rb.Mass, 1);  // at least 1
  EXPECT_EQ(rb.PrevNrg, 1234);
  EXPECT_EQ(rb.PrevBody, 8);
  EXPECT_EQ(rb.Kills, 0);
  EXPECT_EQ(rb.Paralyzed, 0);
  EXPECT_EQ(rb.ParalysisCycles, 0);
  EXPECT_EQ(rb.Poisoned, -1);
  EXPECT_EQ(rb.PoisonCycles, 3);
  EXPECT_EQ(rb.PLoc, 0);

  for (std::int16_t n : RobotTable[3].DnaUsageCounts) EXPECT_EQ(n, 0) << "a corpse counts no DNA usage";
}

TEST_F(LoadedRobotRules, AHeldVirusGoesOnWithItsCountdownAndKeepsItsWholeGene) {
  const std::string code = "cond *.vtimer 0 = start 1 .mkvirus store stop";
  struct Case {
    std::int16_t shown;  // the vtimer cell
    const char* what;
  };
  for (const Case c : {Case{6, "counting down"}, Case{0, "stored in the last cycle"}}) {
    SCOPED_TRACE(c.what);
    EmptyWorld();
    RobotRecord& holder = Bare(1, 1000, 1000, code);
    holder.MemoryCells[337] = c.shown;  // vtimer
    holder.MemoryCells[335] = 1;        // mkvirus: gene 1
    Bare(2, 3000, 1000, code).MemoryCells[337] = 6;  // holds no virus
    ShotRecord& virus = ShotTable[5];
    virus.Exist = -1;
    virus.ShotType = ShotKind::Virus;
    virus.Parent = 1;
    virus.Stored = -1;
    virus.GeneNum = 1;
    virus.Dna.assign(holder.Dna.begin() + 1, holder.Dna.end());  // the gene from its cond, and the end
    const std::vector<DnaElement> gene = virus.Dna;
    ShotRecord& energy = ShotTable[9];
    energy.Exist = -1;
    energy.ShotType = ShotKind::Energy;
    energy.Parent = 2;
    RobotTable[1].VirusShotIndex = 5;
    RoundTrip();

    EXPECT_EQ(RobotTable[1].VirusShotIndex, 5);
    EXPECT_EQ(RobotTable[1].VirusTimer, c.shown > 0 ? c.shown : 2 * Robots::GeneTokenCount(1, 1));
    EXPECT_GT(RobotTable[1].VirusTimer, 0);
    EXPECT_EQ(RobotTable[2].VirusTimer, 0);
    EXPECT_TRUE(ShotTable[5].Dna == gene) << "the gene begins with its cond again";
    EXPECT_TRUE(ShotTable[9].Dna.empty());
  }
}

TEST_F(LoadedRobotRules, TheFocusEyeSeesAgainWhileTheEyeCellsStayAsStored) {
  RobotRecord& looker = Bare(1, 1000, 1000);
  for (int c = SenseCell::eye1; c <= SenseCell::eyef; ++c) looker.MemoryCells[c] = 7;
  Bare(2, 1300, 1000);
  Bare(3, 1000, 3000).DisableVision = -1;
  Bare(4, 1300, 3000);
  Bare(5, 1000, 5000).DisableDNA = -1;
  Bare(6, 1300, 5000);
  // Born at the end of the last cycle, after the others looked: the first stands
  // between the looker and what it saw, the second has not looked yet.
  Bare(7, 1150, 1000).Age = 0;
  Bare(8, 3000, 1000).Age = 0;
  Bare(9, 3300, 1000);
  RoundTrip();
  EXPECT_EQ(RobotTable[1].SeenIndex, 2);
  EXPECT_EQ(RobotTable[1].SeenKind, 0);
  for (int c = SenseCell::eye1; c <= SenseCell::eyef; ++c) EXPECT_EQ(RobotTable[1].MemoryCells[c], 7) << "cell " << c;
  // A robot without eyes, or whose DNA does not run, never fills what it sees.
  EXPECT_EQ(RobotTable[3].SeenIndex, 0);
  EXPECT_EQ(RobotTable[5].SeenIndex, 0);
  EXPECT_EQ(RobotTable[8].SeenIndex, 0);
  EXPECT_EQ(RobotTable[7].Exist, -1);
}

TEST_F(LoadedRobotRules, TheCensusCountsTheLoadedWorldAsItsLastCycleDid) {
  Bare(1, 1000, 1000).Veg = -1;
  Bare(2, 2000, 1000).Veg = -1;
  Bare(3, 3000, 1000).Corpse = -1;
  for (int s = 4; s <= 6; ++s) Bare(s, 1000.0f * s, 3000);
  // Born after the census: a vegetable counts at birth, another robot only later.
  RobotRecord& plant = Bare(7, 1000, 5000);
  plant.Veg = -1;
  plant.Age = 0;
  Bare(8, 2000, 5000).Age = 0;
  PopulationCount = NotVegsCount = VegsCount = TotalObjects = TotalBots = TotalVegs = 99;
  RoundTrip();
  EXPECT_EQ(PopulationCount, 6);
  EXPECT_EQ(NotVegsCount, 3);
  EXPECT_EQ(VegsCount, 3);
  EXPECT_EQ(TotalObjects, 6);
  EXPECT_EQ(TotalBots, 3);
  EXPECT_EQ(TotalVegs, 3);
}

// A birth at the end of the cycle before the save: the parent's senses were filled
// before it gave its share away, the child's never were, and no other robot has
// seen the child yet. The loaded world takes all that up as the saved one had it.
TEST_F(LoadedRobotRules, ABirthInTheLastCycleIsSensedAsTheWorldSensedIt) {
  LiveSettings.Brownian = 0;
  LiveSettings.MinVegs = 0;
  LiveSettings.Costs[CostIndex::CostMultiplier] = 1;
  LiveSettings.Costs[CostIndex::TieCost] = 2;
  RobotRecord& parent = Bare(1, 1000, 1000, "start 50 .repro store stop");
  parent.Nrg = 2000;
  parent.MemoryCells[SenseCell::body] = 1000;
  RobotRecord& watcher = Bare(2, 1600, 1000);
  watcher.Aim = 3.14f;
  watcher.MemoryCells[19] = 628;  // setaim
  Master::AdvanceCycle();
  ASSERT_EQ(HighestRobotSlot, 3) << "no child was born";
  ASSERT_EQ(RobotTable[1].Ties[1].Last, 100);
  const std::vector<RobotRecord> saved(RobotTable.begin(), RobotTable.begin() + 4);
  ASSERT_EQ(saved[2].SeenIndex, 1);
  RoundTrip();
  for (int s = 1; s <= 3; ++s) {
    SCOPED_TRACE("robot " + std::to_string(s));
    EXPECT_EQ(RobotTable[s].PrevNrg, saved[s].PrevNrg);
    EXPECT_EQ(RobotTable[s].PrevBody, saved[s].PrevBody);
    EXPECT_EQ(RobotTable[s].SeenIndex, saved[s].SeenIndex);
  }
  EXPECT_GT(RobotTable[1].PrevBody, RobotTable[1].Body);
  EXPECT_EQ(PopulationCount, 2);
  // The birth tie: the child was placed touching its parent.
  EXPECT_EQ(RobotTable[1].Ties[1].NaturalLength, saved[1].Ties[1].NaturalLength);
  EXPECT_EQ(RobotTable[3].Ties[1].NaturalLength, saved[3].Ties[1].NaturalLength);
}

TEST_F(LoadedRobotRules, AnInsertedOrganismLeavesTheRunningWorldAlone) {
  Bare(1, 1000, 1000);
  Bare(2, 1250, 1000);
  TieFirst(1, 2, 0);
  BinaryIO::Writer w;
  HDRoutines::WriteOrganismFile(w, 1);
  const std::vector<std::uint8_t> organism = WithoutResumeItem(w.Data());

  EmptyWorld();
  RobotRecord& resident = Bare(1, 5000, 5000);
  resident.SeenIndex = 9;
  resident.Mass = 0.5f;
  PopulationCount = NotVegsCount = VegsCount = TotalObjects = TotalBots = TotalVegs = 42;
  const RobotRecord before = resident;
  BinaryIO::Reader r(organism);
  ASSERT_EQ(HDRoutines::ReadOrganismFile(r, -1, -1), 3);
  EXPECT_TRUE(RobotTable[1] == before);
  for (std::int16_t count : {PopulationCount, NotVegsCount, VegsCount, TotalObjects, TotalBots, TotalVegs}) EXPECT_EQ(count, 42);
  for (int s : {2, 3}) {
    EXPECT_EQ(RobotTable[s].Ties[1].TieType, BoneTie);
    EXPECT_EQ(RobotTable[s].Ties[1].NaturalLength, 250);
    EXPECT_EQ(RobotTable[s].NumTies, 1);
    EXPECT_EQ(RobotTable[s].Mass, 1);
  }
  EXPECT_EQ(RobotTable[2].SeenIndex, 3);
}

// A shot that hit in the last cycle is removed at the start of the next shot
// update. On file it is a free slot, so that a reader without the resume item never
// lets it hit again; with the item it is back for its last turn, and goes.
TEST_F(LoadedRobotRules, AShotThatHasHitIsAFreeSlotOnFileAndNeverHitsAgain) {
  LiveSettings.Brownian = 0;
  Bare(1, 1000, 1000);
  Bare(2, 1300, 1000);
  auto shotAt = [](int slot, float x, std::int16_t flash) {
    ShotRecord& s = ShotTable[slot];
    s = ShotRecord{};
    s.Exist = -1;
    s.Flash = flash;
    s.ShotType = ShotKind::Energy;
    s.Parent = 1;
    s.Pos = s.OldPos = Common::VecMake(x, 1000);
    s.Range = 10;
    s.Nrg = 400;
    s.Value = 400;
  };
  shotAt(3, 1300, -1);  // inside robot 2, where it hit
  shotAt(4, 5000, 0);   // still flying, far from everyone
  BinaryIO::Writer w;
  HDRoutines::WriteSimFile(w);
  const std::vector<std::uint8_t> full = w.Data();

  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::int16_t hitExists;
  };
  for (const Case& c : {Case{"read without the resume item", WithoutResumeItem(full), 0},
                        Case{"read with the resume item", full, -1}}) {
    SCOPED_TRACE(c.what);
    EmptyWorld();
    BinaryIO::Reader r(c.file);
    HDRoutines::ReadSimFile(r);
    EXPECT_EQ(ShotTable[3].Exist, c.hitExists);
    EXPECT_EQ(ShotTable[3].Flash, c.hitExists);
    EXPECT_EQ(ShotTable[4].Exist, -1);
    const float nrg = RobotTable[2].Nrg;
    Shots_Module::StepShots();
    EXPECT_EQ(RobotTable[2].Nrg, nrg) << "the shot hit again";
    EXPECT_EQ(ShotTable[3].Exist, 0);
    EXPECT_EQ(ShotTable[4].Exist, -1);
  }
}

// The resume item is taken whole or not at all. One that is cut, damaged, left
// behind by a shorter file written over a longer one, of a layout this program
// cannot use, or holding values no world holds, is passed over: the file loads as
// one without it. What a later version appends after the item is passed over too.
TEST_F(LoadedRobotRules, AResumeItemThatIsDamagedOrStaleIsPassedOver) {
  Bare(1, 1000, 1000);
  Bare(2, 1300, 1000);
  TieFirst(1, 2, 0);
  for (int s : {1, 2}) {
    RobotTable[s].Ties[1].Spring = 0.0375f;
    RobotTable[s].Ties[1].NaturalLength = 420;
    RobotTable[s].Ties[1].TieType = BoneTie;
  }
  RobotRecord& a = RobotTable[1];
  a.Paralyzed = -1;
  a.ParalysisCycles = 12;
  a.VLoc = 5;
  a.VenVal = 7;
  a.DecayCounter = 2;
  a.NextPointCycle = 321;
  EnergyHistory[4] = 777;
  auto save = [] {
    BinaryIO::Writer w;
    HDRoutines::WriteSimFile(w);
    return w.Data();
  };
  const std::vector<std::uint8_t> full = save();
  const std::vector<std::uint8_t> bare = WithoutResumeItem(full);
  const std::size_t item = bare.size();
  // The same world a little later: the robot record's part of the file keeps its
  // length.
  RobotTable[1].Pos.X = 1010;
  const std::vector<std::uint8_t> laterBare = WithoutResumeItem(save());

  // What a load leaves of the world.
  struct Loaded {
    std::vector<RobotRecord> robots;
    std::vector<ShotRecord> shots;
    std::array<std::int32_t, EnergyHistorySize> energy;
    bool operator==(const Loaded&) const = default;
  };
  auto load = [](const std::vector<std::uint8_t>& file) {
    EmptyWorld();
    EnergyHistory = {};
    BinaryIO::Reader r(file);
    HDRoutines::ReadSimFile(r);
    return Loaded{{RobotTable.begin(), RobotTable.begin() + 3}, ShotTable, EnergyHistory};
  };
  const Loaded withItem = load(full);
  const Loaded without = load(bare);
  const Loaded later = load(laterBare);
  ASSERT_FALSE(withItem == without);
  EXPECT_EQ(withItem.robots[1].Ties[1].Spring, 0.0375f);
  EXPECT_EQ(withItem.robots[1].VLoc, 5);
  EXPECT_EQ(withItem.energy[4], 777);

  auto edited = [&full](const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    std::vector<std::uint8_t> file = full;
    edit(file);
    return file;
  };
  // The item's checksum made right again after an edit.
  auto resealed = [](std::vector<std::uint8_t>& file) {
    const std::uint32_t crc = ResumeItem::Crc32(std::span(file).first(file.size() - 4));
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  };
  constexpr std::size_t kFirstBlock = 8 + 2 + 4 + 2 + 2;  // tag, version, length, count, block size
  constexpr std::size_t kVLoc = 10 * 14 + 4 + 2 + 4 * 4 + 2 + 4;  // in a robot block
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    const Loaded& expected;
  };
  const Case cases[] = {
      {"cut by one byte", Head(full, full.size() - 1), without},
      {"cut inside the robots", Head(full, item + 40), without},
      {"only the tag", Head(full, item + 8), without},
      {"a byte changed", edited([&](auto& f) { f[item + kFirstBlock + 3] ^= 0x40; }), without},
      {"another tag", edited([&](auto& f) { f[item] = 'W'; }), without},
      {"version 0", edited([&](auto& f) { f[item + 8] = 0; resealed(f); }), without},
      {"a forced cell outside the memory",
       edited([&](auto& f) { f[item + kFirstBlock + kVLoc + 1] = 0x20; resealed(f); }), without},
      {"left behind by a later save without it",
       [&] {
         std::vector<std::uint8_t> f = laterBare;
         f.insert(f.end(), full.begin() + static_cast<std::ptrdiff_t>(item), full.end());
         return f;
       }(),
       later},
      {"followed by more", edited([](auto& f) { f.insert(f.end(), {1, 2, 3, 4, 5}); }), withItem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(load(c.file) == c.expected);
  }

  // An organism file likewise.
  BinaryIO::Writer w;
  EmptyWorld();
  Bare(1, 1000, 1000).Paralyzed = -1;
  RobotTable[1].ParalysisCycles = 9;
  RobotTable[1].MemoryCells[837] = 4;  // paralyzed, as a file without the item gives it
  HDRoutines::WriteOrganismFile(w, 1);
  const std::vector<std::uint8_t> organism = w.Data();
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "organism, item cut" : "organism");
    EmptyWorld();
    const std::vector<std::uint8_t> file = cut ? Head(organism, organism.size() - 2) : organism;
    BinaryIO::Reader r(file);
    ASSERT_EQ(HDRoutines::ReadOrganismFile(r, -1, -1), 1);
    EXPECT_EQ(RobotTable[1].ParalysisCycles, cut ? 4 : 9);
  }
}

}  // namespace
