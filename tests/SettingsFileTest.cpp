#include "storage/SettingsFile.h"

#include "settings/Scripts.h"
#include "app/Forms.h"
#include "app/localizzazione.h"

#include "StorageTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using storagetest::StorageTest;
using storagetest::WorldSnapshot;

// A settings record in which every field the file carries holds a value of its own:
// flags alternate, numbers count up, reals include values without a short decimal
// form.
SettingsRecord EveryFieldSet() {
  SettingsRecord s;
  // Fields that are not set below still get defined values this way, so two calls build the same
  // record.
  SetStartupDefaults(s);
  // One counter runs through all the helpers, so neighbouring fields of a kind differ and a
  // swapped pair shows up. The first species gets 7, 14 and 21, then flags 0 and -1, then the
  // colour 420006.
  int n = 0;
  auto i16 = [&n](std::int16_t& v) { v = static_cast<std::int16_t>(++n * 7); };
  // Multiples of 70001 do not fit in 16 bits, so a 32-bit field read through the 16-bit path would
  // fail.
  auto i32 = [&n](std::int32_t& v) { v = ++n * 70001; };
  auto flag = [&n](std::int16_t& v) { v = (++n % 2) ? -1 : 0; };
  const float reals[] = {0.1f, 1.0f / 3, 1e7f, -0.66f, 123.456f, 1e-7f, 2.5f};
  // The counter picks the base value and also scales it. The first real set has n = 7, which
  // selects 0.1 and gives 0.7; n = 8 selects 1/3 and gives about 2.67.
  auto f32 = [&n, &reals](float& v) {
    ++n;
    v = reals[n % 7] * static_cast<float>(n);
  };
  s.SpeciesCount = 3;
  for (int k = 0; k < 3; ++k) {
    SpeciesRecord& sp = s.Specie[k];
    sp.Name = "Species" + std::to_string(k) + ".txt";
    // The folder has to lie below the program folder, written here as "&#", because the reader
    // refuses a file that names a folder outside it.
    sp.Path = "&#\\Robots\\Folder " + std::to_string(k);
    for (std::int16_t* v : {&sp.StartCount, &sp.ColorIndex, &sp.StartEnergy}) i16(*v);
    for (std::int16_t* v : {&sp.Veg, &sp.Fixed}) flag(*v);
    i32(sp.Color);
    for (int t = 0; t < MutationTypeCount; ++t) {
      f32(sp.Mutables.Rate[t]);
      f32(sp.Mutables.Mean[t]);
      f32(sp.Mutables.StdDev[t]);
    }
    flag(sp.Mutables.Enabled);
    i16(sp.Mutables.CopyErrorValuePercent);
    i16(sp.Mutables.PointValuePercent);
    for (int i = 0; i < 13; ++i) i16(sp.Skin[i]);
    for (float* v : {&sp.PosLeft, &sp.PosRight, &sp.PosTop, &sp.PosBottom}) f32(*v);
  }
  s.SettingsNote = "a note";
  for (std::int16_t* v : {&s.FieldSize, &s.PopulationLimit, &s.PopLimitMethod, &s.MinVegs, &s.ShotExchangeFix,
                          &s.AutosaveSimMinutes, &s.AutosaveRobMinutes, &s.LightIntensity, &s.DayNightLength,
                          &s.DecayType, &s.DecayPeriod, &s.RepopAmount, &s.RepopCooldown, &s.VegEnergyMode,
                          &s.WasteThreshold, &s.GraphInterval, &s.FluidSolid, &s.CostPreset, &s.SunThresholdMode})
    i16(*v);
  for (std::int32_t* v : {&s.FieldWidth, &s.FieldHeight, &s.EnergyAllotment, &s.MutOscHighCycles,
                          &s.MutOscLowCycles, &s.UserSeed, &s.SunUpThreshold, &s.SunDownThreshold})
    i32(*v);
  for (std::int16_t* v : {&s.SpareSwitch1, &s.DisableTies, &s.Toroidal, &s.ShotExchangeIsProp, &s.MutOscillation,
                          &s.DatabaseOn, &s.DatabaseExcludeVegs, &s.PondMode, &s.CorpseMode, &s.DayNight,
                          &s.F1Conditions, &s.RestartOnDeath, &s.RightLeftWrap, &s.TopDownWrap, &s.ZeroMomentum,
                          &s.UserSeedOn, &s.PlanetEaters, &s.NoShotDecay, &s.SunUpOn, &s.SunDownOn,
                          &s.AutosaveStripMutations, &s.AutosaveDeleteOldSims, &s.FixBotRadii})
    flag(*v);
  for (float* v : {&s.LegacyAC, &s.ShotExchangeProp, &s.VerticalGravity, &s.FrictionGravity, &s.Brownian,
                   &s.MoveEfficiency, &s.LegacySF, &s.MutationMultiplier, &s.DecaySize, &s.Gradient,
                   &s.VegBodyShare, &s.StaticFriction, &s.KineticFriction, &s.PlanetEatersG, &s.MaxVelocity,
                   &s.Elasticity})
    f32(*v);
  for (float& cost : s.Costs) f32(cost);
  // A third stored as a double needs more digits than a float holds, so passing through single
  // precision would be noticed.
  s.FluidViscosity = 1.0 / 3;
  s.FluidDensity = 1e-5;
  s.AutosaveSimName = "simstem";
  s.AutosaveRobName = "robstem";
  s.DatabaseFile = "&#\\database\\dead.csv";
  // These two are not part of the file. They differ from the 0 and -1 found after a read, which
  // shows that the read resets them.
  s.DayCycleCounter = 77;
  s.Daytime = 0;
  return s;
}

