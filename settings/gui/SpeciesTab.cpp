/*
 * Edits the species table of a settings record through a list of names and a frame of properties.
 * Choosing a row runs Select, which makes it optionsform::CurrSpec and fills the frame; from then
 * on each control's signal writes straight into that slot. Code that fills controls therefore
 * either blocks their signals or first sets CurrSpec to -1, the value for no selection. The names
 * in list_ run parallel to the slots of the record, so a row number is also a slot number. Adding
 * appends one row and keeps the selection, while deleting rebuilds the list, leaves no row current
 * and disables the frame until the next Select.
 */
#include "settings/gui/SpeciesTab.h"

#include "app/gui/Services.h"
#include "settings/SpeciesTable.h"
#include "storage/stringops.h"
#include "settings/gui/ColorForm.h"
#include "settings/gui/PlacementEditor.h"
#include "world/Numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Where DNA files are chosen from, as this system writes the path.
QString RobotsFolder() { return QString::fromStdString(stringops::DisplayPath("&#\\robots")); }

// The colour is packed with red in the lowest byte, then green, then blue: 255 is pure red and
// 65280 pure green. QColor's own packed form has red and blue the other way round, so the bytes
// are taken apart here.
QColor Qt24(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// DNA files written elsewhere may carry Latin-1 comments.
QString CommentText(const std::string& comment) {
  // Bytes that are not valid UTF-8 decode to the replacement character. Finding one means the
  // whole text is read again as Latin-1, where every byte is a character: a lone 0xE9 becomes an
  // accented e.
  QString text = QString::fromUtf8(comment);
  if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(comment);
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Places `w` at a position in twips of its container, as the tab is designed.
class Twips {
 public:
  // The scale comes from the widget's logical resolution: 1440 / 96 = 15 twips per pixel, so a
  // button 375 twips high is 25 pixels.
  explicit Twips(const QWidget* w) : x_(1440.0 / w->logicalDpiX()), y_(1440.0 / w->logicalDpiY()) {}
  void Place(QWidget* w, double left, double top, double width, double height) const {
    w->setGeometry(int(std::lround(left / x_)), int(std::lround(top / y_)), int(std::lround(width / x_)),
                   int(std::lround(height / y_)));
  }
  double X() const { return x_; }
  double Y() const { return y_; }

 private:
  double x_, y_;
};

// At 96 dpi this makes 17 pixels.
constexpr double LabelHeight = 255;

// The flag boxes, in the order of the frame, and the fields they set.
struct FlagBox {
  const char* name;
  const char* caption;
  const char* tip;
  // A pointer to member lets one handler and one fill loop serve all the boxes.
  std::int16_t SpeciesRecord::*field;
  double top;
};
// flags_[k] is always the box of entry k, in the layout, the handlers and Select. The last number
// is the top edge in twips: rows lie 240 apart, with a wider step of 360 before the third box to
// set the first two apart.
constexpr std::array<FlagBox, 7> FlagBoxes = {{
    {"SpecVeg", "Vegetable (autotrof)", "Feed automatically this type (only for vegetables)", &SpeciesRecord::Veg,
     2280},
    {"BlockSpec", "Fixed in place", "", &SpeciesRecord::Fixed, 2520},
    {"DisableVisionCheck", "Disable Vision", "Speeds up the simulation by turning off vision for this species",
     &SpeciesRecord::DisableVision, 2880},
    {"DisableDNACheck", "Disable DNA Execution",
     "Speeds up the simulation by turning off DNA execution for this species", &SpeciesRecord::DisableDNA, 3120},
    {"DisableMovementSysvarsCheck", "Disable Voluntary Movement", "Disables voluntary movement for this species",
     &SpeciesRecord::DisableMovementSysvars, 3360},
    {"DisableReproductionCheck", "Disable Reproduction", "Disables voluntary movement for this species",
     &SpeciesRecord::DisableReproduction, 3600},
    {"VirusImmuneCheck", "Virus Immune", "Disables voluntary movement for this species", &SpeciesRecord::VirusImmune, 3840},
}};

// An up-down spinner beside a number box: it steps the box's number.
class UpDown : public QWidget {
 public:
  // Knows nothing of the number box. The callback receives +1 or -1 for each step and does the
  // arithmetic, so step size and limits stay with the caller.
  UpDown(const QString& name, const QString& tip, QWidget* parent, std::function<void(int)> step)
      : QWidget(parent) {
    setObjectName(name);
    setToolTip(tip);
    for (int k = 0; k < 2; ++k) {
      auto* b = new QToolButton(this);
      b->setObjectName(name + (k == 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
      b->setArrowType(k == 0 ? Qt::UpArrow : Qt::DownArrow);
      // While a button is held down, clicked is emitted again and again, and each time counts as
      // one step.
      b->setAutoRepeat(true);
      connect(b, &QToolButton::clicked, this, [step, k] { step(k == 0 ? 1 : -1); });
      buttons_[k] = b;
    }
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // The lower button takes the spare pixel of an odd height: 23 is split into 11 and 12.
    const int h = height() / 2;
    buttons_[0]->setGeometry(0, 0, width(), h);
    buttons_[1]->setGeometry(0, h, width(), height() - h);
  }

 private:
  QToolButton* buttons_[2] = {};
};

}  // namespace

// The skin preview: the ring Cerchio and the three segments joining the skin's
// four points, on a dark square, in the species' colour.
class SkinPreview : public QWidget {
 public:
  explicit SkinPreview(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("SkinPreview")); }
  // Points are kept in twips and converted when painting, so setting them needs only a repaint.
  void SetPoints(const optionsform::SkinPreview& p) {
    points_ = p;
    update();
  }
  void SetColor(std::int32_t color) {
    color_ = color;
    update();
  }
  std::int32_t Color() const { return color_; }
  const optionsform::SkinPreview& Points() const { return points_; }
  // The ring's place inside the square, in twips.
  static constexpr double RingLeft = 105, RingTop = 105, RingSize = 645;

 protected:
  void paintEvent(QPaintEvent*) override {
    const double tx = 1440.0 / logicalDpiX(), ty = 1440.0 / logicalDpiY();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(32, 32, 32));
    QPen ring(Qt24(color_), 4);
    p.setPen(ring);
    // The pen is 4 pixels wide and centred on its line, so the ellipse is drawn 2 pixels inside
    // the ring's square to keep the stroke within it. At 96 dpi it starts at 105 / 15 + 2 = 9 and
    // is 645 / 15 - 4 = 39 pixels wide.
    p.drawEllipse(QRectF(RingLeft / tx + 2, RingTop / ty + 2, RingSize / tx - 4, RingSize / ty - 4));
    p.setPen(QPen(Qt24(color_), 2));
    // Draws the open path 0-1, 1-2, 2-3; the last point is not joined to the first.
    for (std::size_t k = 0; k + 1 < 4; ++k)
      p.drawLine(QPointF(points_.X[k] / tx, points_.Y[k] / ty), QPointF(points_.X[k + 1] / tx, points_.Y[k + 1] / ty));
  }

 private:
  optionsform::SkinPreview points_;
  std::int32_t color_ = 0;
};

// Widgets are built before they are connected, so setting them up writes nothing to the record.
// CurrSpec lives outside this object and may still hold an earlier selection, so it is cleared
// before the list is filled. The record is held by reference and has to outlive the tab.
SpeciesTab::SpeciesTab(SettingsRecord& tmp, QWidget* parent) : QWidget(parent), tmp_(tmp) {
  setObjectName(QStringLiteral("SpeciesTab"));
  BuildLayout();
  Connect();
  optionsform::CurrSpec = -1;
  datatolist();
}

// Children are placed at fixed positions in twips, relative to their own container and not to the
// tab: the skin frame's 195 is counted from the left of frame_. There is no layout manager, so
// nothing moves when the tab is resized.
void SpeciesTab::BuildLayout() {
  const Twips t(this);
  auto label = [&](QWidget* parent, const QString& text, double l, double top, double w) {
    auto* lab = new QLabel(text, parent);
    t.Place(lab, l, top, w, LabelHeight);
    return lab;
  };
  auto button = [&](QWidget* parent, const QString& name, const QString& text, double l, double top, double w,
                    double h) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    t.Place(b, l, top, w, h);
    return b;
  };

  label(this, QStringLiteral("Loaded species"), 240, 780, 1800);
  specList_ = new QListWidget(this);
  specList_->setObjectName(QStringLiteral("SpecList"));
  t.Place(specList_, 240, 1080, 1800, 2010);
  addSpec_ = button(this, QStringLiteral("AddSpec"), QStringLiteral("Add species"), 2130, 1155, 1620, 375);
  addSpec_->setToolTip(QStringLiteral("Add a new robot type to the simulation"));
  duplica_ = button(this, QStringLiteral("DuplicaButt"), QStringLiteral("Duplicate Species"), 2130, 1560, 1620, 375);
  duplica_->setToolTip(QStringLiteral("Add a new robot type to the simulation"));
  delSpec_ = button(this, QStringLiteral("DelSpec"), QStringLiteral("Delete species"), 2130, 1965, 1620, 375);
  clearSpec_ = button(this, QStringLiteral("ClearSpec"), QStringLiteral("Delete all"), 2130, 2370, 1620, 375);
  label(this, QStringLiteral("Comments on the species"), 240, 3270, 3255);
  commentBox_ = new QTextEdit(this);
  commentBox_->setObjectName(QStringLiteral("CommentBox"));
  commentBox_->setReadOnly(true);
  commentBox_->setAcceptRichText(false);
  t.Place(commentBox_, 240, 3600, 3255, 1815);

  frame_ = new QGroupBox(this);
  frame_->setObjectName(QStringLiteral("SpeciesFrame"));
  frame_->setToolTip(QStringLiteral("Species starting properties"));
  t.Place(frame_, 3840, 720, 6405, 4845);

  auto* skinBox = new QGroupBox(QStringLiteral("Skin"), frame_);
  t.Place(skinBox, 195, 390, 2565, 1200);
  skinChange_ = button(skinBox, QStringLiteral("SkinChange"), QStringLiteral("Change"), 285, 450, 855, 330);
  skin_ = new SkinPreview(skinBox);
  t.Place(skin_, 1410, 210, 900, 885);

  label(frame_, QStringLiteral("Colour"), 360, 1830, 900);
  specCol_ = new QComboBox(frame_);
  specCol_->setObjectName(QStringLiteral("SpecCol"));
  specCol_->setToolTip(QStringLiteral("Initial colour"));
  for (const char* name : optionsform::SpeciesColorNames) specCol_->addItem(QLatin1String(name));
  t.Place(specCol_, 1350, 1770, 1380, 330);

  label(frame_, QStringLiteral("Starting position"), 165, 2400, 1500);
  posReset_ = button(frame_, QStringLiteral("PosReset"), QStringLiteral("Reset"), 1680, 2280, 1095, 375);
  // The editor calls this at each reset and release, so it gets the species selected at that time.
  // It receives null while none is selected.
  ipb_ = new PlacementEditor([this] { return Selected(); }, frame_);
  // The editor has fixed its own size, so it is only moved.
  ipb_->move(int(std::lround(120 / t.X())), int(std::lround(2760 / t.Y())));

  auto* rule = new QFrame(frame_);
  rule->setFrameShape(QFrame::VLine);
  rule->setFrameShadow(QFrame::Sunken);
  t.Place(rule, 3100, 400, 40, 4085);

  label(frame_, QStringLiteral("Individuals"), 3360, 480, 1600);
  specQty_ = new QLineEdit(frame_);
  specQty_->setObjectName(QStringLiteral("SpecQty"));
  t.Place(specQty_, 5040, 450, 585, 345);
  // The limits 0 and 200 hold for the spinner; a number typed into the box goes to SetStartCount
  // without passing through them.
  auto* upDown1 = new UpDown(QStringLiteral("UpDown1"), QStringLiteral("Set the initial number of copies for this robot type"),
                             frame_, [this](int d) { Step(specQty_, d, 1, 0, 200); });
  t.Place(upDown1, 5640, 450, 255, 345);
  // Each pair is a button's text, which is also the quantity it sets, and its left edge in twips.
  const std::array<std::pair<const char*, double>, 4> quantities = {{{"0", 3960}, {"5", 4440}, {"15", 4920}, {"30", 5400}}};
  for (const auto& [text, x] : quantities) {
    QPushButton* b = button(frame_, QStringLiteral("IndNum") + QLatin1String(text), QLatin1String(text), x, 840, 495, 255);
    // Setting the text runs the box's textChanged handler, which stores the number; the button
    // writes nothing itself.
    connect(b, &QPushButton::clicked, this, [this, text = QString::fromLatin1(text)] { specQty_->setText(text); });
  }
  label(frame_, QStringLiteral("Starting energy"), 3360, 1440, 1600);
  specNrg_ = new QLineEdit(frame_);
  specNrg_->setObjectName(QStringLiteral("SpecNrg"));
  t.Place(specNrg_, 5040, 1410, 585, 345);
  // Steps by 500 within 10 to 32000. The lower limit is off the grid of 500, so going up from 10
  // gives 510.
  auto* upDown3 = new UpDown(QStringLiteral("UpDown3"), QStringLiteral("Initial energy assigned to this type"), frame_,
                             [this](int d) { Step(specNrg_, d, 500, 10, 32000); });
  t.Place(upDown3, 5640, 1410, 255, 345);
  const std::array<std::pair<const char*, double>, 3> energies = {{{"3000", 4080}, {"5000", 4680}, {"30000", 5280}}};
  for (const auto& [text, x] : energies) {
    QPushButton* b = button(frame_, QStringLiteral("InNrg") + QLatin1String(text), QLatin1String(text), x, 1800, 615, 255);
    connect(b, &QPushButton::clicked, this, [this, text = QString::fromLatin1(text)] { specNrg_->setText(text); });
  }

  for (std::size_t k = 0; k < FlagBoxes.size(); ++k) {
    auto* box = new QCheckBox(QLatin1String(FlagBoxes[k].caption), frame_);
    box->setObjectName(QLatin1String(FlagBoxes[k].name));
    if (*FlagBoxes[k].tip) box->setToolTip(QLatin1String(FlagBoxes[k].tip));
    box->setLayoutDirection(Qt::RightToLeft);  // the caption at the left of the box
    t.Place(box, 3300, FlagBoxes[k].top, 2940, LabelHeight);
    flags_[k] = box;
  }
  mutRates_ = button(frame_, QStringLiteral("MutRatesBut"), QStringLiteral("Mutation rates"), 3720, 4320, 1815, 360);
  mutRates_->setToolTip(QStringLiteral("Sets the initial mutation rates for this type"));

  // Children placed by hand give the tab no size hint, so the room they need is stated here: 693 x
  // 380 pixels at 96 dpi.
  setMinimumSize(int(std::lround(10400 / t.X())), int(std::lround(5700 / t.Y())));
}

