/*
 * Builds the league table window once, in the constructor, and afterwards only refreshes it:
 * Render copies texts, visibility and highlights from the core's View into the labels made there.
 * The buttons and menu entries call the core's operations and do not refresh the table themselves,
 * so a changed View appears at the next Render. ShowWindow renders before it shows the window, so
 * it opens with current contents.
 */
#include "net/gui/LeagueForm.h"

#include "net/LeagueForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// &HBBGGRR colours of the window.
const QColor ButtonBack(0x80, 0x40, 0x00);  // &H00004080&
const QColor NameText(0xFF, 0xE0, 0xC0);    // &H00C0E0FF&
const QColor Highlight(0x80, 0x00, 0x00);   // &H00000080&

// The highlight colour is put in the palette up front but stays unpainted while the automatic fill
// is off, so Render marks a name just by switching its fill on.
QLabel* NameLabel(QWidget* parent, int points) {
  auto* l = new QLabel(parent);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSize(points);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, NameText);
  pal.setColor(QPalette::Window, Highlight);
  l->setPalette(pal);
  l->setAutoFillBackground(false);
  // Every rank keeps its place in the three columns while others are hidden.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setRetainSizeWhenHidden(true);
  l->setSizePolicy(policy);
  return l;
}

QPushButton* ListButton(QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setCheckable(true);
  // %1 is the button colour, used for the background and both borders, %2 the text colour and %3 a
  // darker shade for the checked button.
  b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; font: bold 12pt; padding: 4px 10px;"
                                  " border: 2px outset %1; }"
                                  "QPushButton:checked { border: 2px inset %1; background-color: %3; }")
                       .arg(ButtonBack.name(), NameText.name(), ButtonBack.darker(140).name()));
  return b;
}

}  // namespace

LeagueForm::LeagueForm(QWidget* owner, std::function<void()> startNew)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      startNew_(std::move(startNew)) {
  setWindowTitle(QStringLiteral("League Table"));

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(10, 6, 10, 8);
  auto* menus = new QMenuBar(this);
  QMenu* file = menus->addMenu(QStringLiteral("&File"));
  save_ = file->addAction(QStringLiteral("Save"));
  reset_ = file->addAction(QStringLiteral("Reset"));
  box->setMenuBar(menus);
  // The leading :: reaches the core's LeagueForm; the bare name would mean this window class.
  connect(save_, &QAction::triggered, this, [] { ::LeagueForm::Save_Click(); });
  connect(reset_, &QAction::triggered, this, [this] {
    // The restart follows only after the core reports a reset, and only with a callback given, as
    // calling an empty std::function throws.
    if (::LeagueForm::Reset_Click() && startNew_) startNew_();
  });

  auto* top = new QHBoxLayout;
  f1Challenge_ = ListButton(this);
  f1Challenge_->setObjectName(QStringLiteral("F1ChallengeOption"));
  challengers_ = ListButton(this);
  challengers_->setObjectName(QStringLiteral("ChallengersOption"));
  challengers_->setText(QStringLiteral("Challengers"));
  top->addWidget(f1Challenge_);
  top->addStretch();
  top->addWidget(challengers_);
  box->addLayout(top);
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  group_->addButton(f1Challenge_);
  group_->addButton(challengers_);
  // The handlers hang on clicked rather than toggled, so the button that the exclusive group
  // releases does not run its own action as well.
  connect(f1Challenge_, &QPushButton::clicked, this, [] { ::LeagueForm::PressF1ChallengeOption(); });
  connect(challengers_, &QPushButton::clicked, this, [] { ::LeagueForm::PressChallengersOption(); });

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(12);
  // Ranks run down each column: index 13 is rank 14 in column 1, row 3, so its number goes to grid
  // column 2 and its name to grid column 3.
  for (int a = 0; a < ::LeagueForm::NameLabels; ++a) {
    const int column = a / 10;
    const int row = a % 10;
    QLabel* rank = NameLabel(this, 9);
    rank->setText(QString::number(a + 1));
    rank->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* name = NameLabel(this, 8);
    name->setMinimumWidth(130);
    label2_[static_cast<std::size_t>(a)] = rank;
    robname_[static_cast<std::size_t>(a)] = name;
    grid->addWidget(rank, row, column * 2);
    grid->addWidget(name, row, column * 2 + 1);
  }
  // Only the name columns 1, 3 and 5 take up spare width; the rank numbers stay narrow.
  for (int c = 0; c < 3; ++c) grid->setColumnStretch(c * 2 + 1, 1);
  box->addSpacing(10);
  box->addLayout(grid);
  box->addStretch(1);

  auto* bottom = new QHBoxLayout;
  QLabel* label1 = NameLabel(this, 9);
  label1->setText(QStringLiteral("Current Challenger:"));
  // Index 30, after the ranked names, is the current challenger. It has no rank number, which is
  // why label2_ is one entry shorter than robname_.
  robname_[30] = NameLabel(this, 9);
  bottom->addWidget(label1);
  bottom->addWidget(robname_[30], 1);
  box->addLayout(bottom);

  // 9240 x 6500 twips.
  setFixedSize(9240 / 15, 6500 / 15);
  Render();
}

void LeagueForm::Render() {
  const ::LeagueForm::LeagueWindowView& v = ::LeagueForm::View;
  f1Challenge_->setText(Q(v.F1ChallengeCaption));
  for (int a = 0; a < ::LeagueForm::NameLabels; ++a) {
    const auto i = static_cast<std::size_t>(a);
    QLabel* name = robname_[i];
    name->setText(Q(v.Robname[i]));
    name->setVisible(v.Visible[i]);
    name->setAutoFillBackground(v.Highlighted[i]);
    label2_[i]->setVisible(v.Visible[i]);
  }
  // Only the challenger's text is refreshed; its label stays visible and unhighlighted.
  robname_[30]->setText(Q(v.Robname[30]));
}

void LeagueForm::ShowWindow() {
  Render();
  // Centring happens once, so a window the user has moved stays put when shown again. For an owner
  // at (100, 50) sized 800 x 600 the centre is (499, 349), and half of 616 x 433 taken off gives
  // (191, 133).
  if (!placed_) {
    placed_ = true;
    if (QWidget* owner = parentWidget()) {
      const QRect area = owner->geometry();
      move(area.center() - QPoint(width() / 2, height() / 2));
    }
  }
  show();
  raise();
}

void LeagueForm::paintEvent(QPaintEvent*) {
  // The background picture: a dark evening sky behind the table.
  QPainter p(this);
  // Child widgets paint after their parent, so the sky shows through each name label whose fill is
  // off.
  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0, QColor(0x1C, 0x2C, 0x4C));
  sky.setColorAt(0.6, QColor(0x10, 0x14, 0x28));
  sky.setColorAt(1, QColor(0x28, 0x12, 0x08));
  p.fillRect(rect(), sky);
}

}  // namespace gui
