// The graph windows in the running program: each graph opened through its entry of
// the Graphs menu, fed by the main loop and by its "Update Now" button, emptied by
// "Reset all graphs", and painted in the colours of its series.

#include "app/gui/MDIForm1.h"
#include "app/gui/Services.h"
#include "net/F1Mode.h"
#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "storage/SettingsFile.h"
#include "tools/GraphStats.h"
#include "tools/grafico.h"
#include "tools/gui/GraphWindows.h"
#include "tools/gui/grafico.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "world/Robots.h"

#include "tests/ProgramTestWorld.h"
#include "tests/gui/GuiTestSupport.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using guitest::RunUntil;

// Live robots per species name, counted by hand.
std::map<std::string, int> Census() {
  std::map<std::string, int> n;
  // Slot numbers start at 1 and HighestRobotSlot is itself a valid slot, so the loop includes it.
  // A slot whose Exist is off is skipped, and a species without a live robot gets no entry at all
  // rather than a zero.
  for (int i = 1; i <= HighestRobotSlot; ++i)
    if (RobotTable[i].Exist) ++n[RobotTable[i].FName];
  return n;
}

// Each test starts from a paused world of two species that has run at least two cycles. From there
// a test moves it on by Play or SingleCycle, so no graph gets a point behind its back.
class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = guitest::MakeProgramHome("vivarix-graphs-");
    gui::Services::Shown.clear();
    // The hook looks up answer_ at each dialog instead of copying it, so a test can assign a new
    // answer halfway through and the next dialog uses it.
    gui::Services::AutoAnswer = [this](const gui::Services::Dialog& d) { return answer_(d); };
    gui::Services::EndProcessHook = [](int) {};
    Form1::LeaveMainLoop();
    Form1::Visible = false;
    // The graph stores are static and outlive a test. Emptying them lets each test count points
    // from zero and tell an unopened graph by its empty entry.
    Form1::GraphWindows = {};
    Form1::InternetGraphNames = {};
    IntOpts::InternetNickname = "tester";
    TmpOtps = LiveSettings = SettingsRecord{};
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    F1Mode::RestartRequest = 0;
    F1Mode::F1ContestOn = 0;
    MDIForm1::ignoreerror = MDIForm1::limitgraphics = MDIForm1::oneonten = 0;

    MDIForm1::MainDir = home_.string();
    SetStartupDefaults(TmpOtps);
    TmpOtps.UserSeedOn = -1;
    TmpOtps.UserSeed = 11;
    // The feed test divides cycle numbers by this 4 and looks for it in the axis label, so the
    // three places must change together.
    TmpOtps.GraphInterval = 4;
    TmpOtps.Specie[0] = programtest::ShippedSpecies("Clover.txt", 20, true);
    TmpOtps.Specie[0].Color = 0x00FF00;
    TmpOtps.Specie[1] = programtest::ShippedSpecies("Grazer.txt", 8, false);
    TmpOtps.Specie[1].Color = 0x00A0FF;
    TmpOtps.SpeciesCount = 2;
    ASSERT_TRUE(optionsform::savesett(home_.string() + "\\settings\\lastexit.set"));

    window_ = std::make_unique<gui::MDIForm1>();
    window_->MDIForm_Load({}, {});
    window_->StartNewSimulation();
    ASSERT_TRUE(Form1::LoopRunning());
    // The loop may run past two cycles before the condition is looked at again, so tests read
    // TotalCycles instead of assuming 2.
    ASSERT_TRUE(RunUntil([] { return LiveSettings.TotalCycles >= 2; }));
    window_->Pause();
    graphs_ = window_->Graphs();
  }

  void TearDown() override {
    // The window goes first, while the dialog and end-of-process hooks are still set, so that
    // whatever it raises while closing still meets them.
    window_.reset();
    Form1::GraphWindows = {};
    gui::Services::AutoAnswer = nullptr;
    gui::Services::EndProcessHook = nullptr;
    Form1::LeaveMainLoop();
    guitest::RemoveProgramHome(home_);
  }

  // The entries of the toolbar's graph drop-down, as the user sees them.
  QList<QAction*> MenuEntries() const {
    auto* button = window_->findChild<QToolButton*>(QStringLiteral("Toolbar1.graph"));
    // A missing button or menu gives an empty list, which makes the size check fail instead of
    // dereferencing null.
    return button && button->menu() ? button->menu()->actions() : QList<QAction*>{};
  }

  QAction* Entry(const QString& text) const {
    for (QAction* a : MenuEntries())
      if (a->text() == text) return a;
    return nullptr;
  }

  // Finds the menu text that belongs to number n and triggers that entry, as a click would.
  // Calling it for a graph that is already open goes through the entry again and adds a point to
  // its history.
  gui::grafico* Open(int n) {
    for (const Form1::GraphEntry& e : Form1::GraphMenu)
      if (e.Number == n) Entry(QString::fromLatin1(e.MenuText))->trigger();
    return graphs_->Window(n);
  }

  // The graph must have been opened before: until then its entry in GraphWindows is empty and
  // there is no store to refer to.
  static const grafico::GraphStore& Data(int n) { return *Form1::GraphWindows[n]; }

  static float Latest(int n, const std::string& name) {
    const grafico::GraphStore& g = Data(n);
    const int slot = g.FindSeries(name);
    // A slot at or beyond SeriesCount counts as no series, just like a negative one. Both give -1,
    // which cannot be mistaken for a head count.
    return slot < 0 || slot >= g.SeriesCount ? -1.0f : g.LatestValue(slot);
  }

  fs::path home_;
  std::unique_ptr<gui::MDIForm1> window_;
  gui::GraphWindows* graphs_ = nullptr;
  std::function<Host::Answer(const gui::Services::Dialog&)> answer_ = [](const gui::Services::Dialog&) {
    return Host::Answer::Ok;
  };
};