// The number and flag boxes are wired to signals that also fire for changes made by code. That is
// how the preset buttons and spinners reach the record, and why Select has to block those signals
// while it fills.
void SpeciesTab::Connect() {
  // Row -1 means that no row is current and is ignored, so losing the row does not itself change
  // CurrSpec.
  connect(specList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) Select(row);
  });
  connect(addSpec_, &QPushButton::clicked, this, &SpeciesTab::AddSpec);
  connect(duplica_, &QPushButton::clicked, this, &SpeciesTab::Duplicate);
  connect(delSpec_, &QPushButton::clicked, this, &SpeciesTab::Delete);
  connect(clearSpec_, &QPushButton::clicked, this, &SpeciesTab::ClearAll);
  // CurrSpec is read at each change, not when connecting. It is passed on as it is, -1 included.
  connect(specQty_, &QLineEdit::textChanged, this,
          [this](const QString& text) { optionsform::SetStartCount(tmp_, optionsform::CurrSpec, text.toStdString()); });
  connect(specNrg_, &QLineEdit::textChanged, this,
          [this](const QString& text) { optionsform::SetStartEnergy(tmp_, optionsform::CurrSpec, text.toStdString()); });
  for (std::size_t k = 0; k < flags_.size(); ++k)
    connect(flags_[k], &QCheckBox::toggled, this, [this, k](bool ticked) {
      optionsform::SetSpeciesFlag(tmp_, optionsform::CurrSpec, FlagBoxes[k].field, ticked);
    });
  // A user's choice only: showing a species' entry chooses nothing.
  connect(specCol_, &QComboBox::activated, this, &SpeciesTab::ColorChosen);
  // Works on the list's current row. The skin is changed in the record first and the preview then
  // drawn from it.
  connect(skinChange_, &QPushButton::clicked, this, [this] {
    const int entry = specList_->currentRow();
    if (entry < 0) return;
    optionsform::RandomSkin(tmp_, entry);
    DrawSkinPreview(entry);
  });
  connect(posReset_, &QPushButton::clicked, ipb_, &PlacementEditor::Reset);
  connect(mutRates_, &QPushButton::clicked, this, [this] {
    if (optionsform::CurrSpec < 0)
      Services::MessageBox(QStringLiteral("Please select a species."));
    else
      emit MutationRatesRequested();
  });
}

