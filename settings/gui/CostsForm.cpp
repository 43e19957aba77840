/*
 * Builds the costs dialog and ties its widgets to the core's CostsForm functions, which take the
 * values. The constructor makes the boxes, connects them and then calls Load, which fills them
 * from one FormLoad result. An edit goes to the core as it is made, so Okay only closes the
 * dialog. Load fills text boxes with their signals on, but check boxes and the slider with them
 * blocked, and then sets by hand the enabling that the blocked handlers would have done.
 */
#include "settings/gui/CostsForm.h"

#include "settings/SettingsRecord.h"
#include "settings/gui/UpDown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr const char* SpinnerTip =
    "Set the length of day and night in game cycles. The value entered here represents one full cycle of both.";
constexpr const char* DynamicTip = "Target bot population ignores corpses, walls, veggies";
constexpr const char* ExtantTip = "Target includes only extant hetertrophs";

// One line of a cost frame. `slot` is both the index into costs_ and the number Costs_Change
// receives, so it names the cost whatever the row's place on screen.
struct CostRow {
  int slot;
  const char* caption;
  const char* unit;
  bool hidden;
};

// Slot 8 is hidden but still gets a box, because the loops over costs_ expect one in each slot
// they visit.
constexpr CostRow CommandRows[] = {
    {0, "number", "nrg per instance", false},         {1, "*number", "nrg per instance", false},
    {2, "Basic Command", "nrg per instance", false},  {3, "Advanced Command", "nrg per instance", false},
    {4, "Bitwise Command", "nrg per instance", false}, {5, "Condition", "nrg per instance", false},
    {6, "Logic", "nrg per instance", false},          {7, "Stores", "nrg per instance", false},
    {8, "number", "nrg per instance", true},          {9, "Flow Command", "nrg per instance", false},
};
// The slots run backwards but not evenly: 19, 18, 17, then 15 before 16, then 14 down to 10. They
// cannot be computed from the row.
constexpr CostRow FutureRows[] = {
    {19, "number", "nrg per instance", false},         {18, "*number", "nrg per instance", false},
    {17, "Basic Command", "nrg per instance", false},  {15, "Advanced Command", "nrg per instance", false},
    {16, "Bitwise Command", "nrg per instance", false}, {14, "Condition", "nrg per instance", false},
    {13, "Logic", "nrg per instance", false},          {12, "Stores", "nrg per instance", false},
    {11, "number", "nrg per instance", true},          {10, "Flow Command", "nrg per instance", false},
};
// With this table slots 0 to 30 are each covered once; 31 to 33 are made by hand in the Aging
// frame.
constexpr CostRow MorphologyRows[] = {
    {20, "Voluntary Movement", "nrg per bang", false},
    {21, "Rotation", "nrg per radian", false},
    {22, "Tie Formation", "nrg per firing", false},
    {23, "Shot Formation", "base nrg per shot", false},
    {24, "DNA Upkeep", "nrg per bp per cycle", false},
    {25, "DNA Copy Cost", "nrg per bp per copy", true},
    {26, "Venom Cost", "nrg per unit constructed", false},
    {27, "Poison Cost", "nrg per unit constructed", false},
    {28, "Slime Cost", "nrg per unit constructed", false},
    {29, "Shell Cost", "nrg per unit constructed", false},
    {30, "Body Upkeep", "nrg per body per turn", false},
};

// The parent owns the box. No validator is set here, so a half-typed text also reaches the core's
// change functions.
QLineEdit* Box(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setFixedWidth(70);
  return box;
}

// The buddy box must exist first. No signal of the spinner is connected in this dialog; the core
// learns of a value from the box's textChanged.
UpDown* Spinner(const char* name, int lo, int hi, int step, QLineEdit* buddy, QWidget* parent) {
  auto* u = new UpDown(lo, hi, step, parent);
  u->setObjectName(QString::fromLatin1(name));
  u->SetBuddy(buddy);
  u->setToolTip(QString::fromLatin1(SpinnerTip));
  return u;
}

}  // namespace

