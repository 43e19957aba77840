/*
 * Fills the window model for a robot: its field texts, and one pane that holds DNA, memory or
 * mutations. The pane handlers write to the shared Window, then call Notify so that the listener
 * sees a finished state. The flags enlarged and showingMemory record whether the pane is open and
 * whether it holds memory, and infoupdate reads both before rebuilding the text. It takes its slot
 * as an argument, while the click handlers use FocusedRobot.
 */
#include "tools/datirob.h"

#include "app/Host.h"
#include "dna/DNATokenizing.h"
#include "app/Genealogy.h"
#include "world/Common.h"
#include "world/Numbers.h"
#include "world/Robots.h"

namespace datirob {

namespace {

// Checks the range only; callers that need a living robot test Exist as well.
bool Slot(int n) { return n >= 1 && n < RobotTableSize; }

void Notify() {
  if (Changed) Changed();
}

std::string DnaOrDead(int n) {
  if (!Slot(n) || RobotTable[n].Exist == 0) return DeadDna;
  return DNATokenizing::GenomeToText(n, false);
}

// One of the three wide panes: DNA, memory (with its check box) or mutations.
void WidePane(bool memory, std::string text) {
  Window.Width = WideWidth;
  Window.PaneWidth = WidePaneWidth;
  Window.FrameWidth = WideFrameWidth;
  Window.enlarged = -1;
  Window.MemoryCheckShown = memory;
  Window.showingMemory = Numbers::Flag(memory);
  Window.PaneText = std::move(text);
  Notify();
}

}  // namespace

std::string Whole(std::int64_t v) { return Numbers::Str(v); }

// Ties at the third decimal go to the even digit: 2.125 becomes 212.5, then 212, and is shown from
// 2.12.
std::string TwoDecimals(double v) {
  return Numbers::StrSingle(static_cast<float>(Numbers::RoundHalfEven(v * 100.0) / 100.0));
}

// An out-of-range slot gives empty texts. Exist is not tested, so an empty slot shows whatever its
// record holds.
std::array<std::string, FieldCount> FieldTexts(int n) {
  std::array<std::string, FieldCount> t;
  if (!Slot(n)) return t;
  RobotRecord& r = RobotTable[n];
  t[Species] = r.FName;
  t[ComingFrom] = r.OwnerName.empty() ? "Self" : r.OwnerName;
  t[ArrayId] = Whole(n);
  t[UniqueId] = Whole(r.UniqueId);
  t[ParentId] = Whole(r.ParentId);
  t[Age] = Whole(r.Age);
  t[Generation] = Whole(r.Generation);
  t[Offspring] = Whole(r.OffspringCount);
  t[Energy] = TwoDecimals(r.Nrg);
  t[Body] = TwoDecimals(r.Body);
  t[Mass] = TwoDecimals(r.Mass);
  t[Radius] = TwoDecimals(r.Radius);
  t[Velocity] = TwoDecimals(Common::VecLength(r.Vel));
  t[Waste] = TwoDecimals(r.Waste);
  t[Venom] = TwoDecimals(r.Venom);
  t[Shell] = TwoDecimals(r.Shell);
  t[Slime] = TwoDecimals(r.Slime);
  t[Poison] = TwoDecimals(r.Poison);
  t[VirusTimer] = Whole(r.VirusTimer);
  t[NewMutations] = Whole(r.NewMutations);
  t[OverallMutations] = Whole(r.OverallMutations);
  t[DnaLength] = Whole(r.DnaLength);
  t[Genes] = Whole(r.GeneCount);
  return t;
}

std::string GetRobMemoryString(int n) {
  if (!Slot(n) || RobotTable[n].Exist == 0) return DeadMemory;
  const RobotRecord& r = RobotTable[n];
  std::string s;
  s.reserve(8000);
  // Each row is labelled with its first cell: row 2 starts with 11 and lists cells 11 to 20, and
  // row 100 ends at cell 1000.
  for (int i = 1; i <= 100; ++i) {
    s += Whole(10 * i - 9);
    s += ':';
    for (int k = 10 * i - 9; k <= 10 * i; ++k) {
      s += '\t';
      s += Whole(r.MemoryCells[static_cast<std::size_t>(k)]);
    }
    s += "\r\n";
  }
  return s;
}

std::string GetMutDetails(int n) {
  if (!Slot(n) || RobotTable[n].MutationDetails.empty()) return "No mutations";
  return RobotTable[n].MutationDetails;
}

void Form_Load() {
  Window = Model{};
  Notify();
}

// Only an open memory pane is rebuilt here; DNA or mutation text stays as it was last written.
void infoupdate(int n) {
  Window.Values = FieldTexts(n);
  if (Window.enlarged != 0 && Window.showingMemory != 0) Window.PaneText = GetRobMemoryString(n);
  Notify();
}

void ShowDna() {
  Window.showingMemory = 0;
  Window.MemoryCheckShown = false;
  Window.Width = ShowDnaWidth;
  Window.enlarged = -1;
  Window.PaneText = DnaOrDead(FocusedRobot);
  Notify();
}

void RefreshDna() {
  if (Window.enlarged == 0) return;
  if (Slot(FocusedRobot)) Window.PaneText = DNATokenizing::GenomeToText(FocusedRobot, false);
  Notify();
}

void dnashow_Click() { WidePane(false, DnaOrDead(FocusedRobot)); }

void MemoryCommand_Click() {
  const bool live = Slot(FocusedRobot) && RobotTable[FocusedRobot].Exist != 0;
  WidePane(true, live ? GetRobMemoryString(FocusedRobot) : DeadDna);
}

void MutDetails_Click() { WidePane(false, GetMutDetails(FocusedRobot)); }

// Clearing both flags also stops infoupdate from rebuilding the memory text while the pane is
// closed.
void ShrinkWin_Click() {
  Window.Width = NarrowWidth;
  Window.enlarged = 0;
  Window.showingMemory = 0;
  Window.MutDetailsCaption = "Mutation details->";
  Notify();
}

void MemoryStateCheck_Click(bool ticked) { Window.ShowMemoryEarlyCycle = Numbers::Flag(ticked); }

void Descendants_Click() {
  if (!Slot(FocusedRobot)) return;
  // Must start at 0 for each click, since the walk adds to it and descends no further once it
  // reaches 1000.
  std::int16_t visits = 0;
  Window.DescendantsText = Whole(Form1::discendenti(FocusedRobot, visits));
  Notify();
}

void Repro_Click() {
  if (Slot(FocusedRobot) && RobotTable[FocusedRobot].Exist != 0) {
    std::int16_t parent = -1;
    Robots::MakeOffspring(parent, 50);
  }
  Host::Get().Redraw();
}

}  // namespace datirob