class SettingsFile : public StorageTest {
 protected:
  // Reads into the global edit copy and script table, as the program does. The path opens no file
  // here, but it matters because a file named default.set gets an extra fix-up.
  optionsform::SettingsReadResult Read(const std::string& text, const std::string& path = "x.set") {
    return optionsform::ReadSettFromText(text, path, TmpOtps, ScriptTable);
  }
  void WriteFile(const std::string& name, const std::string& text) {
    TempProgramFolder::Write(folder.Root() / "settings" / name, text);
  }
  // Returns the first count lines with their line ends. The text must contain at least that many.
  static std::string Lines(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
  }
  // Lines of items 1 to 37 for L + 1 species.
  static std::size_t LinesThroughItem37(int species) { return 2 + 40 * static_cast<std::size_t>(species) + 34; }
};

TEST_F(SettingsFile, EveryFieldRoundTrips) {
  SettingsRecord written = EveryFieldSet();
  ScriptTable[1] = {1, "Robot gains", " nrg", "Kill robot"};
  // A number that differs from the slot and an empty condition must come back as they are; the
  // file format does not tidy up scripts.
  ScriptTable[2] = {3, "", "typed", "None"};
  auto scripts = ScriptTable;
  std::string text = optionsform::SettingsFileText(written);
  EXPECT_EQ(text.substr(0, 4), "-1\r\n");

  // The table is emptied first, so the scripts compared below can only have come from the text.
  ScriptTable = {};
  ASSERT_EQ(Read(text).status, optionsform::SettingsReadStatus::Ok);
  EXPECT_EQ(ScriptTable, scripts);
  // The three names the dialog shows in boxes of their own are held by the record.
  EXPECT_EQ(TmpOtps.AutosaveSimName, "simstem");
  EXPECT_EQ(TmpOtps.AutosaveRobName, "robstem");
  EXPECT_EQ(TmpOtps.DatabaseFile, "&#\\database\\dead.csv");
  EXPECT_EQ(TmpOtps.DayCycleCounter, 0);
  EXPECT_EQ(TmpOtps.Daytime, -1);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(TmpOtps.Specie[k].Mutables, written.Specie[k].Mutables);
    EXPECT_EQ(TmpOtps.Specie[k].Name, written.Specie[k].Name);
    EXPECT_EQ(TmpOtps.Specie[k].PosBottom, written.Specie[k].PosBottom);
  }
  EXPECT_EQ(TmpOtps.Costs, written.Costs);
  EXPECT_EQ(TmpOtps.FluidViscosity, 1.0 / 3);
  EXPECT_EQ(TmpOtps.Elasticity, written.Elasticity);

  // The record writes the same file again.
  EXPECT_EQ(optionsform::SettingsFileText(TmpOtps), text);
}

