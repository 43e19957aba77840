/*
 * Shows a modal dialog in which three sliders compose a colour. The core's ColorForm variables
 * hold the state: PickColor seeds them, the constructor loads and shows them, each slider move
 * goes through Scroll, and the patch paints the composed value. The answer comes from those
 * variables and not from the dialog's result, so two such dialogs open at once would share one
 * colour.
 */
#include "settings/gui/ColorForm.h"

#include "app/localizzazione.h"
#include "settings/ColorForm.h"
#include "world/Numbers.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace gui {

namespace {

// Red is the low byte: 3983420 gives 60, 200, 60.
QColor Qt24(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The patch Shape1: a filled rectangle in the composed colour.
class ColorPatch : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt24(::ColorForm::color));
    p.setPen(Qt::black);
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, so it is
    // shrunk by one to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

constexpr const char* ChannelNames[3] = {"R", "G", "B"};

}  // namespace

ColorForm::ColorForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ColorForm"));
  setWindowTitle(QString::fromStdString(localizzazione::LoadResString(9001).value_or("Custom Color")));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  auto* grid = new QGridLayout(this);
  shape1_ = new ColorPatch(this);
  shape1_->setObjectName(QStringLiteral("Shape1"));
  shape1_->setFixedSize(41, 46);
  grid->addWidget(shape1_, 0, 0, 3, 1);
  for (int k = 0; k < 3; ++k) {
    label_[k] = new QLabel(QStringLiteral("0"), this);
    label_[k]->setObjectName(QStringLiteral("Label") + QLatin1String(ChannelNames[k]));
    label_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_[k]->setMinimumWidth(30);
    slider_[k] = new QSlider(Qt::Horizontal, this);
    slider_[k]->setObjectName(QStringLiteral("Slider") + QLatin1String(ChannelNames[k]));
    slider_[k]->setRange(0, 255);
    slider_[k]->setSingleStep(1);
    slider_[k]->setPageStep(5);
    slider_[k]->setMinimumWidth(190);
    auto* letter = new QLabel(QLatin1String(ChannelNames[k]), this);
    grid->addWidget(label_[k], k, 1);
    grid->addWidget(slider_[k], k, 2);
    grid->addWidget(letter, k, 3);
    connect(slider_[k], &QSlider::valueChanged, this, [this, k](int v) { Scrolled(k, v); });
  }
  auto* use = new QPushButton(QStringLiteral("Use This Color"), this);
  use->setObjectName(QStringLiteral("UseColor"));
  grid->addWidget(use, 3, 1, 1, 2, Qt::AlignHCenter);
  // UseColor_Click records the choice before accept closes the dialog; PickColor ignores the
  // result of exec.
  connect(use, &QPushButton::clicked, this, [this] {
    ::ColorForm::UseColor_Click();
    accept();
  });
  grid->setSizeConstraint(QLayout::SetFixedSize);

  ::ColorForm::Load();
  ShowChannels();
}

void ColorForm::ShowChannels() {
  const std::int32_t parts[3] = {::ColorForm::RedPart, ::ColorForm::GreenPart, ::ColorForm::BluePart};
  for (int k = 0; k < 3; ++k) {
    // Without the blocker setValue would run Scrolled and pass the shown value back as if the user
    // had moved the slider.
    QSignalBlocker block(slider_[k]);
    slider_[k]->setValue(parts[k]);
    label_[k]->setText(QString::fromStdString(Numbers::Str(parts[k])));
  }
  shape1_->update();
}

void ColorForm::Scrolled(int channel, int value) {
  static constexpr ::ColorForm::Channel channels[3] = {::ColorForm::Channel::Red, ::ColorForm::Channel::Green,
                                                       ::ColorForm::Channel::Blue};
  ::ColorForm::Scroll(channels[channel], value);
  label_[channel]->setText(QString::fromStdString(Numbers::Str(value)));
  // The patch paints the core's colour, so the repaint is requested after Scroll.
  shape1_->update();
}

// Seeding comes before construction because the constructor already loads from the variables, and
// SelectColor is reset so that an earlier confirmation does not count again.
std::int32_t ColorForm::PickColor(QWidget* parent, std::int32_t col) {
  ::ColorForm::color = col;
  ::ColorForm::SelectColor = false;
  ColorForm dialog(parent);
  dialog.exec();
  return ::ColorForm::ChosenColor();
}

}  // namespace gui
