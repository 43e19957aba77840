/*
 * Turns mouse drags on the placement preview into a species' stored fractions, and stored
 * fractions back into a box. DragBegin or ResizeBegin loads the rubber band from the box and sets
 * the drag state, MouseMove changes only the band, and MouseUp writes the band back to the box and
 * stores it in the selected species. The band is in pixels while the drag runs and in twips once
 * MouseUp has converted it, which is the form ShowHandles needs. DragInit has to run first,
 * because it gives the handles the sizes used to place and hit them.
 */
#include "settings/PlacementDrag.h"

#include "world/Numbers.h"

#include <cmath>

namespace optionsform {

namespace {

bool Inside01(float v) { return v >= 0 && v <= 1; }  // false for not a number

// The drop rule: above 1 is 1, below 0 or not a number is 0.
float Limited(double v) {
  if (v > 1) return 1;
  // Written as a negated comparison because every comparison with not a number is false: such a
  // value passes the test above and is caught here.
  if (!(v >= 0)) return 0;
  return static_cast<float>(v);
}

// The right and bottom edges are exclusive, so a control at Left 100 with Width 60 covers 100 up
// to but not including 160.
bool Contains(const CRect::Control& c, double x, double y) {
  return x >= c.Left && x < c.Left + c.Width && y >= c.Top && y < c.Top + c.Height;
}

}  // namespace

void RepairPlacement(SpeciesRecord& sp) {
  if (!Inside01(sp.PosLeft)) sp.PosLeft = 0;
  if (!Inside01(sp.PosTop)) sp.PosTop = 0;
  if (!Inside01(sp.PosRight)) sp.PosRight = 1;
  if (!Inside01(sp.PosBottom)) sp.PosBottom = 1;
}

// The stored right and bottom are edge positions, not sizes, so the size is the far edge minus the
// near one. With a preview 4000 wide and fractions 0.25 and 0.75, Left is 1000 and Width is 3000 -
// 1000 = 2000.
CRect::Control PlacementBox(const SpeciesRecord& sp, double ipbWidth, double ipbHeight) {
  const double a = Numbers::RoundHalfEven(ipbWidth);
  const double b = Numbers::RoundHalfEven(ipbHeight);
  CRect::Control box;
  box.Left = double(sp.PosLeft) * a;
  box.Top = double(sp.PosTop) * b;
  box.Width = a * double(sp.PosRight) - box.Left;
  box.Height = b * double(sp.PosBottom) - box.Top;
  return box;
}

// The inverse of PlacementBox: it divides by the same rounded preview size, so a box of Left 1000
// and Width 2000 in a preview 4000 wide gives back 0.25 and 0.75. Parts dragged outside the
// preview are cut off by Limited.
void StorePlacement(SpeciesRecord& sp, const CRect::Control& box, double ipbWidth, double ipbHeight) {
  const double a = Numbers::RoundHalfEven(ipbWidth);
  const double b = Numbers::RoundHalfEven(ipbHeight);
  sp.PosRight = Limited((box.Width + box.Left) / a);
  sp.PosBottom = Limited((box.Height + box.Top) / b);
  sp.PosLeft = Limited(box.Left / a);
  sp.PosTop = Limited(box.Top / b);
}

void PlacementDrag::DragInit() {
  for (CRect::Control& h : picHandle) {
    // Handle sizes are fixed in pixels but held in twips: at 15 twips per pixel, 8 pixels are 120
    // twips.
    h.Width = 8 * Screen.TwipsPerPixelX;
    h.Height = 8 * Screen.TwipsPerPixelY;
  }
  for (CRect::Control& bar : RobPlacLine) bar.Width = bar.Height = BarThickness;
  HideHandles();
  DragControl = false;
  DragState = 0;
}

void PlacementDrag::HideHandles() {
  HandleVisible.fill(false);
  BarsVisible = false;
}

void PlacementDrag::DragBegin(int x, int y) {
  HideHandles();
  DragControl = true;
  DragRect.SetRectToCtrl(Initial_Position, IPB, Frame, Tab);
  DragRect.TwipsToScreen(Screen);
  // The cursor is in pixels, so the offset can only be taken after the band has been converted
  // from twips. It keeps the grabbed point under the cursor for the whole move.
  GrabOffsetX = x - DragRect.Left();
  GrabOffsetY = y - DragRect.Top();
  DragState = 1;
}

bool PlacementDrag::ResizeBegin(int mode) {
  // The range test comes first because mode also indexes HandleVisible, which has just eight
  // entries; bar modes start at 9 and share one visibility flag.
  const bool handle = mode >= 0 && mode < 8 && HandleVisible[static_cast<std::size_t>(mode)];
  const bool bar = mode >= DragModes::TopEdge && mode <= DragModes::RightEdge && BarsVisible;
  if (!DragControl || !(handle || bar)) return false;
  DragRect.SetRectToCtrl(Initial_Position, IPB, Frame, Tab);
  DragRect.TwipsToScreen(Screen);
  DragMode = mode;
  // Has to follow the test above, which reads the visibility flags this call clears.
  HideHandles();
  DragState = 2;
  return true;
}

void PlacementDrag::MouseMove(int x, int y) {
  if (DragState == 1) {
    // The size is read before an edge moves, and the far edges are then set from it, so a move
    // never resizes the band. Grabbed at x 110 with left 100 and width 50, a cursor at 130 gives
    // left 120 and right 170.
    const std::int32_t w = DragRect.Width();
    const std::int32_t h = DragRect.Height();
    DragRect.SetLeft(x - GrabOffsetX);
    DragRect.SetTop(y - GrabOffsetY);
    DragRect.SetRight(DragRect.Left() + w);
    DragRect.SetBottom(DragRect.Top() + h);
  } else if (DragState == 2) {
    switch (DragMode) {
      case DragModes::TopLeft: DragRect.SetLeft(x); DragRect.SetTop(y); break;
      case DragModes::TopRight: DragRect.SetRight(x); DragRect.SetTop(y); break;
      case DragModes::BottomRight: DragRect.SetRight(x); DragRect.SetBottom(y); break;
      case DragModes::BottomLeft: DragRect.SetLeft(x); DragRect.SetBottom(y); break;
      case DragModes::TopEdge: DragRect.SetTop(y); break;
      case DragModes::BottomEdge: DragRect.SetBottom(y); break;
      case DragModes::LeftEdge: DragRect.SetLeft(x); break;
      case DragModes::RightEdge: DragRect.SetRight(x); break;
      default: break;
    }
  }
}

bool PlacementDrag::MouseUp(bool leftButton, SpeciesRecord* selected) {
  if (!leftButton || DragState == 0) return false;
  // The order matters: the box and the handles are both computed from the band in twips, and
  // StorePlacement reads the box only after it has taken the band's place.
  DragRect.ScreenToTwips(Screen);
  DragRect.SetCtrlToRect(Initial_Position, IPB, Frame, Tab);
  ShowHandles(true);
  DragState = 0;
  if (selected) StorePlacement(*selected, Initial_Position, IPB.Width, IPB.Height);
  return true;
}

void PlacementDrag::DragEnd() {
  DragControl = false;
  HideHandles();
  DragState = 0;
}

void PlacementDrag::ShowHandles(bool visible) {
  // A request to show is treated as a request to hide until a drag has begun, as DragControl is
  // set by DragBegin alone.
  if (!visible || !DragControl) {
    HideHandles();
    return;
  }
  // The band is measured from the dialog's origin, while handles and bars lie inside the preview,
  // so the offsets of all three nested containers are taken off.
  const double bl = DragRect.Left() - IPB.Left - Frame.Left - Tab.Left;
  const double bt = DragRect.Top() - IPB.Top - Frame.Top - Tab.Top;
  const double bw = DragRect.Width();
  const double bh = DragRect.Height();
  const bool corners = bw >= MinHandleBoxSize && bh >= MinHandleBoxSize;
  if (corners) {
    const double dx = Numbers::RoundHalfEven(2 * Screen.TwipsPerPixelX);
    const double dy = Numbers::RoundHalfEven(2 * Screen.TwipsPerPixelY);
    auto place = [&](int k, double left, double top) {
      picHandle[static_cast<std::size_t>(k)].Left = left;
      picHandle[static_cast<std::size_t>(k)].Top = top;
    };
    // Handle 0 stands for all of them, since DragInit gives every handle the same size.
    const double hw = picHandle[0].Width;
    const double hh = picHandle[0].Height;
    // Each handle sits two pixels inside its corner. For a box 1000 wide at 15 twips per pixel,
    // the right-hand handles start at bl + 1000 - 120 - 30 = bl + 850.
    place(0, bl + dx, bt + dy);
    place(2, bl + bw - hw - dx, bt + dy);
    place(6, bl + dx, bt + bh - hh - dy);
    place(4, bl + bw - hw - dx, bt + bh - hh - dy);
  }
  // The order top, bottom, left, right must match DragModes, because HitTest turns a bar's index
  // into its mode by adding 9.
  RobPlacLine[0] = {bl, bt, bw, BarThickness};
  RobPlacLine[1] = {bl, bt + bh - BarThickness, bw, BarThickness};
  RobPlacLine[2] = {bl, bt, BarThickness, bh};
  RobPlacLine[3] = {bl + bw - BarThickness, bt, BarThickness, bh};
  BarsVisible = true;
  for (int k : CornerHandles) HandleVisible[static_cast<std::size_t>(k)] = corners;
}

void PlacementDrag::ShowSpecies(SpeciesRecord& sp) {
  RepairPlacement(sp);
  Initial_Position = PlacementBox(sp, IPB.Width, IPB.Height);
}

void PlacementDrag::Reset(SpeciesRecord* selected) {
  // Ending the drag also clears DragControl, so ResizeBegin refuses until the box has been pressed
  // again.
  DragEnd();
  Initial_Position = {0, 0, IPB.Width, IPB.Height};
  if (selected) {
    selected->PosLeft = 0;
    selected->PosTop = 0;
    selected->PosRight = 1;
    selected->PosBottom = 1;
  }
}

int PlacementDrag::HitTest(double x, double y) const {
  for (int k : CornerHandles)
    if (HandleVisible[static_cast<std::size_t>(k)] && Contains(picHandle[static_cast<std::size_t>(k)], x, y)) return k;
  // Bars overlap at the box's corners, where the lower index wins: the top left corner gives
  // TopEdge, not LeftEdge.
  if (BarsVisible)
    for (int i = 0; i < 4; ++i)
      if (Contains(RobPlacLine[static_cast<std::size_t>(i)], x, y)) return i + DragModes::TopEdge;
  return -1;
}

}  // namespace optionsform