TEST_F(SettingsFile, ValueGrammar) {
  // Each call consumes one line, so the calls below must stay in the order of this text. Lines may
  // end with or without a carriage return, and blanks around a number are ignored.
  optionsform::SettingsTextReader r(
      ".66\r\n-.5\n1E+07\r\n#TRUE#\n 12.5 \n\"a \"quoted\" text\"\nunquoted\n0\n-1\n\n+3\n#false#\n70000\n3000000000\n1,5\n");
  EXPECT_EQ(r.Single(), 0.66f);
  EXPECT_EQ(r.Double(), -0.5);
  EXPECT_EQ(r.Single(), 1e7f);
  EXPECT_EQ(r.Flag(), -1);
  EXPECT_EQ(r.Int(), 12);  // half to even
  // Only the outer quotes are removed; those inside belong to the text.
  EXPECT_EQ(r.String(), "a \"quoted\" text");
  EXPECT_EQ(r.String(), "unquoted");
  EXPECT_EQ(r.Flag(), 0);
  EXPECT_EQ(r.Flag(), -1);
  EXPECT_EQ(r.Int(), 0);  // an empty line
  EXPECT_EQ(r.Long(), 3);
  // A flag word read as an integer gives its number, and upper or lower case makes no difference.
  EXPECT_EQ(r.Int(), 0);
  // 70000 exceeds 16 bits, 3000000000 exceeds 32 bits, and a comma is not a decimal point. A
  // failed read still uses up its line, which is why the reader is at the end after three of them.
  EXPECT_THROW(r.Int(), optionsform::SettingsFileError);
  EXPECT_THROW(r.Long(), optionsform::SettingsFileError);
  EXPECT_THROW(r.Single(), optionsform::SettingsFileError);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_THROW(r.Int(), optionsform::SettingsFileError);

  optionsform::SettingsTextWriter w;
  w.Single(0.1f);
  w.Single(1e7f);
  w.Double(1.0 / 3);
  w.Flag(-1);
  w.Flag(0);
  w.String("say \"hi\"\r\nthere");
  w.Int(-5);
  // Reals are written with as few digits as read back to the same value. In a text a double quote
  // becomes a single one, and the carriage return and line feed each become a blank, so the value
  // stays on one line.
  EXPECT_EQ(w.Text(), "0.1\r\n1E+07\r\n0.3333333333333333\r\n#TRUE#\r\n#FALSE#\r\n\"say 'hi'  there\"\r\n-5\r\n");
}

TEST_F(SettingsFile, AQuoteInATextDoesNotShiftTheFile) {
  SettingsRecord s = EveryFieldSet();
  s.SettingsNote = "note with \"quotes\" and\r\na line break";
  std::string text = optionsform::SettingsFileText(s);
  ASSERT_EQ(Read(text).status, optionsform::SettingsReadStatus::Ok);
  // The note comes back in its changed form, not as entered: keeping one value per line takes
  // priority over keeping the exact text.
  EXPECT_EQ(TmpOtps.SettingsNote, "note with 'quotes' and  a line break");
  EXPECT_EQ(TmpOtps.FieldWidth, s.FieldWidth);
}

