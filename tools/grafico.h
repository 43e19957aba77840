#pragma once
// A graph window's data and everything it computes: up to 40 named series over a
// ring of 301 points, their colours and legend rows, the automatic vertical scale,
// the layout of the window and the drawing of a redraw as a plan in twips. The
// window (tools/gui/grafico.h) only paints what the plan and the legend say.
//
// The window does not know what it plots: whoever feeds it names the series, and a
// new name becomes a new series. A point that no feed wrote for a series is 0.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace grafico {

constexpr int MaxSeries = 40;            // series slots 0..39
constexpr int ScratchSlot = 40;          // the temporary of SwapSeries
constexpr int SlotCount = 41;            // slots 0..40
constexpr int LastPoint = 300;           // ring positions 0..300
constexpr int RingSize = LastPoint + 1;
constexpr int DrawnPoints = LastPoint;   // every ring point but the one being filled

// Sizes of the window's controls, in twips.
constexpr float DefaultWindowWidth = 5900;
constexpr float DefaultWindowHeight = 4000;
constexpr float FrameLeft = 120;
constexpr float MarkerSize = 135;
constexpr float ValueWidth = 600;
constexpr float ValueHeight = 255;
constexpr float NameWidth = 3500;
constexpr float RowPitch = 200;
constexpr float UpdateNowWidth = 1215;
constexpr float UpdateNowHeight = 375;
constexpr float XLabelHeight = 195;

struct Point {
  float X = 0;
  float Y = 0;
};

struct Rect {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
};

// One legend row: a marker in the series colour, the latest value and the name
// (whose tool tip shows the value too).
struct LegendRow {
  bool Visible = false;
  std::string Name;
  std::int32_t Color = 0;  // &HBBGGRR
  std::string Value;
  float MarkerLeft = 0;
  float ValueLeft = 0;
  float NameLeft = 0;
  float Top = 0;
};

// What the last redraw drew, in twips of the client area.
struct SeriesPlot {
  std::int32_t Color = 0;
  Point Dot;                                 // the oldest point, a single pixel
  std::array<Point, DrawnPoints> Line{};     // the pen's start, then the 299 newer points
};

struct RedrawPlan {
  std::uint32_t Version = 0;  // counts the redraws
  Point MidFrom;
  Point MidTo;
  std::string MidLabel;
  Point MidLabelAt;
  int SeriesCount = 0;
  std::array<SeriesPlot, MaxSeries> Series{};
};

// The remembered rectangle of the window in twips; all 0 until one is remembered.
struct WindowRect {
  std::int32_t Top = 0;
  std::int32_t Left = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

class GraphStore {
 public:
  GraphStore();

  // The window's Load: every legend row hidden, XLabel the cycles per data point.
  // Gives the rectangle the window opens at.
  WindowRect Load();
  // The window's Activate: the legend row of every slot with a name is shown.
  void Activate();
  // The window's Resize, with its outer size in twips: the frame, the legend rows,
  // "Update Now" and XLabel laid out, then a redraw. A window 800 twips high or less,
  // or 1800 wide or less, keeps its layout and is not redrawn (false).
  bool Layout(float windowWidth, float windowHeight);

  void ResetGraph();
  // Adds a series in slot SeriesCount (at 40 series, slot 39 is taken over) and
  // returns its slot; its points are left as they are.
  std::int16_t AddSeries(std::string_view name, std::int32_t color);
  void IncSeries(std::string_view name);
  void SetValues(std::string_view name, float value);
  void SetValuesP(std::int16_t slot, float value);
  std::int16_t GetPosition(std::string_view name);
  void setcolor(std::string_view name, std::int32_t color);
  void SwapSeries(std::int16_t i, std::int16_t t);
  void ReorderSeries();
  void DelSeries(std::int16_t n);
  // Closes the data point being filled and redraws.
  void NewPoints();
  void RedrawGraph();

  // The slot of `name` among slots 0..SeriesCount; -1 when none has it.
  int FindSeries(std::string_view name) const;
  // The key of the sort: the value at the newest complete point.
  float LatestValue(int slot) const;
  // The ring position of the newest complete point.
  int NewestPoint() const;

  // The series.
  std::array<std::array<float, RingSize>, SlotCount> SeriesData{};
  std::array<std::string, SlotCount> SeriesNames;
  std::array<std::int32_t, SlotCount> SeriesColors{};
  std::uint8_t SeriesCount = 0;
  std::int16_t GraphWritePos = 0;
  float GraphScale = 0;
  WindowRect Remembered;

  // The window's controls and what the last redraw drew.
  Rect Frame;
  std::array<LegendRow, SlotCount> Legend;
  Point UpdateNowAt;
  float XLabelTop = 0;
  std::string XLabel;
  RedrawPlan Plan;

 private:
  // The colour of a series that SetValues adds.
  std::int32_t ColorFor(std::string_view name) const;
  void Arrange(float windowWidth, float windowHeight);
  void CopySlot(int from, int to);
  float Y(float v, float factor) const;
};

// A colour of three components drawn from the simulation's generator, each
// 100..255.
std::int32_t RandomColor();

// The number formats of the window: the legend and the axis caption use the signed
// form (" .5"); the mid line's label the plain form with a zero before the point
// ("0.5").
std::string ValueText(float v);
std::string MidLineText(float v);

}  // namespace grafico
