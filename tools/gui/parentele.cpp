/*
 * Builds the family ties dialog and passes its depth to the core functions in ::parentele, whose
 * returned text goes into label3_. mostra creates the window, registers it in openWindow and
 * blocks in exec until it is closed. Closing deletes the window, and its destroyed signal clears
 * openWindow, so Open gives a valid pointer or nullptr.
 */
#include "tools/gui/parentele.h"

#include "app/localizzazione.h"
#include "app/gui/Services.h"
#include "tools/parentele.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace gui {

namespace {

// Whole pixels, any remainder dropped: 5220 twips give 348.
constexpr int Px(int twips) { return twips / 15; }

parentele* openWindow = nullptr;

// The built-in English text stands in when the resource has no string for the id.
QString Text(int id, const char* design) {
  const std::optional<std::string> t = localizzazione::LoadResString(id);
  return t ? QString::fromStdString(*t) : QString::fromLatin1(design);
}

// The legend: a yellow square, a link grey on the parent's half and white on the
// child's, a second yellow square, and the two words under the halves.
class Legend : public QWidget {
 public:
  explicit Legend(QWidget* parent) : QWidget(parent) { setFixedSize(Px(4545 - 420), Px(2550 - 2100)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Positions are taken relative to the legend's own left edge at 420: left is 28, right 246,
    // square 15 and y 7.
    const int left = Px(840 - 420), right = Px(4110 - 420), square = Px(225), y = square / 2;
    p.fillRect(left, 0, square, square, QColor(255, 255, 0));
    p.fillRect(right - square, 0, square, square, QColor(255, 255, 0));
    // The middle is (28 + 246) / 2 = 137, so the grey half runs from 43 to 137 and the white one
    // from 137 to 231.
    const int mid = (left + right) / 2;
    p.setPen(QPen(QColor(128, 128, 128), 2));
    p.drawLine(left + square, y, mid, y);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(mid, y, right - square, y);
  }
};

}  // namespace

parentele::parentele(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(Text(9010, "Family ties"));
  setAttribute(Qt::WA_DeleteOnClose);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(Text(9011, "Offspring"), this));
  label3_ = new QLabel(QStringLiteral("0"), this);
  label3_->setObjectName(QStringLiteral("Label3"));
  label3_->setMinimumWidth(Px(500));
  top->addWidget(label3_);
  auto* calculate = new QPushButton(Text(9012, "Calculate"), this);
  // ButtonNamed finds the buttons by their object names, so a renamed one is no longer found.
  calculate->setObjectName(QStringLiteral("Command4"));
  top->addWidget(calculate);
  depth_ = new QSpinBox(this);
  depth_->setObjectName(QStringLiteral("UpDown1"));
  // With a least depth of 1, the core's whole-tree case for 0 or less is never asked for from
  // here.
  depth_->setRange(::parentele::MinDepth, ::parentele::MaxDepth);
  depth_->setValue(1);
  depth_->setAlignment(Qt::AlignRight);
  top->addWidget(depth_);
  top->addWidget(new QLabel(Text(9013, "generations"), this));

  auto* mark = new QPushButton(Text(9014, "Mark offspring"), this);
  mark->setObjectName(QStringLiteral("Command1"));
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  auto* tree = new QPushButton(Text(9015, "Show all family tree"), this);
  tree->setObjectName(QStringLiteral("Command2"));

  legend_ = new Legend(this);
  auto* words = new QHBoxLayout;
  // The free space is split 1 : 2 : 1, which puts each word roughly under the middle of its half.
  words->addStretch(1);
  words->addWidget(new QLabel(Text(9016, "parent"), this));
  words->addStretch(2);
  words->addWidget(new QLabel(Text(9017, "child"), this));
  words->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(mark, 0, Qt::AlignHCenter);
  layout->addWidget(separator);
  layout->addWidget(tree, 0, Qt::AlignHCenter);
  layout->addWidget(legend_, 0, Qt::AlignHCenter);
  layout->addLayout(words);
  resize(Px(5220), Px(2790));

  connect(calculate, &QPushButton::clicked, this, &parentele::CountDescendants);
  connect(mark, &QPushButton::clicked, this,
          [this] { label3_->setText(QString::fromStdString(::parentele::MarkOffspring(depth_->value()))); });
  connect(tree, &QPushButton::clicked, this, [] { ::parentele::ShowAllFamilyTree(); });
  CountDescendants();
}

// Gives nullptr when no button has that name.
QPushButton* parentele::ButtonNamed(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

void parentele::CountDescendants() {
  // The leading :: picks the core function; without it the name would mean this class.
  label3_->setText(QString::fromStdString(::parentele::CountDescendants(depth_->value())));
}

void parentele::mostra(QWidget* parent) {
  auto* w = new parentele(parent);
  w->CountDescendants();
  openWindow = w;
  // The handler only compares the pointer, since w is already being destroyed, and leaves a window
  // registered later alone.
  connect(w, &QObject::destroyed, [w] {
    if (openWindow == w) openWindow = nullptr;
  });
  // The main loop waits while the window is open.
  Services::ModalScope modal;
  // w has been deleted by the time exec returns, so nothing may use it afterwards.
  w->exec();
}

parentele* parentele::Open() { return openWindow; }

}  // namespace gui