TEST_F(SettingsFile, AnOlderFileEndingAfterItem37) {
  SettingsRecord s = EveryFieldSet();
  std::string text = Lines(optionsform::SettingsFileText(s), LinesThroughItem37(3));
  // These starting values differ from the ones in the full file and from the reader's defaults, so
  // each check below can tell a kept value from a default one.
  TmpOtps.PondMode = -1;
  TmpOtps.MaxVelocity = 33;
  TmpOtps.Costs[3] = 9;
  TmpOtps.WasteThreshold = 5;
  ScriptTable[1] = {1, "c", "i", "a"};
  ASSERT_EQ(Read(text).status, optionsform::SettingsReadStatus::Ok);
  EXPECT_EQ(TmpOtps.FieldWidth, s.FieldWidth);
  EXPECT_EQ(TmpOtps.DatabaseOn, s.DatabaseOn);
  EXPECT_EQ(TmpOtps.PondMode, -1);            // kept
  EXPECT_EQ(TmpOtps.Costs[3], 9);             // kept
  EXPECT_EQ(TmpOtps.MaxVelocity, 40);         // item 77's default
  EXPECT_EQ(TmpOtps.WasteThreshold, -1);      // item 72's default
  EXPECT_EQ(TmpOtps.VegBodyShare, 0.1f);
  EXPECT_EQ(TmpOtps.SunDownThreshold, 1000000);
  EXPECT_EQ(ScriptTable[1], ScriptRecord{});  // the script slots are emptied
}

TEST_F(SettingsFile, FixUpsAndTheDefaultFile) {
  SettingsRecord s = EveryFieldSet();
  // Zeros in these fields are replaced on reading. EveryFieldSet avoids them, since otherwise its
  // record would not come back unchanged.
  s.FieldWidth = 0;
  s.MaxVelocity = 0;
  s.GraphInterval = 0;
  s.Costs[CostIndex::DynamicCostSensitivity] = 0;
  s.EnergyAllotment = 500000;
  std::string text = optionsform::SettingsFileText(s);
  ASSERT_EQ(Read(text, "&#\\settings\\other.set").status, optionsform::SettingsReadStatus::Ok);
  EXPECT_EQ(TmpOtps.FieldWidth, 16000);
  // A velocity of 0 in the file becomes 60, while a file that ends before this value gives 40. The
  // two cases must not be merged.
  EXPECT_EQ(TmpOtps.MaxVelocity, 60);
  EXPECT_EQ(TmpOtps.GraphInterval, 200);
  EXPECT_EQ(TmpOtps.Costs[CostIndex::DynamicCostSensitivity], 50);
  EXPECT_EQ(TmpOtps.EnergyAllotment, 500000);
  // The same text is read under another name. Only for default.set is the energy allotment of
  // 500000 brought down to 50.
  ASSERT_EQ(Read(text, "&#\\settings\\default.set").status, optionsform::SettingsReadStatus::Ok);
  EXPECT_EQ(TmpOtps.EnergyAllotment, 50);
}

TEST_F(SettingsFile, RefusedFilesChangeNothing) {
  SettingsRecord s = EveryFieldSet();
  std::string good = optionsform::SettingsFileText(s);
  // Lines count from 0. Only the text before the carriage return is exchanged, so the line end and
  // the position of every other line stay as they were.
  auto replaceLine = [&good](std::size_t line, const std::string& value) {
    std::string t = good;
    std::size_t at = 0;
    for (std::size_t i = 0; i < line; ++i) at = t.find('\n', at) + 1;
    t.replace(at, t.find('\r', at) - at, value);
    return t;
  };
  // Recognisable values are put in place so that a reader which clears or partly fills the globals
  // before refusing is caught by the snapshots.
  TmpOtps.Specie[0].Name = "Kept.txt";
  TmpOtps.SpeciesCount = 1;
  ScriptTable[2] = {2, "c", "i", "a"};
  struct Case {
    const char* what;
    std::string text;
    optionsform::SettingsReadStatus status;
  };
  const Case cases[] = {
      {"60 species", replaceLine(1, "59"), optionsform::SettingsReadStatus::Refused},
      {"-5 species", replaceLine(1, "-5"), optionsform::SettingsReadStatus::Refused},
      {"an integer of 70000", replaceLine(2 + 40 * 3 + 2, "70000"), optionsform::SettingsReadStatus::Refused},
      {"no number", replaceLine(5, "many"), optionsform::SettingsReadStatus::Refused},
      {"cut in the part always read", Lines(good, 30), optionsform::SettingsReadStatus::Refused},
      {"the marker 0", replaceLine(0, "0"), optionsform::SettingsReadStatus::Incompatible},
      {"empty", "", optionsform::SettingsReadStatus::Refused},
      {"a species folder outside", replaceLine(2 + 5, "\"/etc\""), optionsform::SettingsReadStatus::Refused},
      {"a database outside", replaceLine(2 + 120 + 31, "\"&#\\..\\..\\x.csv\""), optionsform::SettingsReadStatus::Refused},
      {"an autosave stem with a folder", replaceLine(2 + 120 + 23, "\"..\\x\""), optionsform::SettingsReadStatus::Refused},
  };
  for (const Case& c : cases) {
    // The snapshot is taken before the read and compared with a new one after it, so a file that
    // fails late must leave no trace of its earlier values.
    WorldSnapshot before;
    EXPECT_EQ(Read(c.text).status, c.status) << c.what;
    EXPECT_TRUE(WorldSnapshot() == before) << c.what;
  }
}

