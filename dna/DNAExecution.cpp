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
#include "app/Host.h"
#include "world/Numbers.h"
#include "world/Physics.h"
#include "world/Robots.h"

namespace DNAExecution {

using DNAManipulations::PoppedFlag;

namespace {

constexpr double Limit = 2000000000.0;  // DNA arithmetic stays within +-2e9
constexpr std::int64_t LimitInt = 2000000000;
constexpr int LastRunPosition = 32000;
constexpr int ThisGeneCell = 341;

// The nearest integer of a real result already limited to +-2e9.
std::int32_t Nearest(double x) {
  return static_cast<std::int32_t>(Numbers::RoundClamp(x, -LimitInt, LimitInt));
}

double Limited(double x) { return std::clamp(x, -Limit, Limit); }

// y first taken to single precision.
double Single(std::int32_t y) { return static_cast<double>(static_cast<float>(y)); }

// The cache lines of its memory cells that each robot's last run read or wrote, a
// bit per line counted from the line of its cell 0, which begins a line.
std::array<std::uint64_t, RobotTableSize> cellLinesUsed{};
std::uint64_t runLinesUsed = 0;  // those of the run going on
constexpr std::uint32_t CellsPerLine = 64 / sizeof(std::int16_t);
static_assert(alignof(RobotRecord) % 64 == 0, "the memory cells of a record begin a cache line");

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
  const char* lines = reinterpret_cast<const char*>(r.MemoryCells.data());
  for (std::uint64_t used = cellLinesUsed[static_cast<std::size_t>(slot)]; used != 0; used &= used - 1)
    __builtin_prefetch(lines + 64 * std::countr_zero(used));
}

// ---------------------------------------------------------------------------
// The machine of a run

float CostSlot(int index) { return LiveSettings.Costs[index]; }

float StoreCharge() { return CostSlot(CostIndex::CostMultiplier) * CostSlot(CostIndex::StoreCost); }
float ConditionCharge() { return CostSlot(CostIndex::CostMultiplier) * CostSlot(CostIndex::CondCost); }

// What the commands work on: the two stacks, the flow state, the running robot
// and its energy. A run keeps it in a local for its whole length, so that the
// compiler holds the stack counts, the flow state and the energy in registers
// instead of reading and writing the shared variables for every element; they
// are written back when the run ends. The entries of both stacks stay in the
// shared arrays of DNAManipulations. The single commands called from outside a
// run load the machine from the shared variables and write it back after.
struct Machine {
  RobotRecord* robot;
  float nrg;            // the robot's Nrg while the run goes on
  int values;           // entries on the value stack
  int flags;            // entries on the flag stack
  std::uint8_t flow;
  bool held;            // result of the last condition part
  std::int32_t gene;    // "start" and "else" elements met
  std::uint64_t lines;  // cell lines used, as runLinesUsed
  // The costs, read once: the settings do not change while a run goes on.
  float conditionCharge = ConditionCharge();
  float storeCharge = StoreCharge();

  static Machine FromShared() {
    RobotRecord& r = RobotTable[static_cast<std::size_t>(RunningRobot)];
    return {&r,        r.Nrg,         DNAManipulations::ValueStackTop, DNAManipulations::FlagStackTop,
            FlowState, HeldCondition, RunningGene,                     runLinesUsed};
  }
  void ToShared() const {
    robot->Nrg = nrg;
    DNAManipulations::ValueStackTop = values;
    DNAManipulations::FlagStackTop = flags;
    FlowState = flow;
    HeldCondition = held;
    RunningGene = gene;
    runLinesUsed = lines;
  }

  void Push(std::int32_t v) { DNAManipulations::PushValueOnto(values, v); }
  std::int32_t Pop() { return DNAManipulations::PopValueFrom(values); }
  void PushFlag(bool f) { DNAManipulations::PushFlagOnto(flags, f); }
  PoppedFlag PopFlag() { return DNAManipulations::PopFlagFrom(flags); }

