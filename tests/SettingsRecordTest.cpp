/*
 * Checks the routines that write into a SettingsRecord by what they change and by what they leave
 * alone. A test starts from a record that holds 7 throughout, adjusts a few fields, runs one
 * routine and compares the whole result with a copy to which the expected writes were applied. For
 * the startup and preset columns those writes are a list of Cell entries, which ExpectColumn
 * replays. Most tests use local records; the copy test works on the global LiveSettings and
 * TmpOtps, so it runs under a fixture that saves both and puts them back.
 */
#include "settings/SettingsRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Sets every argument to 7 (texts to "7").
void Seven() {}
// Takes one argument off the list per call. The overload without arguments ends the recursion and
// has to stand above this template, because a call with an empty list has no argument types
// through which a later declaration could be found.
template <typename T, typename... Rest>
void Seven(T& first, Rest&... rest) {
  // The branch has to be chosen at compile time: a number does not cast to a string, nor does a
  // text assign to a number, so an ordinary if would not compile for either kind.
  if constexpr (std::is_same_v<T, std::string>) first = "7";
  else first = static_cast<T>(7);
  Seven(rest...);
}

// The arrays are filled one by one because Seven handles only numbers and texts. A new species
// field has to be added here, or the comparisons cannot tell a stray write from the value it
// started with.
void FillSpecies(SpeciesRecord& p) {
  p.Skin.fill(7);
  p.Mutables.Rate.fill(7);
  p.Mutables.Mean.fill(7);
  p.Mutables.StdDev.fill(7);
  Seven(p.Path, p.Name, p.StartEnergy, p.Veg, p.Fixed, p.Color, p.ColorIndex, p.PosTop, p.PosLeft,
        p.PosBottom, p.PosRight, p.StartCount, p.Comment, p.SpareText, p.Mutables.Enabled,
        p.Mutables.PointValuePercent, p.Mutables.CopyErrorValuePercent, p.DisableVision,
        p.DisableDNA, p.DisableMovementSysvars, p.DisableReproduction, p.VirusImmune, p.Population,
        p.SubSpeciesCounter, p.Native);
}

// A record in which every field, every cost and every species field holds 7, so
// that a routine writing a field it should leave alone shows up.
SettingsRecord AllSevens() {
  SettingsRecord s;
  for (auto& p : s.Specie) FillSpecies(p);
  s.Costs.fill(7);
  // 7 appears in no expected column below, so a cell that a routine forgot to write shows up just
  // like one it should have left alone. A field missing from this list keeps its initial value,
  // and a stray write of that same value would go unnoticed.
  Seven(s.SettingsNote, s.TotalCycles, s.CyclesPerSecond, s.RunSeconds, s.TotalBorn, s.SpeciesCount,
        s.FieldSize, s.FieldWidth, s.FieldHeight, s.PopulationLimit, s.MinVegs, s.KillDistVegs,
        s.SpareSwitch1, s.DisableTies, s.PopLimitMethod, s.Toroidal, s.TopDownWrap, s.RightLeftWrap,
        s.AutosaveSimName, s.AutosaveSimMinutes, s.AutosaveRobName, s.AutosaveRobMinutes,
        s.MutationMultiplier, s.MutOscillation, s.MutOscHighCycles, s.MutOscLowCycles,
        s.DatabaseFile, s.DatabaseOn, s.DatabaseExcludeVegs, s.SpareSwitch2, s.F1Conditions,
        s.LeagueOnStart, s.RestartOnDeath, s.UserSeedOn, s.UserSeed, s.EnergyAllotment,
        s.ZeroMomentum, s.LegacyAC, s.PondMode, s.LightIntensity, s.Gradient, s.DayNight, s.Daytime,
        s.DayNightLength, s.CorpseMode, s.Buoyancy, s.DecaySize, s.DecayPeriod, s.DecayType,
        s.ShotExchangeProp, s.ShotExchangeFix, s.ShotExchangeIsProp, s.StaticFriction,
        s.KineticFriction, s.FrictionGravity, s.VerticalGravity, s.FluidDensity, s.FluidViscosity,
        s.FlowType, s.Brownian, s.MoveEfficiency, s.LegacySF, s.PlanetEaters, s.PlanetEatersG,
        s.RepopCooldown, s.RepopAmount, s.SpareLong, s.VegEnergyMode, s.VegBodyShare,
        s.MaxVelocity, s.WasteThreshold, s.GraphInterval, s.Elasticity, s.FluidSolid, s.CostPreset,
        s.NoShotDecay, s.SunUpOn, s.SunUpThreshold, s.SunDownOn, s.SunDownThreshold,
        s.F1PresetFlag, s.AutosaveStripMutations, s.AutosaveDeleteOldSims, s.FixBotRadii,
        s.DayCycleCounter, s.SunThresholdMode, s.AutosaveDeleteOldRobs, s.ShapesVisible,
        s.ShapesDriftV, s.ShapesDriftH, s.ShapesSeeThrough, s.ShapesAbsorbShots,
        s.ShapeMaxVelocity, s.ShapesTransparent, s.ShapesBlack, s.SavedCostMultiplier,
        s.LastUniqueId);
  return s;
}

