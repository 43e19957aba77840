/*
 * Turns the dialog's controls into calls on the free functions in ::PhysicsOptions and shows the
 * texts they give back. The constructor builds and wires the controls without reading any setting;
 * each show then runs Activate, which fills them from the record. Because the wiring listens for
 * changes and not only for clicks, that fill passes through the same handlers as a user's edit.
 * The event filter follows the keyboard focus: arriving picks the help text, and leaving a fluid
 * box rewrites both fluid boxes from the stored values. Edits are passed on as they happen, so
 * Okay has nothing left to store and just closes the dialog.
 */
#include "settings/gui/PhysicsOptions.h"

#include "settings/PhysicsOptions.h"
#include "settings/SettingsRecord.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>

namespace gui {

namespace {

using ::PhysicsOptions::Help;
using ::PhysicsOptions::Slider;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Writes a text the way the program sets a box: its change runs only when the
// text is new.
void Write(QLineEdit* box, const std::string& text) {
  // The comparison also spares an unchanged box its cursor position and undo history, which
  // setText resets.
  if (box->text() != Q(text)) box->setText(Q(text));
}

// Entry i belongs to slider i of the frame, in the order of the labels in the constructor:
// friction_[1] is "Kinetic Coefficient" and gets Help::Kinetic. Reordering the sliders means
// reordering these too.
constexpr Help FrictionHelp[] = {Help::ZGravity, Help::Kinetic, Help::Static};
constexpr Help MiscHelp[] = {Help::Efficiency, Help::YGravity, Help::Brownian};

}  // namespace

// Every widget gets a Qt parent that deletes it, so the members are plain pointers without
// ownership.
PhysicsOptions::PhysicsOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PhysicsOptions"));
  setWindowTitle(QStringLiteral("Advanced Physics Options"));
  setModal(true);
  auto* layout = new QGridLayout(this);

