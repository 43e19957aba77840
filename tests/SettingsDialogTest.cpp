// The settings dialog without its window: the fill from the edit copy, the preset
// names it shows, the run, league and recording handlers, "Cancel" and "Pause",
// and the scripts.

#include "settings/RunOptions.h"
#include "settings/Scripts.h"
#include "settings/optionsform.h"
#include "settings/optionsformFill.h"
#include "storage/Database.h"
#include "storage/SettingsFile.h"

#include "ProgramTestWorld.h"
#include "net/F1Mode.h"
#include "net/IntOpts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using programtest::ProgramTest;
using programtest::ShippedSpecies;

// Gives the next representable float above x for any x below 10, so a test can miss a preset by
// the smallest possible step.
float NextUp(float x) { return std::nextafter(x, 10.0f); }

// Starts each test with an edit copy equal to the live settings and puts back the script table,
// the two contest values and the restart option afterwards. A test that changes any other global
// outside the base class's care has to reset it itself.
class SettingsDialogTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The handlers work on TmpOtps while the running simulation uses LiveSettings. Starting them
    // equal means a later difference comes from the test or from the handler it calls.
    TmpOtps = LiveSettings;
    scripts_ = ScriptTable;
    maxRounds_ = F1Mode::MaxRounds;
    contestOn_ = F1Mode::F1ContestOn;
    restart_ = F1Mode::RestartSimOption;
  }
  void TearDown() override {
    ScriptTable = scripts_;
    F1Mode::MaxRounds = maxRounds_;
    F1Mode::F1ContestOn = contestOn_;
    F1Mode::RestartSimOption = restart_;
    // Cancel_Click leaves this flag at -1, so it is cleared here before the next test.
    optionsform::Canc = 0;
    ProgramTest::TearDown();
  }

  std::array<ScriptRecord, ScriptTableSize> scripts_;
  std::int16_t maxRounds_ = 0, contestOn_ = 0, restart_ = 0;
};

TEST_F(SettingsDialogTest, PresetNamesMatchTheValuesExactly) {
  // Gravity is matched by range: 0.0499 is still "None" and 0.05 already "Moon". Friction and drag
  // below need every value of a preset to match exactly, otherwise the name is "Custom".
  EXPECT_EQ(optionsform::GravityPresetName(0.0499f), "None");
  EXPECT_EQ(optionsform::GravityPresetName(0.05f), "Moon");
  EXPECT_EQ(optionsform::GravityPresetName(0.2f), "Earth");
  EXPECT_EQ(optionsform::FrictionPresetName(0.4f, 0.6f, 2.0f), "Metal");
  EXPECT_EQ(optionsform::FrictionPresetName(0.75f, 0.9f, 4.0f), "Sandpaper");
  EXPECT_EQ(optionsform::FrictionPresetName(0.05f, 0.05f, 1.0f), "Teflon");
  EXPECT_EQ(optionsform::FrictionPresetName(0, 0, 0), "No Surface Friction");
  // One step away in any of the three is no preset.
  EXPECT_EQ(optionsform::FrictionPresetName(NextUp(0.4f), 0.6f, 2.0f), "Custom");
  EXPECT_EQ(optionsform::FrictionPresetName(0.4f, NextUp(0.6f), 2.0f), "Custom");
  EXPECT_EQ(optionsform::FrictionPresetName(0.4f, 0.6f, NextUp(2.0f)), "Custom");
  EXPECT_EQ(optionsform::DragPresetName(0.01, 1e-7), "Thick Fluid");
  EXPECT_EQ(optionsform::DragPresetName(0.0005, 1e-7), "Transitory");
  EXPECT_EQ(optionsform::DragPresetName(2.5e-5, 1e-7), "Thin Fluid");
  EXPECT_EQ(optionsform::DragPresetName(0, 0), "No Fluid Resistance");
  // Drag values are doubles, so the smallest miss is one double step above 0.01. Even that is no
  // longer "Thick Fluid".
  EXPECT_EQ(optionsform::DragPresetName(std::nextafter(0.01, 1.0), 1e-7), "Custom");
  // The efficiency read from a file as a Single still counts as biological.
  EXPECT_EQ(optionsform::EfficiencyPresetName(0.66f), "Biological");
  // The boundary is the float nearest 0.66. One float step below it falls to the next name, so
  // comparing against the double 0.66 instead could misplace a value read from a file.
  EXPECT_EQ(optionsform::EfficiencyPresetName(std::nextafter(0.66f, 0.0f)), "Mechanical");
  EXPECT_EQ(optionsform::EfficiencyPresetName(1.0f), "Ideal");
  EXPECT_EQ(optionsform::BrownianPresetName(0.5f), "Bacteria");
  EXPECT_EQ(optionsform::BrownianPresetName(0.49f), "Animal");
}