  // The cell a DNA value addresses. Nearly every value names its location itself
  // (1..1000); the others are folded as DNATokenizing::MemoryLocation folds them,
  // in 32-bit arithmetic, which holds the magnitude of every 32-bit value.
  std::int16_t& Cell(std::int32_t v) {
    if (static_cast<std::uint32_t>(v) - 1 < 1000u) return CellAt(static_cast<std::uint32_t>(v));
    const std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    const std::uint32_t key = magnitude % 1000u;
    return CellAt(key == 0 ? 1000u : key);
  }
  std::int16_t& CellAt(std::uint32_t location) {
    MarkLine(location);
    return robot->MemoryCells[location];
  }
  void MarkLine(std::uint32_t location) { lines |= std::uint64_t{1} << (location / CellsPerLine); }

  // Energy is taken in single precision, unclamped (the upkeep clamps it later).
  void Charge(float cost) { nrg = nrg - cost; }
};

// Runs one step on the shared state, for the single commands called from outside.
template <class Step>
void OnSharedMachine(Step step) {
  Machine m = Machine::FromShared();
  step(m);
  m.ToShared();
}

bool IsTrue(PoppedFlag f) { return f != PoppedFlag::False; }  // empty counts as true

// A command of one operand (x) or two (x below y) that pushes one result.
template <class Op>
void Unary(Machine& m, Op op) {
  m.Push(op(m.Pop()));
}

template <class Op>
void Binary(Machine& m, Op op) {
  const std::int32_t y = m.Pop();
  const std::int32_t x = m.Pop();
  m.Push(op(x, y));
}

// ---------------------------------------------------------------------------
// Basic commands

std::int32_t Sum(std::int32_t x, std::int32_t y) {
  const float a = static_cast<float>(std::fmod(Single(y), Limit));
  const float b = static_cast<float>(x % LimitInt);
  float sum = a + b;  // single precision
  if (std::fabs(sum) > 2e9f) sum = sum - (sum > 0 ? 2e9f : -2e9f);
  return Nearest(sum);
}

std::int32_t Difference(std::int32_t x, std::int32_t y) {
  // The difference wraps around in 32 bits before the reduction.
  const auto diff = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y));
  return static_cast<std::int32_t>(diff % LimitInt);
}

std::int32_t Product(std::int32_t x, std::int32_t y) { return Nearest(Limited(static_cast<double>(x) * Single(y))); }

