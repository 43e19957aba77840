// The species tab as the user works it: species added through the file dialog,
// selected, edited in the frame, duplicated and deleted, a custom colour composed
// in the colour dialog, and the placement box dragged and resized with the mouse.
// The tab stands in a window of its own here, as it stands in the settings dialog.

#include "app/Forms.h"
#include "app/gui/Services.h"
#include "settings/ColorForm.h"
#include "settings/SettingsRecord.h"
#include "settings/SpeciesTable.h"
#include "settings/gui/PlacementEditor.h"
#include "settings/gui/SpeciesTab.h"
#include "storage/stringops.h"

#include "tests/gui/GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test drives a real tab in its own window with simulated mouse and key input, then checks
// the global TmpOtps table that the tab edits. TmpOtps, CurrSpec, MainDir and the Services records
// and callbacks outlive a test, so SetUp resets or replaces them before the tab is built.
class SpeciesTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = guitest::MakeProgramHome("vivarix-species-");
    MDIForm1::MainDir = home_.string();
    TmpOtps = SettingsRecord{};
    optionsform::CurrSpec = -1;
    gui::Services::Shown.clear();
    gui::Services::FileRequests.clear();
    // Message boxes get Ok at once, so a test never waits on one. What was shown can still be read
    // from Services::Shown.
    gui::Services::AutoAnswer = [](const gui::Services::Dialog&) { return Host::Answer::Ok; };
    // Answers file dialogs from the front of files_, one path per request. An empty queue gives an
    // empty QString, which stands for a cancelled dialog, so a test queues a path before the click
    // that needs it.
    gui::Services::FileAnswer = [this](const gui::Services::FileRequest&) {
      if (files_.empty()) return QString();
      QString f = files_.front();
      files_.pop_front();
      return f;
    };
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    tab_ = new gui::SpeciesTab(TmpOtps, window_.get());
    layout->addWidget(tab_);
    window_->show();
    // The tests send mouse positions taken from widget geometry, which is settled only once the
    // window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  void TearDown() override {
    // Deleting the window also deletes the tab, its child, so tab_ dangles from here on. It goes
    // first, while the callbacks and the program home it may use still exist.
    window_.reset();
    gui::Services::AutoAnswer = nullptr;
    gui::Services::FileAnswer = nullptr;
    guitest::RemoveProgramHome(home_);
  }

  // A missing child is recorded as a failure but does not stop the test, and the null pointer is
  // still returned. The callers use the result unchecked, so a wrong object name ends in a crash
  // right after the message.
  template <typename W>
  W* Find(const char* name) const {
    W* w = tab_->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  // "Add species" answered with the shipped robot `name`.
  void AddShipped(const char* name) {
    files_.push_back(QString::fromStdString((home_ / "robots" / name).string()));
    Click("AddSpec");
  }
  // The click goes to the viewport because visualItemRect gives viewport coordinates and an item
  // view takes its mouse input there. Using a real click rather than setCurrentRow exercises the
  // selection as the user makes it.
  void SelectEntry(int row) {
    QListWidget* list = Find<QListWidget>("SpecList");
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Ctrl+A selects the old text so that the first key replaces it. The keys arrive one at a time,
  // so the tab sees each intermediate text, such as "1", "12", "12." and "12.5".
  void Type(const char* box, const char* text) {
    QLineEdit* e = Find<QLineEdit>(box);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, QLatin1String(text));
  }
  QWidget* Ipb() const { return tab_->findChild<QWidget*>(QStringLiteral("IPB")); }

  fs::path home_;
  gui::Services services_{nullptr};  // the core's messages, recorded under AutoAnswer
  std::deque<QString> files_;
  std::unique_ptr<QWidget> window_;
  gui::SpeciesTab* tab_ = nullptr;
};