TEST_F(SettingsDialogTest, TheMultiplierShowsItsNearestPowerOfTwoAndKeepsItsValue) {
  struct Case {
    float stored;
    int slider;
    const char* label;
    float kept;
  };
  // The slider is the rounded base-2 logarithm: 3 gives 1.58 and so 2, 0.7 gives -0.51 and so -1,
  // 100 gives 6.64 and so 7. Only 0 and negative values, which have no logarithm, are changed in
  // the record, to 1. Above 1 the label shows the stored value, below 1 the rounded power.
  for (Case c : {Case{0, 0, "1/ 1 X", 1.0f}, Case{-2, 0, "1/ 1 X", 1.0f}, Case{3, 2, "3 X", 3.0f},
                 Case{0.7f, -1, "1/ 2 X", 0.7f}, Case{0.25f, -2, "1/ 4 X", 0.25f}, Case{4, 2, "4 X", 4.0f},
                 Case{100, 7, "100 X", 100.0f}}) {
    TmpOtps.MutationMultiplier = c.stored;
    optionsform::FillValues v = optionsform::FillFormFromOptions();
    EXPECT_EQ(v.MutSlide, c.slider) << c.stored;
    EXPECT_EQ(v.MutLab, c.label) << c.stored;
    EXPECT_EQ(TmpOtps.MutationMultiplier, c.kept) << c.stored;
  }
  // Moving the slider: a power of two, with a blank before a multiplier above 1.
  const char* labels[] = {"1/ 32 X", "1/ 16 X", "1/ 8 X", "1/ 4 X", "1/ 2 X", "1/ 1 X",
                          " 2 X",    " 4 X",    " 8 X",   " 16 X",  " 32 X"};
  // Unlike the fill, a scroll overwrites the stored multiplier with 2 to the power p. At p = -5
  // the label is labels[0] and the record holds 1/32; at p = 5 it is labels[10] and the record
  // holds 32.
  for (int p = -5; p <= 5; ++p) {
    EXPECT_EQ(optionsform::MutSlide_Scroll(p), labels[p + 5]);
    EXPECT_EQ(TmpOtps.MutationMultiplier, std::ldexp(1.0f, p));
  }
}

