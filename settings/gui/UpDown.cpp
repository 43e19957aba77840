#include "settings/gui/UpDown.h"

#include "world/Numbers.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace gui {

UpDown::UpDown(int minimum, int maximum, int step, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), step_(step), position_(minimum) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UpDown::Step(int direction) {
  // A tied spinner takes the box's number as its position first, so that its first
  // click does not jump from wherever it stood before the box was typed into.
  long long from = position_;
  if (buddy_) from = Numbers::RoundClamp(Numbers::Val(buddy_->text().toStdString()), minimum_, maximum_);
  from = std::clamp<long long>(from, minimum_, maximum_);
  position_ = static_cast<int>(std::clamp<long long>(from + static_cast<long long>(direction) * step_, minimum_,
                                                     maximum_));
  if (buddy_) buddy_->setText(QString::fromStdString(Numbers::Plain(position_)));
  emit Changed(position_);
}

}  // namespace gui
