// The "General" tab: arena size, seed, wrap-around, waste, corpses, pond light
// with its preview, the vegetable population and energy. Every control writes the
// edit copy through settings/GeneralOptions.h as it changes.

#include "settings/gui/OptionsPage.h"

#include "app/gui/Services.h"
#include "settings/GeneralOptions.h"
#include "settings/SettingsRecord.h"
#include "settings/gui/EnergyForm.h"
#include "settings/gui/UpDown.h"
#include "settings/gui/optionsform.h"
#include "world/Numbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>

#include <array>

namespace gui {

namespace {

// Both helpers convert through UTF-8, so text that goes out through S and comes back through Q is
// unchanged.
std::string S(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns the pointer with its own type, so that a control can be created, named and assigned in
// one expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// The sixteen lines of the light preview: line 15 a thin one at the surface, lines
// 0..14 below it, over a cyan ground.
class LightPreview : public QWidget {
 public:
  explicit LightPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LightStrata"));
    setFixedSize(60, 72);
  }
  // Copies the sixteen values and only schedules the repaint, so several changes in one handler
  // cost a single paint. Each value is used as a colour channel and must lie in 0 to 255.
  void SetBrightness(const std::array<int, 16>& b) {
    brightness_ = b;
    update();
  }
  const std::array<int, 16>& Brightness() const { return brightness_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 255, 255));
    // Equal green and blue give a shade of cyan: 0 paints black, while 255 matches the ground and
    // makes the line vanish into it.
    auto colour = [this](int i) { return QColor(0, brightness_[i], brightness_[i]); };
    p.fillRect(QRect(4, 2, width() - 8, 1), colour(15));
    for (int i = 0; i <= 14; ++i) p.fillRect(QRect(4, 6 + 4 * i, width() - 8, 4), colour(i));
  }

 private:
  std::array<int, 16> brightness_{};
};

// The page has two directions of flow. Fill puts prepared values into the controls, and the
// handlers connected by the Build functions send each edit to the option functions. The light and
// gradient boxes need a further step when the user leaves them, and the preview is redrawn from
// what has been stored.
class GeneralPage : public OptionsPage {
 public:
  // Build runs in the constructor body, after the default initialisers have nulled the pointers,
  // so Fill and the handlers find every control in place.
  GeneralPage(optionsform& dialog, QWidget* parent) : OptionsPage(parent), dialog_(dialog) { Build(); }

  // Must leave the page complete without help from the toggled and changed handlers, hence the
  // explicit calls for labels, enabled states and preview. The energy scaling box and the
  // description of the energy type are not part of a fill and keep what they show.
  void Fill(const ::optionsform::FillValues& v) override {
    SetPosition(fieldSizeSlide_, v.FieldSizeSlide);
    fWidthLab_->setText(Q(v.FWidthLab));
    fHeightLab_->setText(Q(v.FHeightLab));
    SetText(maxPopText_, v.MaxPopText);
    SetText(minVegText_, v.MinVegText);
    SetText(repopAmountText_, v.RepopAmountText);
    SetText(repopCooldownText_, v.RepopCooldownText);
    SetText(decayText_, v.DecayText);
    SetText(lightText_, v.LightText);
    // LightLeave compares the box with this position to see whether there is a new number, so the
    // spinner has to start at the filled value.
    lightUpDn_->SetPosition(static_cast<int>(Numbers::Val(v.LightText)));
    SetText(gradient_, v.Gradient);
    // The spinner is not tied to its box: it steps from the shown gradient.
    gradientUpDn_->SetPosition(static_cast<int>(Numbers::RoundClamp(Numbers::Val(v.Gradient) * 5, 1, 1000)));
    SetText(userSeedText_, v.UserSeedText);
    SetText(frequencyText_, v.FrequencyText);
    SetText(maxNRGText_, v.MaxNRGText);
    SetText(chartInterval_, v.ChartInterval);
    SetText(customWaste_, v.CustomWaste);
    SelectOption({vegNrgType_.begin(), vegNrgType_.end()}, v.VEGNrgType);
    SetChecked(toroidCheck_, v.ToroidCheck);
    SetChecked(topDownCheck_, v.TopDownCheck);
    SetChecked(rightLeftCheck_, v.RightLeftCheck);
    SetChecked(pondcheck_, v.Pondcheck);
    // Set from the fill values rather than left to the check's handler, which would not run when
    // the check already has the wanted state.
    EnablePond(v.PondControlsEnabled);
    SetChecked(corpseCheck_, v.CorpseCheck);
    EnableDecay(v.DecayControlsEnabled);
    SelectOption({decayOption_.begin(), decayOption_.end()}, v.DecayOption);
    SetChecked(userSeed_, v.UserSeed);
    userSeedText_->setEnabled(v.UserSeedTextEnabled);
    SetPosition(bodyNrgDist_, v.BodyNrgDist);
    SetChecked(fixBotRadius_, v.FixBotRadius);
    // Taken from the edit copy itself, not from v, so TmpOtps has to be current before a fill.
    SetChecked(killDistVegs_, TmpOtps.KillDistVegs != 0);
    // Comes last because it reads the light and gradient from TmpOtps, and no box handler can be
    // counted on to have redrawn the preview during the fill.
    DrawLightStrata();
  }