TEST_F(SettingsDialogTest, TheFillShowsTheRecordAndChangesItOnlyWhereTheDialogDoes) {
  // Values a window's controls would cascade or clamp: wraps without the toroid,
  // a fluid with an unnamed viscosity, a velocity beyond the slider, indexes from
  // a file beyond their option groups.
  TmpOtps.Toroidal = 0;
  TmpOtps.TopDownWrap = -1;
  TmpOtps.RightLeftWrap = -1;
  TmpOtps.FluidSolid = 0;
  TmpOtps.FluidViscosity = 2.6e-5;
  TmpOtps.FluidDensity = 1e-7;
  TmpOtps.CostPreset = 1;
  TmpOtps.MaxVelocity = 250;
  TmpOtps.VegEnergyMode = 7;
  TmpOtps.DecayType = 9;
  TmpOtps.MutationMultiplier = 2;
  TmpOtps.ShotExchangeProp = 0.5f;
  TmpOtps.ShotExchangeFix = 20;
  TmpOtps.ShotExchangeIsProp = 0;
  TmpOtps.F1Conditions = 0;
  TmpOtps.RestartOnDeath = -1;
  TmpOtps.AutosaveSimMinutes = 300;
  TmpOtps.AutosaveSimName = "run";
  TmpOtps.DatabaseFile = "db.txt";
  // The fill copies the live cost multiplier into the edit copy by default. Both records get 3 so
  // that this carry changes nothing and the comparison with the earlier record can demand full
  // equality.
  TmpOtps.Costs[CostIndex::CostMultiplier] = 3;
  LiveSettings.Costs[CostIndex::CostMultiplier] = 3;
  IntOpts::InternetNickname = "nick";
  IntOpts::FtpPassword = "secret";
  optionsform::InternetSettingsKnown = false;
  // These globals get values the fill must replace, so the checks further down can tell a value
  // that was set from one that was merely left alone.
  F1Mode::MaxRounds = 0;
  F1Mode::F1ContestOn = -1;
  F1Mode::ContestInterval = 3;
  optionsform::CurrSpec = 4;
  const SettingsRecord before = TmpOtps;

  optionsform::FillValues v = optionsform::FillFormFromOptions();
  // Out-of-range values may only affect what is shown. If the fill wrote them back in clamped
  // form, opening the dialog would be enough to alter the user's settings.
  EXPECT_TRUE(TmpOtps == before);
  EXPECT_FALSE(v.ToroidCheck);
  EXPECT_TRUE(v.TopDownCheck && v.RightLeftCheck);
  EXPECT_EQ(v.FluidSolidRadio, 0);
  EXPECT_EQ(v.DragCombo, "Custom");
  EXPECT_EQ(v.CostRadio, 1);
  EXPECT_EQ(v.MaxVelSlider, 250);
  // Index 7 has no matching button, so -1 stands for no selection while the record keeps 7. The
  // decay index 9 is treated the same way.
  EXPECT_EQ(v.VEGNrgType, -1);
  EXPECT_EQ(v.DecayOption, -1);
  // The proportion is shown as a percentage with a leading blank, so 0.5 becomes " 50". The fixed
  // amount next to it has no blank, and the two texts must not be formatted alike.
  EXPECT_EQ(v.Prop, " 50");
  EXPECT_EQ(v.Fixed, "20");
  EXPECT_FALSE(v.ExchangeProp);
  EXPECT_EQ(v.AutoSimTxt, "300");
  EXPECT_EQ(v.AutoSimUpDn, 300);
  EXPECT_EQ(v.AutoSimPath, "run");
  EXPECT_EQ(v.DBName, "db.txt");
  EXPECT_EQ(v.IntName, "nick");
  EXPECT_EQ(v.password, "secret");
  EXPECT_TRUE(optionsform::InternetSettingsKnown);
  // The globals the fill sets.
  EXPECT_EQ(F1Mode::F1ContestOn, 0);
  EXPECT_FALSE(v.F1Check);
  EXPECT_EQ(F1Mode::RestartSimOption, -1);
  EXPECT_TRUE(v.RestartSimCheck);
  // A round count of 0 is replaced by 5, and the contest interval of 3 becomes 10. Both are
  // program globals, which is why the unchanged record above does not reveal it.
  EXPECT_EQ(F1Mode::MaxRounds, 5);
  EXPECT_EQ(v.ContestsUpDn, 5);
  EXPECT_EQ(v.ContestsText, "5");
  EXPECT_EQ(F1Mode::ContestInterval, 10);
  EXPECT_EQ(optionsform::CurrSpec, -1);

  // Index 0 is a real option and must stay distinct from the -1 used for an index outside the
  // group.
  TmpOtps.DecayType = 0;
  TmpOtps.ShotExchangeProp = 1.0f;
  EXPECT_EQ(optionsform::FillFormFromOptions().DecayOption, 0);
  EXPECT_EQ(TmpOtps.DecayType, 0);
  EXPECT_EQ(optionsform::FillFormFromOptions().Prop, " 100");
}

TEST_F(SettingsDialogTest, TheFillCarriesTheRunningValuesUnlessAFileWasJustLoaded) {
  UseSpecies({ShippedSpecies("Clover.txt", 5, true)});
  LiveSettings.Specie[0].Population = 17;
  LiveSettings.Costs[CostIndex::CostMultiplier] = 0.25f;
  TmpOtps = LiveSettings;
  // The edit copy now differs from the running simulation in population and cost multiplier, the
  // two values the fill may carry over. Live holds 17 and 0.25, the edit copy 0 and 4.
  TmpOtps.Specie[0].Population = 0;
  TmpOtps.Costs[CostIndex::CostMultiplier] = 4;
  // After a file has been loaded its own values must survive, so this mode leaves 4 and 0 in
  // place. The default call below then brings in the running 0.25 and 17.
  optionsform::FillFormFromOptions(optionsform::LiveCarry::KeepEditCopy);
  EXPECT_EQ(TmpOtps.Costs[CostIndex::CostMultiplier], 4);
  EXPECT_EQ(TmpOtps.Specie[0].Population, 0);
  optionsform::FillFormFromOptions();
  EXPECT_EQ(TmpOtps.Costs[CostIndex::CostMultiplier], 0.25f);
  EXPECT_EQ(TmpOtps.Specie[0].Population, 17);
}

