// The physics frame and the cost presets of the "Physics and Costs" tab: preset
// radios and combos, the two sliders, and the buttons to the physics and costs
// dialogs. Every control writes the edit copy through settings/PhysicsCosts.h.

#include "settings/gui/OptionsPage.h"

#include "app/gui/Services.h"
#include "settings/PhysicsCosts.h"
#include "settings/gui/CostsForm.h"
#include "settings/gui/PhysicsOptions.h"
#include "settings/gui/optionsform.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>

namespace gui {

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// Returns the same pointer in its own type, so a widget can be created, named and stored in one
// expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Builds a combo from one of the preset arrays, whose length N is deduced. Until the first fill it
// shows `initial`, a prompt such as "Set Drag".
template <std::size_t N>
QComboBox* PresetCombo(const char* name, const char* initial, const std::array<const char*, N>& entries,
                       QWidget* parent) {
  auto* combo = Named(new QComboBox(parent), name);
  // Editable, because setCurrentText on a fixed list can only pick an existing entry, while here
  // prompts and other texts from the fill must show as well. NoInsert keeps typed text out of the
  // list.
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  for (const char* e : entries) combo->addItem(QString::fromLatin1(e));
  combo->setCurrentText(QString::fromLatin1(initial));
  combo->setMinimumWidth(150);
  return combo;
}

// A modal sub-dialog of the settings dialog, built for the one use; the settings
// dialog is filled again when it returns.
template <class Dialog>
void OpenSubDialog(optionsform& dialog, QWidget* parent) {
  {
    // The inner block ends the sub-dialog first and the modal scope after it, so both are gone
    // before Activate refills the pages. The refill happens whatever result exec returns.
    Services::ModalScope scope;
    Dialog sub(parent);
    sub.exec();
  }
  dialog.Activate();
}

// Passes each user action straight to a handler in ::optionsform and takes its display back
// through Fill. It keeps no copy of the settings beyond what the controls show.
class PhysicsFrame : public OptionsPage {
 public:
  PhysicsFrame(optionsform& dialog, QWidget* parent) : OptionsPage(parent), dialog_(dialog) { Build(); }

  void Fill(const ::optionsform::FillValues& v) override {
    SetText(gravityCombo_, v.GravityCombo);
    SetText(frictionCombo_, v.FrictionCombo);
    SetText(brownianCombo_, v.BrownianCombo);
    SetText(efficiencyCombo_, v.EfficiencyCombo);
    SetText(dragCombo_, v.DragCombo);
    SelectOption({radio_.begin(), radio_.end()}, v.FluidSolidRadio);
    // With -1 no radio is selected and the enabled states stay as they were.
    if (v.FluidSolidRadio >= 0) EnableFor(v.FluidSolidRadio);
    SetPosition(maxVelSlider_, v.MaxVelSlider);
    SetPosition(elasticity_, v.Elasticity);
    // The blocked slider does not run the handler that normally renews this text, so the fill sets
    // it.
    elasticity_->setToolTip(QString::fromStdString(v.ElasticityText));
  }

 private:
  void Build();
  // Leaves one of the three usable: drag for Fluid (0), friction for Solid (1) and the custom
  // button for Custom (2).
  void EnableFor(int index) {
    frictionCombo_->setEnabled(index == 1);
    dragCombo_->setEnabled(index == 0);
    toPhysics_->setEnabled(index == 2);
  }
  // Choosing Fluid puts friction on its entry 3, and choosing Solid does the same to drag; Custom
  // keeps both texts. The resets are silent, and must come before the last call, which reads both
  // combos and hands them over together. For Fluid it gets the current drag text and
  // FrictionEntries[3].
  void RadioClicked(int index) {
    if (index == 0) SetText(frictionCombo_, ::optionsform::FrictionEntries[3]);
    if (index == 1) SetText(dragCombo_, ::optionsform::DragEntries[3]);
    EnableFor(index);
    ::optionsform::FluidSolidRadio_Click(index, S(dragCombo_->currentText()), S(frictionCombo_->currentText()));
  }

  // Needed to activate the settings dialog after the custom physics dialog returns, so it must
  // outlive this page.
  optionsform& dialog_;
  std::array<QRadioButton*, 3> radio_{};
  QComboBox* dragCombo_ = nullptr;
  QComboBox* frictionCombo_ = nullptr;
  QComboBox* efficiencyCombo_ = nullptr;
  QComboBox* brownianCombo_ = nullptr;
  QComboBox* gravityCombo_ = nullptr;
  QPushButton* toPhysics_ = nullptr;
  QSlider* maxVelSlider_ = nullptr;
  QSlider* elasticity_ = nullptr;
};

void PhysicsFrame::Build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = Named(new QGroupBox(QStringLiteral("Physics"), this), "PhysicsFrame");
  outer->addWidget(frame);
  auto* grid = new QGridLayout(frame);