CostsForm::CostsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CostsForm"));
  setWindowTitle(QStringLiteral("Costs"));
  setModal(true);
  auto* layout = new QGridLayout(this);

  // Adds one grid line for each table row, starting at `first`, and files the box in costs_ under
  // the row's slot.
  auto rows = [this](QGroupBox* frame, QGridLayout* g, const CostRow* begin, const CostRow* end, int first) {
    int line = first;
    for (const CostRow* r = begin; r != end; ++r) {
      auto* box = Box("", frame);
      box->setObjectName(QStringLiteral("Costs%1").arg(r->slot));
      costs_[static_cast<std::size_t>(r->slot)] = box;
      auto* caption = new QLabel(QString::fromLatin1(r->caption), frame);
      auto* unit = new QLabel(QString::fromLatin1(r->unit), frame);
      g->addWidget(caption, line, 0);
      g->addWidget(box, line, 1);
      g->addWidget(unit, line, 2);
      // Hidden rows are built, filled and connected like the others; only their three widgets stay
      // out of sight.
      for (QWidget* w : std::initializer_list<QWidget*>{caption, box, unit}) w->setVisible(!r->hidden);
      ++line;
    }
    return line;
  };

  auto* commands = new QGroupBox(QStringLiteral("DNA Command Costs"), this);
  auto* c = new QGridLayout(commands);
  rows(commands, c, std::begin(CommandRows), std::end(CommandRows), 0);
  layout->addWidget(commands, 0, 0);

  // Edited like the others, never shown.
  auto* future = new QGroupBox(QStringLiteral("Future DNA Commands"), this);
  auto* fu = new QGridLayout(future);
  // These rows fill costs_[10] to costs_[19]. Without them Load and the connect loop would meet
  // pointers with no box behind them.
  rows(future, fu, std::begin(FutureRows), std::end(FutureRows), 0);
  future->setVisible(false);

  auto* morphology = new QGroupBox(QStringLiteral("Morphological Costs"), this);
  auto* m = new QGridLayout(morphology);
  rows(morphology, m, std::begin(MorphologyRows), std::end(MorphologyRows), 0);
  layout->addWidget(morphology, 0, 1);

  auto* aging = new QGroupBox(QStringLiteral("Aging"), this);
  auto* a = new QGridLayout(aging);
  // Slot 33 has a check box where the table rows have a caption, so these three boxes are laid out
  // by hand.
  costs_[31] = Box("Costs31", aging);
  costs_[31]->setToolTip(
      QStringLiteral("The cost per cycle in nrg which will be multiplied times log(age) and charged to the bot"));
  costs_[32] = Box("Costs32", aging);
  costs_[32]->setToolTip(QStringLiteral("Don't begin charging the Age Cost until the bot reaches this age"));
  costs_[33] = Box("Costs33", aging);
  costs_[33]->setToolTip(QStringLiteral("Increase Age cost this amount per cycle once it begins"));
  a->addWidget(new QLabel(QStringLiteral("Age Cost"), aging), 0, 0);
  a->addWidget(costs_[31], 0, 1);
  a->addWidget(new QLabel(QStringLiteral("nrg per cycle"), aging), 0, 2);
  a->addWidget(new QLabel(QStringLiteral("Begins upon reaching"), aging), 1, 0);
  a->addWidget(costs_[32], 1, 1);
  a->addWidget(new QLabel(QStringLiteral("cycles old"), aging), 1, 2);
  a->addWidget(new QLabel(QStringLiteral("Once cost begins being applied:"), aging), 2, 0, 1, 3);
  ageCostLog_ = new QCheckBox(QStringLiteral("Increase log(bot age - cost start age)"), aging);
  ageCostLog_->setObjectName(QStringLiteral("AgeCostLog"));
  a->addWidget(ageCostLog_, 3, 0, 1, 3);
  linearAgeCostCheck_ = new QCheckBox(QStringLiteral("Increase by"), aging);
  linearAgeCostCheck_->setObjectName(QStringLiteral("LinearAgeCostCheck"));
  slopeUnit_ = new QLabel(QStringLiteral("nrg per cycle"), aging);
  a->addWidget(linearAgeCostCheck_, 4, 0);
  a->addWidget(costs_[33], 4, 1);
  a->addWidget(slopeUnit_, 4, 2);
  a->setRowStretch(5, 1);
  layout->addWidget(aging, 1, 0);

  auto* overrides = new QGroupBox(QStringLiteral("Cost Overrides"), this);
  auto* o = new QGridLayout(overrides);
  auto* xLabel = new QLabel(QStringLiteral("Cost Multiplier:"), overrides);
  xLabel->setToolTip(QString::fromLatin1(ExtantTip));
  costX_ = Box("CostX", overrides);
  costX_->setToolTip(QStringLiteral("This value is applied to the costs to determine the actual costs per cycle"));
  o->addWidget(xLabel, 0, 0);
  o->addWidget(costX_, 0, 1);
  botNoCostThreshold_ = Box("BotNoCostThreshold", overrides);
  costReinstate_ = Box("CostReinstate", overrides);
  for (QLineEdit* b : {botNoCostThreshold_, costReinstate_}) b->setToolTip(QString::fromLatin1(SpinnerTip));
  o->addWidget(new QLabel(QStringLiteral("Zero Costs when population falls below"), overrides), 1, 0);
  o->addWidget(botNoCostThreshold_, 1, 1);
  o->addWidget(Spinner("BotNoCostThresholdUpDn", 0, 5000, 10, botNoCostThreshold_, overrides), 1, 2);
  o->addWidget(new QLabel(QStringLiteral("Reinstate Costs when population above"), overrides), 2, 0);
  o->addWidget(costReinstate_, 2, 1);
  o->addWidget(Spinner("CostReinstateUpDn", 0, 5000, 10, costReinstate_, overrides), 2, 2);

  auto* dynamic = new QGroupBox(QStringLiteral("Dynamic Cost Adjustment"), overrides);
  auto* d = new QGridLayout(dynamic);
  dynamicCosts_ = new QCheckBox(QStringLiteral("Enable Dynamic Costs"), dynamic);
  dynamicCosts_->setObjectName(QStringLiteral("DynamicCosts"));
  d->addWidget(dynamicCosts_, 0, 0, 1, 3);
  target_ = Box("DynamicCostTargetPopulation", dynamic);
  targetUpDn_ = Spinner("DynamicCostTargetPopulationUpDn", 0, 5000, 10, target_, dynamic);
  rangeU_ = Box("DynamicCostsRangeU", dynamic);
  rangeUUpDn_ = Spinner("DynamicCostsRangeUUpDn", 1, 100, 1, rangeU_, dynamic);
  rangeL_ = Box("DynamicCostsRangeL", dynamic);
  rangeLUpDn_ = Spinner("DynamicCostsRangeLUpDn", 1, 100, 1, rangeL_, dynamic);
  const char* labels[] = {"Target Population", "Upper Range: Target +", "Lower Range: Target -"};
  QLineEdit* boxes[] = {target_, rangeU_, rangeL_};
  UpDown* spinners[] = {targetUpDn_, rangeUUpDn_, rangeLUpDn_};
  // The three arrays run in parallel, so their order must agree. The percent sign is left out for
  // index 0, as the target is a population while the two ranges are percentages.
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(QString::fromLatin1(labels[i]), dynamic);
    label->setToolTip(QString::fromLatin1(ExtantTip));
    boxes[i]->setToolTip(QString::fromLatin1(DynamicTip));
    d->addWidget(label, 1 + i, 0);
    d->addWidget(boxes[i], 1 + i, 1);
    d->addWidget(spinners[i], 1 + i, 2);
    if (i > 0) d->addWidget(new QLabel(QStringLiteral("%"), dynamic), 1 + i, 3);
  }
  sensitivity_ = new QSlider(Qt::Horizontal, dynamic);
  sensitivity_->setObjectName(QStringLiteral("DynamicCostSensitivitySlider"));
  sensitivity_->setRange(1, 1000);
  sensitivity_->setSingleStep(1);
  sensitivity_->setPageStep(50);
  d->addWidget(new QLabel(QStringLiteral("Sensitivity"), dynamic), 4, 0, 1, 4, Qt::AlignHCenter);
  auto* sens = new QHBoxLayout;
  sens->addWidget(new QLabel(QStringLiteral("Low"), dynamic));
  sens->addWidget(sensitivity_, 1);
  sens->addWidget(new QLabel(QStringLiteral("High"), dynamic));
  d->addLayout(sens, 5, 0, 1, 4);
  o->addWidget(dynamic, 3, 0, 1, 3);
  includePlants_ = new QCheckBox(QStringLiteral("Include Autotrophs in Targets"), overrides);
  includePlants_->setObjectName(QStringLiteral("DynamicCostsIncludePlantsCheck"));
  o->addWidget(includePlants_, 4, 0, 1, 3);
  layout->addWidget(overrides, 1, 1);

  auto* buttons = new QHBoxLayout;
  auto* f1 = new QPushButton(QStringLiteral("F1 Default"), this);
  f1->setObjectName(QStringLiteral("Default"));
  auto* ok = new QPushButton(QStringLiteral("Okay"), this);
  ok->setObjectName(QStringLiteral("ExitButton"));
  buttons->addStretch(1);
  buttons->addWidget(f1);
  buttons->addWidget(ok);
  layout->addLayout(buttons, 2, 0, 1, 2);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Connected before Load runs, so filling a box calls Costs_Change with the loaded text as well.
  // `i` is captured by value, because the loop variable is gone when the signal comes.
  for (int i = 0; i < ::CostsForm::CostBoxes; ++i)
    connect(costs_[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this,
            [i](const QString& t) { ::CostsForm::Costs_Change(i, S(t)); });
  // The two ways of raising the age cost exclude each other: ticking one disables the other, so
  // the user has to untick the first before changing over. The slope box and its unit belong to
  // the linear way and are disabled with it.
  connect(ageCostLog_, &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{linearAgeCostCheck_, costs_[33], slopeUnit_}) w->setEnabled(!on);
    ::CostsForm::AgeCostLog_Click(on);
  });
  // toggled also fires on setChecked, so code that changes a tick runs these handlers unless it
  // blocks the signals.
  connect(linearAgeCostCheck_, &QCheckBox::toggled, this, [this](bool on) {
    ageCostLog_->setEnabled(!on);
    ::CostsForm::LinearAgeCostCheck_Click(on);
  });
  connect(dynamicCosts_, &QCheckBox::toggled, this, [this](bool on) {
    ::CostsForm::DynamicCosts_Click(on);
    EnableDynamic(on);
  });
  connect(sensitivity_, &QSlider::valueChanged, this,
          [](int p) { ::CostsForm::DynamicCostSensitivitySlider_Change(p); });
  connect(includePlants_, &QCheckBox::toggled, this,
          [](bool on) { ::CostsForm::DynamicCostsIncludePlantsCheck_Click(on); });
  // The multiplier reaches the running simulation as it is typed; the load only
  // shows it.
  connect(costX_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!loading_) ::CostsForm::CostX_Change(S(t));
  });
  const std::pair<QLineEdit*, int> slotBoxes[] = {{botNoCostThreshold_, CostIndex::BotNoCostThreshold},
                                              {costReinstate_, CostIndex::CostReinstate},
                                              {target_, CostIndex::DynamicCostTargetPopulation},
                                              {rangeU_, CostIndex::DynamicCostsRangeU},
                                              {rangeL_, CostIndex::DynamicCostsRangeL}};
  for (const auto& [box, slot] : slotBoxes) {
    // A plain copy for the lambda: before C++20 a structured binding cannot be captured.
    const int s = slot;
    connect(box, &QLineEdit::textChanged, this, [s](const QString& t) { ::CostsForm::Slot_Change(s, S(t)); });
  }
  connect(f1, &QPushButton::clicked, this, [this] { F1Default(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  Load();
}

// Used by the check box handler and by Load. A widget added to the dynamic group must join this
// list to be greyed with the rest.
void CostsForm::EnableDynamic(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{target_, targetUpDn_, sensitivity_, rangeU_, rangeL_,
                                                    rangeUUpDn_, rangeLUpDn_})
    w->setEnabled(on);
}

void CostsForm::Load() {
  // The whole state is fetched before the first box is set, because setText below already calls
  // back into the core.
  const ::CostsForm::Load l = ::CostsForm::FormLoad();
  // setText emits textChanged only when the text differs from the box's, so a box that already
  // shows its value makes no call.
  for (int i = 0; i < ::CostsForm::CostBoxes; ++i)
    costs_[static_cast<std::size_t>(i)]->setText(Q(l.Costs[static_cast<std::size_t>(i)]));
  {
    // The load has settled the two age checks already.
    QSignalBlocker a(ageCostLog_), b(linearAgeCostCheck_);
    ageCostLog_->setChecked(l.AgeCostLog);
    linearAgeCostCheck_->setChecked(l.LinearAgeCostCheck);
  }
  // With the signals blocked the toggled handlers did not run, so the enabling they do is set here
  // from the load.
  for (QWidget* w : std::initializer_list<QWidget*>{linearAgeCostCheck_, costs_[33], slopeUnit_})
    w->setEnabled(l.LinearEnabled);
  ageCostLog_->setEnabled(l.AgeCostLogEnabled);
  loading_ = true;
  costX_->setText(Q(l.CostX));
  loading_ = false;
  botNoCostThreshold_->setText(Q(l.BotNoCostThreshold));
  costReinstate_->setText(Q(l.CostReinstate));
  {
    // Blocked, because filling the check box is no click; EnableDynamic is then called directly
    // below.
    QSignalBlocker block(dynamicCosts_);
    dynamicCosts_->setChecked(l.DynamicCosts);
  }
  target_->setText(Q(l.DynamicCostTargetPopulation));
  EnableDynamic(l.DynamicCosts);
  {
    // A stored sensitivity outside the slider's range stays until the slider moves.
    QSignalBlocker block(sensitivity_);
    // setValue clamps to 1..1000: a stored 2500 shows as 1000, and with the signals blocked the
    // core is not told of the 1000.
    sensitivity_->setValue(l.Sensitivity);
  }
  rangeU_->setText(Q(l.DynamicCostsRangeU));
  rangeL_->setText(Q(l.DynamicCostsRangeL));
  QSignalBlocker block(includePlants_);
  includePlants_->setChecked(l.IncludePlants);
}

// Signals stay on here, so the defaults set by setText reach the core through the same handlers as
// typed text.
void CostsForm::F1Default() {
  for (const auto& [box, text] : ::CostsForm::F1DefaultBoxes())
    costs_[static_cast<std::size_t>(box)]->setText(QString::fromLatin1(text));
  // Unticking a ticked box runs its handler, which enables the linear check box and the slope box
  // again; a box already unticked sends no signal.
  ageCostLog_->setChecked(false);
  botNoCostThreshold_->setText(QStringLiteral("0"));
  costReinstate_->setText(QStringLiteral("0"));
  target_->setEnabled(false);
  dynamicCosts_->setEnabled(false);
  ::CostsForm::Default_Click();
  // loading_ is false by now, so this goes through CostX_Change and acts on the running
  // simulation; a box already showing 1 sends nothing.
  costX_->setText(QStringLiteral("1"));
  // These two must follow the loop over F1DefaultBoxes: the last text set wins, so body upkeep
  // ends at 0.00001 and age cost at 0.01 whatever the loop put there.
  costs_[30]->setText(QStringLiteral("0.00001"));
  costs_[31]->setText(QStringLiteral("0.01"));
}

}  // namespace gui