  auto* fluid = new QGroupBox(QStringLiteral("Fluid Dynamics"), this);
  auto* f = new QGridLayout(fluid);
  // The texts come in pairs, caption before the box and unit after it: box 1 takes entries 2 and
  // 3.
  static constexpr const char* fluidLabels[] = {"Viscosity:", "E-5 Bangs per square twips", "Density:",
                                                "E-7 Mass per cubic twip"};
  for (int i = 0; i < 2; ++i) {
    fluidText_[i] = new QLineEdit(fluid);
    fluidText_[i]->setObjectName(QStringLiteral("FluidText%1").arg(i));
    fluidText_[i]->setFixedWidth(110);
    f->addWidget(new QLabel(QString::fromLatin1(fluidLabels[2 * i]), fluid), i, 0);
    f->addWidget(fluidText_[i], i, 1);
    f->addWidget(new QLabel(QString::fromLatin1(fluidLabels[2 * i + 1]), fluid), i, 2);
    // The filter brings focus changes to eventFilter, which shows the help and calls FluidLeft.
    fluidText_[i]->installEventFilter(this);
    // textChanged fires for setText as well as for typing, so a text written by Activate or
    // FluidLeft goes through FluidChanged too.
    connect(fluidText_[i], &QLineEdit::textChanged, this, [this, i] { FluidChanged(i); });
  }
  auto* flow = new QGroupBox(QStringLiteral("Flow Type"), fluid);
  auto* fl = new QHBoxLayout(flow);
  static constexpr const char* flows[] = {"Laminar", "Turbulent", "Dynamic"};
  static constexpr Help flowHelp[] = {Help::Laminar, Help::Turbulent, Help::Dynamic};
  for (int i = 0; i < 3; ++i) {
    flowType_[i] = new QRadioButton(QString::fromLatin1(flows[i]), flow);
    flowType_[i]->setObjectName(QStringLiteral("FlowType%1").arg(i));
    fl->addWidget(flowType_[i]);
    connect(flowType_[i], &QRadioButton::clicked, this, [this, i] {
      // text1_ is created further down. The lambda reads the member at the click, when it is set,
      // so connecting this early does no harm.
      text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::HelpText(flowHelp[i])));
      ::PhysicsOptions::FlowType_Click(i);
    });
  }
  // Two of the flow types are shown but cannot be clicked, so FlowType_Click is reached from here
  // with index 0 only.
  flowType_[1]->setEnabled(false);
  flowType_[2]->setEnabled(false);
  f->addWidget(flow, 2, 0, 1, 3);
  f->addWidget(new QLabel(QStringLiteral("Reynold's Number for an average bot moving at 1 twip/cycle:"), fluid), 3, 0,
               1, 3);
  // Box 2 is a result and takes no input. It has neither a change handler nor the event filter, so
  // writing to it sets off nothing further.
  fluidText_[2] = new QLineEdit(fluid);
  fluidText_[2]->setObjectName(QStringLiteral("FluidText2"));
  fluidText_[2]->setEnabled(false);
  fluidText_[2]->setFixedWidth(110);
  auto* reynoldsHelp = new QPushButton(QStringLiteral("?"), fluid);
  reynoldsHelp->setObjectName(QStringLiteral("Command1"));
  reynoldsHelp->setFixedWidth(30);
  connect(reynoldsHelp, &QPushButton::clicked, this,
          [this] { text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::HelpText(Help::Reynolds))); });
  f->addWidget(fluidText_[2], 4, 0, 1, 2);
  f->addWidget(reynoldsHelp, 4, 2, Qt::AlignLeft);
  layout->addWidget(fluid, 0, 0);

  // Builds one frame of three sliders and stores the widgets in the two arrays passed by
  // reference. Each slider takes two grid rows, the caption above and the slider with its value
  // below: i = 2 uses rows 4 and 5.
  auto sliderFrame = [this](const char* title, const char* const (&labels)[3], std::array<QSlider*, 3>& sliders,
                            std::array<QLabel*, 3>& values, const char* sliderName, const char* textName,
                            const int (&maxima)[3], const int (&ticks)[3]) {
    auto* frame = new QGroupBox(QString::fromLatin1(title), this);
    auto* g = new QGridLayout(frame);
    for (int i = 0; i < 3; ++i) {
      sliders[i] = new QSlider(Qt::Horizontal, frame);
      sliders[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(sliderName)).arg(i));
      // QSlider clamps to this range, so a stored setting whose position lies above the maximum is
      // shown at the maximum.
      sliders[i]->setRange(0, maxima[i]);
      sliders[i]->setSingleStep(1);
      sliders[i]->setPageStep(5);
      sliders[i]->setTickInterval(ticks[i]);
      sliders[i]->setTickPosition(QSlider::TicksBelow);
      sliders[i]->setMinimumWidth(160);
      sliders[i]->installEventFilter(this);
      values[i] = new QLabel(QStringLiteral("0"), frame);
      values[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(textName)).arg(i));
      values[i]->setMinimumWidth(40);
      g->addWidget(new QLabel(QString::fromLatin1(labels[i]), frame), 2 * i, 0, 1, 2);
      g->addWidget(sliders[i], 2 * i + 1, 0);
      g->addWidget(values[i], 2 * i + 1, 1);
    }
    return frame;
  };
  static constexpr const char* frictionLabels[] = {"Z axis Gravity", "Kinetic Coefficient", "Static Coefficient"};
  static constexpr const char* miscLabels[] = {"Bang Efficiency", "Y azis Gravity", "Brownian Motion"};
  // Each tick distance is a tenth of its slider's maximum (100 / 10 and 150 / 15), so the scales
  // look alike although their ranges differ.
  auto* frictionFrame =
      sliderFrame("Friction", frictionLabels, friction_, frictionText_, "Friction", "FrictionText", {100, 150, 150},
                  {10, 15, 15});
  auto* misc = sliderFrame("Misc", miscLabels, miscSlider_, miscText_, "MiscSlider", "MiscText", {100, 100, 100},
                           {10, 10, 10});
  // A slider starts at 0 and setValue(0) emits nothing, so when the setting is at position 0 this
  // first text is the one that stays.
  miscText_[0]->setText(QStringLiteral("0%"));
  layout->addWidget(frictionFrame, 0, 1);
  for (int i = 0; i < 3; ++i) {
    // The handler passes group, index and position on and puts the returned text beside the
    // slider. It runs at each step of a mouse drag, not just at its end.
    connect(friction_[i], &QSlider::valueChanged, this, [this, i](int p) {
      frictionText_[i]->setText(Q(::PhysicsOptions::Slider_Change(Slider::Friction, i, p)));
    });
    connect(miscSlider_[i], &QSlider::valueChanged, this, [this, i](int p) {
      miscText_[i]->setText(Q(::PhysicsOptions::Slider_Change(Slider::Misc, i, p)));
    });
  }

  auto* miscCol = new QVBoxLayout;
  miscCol->addWidget(misc);
  auto* togglesFrame = new QGroupBox(QStringLiteral("Toggles"), this);
  auto* t = new QVBoxLayout(togglesFrame);
  toggles_[0] = new QCheckBox(QStringLiteral("Zero Momentum"), togglesFrame);
  toggles_[0]->setObjectName(QStringLiteral("Toggles0"));
  t->addWidget(toggles_[0]);
  auto* planet = new QGroupBox(QStringLiteral("Planet Eaters"), togglesFrame);
  auto* pl = new QHBoxLayout(planet);
  toggles_[1] = new QCheckBox(QStringLiteral("Planet Eaters"), planet);
  toggles_[1]->setObjectName(QStringLiteral("Toggles1"));
  planetEatersText_ = new QLineEdit(planet);
  planetEatersText_->setObjectName(QStringLiteral("PlanetEatersText"));
  planetEatersText_->setFixedWidth(70);
  pl->addWidget(toggles_[1]);
  pl->addWidget(new QLabel(QStringLiteral("G:"), planet));
  pl->addWidget(planetEatersText_);
  pl->addWidget(new QLabel(QStringLiteral("E+3"), planet));
  t->addWidget(planet);
  miscCol->addWidget(togglesFrame);
  layout->addLayout(miscCol, 0, 2);
  // toggled also fires when Activate ticks the box. Opening the dialog with the setting on
  // therefore replaces the initial help text and runs the click function once.
  connect(toggles_[0], &QCheckBox::toggled, this, [this](bool on) {
    text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::HelpText(Help::ZeroMomentum)));
    ::PhysicsOptions::ZeroMomentum_Click(on);
  });
  connect(toggles_[1], &QCheckBox::toggled, this, [this](bool on) {
    text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::HelpText(Help::PlanetEaters)));
    ::PhysicsOptions::PlanetEaters_Click(on);
    planetEatersText_->setEnabled(on);
  });
  connect(planetEatersText_, &QLineEdit::textChanged, this,
          [](const QString& text) { ::PhysicsOptions::PlanetEatersText_Change(text.toStdString()); });

  text1_ = new QTextEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setReadOnly(true);
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::InitialHelp));
  text1_->setFixedHeight(110);
  layout->addWidget(text1_, 1, 0, 1, 3);

  auto* buttons = new QHBoxLayout;
  static constexpr const char* captions[] = {"Help on Units", "General Help", "Okay"};
  // The indices only name the buttons, in display order; Command1 is the "?" button in the fluid
  // frame. Index 2 closes the dialog, the other two show a help text.
  static constexpr int indices[] = {0, 3, 2};
  for (int k = 0; k < 3; ++k) {
    auto* b = new QPushButton(QString::fromLatin1(captions[k]), this);
    b->setObjectName(QStringLiteral("Command%1").arg(indices[k]));
    buttons->addWidget(b);
    if (indices[k] == 2) {
      connect(b, &QPushButton::clicked, this, &QDialog::accept);
    } else {
      // The topic is fixed for each button here and captured by value, as the loop variable is
      // gone by the time of the click.
      const Help topic = indices[k] == 0 ? Help::Units : Help::General;
      connect(b, &QPushButton::clicked, this,
              [this, topic] { text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::HelpText(topic))); });
    }
  }
  buttons->addStretch(1);
  layout->addLayout(buttons, 2, 0, 1, 3);
  // The layout keeps the dialog at its size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The fill happens at every show event, after the base class has handled it, and not once in the
