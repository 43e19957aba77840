/*
 * Lays out the robot data window and keeps it in step with the core's model. Inside this namespace
 * `datirob` is the widget class, while `::datirob` is the core's namespace. Button clicks go
 * through `command_` to the core or to the opener callbacks; Render then copies the model into the
 * labels, the pane and the window's size and visibility. The constructor ends with a first Render,
 * and the close box writes back to the model that the window is hidden.
 */
#include "tools/gui/datirob.h"

#include "app/localizzazione.h"
#include "tools/datirob.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace gui {

namespace {

// Twips to pixels at 15 to one, fractions dropped: 3075 gives 205.
constexpr int Px(int twips) { return twips / 15; }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A caption from the string table, or the design text when the table lacks it.
QString Text(int id, const char* design) {
  // An id of 0 means the caption has no table entry, so the lookup is skipped and the design text
  // used.
  const std::optional<std::string> t = id > 0 ? localizzazione::LoadResString(id) : std::nullopt;
  return t ? Q(*t) : QString::fromLatin1(design);
}

// One caption of the left column; `caption` is the fallback when `id` is 0 or not found.
struct Row {
  int id;
  const char* caption;
  bool bold;
};

// The captions of the value labels, in the order of datirob::Field.
constexpr Row Rows[] = {
    {0, "Species:", true},        {15015, "Coming from", false},   {0, "Robot array ID", false},
    {0, "Unique ID", true},       {15003, "Parent id", false},     {0, "Age (cycles)", false},
    {15005, "Generation", false}, {0, "Offspring", false},         {15004, "Energy", false},
    {0, "Body", false},           {0, "Mass", false},              {0, "Radius", false},
    {0, "Velocity", false},       {0, "Waste", false},             {0, "Venom", false},
    {0, "Shell", false},          {0, "Slime", false},             {0, "Poison", false},
    {0, "Virus Timer", false},    {15006, "New mutations", false}, {15007, "Overall mutations", false},
    {15012, "DNA length", false}, {15008, "Number of genes", false},
};

}  // namespace

datirob::datirob(std::function<void(std::function<void()>)> command, std::function<void()> openConsole,
                 std::function<void()> showActivations, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      command_(std::move(command)) {
  setWindowTitle(Text(15000, "Robot data"));

  auto* left = new QWidget(this);
  left_ = left;
  left->setMinimumWidth(Px(3075));
  auto* grid = new QGridLayout(left);
  grid->setContentsMargins(Px(105), Px(120), Px(60), Px(60));
  grid->setVerticalSpacing(0);
  // Index i means the same field in `Rows`, `values_` and the model's Values, so the three must
  // keep the same order and length.
  for (std::size_t i = 0; i < values_.size(); ++i) {
    auto* caption = new QLabel(Text(Rows[i].id, Rows[i].caption), left);
    if (Rows[i].bold) {
      QFont f = caption->font();
      f.setBold(true);
      caption->setFont(f);
    }
    if (i == ::datirob::UniqueId)
      caption->setToolTip(QStringLiteral("The unique ID of this bot.  No other bot will ever have this number in the sim."));
    values_[i] = new QLabel(left);
    values_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    values_[i]->setMinimumWidth(Px(795));
    // From NewMutations on, the rows move down by one to leave an empty grid row as a gap: with
    // NewMutations at index 19, index 18 stays in row 18 and index 19 goes to row 20.
    const int row = static_cast<int>(i) + (i >= ::datirob::NewMutations ? 1 : 0);
    grid->addWidget(caption, row, 0);
    grid->addWidget(values_[i], row, 1);
    grid->setRowMinimumHeight(row, Px(240));
  }
  // The gap row gets 8 pixels, half the 16 of a value row.
  grid->setRowMinimumHeight(::datirob::NewMutations, Px(120));

  // Makes a button whose click is passed to `command_` and so may run later than the press. The
  // callback is kept by value in the connection, and the object name is what ButtonNamed searches
  // for.
  auto button = [this, left](const char* name, const QString& text, std::function<void()> click) {
    auto* b = new QPushButton(text, left);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, [this, click = std::move(click)] { command_(click); });
    return b;
  };
  // Has no parent yet; addLayout below hands it over to `grid`.
  auto* buttons = new QGridLayout;
  label2_ = new QLabel(QStringLiteral("------"), left);
  label2_->setObjectName(QStringLiteral("Label2"));
  buttons->addWidget(button("Command1", Text(15011, "Descendants"), [] { ::datirob::Descendants_Click(); }), 0, 0);
  buttons->addWidget(label2_, 0, 1);
  buttons->addWidget(button("Command3", QStringLiteral("Open console"), openConsole), 1, 0);
  buttons->addWidget(button("Command2", QStringLiteral("Show activations"), showActivations), 2, 0);
  buttons->addWidget(button("Repro", QStringLiteral("Reproduce"), [] { ::datirob::Repro_Click(); }), 3, 0);
  buttons->addWidget(button("MemoryCommand", QStringLiteral("Memory ->"), [] { ::datirob::MemoryCommand_Click(); }), 1, 1);
  buttons->addWidget(button("dnashow", QStringLiteral("Dna ->"), [] { ::datirob::dnashow_Click(); }), 2, 1);
  // Kept in a member, unlike the buttons above, because Render changes its caption.
  mutDetails_ = button("MutDetails", Text(15016, "Mutations detail"), [] { ::datirob::MutDetails_Click(); });
  buttons->addWidget(mutDetails_, 3, 1);
  // With 23 values and the gap, the value rows end at row 23; the buttons take row 24 across both
  // columns, and the stretch on row 25 absorbs spare height.
  grid->addLayout(buttons, static_cast<int>(values_.size()) + 1, 0, 1, 2);
  grid->setRowStretch(static_cast<int>(values_.size()) + 2, 1);

  paneFrame_ = new QWidget(this);
  auto* paneLayout = new QVBoxLayout(paneFrame_);
  paneLayout->setContentsMargins(0, Px(120), 0, 0);
  pane_ = new QTextEdit(paneFrame_);
  pane_->setObjectName(QStringLiteral("dnatext"));
  pane_->setReadOnly(true);
  pane_->setLineWrapMode(QTextEdit::NoWrap);
  pane_->setFont(QFont(QStringLiteral("Monospace")));
  check_ = new QCheckBox(QStringLiteral("Display memory post DNA execution but before cycle executes"), paneFrame_);
  check_->setObjectName(QStringLiteral("MemoryStateCheck"));
  // Goes straight to the core, not through `command_` as the button clicks do.
  connect(check_, &QCheckBox::toggled, this, [](bool on) { ::datirob::MemoryStateCheck_Click(on); });
  shrink_ = new QPushButton(Text(15017, "Close details"), paneFrame_);
  shrink_->setObjectName(QStringLiteral("ShrinkWin"));
  connect(shrink_, &QPushButton::clicked, this, [this] { command_([] { ::datirob::ShrinkWin_Click(); }); });
  paneLayout->addWidget(pane_, 1);
  paneLayout->addWidget(check_);
  paneLayout->addWidget(shrink_, 0, Qt::AlignLeft);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(Px(120), 0, 0, 0);
  layout->setSpacing(Px(45));
  layout->addWidget(left);
  layout->addWidget(paneFrame_, 1);
  setFixedHeight(Px(7545));
  // If the model is already marked visible, this also shows the window.
  Render();
}