TEST_F(GraphWindowTest, EveryGraphOpensFromItsEntryWithAFirstPoint) {
  const QList<QAction*> entries = MenuEntries();
  ASSERT_EQ(entries.size(), 14);
  EXPECT_TRUE(entries[12]->isSeparator());
  EXPECT_EQ(entries[13]->text(), QStringLiteral("Reset all graphs"));
  // Taken while the world is paused, so the same count still holds after all the graphs have been
  // opened one by one.
  const std::map<std::string, int> census = Census();

  // The index serves both lists: the menu must show the graphs in the order of GraphMenu, ahead of
  // the separator.
  for (std::size_t i = 0; i < Form1::GraphMenu.size(); ++i) {
    const Form1::GraphEntry& e = Form1::GraphMenu[i];
    EXPECT_EQ(entries[static_cast<int>(i)]->text().toStdString(), e.MenuText);
    gui::grafico* w = Open(e.Number);
    ASSERT_NE(w, nullptr) << e.Title;
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle().toStdString(), e.Title);
    EXPECT_EQ(Data(e.Number).GraphWritePos, 1) << e.Title;
  }
  // What each holds: the species' figures, graph 10 its six series, and graph 12
  // nothing yet (the population files are read after its first figures).
  for (const auto& [name, count] : census) {
    EXPECT_FLOAT_EQ(Latest(1, name), static_cast<float>(count)) << name;
    EXPECT_FLOAT_EQ(Latest(11, name), 1) << name;
  }
  EXPECT_EQ(Data(1).SeriesCount, census.size());
  EXPECT_EQ(Data(10).SeriesCount, 6);
  EXPECT_EQ(Data(12).SeriesCount, 0);
  EXPECT_TRUE(fs::exists(home_ / "Transfers" / "F1" / "tester.pop"));
  // The series is looked up by name because its slot depends on the order of the values, and the
  // colour has to follow it there.
  EXPECT_EQ(Data(1).SeriesColors[Data(1).FindSeries("Grazer.txt")], 0x00A0FF) << "the species' colour";
  const grafico::GraphStore& pop = Data(1);
  for (int i = 1; i < pop.SeriesCount; ++i)
    EXPECT_GE(pop.LatestValue(i - 1), pop.LatestValue(i)) << "the legend lists the largest first";
  EXPECT_EQ(pop.Legend[0].Name, pop.SeriesNames[0]);

  // Opened again, a graph keeps its history and gets one more point.
  graphs_->Window(1)->close();
  // Closing only hides the window. The object and its store stay, which is why the pointer can
  // still be asked here.
  EXPECT_FALSE(graphs_->Window(1)->isVisible());
  Open(1);
  EXPECT_TRUE(graphs_->Window(1)->isVisible());
  EXPECT_EQ(Data(1).GraphWritePos, 2);
}