TEST_F(SpeciesTabTest, AddSelectAndEditASpecies) {
  AddShipped("Grazer.txt");
  ASSERT_EQ(gui::Services::FileRequests.size(), 1u);
  EXPECT_EQ(gui::Services::FileRequests[0].folder, QString::fromStdString(stringops::DisplayPath("&#\\robots")));
  EXPECT_EQ(gui::Services::FileRequests[0].title, QStringLiteral("Choose a DNA file to load"));
  // AddShipped used up the only queued path, so this request gets an empty name and the count
  // below has to stay at 1.
  Click("AddSpec");  // the dialog cancelled
  ASSERT_EQ(TmpOtps.SpeciesCount, 1);
  QListWidget* list = Find<QListWidget>("SpecList");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Grazer.txt"));
  EXPECT_EQ(TmpOtps.Specie[0].Path, "&#\\robots");
  EXPECT_EQ(optionsform::CurrSpec, -1);  // a new entry is not selected

  // Nothing reaches the table before a selection.
  Type("SpecQty", "44");
  // 5 is the count the species was added with. The 44 typed into the box is not stored while
  // CurrSpec is -1.
  EXPECT_EQ(TmpOtps.Specie[0].StartCount, 5);

  SelectEntry(0);
  EXPECT_EQ(optionsform::CurrSpec, 0);
  // Numbers are shown with a leading space, which the comparison has to include.
  EXPECT_EQ(Find<QLineEdit>("SpecQty")->text(), QStringLiteral(" 5"));
  EXPECT_EQ(Find<QLineEdit>("SpecNrg")->text(), QStringLiteral(" 3000"));
  EXPECT_TRUE(Find<QTextEdit>("CommentBox")->toPlainText().contains(QStringLiteral("#name: Grazer.txt")));

  Type("SpecQty", "12.5");
  // The fraction is dropped, not rounded up: "12.5" is stored as 12.
  EXPECT_EQ(TmpOtps.Specie[0].StartCount, 12);
  Click("IndNum30");
  EXPECT_EQ(TmpOtps.Specie[0].StartCount, 30);
  QTest::mouseClick(Find<QWidget>("UpDown1Up"), Qt::LeftButton);
  EXPECT_EQ(TmpOtps.Specie[0].StartCount, 31);
  Type("SpecNrg", "abc");
  // Text that holds no number is stored as 0 instead of keeping the earlier energy.
  EXPECT_EQ(TmpOtps.Specie[0].StartEnergy, 0);
  Click("InNrg5000");
  EXPECT_EQ(TmpOtps.Specie[0].StartEnergy, 5000);

  QTest::mouseClick(Find<QCheckBox>("SpecVeg"), Qt::LeftButton);
  QTest::mouseClick(Find<QCheckBox>("VirusImmuneCheck"), Qt::LeftButton);
  // A ticked box is stored as -1 and an unticked one as 0, so a comparison with 1 would fail.
  EXPECT_EQ(TmpOtps.Specie[0].Veg, -1);
  EXPECT_EQ(TmpOtps.Specie[0].VirusImmune, -1);
  QTest::mouseClick(Find<QCheckBox>("SpecVeg"), Qt::LeftButton);
  EXPECT_EQ(TmpOtps.Specie[0].Veg, 0);

  // The colour list: from "Green" (0) one down is "Red".
  QComboBox* col = Find<QComboBox>("SpecCol");
  EXPECT_EQ(col->currentIndex(), 0);
  col->setFocus();
  QTest::keyClick(col, Qt::Key_Down);
  EXPECT_EQ(TmpOtps.Specie[0].ColorIndex, 1);
  // The colour holds red in its low byte, then green, then blue: 0x3C3CC8 is red 200, green 60,
  // blue 60.
  EXPECT_EQ(TmpOtps.Specie[0].Color, 0x3C3CC8);

  const auto skin = TmpOtps.Specie[0].Skin;
  Click("SkinChange");
  EXPECT_NE(TmpOtps.Specie[0].Skin, skin);
}

