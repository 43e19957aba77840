/*
 * Shows a console's output above an input line, with a strip of buttons on top. Entered lines and
 * the buttons other than Clear go through Run, which hands them to command_ to be carried out on
 * the console if it is still open. New output comes back through the OutputChanged callback that
 * the window installs on the console. Once console_ is null, after Detach or closing, the window
 * no longer reaches the console.
 */
#include "tools/gui/Consoleform.h"

#include "tools/Consoleform.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace gui {

namespace {

// Twips to pixels at the design's 15 twips a pixel.
constexpr int Px(int twips) { return twips / 15; }

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

Consoleform::Consoleform(::Consoleform::Console& console, std::function<void(std::function<void()>)> command,
                         std::function<void()> selected, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      console_(&console),
      command_(std::move(command)),
      selected_(std::move(selected)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(Q(console.Caption));
  resize(Px(4710), Px(2565));

  auto* strip = new QWidget(this);
  auto* buttons = new QHBoxLayout(strip);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  struct Spec {
    const char* name;
    QStyle::StandardPixmap icon;
    const char* tip;
    int gapBefore;  // pixels before the button, as the strip spaces them
  };
  const Spec specs[] = {
      {"playbut", QStyle::SP_MediaPlay, "Play", 0},
      {"pausebut", QStyle::SP_MediaPause, "Pause", 0},
      {"cyclebut", QStyle::SP_MediaSkipForward, "Cycle", 0},
      {"eyebut", QStyle::SP_FileDialogContentsView, "Eye cells", Px(1575 - 1095)},
      {"Command3", QStyle::SP_DialogApplyButton, "Taste cells", 0},
      {"Command2", QStyle::SP_ArrowUp, "Touch cells", 0},
      {"ClearButton", QStyle::SP_DialogResetButton, "Clear", Px(3885 - 2670)},
      {"Command1", QStyle::SP_FileDialogDetailedView, "Show DNA", 0},
  };
  for (const Spec& s : specs) {
    if (s.gapBefore > 0) buttons->addSpacing(s.gapBefore);
    auto* b = new QToolButton(strip);
    // The names are the keys that Button looks up, so they must match those used in the
    // connections below.
    b->setObjectName(QString::fromLatin1(s.name));
    b->setIcon(style()->standardIcon(s.icon));
    b->setToolTip(QString::fromLatin1(s.tip));
    b->setFixedSize(Px(375), Px(300));
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
  }
  buttons->addStretch();

  output_ = new QPlainTextEdit(this);
  output_->setObjectName(QStringLiteral("Text1"));
  output_->setReadOnly(true);
  output_->setFocusPolicy(Qt::ClickFocus);
  input_ = new QLineEdit(this);
  input_->setObjectName(QStringLiteral("Text2"));
  QFont small = input_->font();
  small.setStyleHint(QFont::SansSerif);
  small.setPointSizeF(6.75);
  input_->setFont(small);
  // Lets eventFilter see Enter and the arrow keys before the line edit does.
  input_->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(strip);
  layout->addWidget(output_, 1);
  layout->addWidget(input_);

  using B = ::Consoleform::Button;
  const std::pair<const char*, B> fires[] = {{"playbut", B::Play},  {"pausebut", B::Pause}, {"cyclebut", B::Cycle},
                                             {"eyebut", B::Eye},    {"Command3", B::Taste}, {"Command2", B::Touch}};
  for (const auto& [name, which] : fires) {
    connect(Button(name), &QToolButton::clicked, this, [this, b = which] {
      Run([b](::Consoleform::Console& c) { ::Consoleform::ButtonClick(c, b); });
    });
  }
  connect(Button("Command1"), &QToolButton::clicked, this, [this] {
    input_->setText(QStringLiteral("showdna"));
    // The callback is copied into the action so that it does not reach through the window, which
    // may be gone when the action runs. An empty one is skipped.
    Run([selected = selected_](::Consoleform::Console& c) {
      ::Consoleform::ButtonClick(c, ::Consoleform::Button::ShowDna);
      if (selected) selected();
    });
  });
  // Clearing the string raises no OutputChanged, so the pane is refreshed by hand.
  connect(Button("ClearButton"), &QToolButton::clicked, this, [this] {
    if (console_) console_->Output.clear();
    ShowOutput();
  });

  console.OutputChanged = [this] { ShowOutput(); };
  ShowOutput();
  input_->setFocus();
}

Consoleform::~Consoleform() {
  if (console_) console_->OutputChanged = nullptr;
}

// The action holds the console pointer and not the window. command_ decides when it runs, so
// IsOpen is asked at that moment and not now: a console closed in between gets nothing. command_
// itself is not tested and must be callable.
void Consoleform::Run(std::function<void(::Consoleform::Console&)> action) {
  if (!console_) return;
  command_([c = console_, action = std::move(action)] {
    if (::Consoleform::IsOpen(c)) action(*c);
  });
}

// For a console that goes before its window: the callback points into this window and is taken
// back, and later clicks, lines and arrow keys no longer reach the console.
void Consoleform::Detach() {
  if (console_) console_->OutputChanged = nullptr;
  console_ = nullptr;
}

QToolButton* Consoleform::Button(const char* name) const {
  return findChild<QToolButton*>(QString::fromLatin1(name));
}

void Consoleform::ShowOutput() {
  if (!console_) return;
  output_->setPlainText(Q(console_->Output).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // Replacing the text puts the view back at the start, so the cursor and the scroll bar are moved
  // to the end to show the newest lines.
  output_->moveCursor(QTextCursor::End);
  output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
}

// Returning true swallows the key. Enter on an empty line is swallowed without a command;
// otherwise the text is copied before the field is cleared, and the action keeps its own copy.
bool Consoleform::eventFilter(QObject* watched, QEvent* event) {
  if (watched != input_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const std::string line = input_->text().toStdString();
      if (line.empty()) return true;
      input_->clear();
      Run([line](::Consoleform::Console& c) { ::Consoleform::EnterLine(c, line); });
      return true;
    }
    case Qt::Key_Up:
      if (!console_) return true;
      input_->setText(Q(::Consoleform::HistoryUp(*console_)));
      return true;
    case Qt::Key_Down:
      if (!console_) return true;
      input_->setText(Q(::Consoleform::HistoryDown(*console_)));
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void Consoleform::closeEvent(QCloseEvent* event) {
  event->accept();
  if (console_) {
    ::Consoleform::endconsole(console_);
    // Dropped so that the destructor does not reach for a console that has ended.
    console_ = nullptr;
  }
  // Deletion waits for the event loop, as this object is still handling its close event.
  deleteLater();
}

}  // namespace gui
