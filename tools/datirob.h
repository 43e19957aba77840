#pragma once
// The robot data window without its widgets: the value texts of the selected
// robot, the pane (DNA listing, memory dump or mutation log) with its modes and
// widths, and the flags the cycle driver and the main loop read. The window
// (tools/gui/datirob) shows this model and passes its clicks here.
//
// A robot index below 1 (none selected) or past the table stands for no robot: the
// values are blank and the buttons do nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace datirob {

// The value labels in the window's order, top to bottom.
enum Field {
  Species, ComingFrom, ArrayId, UniqueId, ParentId, Age, Generation, Offspring, Energy, Body, Mass, Radius,
  Velocity, Waste, Venom, Shell, Slime, Poison, VirusTimer, NewMutations, OverallMutations, DnaLength, Genes,
  FieldCount
};

// Widths in twips.
constexpr int NarrowWidth = 3255;
constexpr int WideWidth = 12645;
constexpr int ShowDnaWidth = 6700;
constexpr int DesignPaneWidth = 6555;
constexpr int DesignFrameWidth = 6795;
constexpr int WidePaneWidth = 9050;
constexpr int WideFrameWidth = 12750;

inline const char* DeadDna = "This Robot is dead.  No DNA available.";
inline const char* DeadMemory = "This robot is dead";

struct Model {
  bool Visible = false;
  std::int16_t enlarged = 0;
  std::int16_t showingMemory = 0;
  std::int16_t ShowMemoryEarlyCycle = 0;
  bool MemoryCheckShown = true;  // MemoryStateCheck
  int Width = NarrowWidth;
  int PaneWidth = DesignPaneWidth;
  int FrameWidth = DesignFrameWidth;
  std::string PaneText;
  std::array<std::string, FieldCount> Values;
  std::string DescendantsText = "------";       // Label2
  std::string MutDetailsCaption = "Mutations detail";
};

inline Model Window;
// The window shows the model anew (installed by the program).
inline std::function<void()> Changed;

// Formats: a whole number with a leading blank when not negative; a value rounded
// to two decimals (halves to even) as a Single.
std::string Whole(std::int64_t v);
std::string TwoDecimals(double v);

// The value texts of the robot in slot n (blank for no robot). Measuring the
// velocity stores its length in Vel.Z, as every length measure does.
std::array<std::string, FieldCount> FieldTexts(int n);
// The memory dump: 100 lines of ten cells, 1..1000, each line ending in CR LF.
std::string GetRobMemoryString(int n);
// The mutation log, or "No mutations".
std::string GetMutDetails(int n);

// Load: narrow, flags clear.
void Form_Load();
// The refresh of each cycle: the values, and the memory dump while it is shown.
void infoupdate(int n);
void ShowDna();
void RefreshDna();
// The buttons.
void dnashow_Click();
void MemoryCommand_Click();
void MutDetails_Click();
void ShrinkWin_Click();
void MemoryStateCheck_Click(bool ticked);
void Descendants_Click();  // Command1
void Repro_Click();

}  // namespace datirob