QPushButton* datirob::ButtonNamed(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

void datirob::Render() {
  const ::datirob::Model& m = ::datirob::Window;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const QString t = Q(m.Values[i]);
    if (values_[i]->text() != t) values_[i]->setText(t);
  }
  label2_->setText(Q(m.DescendantsText));
  mutDetails_->setText(Q(m.MutDetailsCaption));
  // The pane reports its text with plain line ends. Without the conversion the comparison below
  // would fail for text with "\r\n" in it, and each Render would reset the pane, losing the scroll
  // position and selection.
  const QString pane = Q(m.PaneText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (pane_->toPlainText() != pane) pane_->setPlainText(pane);
  {
    // setChecked emits toggled when the state changes; unblocked, showing the model would call
    // MemoryStateCheck_Click as if the user had clicked.
    const QSignalBlocker block(check_);
    check_->setChecked(m.ShowMemoryEarlyCycle != 0);
  }
  check_->setVisible(m.MemoryCheckShown);
  paneFrame_->setVisible(m.enlarged != 0);
  // Half the design width is only a lower limit; the fixed window width set below decides how wide
  // the pane becomes.
  pane_->setMinimumWidth(Px(m.PaneWidth) / 2);
  // The widths keep the design's proportions from the left column as it lays out
  // in the fonts at hand, so that no caption is cut.
  const int narrow = std::max(Px(::datirob::NarrowWidth), Px(120) + left_->sizeHint().width());
  // The enlarged form adds the design's difference in width to the measured narrow width. If large
  // fonts make the narrow form 20 pixels wider, the enlarged form is 20 pixels wider too.
  setFixedWidth(m.enlarged != 0 ? narrow + Px(m.Width - ::datirob::NarrowWidth) : narrow);
  // Only a difference between model and window leads to show or hide, so a plain refresh leaves
  // the window's state alone.
  if (m.Visible && !isVisible()) show();
  if (!m.Visible && isVisible()) hide();
}

void datirob::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
    return;
  }
  // The close box hides the window; it keeps its mode for the next showing.
  event->ignore();
  ::datirob::Window.Visible = false;
  // The model's flag is cleared before this; otherwise the next Render would show the window
  // again.
  hide();
}

}  // namespace gui
