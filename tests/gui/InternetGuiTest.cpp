// Internet mode in the program, against a real FTP server on 127.0.0.1: the
// toolbar button switches it on and off (check mark, lights, banner, caption, the
// log window and its caption), Ctrl+L shows the log, an empty nickname leaves the
// mode off; the event notifier hides on "close".

#include "app/gui/Form1.h"
#include "app/gui/MDIForm1.h"
#include "app/gui/Services.h"
#include "net/IntOpts.h"
#include "net/InternetMode.h"
#include "net/LogForm.h"
#include "net/gui/InternetWindows.h"
#include "net/gui/LogForm.h"
#include "net/gui/NetEvent.h"
#include "settings/SettingsRecord.h"
#include "settings/optionsform.h"
#include "storage/SettingsFile.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "world/Robots.h"
#include "world/Teleport.h"

#include "tests/FtpTestServer.h"
#include "tests/ProgramTestWorld.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;

using guitest::RunUntil;

// Runs the program's window against a saved world of two species and checks what the internet
// controls show together with the static state behind them. SetUp loads the window but starts no
// simulation; the tests that switch the mode call StartNewSimulation themselves, after setting
// nickname, server and login, and then press the button through ClickInternetButton. The notifier
// tests need neither a simulation nor a server. The teleporter table, the mode flag and the log
// text outlive a window, so they are cleared around each test.
class InternetGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = guitest::MakeProgramHome("vivarix-net-gui-");
    // Has to be in the environment before the window loads, since the first test expects to find
    // it in IntOpts::FtpPassword without having set it.
    qputenv("VIVARIX_FTP_PASSWORD", FtpTestServer::Password);
    gui::Services::Shown.clear();
    gui::Services::AutoAnswer = [](const gui::Services::Dialog&) { return Host::Answer::Ok; };
    gui::Services::EndProcessHook = [](int) {};
    Form1::LeaveMainLoop();
    TmpOtps = SettingsRecord{};
    LiveSettings = SettingsRecord{};
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    LogForm::InternetLogText.clear();
    InternetMode::On = false;
    IntOpts::FtpFailures = 0;

    ASSERT_TRUE(guitest::WriteLastExit(home_, 7,
                                       {programtest::ShippedSpecies("Clover.txt", 10, true),
                                        programtest::ShippedSpecies("Grazer.txt", 4, false)}));
    window_ = std::make_unique<gui::MDIForm1>();
    window_->MDIForm_Load({}, {});
    // Belongs to the window: the pointer is good only until window_ is reset.
    internet_ = window_->Internet();
    ASSERT_NE(internet_, nullptr);
    // Wide enough that the whole toolbar shows, as on a desktop screen.
    window_->showNormal();
    window_->resize(1400, 700);
  }

  void TearDown() override {
    window_.reset();
    gui::Services::AutoAnswer = nullptr;
    gui::Services::EndProcessHook = nullptr;
    Form1::LeaveMainLoop();
    // A test that stops halfway can leave the mode's teleporter in the static table, where the
    // next test would count it.
    TeleporterTable = {};
    TeleporterCount = 0;
    InternetMode::On = false;
    IntOpts::InternetNickname.clear();
    IntOpts::FtpServerName.clear();
    IntOpts::FtpLogin.clear();
    IntOpts::FtpPassword.clear();
    qunsetenv("VIVARIX_HOME");
    qunsetenv("VIVARIX_FTP_PASSWORD");
    std::error_code ignored;
    // The error code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    fs::remove_all(home_, ignored);
  }

  // A click on the toolbar's internet button, as the user gives it.
  void ClickInternetButton() {
    QToolBar* bar = window_->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    // The toolbar makes the button for the action itself, so it has to be asked for the widget. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(internet_->F1InternetButton()));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
  }

  // isVisible() also needs every parent to be shown, so a light counts as lit only because SetUp
  // has shown the window.
  static bool LightShown(QLabel* light) { return light->isVisible(); }

  fs::path home_;
  std::unique_ptr<gui::MDIForm1> window_;
  gui::InternetWindows* internet_ = nullptr;
};