// A species whose name is no plain file name could never place a robot, and no
// folder holds a path of 5000 characters: the file is refused with a message that
// names what is wrong, and nothing changes.
TEST_F(SettingsFile, NamesThatCanNeverBeUsedAreRefused) {
  SettingsRecord s = EveryFieldSet();
  struct Case {
    const char* what;
    // Spoils one field of a valid record, so the refusal can only be due to that field.
    std::function<void(SettingsRecord&)> set;
    const char* named;
  };
  // The prefixes are 10 and 12 characters long, so 4990 and 4988 more bring both paths to exactly
  // 5000, the length the message has to state.
  const Case cases[] = {
      {"a name with folders", [](SettingsRecord& r) { r.Specie[1].Name = "../../x.txt"; }, "\"../../x.txt\""},
      {"a name with a backslash", [](SettingsRecord& r) { r.Specie[2].Name = "sub\\x.txt"; }, "\"sub\\x.txt\""},
      {"a name of 300 characters", [](SettingsRecord& r) { r.Specie[0].Name = std::string(300, 'n'); }, "nnnn"},
      {"a folder of 5000 characters",
       [](SettingsRecord& r) { r.Specie[0].Path = "&#\\Robots\\" + std::string(4990, 'p'); },
       "A species folder of 5000 characters"},
      {"a database file of 5000 characters",
       [](SettingsRecord& r) { r.DatabaseFile = "&#\\database\\" + std::string(4988, 'd'); },
       "The database file of 5000 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsRecord bad = s;
    c.set(bad);
    WorldSnapshot before;
    // The writer puts out such names without objecting, so the refusal checked here comes from the
    // reader.
    optionsform::SettingsReadResult result = Read(optionsform::SettingsFileText(bad));
    EXPECT_EQ(result.status, optionsform::SettingsReadStatus::Refused);
    EXPECT_NE(result.description.find(c.named), std::string::npos) << result.description;
    EXPECT_TRUE(WorldSnapshot() == before);
  }
}

TEST_F(SettingsFile, ReadSettMessages) {
  SettingsRecord s = EveryFieldSet();
  std::string good = optionsform::SettingsFileText(s);
  // The expected texts further down are looked up by number, so the message table must be loaded
  // first.
  localizzazione::LoadMessageTexts();

  // One more line than this version knows: read, then one message.
  WriteFile("newer.set", good + "42\r\n");
  optionsform::ReadSett("&#\\settings\\newer.set");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "This settings file is a newer version than this version can read.  \r\nNot all the information it "
            "contains can be \r\ntransfered.");
  EXPECT_EQ(TmpOtps.FieldWidth, s.FieldWidth);
  EXPECT_EQ(optionsform::LastSettingsPath, "&#\\settings\\newer.set");

  // A first value other than -1: the message chosen by the name, nothing changed.
  struct Case {
    const char* name;
    const char* start;
  };
  const Case incompatible[] = {{"lastexit.set", "The settings from your last exit"},
                               {"default.set", "The default settings file is incomptable"},
                               {"mine.set", "The settings file is incomptable"}};
  for (const Case& c : incompatible) {
    // Dropping the first four characters removes "-1" and its line end, so only the marker
    // changes.
    WriteFile(c.name, "0\r\n" + good.substr(4));
    host.messages.clear();
    WorldSnapshot before;
    optionsform::ReadSett(std::string("&#\\settings\\") + c.name);
    ASSERT_EQ(host.messages.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests whether the
    // message begins with the expected words.
    EXPECT_EQ(host.messages[0].rfind(c.start, 0), 0u) << host.messages[0];
    EXPECT_TRUE(WorldSnapshot() == before);
  }

  // A missing last-exit file: its own message, the defaults stay.
  std::filesystem::remove(folder.Root() / "settings" / "lastexit.set");
  host.messages.clear();
  optionsform::ReadSett(MDIForm1::MainDir + "\\settings\\lastexit.set");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("Cannot find the settings file from your last exit.", 0), 0u);

  // A damaged file: "Cannot locate the settings file", then the user picks another.
  WriteFile("broken.set", "-1\r\n59\r\n");
  host.messages.clear();
  host.titles.clear();
  // This is the path the host returns when the file dialog opens. The width of 1 set next shows
  // afterwards that the picked file was really loaded.
  host.pick = (folder.Root() / "settings" / "newer.set").string();
  TmpOtps.FieldWidth = 1;
  optionsform::ReadSett("&#\\settings\\broken.set");
  // At least one, not exactly one: the picked newer.set brings up its own message about the newer
  // version.
  ASSERT_GE(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind(localizzazione::MessageText(20006), 0), 0u);
  EXPECT_EQ(host.titles[0], localizzazione::MessageText(20004));
  EXPECT_EQ(host.dialogs.back(), (folder.Root() / "settings" / "broken.set").string());  // shown as a native path
  EXPECT_EQ(TmpOtps.FieldWidth, s.FieldWidth);
}

