/*
 * Exercises the DNA interpreter at two levels: single keywords applied directly to the shared
 * value and flag stacks, and whole genomes run on robots in the global table. The stacks, the live
 * settings, the robot table and the trace switch are global state, so a test prepares them, runs,
 * and reads the results before the next run replaces them. Text is turned into elements by the
 * tokenizer, and expectations are then compared with stack contents, memory cells, energy and gene
 * records. The last tests cover the pass over the robot table, with a recording host standing in
 * for windows and consoles.
 */
#include "dna/DNAExecution.h"

#include "DnaTestSupport.h"
#include "dna/DNAManipulations.h"
#include "dna/DNATokenizing.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "app/Host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace DNAExecution;
using dnatest::Code;
using dnatest::PlaceRobot;
namespace Stacks = DNAManipulations;

namespace {

// The casts are required: an int that is not a constant may not narrow to 16 bits inside a braced
// initializer.
DnaElement E(int type, int value) { return {static_cast<std::int16_t>(type), static_cast<std::int16_t>(value)}; }

// Copies the part below the top, bottom first. Entries at or above the top are leftovers, and the
// copy stays valid when a later run changes the stack.
std::vector<std::int32_t> ValueStackNow() {
  return std::vector<std::int32_t>(Stacks::ValueStack.begin(), Stacks::ValueStack.begin() + Stacks::ValueStackTop);
}
std::vector<bool> FlagStackNow() {
  return std::vector<bool>(Stacks::FlagStack.begin(), Stacks::FlagStack.begin() + Stacks::FlagStackTop);
}

// Runs one keyword on a stack holding `in` (bottom first) and returns the stack.
std::vector<std::int32_t> Apply(const char* word, std::vector<std::int32_t> in) {
  // The stacks are shared by the whole program, so what an earlier keyword left would otherwise
  // serve as operands here.
  Stacks::ValueStackTop = 0;
  Stacks::FlagStackTop = 0;
  for (std::int32_t v : in) Stacks::PushValue(v);
  // The token's type picks the dispatcher and its value picks the operation within it. Logic
  // keywords have no branch here, because their operands are flags and `in` holds only integers.
  const DnaElement e = DNATokenizing::ConvertToken(word, 0);
  switch (e.Type) {
    case DnaElementType::Basic: DoBasicOp(e.Value); break;
    case DnaElementType::Advanced: DoAdvancedOp(e.Value); break;
    case DnaElementType::Bit: DoBitOp(e.Value); break;
    case DnaElementType::Condition: DoCondition(e.Value); break;
    // ADD_FAILURE records the failure without leaving the function, so the input stack is then
    // returned unchanged.
    default: ADD_FAILURE() << word << " is no operator";
  }
  return ValueStackNow();
}

class InterpreterTest : public dnatest::DnaWorldTest {
 protected:
  void SetUp() override {
    DnaWorldTest::SetUp();
    // Genomes below use names such as .nrg and .thisgene, so the name table is filled before a
    // test tokenizes its code.
    DNATokenizing::FillSysvarNames();
    ConsoleTrace = 0;
  }
  void TearDown() override {
    // An empty function replaces the test's number source. The lambda in the rnd test refers to
    // that test's local variables and must not stay installed after they are gone.
    Common::SetUniformSource({});
    ConsoleTrace = 0;
    DnaWorldTest::TearDown();
  }
  // The robot in slot 1 after one run of `code`.
  RobotRecord& Run(const std::string& code, const std::function<void(RobotRecord&)>& prepare = {}) {
    RobotRecord& r = PlaceRobot(1, Code(code));
    r.Nrg = 1000;
    // Runs after the robot is placed and given 1000 energy, so a test can override the energy,
    // position or memory cells before the genome starts.
    if (prepare) prepare(r);
    RunGenome(1);
    // The reference is to the record in slot 1, which the next Run fills anew, so read the results
    // before calling it again.
    return r;
  }
  float& Cost(int i) { return LiveSettings.Costs[i]; }
};

}  // namespace

// ---------------------------------------------------------------------------
// Operators on the integer stack

