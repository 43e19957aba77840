/*
 * Shows and edits one mutation type at a time: the selected type indexes the record's rate, mean
 * and deviation, and SelectType loads them into the boxes. The rate, mean and deviation boxes
 * react to each text change, whether typed or written by code, while the bounds and the slider are
 * taken only when they lose the focus. Mean, deviation, lower and upper describe one bell curve,
 * with the bounds two deviations either side of the mean, so a change to one rewrites others
 * through Write. Loading must therefore block the mean and deviation signals, or values of the
 * page being left would mix with the new ones.
 */
#include "settings/gui/MutationsProbability.h"

#include "app/gui/Services.h"
#include "settings/MutationsProbability.h"
#include "settings/SettingsRecord.h"
#include "settings/SpeciesTable.h"
#include "world/Numbers.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextEdit>

#include <cmath>

namespace gui {

namespace {

namespace MP = ::MutationsProbability;

QString Q(const std::string& s) { return QString::fromStdString(s); }
double Value(const QLineEdit* box) { return Numbers::Val(box->text().toStdString()); }

// The dialog's layout in twips, drawn a quarter larger than 15 twips a pixel so
// that the captions fit the toolkit's font.
QRect At(int x, int y, int w, int h) { return QRect(x / 12, y / 12, w / 12, h / 12); }

// A box written by a handler: its change runs only when the text is new, which is
// what ends the cascade between the mean, the deviation and the bounds.
void Write(QLineEdit* box, const std::string& text) {
  if (box->text() != Q(text)) box->setText(Q(text));
}

// The bell curve with its middle 95 % shaded.
class BellCurve : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Draws x from -3 to 3 deviations across the full width, so one deviation is w / 6 pixels. The
  // picture is fixed and does not follow the boxes.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const double w = width(), h = height() - 14;
    // Pixel rows grow downwards, so the height is taken off the baseline h: x = 0 gives row 6, the
    // peak, and x = 3 comes out close to h.
    auto y = [&](double x) { return h - (h - 6) * std::exp(-x * x / 2); };
    QPainterPath curve, shade;
    // The shade starts on the baseline at -2 deviations, follows the curve and drops back to the
    // baseline at +2. Without these two end points the closed shape would cut straight across the
    // curve.
    shade.moveTo(w / 2 - w / 6 * 2, h);
    for (int i = 0; i <= 120; ++i) {
      const double x = -3 + 6.0 * i / 120;
      const QPointF pt(w / 2 + x * w / 6, y(x));
      if (i == 0) curve.moveTo(pt);
      else curve.lineTo(pt);
      // The little over 2 keeps the points at exactly -2 and 2 (i = 20 and i = 100) inside the
      // shade in spite of rounding.
      if (std::fabs(x) <= 2.0001) shade.lineTo(pt);
    }
    shade.lineTo(w / 2 + w / 6 * 2, h);
    shade.closeSubpath();
    p.fillPath(shade, QColor(170, 200, 255));
    p.setPen(Qt::black);
    p.drawPath(curve);
    p.drawLine(QPointF(0, h), QPointF(w, h));
    p.drawText(QRectF(0, h * 0.55, w, 16), Qt::AlignHCenter, QStringLiteral("95%"));
  }
};

// The type is also the button's id in the group and its index in typeOption_, so it must stay
// within 0 to 8. The position is in twips inside the group box.
struct TypeButton {
  int type, x, y;
};
constexpr TypeButton Buttons[] = {{0, 240, 420},   {1, 1680, 1980}, {2, 240, 1980},
                                  {3, 1680, 1200}, {4, 240, 2760},  {5, 1680, 2760},
                                  {6, 240, 1200},  {7, 1680, 420},  {8, 240, 3540}};

}  // namespace