// The pointer leads into the record's own table, so writing through it edits the record. It stands
// for a slot and not for a species: once a deletion has rearranged the table it may show another
// one, so fetch it afresh for each use.
SpeciesRecord* SpeciesTab::Selected() {
  const int s = optionsform::CurrSpec;
  return s >= 0 && s < SpeciesTableSize ? &tmp_.Specie[std::size_t(s)] : nullptr;
}

// With signals blocked, emptying and refilling the list cannot run Select for rows that are merely
// passing through. No row is current afterwards; CurrSpec is left for the caller to deal with.
void SpeciesTab::ShowList() {
  QSignalBlocker block(specList_);
  specList_->clear();
  for (const std::string& name : list_) specList_->addItem(Q(name));
  specList_->setCurrentRow(-1);
}

// Takes the names from optionsform::datatolist, which is handed the record itself. Activate, in
// contrast, only copies the names already in the table.
void SpeciesTab::datatolist() {
  list_ = optionsform::datatolist(tmp_);
  ShowList();
}

void SpeciesTab::Activate() {
  list_.clear();
  for (int k = 0; k < SpeciesInUse(tmp_); ++k) list_.push_back(tmp_.Specie[std::size_t(k)].Name);
  ShowList();
  // This must come before the boxes are cleared. Their signals are not blocked, so with the old
  // index still set each cleared box would also clear that flag in the species selected until now.
  optionsform::CurrSpec = -1;
  for (QCheckBox* box : flags_) box->setChecked(false);
}