TEST_F(InterpreterTest, ArithmeticOperatorsKeepWithinTwoBillion) {
  struct Case {
    const char* word;
    std::vector<std::int32_t> in;
    std::vector<std::int32_t> out;
  };
  // Rounding shows in the odd-looking results. 3 * 16777217 gives 50331648 because the operand
  // first becomes the single-precision 16777216; rounding only the product would give 50331652.
  // Halves go to the even neighbour, so 7 / 2 is 4 and 5 / 2 is 2. "ceil" keeps the smaller of two
  // values and "floor" the larger, as upper and lower bounds, and "sqr" is a rounded square root.
  const Case cases[] = {
      {"add", {1, 2}, {3}},
      {"add", {}, {0}},
      {"add", {1500000000, 1000000000}, {500000000}},
      {"add", {-1500000000, -1000000000}, {-500000000}},
      {"add", {16777217, 0}, {16777216}},  // the sum is a single-precision number
      {"add", {0, 2147483647}, {147483648}},
      {"add", {2147483647, 0}, {147483648}},
      {"sub", {5, 7}, {-2}},
      {"sub", {-2000000000, 1}, {-1}},
      {"sub", {2000000000, -2000000000}, {-294967296}},  // wraps in 32 bits first
      {"sub", {-2147483647, 2147483647}, {2}},
      {"mult", {32000, 32000}, {1024000000}},
      {"mult", {1024000000, 2}, {2000000000}},
      {"mult", {1024000000, -2}, {-2000000000}},
      {"mult", {3, 16777217}, {50331648}},
      {"mult", {-3, 5}, {-15}},
      {"div", {7, 2}, {4}},
      {"div", {5, 2}, {2}},
      {"div", {-7, 2}, {-4}},
      {"div", {7, 0}, {0}},
      {"div", {9, 10, 0}, {9, 0}},
      {"div", {2147483647, 1}, {2147483647}},  // no +-2e9 limit on a quotient
      {"div", {-2147483647, -1}, {2147483647}},
      {"div", {2147483647, 2}, {1073741824}},
      {"mod", {7, 0}, {0}},
      {"mod", {-7, 2}, {-1}},
      {"mod", {7, -2}, {1}},
      {"sgn", {-5}, {-1}},
      {"sgn", {0}, {0}},
      {"sgn", {9}, {1}},
      {"abs", {-5}, {5}},
      {"abs", {2147483647}, {2147483647}},
      {"dup", {}, {0, 0}},
      {"dup", {4, 3}, {4, 3, 3}},
      {"ceil", {3, 5}, {3}},
      {"ceil", {5, 3}, {3}},
      {"floor", {3, 5}, {5}},
      {"sqr", {0}, {0}},
      {"sqr", {-4}, {0}},
      {"sqr", {2}, {1}},
      {"sqr", {6}, {2}},
      {"sqr", {16}, {4}},
      {"sqr", {2147483647}, {46341}},
      {"pow", {2, -1}, {0}},
      {"pow", {4, -1}, {0}},
      {"pow", {-2, 3}, {-8}},
      {"pow", {5, 0}, {1}},
      {"pow", {0, 0}, {0}},
      {"pow", {2, 40}, {1024}},   // the exponent is limited to 10
      {"pow", {2, -40}, {0}},
      {"pow", {10, 10}, {2000000000}},
      {"pow", {-10, 9}, {-1000000000}},
      {"pow", {-10, 11}, {2000000000}},
      {"pow", {-7, 11}, {282475249}},
      {"pyth", {3, 4}, {5}},
      {"pyth", {2000000000, 2000000000}, {2000000000}},
      {"pyth", {0, 16777217}, {16777216}},
  };
  for (const Case& c : cases) EXPECT_EQ(Apply(c.word, c.in), c.out) << c.word << " " << testing::PrintToString(c.in);
}

TEST_F(InterpreterTest, BitCommandsWorkOnThirtyTwoFlagPatterns) {
  struct Case {
    const char* word;
    std::vector<std::int32_t> in;
    std::int32_t out;
  };
  // Where the 32-bit result would be -2147483648, the expected value is 0: ~2147483647, 2147483647
  // plus one and 1073741824 shifted left all end there. Right shifts keep the sign, so -2 becomes
  // -1 and -1 stays -1.
  const Case cases[] = {
      {"~", {5}, -6},           {"~", {2147483647}, 0},     {"~", {-1}, 0},
      {"&", {12, 10}, 8},       {"|", {12, 10}, 14},        {"^", {12, 10}, 6},
      {"&", {-1, -2147483647}, -2147483647},                {"^", {-1, 2147483647}, 0},
      {"++", {2147483647}, 0},  {"++", {-1}, 0},            {"++", {7}, 8},
      {"--", {0}, -1},          {"--", {-2147483647}, 0},   {"--", {-5}, -6},
      {"-", {5}, -5},           {"-", {-2147483647}, 2147483647}, {"-", {}, 0},
      {"<<", {3}, 6},           {"<<", {1073741824}, 0},    {"<<", {-1}, -2},
      {"<<", {1610612736}, -1073741824},
      {">>", {-1}, -1},         {">>", {-2}, -1},           {">>", {4}, 2},
      {">>", {-2147483647}, -1073741824},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Apply(c.word, c.in), std::vector<std::int32_t>{c.out}) << c.word << " " << testing::PrintToString(c.in);
}

