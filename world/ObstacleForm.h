#pragma once
// The logic of the Shapes dialog: what it shows of the obstacle options and what
// each of its controls writes. Every change acts at once on LiveSettings and on the
// obstacle module's state; there is no cancel. The Qt dialog (app/gui/ObstacleForm)
// fills its controls from ShapesDialogShown with its signals blocked and calls the
// handler of a control only when the user changes it, so opening the dialog never
// changes a setting or an obstacle.

#include <cstdint>

namespace ObstacleForm {

// Ranges of the sliders.
inline constexpr int SizeSliderMin = 1, SizeSliderMax = 1000;
inline constexpr int DriftRateMin = 1, DriftRateMax = 1000;
inline constexpr int CorridorMin = 300, CorridorMax = 5000;
inline constexpr int WallMin = 1, WallMax = 500;

// What the dialog's controls show.
struct ShapesDialogShown {
  int height = 0;  // NewShapeHeight x 1000
  int width = 0;   // NewShapeWidth x 1000
  bool driftH = false;
  bool driftV = false;
  int driftRate = 0;  // ShapeMaxVelocity
  int corridor = 0;   // MazeGap
  int wall = 0;       // MazeWallWidth
  bool black = false;        // "Black" on, "Random" off
  bool transparent = false;  // "Transparent" on, "Opaque" off
  bool visible = false;      // "Bots can see shapes"
  bool seeThrough = false;   // "Bots can see through shapes"
  bool absorb = false;       // "Shapes absorb shots"
  // The two physicality boxes exclude each other: a box is disabled while the
  // other is in force.
  bool visibleEnabled = true;
  bool seeThroughEnabled = true;

  friend bool operator==(const ShapesDialogShown&, const ShapesDialogShown&) = default;
};

// The controls as the settings and the obstacle module hold them, each slider value
// within its slider's range (a value from a settings file outside it is shown at
// the nearer end and left as it is in the settings).
ShapesDialogShown InitShapesDialog();

// The control events, each with the value the control shows after the user's
// change.
void HeightSlider_Change(int value);
void WidthSlider_Change(int value);
void HorizontalDriftCheck_Click(bool checked);
void VerticalDriftCheck_Click(bool checked);
// The drift rate; a trash compactor's walls keep their direction at a tenth of it.
void DriftRateSlider_Change(int value);
void MazeWidthSlider_Change(int value);
void WallThicknessSlider_Change(int value);
void TransparentOption_Click();
void OpaqueOption_Click();
void BlackColorOption_Click();
void RandomColorOption_Click();

// The physicality boxes. `otherShown` is the shown state of the other box; the
// result is what the other box shows afterwards: checking one clears and disables
// the other, unchecking it enables the other again and copies its shown state
// into its setting.
struct OtherBox {
  bool checked = false;
  bool enabled = true;
};
OtherBox ShapesVisableCheck_Click(bool checked, bool otherShown);
OtherBox ShapesSeeThroughCheck_Click(bool checked, bool otherShown);
void ShapesAbsorbShotsCheck_Click(bool checked);

// "Add Shape": one shape of the new-shape size centred on a random point (x drawn
// before y), not cut to the field; nothing when the table is full. Returns the new
// slot or -1.
std::int16_t MakeShape_Click();

}  // namespace ObstacleForm
