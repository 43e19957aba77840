/*
 * Shows the teleporter dialog and carries values between its widgets and the core's ::TeleportForm
 * namespace; the leading :: is needed because inside gui the plain name means this class. Open
 * stores the runner and the mode, then has Fill load the widgets from the core when a refill is
 * due. Each choice of kind goes through KindChosen, which asks the core which controls apply. On
 * OK the widgets are read back into the same struct that Fill uses, the dialog hides, and the
 * change is handed to the runner.
 */
#include "app/gui/TeleportForm.h"

#include "app/gui/Services.h"
#include "world/TeleportForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace gui {

namespace {

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

QLineEdit* NumberBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  // The validator limits what can be typed, but the box can still be left empty and setText is not
  // checked. Entered therefore passes the raw text on to the core.
  e->setValidator(new QIntValidator(0, ::TeleportForm::NumberMax, e));
  e->setMaximumWidth(60);
  return e;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TeleportForm::TeleportForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TeleportForm"));
  setModal(false);

  auto* pathLabel = new QLabel(QStringLiteral("File Path:"), this);
  path_ = new QLineEdit(QStringLiteral("path"), this);
  path_->setObjectName(QStringLiteral("NetworkPath"));
  path_->setToolTip(QStringLiteral("The folder or network share to use to exchange bots"));
  auto* hint = new QLabel(QStringLiteral("e.g. /home/user/exchange or //server/share/exchange"), this);
  hint->setEnabled(false);

  auto* type = new QGroupBox(QStringLiteral("Type"), this);
  auto* tl = new QVBoxLayout(type);
  kinds_ = new QButtonGroup(this);
  const char* kindNames[] = {"Inbound", "Outbound", "Intrasim", "Internet"};
  // The button id equals the kind, 0 to 3 in the order of the names. Fill indexes kindOptions_
  // with it, Entered reads it back as checkedId and KindChosen receives it, so reordering the
  // names changes the meaning of every kind.
  for (int k = 0; k < 4; ++k) {
    kindOptions_[k] = new QRadioButton(QString::fromLatin1(kindNames[k]), type);
    kindOptions_[k]->setObjectName(QStringLiteral("TeleportOption%1").arg(k));
    kinds_->addButton(kindOptions_[k], k);
    tl->addWidget(kindOptions_[k]);
  }

  heterotrophs_ = Check(this, "TeleportHeterotrophsCheck", "Teleport Heterotrophs");
  veggies_ = Check(this, "TeleportVeggiesCheck", "Teleport Autotrophs");
  corpses_ = Check(this, "TeleportCorpsesCheck", "Teleport Corpses");
  pollEvery_ = NumberBox(this, "InboundCycleCheck");
  botsPerPoll_ = NumberBox(this, "BotsPerPoll");
  // Labels 0 and 1 stand around pollEvery_, 2 and 3 around botsPerPoll_; the rows below rely on
  // this order.
  pollLabels_ = {new QLabel(QStringLiteral("Check every"), this), new QLabel(QStringLiteral("cycles"), this),
                 new QLabel(QStringLiteral("Teleport max of "), this),
                 new QLabel(QStringLiteral("bots in at a time"), this)};

  auto* properties = new QGroupBox(QStringLiteral("Properties"), this);
  auto* pl = new QVBoxLayout(properties);
  fixed_ = Check(properties, "FixedCheck", "Fixed");
  respectShapes_ = Check(properties, "RespectShapesCheck", "Respect Shapes");
  // The box cannot be clicked, yet Fill still sets it and Entered still reads it, so the value the
  // core gave goes back unchanged on OK.
  respectShapes_->setEnabled(false);
  pl->addWidget(fixed_);
  pl->addWidget(respectShapes_);

  auto* sizeFrame = new QGroupBox(QStringLiteral("Size"), this);
  auto* sl = new QGridLayout(sizeFrame);
  size_ = new QSlider(Qt::Horizontal, sizeFrame);
  size_->setObjectName(QStringLiteral("TeleporterSizeSlider"));
  size_->setRange(::TeleportForm::SizeMin, ::TeleportForm::SizeMax);
  size_->setPageStep(100);
  sl->addWidget(size_, 0, 0, 1, 2);
  sl->addWidget(new QLabel(QStringLiteral("Small"), sizeFrame), 1, 0, Qt::AlignLeft);
  sl->addWidget(new QLabel(QStringLiteral("Large"), sizeFrame), 1, 1, Qt::AlignRight);