  // Does for the focused box what leaving it would do, for a caller that needs the settled value
  // while the cursor is still there. focusWidget() names the page's own last focused child, even
  // when the window is not active.
  void CommitFocusedBox() override {
    QWidget* focused = focusWidget();
    if (focused == lightText_) LightLeave();
    if (focused == gradient_) GradientLeave();
  }

  // The chart interval has no change handler, so its text is handed over here when asked for,
  // still as typed.
  void TakeBoxes(::optionsform::DialogBoxes& boxes) const override { boxes.ChartInterval = S(chartInterval_->text()); }

 protected:
  // Watches the two boxes whose typed text needs settling on leaving. The event is passed on to
  // the base in either case; swallowing it would keep the line edit from noticing that it lost the
  // focus.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::FocusOut) {
      if (watched == lightText_) LightLeave();
      if (watched == gradient_) GradientLeave();
    }
    return OptionsPage::eventFilter(watched, e);
  }

 private:
  QLineEdit* Box(const char* name, QWidget* parent, const char* tip = nullptr, int width = 55) {
    auto* box = Named(new QLineEdit(parent), name);
    box->setFixedWidth(width);
    if (tip) box->setToolTip(QString::fromLatin1(tip));
    return box;
  }
  // Ties the spinner to its box. A step reaches the options through the box's text and the handler
  // attached to that, so the spinner needs no connection of its own.
  UpDown* Spinner(const char* name, int lo, int hi, int step, QLineEdit* buddy, QWidget* parent) {
    auto* u = Named(new UpDown(lo, hi, step, parent), name);
    u->SetBuddy(buddy);
    return u;
  }
  // textChanged also fires for text set by the program, which textEdited does not. Steps of a tied
  // spinner depend on this to be stored.
  void OnText(QLineEdit* box, void (*handler)(const std::string&)) {
    connect(box, &QLineEdit::textChanged, this, [handler](const QString& t) { handler(S(t)); });
  }
  // Takes a plain function, for checks whose change touches nothing else on the page. Checks that
  // also enable or change other controls have their own lambda.
  void OnToggle(QAbstractButton* b, void (*handler)(bool)) {
    connect(b, &QAbstractButton::toggled, this, [handler](bool on) { handler(on); });
  }

  void Build();
  QWidget* BuildWidthControls(QWidget* parent);
  QWidget* BuildVeggyControls(QWidget* parent);

  // Shared by Fill and the pond check's handler so that both leave the same controls enabled. The
  // check itself and the scaling box stay usable throughout.
  void EnablePond(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{lightText_, lightUpDn_, gradient_, gradientUpDn_, gradientLabel_})
      w->setEnabled(on);
  }
  // The corpse check is left out on purpose of the set: disabled along with the rest, it could not
  // be ticked again.
  void EnableDecay(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{decayText_, decayUpDn_[0], decayUpDn_[1], frequencyText_})
      w->setEnabled(on);
    for (QRadioButton* r : decayOption_) r->setEnabled(on);
  }

  // While the user types, each change is stored as it stands; this settles the box afterwards. If
  // the spinner is at 100 and the function returns 250, spinner and box both take 250, and the
  // box's change stores it and redraws the preview. A result equal to the position leaves the text
  // as typed.
  void LightLeave() {
    const int v = ::optionsform::LightText_LostFocus(S(lightText_->text()));
    if (v != lightUpDn_->Position()) {
      lightUpDn_->SetPosition(v);
      lightText_->setText(Q(Numbers::Plain(v)));
    }
  }

  // The function may ask for a new box text, a new spinner position, both or neither. The position
  // is applied second, and since moving the spinner rewrites the box, its text is the one that
  // remains when both are given.
  void GradientLeave() {
    const ::optionsform::GradientLeave leave =
        ::optionsform::Gradient_LostFocus(S(gradient_->text()), gradientUpDn_->Position());
    if (leave.boxText) gradient_->setText(Q(*leave.boxText));
    if (leave.newPosition) {
      // The position is set before the box is rewritten, so spinner and text agree by the time the
      // preview is drawn.
      gradientUpDn_->SetPosition(*leave.newPosition);
      GradientSpinnerMoved(*leave.newPosition);
    }
  }

  void GradientSpinnerMoved(int position) {
    // The box's own change stores the same value and redraws the preview.
    gradient_->setText(Q(::optionsform::GradientUpDn_Change(position)));
    // setText emits nothing when the text is already the same, so without this call such a move
    // would leave the preview as it was.
    DrawLightStrata();
  }

  void DrawLightStrata() {
    // The box never reads as 0: emptied, it shows "1" at once, and what is typed on
    // goes after it.
    if (::optionsform::ScalingFactorIsZero(S(energyScalingFactor_->text()))) SetText(energyScalingFactor_, "1");
    // Intensity, gradient and field height come from TmpOtps, so a handler must store its change
    // before it asks for a redraw. Only the scaling factor is read from its box, as it belongs to
    // the preview and is not stored.
    light_->SetBrightness(::optionsform::LightStrata(TmpOtps.LightIntensity, TmpOtps.Gradient,
                                                     Numbers::Val(S(energyScalingFactor_->text())),
                                                     TmpOtps.FieldHeight));
  }

  void OpenEnergyForm() {
    {
      // The inner block ends both objects before the options dialog is activated. They go in
      // reverse order, so the scope outlasts the form. The result of exec() is not needed, because
      // the form stores each change as it is made.
      Services::ModalScope scope;
      EnergyForm form(this);
      form.exec();
    }
    dialog_.Activate();
  }

  // A reference, so the dialog has to outlive the page.
  optionsform& dialog_;
  // The pointers from here on do not own their controls; Qt deletes those with their parent
  // widgets.
  QSlider* fieldSizeSlide_ = nullptr;
  QLabel* fWidthLab_ = nullptr;
  QLabel* fHeightLab_ = nullptr;
  QCheckBox* userSeed_ = nullptr;
  QLineEdit* userSeedText_ = nullptr;
  QCheckBox* toroidCheck_ = nullptr;
  QCheckBox* topDownCheck_ = nullptr;
  QCheckBox* rightLeftCheck_ = nullptr;
  QLineEdit* customWaste_ = nullptr;
  QCheckBox* fixBotRadius_ = nullptr;
  QCheckBox* corpseCheck_ = nullptr;
  std::array<QRadioButton*, 3> decayOption_{};
  QLineEdit* decayText_ = nullptr;
  QLineEdit* frequencyText_ = nullptr;
  std::array<UpDown*, 2> decayUpDn_{};
  QLineEdit* chartInterval_ = nullptr;
  QCheckBox* pondcheck_ = nullptr;
  QLineEdit* lightText_ = nullptr;
  UpDown* lightUpDn_ = nullptr;
  QLineEdit* gradient_ = nullptr;
  UpDown* gradientUpDn_ = nullptr;
  QLabel* gradientLabel_ = nullptr;
  LightPreview* light_ = nullptr;
  QLineEdit* energyScalingFactor_ = nullptr;
  QLineEdit* maxPopText_ = nullptr;
  QLineEdit* minVegText_ = nullptr;
  QLineEdit* repopAmountText_ = nullptr;
  QLineEdit* repopCooldownText_ = nullptr;
  QCheckBox* killDistVegs_ = nullptr;
  QLineEdit* maxNRGText_ = nullptr;
  std::array<QRadioButton*, 3> vegNrgType_{};
  QTextEdit* vegNrgTypeText_ = nullptr;
  QSlider* bodyNrgDist_ = nullptr;
};

