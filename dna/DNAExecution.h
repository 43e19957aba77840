#pragma once
// The DNA interpreter. Once per cycle every DNA-driven robot runs its DNA from the
// first element to the end element: a flat walk over the elements driven by a
// four-state flow machine (idle, condition part, start body, else body). Numbers
// and operators compute on the two stacks of DNAManipulations, conditions push
// flags, stores write memory cells. Conditions and stores cost energy.
//
// The state below belongs to one robot's run at a time and is reset at each run.

#include <cstdint>

namespace DNAExecution {

namespace Flow {
constexpr std::uint8_t Idle = 0;
constexpr std::uint8_t Conditions = 1;
constexpr std::uint8_t StartBody = 2;
constexpr std::uint8_t ElseBody = 3;
}  // namespace Flow

inline std::uint8_t FlowState = Flow::Idle;
inline bool HeldCondition = true;     // result of the last condition part
inline int RunningRobot = 0;          // slot whose DNA runs
inline std::int32_t RunningGene = 0;  // "start" and "else" elements met in this run

// While set, robots with a console get a gene trace after their run.
inline std::int16_t ConsoleTrace = 0;

// Runs the DNA of every live robot that is no corpse and whose DNA is enabled, in
// slot order over 1..HighestRobotSlot (as read at the start), pumping window
// events before every slot that is a multiple of 250.
void RunAllGenomes();

// One run of one robot's DNA, to the end element or position 32000.
void RunGenome(int robot);

// The flow commands: false for "cond", true for "start", "else" and "stop".
bool DoFlowOp(int value);

// Empties the flag stack and returns the AND of its flags (true when empty).
bool CollapseConditions();

// The families, keyword value in, on the shared stacks and the running robot; a
// value without a keyword does nothing.
void DoBasicOp(int value);
void DoAdvancedOp(int value);
void DoBitOp(int value);
void DoCondition(int value);  // charges the condition cost, then tests
void DoLogicOp(int value);
void DoStoreOp(int value);

// The routine of each keyword, on the shared stacks and the running robot.
// Basic commands.
void OpAdd();
void OpSub();
void OpMult();
void OpDiv();
void OpRnd();
void OpDeref();
void OpMod();
void OpSgn();
void OpAbs();
void OpDup();

// Advanced commands.
void OpAngle();
void OpDist();
void OpCeil();
void OpFloor();
void OpSqr();
void OpPow();
void OpPyth();

// Bit commands (7, "-", negates without a bit pattern and has no routine of its own).
void OpBitNot();
void OpBitAnd();
void OpBitOr();
void OpBitXor();
void OpBitInc();
void OpBitDec();
void OpShiftLeft();
void OpShiftRight();

// Conditions (the test alone; DoCondition charges the cost first).
void CondLess();
void CondGreater();
void CondEqual();
void CondNotEqual();
void CondNear10();
void CondNotNear10();
void CondNearPercent();
void CondNotNearPercent();
void CondGreaterEqual();
void CondLessEqual();

// Store commands.
void OpStore();
void OpInc();
void OpDec();

}  // namespace DNAExecution