  statistics_ = new QGroupBox(QStringLiteral("Statistics"), this);
  auto* st = new QHBoxLayout(statistics_);
  st->addWidget(new QLabel(QStringLiteral("Total Teleported:"), statistics_));
  numTeleported_ = new QLabel(QStringLiteral("0"), statistics_);
  numTeleported_->setObjectName(QStringLiteral("NumTeleported"));
  st->addWidget(numTeleported_);
  st->addStretch();

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));

  // Column 0 holds the type box across rows 2 and 3. Column 1 holds the pass checks in row 2 and
  // the properties and size boxes in row 3; the other rows span both columns.
  auto* grid = new QGridLayout(this);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(pathLabel);
  pathRow->addWidget(path_, 1);
  grid->addLayout(pathRow, 0, 0, 1, 2);
  grid->addWidget(hint, 1, 0, 1, 2);
  grid->addWidget(type, 2, 0, 2, 1);
  auto* passes = new QVBoxLayout;
  passes->addWidget(heterotrophs_);
  passes->addWidget(veggies_);
  passes->addWidget(corpses_);
  auto* poll = new QHBoxLayout;
  poll->addWidget(pollLabels_[0]);
  poll->addWidget(pollEvery_);
  poll->addWidget(pollLabels_[1]);
  poll->addStretch();
  passes->addLayout(poll);
  auto* budget = new QHBoxLayout;
  budget->addWidget(pollLabels_[2]);
  budget->addWidget(botsPerPoll_);
  budget->addWidget(pollLabels_[3]);
  budget->addStretch();
  passes->addLayout(budget);
  grid->addLayout(passes, 2, 1);
  auto* lower = new QHBoxLayout;
  lower->addWidget(properties);
  lower->addWidget(sizeFrame, 1);
  grid->addLayout(lower, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 4, 0, 1, 2);
  grid->addWidget(statistics_, 5, 0, 1, 2);

  // idClicked is emitted for clicks by the user but not for setChecked, which is why Fill calls
  // KindChosen itself.
  connect(kinds_, &QButtonGroup::idClicked, this, &TeleportForm::KindChosen);
  // valueChanged also fires for setValue, so code that moves the slider without meaning a user's
  // change has to block its signals.
  connect(size_, &QSlider::valueChanged, this, [](int v) { ::TeleportForm::TeleporterSizeSlider_Change(v); });
  connect(ok, &QPushButton::clicked, this, &TeleportForm::OKButton_Click);
  // Hiding keeps the dialog alive as a child of its owner, ready for the next Open.
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

// The dialog is found again by the object name set in the constructor, among direct children only,
// so each owner has its own. The owner must not be null, since it is searched and becomes the
// parent.
TeleportForm* TeleportForm::Open(QWidget* owner, int mode, Runner run) {
  auto* form = owner->findChild<TeleportForm*>(QStringLiteral("TeleportForm"), Qt::FindDirectChildrenOnly);
  if (!form) form = new TeleportForm(owner);
  // The runner is replaced on every call, even when the entered values are kept.
  form->run_ = std::move(run);
  // This must be worked out before the mode is overwritten and before show(), or both tests would
  // see the new state. Visible in mode 0 and asked for mode 0 gives false; asked for mode 1 gives
  // true.
  const bool refill = !form->isVisible() || mode != ::TeleportForm::teleporterFormMode || mode == 1;
  ::TeleportForm::teleporterFormMode = static_cast<std::int16_t>(mode);
  if (refill) form->Fill();
  form->show();
  form->raise();
  form->activateWindow();
  return form;
}

// Hands the current path text to the core and then overwrites every field with the answer, so
// anything entered but not confirmed is lost.
void TeleportForm::Fill() {
  const ::TeleportForm::TeleportDialogShown d = ::TeleportForm::FillDialog(path_->text().toStdString());
  // Keeps setValue below from reaching the core as if the user had moved the slider; the block
  // ends when the method returns.
  const QSignalBlocker blockSize(size_);
  setWindowTitle(Q(d.caption));
  path_->setText(Q(d.path));
  // The kind is used as an index without a check, so it has to be 0 to 3.
  kindOptions_[d.kind]->setChecked(true);
  heterotrophs_->setChecked(d.heterotrophs);
  veggies_->setChecked(d.veggies);
  corpses_->setChecked(d.corpses);
  pollEvery_->setText(Q(d.pollEvery));
  botsPerPoll_->setText(Q(d.botsPerPoll));
  fixed_->setChecked(d.fixed);
  respectShapes_->setChecked(d.respectShapes);
  size_->setValue(d.size);
  numTeleported_->setText(Q(d.numTeleported));
  statistics_->setVisible(d.statistics);
  KindChosen(d.kind);
  // Showing or hiding the statistics box changes the height the dialog needs.
  adjustSize();
}

// The core decides which controls apply to the kind; this only switches them on or off and leaves
// their values alone, so Entered also returns the values of disabled controls.
void TeleportForm::KindChosen(int kind) {
  const ::TeleportForm::KindControls c = ::TeleportForm::TeleportOption_Click(kind);
  path_->setEnabled(c.path);
  for (QCheckBox* b : {heterotrophs_, veggies_, corpses_}) b->setEnabled(c.passChecks);
  pollEvery_->setEnabled(c.pollBoxes);
  botsPerPoll_->setEnabled(c.pollBoxes);
  for (QLabel* l : pollLabels_) l->setEnabled(c.pollBoxes);
}

::TeleportForm::TeleportDialogShown TeleportForm::Entered() const {
  ::TeleportForm::TeleportDialogShown d;
  d.path = path_->text().toStdString();
  // checkedId is -1 when no button is checked, which becomes kind 0 here.
  d.kind = std::max(0, kinds_->checkedId());
  d.heterotrophs = heterotrophs_->isChecked();
  d.veggies = veggies_->isChecked();
  d.corpses = corpses_->isChecked();
  d.pollEvery = pollEvery_->text().toStdString();
  d.botsPerPoll = botsPerPoll_->text().toStdString();
  d.fixed = fixed_->isChecked();
  d.respectShapes = respectShapes_->isChecked();
  d.size = size_->value();
  return d;
}

// The values are copied before the dialog hides and captured by value, so the change does not
// depend on the widgets even if the runner calls it later.
void TeleportForm::OKButton_Click() {
  const ::TeleportForm::TeleportDialogShown entered = Entered();
  hide();
  auto apply = [entered] {
    if (::TeleportForm::OKButton_Click(entered) == ::TeleportForm::OkResult::CouldNotCreate)
      Services::MessageBox(QStringLiteral("Could not create Teleporter."));
  };
  // Without a runner the change is applied at once.
  if (run_) run_(apply);
  else apply();
}

}  // namespace gui
