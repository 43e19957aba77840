#pragma once
// Contests between the species of one simulation. The non-vegetable species fight
// in rounds; a round ends when exactly one contestant species still lives, that
// species wins the round, and a fresh simulation starts for the next round. After
// the set number of rounds a species whose wins lie above a statistical threshold
// wins the contest; otherwise the contest grows by one round at a time.
//
// Everything here is global state of the contest plus the procedures that change
// it. The contest window only renders `ContestWindow` and routes its W buttons to
// `GiveRoundTo`; it is told to redraw through Host::RefreshContestWindow.

#include <array>
#include <cstdint>
#include <string>

struct RobotRecord;

namespace F1Mode {

// One contestant (one species).
struct ContestantRecord {
  std::string Name;              // species key (FName less its extension); empty: a free row
  std::int16_t Population = 0;   // live counted robots at the last count
  std::int16_t Wins = 0;         // rounds won in the current contest
  std::int16_t Alive = 0;        // 1 when the species lived at the last evaluation
  std::int32_t Color = 0;        // colour of the first robot counted into the row
};

constexpr int ContestantRows = 20;    // rows 1..20 take contestants; row 0 is unused
constexpr int ShownContestants = 5;   // rows 1..5 appear in the contest window

inline std::array<ContestantRecord, ContestantRows + 1> ContestantTable{};
inline std::int16_t ContestantCount = 0;  // rows in use

// Contest state. Flags are -1/0.
inline std::int16_t F1ContestOn = 0;       // contest mode is on
inline std::int16_t ContestNumber = 0;     // rounds completed; the round fought is ContestNumber + 1
inline std::int16_t MaxRounds = 5;         // rounds in the contest, +1 per statistical draw
inline std::int16_t ContestInterval = 10;  // cycles between evaluations
inline float ContestTimer = 0;             // cycles since the last evaluation
inline std::int16_t ContestDecided = 0;    // the contest has a result
inline std::int16_t MaxRoundsToDraw = 0;   // the defender wins a league match beyond this; 0 off
inline std::int32_t MaxCyclesPerRound = 0; // kept for the settings; nothing reads it
inline std::int16_t RestartSimOption = 0;  // restart when no ordinary robot is left
inline std::int32_t RestartCount = 0;      // automatic restarts so far
inline std::int16_t RestartRequest = 0;    // the main loop returns after this cycle to start anew

// League state that the contest reads and writes (the league itself keeps more).
inline std::int16_t LeagueOn = 0;          // a league runs
inline std::int16_t DefenderIndex = 0;     // league table index of the defender
inline std::int16_t ChallengerIndex = 0;   // >= 0 a league index, v < 0 the queue entry -1 - v
inline std::int16_t LeagueEyeCount = 0;    // eye references of robot 11 at its last DNA count

// What the contest window shows: its label texts, and per shown row the name in
// the row's colour, the wins, the population and whether its W button is shown.
struct ContestRowView {
  std::string Robname;
  std::int32_t Color = 0;
  std::string Wins;
  std::string Pop;
  bool WVisible = false;
};
struct ContestWindowView {
  bool Visible = false;
  std::string Contests = "1";   // the round shown in the top line
  std::string Maxrounds = "5";  // the rounds of the contest
  std::string Winner;           // the outcome text
  std::string Winner1;          // the outcome label
  std::array<ContestRowView, ShownContestants + 1> Rows{};  // 1..5
};
inline ContestWindowView ContestWindow;

// The species key of a robot: its FName less the last four characters (the DNA
// file name without ".txt"); empty for a name of four characters or fewer.
std::string ContestantKey(const std::string& fname);

// A robot that takes part in the contest count: live, no vegetable, no corpse, no
// wall block, and with a species key.
bool IsCountedRobot(const RobotRecord& r);

// The number of wins that must be exceeded to win a contest of `maxRounds` rounds:
// sqrt(maxRounds) + maxRounds / 2 held as a Single.
float WinThreshold(std::int16_t maxRounds);

// Begins a new contest: round 0, the outcome texts emptied, every row cleared.
void ResetContest();

// Builds the contestant rows from the robots of a freshly started simulation (wins
// carry over from round to round) and shows the window. With a single contestant
// species the contest mode is switched off with a message.
void StartContest();

// Counts the contestants, awards the round to a lone survivor, decides or extends
// the contest at its last round and requests the restart that starts the next round.
void EvaluateContest();

// The W button of shown row `row` (1..5): removes every counted robot of the other
// species at once and evaluates, so the round goes to that row's species.
void GiveRoundTo(int row);

// The eye-reference count of robot 11, against which the league gene is matched.
void SetLeagueEyeCount(std::int16_t& count);

// The league gene: when robot `slot`'s eye-reference count equals LeagueEyeCount,
// seven elements are written from the end position `p` on (the first over the old
// end element), the DNA grows by six, p moves to p + 6 and the count rises by one.
void AppendLeagueGene(std::int16_t slot, std::int32_t& p);

// What follows a league match that has been decided: the next match is set up and,
// while the simulation runs, started as a fresh simulation.
void FinishLeagueMatch();

}  // namespace F1Mode
