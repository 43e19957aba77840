// The localisation of a window: which controls take which texts of the string
// table, and that every failed step leaves the design text in place.

#include "app/gui/localizzazione.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Builds one window with tagged, numbered and plain controls, runs LocalizeForm over it once and
// compares every text afterwards. Tagged makes a control and stores its tag as a dynamic property;
// a caption is set on labels and push buttons only, and for other kinds it is ignored. The
// controls come in pairs of a number that has a text and something that must be left alone, so the
// expectations at the end depend on the exact tags given here.
template <class W>
W* Tagged(QWidget* parent, const char* tag, const QString& caption = {}) {
  auto* w = new W(parent);
  w->setProperty(gui::TagProperty, QString::fromLatin1(tag));
  if constexpr (std::is_same_v<W, QLabel> || std::is_same_v<W, QPushButton>) w->setText(caption);
  return w;
}

TEST(LocalizeForm, ControlsTakeTheirTextsByKind) {
  QWidget window;
  window.setProperty(gui::TagProperty, QStringLiteral("16000"));
  window.setWindowTitle(QStringLiteral("design"));

  QLabel* unknown = Tagged<QLabel>(&window, "15999", QStringLiteral("Unique ID"));
  QLabel* label = Tagged<QLabel>(&window, "16005", QStringLiteral("design"));
  QLabel* word = Tagged<QLabel>(&window, "abc", QStringLiteral("design"));
  QPushButton* button = Tagged<QPushButton>(&window, "15017", QStringLiteral("design"));
  // Same tag as the button above but without a caption: here the text must go to the tool tip and
  // the button stay blank.
  QPushButton* noCaption = Tagged<QPushButton>(&window, "15017");
  QPushButton* tooBig = Tagged<QPushButton>(&window, "70000", QStringLiteral("design"));
  QPushButton* tipped = Tagged<QPushButton>(&window, "15016", QStringLiteral("design"));
  // Tag and tool tip carry different numbers, and each must be replaced by its own text.
  tipped->setToolTip(QStringLiteral("13004"));
  QLineEdit* box = Tagged<QLineEdit>(&window, "15017");
  box->setText(QStringLiteral("typed"));

  // Declared after the window, so it is destroyed first and takes itself off its parent; the
  // window does not delete it again.
  QMenuBar bar(&window);
  QMenu* menu = bar.addMenu(QStringLiteral("File"));
  // Actions carry no tag here: the number is the text itself.
  QAction* numbered = menu->addAction(QStringLiteral("13004"));
  QAction* plain = menu->addAction(QStringLiteral("Quit"));
  menu->addSeparator();

  QToolBar* tools = new QToolBar(&window);
  QAction* sentence = tools->addAction(QStringLiteral("a"));
  sentence->setToolTip(QStringLiteral("Play simulation"));
  QAction* tipNumber = tools->addAction(QStringLiteral("b"));
  tipNumber->setToolTip(QStringLiteral("13004"));

  auto* tabs = new QTabWidget(&window);
  tabs->addTab(new QWidget, QStringLiteral("first"));
  tabs->addTab(new QWidget, QStringLiteral("second"));
  // Tags go to the tabs by position: 9010 to the first, while x is no number and leaves the second
  // as designed.
  tabs->setProperty(gui::TabTagsProperty, QStringList{QStringLiteral("9010"), QStringLiteral("x")});
  tabs->setTabToolTip(1, QStringLiteral("9011"));

  gui::LocalizeForm(&window);

  EXPECT_EQ(window.windowTitle(), QStringLiteral("Vivarix: getting started"));
  EXPECT_EQ(unknown->text(), QStringLiteral("Unique ID"));
  EXPECT_TRUE(label->text().startsWith(QStringLiteral("Robots can connect")));
  EXPECT_EQ(word->text(), QStringLiteral("design"));
  EXPECT_EQ(button->text(), QStringLiteral("Close details"));
  EXPECT_EQ(noCaption->text(), QString());
  EXPECT_EQ(noCaption->toolTip(), QStringLiteral("Close details"));
  EXPECT_EQ(tooBig->text(), QStringLiteral("design"));
  EXPECT_EQ(tipped->text(), QStringLiteral("Mutations detail"));
  EXPECT_EQ(tipped->toolTip(), QStringLiteral("Pause"));
  EXPECT_EQ(box->text(), QStringLiteral("typed"));
  // An edit box takes nothing from its tag, neither over the typed text nor as a tool tip.
  EXPECT_EQ(box->toolTip(), QString());
  EXPECT_EQ(numbered->text(), QStringLiteral("Pause"));
  EXPECT_EQ(plain->text(), QStringLiteral("Quit"));
  EXPECT_EQ(menu->title(), QStringLiteral("File"));
  EXPECT_EQ(sentence->toolTip(), QStringLiteral("Play simulation"));
  EXPECT_EQ(tipNumber->toolTip(), QStringLiteral("Pause"));
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Family ties"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("second"));
  EXPECT_EQ(tabs->tabToolTip(1), QStringLiteral("Offspring"));
}

}  // namespace