TEST_F(SpeciesTabTest, DuplicateDeleteAndDeleteAll) {
  AddShipped("Grazer.txt");
  AddShipped("Hunter.txt");
  SelectEntry(0);
  // 17 differs from the count of 5 that a new species gets, so finding it in the duplicate shows
  // that the settings were copied and not set afresh.
  Type("SpecQty", "17");
  // Duplicating asks for a file as well: the copy takes its name from the chosen file and its
  // settings from the selected species.
  files_.push_back(QString::fromStdString((home_ / "robots" / "Moss.txt").string()));
  Click("DuplicaButt");
  ASSERT_EQ(TmpOtps.SpeciesCount, 3);
  EXPECT_EQ(TmpOtps.Specie[2].Name, "Moss.txt");
  EXPECT_EQ(TmpOtps.Specie[2].StartCount, 17);

  TmpOtps.Specie[1].Native = 0;  // a species that came from elsewhere
  SelectEntry(1);
  gui::Services::Shown.clear();
  Click("DuplicaButt");
  ASSERT_EQ(gui::Services::Shown.size(), 1u);
  EXPECT_EQ(gui::Services::Shown[0].text,
            QStringLiteral("Sorry, but you can only duplicate bots that originated in this simulation."));
  EXPECT_EQ(TmpOtps.SpeciesCount, 3);

  Click("DelSpec");
  QListWidget* list = Find<QListWidget>("SpecList");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("Moss.txt"));
  // Deleting row 1 moves the later species down a slot, so Moss.txt goes from 2 to 1. The slot
  // left at the end is cleared too, and the list rows keep matching the table indexes.
  EXPECT_EQ(TmpOtps.Specie[1].Name, "Moss.txt");
  EXPECT_TRUE(TmpOtps.Specie[2].Name.empty());
  EXPECT_EQ(TmpOtps.SpeciesCount, 2);
  EXPECT_FALSE(Find<QWidget>("SpeciesFrame")->isEnabled());

  Click("ClearSpec");
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(TmpOtps.SpeciesCount, 0);
  EXPECT_TRUE(TmpOtps.Specie[0].Name.empty());

  // The frame stays disabled until the next selection.
  gui::Services::Shown.clear();
  // With the button enabled and nothing selected, this click would bring up "Please select a
  // species.". An empty Shown therefore proves that the click never reached the handler.
  Click("MutRatesBut");
  EXPECT_TRUE(gui::Services::Shown.empty());
}

TEST_F(SpeciesTabTest, MutationRatesNeedASelectedSpecies) {
  AddShipped("Grazer.txt");
  int requested = 0;
  // The lambda holds a reference to a local, and the connection lasts until TearDown deletes the
  // tab, so the signal must not be emitted after the test body ends.
  QObject::connect(tab_, &gui::SpeciesTab::MutationRatesRequested, [&requested] { ++requested; });
  gui::Services::Shown.clear();
  Click("MutRatesBut");
  ASSERT_EQ(gui::Services::Shown.size(), 1u);
  EXPECT_EQ(gui::Services::Shown[0].text, QStringLiteral("Please select a species."));
  SelectEntry(0);
  Click("MutRatesBut");
  EXPECT_EQ(requested, 1);
  EXPECT_EQ(optionsform::CurrSpec, 0);
}

TEST_F(SpeciesTabTest, ACustomColourIsComposedInTheColourDialog) {
  AddShipped("Grazer.txt");
  SelectEntry(0);
  // Set directly in the table so the dialog opens on known values: the middle byte, 0xC8, is the
  // 200 expected on the green slider.
  TmpOtps.Specie[0].Color = 0x3CC83C;
  QComboBox* col = Find<QComboBox>("SpecCol");
  bool answered = false;
  // Has to be called before the key press that opens the dialog, because that press does not
  // return while the dialog is open. The zero timer fires inside the dialog's own event loop. A
  // failed ASSERT leaves only the lambda, so answered stays false and the caller's check stops the
  // test.
  auto answer = [&answered](bool use) {
    QTimer::singleShot(0, [&answered, use] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Define colour..."));
      auto* blue = dialog->findChild<QSlider*>(QStringLiteral("SliderB"));
      EXPECT_EQ(dialog->findChild<QSlider*>(QStringLiteral("SliderG"))->value(), 200);
      blue->setFocus();
      QTest::keyClick(blue, Qt::Key_End);
      EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("LabelB"))->text(), QStringLiteral(" 255"));
      if (use)
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("UseColor")), Qt::LeftButton);
      else
        dialog->close();
      answered = true;
    });
  };
  answer(true);
  col->setFocus();
  col->setCurrentIndex(8);
  QTest::keyClick(col, Qt::Key_Down);  // "Custom"
  ASSERT_TRUE(answered);
  // Only blue was moved, to 255, so the top byte becomes FF while green C8 and red 3C stay as they
  // were.
  EXPECT_EQ(TmpOtps.Specie[0].Color, 0xFFC83C);
  EXPECT_EQ(TmpOtps.Specie[0].ColorIndex, 9);
  EXPECT_EQ(optionsform::CurrSpec, -1);  // the dialog's return drops the selection

  SelectEntry(0);
  answered = false;
  answer(false);
  col->setFocus();
  {
    // The step back to 8 is hidden from the tab, so only the key press that follows, from 8 to 9,
    // is seen as a choice.
    QSignalBlocker block(col);
    col->setCurrentIndex(8);
  }
  QTest::keyClick(col, Qt::Key_Down);
  ASSERT_TRUE(answered);
  EXPECT_EQ(TmpOtps.Specie[0].Color, 0xFFC83C);  // the close box keeps the colour it opened with
}

