#include "dna/DNAExecution.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>

#include "dna/Bitwise.h"
#include "dna/DNAManipulations.h"
#include "dna/DNATokenizing.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Host.h"
#include "world/Numbers.h"
#include "world/Physics.h"
#include "world/Robots.h"

namespace DNAExecution {

using DNAManipulations::PopFlag;
using DNAManipulations::PoppedFlag;
using DNAManipulations::PopValue;
using DNAManipulations::PushFlag;
using DNAManipulations::PushValue;

namespace {

constexpr double Limit = 2000000000.0;  // DNA arithmetic stays within +-2e9
constexpr std::int64_t LimitInt = 2000000000;
constexpr int LastRunPosition = 32000;
constexpr int ThisGeneCell = 341;

// Whether the running robot is watched (focused or with a console).
bool Watched = false;

// The robot whose DNA runs (slot 0, which never holds a robot, outside a run).
RobotRecord& Running() { return RobotTable[static_cast<std::size_t>(RunningRobot)]; }

// The nearest integer of a real result already limited to +-2e9.
std::int32_t Nearest(double x) {
  return static_cast<std::int32_t>(Numbers::RoundClamp(x, -LimitInt, LimitInt));
}

double Limited(double x) { return std::clamp(x, -Limit, Limit); }

// y first taken to single precision.
double Single(std::int32_t y) { return static_cast<double>(static_cast<float>(y)); }

// The cache lines of its memory cells that each robot's last run read or wrote, a
// bit per line counted from the line of its cell 0.
std::array<std::uint64_t, RobotTableSize> cellLinesUsed{};
std::uint64_t runLinesUsed = 0;  // those of the run going on

std::uintptr_t LineOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p) / 64; }

std::int16_t& Cell(std::int64_t v) {
  auto& cells = Running().MemoryCells;
  std::int16_t& cell = cells[DNATokenizing::MemoryLocation(v)];
  runLinesUsed |= std::uint64_t{1} << (LineOf(&cell) - LineOf(cells.data()));
  return cell;
}

// A run waits mostly for memory: the record of its robot, its DNA and its memory
// cells lie far from those of the robot before, and nothing fetches them ahead by
// itself. So each run asks for what the next runs will touch: the record lines a
// few robots ahead, and nearer (when that record is at hand) the start of the
// robot's DNA and the cell lines of its last run, which mostly reads and writes the
// same cells as the one before. Fetching ahead changes no result. (Inlined: the
// compiler counts a prefetch as no effect and drops the call of a function that
// only prefetches.)
constexpr int RecordLinesAhead = 4;
constexpr int DnaAndCellsAhead = 2;

[[gnu::always_inline]] inline void FetchRecordLines(int slot) {
  const RobotRecord& r = RobotTable[static_cast<std::size_t>(slot)];
  Common::Prefetch(r.Exist, r.Nrg, r.Dna, r.CondCount, r.DisableDNA);
}

[[gnu::always_inline]] inline void FetchDnaAndCells(int slot) {
  const RobotRecord& r = RobotTable[static_cast<std::size_t>(slot)];
  Common::PrefetchFront(r.Dna, 4);
  const char* lines = reinterpret_cast<const char*>(LineOf(r.MemoryCells.data()) * 64);
  for (std::uint64_t used = cellLinesUsed[static_cast<std::size_t>(slot)]; used != 0; used &= used - 1)
    __builtin_prefetch(lines + 64 * std::countr_zero(used));
}

float& CostSlot(int index) { return LiveSettings.Costs[index]; }

// Energy is taken in single precision, unclamped (the upkeep clamps it later).
void Charge(float cost) { Running().Nrg = Running().Nrg - cost; }

float StoreCharge() { return CostSlot(CostIndex::CostMultiplier) * CostSlot(CostIndex::StoreCost); }

bool IsTrue(PoppedFlag f) { return f != PoppedFlag::False; }  // empty counts as true

}  // namespace

// ---------------------------------------------------------------------------
// Basic commands

void OpAdd() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  const float a = static_cast<float>(std::fmod(Single(y), Limit));
  const float b = static_cast<float>(x % LimitInt);
  float sum = a + b;  // single precision
  if (std::fabs(sum) > 2e9f) sum = sum - (sum > 0 ? 2e9f : -2e9f);
  PushValue(Nearest(sum));
}

void OpSub() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  // The difference wraps around in 32 bits before the reduction.
  const auto diff = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y));
  PushValue(static_cast<std::int32_t>(diff % LimitInt));
}

void OpMult() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  PushValue(Nearest(Limited(static_cast<double>(x) * Single(y))));
}