TEST_F(InterpreterTest, ConditionsPopTheirOperandsAndPushOneFlag) {
  struct Case {
    const char* word;
    std::vector<std::int32_t> in;
    bool flag;
  };
  // The flags for "%=" fit a tolerance of a tenth of the first operand: for 100 the range ends at
  // 110, so 111 fails. For -100 the tolerance is itself negative, the range from -90 to -110 is
  // empty, and even -95 fails. "~=" takes the percentage from the top of the stack and behaves
  // alike for -100.
  const Case cases[] = {
      {"<", {1, 2}, true},          {"<", {2, 1}, false},       {">", {2, 1}, true},
      {"=", {3, 3}, true},          {"!=", {3, 3}, false},      {">=", {3, 3}, true},
      {"<=", {4, 3}, false},        {"<", {}, false},           {"=", {}, true},
      {"%=", {-100, -95}, false},   {"%=", {100, 95}, true},    {"%=", {0, 0}, true},
      {"%=", {0, 1}, false},        {"%=", {100, 110}, true},   {"%=", {100, 111}, false},
      {"!%=", {-100, -95}, true},   {"!%=", {100, 95}, false},
      {"~=", {100, 90, 10}, true},  {"~=", {100, 89, 10}, false}, {"~=", {-100, -90, 10}, false},
      {"~=", {100, 110, 10}, true}, {"!~=", {100, 89, 10}, true}, {"!~=", {100, 90, 10}, false},
      // Only "!~=" limits its tolerance: far beyond it both hold.
      {"~=", {2147483647, -2147483647, 200}, true},
      {"!~=", {2147483647, -2147483647, 200}, true},
  };
  for (const Case& c : cases) {
    // An empty value stack shows that the operands were popped, including the third one that "~="
    // and "!~=" take.
    EXPECT_EQ(Apply(c.word, c.in), std::vector<std::int32_t>{}) << c.word;
    EXPECT_EQ(FlagStackNow(), std::vector<bool>{c.flag}) << c.word << " " << testing::PrintToString(c.in);
  }
}

// A run tests the operands written before a condition as the single commands test
// them off the stack, whether the operands are numbers or cells, however full the
// value stack is (two pushes onto 20 or 21 values drop the oldest ones for good),
// and when the DNA's array ends before the condition.
TEST_F(InterpreterTest, ConditionPartsTestTheirOperandsAsTheSingleCommandsDo) {
  const char* tests[] = {"<", ">", "=", "!=", "%=", "!%=", ">=", "<="};
  // The pairs stay within 16 bits because they are also stored in memory cells; the last pair
  // holds both extremes.
  const std::pair<std::int32_t, std::int32_t> operands[] = {{1, 2},       {2, 1},    {3, 3},   {100, 95},
                                                            {-100, -95}, {0, 0},    {100, 111}, {-32768, 32767}};
  for (const char* test : tests) {
    for (auto [x, y] : operands) {
      Apply(test, {x, y});
      // The single command supplies the reference flag. It is copied now because the runs below
      // overwrite the flag stack.
      const std::vector<bool> flag = FlagStackNow();
      // Bit 0 of `form` reads x from cell 5 and bit 1 reads y from cell 6. Form 2, for instance,
      // writes x as a number and y as "*-1006", whose address drops its sign and reduces to 6.
      for (int form = 0; form < 4; ++form) {
        const std::string xs = (form & 1) ? "*5" : std::to_string(x);
        const std::string ys = (form & 2) ? "*-1006" : std::to_string(y);  // cell 6
        // The stack holds 21 values: 19 leaves exactly enough room for two operands, 20 makes the
        // second push drop a value, and 21 makes both do so.
        for (int fill : {0, 19, 20, 21}) {
          std::string code = "start";
          std::vector<std::int32_t> values;
          for (int k = 1; k <= fill; ++k) {
            code += " " + std::to_string(k);
            values.push_back(k);
          }
          // Models the two pushes and the pops that follow. With 20 values, x fills the stack and
          // y pushes out the 1, so 2 to 20 remain; with 21, both 1 and 2 are lost and 3 to 21
          // remain.
          for (std::int32_t v : {x, y}) {
            if (values.size() == Stacks::ValueStackSize) values.erase(values.begin());
            values.push_back(v);
          }
          values.resize(values.size() - 2);
          Run(code + " cond " + xs + " " + ys + " " + test, [&](RobotRecord& b) {
            b.MemoryCells[5] = static_cast<std::int16_t>(x);
            b.MemoryCells[6] = static_cast<std::int16_t>(y);
          });
          const std::string what = code + " cond " + xs + " " + ys + " " + test;
          EXPECT_EQ(FlagStackNow(), flag) << what;
          EXPECT_EQ(ValueStackNow(), values) << what;
        }
      }
    }
  }
  // Cut off by the array's end: the operands stay on the stack, nothing is tested
  // (the condition stays in the array's memory, beyond its end).
  std::vector<DnaElement> cut = Code("cond 4 5 <");
  // Removes the condition and the end element behind it. A shrinking resize keeps the vector's
  // buffer, and the move below lets that buffer be handed over, whereas a copy would hold only the
  // shortened contents.
  cut.resize(cut.size() - 2);
  PlaceRobot(1, std::move(cut));
  RunGenome(1);
  EXPECT_EQ(ValueStackNow(), (std::vector<std::int32_t>{4, 5}));
  EXPECT_EQ(FlagStackNow(), std::vector<bool>{});
}

