/*
 * Lays out a fixed 640 by 400 pixel dialog from twip coordinates and paints the sketch that lies
 * behind its labels. The constructor creates the captions without text and tags them; Form_Load
 * runs LocalizeForm over the form before centring and showing it. A transparent label stacked over
 * everything takes the mouse presses, and the event filter, the dialog's own press handler and the
 * loss of activation all end in Form_Click. The painted pointer lines repeat positions from
 * kCaptions, so a caption that moves needs its line moved too.
 */
#include "app/gui/InfoForm.h"

#include "app/gui/localizzazione.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace gui {

namespace {

// Window units are twips; the screen has 15 twips to a pixel.
constexpr int Px(int twips) { return twips / 15; }

// The &H form puts blue first: FF is blue, C0 green and C0 red, the reverse of QColor's argument
// order.
const QColor CaptionColor(0xC0, 0xC0, 0xFF);  // &HFFC0C0

struct Caption {
  const char* tag;
  int left, top, width, height;
};

constexpr Caption kCaptions[] = {
    {"16001", 4200, 15, 2550, 1320},  {"16002", 6945, 15, 2730, 1320}, {"16003", 1230, 1485, 3435, 1650},
    {"16004", 1230, 3270, 2730, 1335}, {"16005", 1305, 4830, 2520, 1110}, {"16006", 4770, 3210, 2205, 885},
    {"16007", 4845, 1500, 2175, 1275},
};

// The pen and brush stay set on the painter afterwards, so lines drawn next come out in this
// colour, two pixels wide, unless the caller sets a new pen.
void Robot(QPainter& p, QPointF c, double r, QColor color) {
  p.setPen(QPen(color, 2));
  p.setBrush(QColor(6, 18, 81));
  p.drawEllipse(c, r, r);
}

}  // namespace

InfoForm::InfoForm(QWidget* owner) : QDialog(owner) {
  // CustomizeWindowHint drops the default title bar buttons and no close button is asked for, so
  // the window is left by a click or by activating another window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setProperty(TagProperty, QStringLiteral("16000"));
  setWindowTitle(QStringLiteral("Getting started"));
  setFixedSize(Px(9600), Px(6000));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0, 0, 0x80));  // &H800000
  setPalette(pal);
  setAutoFillBackground(true);

  QFont small(QStringLiteral("Sans Serif"));
  small.setStyleHint(QFont::SansSerif);
  small.setPointSizeF(6.75);
  small.setBold(true);

  for (const Caption& c : kCaptions) {
    auto* label = new QLabel(this);
    // The last digit of the tag numbers the label: "16003" gives "Label3".
    label->setObjectName(QStringLiteral("Label%1").arg(QString::fromLatin1(c.tag).right(1)));
    label->setProperty(TagProperty, QString::fromLatin1(c.tag));
    label->setGeometry(Px(c.left), Px(c.top), Px(c.width), Px(c.height));
    label->setWordWrap(true);
    label->setFont(small);
    label->setStyleSheet(QStringLiteral("color: #C0C0FF; background: transparent;"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

  auto* label8 = new QLabel(this);
  label8->setObjectName(QStringLiteral("Label8"));
  label8->setGeometry(Px(5070), Px(4785), Px(2295), Px(1035));
  label8->setWordWrap(true);
  label8->setFont(small);
  label8->setStyleSheet(QStringLiteral("color: #C0C0FF; background: #000030; border: 1px solid #C0C0FF;"));
  label8->setText(QStringLiteral(
      "Tips: click on a robot to drag it, double click to display its properties, right click for more options. "
      "Click and drag to move around zoomed screens."));

  image1_ = new QLabel(this);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setGeometry(Px(8025), Px(5520), Px(1125), Px(345));
  image1_->setAlignment(Qt::AlignCenter);
  image1_->setFont(small);
  image1_->setStyleSheet(QStringLiteral("color: #000080; background: #C0C0FF; border-radius: 4px;"));
  image1_->setText(QStringLiteral("Close"));

  label9_ = new QLabel(this);
  label9_->setObjectName(QStringLiteral("Label9"));
  // 641 by 401 pixels, one more each way than the dialog, so the whole face is covered. It must
  // stay the topmost child, or presses on the labels would not reach the filter.
  label9_->setGeometry(0, 0, Px(9615), Px(6015));
  label9_->setStyleSheet(QStringLiteral("background: transparent;"));
  label9_->raise();
  label9_->installEventFilter(this);
}

void InfoForm::Form_Load() {
  LocalizeForm(this);
  if (parentWidget()) {
    QRect owner = parentWidget()->frameGeometry();
    // Both centres are subtracted to get the top left corner: an owner centred at (800, 500) puts
    // this window at (481, 301).
    move(owner.center() - rect().center());
  }
  show();
  raise();
}

void InfoForm::Form_Click() {
  // Hidden first, so that a deactivation caused by raising the owner finds isVisible() false and
  // does not come back here.
  hide();
  if (QWidget* owner = parentWidget()) {
    owner->show();
    owner->raise();
    owner->activateWindow();
  }
}

bool InfoForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label9_ && event->type() == QEvent::MouseButtonPress) {
    Form_Click();
    // Swallowing the press keeps it from also reaching mousePressEvent, which would run Form_Click
    // twice.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void InfoForm::mousePressEvent(QMouseEvent*) { Form_Click(); }

bool InfoForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) wasActive_ = true;
  // A deactivation counts only after the window has once been active; one that arrives while it is
  // still being shown would otherwise close it at once.
  if (e->type() == QEvent::WindowDeactivate && wasActive_ && isVisible()) {
    wasActive_ = false;
    Form_Click();
  }
  return QDialog::event(e);
}

