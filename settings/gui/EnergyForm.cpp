/*
 * Builds a modal dialog for the day cycle, the two sun thresholds and the threshold mode, and
 * keeps it in step with the option functions of settings/GeneralOptions.h. The constructor creates
 * the controls, connects them and calls Load last, so filling the dialog runs the same handlers as
 * a user's edit. Each handler passes its new value on at once, and those of the checks also enable
 * or disable the box and spinner beside them. Nothing is left to gather when the dialog closes,
 * whether by OK or from the title bar.
 */
#include "settings/gui/EnergyForm.h"

#include "settings/GeneralOptions.h"
#include "settings/gui/UpDown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gui {

namespace {

constexpr const char* PeriodTip =
    "Set the length of day and night in game cycles. The value entered here represents one full cycle of both.";

std::string S(const QString& s) { return s.toStdString(); }

// The parent owns the box and deletes it, so the form keeps only a plain pointer.
QLineEdit* Box(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setFixedWidth(90);
  return box;
}

}  // namespace

EnergyForm::EnergyForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EnergyForm"));
  setWindowTitle(QStringLiteral("Energy Management"));
  // CustomizeWindowHint drops the default title bar hints, so the title and the close button have
  // to be asked for again.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral("Incoming Energy"), this);
  layout->addWidget(frame);
  auto* grid = new QGridLayout(frame);
  dnCheck_ = new QCheckBox(QStringLiteral("Enable Day Cycles"), frame);
  dnCheck_->setObjectName(QStringLiteral("DNCheck"));
  dnCheck_->setToolTip(
      QStringLiteral("A cycle of light and darkness. Veggies are not fed or repopulated during night time."));
  auto* period = new QLabel(QStringLiteral("Period"), frame);
  period->setToolTip(QString::fromLatin1(PeriodTip));
  dnLength_ = Box("DNLength", frame);
  dnLength_->setToolTip(QString::fromLatin1(PeriodTip));
  dnCycleUpDn_ = new UpDown(0, 32000, 100, frame);
  dnCycleUpDn_->setObjectName(QStringLiteral("DNCycleUpDn"));
  // The spinner has no handler of its own here. A step counts by changing the buddy's text, whose
  // textChanged handler then passes the number on.
  dnCycleUpDn_->SetBuddy(dnLength_);
  grid->addWidget(dnCheck_, 0, 0, 1, 3);
  grid->addWidget(period, 1, 0);
  grid->addWidget(dnLength_, 1, 1);
  grid->addWidget(dnCycleUpDn_, 1, 2);

  auto* thresholds = new QGroupBox(QStringLiteral("Thresholds"), frame);
  grid->addWidget(thresholds, 2, 0, 1, 4);
  auto* t = new QGridLayout(thresholds);
  t->addWidget(new QLabel(QStringLiteral("When Threshold reached:"), thresholds), 0, 0, 1, 3);
  static constexpr const char* modes[] = {"Temporarily Suspend Day Cycles", "Permanently Toggle Sun State",
                                          "Advance Sun to Dawn / Dusk"};
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    thresholdMode_[i] = new QRadioButton(QString::fromLatin1(modes[i]), thresholds);
    thresholdMode_[i]->setObjectName(QStringLiteral("ThresholdMode%1").arg(i));
    // The ids 0 to 2 double as mode numbers: ThresholdMode_Click receives them, and Load uses the
    // same numbers to index the array.
    group->addButton(thresholdMode_[i], i);
    t->addWidget(thresholdMode_[i], 1 + i, 0, 1, 3);
  }
  sunDown_ = new QCheckBox(QStringLiteral("Sun goes down if nrg >"), thresholds);
  sunDown_->setObjectName(QStringLiteral("SunDown"));
  sunDownThreshold_ = Box("SunDownThreshold", thresholds);
  sunDownThreshold_->setToolTip(QStringLiteral(
      "Overrides day/night if configured and forces the sun down if the sim energy is above this value"));
  sunDownUpDn_ = new UpDown(0, 10000000, 10000, thresholds);
  sunDownUpDn_->setObjectName(QStringLiteral("SunDownUpDn"));
  sunDownUpDn_->SetBuddy(sunDownThreshold_);
  sunUp_ = new QCheckBox(QStringLiteral("Sun comes up if nrg <"), thresholds);
  sunUp_->setObjectName(QStringLiteral("SunUp"));
  sunUpThreshold_ = Box("SunUpThreshold", thresholds);
  sunUpThreshold_->setToolTip(QStringLiteral(
      "Brings the sun up, overriding day/night cycles if the sim energy falls below this value."));
  sunUpUpDn_ = new UpDown(0, 100000000, 10000, thresholds);
  sunUpUpDn_->setObjectName(QStringLiteral("SunUpUpDn"));
  sunUpUpDn_->SetBuddy(sunUpThreshold_);
  for (UpDown* u : {dnCycleUpDn_, sunDownUpDn_, sunUpUpDn_}) u->setToolTip(QString::fromLatin1(PeriodTip));
  t->addWidget(sunDown_, 4, 0);
  t->addWidget(sunDownThreshold_, 4, 1);
  t->addWidget(sunDownUpDn_, 4, 2);
  t->addWidget(sunUp_, 5, 0);
  t->addWidget(sunUpThreshold_, 5, 1);
  t->addWidget(sunUpUpDn_, 5, 2);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  layout->addWidget(ok, 0, Qt::AlignRight);
  // The dialog takes its size from the layout and can't be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(dnCheck_, &QCheckBox::toggled, this, [this](bool on) {
    ::optionsform::DNCheck_Click(on);
    dnLength_->setEnabled(on);
    dnCycleUpDn_->setEnabled(on);
  });
  connect(dnLength_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The cap rewrites the box, whose change then stores the capped number.
    if (auto capped = ::optionsform::DNLength_Change(S(text))) dnLength_->setText(QString::fromStdString(*capped));
  });
  connect(sunDown_, &QCheckBox::toggled, this, [this](bool on) {
    ::optionsform::SunDown_Click(on);
    sunDownThreshold_->setEnabled(on);
    sunDownUpDn_->setEnabled(on);
  });
  connect(sunUp_, &QCheckBox::toggled, this, [this](bool on) {
    ::optionsform::SunUp_Click(on);
    sunUpThreshold_->setEnabled(on);
    sunUpUpDn_->setEnabled(on);
  });
  connect(sunDownThreshold_, &QLineEdit::textChanged, this,
          [](const QString& text) { ::optionsform::SunDownThreshold_Change(S(text)); });
  connect(sunUpThreshold_, &QLineEdit::textChanged, this,
          [](const QString& text) { ::optionsform::SunUpThreshold_Change(S(text)); });
  connect(group, &QButtonGroup::idToggled, this, [](int id, bool on) {
    // A change of mode toggles two buttons. Going from 0 to 2 reports 0 as off and 2 as on, and
    // only the second may be passed on.
    if (on) ::optionsform::ThresholdMode_Click(id);
  });
  Load();
}

