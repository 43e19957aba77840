#pragma once
// The wall tool's logic: a path traced with mouse presses on the arena and the wall
// of fixed wall robots laid along it, one block about every 96 twips. The tool
// pauses the simulation while it is open and gives back the running state it found
// (a simulation paused before stays paused). The Qt window is app/gui/MuriForm.

#include <cstdint>
#include <functional>
#include <vector>

namespace MuriForm {

// 0 idle, 1 tracing: while 1, the arena hands every mouse press to storepoints.
inline std::int16_t stat = 0;

inline constexpr int MaxPathPoints = 1000;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The path traced since tracing last started.
const std::vector<Point>& Path();

// The window's load: idle, an empty path, the simulation paused.
void Form_Load();
// The window's close: idle, and the simulation running again only when it ran
// when the tool was opened.
void Form_Unload();

// "Draw path for wall": idle -> tracing with a new path (true), tracing -> idle
// (false).
bool Command1_Click();

// Adds the point under a press, floored to whole twips; points beyond the 1000th
// are ignored. Returns true when a line from the previous point to this one is to
// be drawn (from the second point on).
bool storepoints(float x, float y);

// Where the blocks of a wall along `path` go: for each segment, n := the nearest
// integer to its length / 96 blocks at j x (dx / n) + start, j = 1..n (the
// quotient a Single, each coordinate to the nearest integer); a segment with n = 0
// gets none. The first point gets no block; every segment's end gets one.
std::vector<Point> BuildWall(const std::vector<Point>& path);

// "Make wall": a block made at every position of the current path (again on top of
// the old ones when pressed twice), through `place`.
void Command2_Click(const std::function<void(std::int32_t x, std::int32_t y)>& place);

}  // namespace MuriForm