TEST_F(InternetGuiTest, TheButtonSwitchesInternetModeOnAndOffAgainstTheServer) {
  // Lives until the end of the test body, while the window is destroyed later in TearDown. The
  // mode is switched off again before that.
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  EXPECT_EQ(IntOpts::FtpPassword, FtpTestServer::Password);
  IntOpts::InternetNickname = "ann";
  IntOpts::FtpServerName = server.Address();
  IntOpts::FtpLogin = FtpTestServer::User;
  window_->StartNewSimulation();
  // Read after the start of the simulation, as the base to which the mode adds its suffix and to
  // which the caption must return.
  const QString caption = window_->windowTitle();
  EXPECT_FALSE(LightShown(internet_->StatusGreen()));
  EXPECT_FALSE(LightShown(internet_->StatusRed()));

  ClickInternetButton();
  EXPECT_TRUE(internet_->F1Internet()->isChecked());
  EXPECT_EQ(window_->windowTitle(), caption + QStringLiteral("    Internet Mode"));
  EXPECT_TRUE(internet_->Banner()->isVisible());
  EXPECT_TRUE(LightShown(internet_->StatusGreen()));
  EXPECT_FALSE(LightShown(internet_->StatusRed()));
  EXPECT_TRUE(internet_->Log()->isVisible());
  // The mode works through one teleporter of its own, which sits in slot 1; the setting of its
  // PollCountdown below relies on that.
  ASSERT_EQ(TeleporterCount, 1);

  // The next poll publishes the population file and shows the exchange in the log.
  TeleporterTable[1].PollCountdown = 0;
  // The file is named after the nickname and is looked for at both ends: in the server's folder
  // first, then in the program's own Transfers folder.
  ASSERT_TRUE(RunUntil([&] { return fs::exists(server.Pop() / "ann.pop"); }));
  ASSERT_TRUE(RunUntil([&] { return fs::exists(home_ / "Transfers" / "F1" / "ann.pop"); }));
  // The condition never holds, so this simply keeps the event loop going for 200 ms to let the
  // exchange finish and the caption follow. The false it returns is of no interest.
  RunUntil([] { return false; }, 200);
  EXPECT_TRUE(internet_->Log()->windowTitle().startsWith(QStringLiteral("Internet Log  -  ")))
      << internet_->Log()->windowTitle().toStdString();
  // How many robots went out depends on how the shipped species move; the counts
  // stand in the caption's fixed layout.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("      Out: \\d+     In: \\d+    Sims: "))
                  .match(internet_->Log()->windowTitle())
                  .hasMatch())
      << internet_->Log()->windowTitle().toStdString();
  EXPECT_TRUE(LightShown(internet_->StatusGreen()));
  EXPECT_EQ(IntOpts::FtpFailures, 0);

  ClickInternetButton();
  // Switching off may take some turns of the event loop. The result can be ignored because the
  // next line checks the same condition.
  RunUntil([&] { return !internet_->F1Internet()->isChecked(); }, 3000);
  EXPECT_FALSE(internet_->F1Internet()->isChecked());
  EXPECT_EQ(window_->windowTitle(), caption);
  EXPECT_FALSE(internet_->Banner()->isVisible());
  EXPECT_EQ(TeleporterCount, 0);
  // The light and the log stay.
  EXPECT_TRUE(LightShown(internet_->StatusGreen()));
  EXPECT_TRUE(internet_->Log()->isVisible());
  EXPECT_FALSE(internet_->Log()->TextBox()->toPlainText().contains(QString::fromLatin1(FtpTestServer::Password)));
}