TEST_F(SettingsDialogTest, ALoadedSettingsFileSavesBackByteForByte) {
  // The shipped settings as this program writes them (the reader's own repairs,
  // such as a dynamic-cost sensitivity of 0, are made once).
  SettingsRecord shippedRecord;
  // Reading once applies the reader's repairs, and the text written from that record is the
  // reference. Comparing with the raw shipped file would report those repairs as differences.
  ASSERT_EQ(programtest::ReadShippedSettings(shippedRecord).status, optionsform::SettingsReadStatus::Ok);
  const std::string shipped = optionsform::SettingsFileText(shippedRecord);
  // A file with values the window could not show as they are.
  SettingsRecord odd = LiveSettings;
  odd.MaxVelocity = 250;
  odd.MutationMultiplier = 0.7f;
  odd.Costs[CostIndex::CostMultiplier] = 7;
  odd.FluidSolid = 0;
  odd.FluidViscosity = 2.6e-5;
  odd.DecayType = 0;
  const std::string oddText = optionsform::SettingsFileText(odd);
  // The live multiplier differs from the 7 in the odd file. If the fill carried the live value
  // over, the saved text would no longer match.
  LiveSettings.Costs[CostIndex::CostMultiplier] = 1;
  for (const std::string& text : {shipped, oddText}) {
    ASSERT_EQ(optionsform::ReadSettFromText(text, "x.set", TmpOtps, ScriptTable).status,
              optionsform::SettingsReadStatus::Ok);
    optionsform::FillFormFromOptions(optionsform::LiveCarry::KeepEditCopy);
    EXPECT_TRUE(optionsform::SettingsFileText(TmpOtps) == text);
  }
}

TEST_F(SettingsDialogTest, ShotExchangeAndContestBoxesReadTheirNumbers) {
  struct Case {
    const char* text;
    std::int16_t fix;
  };
  // The number at the start of the text is read and limited to 0 through 10000, and a text without
  // one counts as 0. Halves round to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
  for (Case c : {Case{"20000", 10000}, Case{"-3", 0}, Case{"12abc", 12}, Case{"12.5", 12}, Case{"13.5", 14},
                 Case{"", 0}}) {
    optionsform::Fixed_Lostfocus(c.text);
    EXPECT_EQ(TmpOtps.ShotExchangeFix, c.fix) << c.text;
  }
  optionsform::Prop_LostFocus(" 50");
  EXPECT_EQ(TmpOtps.ShotExchangeProp, 0.5f);
  optionsform::CyclesHi_Change("12abc");
  EXPECT_EQ(TmpOtps.MutOscHighCycles, 12);
  optionsform::MaxRoundsToDrawText_Change("7");
  // A negative entry is ignored, so the 7 from the line before remains. The cycle limit below
  // keeps its 900 in the same way.
  optionsform::MaxRoundsToDrawText_Change("-2");
  EXPECT_EQ(F1Mode::MaxRoundsToDraw, 7);
  optionsform::MaxCyclesText_Change("900");
  optionsform::MaxCyclesText_Change("-1");
  EXPECT_EQ(F1Mode::MaxCyclesPerRound, 900);
  optionsform::ContestsText_Change("0");
  EXPECT_EQ(F1Mode::MaxRounds, 0);
  // The fixture does not save these two limits, so they are set to 0 here to keep them from
  // reaching later tests.
  F1Mode::MaxRoundsToDraw = 0;
  F1Mode::MaxCyclesPerRound = 0;

  EXPECT_EQ(optionsform::CommonLeagueName(0), "F1");
  EXPECT_EQ(optionsform::CommonLeagueName(1), "F2");
  EXPECT_EQ(optionsform::CommonLeagueName(2), "Shortbot");
  EXPECT_EQ(optionsform::CommonLeagueName(3), "Multibot");
  // The click has to set both the running league flag and the start option in the edit copy, as -1
  // for on and 0 for off.
  optionsform::LeagueCheck_Click(true);
  EXPECT_EQ(F1Mode::LeagueOn, -1);
  EXPECT_EQ(TmpOtps.LeagueOnStart, -1);
  optionsform::LeagueCheck_Click(false);
  EXPECT_EQ(F1Mode::LeagueOn, 0);
  EXPECT_EQ(TmpOtps.LeagueOnStart, 0);
}