std::int32_t Quotient(std::int32_t x, std::int32_t y) {
  // The quotient has no +-2e9 limit: x / 1 is x itself.
  if (y == 0) return 0;
  return static_cast<std::int32_t>(Numbers::RoundClamp(static_cast<double>(x) / y,
                                                       -std::numeric_limits<std::int32_t>::max(),
                                                       std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Remainder(std::int32_t x, std::int32_t y) {
  return y == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(x) % y);
}

std::int32_t Sign(std::int32_t x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

std::int32_t Absolute(std::int32_t x) {
  const std::int64_t v = x;
  return Numbers::Clamp32(v < 0 ? -v : v);
}

void Duplicate(Machine& m) {
  const std::int32_t x = m.Pop();
  m.Push(x);
  m.Push(x);
}

// ---------------------------------------------------------------------------
// Advanced commands

// The heading from the robot's position (rounded) to (x, y), in DNA units.
std::int32_t AngleFrom(const Vector& pos, std::int32_t x, std::int32_t y) {
  const auto px = static_cast<float>(Numbers::RoundHalfEven(pos.X));
  const auto py = static_cast<float>(Numbers::RoundHalfEven(pos.Y));
  const float a = Physics::NormaliseAngle(Physics::AngleTo(px, py, static_cast<float>(x), static_cast<float>(y)));
  return Nearest(static_cast<double>(a) * 200);
}

std::int32_t DistanceFrom(const Vector& pos, std::int32_t x, std::int32_t y) {
  const double dx = Single(x) - static_cast<double>(pos.X);
  const double dy = Single(y) - static_cast<double>(pos.Y);
  return Nearest(std::min(std::sqrt(dx * dx + dy * dy), Limit));
}

std::int32_t Lower(std::int32_t x, std::int32_t y) { return std::min(x, y); }
std::int32_t Higher(std::int32_t x, std::int32_t y) { return std::max(x, y); }

std::int32_t SquareRoot(std::int32_t x) { return x <= 0 ? 0 : Nearest(std::sqrt(static_cast<double>(x))); }

void Power(Machine& m) {
  const std::int32_t e = std::clamp(m.Pop(), -10, 10);
  const std::int32_t b = m.Pop();
  m.Push(b == 0 ? 0 : Nearest(Limited(std::pow(static_cast<double>(b), e))));
}

std::int32_t Hypotenuse(std::int32_t x, std::int32_t y) {
  const double fx = x;
  const double fy = Single(y);
  return Nearest(std::min(std::sqrt(fx * fx + fy * fy), Limit));
}

// ---------------------------------------------------------------------------
// Bit commands

template <Bitwise::BitArray (*Op)(Bitwise::BitArray)>
std::int32_t OnPattern(std::int32_t x) {
  return Bitwise::FromBitArray(Op(Bitwise::ToBitArray(x)));
}

template <Bitwise::BitArray (*Op)(Bitwise::BitArray, Bitwise::BitArray)>
std::int32_t OnPatterns(std::int32_t x, std::int32_t y) {
  return Bitwise::FromBitArray(Op(Bitwise::ToBitArray(x), Bitwise::ToBitArray(y)));
}

// 7, "-", negates without a bit pattern.
std::int32_t Negated(std::int32_t x) { return Numbers::Clamp32(-static_cast<std::int64_t>(x)); }

// ---------------------------------------------------------------------------
// Conditions

// x - x/10 <= Single y <= x + x/10; the window is empty for a negative x.
bool Near10(std::int32_t x, std::int32_t y) {
  const double tol = x / 10.0;
  const double fy = Single(y);
  return x - tol <= fy && fy <= x + tol;
}

// Pops p, y and x: whether y lies within x -/+ x/100 * p, the tolerance limited to
// +-2e9 when `limitTolerance` is set.
bool NearPercent(Machine& m, bool limitTolerance) {
  const std::int32_t p = m.Pop();
  const std::int32_t y = m.Pop();
  const std::int32_t x = m.Pop();
  double t = x / 100.0 * p;
  if (limitTolerance) t = Limited(t);
  return x - t <= y && y <= x + t;
}

// The conditions of two operands: all but 7 and 8, which take a third.
bool IsPairTest(int value) {
  constexpr unsigned Pairs = 0b110'0111'1110;  // a bit per keyword value 1..10
  return static_cast<unsigned>(value) <= 10 && ((Pairs >> value) & 1) != 0;
}

// Pair test `value` on x (below) and y.
bool PairTest(int value, std::int32_t x, std::int32_t y) {
  switch (value) {
    case 1: return x < y;
    case 2: return x > y;
    case 3: return x == y;
    case 4: return x != y;
    case 5: return Near10(x, y);
    case 6: return !Near10(x, y);
    case 9: return x >= y;
    default: return x <= y;  // 10
  }
}

// ---------------------------------------------------------------------------
// Store commands

void Store(Machine& m) {
  const std::int32_t location = m.Pop();
  if (location == 0) return;  // the value below stays on the stack
  const std::int32_t v = m.Pop();
  m.Cell(location) = static_cast<std::int16_t>(v % 32000);
  m.Charge(m.storeCharge);
}

// The cell steps by `delta` in 16-bit arithmetic (wrapping), then is reduced
// modulo 32000; a tenth of the store cost is charged.
void StepCell(Machine& m, int delta) {
  const std::int32_t location = m.Pop();
  if (location == 0) return;
  std::int16_t& cell = m.Cell(location);
  const auto stepped = static_cast<std::int16_t>(static_cast<std::uint16_t>(cell + delta));
  cell = static_cast<std::int16_t>(stepped % 32000);
  m.Charge(m.storeCharge / 10);
}

// ---------------------------------------------------------------------------
// Dispatchers

void Basic(Machine& m, int value) {
  switch (value) {
    case 1: Binary(m, Sum); break;
    case 2: Binary(m, Difference); break;
    case 3: Binary(m, Product); break;
    case 4: Binary(m, Quotient); break;
    case 5: m.Push(Common::RandomInt(0, m.Pop())); break;
    case 6: m.Push(m.Cell(m.Pop())); break;
    case 7: Binary(m, Remainder); break;
    case 8: Unary(m, Sign); break;
    case 9: Unary(m, Absolute); break;
    case 10: Duplicate(m); break;
    default: break;
  }
}

void Advanced(Machine& m, int value) {
  const Vector& pos = m.robot->Pos;
  switch (value) {
    case 1: Binary(m, [&](std::int32_t x, std::int32_t y) { return AngleFrom(pos, x, y); }); break;
    case 2: Binary(m, [&](std::int32_t x, std::int32_t y) { return DistanceFrom(pos, x, y); }); break;
    case 3: Binary(m, Lower); break;
    case 4: Binary(m, Higher); break;
    case 5: Unary(m, SquareRoot); break;
    case 6: Power(m); break;
    case 7: Binary(m, Hypotenuse); break;
    default: break;
  }
}

void Bits(Machine& m, int value) {
  switch (value) {
    case 1: Unary(m, OnPattern<Bitwise::BitArrayNot>); break;
    case 2: Binary(m, OnPatterns<Bitwise::BitArrayAnd>); break;
    case 3: Binary(m, OnPatterns<Bitwise::BitArrayOr>); break;
    case 4: Binary(m, OnPatterns<Bitwise::BitArrayXor>); break;
    case 5: Unary(m, OnPattern<Bitwise::BitArrayIncrement>); break;
    case 6: Unary(m, OnPattern<Bitwise::BitArrayDecrement>); break;
    case 7: Unary(m, Negated); break;
    case 8: Unary(m, OnPattern<Bitwise::BitArrayShiftUp>); break;
    case 9: Unary(m, OnPattern<Bitwise::BitArrayShiftDown>); break;
    default: break;
  }
}

// The test of a condition keyword, without its cost.
void Test(Machine& m, int value) {
  if (IsPairTest(value)) {
    const std::int32_t y = m.Pop();
    const std::int32_t x = m.Pop();
    m.PushFlag(PairTest(value, x, y));
  } else if (value == 7) {
    m.PushFlag(NearPercent(m, false));
  } else if (value == 8) {
    m.PushFlag(!NearPercent(m, true));
  }
}

// Charges the condition cost, then tests.
void Condition(Machine& m, int value) {
  m.Charge(m.conditionCharge);
  Test(m, value);
}

// A number or a *number, and the value it pushes.
bool IsOperand(const DnaElement& e) {
  return e.Type == DnaElementType::Number || e.Type == DnaElementType::StarNumber;
}
std::int32_t Operand(Machine& m, const DnaElement& e) {
  return e.Type == DnaElementType::Number ? e.Value : m.Cell(e.Value);
}

// Most conditions compare two operands written just before them ("*.eye5 40 <").
// When the operand x just read starts such a triple in a condition part, the test
// takes the second operand directly and the triple is done: the two pushes and the
// test's two pops would cancel, as long as the pushes drop no entry, so the stacks
// and the cells end as the three elements one by one leave them. `next` points after
// x's element; returns whether the triple was done.
bool TestedPair(Machine& m, std::int32_t x, const DnaElement*& next, const DnaElement* past) {
  if (m.flow != Flow::Conditions || past - next < 2) return false;
  const DnaElement& y = next[0];
  const DnaElement& test = next[1];
  if (test.Type != DnaElementType::Condition || !IsOperand(y) || !IsPairTest(test.Value) ||
      m.values > DNAManipulations::ValueStackSize - 2)
    return false;
  const bool result = PairTest(test.Value, x, Operand(m, y));
  m.Charge(m.conditionCharge);
  m.PushFlag(result);
  next += 2;
  return true;
}

void Logic(Machine& m, int value) {
  if (value < 1 || value > 4) return;
  const bool a = IsTrue(m.PopFlag());
  if (value == 4) {  // "not"
    m.PushFlag(!a);
    return;
  }
  const PoppedFlag b = m.PopFlag();
  switch (value) {
    case 1: m.PushFlag(b == PoppedFlag::Empty ? a : a && IsTrue(b)); break;      // "and"
    case 2: m.PushFlag(b == PoppedFlag::Empty ? true : a || IsTrue(b)); break;   // "or"
    case 3: m.PushFlag(b == PoppedFlag::Empty ? !a : a != IsTrue(b)); break;     // "xor"
    default: break;
  }
}

void Stores(Machine& m, int value) {
  switch (value) {
    case 1: Store(m); break;
    case 2: StepCell(m, 1); break;
    case 3: StepCell(m, -1); break;
    default: break;
  }
}

// Empties the flag stack and returns the AND of its flags (true when empty).
bool Collapse(Machine& m) {
  bool all = true;
  for (int k = 0; k < m.flags; ++k) all &= DNAManipulations::FlagStack[static_cast<std::size_t>(k)];
  m.flags = 0;
  return all;
}

// The result of the condition part that a flow command ends, or the one held from
// before when no condition part goes on.
bool HeldResult(Machine& m) {
  if (m.flow == Flow::Conditions) m.held = Collapse(m);
  return m.held;
}

bool FlowCommand(Machine& m, int value) {
  switch (value) {
    case 1:  // "cond"
      m.flow = Flow::Conditions;
      return false;
    case 2:  // "start"
      m.flow = HeldResult(m) ? Flow::StartBody : Flow::Idle;
      ++m.gene;
      return true;
    case 3:  // "else"
      m.flow = HeldResult(m) ? Flow::Idle : Flow::ElseBody;
      ++m.gene;
      return true;
    case 4:  // "stop"
      HeldResult(m);
      m.flow = Flow::Idle;
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The single commands

void DoBasicOp(int value) { OnSharedMachine([&](Machine& m) { Basic(m, value); }); }
void DoAdvancedOp(int value) { OnSharedMachine([&](Machine& m) { Advanced(m, value); }); }
void DoBitOp(int value) { OnSharedMachine([&](Machine& m) { Bits(m, value); }); }
void DoCondition(int value) { OnSharedMachine([&](Machine& m) { Condition(m, value); }); }
void DoLogicOp(int value) { OnSharedMachine([&](Machine& m) { Logic(m, value); }); }
void DoStoreOp(int value) { OnSharedMachine([&](Machine& m) { Stores(m, value); }); }

// The routine of each keyword, on the shared stacks and the running robot (a
// condition's routine tests without charging its cost, which DoCondition adds).
void OpAdd() { DoBasicOp(1); }
void OpSub() { DoBasicOp(2); }
void OpMult() { DoBasicOp(3); }
void OpDiv() { DoBasicOp(4); }
void OpRnd() { DoBasicOp(5); }
void OpDeref() { DoBasicOp(6); }
void OpMod() { DoBasicOp(7); }
void OpSgn() { DoBasicOp(8); }
void OpAbs() { DoBasicOp(9); }
void OpDup() { DoBasicOp(10); }

void OpAngle() { DoAdvancedOp(1); }
void OpDist() { DoAdvancedOp(2); }
void OpCeil() { DoAdvancedOp(3); }
void OpFloor() { DoAdvancedOp(4); }
void OpSqr() { DoAdvancedOp(5); }
void OpPow() { DoAdvancedOp(6); }
void OpPyth() { DoAdvancedOp(7); }

void OpBitNot() { DoBitOp(1); }
void OpBitAnd() { DoBitOp(2); }
void OpBitOr() { DoBitOp(3); }
void OpBitXor() { DoBitOp(4); }
void OpBitInc() { DoBitOp(5); }
void OpBitDec() { DoBitOp(6); }
void OpShiftLeft() { DoBitOp(8); }
void OpShiftRight() { DoBitOp(9); }

namespace {
void TestOnShared(int value) {
  OnSharedMachine([&](Machine& m) { Test(m, value); });
}
}  // namespace
void CondLess() { TestOnShared(1); }
void CondGreater() { TestOnShared(2); }
void CondEqual() { TestOnShared(3); }
void CondNotEqual() { TestOnShared(4); }
void CondNear10() { TestOnShared(5); }
void CondNotNear10() { TestOnShared(6); }
void CondNearPercent() { TestOnShared(7); }
void CondNotNearPercent() { TestOnShared(8); }
void CondGreaterEqual() { TestOnShared(9); }
void CondLessEqual() { TestOnShared(10); }

void OpStore() { DoStoreOp(1); }
void OpInc() { DoStoreOp(2); }
void OpDec() { DoStoreOp(3); }

bool CollapseConditions() {
  bool all = true;
  OnSharedMachine([&](Machine& m) { all = Collapse(m); });
  return all;
}

bool DoFlowOp(int value) {
  bool ended = false;
  OnSharedMachine([&](Machine& m) { ended = FlowCommand(m, value); });
  return ended;
}

// ---------------------------------------------------------------------------
// Runs

// Flattened: every command is inlined into the loop, so that no call takes the
// machine's address and its counts can stay in registers.
[[gnu::flatten]] void RunGenome(int robot) {
  RobotRecord& r = RobotTable[robot];
  RunningRobot = robot;
  const bool watched = robot == FocusedRobot || Host::Get().HasConsole(robot);
  if (watched) {
    r.GeneCount = DNAManipulations::CountGeneBodies(r.Dna);
    r.GeneActivations.assign(static_cast<std::size_t>(r.GeneCount) + 1, 0);
  }
  Machine m{&r, r.Nrg, 0, 0, FlowState, true, 0, 0};
  std::int16_t conds = 0;  // the robot's CondCount, written when the run ends

  // In the idle state only flow and end elements do anything, so the walk skips
  // to the next of them whenever the flow turns idle; the other elements are
  // only ever met in a condition part or a body.
  const int last = std::min<int>(LastRunPosition, static_cast<int>(r.Dna.size()) - 1);
  const DnaElement* const dna = r.Dna.data();
  const DnaElement* e = last >= 1 ? dna + 1 : dna;
  const DnaElement* const past = last >= 1 ? dna + last + 1 : dna;  // after the last position run
  const auto skipIdle = [&] {
    while (e != past && e->Type != DnaElementType::Flow && e->Type != DnaElementType::End) ++e;
  };
  if (m.flow == Flow::Idle) skipIdle();
  while (e != past) {
    const DnaElement el = *e++;
    switch (el.Type) {
      case DnaElementType::Number:
        if (!TestedPair(m, el.Value, e, past)) m.Push(el.Value);
        break;
      case DnaElementType::StarNumber: {
        const std::int32_t x = m.Cell(el.Value);
        if (!TestedPair(m, x, e, past)) m.Push(x);
        break;
      }
      case DnaElementType::Basic:
        Basic(m, el.Value);
        break;
      case DnaElementType::Advanced:
        Advanced(m, el.Value);
        break;
      case DnaElementType::Bit:
        Bits(m, el.Value);
        break;
      case DnaElementType::Condition:
        if (m.flow == Flow::Conditions) Condition(m, el.Value);
        break;
      case DnaElementType::Logic:
        if (m.flow == Flow::Conditions) Logic(m, el.Value);
        break;
      case DnaElementType::Store:
        if (m.flow != Flow::Conditions) {  // a start or else body
          Stores(m, el.Value);
          if (watched && m.gene >= 0 && static_cast<std::size_t>(m.gene) < r.GeneActivations.size())
            r.GeneActivations[static_cast<std::size_t>(m.gene)] = -1;
        }
        break;
      case DnaElementType::Flow:
        FlowCommand(m, el.Value);
        if (el.Value == 1 && conds < std::numeric_limits<std::int16_t>::max()) ++conds;
        r.MemoryCells[ThisGeneCell] = Numbers::Clamp16(m.gene);  // its line is marked once, below
        if (m.flow == Flow::Idle) skipIdle();
        break;
      case DnaElementType::End:
        if (el.Value == EndElement.Value) e = past;  // the end element ends the run
        break;
      default:
        break;
    }
  }
  r.CondCount = conds;
  // Every DNA that does anything has flow elements, each of which writes the gene
  // cell; marking its line for every run spares marking it for every element.
  m.MarkLine(ThisGeneCell);
  cellLinesUsed[static_cast<std::size_t>(robot)] = m.lines;
  m.flow = Flow::Idle;
  m.ToShared();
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
