/*
 * Shows the core's internet log in a read-only box and keeps it current in two ways: showEvent
 * loads the whole text when the window appears, and AddEntry appends single entries while it is
 * visible. Both pass the text through BoxText, so line ends look the same either way.
 */
#include "net/gui/LogForm.h"

#include "net/LogForm.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace gui {

namespace {

// The log's lines end in CR LF; the box wants plain line feeds.
QString BoxText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

}  // namespace

LogForm::LogForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint) {
  setObjectName(QStringLiteral("LogForm"));
  setWindowTitle(QStringLiteral("Internet Log window"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  textBox_ = new QPlainTextEdit(this);
  textBox_->setObjectName(QStringLiteral("TextBox"));
  textBox_->setReadOnly(true);
  layout->addWidget(textBox_);
  // 6465 x 3225 twips at 60,420 of the main window.
  resize(6465 / 15, 3225 / 15);
  // A window is placed in screen coordinates, so the offset of (4, 28) pixels inside the parent is
  // converted first.
  if (parent) move(parent->mapToGlobal(QPoint(60 / 15, 420 / 15)));
}

void LogForm::AddEntry(const std::string& entry) {
  if (!isVisible()) return;  // shown whole when the window opens
  // textCursor() returns a copy; the text changes through it at once, but the view follows only
  // after setTextCursor.
  QTextCursor end = textBox_->textCursor();
  end.movePosition(QTextCursor::End);
  end.insertText(BoxText(entry));
  textBox_->setTextCursor(end);
  textBox_->ensureCursorVisible();
}

void LogForm::showEvent(QShowEvent* event) {
  ShowWholeLog();
  QWidget::showEvent(event);
}

void LogForm::ShowWholeLog() {
  textBox_->setPlainText(BoxText(::LogForm::InternetLogText));
  textBox_->moveCursor(QTextCursor::End);
  textBox_->ensureCursorVisible();
}

}  // namespace gui