TEST_F(SettingsDialogTest, AnExistingDatabaseIsQuestionedOnlyWhileRecordingIsOn) {
  const std::string existing = MDIForm1::MainDir + "/database/old.txt";
  std::filesystem::create_directories(MDIForm1::MainDir + "/database");
  std::ofstream(existing) << "x";
  TmpOtps.DatabaseOn = -1;
  // True means the user must be asked about an existing file. The name is stored in the edit copy
  // before the answer is known, so a refusal has to clear it again.
  EXPECT_TRUE(optionsform::DBName_Change(existing));
  EXPECT_EQ(TmpOtps.DatabaseFile, existing);
  EXPECT_FALSE(optionsform::DBName_Change(existing + "x"));
  EXPECT_FALSE(optionsform::DBName_Change(""));
  TmpOtps.DatabaseOn = 0;
  EXPECT_FALSE(optionsform::DBName_Change(existing));
  TmpOtps.DatabaseOn = -1;
  // A refusal empties the name and also switches recording off, which leaves no recording without
  // a file to write to.
  optionsform::DBName_Refused();
  EXPECT_EQ(TmpOtps.DatabaseFile, "");
  EXPECT_EQ(TmpOtps.DatabaseOn, 0);

  // "Stop database recording" closes the file for the running simulation only.
  ASSERT_TRUE(Database::OpenDatabase(existing));
  LiveSettings.DatabaseOn = -1;
  TmpOtps.DatabaseOn = -1;
  optionsform::StopDBRec_Click();
  EXPECT_FALSE(Database::IsOpen());
  EXPECT_EQ(LiveSettings.DatabaseOn, 0);
  // The edit copy keeps its -1: stopping affects the current run, not the setting being edited.
  EXPECT_EQ(TmpOtps.DatabaseOn, -1);

  EXPECT_TRUE(optionsform::FitsSettingsFile("plain name"));
  // In the settings file a text sits between quotes on one line, so a quote or a line break inside
  // it cannot be kept as typed.
  for (const char* bad : {"a\"b", "a\nb", "a\rb"}) EXPECT_FALSE(optionsform::FitsSettingsFile(bad)) << bad;
}

TEST_F(SettingsDialogTest, PauseNamesTheStateAndCancelResumesOnlyARunningArena) {
  Form1::Active = true;
  EXPECT_EQ(optionsform::PauseCaption(), "Unpaused");
  EXPECT_EQ(optionsform::PauseButton_Click(), "Paused");
  EXPECT_FALSE(Form1::Active);
  EXPECT_EQ(optionsform::PauseButton_Click(), "Unpaused");
  EXPECT_TRUE(Form1::Active);

  struct Case {
    bool visible, active, resumed;
  };
  // A started timer is the sign that the simulation resumed. It takes both a visible arena and an
  // active simulation, so a paused one stays paused after Cancel.
  for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    host_.timers.clear();
    Form1::Visible = c.visible;
    Form1::Active = c.active;
    const SettingsRecord live = LiveSettings, edit = TmpOtps;
    optionsform::Cancel_Click();
    EXPECT_EQ(optionsform::Canc, -1);
    EXPECT_EQ(!host_.timers.empty(), c.resumed);
    EXPECT_TRUE(LiveSettings == live && TmpOtps == edit);
  }
}