void InfoForm::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Robots in an arena: a shooter and its target with energy particles, a robot
  // giving birth, a tied worm of four cells, and the nine-sector eye.
  const QColor orange(255, 150, 40), green(60, 220, 60), white(255, 255, 255), cyan(0, 255, 255);
  Robot(p, QPointF(Px(600), Px(1900)), 18, orange);
  Robot(p, QPointF(Px(600), Px(2900)), 18, green);
  p.setPen(QPen(white, 3));
  for (int k = 0; k < 4; ++k) p.drawPoint(QPointF(Px(600) + 6 * k, Px(2900) - 30 - 8 * k));
  p.setPen(QPen(orange, 2));
  p.drawLine(QPointF(Px(600), Px(1900) + 18), QPointF(Px(600), Px(2900) - 24));

  Robot(p, QPointF(Px(450), Px(3900)), 16, QColor(200, 120, 255));
  Robot(p, QPointF(Px(900), Px(3900)), 12, QColor(200, 120, 255));
  p.setPen(QPen(QColor(200, 120, 255), 6));
  p.drawLine(QPointF(Px(450) + 16, Px(3900)), QPointF(Px(900) - 12, Px(3900)));

  const QColor worm(255, 220, 60);
  QPointF cells[4] = {{Px(240), Px(5200)}, {Px(540), Px(5350)}, {Px(840), Px(5200)}, {Px(1140), Px(5350)}};
  p.setPen(QPen(worm, 1));
  // The links go first, so that the filled circles cover their ends.
  for (int k = 0; k < 3; ++k) p.drawLine(cells[k], cells[k + 1]);
  for (const QPointF& c : cells) Robot(p, c, 10, worm);

  // Tied robots swimming, as the caption beside them says.
  QPointF swimmers[4] = {{Px(7450), Px(4150)}, {Px(7750), Px(4000)}, {Px(8050), Px(4150)}, {Px(8350), Px(4000)}};
  // These links use the pen left by the last Robot call, so they are two pixels wide where the
  // worm's are one.
  for (int k = 0; k < 3; ++k) p.drawLine(swimmers[k], swimmers[k + 1]);
  for (const QPointF& c : swimmers) Robot(p, c, 10, worm);

  // The eye lies in the free space right of its caption, clear of every text.
  const QPointF eye(Px(8100), Px(2250));
  Robot(p, eye, 16, cyan);
  p.setPen(QPen(cyan, 1));
  p.setBrush(Qt::NoBrush);
  for (int g = 0; g < 9; ++g) {
    // Sector 0 spans 35 to 45 degrees and sector 8 spans -45 to -35, together a quarter circle
    // facing right. drawPie counts in sixteenths of a degree, hence 560 for the first start and
    // 160 for each width.
    double start = 45 - 10.0 * (g + 1);
    p.drawPie(QRectF(eye.x() - 70, eye.y() - 70, 140, 140), static_cast<int>(start * 16), 10 * 16);
  }

  // Lines from the captions to what they describe; none crosses a caption.
  p.setPen(QPen(CaptionColor, 1));
  p.drawLine(QPointF(Px(1230), Px(2000)), QPointF(Px(600) + 20, Px(1900)));
  p.drawLine(QPointF(Px(1230), Px(3600)), QPointF(Px(900) + 14, Px(3900)));
  p.drawLine(QPointF(Px(1305), Px(4900)), cells[3] + QPointF(4, -10));
  p.drawLine(QPointF(Px(7020), Px(2200)), eye - QPointF(18, 0));
  p.drawLine(QPointF(Px(6975), Px(3650)), swimmers[0] - QPointF(8, 6));
  // Over the caption below it, to the top of the shooting robot.
  p.drawLine(QPointF(Px(4200), Px(300)), QPointF(Px(600) + 6, Px(1900) - 17));
}

}  // namespace gui