TEST_F(InterpreterTest, LogicCountsAMissingFlagAsTrue) {
  struct Case {
    const char* word;
    std::vector<bool> in;
    std::vector<bool> out;
  };
  // A missing operand counts as true, so "and" on a lone false gives false while "or" on it gives
  // true. With three flags only the upper two are combined and the lowest stays: false, true, true
  // becomes false, true.
  const Case cases[] = {
      {"and", {}, {true}},           {"and", {false}, {false}},       {"and", {true, false}, {false}},
      {"and", {true, true}, {true}}, {"or", {}, {true}},              {"or", {false}, {true}},
      {"or", {false, false}, {false}}, {"or", {false, true}, {true}}, {"xor", {false}, {true}},
      {"xor", {true}, {false}},      {"xor", {true, true}, {false}},  {"xor", {false, true}, {true}},
      {"not", {}, {false}},          {"not", {false}, {true}},        {"not", {true, true}, {true, false}},
      {"and", {false, true, true}, {false, true}},
  };
  for (const Case& c : cases) {
    // The flags are pushed by hand and the logic dispatcher called directly, since Apply deals in
    // integers.
    Stacks::FlagStackTop = 0;
    for (bool f : c.in) Stacks::PushFlag(f);
    DoLogicOp(DNATokenizing::ConvertToken(c.word, 0).Value);
    EXPECT_EQ(FlagStackNow(), c.out) << c.word << " " << testing::PrintToString(c.in);
  }
  Stacks::FlagStackTop = 0;
  Stacks::PushFlag(false);
  DoLogicOp(0);  // no keyword: nothing happens
  EXPECT_EQ(FlagStackNow(), std::vector<bool>{false});
}

TEST_F(InterpreterTest, FullStacksDropTheirOldestEntry) {
  std::string code = "start";
  for (int k = 1; k <= 22; ++k) code += " " + std::to_string(k);
  Run(code);
  std::vector<std::int32_t> want;
  // Starts at 2 because 22 pushes onto 21 places cost the oldest value, the 1.
  for (int k = 2; k <= 22; ++k) want.push_back(k);
  EXPECT_EQ(ValueStackNow(), want);

  // 102 conditions: the first (false) is gone, so the 101 true ones run the body.
  std::string conds = "cond 1 2 =";
  for (int k = 0; k < 101; ++k) conds += " 1 1 =";
  EXPECT_EQ(Run(conds + " start 9 5 store").MemoryCells[5], 9);
  // The counterpart with two conditions: the false flag is still on the stack, so the body is
  // skipped and cell 5 stays 0.
  EXPECT_EQ(Run("cond 1 2 =" + std::string(" 1 1 =") + " start 9 5 store").MemoryCells[5], 0);
  // Both stacks are empty after this run. An empty value stack pops as 0, but an empty flag stack
  // reports its own state, which the logic operators can then count as true.
  EXPECT_EQ(Stacks::PopValue(), 0);
  EXPECT_EQ(Stacks::PopFlag(), Stacks::PoppedFlag::Empty);
}

// ---------------------------------------------------------------------------
// Memory, position and chance

