/*
 * Keeps named series in a ring of points and turns them into a drawing plan and legend texts.
 * Feeds reach a series by name, which adds it when new, or by slot, and write at GraphWritePos;
 * NewPoints then moves that position on, empties the new point and redraws. A redraw sorts the
 * series by their newest complete value, so a slot number can be relied on only until the next
 * redraw or deletion. The vertical scale found by one redraw is used by the next.
 */
#include "tools/grafico.h"

#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Numbers.h"
#include "world/Teleport.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace grafico {

namespace {

// The cost regulation's series: always a colour of their own, even when a species
// bears the name.
constexpr std::string_view CostSeriesNames[] = {
    "Cost Multiplier", "Population / Target", "Total Bots", "Upper Range",
    "Lower Range",     "Zero Level",          "Reinstatement Level"};

// A value far outside the frame is drawn at this distance: what lies beyond is
// off the window anyway, and the painter keeps to finite coordinates.
constexpr double FarOff = 1.0e7;

int Next(int p) { return p >= LastPoint ? 0 : p + 1; }

}  // namespace

// Red goes in the low byte: 255, 100 and 100 give &H6464FF. The draws stand in separate statements
// so that their order, and so the colour for a given generator state, is fixed.
std::int32_t RandomColor() {
  const std::int32_t r = Common::RandomInt(100, 255);
  const std::int32_t g = Common::RandomInt(100, 255);
  const std::int32_t b = Common::RandomInt(100, 255);
  return r | (g << 8) | (b << 16);
}

std::string ValueText(float v) { return Numbers::StrSingle(v); }

std::string MidLineText(float v) {
  std::string s = Numbers::PlainSingle(v);
  if (s.starts_with('.')) s.insert(0, 1, '0');
  else if (s.starts_with("-.")) s.insert(1, 1, '0');
  return s;
}

GraphStore::GraphStore() {
  Frame.Left = FrameLeft;
  Arrange(DefaultWindowWidth, DefaultWindowHeight);
}

WindowRect GraphStore::Load() {
  for (LegendRow& row : Legend) row.Visible = false;
  WindowRect r = Remembered;
  if (r.Width == 0 && r.Height == 0) {
    r.Top = 0;
    r.Left = 0;
    r.Width = static_cast<std::int32_t>(DefaultWindowWidth);
    r.Height = static_cast<std::int32_t>(DefaultWindowHeight);
  }
  XLabel = Numbers::Str(LiveSettings.GraphInterval) + " cycles per data point";
  return r;
}

void GraphStore::Activate() {
  for (int i = 0; i < SlotCount; ++i) {
    if (SeriesNames[i].empty()) continue;
    Legend[i].Visible = true;
    Legend[i].Name = SeriesNames[i];
    Legend[i].Color = SeriesColors[i];
  }
}

bool GraphStore::Layout(float windowWidth, float windowHeight) {
  if (!(windowHeight > 800 && windowWidth > 1800)) return false;
  Arrange(windowWidth, windowHeight);
  RedrawGraph();
  return true;
}

// At the default 5900 by 4000 the frame is 3200 by 3200, so markers start at 120 + 3200 + 50 =
// 3370, values at 3535 and names at 4165.
void GraphStore::Arrange(float windowWidth, float windowHeight) {
  Frame.Height = windowHeight - 800;
  Frame.Width = windowWidth - 2700;
  Frame.Top = 20;
  for (int i = 0; i < MaxSeries; ++i) {
    LegendRow& row = Legend[i];
    row.MarkerLeft = Frame.Left + Frame.Width + 50;
    row.Top = 45 + RowPitch * static_cast<float>(i);
    row.ValueLeft = row.MarkerLeft + MarkerSize + 30;
    row.NameLeft = row.ValueLeft + ValueWidth + 30;
  }
  UpdateNowAt = {Frame.Left + Frame.Width - UpdateNowWidth, Frame.Height + 30};
  XLabelTop = windowHeight - XLabelHeight - 550;
}

void GraphStore::ResetGraph() {
  for (auto& points : SeriesData) points.fill(0);
  for (std::string& name : SeriesNames) name.clear();
  SeriesColors.fill(0);
  GraphWritePos = 0;
  SeriesCount = 0;
  for (LegendRow& row : Legend) row.Visible = false;
}

int GraphStore::FindSeries(std::string_view name) const {
  for (int i = 0; i <= SeriesCount && i < SlotCount; ++i)
    if (SeriesNames[i] == name) return i;
  return -1;
}