void GeneralPage::Build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = Named(new QGroupBox(QStringLiteral("General properties"), this), "GeneralFrame");
  frame->setProperty("tag", QStringLiteral("2020"));
  outer->addWidget(frame);
  auto* row = new QHBoxLayout(frame);
  row->addWidget(BuildWidthControls(frame));
  // The stretch of 1 gives any extra width to the vegetable column, while the left one keeps to
  // its natural size.
  row->addWidget(BuildVeggyControls(frame), 1);
}

QWidget* GeneralPage::BuildWidthControls(QWidget* parent) {
  auto* col = new QWidget(parent);
  auto* v = new QVBoxLayout(col);
  v->setContentsMargins(0, 0, 0, 0);

  auto* width = new QGroupBox(QStringLiteral("Width Controls"), col);
  auto* w = new QGridLayout(width);
  auto* sizeLabel = new QLabel(QStringLiteral("Field size"), width);
  sizeLabel->setProperty("tag", QStringLiteral("2021"));
  fieldSizeSlide_ = Named(new QSlider(Qt::Horizontal, width), "FieldSizeSlide");
  fieldSizeSlide_->setRange(1, 12);
  // With a page step of 1, a click beside the handle moves one field size instead of jumping
  // across most of the twelve.
  fieldSizeSlide_->setPageStep(1);
  fieldSizeSlide_->setTickPosition(QSlider::TicksBelow);
  auto* widthLabel = new QLabel(QStringLiteral("Field width"), width);
  widthLabel->setProperty("tag", QStringLiteral("2300"));
  auto* heightLabel = new QLabel(QStringLiteral("Field height"), width);
  heightLabel->setProperty("tag", QStringLiteral("2301"));
  fWidthLab_ = Named(new QLabel(width), "FWidthLab");
  fHeightLab_ = Named(new QLabel(width), "FHeightLab");
  w->addWidget(sizeLabel, 0, 0);
  w->addWidget(fieldSizeSlide_, 0, 1, 1, 3);
  w->addWidget(widthLabel, 1, 0);
  w->addWidget(fWidthLab_, 1, 1);
  w->addWidget(heightLabel, 1, 2);
  w->addWidget(fHeightLab_, 1, 3);
  v->addWidget(width);
  connect(fieldSizeSlide_, &QSlider::valueChanged, this, [this](int position) {
    ::optionsform::FieldSizeSlide_Scroll(position);
    // Read back only after the scroll function has run, since it turns the slider position into
    // the field's width and height.
    fWidthLab_->setText(Q(Numbers::Plain(std::int64_t{TmpOtps.FieldWidth})));
    fHeightLab_->setText(Q(Numbers::Plain(std::int64_t{TmpOtps.FieldHeight})));
  });

  auto* pair = new QHBoxLayout;
  auto* random = new QGroupBox(QStringLiteral("Random Numbers"), col);
  auto* r = new QGridLayout(random);
  userSeed_ = Named(new QCheckBox(QStringLiteral("Enable User Seed"), random), "UserSeed");
  userSeed_->setToolTip(QStringLiteral(
      "Ordinarily a vaalue is picked based on the clock, which makes for a different simulation every time it's "
      "run.  If you specify your own value, however, the simulation will run exactly the same way everytime you "
      "run it.  Good for reproducable results."));
  userSeedText_ = Box("UserSeedText", random, nullptr, 80);
  r->addWidget(userSeed_, 0, 0, 1, 2);
  r->addWidget(new QLabel(QStringLiteral("Seed Value"), random), 1, 0);
  r->addWidget(userSeedText_, 1, 1);
  connect(userSeed_, &QCheckBox::toggled, this, [this](bool on) {
    ::optionsform::UserSeed_Click(on);
    userSeedText_->setEnabled(on);
  });
  OnText(userSeedText_, ::optionsform::UserSeedText_Change);
  pair->addWidget(random);

  auto* wrap = new QGroupBox(QStringLiteral("Wrap Around"), col);
  auto* wr = new QVBoxLayout(wrap);
  toroidCheck_ = Named(new QCheckBox(QStringLiteral("Toroidal"), wrap), "ToroidCheck");
  toroidCheck_->setProperty("tag", QStringLiteral("2302"));
  topDownCheck_ = Named(new QCheckBox(QStringLiteral("Top / Down Wrap"), wrap), "TopDownCheck");
  rightLeftCheck_ = Named(new QCheckBox(QStringLiteral("Left / Right Wrap"), wrap), "RightLeftCheck");
  for (QWidget* b : std::initializer_list<QWidget*>{toroidCheck_, topDownCheck_, rightLeftCheck_}) wr->addWidget(b);
  // A check set from a handler runs its own handler, as a click would.
  connect(toroidCheck_, &QCheckBox::toggled, this, [this](bool on) {
    // setChecked emits toggled only on a real change, which is what ends the chain between the
    // three checks: a handler that sets a check to the state it already has starts nothing
    // further.
    topDownCheck_->setChecked(on);
    rightLeftCheck_->setChecked(on);
    ::optionsform::ToroidCheck_Click(on);
  });
  connect(topDownCheck_, &QCheckBox::toggled, this, [this](bool on) {
    ::optionsform::TopDownCheck_Click(on);
    // Toroidal stands only while both directions wrap. Clearing this check with all three ticked
    // clears Toroidal, whose handler then clears Left / Right as well, so all end up clear.
    // Ticking both directions by hand does not tick Toroidal.
    if (!on) toroidCheck_->setChecked(false);
  });
  connect(rightLeftCheck_, &QCheckBox::toggled, this, [this](bool on) {
    ::optionsform::RightLeftCheck_Click(on);
    // The mirror case: with Toroidal ticked, clearing this check also clears Top / Down. With
    // Toroidal already clear, the other direction is left alone.
    if (!on) toroidCheck_->setChecked(false);
  });
  pair->addWidget(wrap);
  v->addLayout(pair);

  auto* pair2 = new QHBoxLayout;
  auto* waste = new QGroupBox(QStringLiteral("Waste"), col);
  auto* wa = new QHBoxLayout(waste);
  customWaste_ = Box("CustomWaste", waste);
  wa->addWidget(new QLabel(QStringLiteral("Threshold"), waste));
  wa->addWidget(customWaste_);
  wa->addWidget(Spinner("WasteThresholdUpDown", 0, 30000, 50, customWaste_, waste));
  OnText(customWaste_, ::optionsform::CustomWaste_Change);
  pair2->addWidget(waste);

  auto* misc = new QGroupBox(QStringLiteral("Misc. Controls"), col);
  auto* mi = new QVBoxLayout(misc);
  fixBotRadius_ = Named(new QCheckBox(QStringLiteral("Fix bot radii"), misc), "FixBotRadius");
  fixBotRadius_->setToolTip(QStringLiteral("Shots will live forever unitl they impact a bot."));
  mi->addWidget(fixBotRadius_);
  OnToggle(fixBotRadius_, ::optionsform::FixBotRadius_Click);
  pair2->addWidget(misc);
  v->addLayout(pair2);

  auto* corpse = new QGroupBox(QStringLiteral("Corpse Mode"), col);
  auto* c = new QGridLayout(corpse);
  corpseCheck_ = Named(new QCheckBox(QStringLiteral("Enable"), corpse), "CorpseCheck");
  corpseCheck_->setToolTip(QStringLiteral(
      "Enable corpse mode.  Corpses are dead robots who still have carcasses that can be eaten by other robots."));
  c->addWidget(corpseCheck_, 0, 0);
  auto* type = new QGroupBox(QStringLiteral("Decay Type"), corpse);
  auto* ty = new QVBoxLayout(type);
  static constexpr const char* decayNames[] = {"None", "Waste", "NRG"};
  auto* decayGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    decayOption_[i] = new QRadioButton(QString::fromLatin1(decayNames[i]), type);
    decayOption_[i]->setObjectName(QStringLiteral("DecayOption%1").arg(i));
    // The index serves as button id, as part of the object name and as the number given to
    // DecayOption_Click, so the order of decayNames must not change on its own.
    decayGroup->addButton(decayOption_[i], i);
    ty->addWidget(decayOption_[i]);
    // The button's own signal, which a fill blocks (the group's would still come).
    connect(decayOption_[i], &QRadioButton::toggled, this, [i](bool on) {
      // Switching from None to NRG toggles button 0 off and button 2 on; only the one going on is
      // passed along, as option 2.
      if (on) ::optionsform::DecayOption_Click(i);
    });
  }
  c->addWidget(type, 1, 0);
  auto* rate = new QGroupBox(QStringLiteral("Decay Rate"), corpse);
  auto* ra = new QGridLayout(rate);
  decayText_ = Box("DecayText", rate, "How large is the decay shot?");
  frequencyText_ = Box("FrequencyText", rate, "How many cycles per shot?");
  // Spinner 0 belongs to the shot size and spinner 1 to its period, each tied to its own box.
  decayUpDn_[0] = Spinner("DecayUpDn0", 0, 100, 1, decayText_, rate);
  decayUpDn_[1] = Spinner("DecayUpDn1", 0, 100, 1, frequencyText_, rate);
  for (UpDown* u : decayUpDn_) u->setToolTip(QStringLiteral("Set how fast you want your corpses to decay away."));
  ra->addWidget(new QLabel(QStringLiteral("Size"), rate), 0, 0);
  ra->addWidget(decayText_, 0, 1);
  ra->addWidget(decayUpDn_[0], 0, 2);
  ra->addWidget(new QLabel(QStringLiteral("Period"), rate), 1, 0);
  ra->addWidget(frequencyText_, 1, 1);
  ra->addWidget(decayUpDn_[1], 1, 2);
  c->addWidget(rate, 1, 1);
  connect(corpseCheck_, &QCheckBox::toggled, this, [this](bool on) {
    ::optionsform::CorpseCheck_Click(on);
    EnableDecay(on);
  });
  OnText(decayText_, ::optionsform::DecayText_Change);
  OnText(frequencyText_, ::optionsform::FrequencyText_Change);
  v->addWidget(corpse);

  auto* graphing = new QGroupBox(QStringLiteral("Graphing"), col);
  auto* g = new QHBoxLayout(graphing);
  chartInterval_ = Box("ChartInterval", graphing);
  g->addWidget(new QLabel(QStringLiteral("Update Interval"), graphing));
  g->addWidget(chartInterval_);
  g->addWidget(Spinner("UpDown4", 10, 10000, 10, chartInterval_, graphing));
  g->addStretch(1);
  v->addWidget(graphing);
  v->addStretch(1);
  return col;
}