void EnergyForm::Load() {
  // The controls' handlers run for what the load changes, in this order: the
  // period is shown before its check is ticked.
  const ::optionsform::EnergyFill f = ::optionsform::EnergyFormLoad();
  // f is a copy taken before the first control changes, so what the handlers store during the load
  // can't alter the values still to be shown.
  dnLength_->setText(QString::fromStdString(f.DNLength));
  // Needed besides the check's own handler: a new check box starts clear, so setChecked(false)
  // emits no toggled, and the box and spinner would stay enabled. The two sun thresholds below
  // follow the same pattern.
  dnLength_->setEnabled(f.DNCheck);
  dnCycleUpDn_->setEnabled(f.DNCheck);
  dnCheck_->setChecked(f.DNCheck);
  sunUpThreshold_->setText(QString::fromStdString(f.SunUpThreshold));
  sunUpThreshold_->setEnabled(f.SunUp);
  sunUpUpDn_->setEnabled(f.SunUp);
  sunUp_->setChecked(f.SunUp);
  sunDownThreshold_->setText(QString::fromStdString(f.SunDownThreshold));
  sunDownThreshold_->setEnabled(f.SunDown);
  sunDownUpDn_->setEnabled(f.SunDown);
  sunDown_->setChecked(f.SunDown);
  // A negative mode leaves all three buttons clear. Otherwise the newly checked button reports its
  // id through the group, as a click would.
  if (f.ThresholdMode >= 0) thresholdMode_[static_cast<std::size_t>(f.ThresholdMode)]->setChecked(true);
}

}  // namespace gui