MutationsProbability::MutationsProbability(MutablesRecord& record, QWidget* parent) : QDialog(parent), m_(record) {
  setObjectName(QStringLiteral("MutationsProbability"));
  setWindowTitle(QStringLiteral("Mutation Probabilities"));
  setModal(true);
  setFixedSize(9165 / 12, 8490 / 12);

  auto* types = new QGroupBox(QStringLiteral("Mutation Types"), this);
  types->setGeometry(At(120, 120, 3135, 4335));
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (const TypeButton& b : Buttons) {
    auto* button = new QPushButton(QString::fromLatin1(MP::PageOf(b.type).button), types);
    button->setObjectName(QStringLiteral("TypeOption%1").arg(b.type));
    button->setCheckable(true);
    button->setGeometry(At(b.x, b.y, 1215, 495));
    button->setVisible(!MP::PageOf(b.type).hidden);
    group->addButton(button, b.type);
    typeOption_[static_cast<std::size_t>(b.type)] = button;
  }
  // idClicked comes from a click and not from setChecked, which is why the load loop below calls
  // SelectType itself.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { SelectType(id); });

  text2_ = new QTextEdit(this);
  text2_->setObjectName(QStringLiteral("Text2"));
  text2_->setReadOnly(true);
  text2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text2_->setGeometry(At(3420, 120, 5595, 855));

  mutTypeEnabled_ = new QPushButton(QStringLiteral("Enabled"), this);
  mutTypeEnabled_->setObjectName(QStringLiteral("MutTypeEnabled"));
  mutTypeEnabled_->setCheckable(true);
  mutTypeEnabled_->setGeometry(At(3420, 1140, 2055, 435));
  // MutTypeEnabled_Click decides the resulting state, which may differ from the press, so caption
  // and button both follow its answer.
  connect(mutTypeEnabled_, &QPushButton::clicked, this, [this](bool pressed) {
    const bool on = MP::MutTypeEnabled_Click(m_, selectedType_, pressed);
    mutTypeEnabled_->setText(QString::fromLatin1(MP::EnabledCaption(on)));
    // A rate of 0 cannot be enabled: the toggle shows what the caption says.
    QSignalBlocker block(mutTypeEnabled_);
    mutTypeEnabled_->setChecked(on);
  });

  // The caption's run of X's is where the box sits: the caption is split around it.
  label3_ = new QLabel(this);
  label3_->setObjectName(QStringLiteral("Label3"));
  label3_->setGeometry(At(5520, 1215, 1080, 285));
  label3_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  rateUnit_ = new QLabel(this);
  rateUnit_->setGeometry(At(7440, 1215, 1700, 285));
  probs_ = new QLineEdit(this);
  probs_->setObjectName(QStringLiteral("Probs0"));
  probs_->setAlignment(Qt::AlignRight);
  probs_->setGeometry(At(6630, 1180, 755, 285).adjusted(0, 0, 0, 4));
  // Runs for text written by SelectType as well as for typing, and always addresses selectedType_.
  // That member must therefore be set before the box is written.
  connect(probs_, &QLineEdit::textChanged, this, [this](const QString& text) {
    MP::Probs_Change(m_, selectedType_, text.toStdString());
    RefreshSummation();
  });

  custGauss_ = new QGroupBox(this);
  custGauss_->setObjectName(QStringLiteral("CustGauss0"));
  custGauss_->setGeometry(At(3420, 1740, 2715, 2775));
  auto* bell = new BellCurve(custGauss_);
  bell->setGeometry(At(180, 420, 2295, 1155));
  auto* lowerLabel = new QLabel(QStringLiteral("Lower"), custGauss_);
  lowerLabel->setGeometry(At(300, 1650, 555, 255));
  auto* meanLabel = new QLabel(QStringLiteral("Mean"), custGauss_);
  meanLabel->setGeometry(At(1020, 1650, 555, 255));
  auto* upperLabel = new QLabel(QStringLiteral("Upper"), custGauss_);
  upperLabel->setGeometry(At(1740, 1650, 555, 255));
  lower_ = new QLineEdit(custGauss_);
  lower_->setObjectName(QStringLiteral("Lower0"));
  lower_->setGeometry(At(300, 1920, 555, 285).adjusted(0, 0, 0, 4));
  mean_ = new QLineEdit(custGauss_);
  mean_->setObjectName(QStringLiteral("Mean0"));
  mean_->setGeometry(At(1020, 1920, 555, 285).adjusted(0, 0, 0, 4));
  upper_ = new QLineEdit(custGauss_);
  upper_->setObjectName(QStringLiteral("Upper0"));
  upper_->setGeometry(At(1740, 1920, 555, 285).adjusted(0, 0, 0, 4));
  auto* sdLabel = new QLabel(QStringLiteral("Standard Deviation: "), custGauss_);
  sdLabel->setGeometry(At(300, 2340, 1440, 255));
  stdDev_ = new QLineEdit(custGauss_);
  stdDev_->setObjectName(QStringLiteral("StdDev0"));
  stdDev_->setGeometry(At(1740, 2280, 555, 285).adjusted(0, 0, 0, 4));
  // Only the mean and the deviation listen to textChanged. Writing a bound from code runs no
  // handler, and a typed bound takes effect when its box is left, through the event filter.
  connect(mean_, &QLineEdit::textChanged, this, [this] { MeanChanged(); });
  connect(stdDev_, &QLineEdit::textChanged, this, [this] { StdDevChanged(); });
  lower_->installEventFilter(this);
  upper_->installEventFilter(this);

  slider1_ = new QSlider(Qt::Horizontal, this);
  slider1_->setObjectName(QStringLiteral("Slider1"));
  slider1_->setRange(0, 100);
  slider1_->setGeometry(At(5160, 5040, 2235, 495));
  slider1_->installEventFilter(this);
  sliderLeft_ = new QLabel(this);
  sliderLeft_->setGeometry(At(3600, 5100, 1500, 300));
  sliderLeft_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sliderRight_ = new QLabel(this);
  sliderRight_->setGeometry(At(7450, 5100, 1500, 300));

  auto* sums = new QLabel(QStringLiteral("Mutation Sumations:"), this);
  sums->setGeometry(At(660, 6240, 2400, 285));
  auto* sumsLine = new QLabel(QStringLiteral("1 chance in"), this);
  sumsLine->setGeometry(At(120, 6630, 1140, 285));
  sumsLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  summation_ = new QLineEdit(this);
  summation_->setObjectName(QStringLiteral("Probs1"));
  summation_->setReadOnly(true);
  summation_->setGeometry(At(1320, 6600, 855, 285).adjusted(0, 0, 0, 4));
  auto* perBp = new QLabel(QStringLiteral(".  per bp"), this);
  perBp->setGeometry(At(2220, 6630, 1200, 285));

  enableAll_ = new QPushButton(QStringLiteral("All Disabled"), this);
  enableAll_->setObjectName(QStringLiteral("EnableAllCheck"));
  enableAll_->setCheckable(true);
  enableAll_->setGeometry(At(180, 7920, 1455, 495));
  // Connected to toggled rather than clicked, so that the setChecked at the end of the load runs
  // this handler too.
  connect(enableAll_, &QPushButton::toggled, this, [this](bool pressed) {
    MP::EnableAllCheck_Click(m_, pressed);
    enableAll_->setText(QString::fromLatin1(MP::EnableAllCaption(pressed)));
  });
  auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
  exitButton->setObjectName(QStringLiteral("Command1_1"));
  exitButton->setGeometry(At(1860, 7920, 1455, 495));
  // accept ends in done, where a slider that still has the focus is committed.
  connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
  auto* defaults = new QPushButton(QStringLiteral("Default Rates"), this);
  defaults->setObjectName(QStringLiteral("Command1_0"));
  defaults->setGeometry(At(3600, 7920, 1455, 495));
  connect(defaults, &QPushButton::clicked, this, [this] { summation_->setText(Q(MP::DefaultRates_Click(m_))); });

  // The load: every page once, ending on Point.
  for (int type : MP::LoadOrder) {
    // The group is exclusive, so checking one button releases the one before. SelectType passes a
    // rate text that is new to the box on to Probs_Change, so that handler can already run while
    // the dialog is being built.
    QSignalBlocker block(typeOption_[static_cast<std::size_t>(type)]);
    typeOption_[static_cast<std::size_t>(type)]->setChecked(true);
    SelectType(type);
  }
  // Checking the button raises toggled, which calls EnableAllCheck_Click and sets the caption.
  // With another value the button keeps its first caption and no handler runs.
  if (m_.Enabled == -1) enableAll_->setChecked(true);
}

