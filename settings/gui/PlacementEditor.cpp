/*
 * Feeds mouse events to the model drag_ and copies the model's rectangles onto child widgets. A
 * press starts a resize or a move, shows the band and grabs the mouse; moves then repaint only the
 * band, and the release that ends the drag places the box and reports the stored species. Two
 * coordinate systems meet here: hit tests and pieces use twips inside the preview, while drag
 * positions and the band use pixels of the window. A nonzero DragState stands for a running drag,
 * and the mouse grab is kept in step with it.
 */
#include "settings/gui/PlacementEditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace gui {

namespace {

// The rubber band: a 2-pixel rectangle over the whole window, drawn in the
// inverse of what lies under it as far as the window's painting allows.
class RubberBand : public QWidget {
 public:
  // The band keeps a reference to the editor's model, so it must not outlive the editor.
  RubberBand(const optionsform::PlacementDrag& drag, QWidget* window) : QWidget(window), drag_(drag) {
    setObjectName(QStringLiteral("DragRect"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!drag_.RubberBandShown()) return;
    QPainter p(this);
    // XOR with white flips every bit of a colour channel: 32 under the band becomes 223, so the
    // line shows on dark and light ground.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const CRect& r = drag_.DragRect;
    // Edges may be crossed while a resize runs; the band is drawn as the edges lie.
    p.drawRect(QRectF(QPointF(r.Left(), r.Top()), QPointF(r.Right(), r.Bottom())).normalized());
  }

 private:
  const optionsform::PlacementDrag& drag_;
};

// A plain coloured child that lets the mouse through. Presses on the box, handles and bars thus
// reach the editor, which finds the piece by HitTest.
QWidget* Piece(QWidget* parent, const QString& name, const QColor& color) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, color);
  w->setPalette(pal);
  return w;
}

// Rounds the edges instead of the size, so pieces sharing an edge in twips share it in pixels. At
// 15 twips per pixel, Left 120 and Width 2535 give edges 8 and 177. QRect counts both corners as
// inside, hence the 1 taken off: columns 8 to 176.
QRect Pixels(const CRect::Control& c, const CRect::Screen& s) {
  const int l = int(std::lround(c.Left / s.TwipsPerPixelX));
  const int t = int(std::lround(c.Top / s.TwipsPerPixelY));
  const int r = int(std::lround((c.Left + c.Width) / s.TwipsPerPixelX));
  const int b = int(std::lround((c.Top + c.Height) / s.TwipsPerPixelY));
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

}  // namespace

