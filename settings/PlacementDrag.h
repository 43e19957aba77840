#pragma once
// The placement rectangle of the species tab: the preview IPB of the whole field,
// the box Initial_Position inside it that marks where a species' robots are
// placed, four corner handles and four edge bars, and the rubber band of a drag.
// This is the editor's state and arithmetic; the window paints what it holds and
// hands it the mouse.
//
// Units are those of the dialog: control places in twips inside their container;
// the rubber band, the cursor and the grab offset in pixels of the dialog window,
// where the band is drawn (CRect::Screen gives that window's origin, normally 0, 0,
// and the twips per pixel).

#include "settings/CRect.h"
#include "settings/SettingsRecord.h"

#include <array>
#include <cstdint>

namespace optionsform {

// What a resize moves: a corner handle's index, or an edge bar's index + 9.
namespace DragModes {
constexpr int TopLeft = 0;
constexpr int TopRight = 2;
constexpr int BottomRight = 4;
constexpr int BottomLeft = 6;
constexpr int TopEdge = 9;
constexpr int BottomEdge = 10;
constexpr int LeftEdge = 11;
constexpr int RightEdge = 12;
}  // namespace DragModes

// The corner handles in use (0, 2, 4, 6) and the edge bars' thickness.
constexpr std::array<int, 4> CornerHandles = {0, 2, 4, 6};
constexpr double BarThickness = 60;
// Below this width or height (twips) a dropped box shows its bars but no handles.
constexpr double MinHandleBoxSize = 250;

// Fractions a settings file may have broken: left and top below 0, above 1 or not
// a number become 0, right and bottom 1. The repaired values are written back.
void RepairPlacement(SpeciesRecord& sp);

// The box for the stored fractions inside a preview of `ipbWidth` x `ipbHeight`.
CRect::Control PlacementBox(const SpeciesRecord& sp, double ipbWidth, double ipbHeight);

// Stores a dropped box as fractions of the preview, each limited to 0..1 (not a
// number becomes 0), in the order right, bottom, left, top.
void StorePlacement(SpeciesRecord& sp, const CRect::Control& box, double ipbWidth, double ipbHeight);

class PlacementDrag {
 public:
  // The preview inside its two containers (the species frame and the tab area),
  // all in twips; the box inside the preview.
  CRect::Control IPB;
  CRect::Control Frame;
  CRect::Control Tab;
  CRect::Control Initial_Position;
  // Handles 0..7 (only 0, 2, 4 and 6 are used) and bars 0 top, 1 bottom, 2 left,
  // 3 right, inside the preview.
  std::array<CRect::Control, 8> picHandle{};
  std::array<bool, 8> HandleVisible{};
  std::array<CRect::Control, 4> RobPlacLine{};
  bool BarsVisible = false;
  CRect::Screen Screen;

  bool DragControl = false;  // the box has been dragged since the last DragEnd
  int DragState = 0;         // 0 idle, 1 moving, 2 resizing
  int DragMode = 0;
  CRect DragRect;
  int GrabOffsetX = 0;
  int GrabOffsetY = 0;

  // Sizes the handles to 8 x 8 pixels and forgets any drag.
  void DragInit();
  // A left-button press on the box or anywhere in the preview, the cursor at (x, y).
  void DragBegin(int x, int y);
  // A press on a shown handle or bar: `mode` as in DragModes. False (nothing done)
  // when no handle or bar with that mode is shown.
  bool ResizeBegin(int mode);
  void MouseMove(int x, int y);
  // A button released. Only the left button ends a drag: the box takes the rubber
  // band's place, in order, and its handles and bars are shown; with a species
  // `selected` the box is stored in it. True when a drag ended.
  bool MouseUp(bool leftButton, SpeciesRecord* selected);
  void DragEnd();
  void ShowHandles(bool visible);
  // The box for the species' repaired fractions; handles and bars stay as they are.
  void ShowSpecies(SpeciesRecord& sp);
  // The box fills the preview; a selected species gets 0, 0, 1, 1.
  void Reset(SpeciesRecord* selected);
  // The mode of the shown handle or bar under (x, y), twips inside the preview
  // (handles lie in front of the bars), or -1.
  int HitTest(double x, double y) const;

  // Whether the rubber band is to be drawn: while a drag runs.
  bool RubberBandShown() const { return DragState != 0; }

 private:
  void HideHandles();
};

}  // namespace optionsform