void OpDiv() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  // The quotient has no +-2e9 limit: x / 1 is x itself.
  PushValue(y == 0 ? 0
                   : static_cast<std::int32_t>(Numbers::RoundClamp(static_cast<double>(x) / y,
                                                                    -std::numeric_limits<std::int32_t>::max(),
                                                                    std::numeric_limits<std::int32_t>::max())));
}

void OpRnd() { PushValue(Common::RandomInt(0, PopValue())); }

void OpDeref() { PushValue(Cell(PopValue())); }

void OpMod() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  PushValue(y == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(x) % y));
}

void OpSgn() {
  const std::int32_t x = PopValue();
  PushValue(x > 0 ? 1 : (x < 0 ? -1 : 0));
}

void OpAbs() {
  const std::int64_t x = PopValue();
  PushValue(Numbers::Clamp32(x < 0 ? -x : x));
}

void OpDup() {
  const std::int32_t x = PopValue();
  PushValue(x);
  PushValue(x);
}

// ---------------------------------------------------------------------------
// Advanced commands

void OpAngle() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  const auto px = static_cast<float>(Numbers::RoundHalfEven(Running().Pos.X));
  const auto py = static_cast<float>(Numbers::RoundHalfEven(Running().Pos.Y));
  const float a = Physics::NormaliseAngle(Physics::AngleTo(px, py, static_cast<float>(x), static_cast<float>(y)));
  PushValue(Nearest(static_cast<double>(a) * 200));
}

void OpDist() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  const double dx = Single(x) - static_cast<double>(Running().Pos.X);
  const double dy = Single(y) - static_cast<double>(Running().Pos.Y);
  PushValue(Nearest(std::min(std::sqrt(dx * dx + dy * dy), Limit)));
}

void OpCeil() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  PushValue(std::min(x, y));
}

void OpFloor() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  PushValue(std::max(x, y));
}

void OpSqr() {
  const std::int32_t x = PopValue();
  PushValue(x <= 0 ? 0 : Nearest(std::sqrt(static_cast<double>(x))));
}

void OpPow() {
  const std::int32_t e = std::clamp(PopValue(), -10, 10);
  const std::int32_t b = PopValue();
  PushValue(b == 0 ? 0 : Nearest(Limited(std::pow(static_cast<double>(b), e))));
}

void OpPyth() {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  const double fx = x;
  const double fy = Single(y);
  PushValue(Nearest(std::min(std::sqrt(fx * fx + fy * fy), Limit)));
}

// ---------------------------------------------------------------------------
// Bit commands

namespace {

template <class Op>
void UnaryPattern(Op op) {
  PushValue(Bitwise::FromBitArray(op(Bitwise::ToBitArray(PopValue()))));
}

template <class Op>
void BinaryPattern(Op op) {
  const Bitwise::BitArray y = Bitwise::ToBitArray(PopValue());
  const Bitwise::BitArray x = Bitwise::ToBitArray(PopValue());
  PushValue(Bitwise::FromBitArray(op(x, y)));
}

void OpNegate() { PushValue(Numbers::Clamp32(-static_cast<std::int64_t>(PopValue()))); }

}  // namespace

void OpBitNot() { UnaryPattern(Bitwise::BitArrayNot); }
void OpBitAnd() { BinaryPattern(Bitwise::BitArrayAnd); }
void OpBitOr() { BinaryPattern(Bitwise::BitArrayOr); }
void OpBitXor() { BinaryPattern(Bitwise::BitArrayXor); }
void OpBitInc() { UnaryPattern(Bitwise::BitArrayIncrement); }
void OpBitDec() { UnaryPattern(Bitwise::BitArrayDecrement); }
void OpShiftLeft() { UnaryPattern(Bitwise::BitArrayShiftUp); }
void OpShiftRight() { UnaryPattern(Bitwise::BitArrayShiftDown); }

// ---------------------------------------------------------------------------
// Conditions

namespace {

template <class Test>
void Compare(Test test) {
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  PushFlag(test(x, y));
}

// x - x/10 <= Single y <= x + x/10; the window is empty for a negative x.
bool Near10(std::int32_t x, std::int32_t y) {
  const double tol = x / 10.0;
  const double fy = Single(y);
  return x - tol <= fy && fy <= x + tol;
}

// Pops p, y and x: whether y lies within x -/+ x/100 * p, the tolerance limited to
// +-2e9 when `limitTolerance` is set.
bool NearPercent(bool limitTolerance) {
  const std::int32_t p = PopValue();
  const std::int32_t y = PopValue();
  const std::int32_t x = PopValue();
  double t = x / 100.0 * p;
  if (limitTolerance) t = Limited(t);
  return x - t <= y && y <= x + t;
}

}  // namespace

