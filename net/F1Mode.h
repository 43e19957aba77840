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

#include "settings/SettingsRecord.h"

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

// League state. A league is a ranked table of up to 30 entrants (index 0 is
// rank 1) that the challengers of a queue take on one after another: a challenger
// starts below the lowest occupied rank and fights the defender above it; each
// won match lets it take the defender's place and fight the next one up, until
// it loses or reaches rank 1. A match is an F1 contest between species 1 (the
// challenger) and 2 (the defender) of LiveSettings.
constexpr int LeagueTableSize = 31;      // index 30 only takes a 31st line of a league file
constexpr int ChallengerTableSize = 32;  // the queue, head at index 0
constexpr int LeagueRanks = 30;          // indices 0..29 are shown, fought over and saved

inline std::int16_t LeagueOn = 0;          // a league runs
inline std::string LeagueName;             // names the league's files
inline std::int16_t RerunLeague = 0;       // the league's own entrants are the challengers
inline std::array<SpeciesRecord, LeagueTableSize> LeagueTable{};
inline std::array<SpeciesRecord, ChallengerTableSize> ChallengerTable{};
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

// The one test of a free place in the league or the queue: no name, or a name
// that is "EMPTY" before its four-character extension (the league file writes
// free ranks so). "EMPTYish.txt" is an entrant.
bool LeagueEntryIsFree(const SpeciesRecord& e);

// The challenger queue from the non-vegetable species of LiveSettings (first 30,
// mutations off); the live species beyond slot 2 are cleared, since a match
// uses species 0 to 2 only.
void BuildChallengers();

// Reads the league named in the settings dialog's box (optionsform::Leaguename)
// and sets up the first match. When it cannot start (no name, a name that would
// leave the Leagues folder, a missing file the user does not want made) LeagueOn
// is cleared and the league window hidden, so the simulation runs as a plain
// contest.
void StartLeague();

// Puts the current challenger into live species 1 and the current defender into
// species 2, passing free places; a challenger that reaches a free place moves
// into it without a fight. Pumps events while it scans. Ends the league when no
// match is left to fight.
void NextLeagueMatch();

// The end of a challenger's run: the queue moves up one, or, with no challenger
// left, the league ends (paused, the save offered, the windows hidden). TmpOtps
// then takes LiveSettings whole.
void LeagueRoundDone();

// The league move after a contest decided for species `winnerKey`: the winner
// takes the loser's place; then the next match is set up.
void LeagueMove(const std::string& winnerKey);

}  // namespace F1Mode
