/*
 * Runs the program's start, loop and timer code without windows. ProgramTest copies the globals
 * when it is constructed, then SetUp fills a temporary folder, resets the world and installs a
 * RecordingHost before it loads the main form. From there a test chooses its species, sets how the
 * host should respond, runs the routines and reads what the host noted. TearDown removes the host
 * and writes the copied globals back. ReadShippedSettings and ShippedSpecies supply realistic
 * input and change no live settings by themselves.
 */
#pragma once
// A small program around the world for the tests of the starts, the main loop and
// the timers: a recording host (what the windows would have been asked to do), a
// program folder holding the shipped robots, and a fixture that saves and restores
// every global those routines change.

#include "net/F1Mode.h"
#include "settings/Scripts.h"
#include "settings/SettingsRecord.h"
#include "storage/SettingsFile.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Teleport.h"
#include "world/Vegs.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace programtest {

// Stands in for the windows: requests are counted or listed in the order they came, and nothing is
// shown. The fields answer, dataWindowVisible, openGraphs and failRedraw work the other way round:
// a test sets them to steer what the program is told.
class RecordingHost : public Host::Services {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  // While this is empty, Ask returns the fallback its caller passed in, so a test need only set it
  // for a question whose answer matters.
  std::function<Host::Answer(const std::string& text)> answer;
  int redraws = 0;
  int arenaShown = 0;
  int dataRefreshes = 0;
  std::vector<int> fedGraphs;
  // Stays at -999 until EndProcess is called, which tells "never ended" from an exit code of 0.
  // EndProcess returns here, so the calling code runs on after it.
  int endedWith = -999;
  bool dataWindowVisible = false;
  bool failRedraw = false;
  std::vector<int> openGraphs;
  std::vector<std::pair<Timer, bool>> timers;

  void Message(const std::string& text, const std::string&) override { messages.push_back(text); }
  Host::Answer Ask(const std::string& text, const std::string&, Host::Answer fallback) override {
    questions.push_back(text);
    return answer ? answer(text) : fallback;
  }
  void Redraw() override {
    // Counted before the throw, so a failed redraw is included in the number.
    ++redraws;
    if (failRedraw) throw std::runtime_error("boom");
  }
  void ShowArena() override { ++arenaShown; }
  bool DataWindowVisible() override { return dataWindowVisible; }
  void RefreshDataWindow(int) override { ++dataRefreshes; }
  bool GraphWindowOpen(int k) override {
    for (int g : openGraphs)
      if (g == k) return true;
    return false;
  }
  void FeedGraph(int k) override { fedGraphs.push_back(k); }
  void EnableTimer(Timer t, bool on) override { timers.emplace_back(t, on); }
  void EndProcess(int code) override { endedWith = code; }
};

// Every global the starts, the loop and the timers touch, saved and put back.
struct ProgramState {
  // The initialisers copy the globals at the moment a ProgramState is constructed. A global added
  // here needs its line in Restore as well, or its value leaks into the next test.
  std::vector<RobotRecord> robots = RobotTable;
  std::int16_t highest = HighestRobotSlot;
  std::int16_t focused = FocusedRobot;
  SettingsRecord live = LiveSettings;
  SettingsRecord edit = TmpOtps;
  std::vector<ShotRecord> shots = ShotTable;
  std::int32_t shotCapacity = ShotCapacity;
  std::int32_t nextShot = NextShotSlot;
  std::array<ObstacleRecord, ObstacleTableSize> obstacles = ObstacleTable;
  std::int16_t obstacleCount = ObstacleCount;
  std::array<TeleporterRecord, TeleporterTableSize> teleporters = TeleporterTable;
  std::int16_t teleporterCount = TeleporterCount;
  bool active = Form1::Active;
  bool visible = Form1::Visible;
  std::int16_t visualize = MDIForm1::visualize;
  std::int16_t oneonten = MDIForm1::oneonten;
  std::int16_t ignoreerror = MDIForm1::ignoreerror;
  std::int16_t restart = F1Mode::RestartRequest;