TEST_F(InterpreterTest, StoresReduceModulo32000AndAddressOneToThousand) {
  struct Case {
    const char* code;
    int cell;
    std::int16_t before;
    std::int16_t after;
    std::vector<std::int32_t> stack;
  };
  // Traces: 20000 * 2 = 40000 leaves 8000 after removing 32000, and address 1001 becomes 1 while
  // 2000 becomes 1000. A store to location 0 pops the location but leaves the value, hence the 5
  // still on the stack. "*.nrg" and ".nrg *" both read cell 310, so 77 + 1 gives 78 and 77 * 2
  // gives 154.
  const Case cases[] = {
      {"start 5 0 store", 1000, 0, 0, {5}},  // location 0 stores nothing
      {"start 1234 1001 store", 1, 0, 1234, {}},
      {"start 20000 2 mult 5 store", 5, 0, 8000, {}},
      {"start -20000 2 mult 5 store", 5, 0, -8000, {}},
      {"start 31999 -5 store", 5, 0, 31999, {}},
      {"start 7 2000 store", 1000, 0, 7, {}},
      {"start 7 -1000 store", 1000, 0, 7, {}},
      {"start 5 inc", 5, 31999, 0, {}},
      {"start 5 dec", 5, -31999, 0, {}},
      {"start 5 inc", 5, 32767, -768, {}},   // 32767 + 1 wraps to -32768 first
      {"start 5 dec", 5, -32768, 767, {}},   // -32768 - 1 wraps to 32767 first
      {"start 1000 dec", 1000, 3, 2, {}},
      {"start 1000 inc", 1000, 3, 4, {}},
      {"start 0 inc", 1000, 3, 3, {}},
      {"start 8 store", 8, 4, 0, {}},        // an empty stack stores 0 at 8
      {"start *.nrg 1 add .shoot store", 7, 0, 78, {}},
      {"start .nrg * 2 mult 9 store", 9, 0, 154, {}},
      {"start *-310 *1310 add 9 store", 9, 0, 154, {}},
  };
  for (const Case& c : cases) {
    RobotRecord& r = Run(c.code, [&](RobotRecord& b) {
      b.MemoryCells[c.cell] = c.before;
      b.MemoryCells[310] = 77;
    });
    EXPECT_EQ(r.MemoryCells[c.cell], c.after) << c.code;
    // A multiple of 1000 must land in cell 1000, so cell 0 is checked after each case for a stray
    // write.
    EXPECT_EQ(r.MemoryCells[0], 0) << c.code;
    EXPECT_EQ(ValueStackNow(), c.stack) << c.code;
  }
}

TEST_F(InterpreterTest, DistanceUsesThePositionAngleItsRoundedPosition) {
  // From (100.6, 200) the offsets are 2.4 and 4, a distance of about 4.66 that rounds to 5.
  RobotRecord& r = Run("start 103 204 dist 1 store", [](RobotRecord& b) { b.Pos = {100.6f, 200, 0}; });
  EXPECT_EQ(r.MemoryCells[1], 5);  // from (101, 200) it would be 4
  // Multiplying reaches 900000000, which a 16-bit number element cannot hold. The expected result
  // is no multiple of 128, the spacing of single-precision numbers of that size, so it would not
  // survive rounding to single precision.
  Run("start 30000 30000 mult 30000 30000 mult dist", [](RobotRecord& b) { b.Pos = {0, 0, 0}; });
  EXPECT_EQ(ValueStackNow(), std::vector<std::int32_t>{1272792206});
  struct Case {
    float x, y;
    const char* target;
    std::int32_t angle;
  };
  // A full turn is about 1256.6 units, 200 per radian, and smaller y means up: straight up is 314.
  // Rounding matters in the first case, since from the unrounded (0.4, 0.4) the target would lie
  // about 8 units off 0. For (10, 1) the line points about 20 units below the axis, giving 1237. A
  // target at the robot's own place gives 0.
  const Case cases[] = {{0.4f, 0.4f, "10 0", 0},     {0.4f, 0.4f, "0 -10", 314}, {0.4f, 0.4f, "-10 0", 628},
                        {0.4f, 0.4f, "0 10", 942},  {0.4f, 0.6f, "0 -9", 314},  {5, 5, "5 5", 0},
                        {0, 0, "10 1", 1237}};
  for (const Case& c : cases) {
    Run(std::string("start ") + c.target + " angle", [&](RobotRecord& b) { b.Pos = {c.x, c.y, 0}; });
    EXPECT_EQ(ValueStackNow(), std::vector<std::int32_t>{c.angle}) << c.target;
  }
}

TEST_F(InterpreterTest, RndDrawsFromTheSharedGenerator) {
  std::vector<float> draws = {0.5f, 0.5f, 0.999f};
  std::size_t next = 0;
  // The source must hold one number for each "rnd" executed; even a range of 0 uses one up.
  Common::SetUniformSource([&] { return draws[next++]; });
  Run("start 10 rnd -5 rnd 0 rnd");
  EXPECT_EQ(next, 3u);
  // A draw of 0.5 turns 10 into 5 and -5 into -2.5, which ends as -2.
  EXPECT_EQ(ValueStackNow(), (std::vector<std::int32_t>{5, -2, 0}));
}

// ---------------------------------------------------------------------------
// Flow, genes and costs