TEST_F(SettingsFile, AMissingSettingsFolder) {
  std::filesystem::remove_all(folder.Root() / "settings");
  // Declining the question about the missing folder makes the program end, which shows as an exit
  // flag of -1. That flag is a global, so its value is saved and put back before the second half.
  host.answer = Host::Answer::Cancel;
  std::int16_t savedExit = MDIForm1::exitVX;
  optionsform::ReadSett(MDIForm1::MainDir + "\\settings\\lastexit.set");
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].rfind("Cannot find the Settings Directory.", 0), 0u);
  EXPECT_EQ(host.messages.back(), "Vivarix cannot continue.  Program will exit.");
  EXPECT_EQ(MDIForm1::exitVX, -1);
  MDIForm1::exitVX = savedExit;

  host.answer = Host::Answer::Ok;
  optionsform::ReadSett(MDIForm1::MainDir + "\\settings\\lastexit.set");
  // Accepting creates the folder and the program goes on, so the exit flag keeps its earlier
  // value.
  EXPECT_TRUE(std::filesystem::is_directory(folder.Root() / "settings"));
  EXPECT_EQ(MDIForm1::exitVX, savedExit);
}

TEST_F(SettingsFile, SaveSettReplacesTheFileWhole) {
  TmpOtps = EveryFieldSet();
  // The old file is far longer than the new text. Overwriting without shortening it would leave a
  // tail of x characters and fail the comparison.
  WriteFile("a.set", std::string(200000, 'x'));
  ASSERT_TRUE(optionsform::savesett("&#\\settings\\a.set"));
  EXPECT_EQ(TempProgramFolder::Read(folder.Root() / "settings" / "a.set"), optionsform::SettingsFileText(TmpOtps));
  EXPECT_FALSE(optionsform::savesett("&#\\no\\folder\\a.set"));
  // Exactly one message also proves that the successful save before it showed none.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Unable to save settings: some error occurred");
}

}  // namespace