void MutationsProbability::ShowFor(QWidget* parent) {
  const int k = ::optionsform::CurrSpec;
  if (k < 0 || k > LastSpeciesSlot) return;
  // Declared before the dialog, so it is destroyed after it and covers the dialog's whole life.
  // The dialog holds a reference to the species' record, which must stay in place until exec
  // returns.
  Services::ModalScope scope;
  MutationsProbability dialog(TmpOtps.Specie[static_cast<std::size_t>(k)].Mutables, parent);
  dialog.exec();
}

void MutationsProbability::SelectType(int type) {
  // Must come first: the write to probs_ below runs Probs_Change for selectedType_, and with the
  // old value the new type's rate would go to the previous type.
  selectedType_ = type;
  const float rate = m_.Rate[static_cast<std::size_t>(type)];
  Write(probs_, MP::RoundedRateText(rate));
  // Read again because the write above may have run Probs_Change on this rate; the toggle and its
  // caption follow the record as it is now.
  const float now = m_.Rate[static_cast<std::size_t>(type)];
  {
    QSignalBlocker block(mutTypeEnabled_);
    mutTypeEnabled_->setChecked(now > 0);
  }
  mutTypeEnabled_->setText(QString::fromLatin1(MP::EnabledCaption(now > 0)));

  const MP::Page& page = MP::PageOf(type);
  custGauss_->setVisible(true);
  for (QWidget* w : std::initializer_list<QWidget*>{slider1_, sliderLeft_, sliderRight_}) w->setVisible(page.slider);
  if (page.slider) {
    QSignalBlocker block(slider1_);
    // Point has a percentage of its own; the other types with a slider share
    // CopyErrorValuePercent.
    slider1_->setValue(type == MutationType::Point ? m_.PointValuePercent : m_.CopyErrorValuePercent);
    sliderLeft_->setText(QStringLiteral("Change Type"));
    sliderRight_->setText(QStringLiteral("Change Value"));
  }
  text2_->setPlainText(Q(page.description));
  custGauss_->setTitle(QString::fromLatin1(page.frameCaption));
  const QString caption = QString::fromLatin1(page.rateCaption);
  // The caption must hold a run of seven X's. "One in XXXXXXX copies" would give "One in" to the
  // left of the box and "copies" to its right.
  const int x = static_cast<int>(caption.indexOf(QStringLiteral("XXXXXXX")));
  label3_->setText(caption.left(x).trimmed());
  rateUnit_->setText(caption.mid(x + 7).trimmed());
  const float mean = m_.Mean[static_cast<std::size_t>(type)];
  const float sd = m_.StdDev[static_cast<std::size_t>(type)];
  {
    // Unblocked, MeanChanged would compare the new mean with the bounds of the page before and
    // shift them, and the deviation box would be overwritten on the way.
    QSignalBlocker a(mean_), b(stdDev_);
    mean_->setText(Q(MP::FillText(mean)));
    stdDev_->setText(Q(MP::FillText(sd)));
  }
  // The bounds are worked out from the texts just shown, not from the record, so the four boxes
  // agree. A mean of 40 and a deviation of 10 give 20 and 60.
  lower_->setText(Q(MP::BoundText(Value(mean_) - 2 * Value(stdDev_))));
  upper_->setText(Q(MP::BoundText(Value(mean_) + 2 * Value(stdDev_))));
  // For these pages the text from FullRateText replaces the rounded one; where the two differ,
  // Probs_Change runs a second time.
  if (page.rateWrittenAgain) Write(probs_, MP::FullRateText(m_.Rate[static_cast<std::size_t>(type)]));
  // Needed although the rate handler refreshes the sum too, because Write leaves an equal text
  // alone and then no handler runs.
  RefreshSummation();
}