std::int16_t GraphStore::AddSeries(std::string_view name, std::int32_t color) {
  // At 40 the count drops to 39, slot 39 is overwritten, and the increment below brings the count
  // back to 40.
  if (SeriesCount >= MaxSeries) SeriesCount = MaxSeries - 1;
  const int slot = SeriesCount;
  SeriesNames[slot] = name;
  SeriesColors[slot] = color;
  LegendRow& row = Legend[slot];
  row.Name = name;
  row.Color = color;
  row.Visible = true;
  ++SeriesCount;
  return static_cast<std::int16_t>(slot);
}

void GraphStore::IncSeries(std::string_view name) {
  int slot = FindSeries(name);
  if (slot < 0) slot = AddSeries(name, RandomColor());
  SeriesData[slot][GraphWritePos] += 1;
}

void GraphStore::SetValues(std::string_view name, float value) {
  int slot = FindSeries(name);
  // Slot 40 is the temporary, so a match there counts as no match and the series is added.
  if (slot < 0 || slot == ScratchSlot) slot = AddSeries(name, ColorFor(name));
  SeriesData[slot][GraphWritePos] = value;
}

void GraphStore::SetValuesP(std::int16_t slot, float value) {
  assert(slot >= 0 && slot < SlotCount);
  if (slot < 0 || slot >= SlotCount) return;
  SeriesData[slot][GraphWritePos] = value;
}

std::int16_t GraphStore::GetPosition(std::string_view name) {
  const int slot = FindSeries(name);
  if (slot >= 0) return static_cast<std::int16_t>(slot);
  return AddSeries(name, RandomColor());
}

void GraphStore::setcolor(std::string_view name, std::int32_t color) {
  const int slot = FindSeries(name);
  if (slot < 0) return;
  SeriesColors[slot] = color;
  Legend[slot].Color = color;
}

void GraphStore::CopySlot(int from, int to) {
  SeriesData[to] = SeriesData[from];
  SeriesNames[to] = SeriesNames[from];
  SeriesColors[to] = SeriesColors[from];
}

void GraphStore::SwapSeries(std::int16_t i, std::int16_t t) {
  assert(i >= 0 && i < MaxSeries && t >= 0 && t < MaxSeries);
  if (i < 0 || i >= MaxSeries || t < 0 || t >= MaxSeries) return;
  CopySlot(i, ScratchSlot);
  CopySlot(t, i);
  CopySlot(ScratchSlot, t);
  // A name left in the temporary could be found by FindSeries at 40 series, and Activate would
  // show a row for it.
  SeriesNames[ScratchSlot].clear();
  // Visible and the positions stay, as they belong to the row and not to the series.
  std::swap(Legend[i].Name, Legend[t].Name);
  std::swap(Legend[i].Color, Legend[t].Color);
  std::swap(Legend[i].Value, Legend[t].Value);
}

int GraphStore::NewestPoint() const { return GraphWritePos == 0 ? LastPoint : GraphWritePos - 1; }

float GraphStore::LatestValue(int slot) const { return SeriesData[slot][NewestPoint()]; }

// After pass i, slot i holds the largest value of those from i on: 1, 3, 2 becomes 3, 1, 2 in the
// first pass and 3, 2, 1 in the second.
void GraphStore::ReorderSeries() {
  // Equal values are never exchanged, so series of one value keep their order
  // only as far as the exchanges before them leave it.
  for (int i = 0; i < SeriesCount; ++i)
    for (int t = i; t < SeriesCount; ++t)
      if (LatestValue(i) < LatestValue(t)) SwapSeries(static_cast<std::int16_t>(i), static_cast<std::int16_t>(t));
}

// Deleting slot 1 of 0 to 3 moves 2 to 1 and 3 to 2, then clears the name of slot 3. The moves run
// upwards so that each slot is copied before it is overwritten.
void GraphStore::DelSeries(std::int16_t n) {
  assert(n >= 0 && n < SeriesCount);
  if (n < 0 || n >= SeriesCount) return;
  for (int j = n; j + 1 < SeriesCount; ++j) {
    CopySlot(j + 1, j);
    Legend[j].Name = Legend[j + 1].Name;
    Legend[j].Color = Legend[j + 1].Color;
    Legend[j].Value = Legend[j + 1].Value;
    Legend[j].Visible = Legend[j + 1].Visible;
  }
  const int last = SeriesCount - 1;
  Legend[last].Visible = false;
  Legend[last].Name.clear();
  SeriesNames[last].clear();
  --SeriesCount;
}