TEST_F(InterpreterTest, FlowStatesDecideWhichBodiesRun) {
  struct Case {
    const char* code;
    std::int16_t cell5;
    std::int16_t cell6;
  };
  // The result of a condition part outlives "stop": after "cond 1 2 = stop" a "start" is still
  // skipped and an "else" still runs. Elements outside the part they belong to have no effect, so
  // the "=" within a body leaves its 1 and 2 on the stack. In the last case the false result lets
  // "else" write cell 6 but blocks the following "start", so cell 5 keeps its 1.
  const Case cases[] = {
      {"start 1 5 store stop", 1, 0},  // the held condition is true at the start
      {"cond start 1 5 store stop", 1, 0},
      {"cond 1 2 = start 1 5 store else 2 6 store stop", 0, 2},
      {"cond 1 1 = start 1 5 store else 2 6 store stop", 1, 0},
      {"cond 1 1 = cond 1 2 = start 1 5 store stop", 0, 0},
      {"cond 1 1 = cond 2 2 = start 1 5 store stop", 1, 0},
      {"cond 1 2 = stop start 1 5 store stop", 0, 0},
      {"cond 1 1 = stop start 1 5 store stop", 1, 0},
      {"cond 1 2 = stop else 1 5 store stop", 1, 0},
      {"1 5 store start stop", 0, 0},
      {"start 7 stop start 5 store stop", 7, 0},  // values stay for the next gene
      {"cond 1 1 = start 1 5 store stop 1 6 store", 1, 0},
      {"else 1 5 store stop", 0, 0},
      {"cond 1 5 store start stop", 0, 0},        // no store in a condition part
      {"start 1 2 = 3 5 store stop", 3, 0},       // no condition in a body
      {"start 1 5 store end 2 6 store", 1, 0},
      {"start 1 5 store stop cond 1 2 = else 2 6 store start 3 5 store", 1, 2},
  };
  for (const Case& c : cases) {
    const RobotRecord& r = Run(c.code);
    EXPECT_EQ(r.MemoryCells[5], c.cell5) << c.code;
    EXPECT_EQ(r.MemoryCells[6], c.cell6) << c.code;
    // The flow state is global, and a run must leave it idle even when the code ends inside a body
    // without "stop".
    EXPECT_EQ(FlowState, Flow::Idle);
  }
}

TEST_F(InterpreterTest, ThisGeneCountsStartAndElseAfterEveryFlowElement) {
  // The count sits in cell 341 while the genome runs, so a gene can read its own number: the first
  // body stores 1, the "else" body 2, and the final "start" brings it to 3.
  RobotRecord& r = Run("start 341 * 5 store stop cond 1 2 = else .thisgene * 6 store stop start stop");
  EXPECT_EQ(r.MemoryCells[5], 1);
  EXPECT_EQ(r.MemoryCells[6], 2);
  EXPECT_EQ(r.MemoryCells[341], 3);
  EXPECT_EQ(r.CondCount, 1);
  // CondCount counts the "cond" elements themselves, whether or not a body follows them.
  EXPECT_EQ(Run("cond cond start stop cond").CondCount, 3);
  EXPECT_EQ(Run("1 2 add").MemoryCells[341], 0);
}

TEST_F(InterpreterTest, WatchedRobotsRecordWhichGenesStored) {
  FocusedRobot = 1;
  RobotRecord& r = Run("cond 1 2 = start 1 5 store else 0 store stop cond start 3 6 store stop start stop");
  EXPECT_EQ(r.GeneCount, 4);
  // Index 0 belongs to no gene. Gene 1 is the skipped "start", gene 2 the "else", gene 3 the body
  // that writes cell 6, and gene 4 the empty body that stores nothing; -1 marks a gene that
  // stored.
  EXPECT_EQ(r.GeneActivations, (std::vector<std::int16_t>{0, 0, -1, -1, 0}));  // L = 0 counts as a store

  FocusedRobot = 0;
  // Without the focus the run must leave both gene fields as it found them, so they are preset to
  // values that this genome would not produce.
  RobotRecord& other = Run("start 1 5 store", [](RobotRecord& b) {
    b.GeneCount = 9;
    b.GeneActivations = {0, 0};
  });
  EXPECT_EQ(other.GeneCount, 9);
  EXPECT_EQ(other.GeneActivations, (std::vector<std::int16_t>{0, 0}));
}

