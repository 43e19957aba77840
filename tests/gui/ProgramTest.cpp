// The program as a whole: start-up with and without a simulation file, the flat
// main loop, the toolbar's pause, play and step, the closing question, the
// autosave timer, the error handler, and the arena's picture.

#include "app/Contest_Form.h"
#include "app/Form1.h"
#include "app/InfoForm.h"
#include "app/MDIForm1.h"
#include "app/Services.h"
#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "storage/HDRoutines.h"
#include "storage/SettingsFile.h"
#include "world/Form1.h"
#include "world/Forms.h"
#include "world/Robots.h"

#include "tests/ProgramTestWorld.h"
#include "tests/gui/ProgramHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

using guitest::RunUntil;

// Runs the whole program inside the test process: the fixture gives it a temporary program folder,
// clears the global world and settings, and catches questions and the end of the process through
// hooks. WriteLastExit stores a start-up file, Load builds the window and runs its load step, and
// Start also begins a new simulation unless a file name is passed. Once started, the simulation
// advances as events are processed, so the tests wait in RunUntil for TotalCycles to move and then
// read the globals, the shown messages and the files written.
SpeciesRecord Species(const std::string& name, std::int16_t count, bool veg, std::int32_t color) {
  SpeciesRecord sp = programtest::ShippedSpecies(name, count, veg);
  sp.Color = color;
  return sp;
}

class ProgramGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = guitest::FreshProgramHome("vivarix-gui-");
    gui::Services::Shown.clear();
    // answer_ is looked up at the time of the question, so a test can change the reply midway;
    // while it is empty the reply is Yes.
    gui::Services::AutoAnswer = [this](const gui::Services::Dialog& d) {
      return answer_ ? answer_(d) : Host::Answer::Yes;
    };
    // Takes the place of ending the process, which would end the test run too, and stores the exit
    // code. endedWith_ stays at -999 as long as no end was asked for.
    gui::Services::EndProcessHook = [this](int code) { endedWith_ = code; };
    // A fresh process: nothing of an earlier test's world or settings.
    Form1::LeaveMainLoop();
    Form1::Visible = false;
    TmpOtps = SettingsRecord{};
    LiveSettings = SettingsRecord{};
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    F1Mode::RestartRequest = 0;
    F1Mode::F1ContestOn = 0;
    MDIForm1::ignoreerror = 0;
    MDIForm1::limitgraphics = 0;
    MDIForm1::oneonten = 0;
  }

  void TearDown() override {
    window_.reset();
    gui::Services::AutoAnswer = nullptr;
    gui::Services::EndProcessHook = nullptr;
    Form1::LeaveMainLoop();
    qunsetenv("VIVARIX_HOME");
    // The error_code form reports a failed removal in ignored instead of throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // A lastexit.set with the shipped species, as a first start finds it.
  void WriteLastExit(std::int16_t grazers = 8) {
    MDIForm1::MainDir = home_.string();
    TmpOtps = SettingsRecord{};
    SetStartupDefaults(TmpOtps);
    TmpOtps.UserSeedOn = -1;
    TmpOtps.UserSeed = 7;
    TmpOtps.Specie[0] = Species("Clover.txt", 20, true, 0x00FF00);
    TmpOtps.Specie[1] = Species("Grazer.txt", grazers, false, 0x00A0FF);
    TmpOtps.SpeciesCount = 2;
    // The path contains backslashes, while the tests look for the same file through fs::path, so
    // savesett has to treat them as folder separators. A failed ASSERT here leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(optionsform::savesett(home_.string() + "\\settings\\lastexit.set"));
  }

  void Load(const std::string& argument = {}) {
    window_ = std::make_unique<gui::MDIForm1>();
    window_->MDIForm_Load(argument, {});
  }

  // Loads the program and, without a command-line file, starts a new simulation
  // as the user does from the toolbar.
  void Start(const std::string& argument = {}) {
    Load(argument);
    // A simulation file begins running by itself, so only a start without one needs the extra
    // call. With no species loaded there is nothing to put in the world and the start is left out.
    if (argument.empty() && SpeciesInUse(LiveSettings) > 0) window_->StartNewSimulation();
  }

  bool Shown(const QString& text) const {
    for (const auto& d : gui::Services::Shown)
      if (d.text == text) return true;
    return false;
  }

  static int LiveRobots() {
    int n = 0;
    // Slots count from 1 and HighestRobotSlot is included; slots below it can be empty, hence the
    // test of Exist.
    for (int i = 1; i <= HighestRobotSlot; ++i) n += RobotTable[i].Exist != 0;
    return n;
  }

  fs::path home_;
  std::unique_ptr<gui::MDIForm1> window_;
  std::function<Host::Answer(const gui::Services::Dialog&)> answer_;
  int endedWith_ = -999;
};

