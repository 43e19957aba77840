/*
 * Builds the DNA help dialog in code and keeps one of it for reuse. ShowFor makes the dialog on
 * first use and remembers it in a guarded pointer; closing deletes the dialog, which empties the
 * pointer, so the next call builds a new one with fresh text. The layout is given in twips and
 * turned into pixels.
 */
#include "tools/gui/DNA_Help.h"

#include "tools/DNA_Help.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace gui {

namespace {

constexpr int TwipsPerPixel = 15;

// Integer division drops fractions: 345 twips become 23 pixels, and so would 350.
QRect Twips(int left, int top, int width, int height) {
  return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

QPointer<DNA_Help> shown;

}  // namespace

DNA_Help::DNA_Help(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("DNA_Help"));
  // Without this a closed dialog would only be hidden and `shown` would keep pointing at it,
  // edited text included.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  const QString caption = QString::fromUtf8(::DNA_Help::Title.data(), static_cast<qsizetype>(::DNA_Help::Title.size()));
  setWindowTitle(caption);
  setFixedSize(10455 / TwipsPerPixel, 7335 / TwipsPerPixel);
  move(2340 / TwipsPerPixel, 1935 / TwipsPerPixel);

  title_ = new QLabel(caption, this);
  title_->setObjectName(QStringLiteral("lblTitle"));
  title_->setGeometry(Twips(1050, 240, 3885, 480));
  title_->setStyleSheet(QStringLiteral("color: black;"));

  auto* icon = new QLabel(this);  // holds no picture
  icon->setObjectName(QStringLiteral("picIcon"));
  icon->setGeometry(Twips(240, 240, 540, 540));

  help_ = new QPlainTextEdit(this);
  help_->setObjectName(QStringLiteral("Help"));
  help_->setGeometry(Twips(240, 840, 9975, 5835));
  help_->setLineWrapMode(QPlainTextEdit::NoWrap);
  help_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The text is built anew at every load; the box shows it with plain line ends.
  help_->setPlainText(QString::fromStdString(::DNA_Help::HelpText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

  ok_ = new QPushButton(QStringLiteral("Enough Already!!"), this);
  ok_->setObjectName(QStringLiteral("cmdOK"));
  ok_->setGeometry(Twips(6480, 6840, 1740, 345));
  QFont bold = ok_->font();
  bold.setBold(true);
  ok_->setFont(bold);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  // Enter presses the default button, Esc rejects: both end in done(), which
  // deletes the window.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

DNA_Help* DNA_Help::ShowFor(QWidget* parent) {
  // `parent` counts only when a dialog is created; while one exists, a call with another parent
  // raises the existing one.
  if (!shown) shown = new DNA_Help(parent);
  shown->show();
  shown->raise();
  shown->activateWindow();
  return shown;
}

}  // namespace gui
