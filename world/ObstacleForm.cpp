/*
 * Moves values between the shape dialog's controls and the live state held in LiveSettings, the
 * obstacle module's globals and ObstacleTable. Opening the dialog gathers everything into one
 * struct and writes nothing. The size and maze handlers only store a value for shapes made later,
 * while the drift and colour handlers also change obstacles already on the field.
 */
#include "world/ObstacleForm.h"

#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Numbers.h"
#include "world/Obstacles.h"

namespace ObstacleForm {

namespace {

int Shown(double v, int lo, int hi) { return static_cast<int>(Numbers::RoundClamp(v, lo, hi)); }

std::int16_t Flag(bool on) { return Numbers::Flag(on); }

// Slots count from 1 and 0 stands for no wall, so both numbers must lie in 1..ObstacleCount before
// they may index the table.
bool CompactorExists() {
  return CompactorLeft >= 1 && CompactorRight >= 1 && CompactorLeft <= ObstacleCount &&
         CompactorRight <= ObstacleCount;
}

float Sgn(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

ShapesDialogShown InitShapesDialog() {
  const SettingsRecord& s = LiveSettings;
  ShapesDialogShown d;
  d.height = Shown(double{NewShapeHeight} * 1000, SizeSliderMin, SizeSliderMax);
  d.width = Shown(double{NewShapeWidth} * 1000, SizeSliderMin, SizeSliderMax);
  d.driftH = s.ShapesDriftH != 0;
  d.driftV = s.ShapesDriftV != 0;
  d.driftRate = Shown(s.ShapeMaxVelocity, DriftRateMin, DriftRateMax);
  d.corridor = Shown(MazeGap, CorridorMin, CorridorMax);
  d.wall = Shown(MazeWallWidth, WallMin, WallMax);
  d.black = s.ShapesBlack != 0;
  d.transparent = s.ShapesTransparent != 0;
  d.visible = s.ShapesVisible != 0;
  d.seeThrough = s.ShapesSeeThrough != 0;
  d.absorb = s.ShapesAbsorbShots != 0;
  // Both set (a settings file can say so): both stay enabled, so either can be
  // switched off.
  d.seeThroughEnabled = !(d.visible && !d.seeThrough);
  d.visibleEnabled = !(d.seeThrough && !d.visible);
  return d;
}

void HeightSlider_Change(int value) { NewShapeHeight = static_cast<float>(value * 0.001); }

void WidthSlider_Change(int value) { NewShapeWidth = static_cast<float>(value * 0.001); }

void HorizontalDriftCheck_Click(bool checked) {
  LiveSettings.ShapesDriftH = Flag(checked);
  // StepObstacles applies a stored velocity whatever the flag says, so clearing the flag alone
  // would leave the shapes gliding.
  if (!checked) Obstacles::StopHorizontalDrift();
}

void VerticalDriftCheck_Click(bool checked) {
  LiveSettings.ShapesDriftV = Flag(checked);
  if (!checked) Obstacles::StopVerticalDrift();
}

void DriftRateSlider_Change(int value) {
  LiveSettings.ShapeMaxVelocity = Numbers::Clamp16(value);
  if (!CompactorExists()) return;
  // Taken from the stored, clamped value: a rate of 60 gives 6 per step. The sign of the old
  // velocity is kept, so a resting wall stays at rest.
  const float speed = static_cast<float>(LiveSettings.ShapeMaxVelocity * 0.1);
  for (std::int16_t k : {CompactorLeft, CompactorRight}) {
    Vector& v = ObstacleTable[k].Vel;
    v.X = Sgn(v.X) * speed;
  }
}

void MazeWidthSlider_Change(int value) { MazeGap = Numbers::Clamp16(value); }

void WallThicknessSlider_Change(int value) { MazeWallWidth = Numbers::Clamp16(value); }

void TransparentOption_Click() { LiveSettings.ShapesTransparent = -1; }

void OpaqueOption_Click() { LiveSettings.ShapesTransparent = 0; }

void BlackColorOption_Click() {
  LiveSettings.ShapesBlack = -1;
  Obstacles::RecolorObstacles(0);
}

void RandomColorOption_Click() {
  Obstacles::RecolorObstacles(-1);
  LiveSettings.ShapesBlack = 0;
}

namespace {

// `own` and `other` refer to fields of LiveSettings, so both settings are written here. Checking
// with the other box on gives {false, false} and stores 0 for the other; unchecking gives
// {otherShown, true}.
OtherBox Exclude(bool checked, bool otherShown, std::int16_t& own, std::int16_t& other) {
  own = Flag(checked);
  const OtherBox box{checked ? false : otherShown, !checked};
  other = Flag(box.checked);
  return box;
}

}  // namespace

OtherBox ShapesVisableCheck_Click(bool checked, bool otherShown) {
  return Exclude(checked, otherShown, LiveSettings.ShapesVisible, LiveSettings.ShapesSeeThrough);
}

OtherBox ShapesSeeThroughCheck_Click(bool checked, bool otherShown) {
  return Exclude(checked, otherShown, LiveSettings.ShapesSeeThrough, LiveSettings.ShapesVisible);
}

void ShapesAbsorbShotsCheck_Click(bool checked) { LiveSettings.ShapesAbsorbShots = Flag(checked); }

std::int16_t MakeShape_Click() {
  const double w = LiveSettings.FieldWidth, h = LiveSettings.FieldHeight;
  const double a = NewShapeWidth, b = NewShapeHeight;
  // The draw is the centre, hence the step back by half the size: in a field 16000 wide, a width
  // of 0.2 and a draw of 1000 put the left edge at about -600.
  const double x = Common::RandomInt(0, w) - a / 2 * w;
  const double y = Common::RandomInt(0, h) - b / 2 * h;
  return Obstacles::AddObstacle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(a * w),
                                static_cast<float>(b * h));
}

}  // namespace ObstacleForm
