/*
 * Builds the about box in code and keeps one for reuse. ShowFor creates it when none is loaded; OK
 * and Esc only hide it, so the next call shows the same box, while the close box deletes it and a
 * later call builds another. Some widgets carry a tag in TagProperty, which the localisation at
 * the end of the constructor uses to replace their design texts.
 */
#include "tools/gui/frmAbout.h"

#include "app/gui/localizzazione.h"
#include "tools/frmAbout.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace gui {

namespace {

constexpr int TwipsPerPixel = 15;

// Each value is divided separately and its fraction dropped: Twips(120, 1920, 5775, 1455) gives 8,
// 128, 385 and 97.
QRect Twips(int left, int top, int width, int height) {
  return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

// Passes the length along, since the data of a string view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// `points` is in hundredths of a point, so 825 gives 8.25. The label belongs to `parent`; it is
// returned so that a caller can add a tag or style in the same statement.
QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect where, int points, bool bold,
              Qt::Alignment align = Qt::AlignLeft) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(where);
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points / 100.0);
  font.setBold(bold);
  label->setFont(font);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

// Turns null by itself when the box is deleted, which is how ShowFor learns that a new one is
// needed.
QPointer<frmAbout> loaded;

}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setModal(false);
  setFixedSize(6120 / TwipsPerPixel, 4455 / TwipsPerPixel);
  // The design texts; the localisation below replaces those whose tag names a text.
  setWindowTitle(QStringLiteral("About"));
  setProperty(TagProperty, QStringLiteral("12001"));

  QLabel* title = Label(this, "lblTitle", Q(::frmAbout::Title), Twips(1560, 120, 3015, 660), 2400, true);
  title->setStyleSheet(QStringLiteral("color: black;"));
  auto* rule = new QFrame(this);
  rule->setObjectName(QStringLiteral("Line1"));
  rule->setFrameShape(QFrame::HLine);
  rule->setGeometry(Twips(1935, 705, 3885 - 1935, 15));
  Label(this, "Label1", QStringLiteral("Evolve freely!"), Twips(2880, 735, 1485, 255), 825, false)
      ->setProperty(TagProperty, QStringLiteral("12002"));
  Label(this, "Label6", Q(::frmAbout::VersionLabel), Twips(120, 960, 2265, 225), 825, true, Qt::AlignHCenter);
  Label(this, "lblDescription", Q(::frmAbout::AuthorLabel), Twips(3240, 960, 2775, 210), 825, true)
      ->setStyleSheet(QStringLiteral("color: black;"));
  Label(this, "Label3", Q(::frmAbout::RevisionCredit), Twips(1320, 1200, 4575, 255), 825, true, Qt::AlignRight);
  Label(this, "Label4", Q(::frmAbout::FurtherRevisionCredit), Twips(1080, 1440, 4815, 255), 825, true,
        Qt::AlignRight);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("Text1"));
  text_->setGeometry(Twips(120, 1920, 5775, 1455));
  text_->setReadOnly(true);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Base is the colour behind the text; taking the button colour for it makes the read-only box
  // look like part of the dialog.
  QPalette palette = text_->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  text_->setPalette(palette);
  text_->setPlainText(Q(::frmAbout::AboutText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

  // Starts without text of its own, so it relies on its tag to be filled.
  Label(this, "Label2", QString(), Twips(120, 3480, 3060, 540), 675, false)->setProperty(TagProperty,
                                                                                         QStringLiteral("12006"));
  findChild<QLabel*>(QStringLiteral("Label2"))->setWordWrap(true);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(Twips(4320, 3960, 1500, 345));
  ok->setProperty(TagProperty, QStringLiteral("12008"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);

  // Has to come after the widgets are made and tagged, or they would keep their design texts.
  LocalizeForm(this);
}

frmAbout* frmAbout::ShowFor(QWidget* parent) {
  if (!loaded) loaded = new frmAbout(parent);
  loaded->show();
  loaded->raise();
  loaded->activateWindow();
  return loaded;
}

// Esc, like "Feel better now", only hides the box.
void frmAbout::reject() { hide(); }

// deleteLater waits for the event loop; deleting at once would destroy the dialog while its own
// handler is still running.
void frmAbout::closeEvent(QCloseEvent* event) {
  event->accept();
  deleteLater();
}

}  // namespace gui