TEST_F(ProgramGuiTest, StartsWithTheGettingStartedWindowAndALivelyWorld) {
  WriteLastExit();
  Load();
  // Start-up itself starts nothing: the user starts a simulation.
  EXPECT_FALSE(Form1::LoopRunning());
  window_->StartNewSimulation();
  EXPECT_EQ(MDIForm1::MainDir, home_.string());
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Vivarix 2.43h"));
  EXPECT_TRUE(window_->GettingStarted()->isVisible());
  EXPECT_EQ(window_->GettingStarted()->windowTitle(), QStringLiteral("Vivarix: getting started"));
  EXPECT_EQ(LiveSettings.SpeciesCount, 2);
  EXPECT_TRUE(Form1::LoopRunning());
  // 20 of Clover.txt and 8 of Grazer.txt, as WriteLastExit stored them.
  EXPECT_EQ(LiveRobots(), 28);
  const auto start = LiveSettings.TotalCycles;
  ASSERT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles >= start + 5; }));
  EXPECT_TRUE(window_->Arena()->isVisible());

  window_->GettingStarted()->Form_Click();
  EXPECT_FALSE(window_->GettingStarted()->isVisible());
}

TEST_F(ProgramGuiTest, StartsWithoutSettingsOnTheDefaultsAndNoWorld) {
  Load();
  EXPECT_TRUE(window_->GettingStarted()->isVisible());
  EXPECT_EQ(LiveSettings.FieldWidth, 16000);
  EXPECT_EQ(LiveSettings.FieldHeight, 12000);
  EXPECT_FALSE(Form1::LoopRunning());
  EXPECT_FALSE(Form1::Visible);
}

TEST_F(ProgramGuiTest, StartsTheSimulationNamedOnTheCommandLine) {
  WriteLastExit(5);
  Start();
  ASSERT_TRUE(RunUntil([] { return LiveSettings.TotalCycles >= 3; }));
  window_->Pause();
  fs::create_directories(home_ / "saves");
  HDRoutines::WriteSimFile(home_.string() + "\\saves\\my run.sim");
  const int robots = LiveRobots();
  window_.reset();

  // The table is wiped after the window is gone, so robots counted below can only have come from
  // the file.
  std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
  HighestRobotSlot = 0;
  // The name comes in quotes, with a space and without a folder; the quotes have to be stripped
  // and the file found in the saves folder.
  Start("\"my run.sim\"");
  RunUntil([] { return Form1::LoopRunning(); }, 2000);
  EXPECT_FALSE(window_->GettingStarted()->isVisible());
  EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("Vivarix 2.43h ")));
  EXPECT_TRUE(window_->windowTitle().endsWith(QStringLiteral("my run.sim")));
  EXPECT_EQ(LiveRobots(), robots);
  const auto cycles = LiveSettings.TotalCycles;
  ASSERT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles >= cycles + 3; }));
}

TEST_F(ProgramGuiTest, PausePlayAndStep) {
  WriteLastExit();
  Start();
  ASSERT_TRUE(RunUntil([] { return LiveSettings.TotalCycles >= 2; }));
  window_->Pause();
  const auto paused = LiveSettings.TotalCycles;
  // The condition cannot hold, so this simply processes events for 300 ms; a pass that ran despite
  // the pause would raise the counter.
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(LiveSettings.TotalCycles, paused);
  window_->SingleCycle();
  EXPECT_EQ(LiveSettings.TotalCycles, paused + 1);
  window_->Play();
  ASSERT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles >= paused + 4; }));
}