  void Restore() const {
    RobotTable = robots;
    HighestRobotSlot = highest;
    FocusedRobot = focused;
    LiveSettings = live;
    TmpOtps = edit;
    ShotTable = shots;
    ShotCapacity = shotCapacity;
    NextShotSlot = nextShot;
    ObstacleTable = obstacles;
    ObstacleCount = obstacleCount;
    TeleporterTable = teleporters;
    TeleporterCount = teleporterCount;
    Form1::Active = active;
    Form1::Visible = visible;
    MDIForm1::visualize = visualize;
    MDIForm1::oneonten = oneonten;
    MDIForm1::ignoreerror = ignoreerror;
    F1Mode::RestartRequest = restart;
    // The main loop's state is not copied; it is always left as stopped.
    Form1::LeaveMainLoop();
  }
};

// The settings shipped for a new program folder, read into `into` as the program
// reads its last-exit file (the scripts it also reads are dropped).
inline optionsform::SettingsReadResult ReadShippedSettings(SettingsRecord& into) {
  // Opened in binary so that line ends and other bytes reach the reader unchanged. A file that
  // cannot be opened gives an empty text here and no error of its own.
  std::ifstream in(std::filesystem::path(VIVARIX_SOURCE_DIR) / "resources" / "settings" / "lastexit.set",
                   std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto scripts = ScriptTable;
  return optionsform::ReadSettFromText(text, "lastexit.set", into, scripts);
}

// A species of the shipped robots, placed over the whole field.
inline SpeciesRecord ShippedSpecies(const std::string& name, std::int16_t count, bool veg) {
  SpeciesRecord sp;
  sp.Path = "&#\\robots";
  sp.Name = name;
  sp.StartCount = count;
  sp.StartEnergy = 3000;
  // Flags in these records are -1 for true and 0 for false.
  sp.Veg = veg ? -1 : 0;
  sp.Color = veg ? 0x00FF00 : 0x0080FF;
  sp.PosLeft = 0;
  sp.PosTop = 0;
  sp.PosRight = 1;
  sp.PosBottom = 1;
  return sp;
}

// Base for tests that need a loaded main form. A derived fixture with its own SetUp or TearDown
// must call these too, its SetUp after this one and its TearDown before it.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.Root() / "robots");
    std::filesystem::create_directories(folder_.Root() / "saves");
    std::filesystem::create_directories(folder_.Root() / "autosave");
    // The robots are copied, so a test that writes to its robots folder leaves the source tree
    // untouched.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VIVARIX_SOURCE_DIR) / "robots"))
      std::filesystem::copy_file(entry.path(), folder_.Root() / "robots" / entry.path().filename());
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    LiveSettings = SettingsRecord{};
    // Applied on top of a blank record, so nothing from an earlier test's settings survives.
    SetStartupDefaults(LiveSettings);
    // A fixed seed makes a run repeatable wherever the program seeds from the settings.
    LiveSettings.UserSeedOn = -1;
    LiveSettings.UserSeed = 12345;
    // Installed before Form_Load so that whatever the form asks for while loading goes to the
    // recorder.
    Host::Install(&host_);
    Form1::Form_Load();
    // These follow the load, so each test begins with a hidden form, a stopped loop and no restart
    // request, whatever the load did to them.
    Form1::Visible = false;
    Form1::LeaveMainLoop();
    F1Mode::RestartRequest = 0;
  }
  void TearDown() override {
    // The host is a member of this fixture and dies with it, so the program must let go of the
    // pointer first.
    Host::Install(nullptr);
    saved_.Restore();
  }

  // Fills the slots from 0 on and sets the count to match; slots beyond it keep what they held.
  void UseSpecies(std::initializer_list<SpeciesRecord> species) {
    int k = 0;
    for (const SpeciesRecord& sp : species) LiveSettings.Specie[k++] = sp;
    LiveSettings.SpeciesCount = static_cast<std::int16_t>(k);
  }

  int LiveRobots() const {
    int n = 0;
    // Slots start at 1. Exist is -1 for a live robot, so it is compared with 0 to add 1 for each
    // instead of summing the flags.
    for (int i = 1; i <= HighestRobotSlot; ++i) n += RobotTable[i].Exist != 0;
    return n;
  }

  // Members are initialised in the order they are declared, so the globals are copied before the
  // folder and the host are made and before SetUp runs.
  ProgramState saved_;
  TempProgramFolder folder_;
  RecordingHost host_;
};

}  // namespace programtest