void CondLess() { Compare([](std::int32_t x, std::int32_t y) { return x < y; }); }
void CondGreater() { Compare([](std::int32_t x, std::int32_t y) { return x > y; }); }
void CondEqual() { Compare([](std::int32_t x, std::int32_t y) { return x == y; }); }
void CondNotEqual() { Compare([](std::int32_t x, std::int32_t y) { return x != y; }); }
void CondNear10() { Compare(Near10); }
void CondNotNear10() { Compare([](std::int32_t x, std::int32_t y) { return !Near10(x, y); }); }
void CondNearPercent() { PushFlag(NearPercent(false)); }
void CondNotNearPercent() { PushFlag(!NearPercent(true)); }
void CondGreaterEqual() { Compare([](std::int32_t x, std::int32_t y) { return x >= y; }); }
void CondLessEqual() { Compare([](std::int32_t x, std::int32_t y) { return x <= y; }); }

// ---------------------------------------------------------------------------
// Store commands

void OpStore() {
  const std::int32_t location = PopValue();
  if (location == 0) return;  // the value below stays on the stack
  const std::int32_t v = PopValue();
  Cell(location) = static_cast<std::int16_t>(v % 32000);
  Charge(StoreCharge());
}

namespace {

// The cell steps by `delta` in 16-bit arithmetic (wrapping), then is reduced
// modulo 32000; a tenth of the store cost is charged.
void StepCell(int delta) {
  const std::int32_t location = PopValue();
  if (location == 0) return;
  std::int16_t& cell = Cell(location);
  const auto stepped = static_cast<std::int16_t>(static_cast<std::uint16_t>(cell + delta));
  cell = static_cast<std::int16_t>(stepped % 32000);
  Charge(StoreCharge() / 10);
}

}  // namespace

void OpInc() { StepCell(1); }
void OpDec() { StepCell(-1); }

// ---------------------------------------------------------------------------
// Dispatchers

void DoBasicOp(int value) {
  switch (value) {
    case 1: OpAdd(); break;
    case 2: OpSub(); break;
    case 3: OpMult(); break;
    case 4: OpDiv(); break;
    case 5: OpRnd(); break;
    case 6: OpDeref(); break;
    case 7: OpMod(); break;
    case 8: OpSgn(); break;
    case 9: OpAbs(); break;
    case 10: OpDup(); break;
    default: break;
  }
}

void DoAdvancedOp(int value) {
  switch (value) {
    case 1: OpAngle(); break;
    case 2: OpDist(); break;
    case 3: OpCeil(); break;
    case 4: OpFloor(); break;
    case 5: OpSqr(); break;
    case 6: OpPow(); break;
    case 7: OpPyth(); break;
    default: break;
  }
}

void DoBitOp(int value) {
  switch (value) {
    case 1: OpBitNot(); break;
    case 2: OpBitAnd(); break;
    case 3: OpBitOr(); break;
    case 4: OpBitXor(); break;
    case 5: OpBitInc(); break;
    case 6: OpBitDec(); break;
    case 7: OpNegate(); break;
    case 8: OpShiftLeft(); break;
    case 9: OpShiftRight(); break;
    default: break;
  }
}

void DoCondition(int value) {
  Charge(CostSlot(CostIndex::CostMultiplier) * CostSlot(CostIndex::CondCost));
  switch (value) {
    case 1: CondLess(); break;
    case 2: CondGreater(); break;
    case 3: CondEqual(); break;
    case 4: CondNotEqual(); break;
    case 5: CondNear10(); break;
    case 6: CondNotNear10(); break;
    case 7: CondNearPercent(); break;
    case 8: CondNotNearPercent(); break;
    case 9: CondGreaterEqual(); break;
    case 10: CondLessEqual(); break;
    default: break;
  }
}

void DoLogicOp(int value) {
  if (value < 1 || value > 4) return;
  const bool a = IsTrue(PopFlag());
  if (value == 4) {  // "not"
    PushFlag(!a);
    return;
  }
  const PoppedFlag b = PopFlag();
  switch (value) {
    case 1: PushFlag(b == PoppedFlag::Empty ? a : a && IsTrue(b)); break;      // "and"
    case 2: PushFlag(b == PoppedFlag::Empty ? true : a || IsTrue(b)); break;   // "or"
    case 3: PushFlag(b == PoppedFlag::Empty ? !a : a != IsTrue(b)); break;     // "xor"
    default: break;
  }
}