TEST_F(SpeciesTabTest, ThePlacementBoxIsDraggedAndResizedWithTheMouse) {
  AddShipped("Grazer.txt");
  SelectEntry(0);
  QWidget* ipb = Ipb();
  ASSERT_NE(ipb, nullptr);
  // Twips per pixel, at 1440 twips to the inch: 15 at 96 dpi. The factors are worked out for each
  // axis, as the two resolutions may differ.
  const double tx = 1440.0 / ipb->logicalDpiX(), ty = 1440.0 / ipb->logicalDpiY();
  const double a = ipb->width() * tx, b = ipb->height() * ty;
  SpeciesRecord& sp = TmpOtps.Specie[0];
  QWidget* band = nullptr;

  // Moved up and left, partly out of the field.
  QTest::mousePress(ipb, Qt::LeftButton, {}, QPoint(50, 50));
  // The band is looked up from window_, not from ipb, and the pointer is kept for the later drags
  // in this test.
  band = window_->findChild<QWidget*>(QStringLiteral("DragRect"));
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->isVisible());
  QTest::mouseMove(ipb, QPoint(30, 40));
  QTest::mouseRelease(ipb, Qt::LeftButton, {}, QPoint(30, 40));
  EXPECT_FALSE(band->isVisible());
  // The box first fills the field, and the drag shifts it by -20 and -10 pixels. The stored left
  // and top stop at 0, while the widget itself stays at (-20, -10).
  EXPECT_EQ(sp.PosLeft, 0);
  EXPECT_EQ(sp.PosTop, 0);
  // Positions are stored as fractions of the field. In a field 200 pixels wide the right edge
  // would be at 180 / 200 = 0.9.
  EXPECT_FLOAT_EQ(sp.PosRight, float((ipb->width() - 20) * tx / a));
  EXPECT_FLOAT_EQ(sp.PosBottom, float((ipb->height() - 10) * ty / b));
  EXPECT_EQ(ipb->findChild<QWidget*>(QStringLiteral("Initial_Position"))->geometry().topLeft(), QPoint(-20, -10));

  Click("PosReset");
  EXPECT_EQ(sp.PosRight, 1);
  EXPECT_EQ(sp.PosBottom, 1);

  // A move that shows the handles, then the top-left handle dragged inwards.
  QTest::mousePress(ipb, Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseMove(ipb, QPoint(60, 55));
  QTest::mouseRelease(ipb, Qt::LeftButton, {}, QPoint(60, 55));
  EXPECT_FLOAT_EQ(sp.PosLeft, float(10 * tx / a));
  // Moving right by 10 pixels pushes the right edge out of the field, and its stored value stops
  // at 1.
  EXPECT_EQ(sp.PosRight, 1);
  QWidget* handle = ipb->findChild<QWidget*>(QStringLiteral("picHandle0"));
  ASSERT_TRUE(handle->isVisible());
  const QPoint grip = handle->geometry().center();
  QTest::mousePress(ipb, Qt::LeftButton, {}, grip);
  EXPECT_FALSE(handle->isVisible());
  QTest::mouseMove(ipb, QPoint(40, 30));
  QTest::mouseRelease(ipb, Qt::LeftButton, {}, QPoint(40, 30));
  // The dragged corner lands where the pointer is released, at (40, 30), while the opposite corner
  // keeps its place.
  EXPECT_FLOAT_EQ(sp.PosLeft, float(40 * tx / a));
  EXPECT_FLOAT_EQ(sp.PosTop, float(30 * ty / b));
  EXPECT_EQ(sp.PosRight, 1);
  EXPECT_EQ(sp.PosBottom, 1);

  // A resize begun with the right button goes on after its release and ends only
  // with the left button's; dragged past the opposite corner it is stored in order.
  const float left = sp.PosLeft;
  QWidget* bar = ipb->findChild<QWidget*>(QStringLiteral("RobPlacLine3"));  // the right edge
  ASSERT_TRUE(bar->isVisible());
  const QPoint edge = bar->geometry().center();
  QTest::mousePress(ipb, Qt::RightButton, {}, edge);
  QTest::mouseRelease(ipb, Qt::RightButton, {}, edge);
  EXPECT_EQ(sp.PosLeft, left);
  EXPECT_TRUE(band->isVisible());
  QTest::mouseMove(ipb, QPoint(20, edge.y()));
  QTest::mousePress(ipb, Qt::LeftButton, {}, QPoint(20, edge.y()));
  QTest::mouseRelease(ipb, Qt::LeftButton, {}, QPoint(20, edge.y()));
  // The left edge stood at 40 pixels and the right edge was dragged to 20. The two change roles
  // when stored, so PosLeft is 20 pixels and PosRight takes the old left value.
  EXPECT_FLOAT_EQ(sp.PosLeft, float(20 * tx / a));
  EXPECT_FLOAT_EQ(sp.PosRight, left);
  EXPECT_FALSE(band->isVisible());
}