// One expected cell of a column: its name and how it writes its value into a record.
// The literal is converted to the field's own type, so 0.6 becomes the nearest float.
struct Cell {
  const char* name;
  std::function<void(SettingsRecord&)> write;
};
// The lambda captures nothing, so the value cannot be a run-time local variable of the test;
// literals are what the columns pass.
#define CELL(field, value) \
  Cell { #field, [](SettingsRecord& s) { s.field = static_cast<decltype(s.field)>(value); } }
#define COST(index, value) \
  Cell { "Costs[" #index "]", [](SettingsRecord& s) { s.Costs[index] = static_cast<float>(value); } }

// Checks each cell on its own (for a readable failure), then the whole record, so
// that every field outside the column must have kept the value it had before.
void ExpectColumn(const SettingsRecord& before, const SettingsRecord& after,
                  const std::vector<Cell>& column) {
  SettingsRecord expected = before;
  for (const Cell& c : column) {
    // Writing the expected value into a copy of the result must change nothing. If the result held
    // MinVegs 49, writing 50 would make the probe differ, and the message would name MinVegs. This
    // needs no separate getter per field.
    SettingsRecord probe = after;
    c.write(probe);
    EXPECT_TRUE(probe == after) << c.name;
    c.write(expected);
  }
  // With an empty column this is the only check, and it asks for before and after to be equal.
  EXPECT_TRUE(expected == after) << "a field outside the column changed";
}

// Compares floats by representation, which also tells 0 from -0, a difference that == does not
// see.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

}  // namespace

TEST(SettingsRecord, StartupDefaultsWriteTheStartupColumnOnly) {
  const std::vector<Cell> startup = {
      CELL(FieldWidth, 16000),       CELL(FieldHeight, 12000),
      CELL(PopulationLimit, 100),    CELL(MinVegs, 50),
      CELL(DisableTies, 0),          CELL(EnergyAllotment, 100),
      COST(55, 50),                  CELL(Daytime, -1),
      CELL(ShotExchangeProp, 1.0),   CELL(ShotExchangeFix, 200),
      CELL(ShotExchangeIsProp, -1),  CELL(Brownian, 0.5),
      CELL(MoveEfficiency, 0.66),    CELL(RepopCooldown, 10),
      CELL(RepopAmount, 10),         CELL(MaxVelocity, 60),
      CELL(WasteThreshold, -1),      CELL(GraphInterval, 200),
      CELL(Elasticity, 0),           CELL(FluidSolid, 2),
      CELL(CostPreset, 2),           CELL(NoShotDecay, 0),
      CELL(SunUpOn, 0),              CELL(SunUpThreshold, 500000),
      CELL(SunDownOn, 0),            CELL(SunDownThreshold, 1000000),
      CELL(AutosaveStripMutations, 0), CELL(AutosaveDeleteOldSims, 0),
      CELL(FixBotRadii, 0),          CELL(DayCycleCounter, 0),
      CELL(SunThresholdMode, 0),     CELL(ShapesDriftV, 0),
      CELL(ShapesDriftH, 0),         CELL(ShapesSeeThrough, 0)};

  const SettingsRecord before = AllSevens();
  SettingsRecord s = before;
  SetStartupDefaults(s);
  ExpectColumn(before, s, startup);
  EXPECT_EQ(Bits(s.MoveEfficiency), Bits(0.66f));
}

TEST(SettingsRecord, F1PresetWritesItsColumnAndKeepsNumberCost) {
  const std::vector<Cell> f1 = {
      CELL(FieldSize, 1),            CELL(FieldWidth, 9237),
      CELL(FieldHeight, 6928),       CELL(PopulationLimit, 25),
      CELL(MinVegs, 10),             CELL(DisableTies, 0),
      CELL(Toroidal, -1),            CELL(TopDownWrap, -1),
      CELL(RightLeftWrap, -1),       CELL(EnergyAllotment, 40),
      CELL(PondMode, 0),             CELL(DayNight, 0),
      CELL(CorpseMode, 0),           CELL(ShotExchangeProp, 1.0),
      CELL(ShotExchangeIsProp, -1),  CELL(StaticFriction, 0.6),
      CELL(KineticFriction, 0.4),    CELL(FrictionGravity, 2),
      CELL(VerticalGravity, 0),      CELL(FluidDensity, 0),
      CELL(FluidViscosity, 0),       CELL(Brownian, 0),
      CELL(RepopCooldown, 1),        CELL(RepopAmount, 10),
      CELL(VegEnergyMode, 0),        CELL(VegBodyShare, 0.5),
      CELL(MaxVelocity, 180),        CELL(WasteThreshold, 10000),
      CELL(Elasticity, 0),           CELL(NoShotDecay, 0),
      CELL(SunUpOn, 0),              CELL(SunDownOn, 0),
      CELL(F1PresetFlag, 0),         CELL(FixBotRadii, 0)};

  // The F1 cost column: every index 1..70 not listed is 0.
  std::array<double, CostTableSize> costColumn{};
  costColumn[5] = 0.004;
  costColumn[7] = 0.04;
  costColumn[20] = 0.05;
  costColumn[22] = 2;
  costColumn[23] = 2;
  costColumn[26] = costColumn[27] = costColumn[28] = costColumn[29] = 1;
  costColumn[30] = 0.00001;
  costColumn[31] = 0.01;
  costColumn[54] = 1;

  SettingsRecord before = AllSevens();
  // 3 differs both from the fill value and from the 0 of the unlisted costs, so finding it at
  // index 0 afterwards shows that the preset skipped this entry.
  before.Costs[CostIndex::NumberCost] = 3;
  // Keeps the table partly used: slots 0 to 2 must take the preset, slot 3 and beyond must stay at
  // 7.
  before.SpeciesCount = 3;
  SettingsRecord s = before;
  ApplyF1Preset(s);

  EXPECT_EQ(s.Costs[0], 3.0f);
  for (int i = 1; i < CostTableSize; ++i)
    EXPECT_EQ(Bits(s.Costs[i]), Bits(static_cast<float>(costColumn[i]))) << "cost " << i;

  for (int i = 0; i < 3; ++i) {
    const SpeciesRecord& p = s.Specie[i];
    EXPECT_EQ(p.Veg, i == 0 ? -1 : 0) << i;
    EXPECT_EQ(p.StartCount, i == 0 ? 10 : 5) << i;
    EXPECT_EQ(p.Fixed, 0) << i;
    EXPECT_EQ(p.Mutables.Enabled, 0) << i;
    EXPECT_EQ(p.DisableVision + p.DisableDNA + p.DisableMovementSysvars + p.DisableReproduction +
                  p.VirusImmune, 0) << i;
  }

  // Everything else keeps its 7: the scalar fields outside the column, the species
  // fields the preset does not name, and the species beyond the count.
  SettingsRecord expected = before;
  for (const Cell& c : f1) c.write(expected);
  // The costs were compared bit by bit above, so they are taken over from the result and the
  // comparison below covers the remaining fields.
  expected.Costs = s.Costs;
  for (int i = 0; i < 3; ++i) {
    SpeciesRecord& p = expected.Specie[i];
    p.Veg = i == 0 ? -1 : 0;
    p.StartCount = i == 0 ? 10 : 5;
    p.Fixed = p.Mutables.Enabled = 0;
    p.DisableVision = p.DisableDNA = p.DisableMovementSysvars = p.DisableReproduction =
        p.VirusImmune = 0;
  }
  ExpectColumn(expected, s, {});
}

TEST(SettingsRecord, SpeciesWalksStayInsideTheTable) {
  // Two counts beyond the table and one below zero: the first two are cut to MaxSpeciesCount, and
  // -5 counts as no species at all.
  for (int count : {51, 200, -5}) {
    SettingsRecord before = AllSevens();
    before.SpeciesCount = static_cast<std::int16_t>(count);
    const int inUse = count < 0 ? 0 : MaxSpeciesCount;
    EXPECT_EQ(SpeciesInUse(before), inUse);

    // The scratch slot 50 is never part of the species in use.
    SettingsRecord s = before;
    ApplyF1Preset(s);
    EXPECT_TRUE(s.Specie[LastSpeciesSlot] == before.Specie[LastSpeciesSlot]) << count;
    // The first species gets its 10 even for -5, where no species is in use, so the preset writes
    // slot 0 whatever the count says.
    EXPECT_EQ(s.Specie[0].StartCount, 10) << count;
    if (inUse > 0) {
      EXPECT_EQ(s.Specie[inUse - 1].StartCount, 5) << count;
    }

    SettingsRecord live = AllSevens();
    live.Specie[LastSpeciesSlot].Population = 99;
    // The edit copy brings the out-of-range count; the live record has 7. The count of the record
    // being filled decides how far the carry walks.
    SettingsRecord edit = before;
    CarryLiveRunTimeFields(live, edit);
    EXPECT_EQ(edit.Specie[LastSpeciesSlot].Population, 7) << count;

    // A copy never carries a count beyond the table into the other instance.
    SettingsRecord copy;
    CopySettings(copy, before);
    EXPECT_EQ(copy.SpeciesCount, inUse) << count;
  }
}

namespace {

// The two global instances, restored after each test.
class SettingsRecordGlobals : public ::testing::Test {
 protected:
  void SetUp() override { saved_live_ = LiveSettings; saved_tmp_ = TmpOtps; }
  // GoogleTest calls this after a failed assertion too, so later tests find the globals as they
  // were.
  void TearDown() override { LiveSettings = saved_live_; TmpOtps = saved_tmp_; }

 private:
  SettingsRecord saved_live_, saved_tmp_;
};

}  // namespace

TEST_F(SettingsRecordGlobals, WholeRecordCopySharesNothing) {
  TmpOtps = AllSevens();
  TmpOtps.SpeciesCount = 2;
  TmpOtps.Specie[0].Name = "Alga_Minimalis.txt";
  TmpOtps.Specie[1].Comment = "a long comment line that does not fit a short-string buffer";
  TmpOtps.Costs[CostIndex::CondCost] = 0.004f;
  CopySettings(LiveSettings, TmpOtps);
  EXPECT_TRUE(LiveSettings == TmpOtps);

  const SettingsRecord copied = LiveSettings;
  TmpOtps.Specie[0].Name = "Other.txt";
  // Changes a character in place, which would show through in the live record if the two shared a
  // text buffer; assigning a new text might not reveal that.
  TmpOtps.Specie[1].Comment[0] = 'X';
  TmpOtps.Costs[5] = 1;
  TmpOtps.Specie[0].Mutables.Rate[3] = -1;
  EXPECT_EQ(LiveSettings.Specie[0].Name, "Alga_Minimalis.txt");
  EXPECT_EQ(LiveSettings.Costs[5], 0.004f);
  EXPECT_TRUE(LiveSettings == copied);

  // And back: the edit copy taken from the live one is just as independent.
  CopySettings(TmpOtps, LiveSettings);
  LiveSettings.SettingsNote = "changed";
  EXPECT_EQ(TmpOtps.SettingsNote, "7");
}

TEST(SettingsRecord, CarriedFieldsMoveOnlyWhatTheyName) {
  SettingsRecord live = AllSevens();
  live.Costs[CostIndex::CostMultiplier] = 2.5f;
  // Must stay behind: of the costs, only the multiplier is carried.
  live.Costs[CostIndex::CondCost] = 9;
  live.TotalCycles = 12345;
  live.TotalBorn = 77;
  live.RunSeconds = 600;
  live.DayCycleCounter = 42;
  live.Daytime = 0;  // night
  // Moved by neither routine below, so both edit copies must keep their own 7.
  live.LastUniqueId = 5000;
  // Fills three species although the edit copy counts two, so the third must not arrive. The name
  // differs as well and must not travel with the run-time fields.
  for (int i = 0; i < 3; ++i) {
    live.Specie[i].Population = static_cast<std::int16_t>(10 + i);
    live.Specie[i].SubSpeciesCounter = static_cast<std::int16_t>(-32000 + i);
    live.Specie[i].Native = 0;
    live.Specie[i].Name = "live";
  }

  // The dialog's fill: the multiplier and the run-time fields of the species in use.
  SettingsRecord edit = AllSevens();
  edit.SpeciesCount = 2;
  SettingsRecord expected = edit;
  CarryLiveRunTimeFields(live, edit);
  expected.Costs[CostIndex::CostMultiplier] = 2.5f;
  for (int i = 0; i < 2; ++i) {
    expected.Specie[i].Population = live.Specie[i].Population;
    expected.Specie[i].SubSpeciesCounter = live.Specie[i].SubSpeciesCounter;
    expected.Specie[i].Native = 0;
  }
  EXPECT_TRUE(edit == expected);

  // "Change": the four counters, and the live sun state only while day and night
  // alternate in the edit copy.
  for (std::int16_t dayNight : {std::int16_t(-1), std::int16_t(0)}) {
    SettingsRecord e = AllSevens();
    e.DayNight = dayNight;
    SettingsRecord want = e;
    want.TotalCycles = 12345;
    want.TotalBorn = 77;
    want.RunSeconds = 600;
    want.DayCycleCounter = 42;
    // The live value is 0. With DayNight at -1 it is taken over; with DayNight at 0 the result is
    // -1, neither the live 0 nor the 7 the edit copy held.
    want.Daytime = dayNight ? 0 : -1;
    KeepLiveCounters(live, e);
    EXPECT_TRUE(e == want) << "DayNight " << dayNight;
  }
}