TEST_F(GraphWindowTest, TheMainLoopFeedsEveryGraphEachGraphInterval) {
  Open(1);
  Open(5)->close();  // a closed graph goes on receiving points
  const auto opened = LiveSettings.TotalCycles;
  window_->Play();
  // Nine further cycles are sure to cross two multiples of 4 wherever the count stood: from 2 to
  // 11 they are 4 and 8.
  ASSERT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles >= opened + 9; }));
  window_->Pause();
  const auto now = LiveSettings.TotalCycles;
  // Integer division counts the multiples of 4 after opened, up to and including now. From 3 to 12
  // it gives 3 - 0 = 3, for cycles 4, 8 and 12.
  const int feeds = static_cast<int>(now / 4 - opened / 4);
  EXPECT_GE(feeds, 2);
  EXPECT_EQ(Data(1).GraphWritePos, 1 + feeds);
  EXPECT_EQ(Data(5).GraphWritePos, 1 + feeds);
  // The loop feeds the graphs that have been opened and creates no store for the others.
  EXPECT_FALSE(Form1::GraphWindows[2]);
  EXPECT_NE(Data(1).XLabel.find(" 4 cycles per data point. "), std::string::npos);
}

TEST_F(GraphWindowTest, UpdateNowFeedsItsOwnGraphAtOnce) {
  Open(1);
  gui::grafico* energy = Open(5);
  // The world moves on without a feed, then the button asks for one.
  for (int i = 0; i < 3; ++i) window_->SingleCycle();
  QTest::mouseClick(energy->UpdateNow(), Qt::LeftButton);
  EXPECT_EQ(Data(5).GraphWritePos, 2);
  EXPECT_EQ(Data(1).GraphWritePos, 1);

  // Energy sum and head count per species, from which the expected mean of graph 5 is worked out
  // independently of the graph code.
  std::map<std::string, std::pair<double, int>> sums;
  for (int i = 1; i <= HighestRobotSlot; ++i) {
    if (!RobotTable[i].Exist) continue;
    auto& s = sums[RobotTable[i].FName];
    s.first += RobotTable[i].Nrg;
    ++s.second;
  }
  // The margin of 0.05 is half a step of the first decimal, so a mean kept to one decimal passes:
  // 12.34 held as 12.3 is off by 0.04. The extra 0.001 covers float error.
  for (const auto& [name, s] : sums)
    EXPECT_NEAR(Latest(5, name), s.first / s.second, 0.05 + 1e-3) << name;
  EXPECT_EQ(energy->Store().Legend[0].Value, grafico::ValueText(Data(5).LatestValue(0)));

  // The name in the legend tells the value in its tool tip.
  const QPoint at = energy->NameRect(0).center().toPoint();
  // The event is sent straight to the window, so there is no hover delay to wait for, and the tip
  // can be read as soon as sendEvent returns.
  QHelpEvent help(QEvent::ToolTip, at, energy->mapToGlobal(at));
  QCoreApplication::sendEvent(energy, &help);
  EXPECT_EQ(QToolTip::text().toStdString(), Data(5).Legend[0].Value);
}

