#include "net/F1Mode.h"

#include "app/Forms.h"
#include "app/Host.h"
#include "world/Numbers.h"
#include "world/Pending.h"
#include "world/Robots.h"

#include <algorithm>
#include <cmath>

namespace F1Mode {

namespace {

// The row of `key` among rows 1..`rows`, or 0.
int RowOf(const std::string& key, int rows) {
  for (int k = 1; k <= rows; ++k) {
    if (ContestantTable[k].Name == key) return k;
  }
  return 0;
}

// The last position a DNA may use; scans and the interpreter stop there.
constexpr std::int32_t LastDnaPosition = 32000;

void Raise(std::int16_t& count) { count = Numbers::Clamp16(std::int64_t{count} + 1); }

// Names, wins and populations of the shown rows; an empty row shows nothing.
void WriteRowLabels() {
  for (int k = 1; k <= ShownContestants; ++k) {
    const ContestantRecord& row = ContestantTable[k];
    ContestRowView& view = ContestWindow.Rows[k];
    if (!row.Name.empty()) {
      view.Robname = row.Name;
      view.Wins = Numbers::Str(row.Wins);
      view.Pop = Numbers::Str(row.Population);
    } else {
      view.Robname.clear();
      view.Wins.clear();
      view.Pop.clear();
    }
  }
}

void Refresh() { Host::Get().RefreshContestWindow(); }

// The draw limit ends a league match in favour of the defender.
void DefenderWinsByDraw() {
  DefenderIndex = 29;
  ContestDecided = -1;
  ChallengerIndex = -1;
  LeagueRoundDone();
  FinishLeagueMatch();
}

}  // namespace

std::string ContestantKey(const std::string& fname) {
  return fname.size() > 4 ? fname.substr(0, fname.size() - 4) : std::string();
}

// Wall blocks and robots without a species key would otherwise be filed under a
// nameless row (which the next species then takes over) and be swept away by a
// W button; they are not contestants.
bool IsCountedRobot(const RobotRecord& r) {
  return r.Exist && !r.Veg && !r.Corpse && !r.Wall && !ContestantKey(r.FName).empty();
}

float WinThreshold(std::int16_t maxRounds) {
  return static_cast<float>(std::sqrt(static_cast<double>(maxRounds)) + maxRounds / 2.0);
}

// Every row starts the new contest at zero: an earlier contest with more species
// must not leave wins behind in the rows beyond the shown five.
void ResetContest() {
  ContestNumber = 0;
  ContestWindow.Winner.clear();
  ContestWindow.Winner1.clear();
  for (int k = 1; k <= ContestantRows; ++k) ContestantTable[k] = ContestantRecord{};
}

void StartContest() {
  ContestantCount = 0;
  if (ContestNumber == 0) ResetContest();
  for (int k = 1; k <= ContestantRows; ++k) {
    ContestantTable[k].Name.clear();
    ContestantTable[k].Population = 0;
  }
  ContestWindow.Visible = true;
  ContestWindow.Contests = Numbers::Str(ContestNumber);

  for (int slot = 1; slot <= HighestRobotSlot; ++slot) {
    const RobotRecord& r = RobotTable[slot];
    if (!IsCountedRobot(r)) continue;
    const std::string key = ContestantKey(r.FName);
    for (int k = 1; k <= ContestantRows; ++k) {
      ContestantRecord& row = ContestantTable[k];
      if (row.Name == key) {
        Raise(row.Population);
        break;
      }
      if (row.Name.empty()) {
        Raise(ContestantCount);
        row.Name = key;
        Raise(row.Population);
        row.Color = r.Color;
        break;
      }
    }
  }

  if (ContestantCount == 1) {
    F1ContestOn = 0;
    MDIForm1::F1Piccy = false;
    ContestWindow.Visible = false;
    Refresh();
    Host::Get().Message("You have only selected one species for combat. Formula 1 mode disabled");
    return;
  }

  for (int k = 1; k <= ShownContestants; ++k) {
    ContestRowView& view = ContestWindow.Rows[k];
    view.Color = ContestantTable[k].Color;
    view.WVisible = !ContestantTable[k].Name.empty();
  }
  WriteRowLabels();
  if (F1ContestOn) ContestWindow.Visible = true;
  Refresh();
}

void EvaluateContest() {
  for (int k = 1; k <= ContestantRows; ++k) {
    ContestantTable[k].Population = 0;
    ContestantTable[k].Alive = 0;
  }
  for (int slot = 1; slot <= HighestRobotSlot; ++slot) {
    const RobotRecord& r = RobotTable[slot];
    if (!IsCountedRobot(r)) continue;
    const int k = RowOf(ContestantKey(r.FName), ContestantCount);
    if (k == 0) continue;
    Raise(ContestantTable[k].Population);
    ContestantTable[k].Alive = 1;
  }

  if (ContestNumber < MaxRounds) ContestWindow.Contests = Numbers::Plain(ContestNumber + 1);
  ContestWindow.Maxrounds = Numbers::Plain(MaxRounds);
  Refresh();

  int alive = 0;
  for (int k = 1; k <= ContestantCount; ++k) alive += ContestantTable[k].Alive;

  const int round = ContestNumber + 1;
  if (alive == 1 && round <= MaxRounds && !ContestDecided) {
    for (int k = 1; k <= ContestantRows; ++k) {
      if (ContestantTable[k].Population != 0) Raise(ContestantTable[k].Wins);
    }
  }

  ContestWindow.Visible = true;
  WriteRowLabels();
  Refresh();

  ContestTimer = 0;
  const float threshold = WinThreshold(MaxRounds);

  if (alive != 1) return;
  if (round > MaxRounds) return;

  if (round == MaxRounds && !ContestDecided) {
    for (int k = 1; k <= ContestantCount; ++k) {
      if (ContestantTable[k].Wins > threshold) {
        ContestDecided = -1;
        ContestWindow.Winner = ContestantTable[k].Name;
        ContestWindow.Winner1 = "Winner";
        if (LeagueOn) LeagueMove(ContestantTable[k].Name);
        Refresh();
        return;
      }
    }
    ContestWindow.Winner = "Statistical Draw. Extending contest.";
    Raise(MaxRounds);
    if (MaxRoundsToDraw != 0 && MaxRounds >= 10 && MaxRounds > MaxRoundsToDraw) {
      ContestWindow.Winner1 = "Win By Draw";
      Refresh();
      // Only a league has a defender to hand the match to; a plain contest
      // simply ends undecided at its draw limit.
      if (LeagueOn) {
        DefenderWinsByDraw();
      } else {
        ContestDecided = -1;
        RestartRequest = 0;
      }
      Refresh();
      return;
    }
    ContestWindow.Winner1 = "No Winner";
    ContestDecided = 0;
  }

  Refresh();
  if (ContestNumber + 1 <= MaxRounds && !ContestDecided) {
    Raise(ContestNumber);
    RestartRequest = -1;
  } else {
    RestartRequest = 0;
  }
}

void GiveRoundTo(int row) {
  if (row < 1 || row > ShownContestants) return;
  const std::string keep = ContestantTable[row].Name;
  const std::int16_t highest = HighestRobotSlot;
  for (std::int16_t slot = 1; slot <= highest; ++slot) {
    const RobotRecord& r = RobotTable[slot];
    if (!IsCountedRobot(r) || ContestantKey(r.FName) == keep) continue;
    std::int16_t victim = slot;
    Robots::RemoveRobot(victim);
  }
  EvaluateContest();
}

void SetLeagueEyeCount(std::int16_t& count) { LeagueEyeCount = count; }

void AppendLeagueGene(std::int16_t slot, std::int32_t& p) {
  static constexpr DnaElement gene[7] = {{4, 1}, {1, 505}, {2, 23}, {3, 4}, {4, 2}, {4, 3}, EndElement};
  RobotRecord& r = RobotTable[slot];
  std::int16_t& eyes = r.DnaUsageCounts[8];
  if (eyes != LeagueEyeCount) return;
  // The gene must fit inside the positions a DNA may use; a DNA whose end lies
  // too far out (or was not found) is left alone.
  if (p < 1 || p + 6 > LastDnaPosition) return;
  const std::size_t need = static_cast<std::size_t>(p) + 7;
  r.Dna.resize(std::max(r.Dna.size() + 6, need));
  for (int i = 0; i < 7; ++i) r.Dna[static_cast<std::size_t>(p + i)] = gene[i];
  p += 6;
  Raise(eyes);
}

void FinishLeagueMatch() {
  ContestNumber = 0;
  RestartCount = 0;
  ResetContest();
  MaxRounds = 5;
  Host::Get().ClearLeagueHighlights();
  if (Form1::Active) NextLeagueMatch();
  Host::Get().RefreshLeagueList();
  RestartRequest = Form1::Active ? -1 : 0;
}

}  // namespace F1Mode