void GraphStore::NewPoints() {
  GraphWritePos = static_cast<std::int16_t>(Next(GraphWritePos));
  // The ring reuses old positions, so the new point must be emptied or IncSeries would add to a
  // count from 301 points ago.
  for (int i = 0; i < MaxSeries; ++i) SeriesData[i][GraphWritePos] = 0;
  RedrawGraph();
}

// Twips grow downwards: with Top 20 and Height 3200 the value 0 lies at 3170, and a value equal to
// the scale at 3170 - 3000 = 170.
float GraphStore::Y(float v, float factor) const {
  // A value that is no number is drawn at 0 rather than ending the drawing.
  const double value = std::isfinite(v) ? v : 0.0;
  const double y = double(Frame.Top) + Frame.Height - 50 - double(factor) * value;
  return static_cast<float>(std::clamp(y, -FarOff, FarOff));
}

void GraphStore::RedrawGraph() {
  // The scale is a divisor below; the floor of 1 also covers the 0 at the start and the -1000 left
  // when no series was drawn.
  if (GraphScale < 1) GraphScale = 1;
  const float L = Frame.Left;
  const float T = Frame.Top;
  const float Wd = Frame.Width;
  const float H = Frame.Height;
  const float s = (Wd - 200) / 301;
  const float f = (H - 200) / GraphScale;

  // The mid line at half the frame's height, labelled with half the scale.
  const float bottom = static_cast<float>(Numbers::RoundHalfEven(T + H));
  const float left = static_cast<float>(Numbers::RoundHalfEven(L));
  Plan.MidFrom = {left, bottom - H / 2};
  Plan.MidTo = {L + Wd, bottom - H / 2};
  Plan.MidLabel = MidLineText(GraphScale / 2);
  Plan.MidLabelAt = {left, bottom - H / 2};

  // Sorted before anything is read by slot, so that lines, colours and legend values agree.
  ReorderSeries();

  const int count = SeriesCount;
  Plan.SeriesCount = count;
  const int oldest = Next(GraphWritePos);
  for (int i = 0; i < count; ++i) {
    SeriesPlot& plot = Plan.Series[i];
    const float y = Y(SeriesData[i][oldest], f);
    plot.Color = SeriesColors[i];
    plot.Dot = {L + s, y};
    plot.Line[0] = {L, y};
  }
  // The 299 points after the oldest; the point being filled is never drawn.
  float largest = -1000;
  int p = oldest;
  // k runs from 2 to 300 and fills Line[1] to Line[299]; p ends on the newest complete point,
  // which the legend values below read.
  for (int k = 2; Next(p) != GraphWritePos; ++k) {
    p = Next(p);
    const float x = L + static_cast<float>(k) * s;
    for (int i = 0; i < count; ++i) {
      const float v = SeriesData[i][p];
      Plan.Series[i].Line[k - 1] = {x, Y(v, f)};
      if (std::isfinite(v) && v > largest) largest = v;
    }
  }
  for (int i = 0; i < count; ++i) Legend[i].Value = ValueText(SeriesData[i][p]);
  // Takes effect at the next redraw: this one was drawn with the scale found before.
  GraphScale = largest;

  // Built in place, so that a redraw reuses the caption's storage.
  XLabel.clear();
  XLabel += Numbers::Str(LiveSettings.GraphInterval);
  XLabel += " cycles per data point. ";
  XLabel += Numbers::Str(GraphWritePos);
  XLabel += " data points.";
  ++Plan.Version;
}

// The first match wins: a cost name gets a random colour at once, then the species of the settings
// are searched, then the internet species; a name found nowhere gets a random colour too.
std::int32_t GraphStore::ColorFor(std::string_view name) const {
  for (std::string_view cost : CostSeriesNames)
    if (name == cost) return RandomColor();
  for (int k = 0; k < SpeciesInUse(LiveSettings); ++k)
    if (LiveSettings.Specie[k].Name == name) return LiveSettings.Specie[k].Color;
  const int internet = std::clamp<int>(InternetSpeciesCount, 0, static_cast<int>(InternetSpeciesTable.size()));
  for (int j = 0; j < internet; ++j)
    if (InternetSpeciesTable[j].Name == name) return InternetSpeciesTable[j].Color;
  return RandomColor();
}

}  // namespace grafico