TEST_F(SpeciesTabTest, WithNoSpeciesSelectedTheBoxMovesAndNothingIsStored) {
  AddShipped("Grazer.txt");
  // A copy of the whole record, so the comparison at the end catches a change to any field that
  // SettingsRecord's equality covers, not just the position.
  const SettingsRecord before = TmpOtps;
  QWidget* ipb = Ipb();
  QTest::mousePress(ipb, Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseMove(ipb, QPoint(70, 60));
  QTest::mouseRelease(ipb, Qt::LeftButton, {}, QPoint(70, 60));
  Click("PosReset");
  QTest::mouseClick(Find<QCheckBox>("SpecVeg"), Qt::LeftButton);
  EXPECT_EQ(TmpOtps, before);
}

}  // namespace

namespace {

TEST_F(SpeciesTabTest, TheListIsRebuiltFromTheTableAndActivationDropsTheSelection) {
  AddShipped("Grazer.txt");
  AddShipped("Hunter.txt");
  // As after "Load settings": the table holds species the list does not show yet.
  TmpOtps.Specie[2] = TmpOtps.Specie[0];
  TmpOtps.Specie[2].Name = "Clover.txt";
  // Emptied so that the Clover text found after the rebuild can't have been carried over in the
  // copy of Grazer's record.
  TmpOtps.Specie[2].Comment.clear();
  TmpOtps.SpeciesCount = 3;
  tab_->datatolist();
  QListWidget* list = Find<QListWidget>("SpecList");
  // Three rows and not five: the two entries already listed are replaced, not added to.
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(tab_->Entries(), (std::vector<std::string>{"Grazer.txt", "Hunter.txt", "Clover.txt"}));
  EXPECT_NE(TmpOtps.Specie[2].Comment.find("Clover"), std::string::npos);

  SelectEntry(2);
  QTest::mouseClick(Find<QCheckBox>("BlockSpec"), Qt::LeftButton);
  EXPECT_EQ(TmpOtps.Specie[2].Fixed, -1);
  tab_->Activate();
  EXPECT_EQ(optionsform::CurrSpec, -1);
  EXPECT_EQ(list->currentRow(), -1);
  EXPECT_FALSE(Find<QCheckBox>("BlockSpec")->isChecked());
  EXPECT_EQ(TmpOtps.Specie[2].Fixed, -1);  // unticking after the selection was dropped stores nothing
  SelectEntry(2);
  // Selecting the entry again ticks the box from the stored -1, so Activate cleared only the
  // display.
  EXPECT_TRUE(Find<QCheckBox>("BlockSpec")->isChecked());
}

}  // namespace