TEST_F(SettingsDialogTest, ScriptsFillTheFirstFreeSlotAndCloseGapsOnDelete) {
  std::array<ScriptRecord, ScriptTableSize> t{};
  EXPECT_EQ(Scripts::AddScriptFromForm("Robot gains", " nrg", "Kill robot", t), "");
  EXPECT_EQ(Scripts::ListLine(1, t), " 1:  If Robot gains Sysvar --  nrg -- then Kill robot");
  // Refused are the column headings left in place, an item of "None", and texts with a quote or a
  // line break. The table is compared after each one because a refusal must not use up a slot.
  for (const auto& [c, i, a] : {std::tuple{"Condition", " nrg", "None"}, std::tuple{"None", "None", "None"},
                                std::tuple{"None", " nrg", "Action"}, std::tuple{"a\"b", " nrg", "None"},
                                std::tuple{"None", "x\ny", "None"}}) {
    auto kept = t;
    EXPECT_EQ(Scripts::AddScriptFromForm(c, i, a, t), "Invalid entry") << c << i << a;
    EXPECT_TRUE(t == kept);
  }
  // Empty texts are accepted and take slot 2. The loop then fills slots 3 to 9, so the next script
  // finds no room.
  EXPECT_EQ(Scripts::AddScriptFromForm("", "", "", t), "");
  for (int k = 3; k <= 9; ++k) EXPECT_EQ(Scripts::AddScriptFromForm("None", " up", std::to_string(k), t), "");
  auto full = t;
  EXPECT_EQ(Scripts::AddScriptFromForm("None", " up", "10", t), "Maximum number of Scripts exceeded");
  EXPECT_TRUE(t == full);

  EXPECT_EQ(Scripts::DeleteSelectedScript("", t), "No Script selected");
  EXPECT_EQ(Scripts::DeleteSelectedScript("Scripts", t), "No Script selected");
  EXPECT_EQ(Scripts::DeleteSelectedScript(Scripts::ListLine(2, t), t), "");
  // Deleting slot 2 moves the later scripts down one place. The moved record keeps its Number of
  // 3, while the list line below counts it by its position, 2. Slot 9 ends up empty.
  EXPECT_EQ(t[2].Action, "3");
  EXPECT_EQ(t[2].Number, 3);
  EXPECT_EQ(t[9].Number, 0);
  const auto lines = Scripts::RefreshScriptList(t);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], " 2:  If None Sysvar --  up -- then 3");

  const Scripts::ScriptCombos combos = Scripts::FillScriptCombos();
  EXPECT_EQ(combos.Condition.front(), "None");
  EXPECT_EQ(combos.Condition.size(), 5u);
  EXPECT_EQ(combos.Action.size(), 4u);
  EXPECT_EQ(combos.Item.size(), 218u);
  EXPECT_EQ(combos.Item[1], " up");
}

TEST_F(SettingsDialogTest, ScriptsRoundTripThroughTheSettingsFileAndToleranceOfAnEarlyEnd) {
  std::array<ScriptRecord, ScriptTableSize> t{};
  for (int k = 1; k <= 5; ++k) Scripts::AddScriptFromForm("Robot loses", " nrg", "Take Snapshot", t);
  optionsform::SettingsTextWriter w;
  Scripts::WriteScripts(w, t);
  std::array<ScriptRecord, ScriptTableSize> back{};
  // The old content of a slot the file leaves empty must be cleared by the read, otherwise this 7
  // would spoil the comparison.
  back[7].Number = 7;
  optionsform::SettingsTextReader r(w.Text());
  Scripts::ReadScripts(r, back);
  EXPECT_TRUE(back == t);

  // A file that ends after slot 4's item leaves slots 5 to 9 empty.
  std::string text = w.Text();
  std::size_t cut = 0;
  // A script takes four lines, one for each of its values, so 16 lines hold exactly slots 1 to 4.
  for (int line = 0; line < 16; ++line) cut = text.find('\n', cut) + 1;
  optionsform::SettingsTextReader early(std::string_view(text).substr(0, cut));
  // Every slot starts out non-empty, so slots 5 to 9 can only compare equal to an empty record if
  // the read cleared them.
  back.fill(ScriptRecord{1, "", "", ""});
  Scripts::ReadScripts(early, back);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(back[k] == t[k]) << k;
  for (int k = 5; k <= 9; ++k) EXPECT_TRUE(back[k] == ScriptRecord{}) << k;
}

}  // namespace