TEST_F(ProgramGuiTest, ClosingAsksAndNoKeepsEverythingRunning) {
  WriteLastExit();
  Start();
  const fs::path lastExit = home_ / "settings" / "lastexit.set";
  // Removed so that its presence shows whether closing saved the settings: absent after No,
  // written again after Yes.
  fs::remove(lastExit);
  answer_ = [](const gui::Services::Dialog&) { return Host::Answer::No; };
  window_->close();
  EXPECT_TRUE(Shown(QStringLiteral("Are you sure you want to quit?")));
  EXPECT_EQ(gui::Services::Shown.back().title, QStringLiteral("Warning!"));
  EXPECT_EQ(endedWith_, -999);
  EXPECT_FALSE(fs::exists(lastExit));
  const auto cycles = LiveSettings.TotalCycles;
  ASSERT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles >= cycles + 2; }));

  answer_ = [](const gui::Services::Dialog&) { return Host::Answer::Yes; };
  gui::Services::Shown.clear();
  window_->close();
  EXPECT_EQ(gui::Services::Shown.size(), 1u);  // asked once, not twice
  EXPECT_EQ(endedWith_, 0);
  ASSERT_TRUE(fs::exists(lastExit));
  // Emptied first, so the species checked below must have been read from the file.
  TmpOtps = SettingsRecord{};
  optionsform::ReadSett(home_.string() + "\\settings\\lastexit.set");
  EXPECT_EQ(TmpOtps.SpeciesCount, 2);
  EXPECT_EQ(TmpOtps.Specie[1].Name, "Grazer.txt");
}

TEST_F(ProgramGuiTest, AutosaveAtItsMinute) {
  WriteLastExit();
  Start();
  LiveSettings.AutosaveSimMinutes = 1;
  LiveSettings.AutosaveSimName = "A";
  auto* timer2 = window_->findChild<QTimer*>(QStringLiteral("Timer2"));
  ASSERT_NE(timer2, nullptr);
  EXPECT_TRUE(timer2->isActive());
  EXPECT_EQ(timer2->interval(), 60001);
  Form1::SimAutosaveMinutes = 0;
  const int before = Form1::SimAutosaveNumber;
  // A tick of Timer2 counts as a minute. With the counter at 0 and the setting at 1, quick ticks
  // soon reach the autosave, and the file gets the name A plus the raised number, for example
  // A1.sim when before is 0.
  timer2->setInterval(100);  // a minute passes quickly here
  const fs::path file = home_ / "autosave" / ("A" + std::to_string(before + 1) + ".sim");
  EXPECT_TRUE(RunUntil([&] { return fs::exists(file); }, 5000));
  EXPECT_EQ(Form1::SimAutosaveNumber, before + 1);
}

// Services whose drawing fails, as a fault inside a pass would.
class FailingDraw : public gui::Services {
 public:
  using gui::Services::Services;
  void Redraw() override { throw std::runtime_error("Subscript out of range"); }
};

TEST_F(ProgramGuiTest, AFailureInAPassSavesErrorSimAndEnds) {
  WriteLastExit();
  Start();
  ASSERT_TRUE(RunUntil([] { return LiveSettings.TotalCycles >= 1; }));
  {
    // Constructing it is enough to make the program draw through it, and the block bounds its
    // life: it must exist until the failing pass has run.
    FailingDraw failing(window_.get());
    ASSERT_TRUE(RunUntil([&] { return endedWith_ != -999; }));
  }
  // The failure ends with code 1 where a confirmed close gives 0, and the exception's text is
  // placed inside the message.
  EXPECT_EQ(endedWith_, 1);
  EXPECT_TRUE(Shown(QStringLiteral("Error. Subscript out of range.  Saving sim in saves directory as error.sim")));
  EXPECT_TRUE(fs::exists(home_ / "saves" / "error.sim"));
  EXPECT_FALSE(Form1::LoopRunning());
}