void SpeciesTab::DragEnd() { ipb_->DragEnd(); }

void SpeciesTab::EnableSpeciesFrame(bool enabled) { frame_->setEnabled(enabled); }

// A slot outside the table leaves the preview as it was. The ring's place is passed along so that
// the points come out in the same twips as the ring that is painted.
void SpeciesTab::DrawSkinPreview(int slot) {
  if (slot < 0 || slot >= SpeciesTableSize) return;
  skin_->SetPoints(optionsform::SkinPreviewGeometry(tmp_.Specie[std::size_t(slot)], SkinPreview::RingLeft,
                                                    SkinPreview::RingTop, SkinPreview::RingSize, SkinPreview::RingSize));
}

void SpeciesTab::ShowColor(std::int32_t color) { skin_->SetColor(color); }

// Fills the frame from the slot, with the signals of each editing control blocked, so showing a
// species does not write to it through their handlers.
void SpeciesTab::Select(int entry) {
  if (entry < 0 || entry >= SpeciesTableSize) return;
  // Delete and ClearAll leave the frame disabled; choosing a row is what makes it usable again.
  EnableSpeciesFrame(true);
  // A running drag ends while CurrSpec still names the old species. If it went on past the change,
  // its release would store the box in the new one.
  ipb_->DragEnd();
  optionsform::CurrSpec = static_cast<std::int16_t>(entry);
  SpeciesRecord& sp = tmp_.Specie[std::size_t(entry)];
  DrawSkinPreview(entry);
  {
    QSignalBlocker block(specCol_);
    // A stored index that the list does not have shows as no choice (-1) instead of a wrong colour
    // name.
    specCol_->setCurrentIndex(sp.ColorIndex >= 0 && sp.ColorIndex < specCol_->count() ? sp.ColorIndex : -1);
  }
  frame_->setTitle(QStringLiteral("Properties for:") + Q(sp.Name));
  {
    // Unblocked, each setText would send the formatted text straight back to the record as if it
    // had been typed.
    QSignalBlocker blockQty(specQty_);
    QSignalBlocker blockNrg(specNrg_);
    specQty_->setText(Q(optionsform::SpeciesBoxText(sp.StartCount)));
    specNrg_->setText(Q(optionsform::SpeciesBoxText(sp.StartEnergy)));
  }
  ShowColor(sp.Color);
  for (std::size_t k = 0; k < flags_.size(); ++k) {
    QSignalBlocker block(flags_[k]);
    // Any nonzero value counts as ticked.
    flags_[k]->setChecked(sp.*FlagBoxes[k].field != 0);
  }
  commentBox_->setPlainText(CommentText(sp.Comment));
  // The species is passed as changeable because the editor may repair its stored position before
  // showing it.
  ipb_->ShowSpecies(sp);
}