PlacementEditor::PlacementEditor(std::function<SpeciesRecord*()> selected, QWidget* parent)
    : QWidget(parent), selected_(std::move(selected)) {
  setObjectName(QStringLiteral("IPB"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setMouseTracking(true);
  // There are 1440 twips to an inch, so 96 dpi gives 15 per pixel. This must precede the size
  // below, which divides by it: 2775 x 1695 twips become 185 x 113 pixels.
  drag_.Screen.TwipsPerPixelX = 1440.0 / logicalDpiX();
  drag_.Screen.TwipsPerPixelY = 1440.0 / logicalDpiY();
  setFixedSize(int(std::lround(2775 / drag_.Screen.TwipsPerPixelX)), int(std::lround(1695 / drag_.Screen.TwipsPerPixelY)));
  box_ = Piece(this, QStringLiteral("Initial_Position"), QColor(0, 0, 255));
  for (int k = 0; k < 8; ++k)
    handles_[std::size_t(k)] = Piece(this, QStringLiteral("picHandle%1").arg(k), palette().color(QPalette::Highlight));
  for (int k = 0; k < 4; ++k) bars_[std::size_t(k)] = Piece(this, QStringLiteral("RobPlacLine%1").arg(k), Qt::white);
  drag_.DragInit();
  TakeGeometry();
  // Leaves a margin of 120 twips on all sides: 2775 - 120 - 2535 = 120 across and 1695 - 120 -
  // 1455 = 120 down.
  drag_.Initial_Position = {120, 120, 2535, 1455};
  ShowModel();
}

// The band is a child of the window, not of this widget, and would otherwise stay behind with a
// reference to a dead model. If the window has already deleted it, the QPointer is null and the
// delete does nothing.
PlacementEditor::~PlacementEditor() { delete band_.data(); }

// A moved ancestor sends no resize event here, so the position is also taken anew before each
// press, reset and species change.
void PlacementEditor::TakeGeometry() {
  const QPoint at = mapTo(window(), QPoint(0, 0));
  drag_.IPB = {at.x() * drag_.Screen.TwipsPerPixelX, at.y() * drag_.Screen.TwipsPerPixelY,
               width() * drag_.Screen.TwipsPerPixelX, height() * drag_.Screen.TwipsPerPixelY};
}

void PlacementEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  TakeGeometry();
}

QPoint PlacementEditor::WindowPoint(const QPointF& local) const { return mapTo(window(), local.toPoint()); }

// Nothing done to the model is visible until this runs. It is not called during moves, so the box
// stays put while the band travels.
void PlacementEditor::ShowModel() {
  box_->setGeometry(Pixels(drag_.Initial_Position, drag_.Screen));
  for (int k = 0; k < 8; ++k) {
    QWidget* h = handles_[std::size_t(k)];
    h->setGeometry(Pixels(drag_.picHandle[std::size_t(k)], drag_.Screen));
    h->setVisible(drag_.HandleVisible[std::size_t(k)]);
  }
  for (int k = 0; k < 4; ++k) {
    QWidget* b = bars_[std::size_t(k)];
    b->setGeometry(Pixels(drag_.RobPlacLine[std::size_t(k)], drag_.Screen));
    b->setVisible(drag_.BarsVisible);
  }
  // Handles and bars lie in front of the box.
  for (QWidget* b : bars_) b->raise();
  for (QWidget* h : handles_) h->raise();
}

void PlacementEditor::ShowBand(bool shown) {
  if (!band_) band_ = new RubberBand(drag_, window());
  // The editor may have been moved to another window since the last drag. setParent hides a
  // widget, so visibility is set after it.
  if (band_->parentWidget() != window()) band_->setParent(window());
  band_->setGeometry(window()->rect());
  band_->setVisible(shown);
  band_->raise();
  band_->update();
}

void PlacementEditor::ShowSpecies(SpeciesRecord& sp) {
  TakeGeometry();
  drag_.ShowSpecies(sp);
  ShowModel();
}

// DragState has to be read before the model ends the drag, or the grab would never be released.
void PlacementEditor::DragEnd() {
  if (drag_.DragState != 0) releaseMouse();
  drag_.DragEnd();
  if (band_) ShowBand(false);
  ShowModel();
}

void PlacementEditor::Reset() {
  if (drag_.DragState != 0) releaseMouse();
  TakeGeometry();
  // With no callback or no species chosen, the model gets null and only the preview changes.
  drag_.Reset(selected_ ? selected_() : nullptr);
  if (band_) ShowBand(false);
  ShowModel();
}

void PlacementEditor::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (drag_.DragState != 0) return;  // the drag in progress holds the mouse
  TakeGeometry();
  const QPointF at = event->position();
  const int hit = drag_.HitTest(at.x() * drag_.Screen.TwipsPerPixelX, at.y() * drag_.Screen.TwipsPerPixelY);
  bool started = false;
  // A hit on a handle or bar goes to ResizeBegin with any button, and its answer decides whether a
  // drag starts. Moving the box needs the left button.
  if (hit >= 0) {
    started = drag_.ResizeBegin(hit);
  } else if (event->button() == Qt::LeftButton) {
    const QPoint p = WindowPoint(at);
    drag_.DragBegin(p.x(), p.y());
    started = true;
  }
  if (!started) return;
  ShowModel();
  ShowBand(true);
  grabMouse();
}

void PlacementEditor::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Mouse tracking delivers moves without a button held; these only choose the pointer's shape.
  if (drag_.DragState == 0) {
    PointerFor(event->position());
    return;
  }
  const QPoint p = WindowPoint(event->position());
  drag_.MouseMove(p.x(), p.y());
  if (band_) band_->update();
}

void PlacementEditor::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  SpeciesRecord* sp = selected_ ? selected_() : nullptr;
  // On false the grab, band and box stay as they are. Otherwise the box is placed even without a
  // species, but the signal is sent only when there was one to store in.
  if (!drag_.MouseUp(event->button() == Qt::LeftButton, sp)) return;
  releaseMouse();
  ShowBand(false);
  ShowModel();
  if (sp) emit PlacementStored();
}

void PlacementEditor::PointerFor(const QPointF& local) {
  const int hit = drag_.HitTest(local.x() * drag_.Screen.TwipsPerPixelX, local.y() * drag_.Screen.TwipsPerPixelY);
  switch (hit) {
    case optionsform::DragModes::TopLeft:
    case optionsform::DragModes::BottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case optionsform::DragModes::TopRight:
    case optionsform::DragModes::BottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    case optionsform::DragModes::TopEdge:
    case optionsform::DragModes::BottomEdge: setCursor(Qt::SizeVerCursor); break;
    case optionsform::DragModes::LeftEdge:
    case optionsform::DragModes::RightEdge: setCursor(Qt::SizeHorCursor); break;
    default: unsetCursor(); break;
  }
}

}  // namespace gui