void MutationsProbability::RefreshSummation() { summation_->setText(Q(MP::Summation(m_))); }

// Moves both bounds with the mean and keeps their distance. With 20 and 60, typing 50 makes h 20
// and the bounds 30 and 70; BoundLeft then finds a mean of 50 and a deviation of 10, so nothing
// more changes.
void MutationsProbability::MeanChanged() {
  const double value = Value(mean_);
  m_.Mean[static_cast<std::size_t>(selectedType_)] = static_cast<float>(value);
  const double lower = Value(lower_), upper = Value(upper_);
  // A mean already midway between the bounds needs no shift. This also stops the recursion when
  // BoundLeft writes the mean.
  if (value == upper / 2 + lower / 2) return;
  const double h = static_cast<float>((upper - lower) / 2);
  Write(lower_, MP::BoundText(value - h));
  Write(upper_, MP::BoundText(h + value));
  // BoundText decides what the bounds finally say, so mean and deviation are fitted to them again;
  // the second pass starts from the boxes as the first left them.
  BoundLeft();
  BoundLeft();
}

// Keeps the mean and spreads the bounds around it: a mean of 40 with a deviation of 5 gives 30 and
// 50.
void MutationsProbability::StdDevChanged() {
  const double value = Value(stdDev_);
  const double mean = Value(mean_);
  Write(lower_, MP::BoundText(mean - 2 * value));
  Write(upper_, MP::BoundText(mean + 2 * value));
  m_.StdDev[static_cast<std::size_t>(selectedType_)] = static_cast<float>(value);
}

// Derives the mean as the midpoint and the deviation as a quarter of the span, since the bounds
// lie four deviations apart. Changing 20 and 60 to 12 and 60 gives a mean of 36 and a deviation of
// 12, and StdDevChanged arrives at 12 and 60 again.
void MutationsProbability::BoundLeft() {
  const double lower = Value(lower_), upper = Value(upper_);
  Write(mean_, MP::BoundText((lower + upper) / 2));
  // The bounds are read again because writing the mean can run MeanChanged, which may have moved
  // them.
  Write(stdDev_, MP::BoundText((Value(upper_) - Value(lower_)) / 4));
}

// The position goes to the type selected at this moment.
void MutationsProbability::CommitSlider() { MP::Slider1_LostFocus(m_, selectedType_, slider1_->value()); }

bool MutationsProbability::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    if (watched == lower_ || watched == upper_) BoundLeft();
    if (watched == slider1_) CommitSlider();
  }
  // The event is passed on, so the box or slider still does its own focus handling.
  return QDialog::eventFilter(watched, e);
}

void MutationsProbability::done(int result) {
  // A slider moved with the mouse may still have the focus when the dialog ends.
  if (slider1_->hasFocus()) CommitSlider();
  QDialog::done(result);
}

}  // namespace gui