QWidget* GeneralPage::BuildVeggyControls(QWidget* parent) {
  auto* veggy = Named(new QGroupBox(QStringLiteral("Population control"), parent), "VeggyControls");
  veggy->setProperty("tag", QStringLiteral("2200"));
  auto* grid = new QGridLayout(veggy);

  auto* pond = new QGroupBox(QStringLiteral("Pond Mode"), veggy);
  auto* p = new QGridLayout(pond);
  pondcheck_ = Named(new QCheckBox(QStringLiteral("Pondmode"), pond), "Pondcheck");
  pondcheck_->setToolTip(QStringLiteral(
      "Pondmode enables Corpses, Light gradient alga feeding, bouyancy settings and Day / Night cycle settings. "
      "Also disables top to bottom wrap around"));
  static constexpr const char* lightTip = "Set the light intensity to feed your veggies";
  static constexpr const char* gradientTip =
      "Set the gradient for light transmission through the water. A value of zero means no light reduction at any "
      "depth.";
  lightText_ = Box("LightText", pond, lightTip);
  lightUpDn_ = Named(new UpDown(0, 1000, 2, pond), "LightUpDn");
  lightUpDn_->SetBuddy(lightText_);
  lightUpDn_->setToolTip(QString::fromLatin1(lightTip));
  gradient_ = Box("Gradient", pond, gradientTip);
  // Made without a buddy because its position is not the number in the box. By the factor of five
  // used in Fill, positions 1 to 1000 stand for gradients from 0.2 to 200.
  gradientUpDn_ = Named(new UpDown(1, 1000, 2, pond), "GradientUpDn");
  gradientUpDn_->setToolTip(QString::fromLatin1(gradientTip));
  gradientLabel_ = Named(new QLabel(QStringLiteral("Sediment Level"), pond), "GradientLabel");
  p->addWidget(pondcheck_, 0, 0, 1, 3);
  p->addWidget(new QLabel(QStringLiteral("Light intensity"), pond), 1, 0);
  p->addWidget(lightText_, 1, 1);
  p->addWidget(lightUpDn_, 1, 2);
  p->addWidget(gradientLabel_, 2, 0);
  p->addWidget(gradient_, 2, 1);
  p->addWidget(gradientUpDn_, 2, 2);

  auto* lightFrame = new QGroupBox(QStringLiteral("Light"), pond);
  auto* lf = new QHBoxLayout(lightFrame);
  light_ = new LightPreview(lightFrame);
  lf->addWidget(light_);
  auto* scaling = new QVBoxLayout;
  energyScalingFactor_ = Box("EnergyScalingFactor", lightFrame,
                             "Scale the brightness of the graph to the left.  Value sets the energy gain per cycle "
                             "above which the brightness is set to maximum.");
  // Set before the box is connected, so it starts no redraw. The preview stays at its initial
  // zeros until the first fill draws it.
  energyScalingFactor_->setText(QStringLiteral("40"));
  auto* scalingRow = new QHBoxLayout;
  scalingRow->addWidget(energyScalingFactor_);
  scalingRow->addWidget(Spinner("EnergyScalingFactorUpDown", 1, 1000, 2, energyScalingFactor_, lightFrame));
  auto* scalingLabel = new QLabel(QStringLiteral("Energy Scaling Factor"), lightFrame);
  scalingLabel->setWordWrap(true);
  scaling->addWidget(scalingLabel);
  scaling->addLayout(scalingRow);
  scaling->addStretch(1);
  lf->addLayout(scaling);
  p->addWidget(lightFrame, 3, 0, 1, 3);
  grid->addWidget(pond, 0, 0, 2, 1);

  connect(pondcheck_, &QCheckBox::toggled, this, [this](bool on) {
    ::optionsform::Pondcheck_Click(on);
    EnablePond(on);
  });
  connect(lightText_, &QLineEdit::textChanged, this, [this](const QString& t) {
    ::optionsform::LightText_Change(S(t));
    // Drawn after the store, because the preview takes the intensity from TmpOtps and not from the
    // box.
    DrawLightStrata();
  });
  connect(gradient_, &QLineEdit::textChanged, this, [this](const QString& t) {
    ::optionsform::Gradient_Change(S(t));
    DrawLightStrata();
  });
  // Takes the place of a buddy: the handler converts the position to a gradient and writes that
  // into the box.
  connect(gradientUpDn_, &UpDown::Changed, this, [this](int position) { GradientSpinnerMoved(position); });
  // Only the picture depends on this factor, so a change redraws and stores nothing.
  connect(energyScalingFactor_, &QLineEdit::textChanged, this, [this] { DrawLightStrata(); });
  // textChanged tells of each keystroke but not of leaving the box, so the page watches these two
  // for FocusOut in eventFilter.
  lightText_->installEventFilter(this);
  gradient_->installEventFilter(this);

  auto* population = new QGroupBox(QStringLiteral("Population Control"), veggy);
  auto* po = new QGridLayout(population);
  // One line of the population group: a label, a box and its spinner, with the range and the
  // function that receives the text. A null tip means no tool tip.
  struct Row {
    const char* name;
    const char* label;
    const char* tip;
    const char* spinner;
    int lo, hi, step;
    void (*handler)(const std::string&);
    // The address of the page's member, not its value: the table is written before the boxes
    // exist, and the loop stores each new box through it.
    QLineEdit** box;
  };
  const Row rows[] = {
      {"MaxPopText", "Maximum number of Veggies", nullptr, "MaxPopUpDn", 1, 5000, 25, ::optionsform::MaxPopText_Change,
       &maxPopText_},
      {"MinVegText", "Repopulation Threshold",
       "The sim will cause a veggy repopulation event when veggies fall below this threshold in number.  "
       "Effectively a minimum population threshold.",
       "MinVegUpDn", 20, 950, 10, ::optionsform::MinVegText_Change, &minVegText_},
      {"RepopAmountText", "Veggies per repopulation event",
       "How many veggies to drop in the sim per repopulation events.", "RepopAmountUpDown0", 0, 10, 1,
       ::optionsform::RepopAmountText_Change, &repopAmountText_},
      {"RepopCooldownText", "Repopulation cooldown period",
       "The minimum number of cycles that must elapse between repopulation events.", "RepopCooldownUpDown1", 0, 10, 1,
       ::optionsform::RepopCooldownText_Change, &repopCooldownText_},
  };
  int line = 0;
  // Each pass makes the box first, since the spinner is tied to it and the handler is connected to
  // it.
  for (const Row& r : rows) {
    auto* label = new QLabel(QString::fromLatin1(r.label), population);
    *r.box = Box(r.name, population, r.tip);
    if (r.tip) label->setToolTip(QString::fromLatin1(r.tip));
    po->addWidget(label, line, 0);
    po->addWidget(*r.box, line, 1);
    po->addWidget(Spinner(r.spinner, r.lo, r.hi, r.step, *r.box, population), line, 2);
    OnText(*r.box, r.handler);
    ++line;
  }
  killDistVegs_ = Named(new QCheckBox(QStringLiteral("Kill distant vegs"), population), "KillDistVegsCheck");
  killDistVegs_->setProperty("tag", QStringLiteral("2204"));
  killDistVegs_->setVisible(false);
  OnToggle(killDistVegs_, ::optionsform::KillDistVegsCheck_Click);
  grid->addWidget(population, 0, 1);

  auto* energy = new QGroupBox(QStringLiteral("Veggy Energy"), veggy);
  auto* en = new QGridLayout(energy);
  maxNRGText_ = Box("MaxNRGText", energy,
                    "Amount of energy to give each veggy each cycle.  Is overrided by Pond Mode settings if that's on.");
  en->addWidget(new QLabel(QStringLiteral("NRG"), energy), 0, 0);
  en->addWidget(maxNRGText_, 0, 1);
  OnText(maxNRGText_, ::optionsform::MaxNRGText_Change);
  static constexpr const char* types[] = {"Veggy per cycle", "Kilobody point", "Quadratically based on body"};
  static constexpr const char* tips[] = {
      nullptr, "Every 1000 body points will give the veggy an amount of energy equal to above.",
      "Favors larger veggies.  32000 body gives roughly 60 times as much as 1000 body."};
  auto* typeGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    vegNrgType_[i] = new QRadioButton(QString::fromLatin1(types[i]), energy);
    vegNrgType_[i]->setObjectName(QStringLiteral("VEGNrgType%1").arg(i));
    if (tips[i]) vegNrgType_[i]->setToolTip(QString::fromLatin1(tips[i]));
    typeGroup->addButton(vegNrgType_[i], i);
    en->addWidget(vegNrgType_[i], 1 + i, 0, 1, 2);
  }
  vegNrgTypeText_ = Named(new QTextEdit(energy), "VegNRGTypeText");
  vegNrgTypeText_->setReadOnly(true);
  vegNrgTypeText_->setPlainText(QString::fromLatin1(::optionsform::VegNrgTypePrompt));
  vegNrgTypeText_->setFixedHeight(48);
  en->addWidget(vegNrgTypeText_, 4, 0, 1, 2);
  // idClicked comes from the user's clicks and not from setChecked, so a fill selects a type
  // without reaching this handler. The click function takes the new type and returns the text that
  // describes it, which replaces the prompt.
  connect(typeGroup, &QButtonGroup::idClicked, this,
          [this](int id) { vegNrgTypeText_->setPlainText(Q(::optionsform::VEGNrgType_Click(id))); });
  auto* energyButton = Named(new QPushButton(QStringLiteral("Energy Management"), energy), "Energy");
  en->addWidget(energyButton, 5, 0, 1, 2);
  connect(energyButton, &QPushButton::clicked, this, [this] { OpenEnergyForm(); });
  grid->addWidget(energy, 1, 1);

  auto* dist = new QGroupBox(QStringLiteral("Veg Body/NRG Distribution"), veggy);
  auto* d = new QHBoxLayout(dist);
  bodyNrgDist_ = Named(new QSlider(Qt::Horizontal, dist), "BodyNrgDist");
  // The position is used directly as the percentage that goes into body: 0 at the NRG end, 100 at
  // the Body end.
  bodyNrgDist_->setRange(0, 100);
  bodyNrgDist_->setSingleStep(1);
  bodyNrgDist_->setPageStep(10);
  bodyNrgDist_->setToolTip(QStringLiteral("When a veg gets NRG, what percentage should go into body points?"));
  d->addWidget(new QLabel(QStringLiteral("NRG"), dist));
  d->addWidget(bodyNrgDist_, 1);
  d->addWidget(new QLabel(QStringLiteral("Body"), dist));
  connect(bodyNrgDist_, &QSlider::valueChanged, this, [](int p) { ::optionsform::BodyNrgDist_Change(p); });
  grid->addWidget(dist, 2, 0, 1, 2);
  return veggy;
}

}  // namespace

// GeneralPage is local to this source file, so the dialog gets its page here and works with it
// through the OptionsPage interface. The parent owns the page; with a null parent, the caller has
// to delete it.
OptionsPage* MakeGeneralPage(optionsform& dialog, QWidget* parent) {
  auto* page = new GeneralPage(dialog, parent);
  page->setObjectName(QStringLiteral("GeneralPage"));
  return page;
}

}  // namespace gui
