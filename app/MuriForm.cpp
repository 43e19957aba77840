/*
 * Turns presses on the arena into a list of points and that list into block positions. Form_Load
 * and Form_Unload bracket a session, saving the running flag and putting it back. In between,
 * Command1_Click switches tracing on and off, storepoints fills Points, and Command2_Click passes
 * what BuildWall computes to the caller's callback. Ending a trace keeps its points, so the wall
 * can still be made.
 */
#include "app/MuriForm.h"

#include "app/Forms.h"
#include "dna/DnaElement.h"
#include "world/Common.h"
#include "world/Numbers.h"
#include "world/Robots.h"

#include <cmath>

namespace MuriForm {

namespace {

std::vector<Point> Points;
// The simulation ran when the tool was opened.
bool WasRunning = false;

constexpr float BlockSpacing = 96;

std::int32_t Floor(float v) { return Numbers::ToInt32(std::floor(double{v})); }

}  // namespace

const std::vector<Point>& Path() { return Points; }

void Form_Load() {
  stat = 0;
  Points.clear();
  WasRunning = Form1::Active;
  Form1::Active = false;
}

void Form_Unload() {
  stat = 0;
  // Started meanwhile with the toolbar, it keeps running; paused before the tool
  // was opened, it stays paused.
  if (WasRunning) Form1::Active = true;
  WasRunning = false;
}

bool Command1_Click() {
  if (stat == 0) {
    stat = 1;
    Points.clear();
    return true;
  }
  stat = 0;
  return false;
}

bool storepoints(float x, float y) {
  // stat is not tested here: the caller decides whether a press belongs to a trace.
  if (Points.size() >= MaxPathPoints) return false;
  Points.push_back({Floor(x), Floor(y)});
  return Points.size() >= 2;
}

std::vector<Point> BuildWall(const std::vector<Point>& path) {
  std::vector<Point> blocks;
  // Written as i + 1 because size() - 1 would wrap around on an empty path.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const Point a = path[i], b = path[i + 1];
    const float dx = static_cast<float>(b.x - a.x);
    const float dy = static_cast<float>(b.y - a.y);
    const double length = std::sqrt(double{dx} * dx + double{dy} * dy);
    // From (0,0) to (300,0): 300 / 96 = 3.125, so n = 3, the step is 100 and blocks land at x =
    // 100, 200 and 300.
    const std::int64_t n = Numbers::RoundClamp(length / BlockSpacing, 0, MaxPathPoints * 1000);
    // Also keeps the divisions below from dividing by zero when two points coincide.
    if (n == 0) continue;
    const float stepX = dx / static_cast<float>(n);
    const float stepY = dy / static_cast<float>(n);
    for (std::int64_t j = 1; j <= n; ++j)
      blocks.push_back({Numbers::ToInt32(static_cast<double>(j) * stepX + a.x),
                        Numbers::ToInt32(static_cast<double>(j) * stepY + a.y)});
  }
  return blocks;
}

void Command2_Click(const std::function<void(std::int32_t x, std::int32_t y)>& place) {
  for (const Point& p : BuildWall(Points)) place(p.x, p.y);
}


}  // namespace MuriForm