  auto* acts = new QGroupBox(QStringLiteral("The Big Blue Screen Acts Like A "), frame);
  auto* a = new QGridLayout(acts);
  static constexpr const char* names[] = {"Fluid", "Solid", "Custom"};
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    radio_[i] = new QRadioButton(QString::fromLatin1(names[i]), acts);
    radio_[i]->setObjectName(QStringLiteral("FluidSolidRadio%1").arg(i));
    // The id equals the index in radio_, the number EnableFor expects and the one Fill receives as
    // FluidSolidRadio.
    group->addButton(radio_[i], i);
  }
  dragCombo_ = PresetCombo("DragCombo", "Set Drag", ::optionsform::DragEntries, acts);
  frictionCombo_ = PresetCombo("FrictionCombo", "Set Friction", ::optionsform::FrictionEntries, acts);
  // No radio is selected yet, so neither combo can be used until a fill or a click calls
  // EnableFor.
  dragCombo_->setEnabled(false);
  frictionCombo_->setEnabled(false);
  toPhysics_ = Named(new QPushButton(QStringLiteral("Custom Physics"), acts), "ToPhysics");
  a->addWidget(radio_[0], 0, 0);
  a->addWidget(dragCombo_, 0, 1);
  a->addWidget(radio_[1], 1, 0);
  a->addWidget(frictionCombo_, 1, 1);
  a->addWidget(radio_[2], 2, 0);
  a->addWidget(toPhysics_, 2, 1);
  grid->addWidget(acts, 0, 0, 1, 2);
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { RadioClicked(id); });
  // activated is raised by the user's choice, even of the entry already shown, and not by setting
  // the text from code. The handler gets the text, not the index.
  connect(dragCombo_, &QComboBox::activated, this, [this] { ::optionsform::DragCombo_Click(S(dragCombo_->currentText())); });
  connect(frictionCombo_, &QComboBox::activated, this,
          [this] { ::optionsform::FrictionCombo_Click(S(frictionCombo_->currentText())); });
  connect(toPhysics_, &QPushButton::clicked, this, [this] { OpenSubDialog<PhysicsOptions>(dialog_, this); });

  efficiencyCombo_ = PresetCombo("EfficiencyCombo", "Set Efficiency", ::optionsform::EfficiencyEntries, frame);
  brownianCombo_ = PresetCombo("BrownianCombo", "Set Brownian", ::optionsform::BrownianEntries, frame);
  gravityCombo_ = PresetCombo("GravityCombo", "Set Gravity", ::optionsform::GravityEntries, frame);
  grid->addWidget(new QLabel(QStringLiteral("Movement Efficiency"), frame), 1, 0);
  grid->addWidget(efficiencyCombo_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Brownian Movement"), frame), 2, 0);
  grid->addWidget(brownianCombo_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Vertical Gravity"), frame), 3, 0);
  grid->addWidget(gravityCombo_, 3, 1);
  connect(efficiencyCombo_, &QComboBox::activated, this,
          [this] { ::optionsform::EfficiencyCombo_Click(S(efficiencyCombo_->currentText())); });
  connect(brownianCombo_, &QComboBox::activated, this,
          [this] { ::optionsform::BrownianCombo_Click(S(brownianCombo_->currentText())); });
  connect(gravityCombo_, &QComboBox::activated, this,
          [this] { ::optionsform::GravityCombo_Click(S(gravityCombo_->currentText())); });

  // Takes two grid rows: the title in `row`, and in the next one the slider between its end
  // labels. Calls must therefore be two rows apart, as 4 and 6 are below.
  auto slider = [frame](const char* name, int lo, int hi, const char* left, const char* right, const char* title,
                        const char* tip, QGridLayout* g, int row) {
    auto* s = Named(new QSlider(Qt::Horizontal, frame), name);
    s->setRange(lo, hi);
    s->setToolTip(QString::fromLatin1(tip));
    auto* r = new QHBoxLayout;
    r->addWidget(new QLabel(QString::fromLatin1(left), frame));
    r->addWidget(s, 1);
    r->addWidget(new QLabel(QString::fromLatin1(right), frame));
    g->addWidget(new QLabel(QString::fromLatin1(title), frame), row, 0, 1, 2, Qt::AlignHCenter);
    g->addLayout(r, row + 1, 0, 1, 2);
    return s;
  };
  maxVelSlider_ = slider("MaxVelSlider", 0, 180, "Slow", "Fast", "Max Velocity", "Maximum bot velocity", grid, 4);
  maxVelSlider_->setSingleStep(5);
  // A page step of 36 crosses the range of 180 in five steps.
  maxVelSlider_->setPageStep(36);
  maxVelSlider_->setTickInterval(10);
  maxVelSlider_->setTickPosition(QSlider::TicksBelow);
  elasticity_ = slider("Elasticity", -10, 10, "Ghosts", "Marbles", "Collision Elasticity",
                       "Controls how elastic bots act during collisions.", grid, 6);
  elasticity_->setPageStep(1);
  elasticity_->setTickPosition(QSlider::TicksBelow);
  // valueChanged also follows changes made by code, so Fill has to go through SetPosition. A
  // stored value of 200 would show as 180, and without the block that 180 would be sent to
  // MaxVelSlider_Change.
  connect(maxVelSlider_, &QSlider::valueChanged, this, [](int p) { ::optionsform::MaxVelSlider_Change(p); });
  // Elasticity_Change takes the position and returns the text that describes it, which becomes the
  // tooltip.
  connect(elasticity_, &QSlider::valueChanged, this, [this](int p) {
    const QString text = QString::fromStdString(::optionsform::Elasticity_Change(p));
    elasticity_->setToolTip(text);
    // A tooltip normally waits for the pointer to rest, so during a drag it is shown at once
    // beside the cursor. A change by keyboard only replaces the text.
    if (elasticity_->isSliderDown()) QToolTip::showText(QCursor::pos(), text, elasticity_);
  });
  // The empty row under the sliders takes up spare height, so the controls stay together at the
  // top.
  grid->setRowStretch(8, 1);
}

// Works like the physics frame on a smaller scale: a preset radio goes to CostRadio_Click by its
// index, and the custom button opens the costs dialog, after which the settings dialog fills this
// page again.
class CostPresets : public OptionsPage {
 public:
  CostPresets(optionsform& dialog, QWidget* parent) : OptionsPage(parent), dialog_(dialog) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(QStringLiteral("Here you can set values for some basic variables of the whole simulation. "
                                           "Every change will take effect over the whole costs/benefits rates"),
                            this);
    note->setProperty("tag", QStringLiteral("6009"));
    note->setWordWrap(true);
    note->setFrameShape(QFrame::Box);
    note->setMargin(4);
    outer->addWidget(note);
    auto* frame = Named(new QGroupBox(QStringLiteral("Costs"), this), "CostsPresetFrame");
    auto* v = new QVBoxLayout(frame);
    static constexpr const char* names[] = {"No Costs", "F1 Default", "Custom"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
      radio_[i] = new QRadioButton(QString::fromLatin1(names[i]), frame);
      radio_[i]->setObjectName(QStringLiteral("CostRadio%1").arg(i));
      group->addButton(radio_[i], i);
      v->addWidget(radio_[i]);
    }
    toCosts_ = Named(new QPushButton(QStringLiteral("Custom Simulation Costs"), frame), "ToCosts");
    v->addWidget(toCosts_);
    outer->addWidget(frame);
    // Only a click arrives here, so selecting a radio during a fill does not apply a preset. The
    // custom button is usable for id 2 alone.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
      toCosts_->setEnabled(id == 2);
      ::optionsform::CostRadio_Click(id);
    });
    connect(toCosts_, &QPushButton::clicked, this, [this] { OpenSubDialog<CostsForm>(dialog_, this); });
  }

  void Fill(const ::optionsform::FillValues& v) override {
    SelectOption({radio_.begin(), radio_.end()}, v.CostRadio);
    // Repeats the enabling rule of the click handler, which a fill does not run. With -1 the
    // button keeps its state.
    if (v.CostRadio >= 0) toCosts_->setEnabled(v.CostRadio == 2);
  }

 private:
  optionsform& dialog_;
  std::array<QRadioButton*, 3> radio_{};
  QPushButton* toCosts_ = nullptr;
};

}  // namespace

// The new page belongs to `parent` by Qt's ownership. It overrides Fill alone: its controls report
// each change at once, so it has nothing to hand over in TakeBoxes or CommitFocusedBox.
OptionsPage* MakePhysicsFrame(optionsform& dialog, QWidget* parent) {
  auto* page = new PhysicsFrame(dialog, parent);
  page->setObjectName(QStringLiteral("PhysicsFrame"));
  return page;
}

// Ownership is the same as for the physics frame. The radios start unselected and the custom
// button enabled, until a fill or a click settles them.
OptionsPage* MakeCostPresets(optionsform& dialog, QWidget* parent) {
  auto* page = new CostPresets(dialog, parent);
  page->setObjectName(QStringLiteral("CostPresets"));
  return page;
}

}  // namespace gui