void DoStoreOp(int value) {
  switch (value) {
    case 1: OpStore(); break;
    case 2: OpInc(); break;
    case 3: OpDec(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Flow

bool CollapseConditions() {
  bool all = true;
  for (int k = 0; k < DNAManipulations::FlagStackTop; ++k) all = all && DNAManipulations::FlagStack[k];
  DNAManipulations::FlagStackTop = 0;
  return all;
}

bool DoFlowOp(int value) {
  if (value == 1) {  // "cond"
    FlowState = Flow::Conditions;
    return false;
  }
  if (value < 2 || value > 4) return false;
  bool h = HeldCondition;
  if (FlowState == Flow::Conditions) {
    h = CollapseConditions();
    HeldCondition = h;
  }
  FlowState = Flow::Idle;
  if (value == 2) {  // "start"
    if (h) FlowState = Flow::StartBody;
    ++RunningGene;
  } else if (value == 3) {  // "else"
    if (!h) FlowState = Flow::ElseBody;
    ++RunningGene;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Runs

void RunGenome(int robot) {
  RobotRecord& r = RobotTable[robot];
  RunningGene = 0;
  RunningRobot = robot;
  HeldCondition = true;
  DNAManipulations::ValueStackTop = 0;
  DNAManipulations::FlagStackTop = 0;
  Watched = robot == FocusedRobot || Host::Get().HasConsole(robot);
  if (Watched) {
    r.GeneCount = DNAManipulations::CountGeneBodies(r.Dna);
    r.GeneActivations.assign(static_cast<std::size_t>(r.GeneCount) + 1, 0);
  }
  r.CondCount = 0;
  runLinesUsed = 0;

  const DnaElement* dna = r.Dna.data();
  const int last = std::min<int>(LastRunPosition, static_cast<int>(r.Dna.size()) - 1);
  for (int p = 1; p <= last; ++p) {
    const DnaElement e = dna[p];
    if (e == EndElement) break;
    switch (e.Type) {
      case DnaElementType::Number:
        if (FlowState != Flow::Idle) PushValue(e.Value);
        break;
      case DnaElementType::StarNumber:
        if (FlowState != Flow::Idle) PushValue(Cell(e.Value));
        break;
      case DnaElementType::Basic:
        if (FlowState != Flow::Idle) DoBasicOp(e.Value);
        break;
      case DnaElementType::Advanced:
        if (FlowState != Flow::Idle) DoAdvancedOp(e.Value);
        break;
      case DnaElementType::Bit:
        if (FlowState != Flow::Idle) DoBitOp(e.Value);
        break;
      case DnaElementType::Condition:
        if (FlowState == Flow::Conditions) DoCondition(e.Value);
        break;
      case DnaElementType::Logic:
        if (FlowState == Flow::Conditions) DoLogicOp(e.Value);
        break;
      case DnaElementType::Store:
        if (FlowState == Flow::StartBody || FlowState == Flow::ElseBody) {
          DoStoreOp(e.Value);
          if (Watched && RunningGene >= 0 && static_cast<std::size_t>(RunningGene) < r.GeneActivations.size())
            r.GeneActivations[static_cast<std::size_t>(RunningGene)] = -1;
        }
        break;
      case DnaElementType::Flow:
        DoFlowOp(e.Value);
        if (e.Value == 1 && r.CondCount < std::numeric_limits<std::int16_t>::max()) ++r.CondCount;
        Cell(ThisGeneCell) = Numbers::Clamp16(RunningGene);
        break;
      default:
        break;
    }
  }
  cellLinesUsed[static_cast<std::size_t>(robot)] = runLinesUsed;
  FlowState = Flow::Idle;
  RunningRobot = 0;
}

namespace {

void WriteGeneTrace(int slot) {
  const RobotRecord& r = RobotTable[slot];
  Host::Services& host = Host::Get();
  host.ConsoleLine(slot, "");
  host.ConsoleLine(slot, "robot genes execution: - =not executed");
  for (int g = 1; g <= r.GeneCount; ++g) {
    const bool ran = static_cast<std::size_t>(g) < r.GeneActivations.size() && r.GeneActivations[g] != 0;
    host.ConsoleLine(slot, std::to_string(g) + (ran ? " executed" : " -"));
  }
}

}  // namespace

void RunAllGenomes() {
  const int bound = std::min<int>(HighestRobotSlot, static_cast<int>(RobotTable.size()) - 1);
  for (int i = 1; i <= bound; ++i) {
    // Window events may change the world here; the slot is read anew afterwards.
    if (i % 250 == 0) Host::Get().PumpEvents();
    if (i >= static_cast<int>(RobotTable.size())) break;
    if (i + RecordLinesAhead <= bound) FetchRecordLines(i + RecordLinesAhead);
    if (i + DnaAndCellsAhead <= bound) FetchDnaAndCells(i + DnaAndCellsAhead);
    const RobotRecord& r = RobotTable[i];
    if (!r.Exist || r.Corpse || r.DisableDNA) continue;
    RunGenome(i);
    if (ConsoleTrace && Host::Get().HasConsole(i)) WriteGeneTrace(i);
    if (i == FocusedRobot && Host::Get().GeneActivationsVisible()) DNAManipulations::DrawGeneActivity(i);
  }
}

}  // namespace DNAExecution