TEST_F(GraphWindowTest, ResetAllGraphsAsksAndThenStartsEveryGraphAfresh) {
  Open(1);
  Open(6);
  // The second opening gives graph 1 two points, so that a reset to one point differs from a graph
  // left alone.
  Open(1);
  ASSERT_EQ(Data(1).GraphWritePos, 2);
  QAction* reset = Entry(QStringLiteral("Reset all graphs"));
  ASSERT_NE(reset, nullptr);
  // With the file gone, its presence later shows that the reset wrote it, and its absence after
  // Cancel shows that nothing was started.
  fs::remove(home_ / "Transfers" / "F1" / "tester.pop");

  answer_ = [](const gui::Services::Dialog&) { return Host::Answer::Cancel; };
  reset->trigger();
  ASSERT_FALSE(gui::Services::Shown.empty());
  EXPECT_EQ(gui::Services::Shown.back().text, QStringLiteral("Are you sure you want to reset graphs?"));
  EXPECT_EQ(Data(1).GraphWritePos, 2);
  EXPECT_FALSE(fs::exists(home_ / "Transfers" / "F1" / "tester.pop"));

  answer_ = [](const gui::Services::Dialog&) { return Host::Answer::Ok; };
  reset->trigger();
  // One point and not none: the reset empties the store and feeds it again at once.
  EXPECT_EQ(Data(1).GraphWritePos, 1);
  EXPECT_EQ(Data(6).GraphWritePos, 1);
  EXPECT_EQ(Data(1).SeriesCount, Census().size());
  EXPECT_TRUE(fs::exists(home_ / "Transfers" / "F1" / "tester.pop")) << "even without an internet graph";
  EXPECT_FALSE(Form1::GraphWindows[12]);
}

TEST_F(GraphWindowTest, TheWindowResizesAndPaintsItsSeriesInTheirColours) {
  gui::grafico* w = Open(1);
  for (int i = 0; i < 4; ++i) {
    window_->SingleCycle();
    QTest::mouseClick(w->UpdateNow(), Qt::LeftButton);
  }
  w->resize(900, 500);
  // The resize has to be handled before the frame is read, or the old layout would be compared.
  QCoreApplication::processEvents();
  const grafico::Rect frame = w->Store().Frame;
  // Sizes are in twips, 15 to the pixel. An outer width of 900 pixels is 13500 twips, which leaves
  // a frame of 10800 twips or 720 pixels.
  EXPECT_FLOAT_EQ(frame.Width, static_cast<float>(w->OuterTwips().width() - 2700));
  EXPECT_FLOAT_EQ(frame.Height, static_cast<float>(w->OuterTwips().height() - 800));
  const QRect button = w->UpdateNow()->geometry();
  // QRect::right() is the last pixel inside the rectangle, hence the + 1 to get the edge that
  // lines up with the frame.
  EXPECT_NEAR(button.right() + 1, (frame.Left + frame.Width) / 15.0, 1.0);

  const QImage shot = w->grab().toImage();
  // The scan below uses window pixels as image pixels, which holds only if the grab is not scaled.
  ASSERT_EQ(shot.width(), 900);
  // Every series' colour is in the frame, at the right end where the points are.
  const QRect plot(int(frame.Left / 15), int(frame.Top / 15), int(frame.Width / 15), int(frame.Height / 15));
  for (int i = 0; i < w->Store().SeriesCount; ++i) {
    const std::int32_t c = w->Store().SeriesColors[i];
    // The lowest byte is red and the third is blue, so 0x00A0FF becomes red 255, green 160, blue
    // 0.
    const QColor want(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    int hits = 0;
    // Searches the last 40 columns inside the frame for exact matches; a pixel blended with the
    // background does not count.
    for (int y = plot.top() + 1; y < plot.bottom(); ++y)
      for (int x = plot.right() - 40; x < plot.right(); ++x) hits += shot.pixelColor(x, y) == want;
    EXPECT_GT(hits, 0) << w->Store().SeriesNames[i];
  }
  // A window too small keeps its layout.
  w->resize(100, 40);
  QCoreApplication::processEvents();
  // At 100 pixels, 1500 twips, taking off 2700 would give a negative width, so the frame of the
  // 900 pixel window has to remain.
  EXPECT_FLOAT_EQ(w->Store().Frame.Width, frame.Width);
}

}  // namespace