TEST_F(InterpreterTest, ConditionsAndStoresCostEnergyTimesTheMultiplier) {
  Cost(CostIndex::CondCost) = 2;
  Cost(CostIndex::StoreCost) = 3;
  Cost(CostIndex::CostMultiplier) = 1.5f;
  Cost(CostIndex::NumberCost) = 100;  // not charged by the interpreter
  Cost(CostIndex::FlowCommandCost) = 100;
  const float cond = 1.5f * 2;
  const float store = 1.5f * 3;
  struct Case {
    const char* code;
    std::vector<float> charges;  // in the order they are taken
  };
  // With these settings a condition costs 3 and a store 4.5, while "inc" and "dec" cost a tenth of
  // a store, 0.45. Elements in the wrong part do nothing and so cost nothing, as with the store
  // after "cond".
  const Case cases[] = {
      {"cond 1 1 = 2 2 = start", {cond, cond}},
      {"start 1 5 store", {store}},
      {"start 5 0 store", {}},  // location 0: nothing stored, nothing charged
      {"start 5 inc 6 dec 0 inc", {store / 10, store / 10}},
      {"cond 1 5 store start 1 1 = stop", {}},
      {"1 2 add 3 mult start stop cond stop", {}},
  };
  for (const Case& c : cases) {
    float want = 1000;
    // The comparison below is exact, and subtracting one summed charge could round differently
    // from subtracting them in turn.
    for (float charge : c.charges) want = want - charge;  // single precision, one by one
    EXPECT_EQ(Run(c.code).Nrg, want) << c.code;
  }
  // A condition element without a keyword still pays; energy goes below zero unclamped.
  RobotRecord& r = PlaceRobot(1, {E(0, 0), E(9, 1), E(5, 0), E(5, 11), E(10, 1)});
  r.Nrg = 1;
  RunGenome(1);
  EXPECT_FLOAT_EQ(r.Nrg, 1 - cond - cond);
}

TEST_F(InterpreterTest, RunsEndAtPosition32000OrTheArrayEnd) {
  // The filler must leave the value stack and the open body alone, because the 7 pushed at
  // position 2 waits there until the store at the far end.
  std::vector<DnaElement> dna(32002, E(8, 0));
  dna[0] = E(0, 0);
  dna[1] = E(9, 2);
  dna[2] = E(0, 7);
  dna[32000] = E(0, 5);
  dna[32001] = E(7, 1);  // beyond 32000: never runs
  RobotRecord& r = PlaceRobot(1, dna);
  RunGenome(1);
  EXPECT_EQ(r.MemoryCells[5], 0);
  // Moves the address and the store down by one, so the store sits exactly at 32000, the last
  // position that runs.
  r.Dna[31999] = E(0, 5);
  r.Dna[32000] = E(7, 1);
  RunGenome(1);
  EXPECT_EQ(r.MemoryCells[5], 7);

  PlaceRobot(1, {E(0, 0), E(9, 2), E(0, 3), E(0, 6), E(7, 1)});  // no end element
  RunGenome(1);
  EXPECT_EQ(RobotTable[1].MemoryCells[6], 3);
  PlaceRobot(1, {});
  RunGenome(1);  // not even position 0
}

// ---------------------------------------------------------------------------
// The pass over all robots

namespace {

// Records what the interpreter asks of its host, so tests can compare the calls afterwards. Tests
// choose which slots have a console and can change the world in the middle of a pass through
// onPump.
struct PassHost : Host::Services {
  std::set<int> consoles;
  std::vector<std::pair<int, std::string>> lines;
  std::vector<int> drawn;
  bool activationsVisible = false;
  std::function<void()> onPump;
  int pumps = 0;

  void PumpEvents() override {
    // Counted before the callback, which therefore sees 1 on the first pump.
    ++pumps;
    if (onPump) onPump();
  }
  bool HasConsole(int slot) override { return consoles.count(slot) > 0; }
  void ConsoleLine(int slot, const std::string& text) override { lines.emplace_back(slot, text); }
  bool GeneActivationsVisible() override { return activationsVisible; }
  void DrawGeneActivity(int slot) override { drawn.push_back(slot); }
};

}  // namespace

TEST_F(InterpreterTest, OnlyLiveDnaDrivenRobotsRun) {
  const auto code = Code("start 1 5 store");
  PlaceRobot(1, code);
  PlaceRobot(2, code).Corpse = -1;
  PlaceRobot(3, code).Exist = 0;
  PlaceRobot(4, code).DisableDNA = -1;
  PlaceRobot(6, code);
  // The preset 9 tells a robot that did not run from one that stored 1. Slot 5 has no robot placed
  // in it and must also keep its 9.
  for (int s = 1; s <= 6; ++s) RobotTable[s].MemoryCells[5] = 9;
  HighestRobotSlot = 4;  // slot 6 lies above the pass
  RunAllGenomes();
  const std::int16_t want[] = {0, 1, 9, 9, 9, 9, 9};
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(RobotTable[s].MemoryCells[5], want[s]) << s;
}