TEST_F(ProgramGuiTest, TheArenaShowsTheRobotsWhereTheyStand) {
  WriteLastExit();
  Start();
  window_->Pause();
  // Two robots of known colours and places on an otherwise empty field.
  std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
  struct Placed {
    float x, y;
    std::int32_t color;
  };
  const Placed placed[] = {{4000, 3000, 0x0000FF}, {12000, 9000, 0x00FF00}};
  for (int k = 0; k < 2; ++k) {
    // Robot slots count from 1, so the two go to slots 1 and 2.
    RobotRecord& r = RobotTable[k + 1];
    r.Exist = -1;
    r.Pos = {placed[k].x, placed[k].y, 0};
    r.Body = 1000;
    r.Radius = 300;
    r.Color = placed[k].color;
    r.AimVector = {1, 0, 0};
  }
  HighestRobotSlot = 2;
  FocusedRobot = 0;
  window_->Arena()->resize(800, 600);
  window_->Arena()->Redraw();
  const QImage shot = window_->Arena()->grab().toImage();
  ASSERT_EQ(shot.width(), 800);

  // Counts pixels of the wanted colour in a 5 x 5 patch centred radiusPx to the right of c, which
  // allows for rounding and line width. A negative radius looks to the left: -3 * r with r = 15
  // probes 45 pixels left of the centre, outside the outline.
  auto colourNear = [&](QPointF c, double radiusPx, QColor want) {
    int hits = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        QPoint p(int(c.x() + radiusPx) + dx, int(c.y()) + dy);
        if (shot.rect().contains(p) && shot.pixelColor(p) == want) ++hits;
      }
    return hits;
  };
  for (const Placed& p : placed) {
    const QPointF centre = window_->Arena()->ToPixels(p.x, p.y);
    // World radius to pixels: with a ScaleWidth of 16000, 300 x 800 / 16000 = 15.
    const double r = 300.0 * 800 / Form1::ScaleWidth;
    // Colours are stored with red in the lowest byte: 0x0000FF gives QColor(255, 0, 0) and
    // 0x00FF00 gives QColor(0, 255, 0).
    const QColor want(p.color & 0xFF, (p.color >> 8) & 0xFF, (p.color >> 16) & 0xFF);
    EXPECT_GT(colourNear(centre, r, want), 0) << "outline of the robot at " << p.x << "," << p.y;
    // The point (r/2, r/2) off the centre is about 0.71 r away from it, so it lies inside the
    // outline.
    EXPECT_EQ(shot.pixelColor((centre + QPointF(r / 2, r / 2)).toPoint()), QColor(6, 18, 81))
        << "the body is filled with the background";
    EXPECT_EQ(colourNear(centre, -3 * r, want), 0) << "nothing of it outside";
  }
  EXPECT_EQ(shot.pixelColor(10, 590), QColor(6, 18, 81));
}

TEST_F(ProgramGuiTest, TheContestWindowShowsTheContestants) {
  WriteLastExit();
  MDIForm1::MainDir = home_.string();
  // WriteLastExit left its settings in TmpOtps; contest mode and a third species are added and the
  // same file is written over. SpeciesCount has to rise with the filled entry.
  TmpOtps.F1Conditions = -1;
  TmpOtps.Specie[2] = Species("Hunter.txt", 4, false, 0x0000FF);
  TmpOtps.SpeciesCount = 3;
  ASSERT_TRUE(optionsform::savesett(home_.string() + "\\settings\\lastexit.set"));
  Start();
  ASSERT_TRUE(Form1::LoopRunning());
  EXPECT_EQ(F1Mode::F1ContestOn, -1);
  gui::Contest_Form* contest = window_->Contest();
  EXPECT_TRUE(contest->isVisible());
  EXPECT_EQ(contest->windowTitle(), QStringLiteral("Contest Results"));
  // Clover.txt, the vegetable species, gets no row, so Grazer.txt is row 1. The names are shown
  // without .txt.
  EXPECT_EQ(contest->RowName(1), QStringLiteral("Grazer"));
  EXPECT_EQ(contest->RowName(2), QStringLiteral("Hunter"));
  EXPECT_TRUE(contest->WButton(1)->isVisible());
  EXPECT_FALSE(contest->WButton(3)->isVisible());
  // The top line reads as words ("Round 1 of 5"): none of its labels touches the next.
  const QList<QLabel*> labels = contest->findChildren<QLabel*>();
  auto round = std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Round"; });
  ASSERT_NE(round, labels.end());
  std::vector<QRect> top;
  for (QLabel* l : labels)
    if (!l->text().isEmpty() && l->geometry().center().y() == (*round)->geometry().center().y())
      top.push_back(l->geometry());
  std::sort(top.begin(), top.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
  ASSERT_GE(top.size(), 4u);
  // QRect::right() is left + width - 1, so a difference of 1 means touching. At least 3 leaves two
  // free pixels, as between a label covering 0 to 9 and the next one starting at 12.
  for (std::size_t k = 1; k < top.size(); ++k) EXPECT_GE(top[k].left() - top[k - 1].right(), 3) << k;

  // W on row 2 hands the round to the hunters: the others are removed and the next
  // round starts as a fresh simulation.
  contest->WButton(2)->click();
  ASSERT_TRUE(RunUntil([] { return F1Mode::ContestNumber == 1; }));
  F1Mode::F1ContestOn = 0;
}

}  // namespace