// An empty path means the file dialog was cancelled. In that case, and when AddSpecies returns
// false, neither the list widget nor the preview is touched.
void SpeciesTab::AddSpec() {
  const QString path = Services::FileDialog(false, QStringLiteral("Choose a DNA file to load"), RobotsFolder(),
                                          QStringLiteral("Dna or organism file(*.txt;*.org)|*.txt;*.org"));
  if (path.isEmpty()) return;
  if (!optionsform::AddSpecies(tmp_, list_, path.toStdString())) return;
  {
    QSignalBlocker block(specList_);
    // Appending the one new name, instead of rebuilding with ShowList, keeps the current row.
    specList_->addItem(Q(list_.back()));
  }
  // The new species is the last entry, so its slot is the list's size less one: with three names
  // it is slot 2.
  DrawSkinPreview(int(list_.size()) - 1);
}

void SpeciesTab::Duplicate() {
  const int from = specList_->currentRow();
  // Asked before the file dialog opens, so nobody picks a file for a copy that cannot be made. It
  // also receives -1 when no row is current.
  if (!optionsform::CanDuplicate(tmp_, from)) return;
  const QString path = Services::FileDialog(false, QStringLiteral("Choose a DNA file to load"), RobotsFolder(),
                                          QStringLiteral("Dna file(*.txt)|*.txt"));
  if (path.isEmpty()) return;
  // The copy is made from two sources: the row to duplicate and the chosen DNA file.
  if (!optionsform::DuplicateSpecies(tmp_, list_, from, path.toStdString())) return;
  {
    QSignalBlocker block(specList_);
    specList_->addItem(Q(list_.back()));
  }
  DrawSkinPreview(int(list_.size()) - 1);
}

