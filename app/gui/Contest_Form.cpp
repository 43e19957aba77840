/*
 * Mirrors the contest state held in F1Mode::ContestWindow in a small fixed-size window. The
 * constructor builds the widgets once; Refresh then copies the state into them and shows or hides
 * the window to match. A click travels the other way: the button group calls Option1_Click, which
 * hands the world change to command_ instead of making it here. The label texts double as the
 * source for the text getters.
 */
#include "app/gui/Contest_Form.h"

#include "net/F1Mode.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLabel* Bold(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

Contest_Form::Contest_Form(QWidget* parent, std::function<void(std::function<void()>)> command)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      command_(std::move(command)) {
  setWindowTitle(QStringLiteral("Contest Results"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(1);
  auto* top = new QHBoxLayout;
  // The grid's two spacings differ, so the row would take none of its own.
  top->setSpacing(4);
  top->addWidget(new QLabel(QStringLiteral("Round"), this));
  contests_ = new QLabel(QStringLiteral("1"), this);
  top->addWidget(contests_);
  top->addWidget(new QLabel(QStringLiteral("of"), this));
  maxrounds_ = new QLabel(QStringLiteral("5"), this);
  top->addWidget(maxrounds_);
  top->addStretch();
  winner1_ = Bold(QString(), this);
  winner_ = new QLabel(this);
  top->addWidget(winner1_);
  top->addWidget(winner_);
  grid->addLayout(top, 0, 0, 1, 4);

  grid->addWidget(Bold(QStringLiteral("Robot Name"), this), 1, 0);
  grid->addWidget(Bold(QStringLiteral("Wins"), this), 1, 1);
  grid->addWidget(Bold(QStringLiteral("Population"), this), 1, 2);
  QLabel* insta = Bold(QStringLiteral("InstaWin"), this);
  insta->setToolTip(QStringLiteral("Give this round to this robot."));
  grid->addWidget(insta, 1, 3);

  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  // Option1(0) lies outside the window: selecting it clears the visible buttons.
  option1_[0] = new QPushButton(this);
  option1_[0]->setCheckable(true);
  option1_[0]->hide();
  group_->addButton(option1_[0], 0);
  // Rows count from 1 so that they match the button ids. Entry 0 of the three label arrays stays
  // null, so RowName needs a row from 1 up.
  for (int row = 1; row <= F1Mode::ShownContestants; ++row) {
    robname_[row] = Bold(QString(), this);
    wins_[row] = new QLabel(this);
    pop_[row] = new QLabel(this);
    option1_[row] = new QPushButton(QStringLiteral("W"), this);
    option1_[row]->setCheckable(true);
    option1_[row]->setFixedSize(22, 18);
    option1_[row]->hide();
    group_->addButton(option1_[row], row);
    // Grid row 0 holds the round line and row 1 the headings, so contestant 1 sits in grid row 2.
    grid->addWidget(robname_[row], row + 1, 0);
    grid->addWidget(wins_[row], row + 1, 1);
    grid->addWidget(pop_[row], row + 1, 2);
    grid->addWidget(option1_[row], row + 1, 3);
  }
  // idClicked reports clicks, not setChecked, so clearing the selection in Option1_Click does not
  // call it again.
  connect(group_, &QButtonGroup::idClicked, this, &Contest_Form::Option1_Click);
  setFixedSize(5000 / 15, 2700 / 15);
}

void Contest_Form::Option1_Click(int index) {
  // Turns away the hidden button's id 0 and keeps the array access below in range.
  if (index < 1 || index > F1Mode::ShownContestants) return;
  if (!option1_[index]->isChecked()) return;
  // An exclusive group refuses to uncheck its checked button directly; checking the hidden one
  // releases it, so the same row can be chosen again.
  option1_[0]->setChecked(true);
  // The index is captured by value because the command may run after this call has returned.
  command_([index] { F1Mode::GiveRoundTo(index); });
}

void Contest_Form::Refresh() {
  const F1Mode::ContestWindowView& v = F1Mode::ContestWindow;
  contests_->setText(Q(v.Contests));
  maxrounds_->setText(Q(v.Maxrounds));
  winner_->setText(Q(v.Winner));
  winner1_->setText(Q(v.Winner1));
  for (int row = 1; row <= F1Mode::ShownContestants; ++row) {
    const F1Mode::ContestRowView& r = v.Rows[row];
    robname_[row]->setText(Q(r.Robname));
    // Red is in the low byte: 0x0000FF gives the style colour #ff0000.
    const std::int32_t c = r.Color;
    robname_[row]->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).name()));
    wins_[row]->setText(Q(r.Wins));
    pop_[row]->setText(Q(r.Pop));
    option1_[row]->setVisible(r.WVisible);
  }
  // Acts only when the wanted and actual visibility differ, so repeated refreshes do not keep
  // raising the window.
  if (v.Visible && !isVisible()) {
    if (!placed_) {
      // First shown at the top right of the main window, clear of its toolbar.
      placed_ = true;
      // Placed once only, so a position the user chose survives later hiding and showing. Without
      // a parent, the window system picks the spot.
      if (QWidget* owner = parentWidget()) {
        const QRect area = owner->geometry();
        move(area.right() - frameGeometry().width() - 8, area.top() + 60);
      }
    }
    show();
    raise();
  } else if (!v.Visible && isVisible()) {
    hide();
  }
}

QString Contest_Form::RowName(int row) const { return robname_[row]->text(); }
QString Contest_Form::RoundText() const { return contests_->text() + QStringLiteral(" of ") + maxrounds_->text(); }
QString Contest_Form::OutcomeText() const { return winner1_->text() + QStringLiteral(" ") + winner_->text(); }

}  // namespace gui