// constructor.
void PhysicsOptions::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Activate();
}

void PhysicsOptions::Activate() {
  // Each setting runs its control's handler when it changes the control, so a value
  // that passes through a slider comes back at the slider's resolution.
  if (TmpOtps.ZeroMomentum != 0) toggles_[0]->setChecked(true);
  // The boxes are ticked but never cleared here, which relies on a newly built dialog starting
  // with both unticked.
  if (TmpOtps.PlanetEaters != 0) toggles_[1]->setChecked(true);
  Write(planetEatersText_, ::PhysicsOptions::PlanetEatersBoxText());
  for (int i = 0; i < 3; ++i) miscSlider_[i]->setValue(::PhysicsOptions::Position(Slider::Misc, i));
  for (int i = 0; i < 3; ++i) friction_[i]->setValue(::PhysicsOptions::Position(Slider::Friction, i));
  Write(fluidText_[0], ::PhysicsOptions::FluidBoxText(0));
  Write(fluidText_[1], ::PhysicsOptions::FluidBoxText(1));
  // The Reynolds text comes last because it has to reflect both fluid values. It needs no Write,
  // as no handler listens to this box.
  fluidText_[2]->setText(Q(::PhysicsOptions::ReynoldsText()));
}

// Runs on each keystroke in box 0 or 1. It leaves the edited box itself alone, so a half-typed
// number is not reformatted under the cursor; that waits for FluidLeft.
void PhysicsOptions::FluidChanged(int index) {
  ::PhysicsOptions::FluidText_Change(index, fluidText_[index]->text().toStdString());
  fluidText_[2]->setText(Q(::PhysicsOptions::ReynoldsText()));
}

// Stores the text once more and then shows what was actually kept. If the kept value reads
// differently from what was typed, Write changes the box, which runs FluidChanged again with the
// new text. The chain ends there, because FluidChanged writes to box 2 alone.
void PhysicsOptions::FluidLeft(int index) {
  FluidChanged(index);
  Write(fluidText_[0], ::PhysicsOptions::FluidBoxText(0));
  Write(fluidText_[1], ::PhysicsOptions::FluidBoxText(1));
}

// Only looks on: each event goes to the base class afterwards, so the boxes and sliders still
// handle their own focus changes.
bool PhysicsOptions::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (watched == fluidText_[0]) text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::HelpText(Help::Viscosity)));
    if (watched == fluidText_[1]) text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::HelpText(Help::Density)));
    for (int i = 0; i < 3; ++i) {
      if (watched == friction_[i])
        text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::HelpText(FrictionHelp[i])));
      if (watched == miscSlider_[i]) text1_->setPlainText(QString::fromLatin1(::PhysicsOptions::HelpText(MiscHelp[i])));
    }
  }
  if (e->type() == QEvent::FocusOut) {
    if (watched == fluidText_[0]) FluidLeft(0);
    if (watched == fluidText_[1]) FluidLeft(1);
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace gui