// Both the record and list_ are handed over so that they stay parallel; the widget is then rebuilt
// from list_. The frame still shows the deleted species' values, so it is disabled until another
// row is chosen.
void SpeciesTab::Delete() {
  const int entry = specList_->currentRow();
  if (entry < 0) return;
  optionsform::DeleteSpecies(tmp_, list_, entry);
  ShowList();
  EnableSpeciesFrame(false);
}

void SpeciesTab::ClearAll() {
  optionsform::DeleteAllSpecies(tmp_, list_);
  ShowList();
  EnableSpeciesFrame(false);
}

void SpeciesTab::ColorChosen(int entry) {
  SpeciesRecord* sp = Selected();
  // Without a selected species the choice is dropped before any colour dialog opens.
  if (!sp) return;
  std::int32_t custom = 0;
  // Only the custom entry asks for a colour, starting from the present one; for the other entries
  // custom stays 0.
  if (entry == optionsform::CustomColorEntry) custom = ColorForm::PickColor(this, sp->Color);
  optionsform::ChooseSpeciesColor(tmp_, optionsform::CurrSpec, entry, custom);
  // Read back through the pointer after the change, so the preview shows what was stored and not
  // what was asked for.
  ShowColor(sp->Color);
  // Coming back from the colour dialog the settings dialog is activated again,
  // which drops the selection.
  if (entry == optionsform::CustomColorEntry) Activate();
}

// Rounds the box's number to a whole one first, halves to the even side, then steps and clamps:
// "12.5" stepped up by 1 gives 13, and an energy of 31800 stepped up by 500 stops at 32000.
// Setting the text stores the result through the box's own handler.
void SpeciesTab::Step(QLineEdit* box, int direction, int step, int low, int high) {
  const double v = Numbers::RoundHalfEven(Numbers::Val(box->text().toStdString())) + double(direction) * step;
  // Clamping happens before the conversion to an integer, so a huge typed number cannot overflow
  // it.
  box->setText(Q(Numbers::Plain(std::int64_t(std::clamp(v, double(low), double(high))))));
}

}  // namespace gui