TEST_F(InterpreterTest, EventsArePumpedEvery250SlotsAndTheWorldIsReadAnew) {
  PassHost host;
  Host::Install(&host);
  const auto code = Code("start 1 5 store");
  for (int s = 1; s <= 600; ++s) PlaceRobot(s, code);
  // At slot 250 a window command removes the robots from 251 on and empties a DNA.
  host.onPump = [&] {
    // The change is made once; the second pump only counts.
    if (host.pumps != 1) return;
    for (int s = 251; s <= 600; ++s) {
      RobotTable[s].Exist = 0;
      RobotTable[s].Dna.clear();
    }
    RobotTable[250].Dna.clear();
    HighestRobotSlot = 250;
  };
  RunAllGenomes();
  EXPECT_EQ(host.pumps, 2);  // slots 250 and 500: the bound is read once
  EXPECT_EQ(RobotTable[249].MemoryCells[5], 1);
  // Slot 250 stores nothing although it had code when the pass began: events are pumped before the
  // slot's genome runs, and its DNA is looked up afterwards.
  EXPECT_EQ(RobotTable[250].MemoryCells[5], 0);
  for (int s = 251; s <= 600; ++s) ASSERT_EQ(RobotTable[s].MemoryCells[5], 0) << s;
}

TEST_F(InterpreterTest, ConsolesGetTheGeneTraceAndTheFocusedRobotIsDrawn) {
  PassHost host;
  Host::Install(&host);
  host.consoles = {2};
  host.activationsVisible = true;
  PlaceRobot(1, Code("start 1 5 store"));
  PlaceRobot(2, Code("cond 1 2 = start 1 5 store else 2 6 store stop"));
  FocusedRobot = 1;

  // Slot 2 has a console and slot 1 the focus, so this pass shows that drawing follows the focus
  // and does not depend on the trace switch.
  RunAllGenomes();
  EXPECT_TRUE(host.lines.empty());  // no trace while ConsoleTrace is off
  EXPECT_EQ(host.drawn, std::vector<int>{1});

  ConsoleTrace = -1;
  host.activationsVisible = false;
  host.drawn.clear();
  RunAllGenomes();
  // The condition is false, so gene 1, the "start" body, is marked with a dash and gene 2, the
  // "else" body, is reported as executed.
  const std::vector<std::pair<int, std::string>> want = {
      {2, ""}, {2, "robot genes execution: - =not executed"}, {2, "1 -"}, {2, "2 executed"}};
  EXPECT_EQ(host.lines, want);
  EXPECT_TRUE(host.drawn.empty());
  EXPECT_EQ(RobotTable[2].GeneCount, 2);  // a robot with a console is watched
}

// Each keyword's routine does what its keyword does on the shared stacks; a
// condition's routine tests without the cost that the condition element pays.
TEST_F(InterpreterTest, KeywordRoutinesActOnTheSharedStacks) {
  RobotRecord& r = PlaceRobot(1, Code(""));
  // The routines take no arguments, so the robot to act for is set globally. With a condition cost
  // of 1, a charge made by mistake would show in its energy.
  RunningRobot = 1;
  r.Nrg = 1000;
  Cost(CostIndex::CondCost) = 1;
  Cost(CostIndex::CostMultiplier) = 1;
  const struct {
    const char* what;
    void (*routine)();
    std::vector<std::int32_t> in, out;
  } values[] = {{"add", OpAdd, {7, 2}, {9}},        {"sub", OpSub, {7, 2}, {5}},      {"div", OpDiv, {7, 2}, {4}},
                {"dup", OpDup, {3}, {3, 3}},        {"floor", OpFloor, {7, 2}, {7}}, {"pow", OpPow, {-2, 3}, {-8}},
                {">>", OpShiftRight, {-4}, {-2}},   {"--", OpBitDec, {0}, {-1}}};
  for (const auto& c : values) {
    Stacks::ValueStackTop = 0;
    for (std::int32_t v : c.in) Stacks::PushValue(v);
    c.routine();
    EXPECT_EQ(ValueStackNow(), c.out) << c.what;
  }
  const struct {
    const char* what;
    void (*routine)();
    bool holds;
  } tests[] = {{"<", CondLess, true}, {">=", CondGreaterEqual, false}, {"!=", CondNotEqual, true}};
  for (const auto& c : tests) {
    Stacks::ValueStackTop = 0;
    Stacks::FlagStackTop = 0;
    // The first value pushed is the left operand, so the tests ask whether 2 < 5, 2 >= 5 and 2 !=
    // 5.
    Stacks::PushValue(2);
    Stacks::PushValue(5);
    c.routine();
    EXPECT_EQ(FlagStackNow(), std::vector<bool>{c.holds}) << c.what;
  }
  EXPECT_EQ(r.Nrg, 1000);
}