TEST_F(InternetGuiTest, NoNicknameLeavesTheModeOffAndTheLogCollectsWhileClosed) {
  IntOpts::InternetNickname.clear();
  window_->StartNewSimulation();
  ClickInternetButton();
  // The click went to a checkable button, so refusing the mode must also leave its check mark off.
  EXPECT_FALSE(internet_->F1Internet()->isChecked());
  EXPECT_FALSE(InternetMode::On);
  EXPECT_EQ(TeleporterCount, 0);
  ASSERT_FALSE(gui::Services::Shown.empty());
  EXPECT_EQ(gui::Services::Shown.back().text,
            QStringLiteral("You must specify an Internet nickname before switching to F1 Internet mode."));

  EXPECT_FALSE(internet_->Log()->isVisible());
  // The text is kept in LogForm and not in the window, so a line added now must be there when the
  // log is first shown.
  LogForm::AddLog("while closed");
  // Qt matches a window's shortcuts only while that window is active, so without this the key
  // press could go unheard.
  QApplication::setActiveWindow(window_.get());
  QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_TRUE(internet_->Log()->isVisible());
  // Each entry starts with a line break, followed by time stamp, colon and text. The log therefore
  // begins with an empty line and ends without a break.
  EXPECT_TRUE(internet_->Log()->TextBox()->toPlainText().startsWith(QStringLiteral("\n")));
  EXPECT_TRUE(internet_->Log()->TextBox()->toPlainText().endsWith(QStringLiteral(": while closed")));
  LogForm::AddLog("while open");
  EXPECT_TRUE(internet_->Log()->TextBox()->toPlainText().endsWith(QStringLiteral(": while closed\n") +
                                                                    QString::fromStdString(Host::Get().LogTimestamp()) +
                                                                    QStringLiteral(": while open")));
}

TEST_F(InternetGuiTest, TheNotifierShowsItsTextAndHidesOnClose) {
  gui::NetEvent* note = internet_->Notifier();
  note->Appear(QStringLiteral("news"));
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->Text()->text(), QStringLiteral("news"));
  EXPECT_TRUE(note->Timer1().isActive());
  QTest::mouseClick(note->CloseLabel(), Qt::LeftButton);
  EXPECT_FALSE(note->isVisible());
  // The timer runs only while the notifier is shown; closing it by hand must stop the timer as
  // well.
  EXPECT_FALSE(note->Timer1().isActive());
}

TEST_F(InternetGuiTest, TheNotifierIsDraggedByItsBodyOrTextButNotAboveTheScreenByItsText) {
  gui::NetEvent* note = internet_->Notifier();
  note->Appear(QStringLiteral("news"));
  // Delivers one mouse event directly to the widget. The screen position is worked out afresh each
  // time, because the window may have moved since the event before.
  auto send = [](QWidget* w, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  // The points grab and to are relative to the widget pressed; start and want are positions of the
  // notifier itself.
  struct Case {
    bool byText;
    QPoint grab, to;
    QPoint start, want;
  };
  // A free drag ends at start + to - grab: the first case gives 100 + 30 - 10 = 120 and 100 + 25 -
  // 10 = 115. In the last case 5 + 5 - 20 = -10 is held at 0.
  const Case cases[] = {
      {false, {10, 10}, {30, 25}, {100, 100}, {120, 115}},
      {false, {0, 0}, {30, 25}, {100, 100}, {100, 100}},  // a press at the corner starts no drag
      {false, {10, 20}, {10, 5}, {100, 5}, {100, -10}},    // the body can leave the screen at the top
      {true, {10, 20}, {10, 5}, {100, 5}, {100, 0}},       // the text cannot
  };
  for (const Case& c : cases) {
    // Every case sets its own position, so the drag before it has no influence.
    note->move(c.start);
    QWidget* target = c.byText ? static_cast<QWidget*>(note->Text()) : note;
    send(target, QEvent::MouseButtonPress, c.grab);
    send(target, QEvent::MouseMove, c.to);
    send(target, QEvent::MouseButtonRelease, c.to);
    EXPECT_EQ(note->pos(), c.want) << c.byText << " " << c.grab.x() << "," << c.grab.y();
  }
}

}  // namespace
