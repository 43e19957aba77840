#include "net/F1Mode.h"

#include "app/Forms.h"
#include "app/Host.h"
#include "net/LeagueForm.h"
#include "net/LeagueTableFile.h"
#include "settings/optionsform.h"
#include "world/Numbers.h"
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
  LeagueForm::Erase_League_Highlights();
  // A league that has just ended has no next match to set up.
  if (Form1::Active && LeagueOn) NextLeagueMatch();
  LeagueForm::RefreshList();
  RestartRequest = Form1::Active ? -1 : 0;
}

// ---------------------------------------------------------------------------
// Leagues

bool LeagueEntryIsFree(const SpeciesRecord& e) { return e.Name.empty() || ContestantKey(e.Name) == "EMPTY"; }

void BuildChallengers() {
  // The queue holds this league's challengers only: none of an earlier league
  // that was left before its end may wait behind them.
  ChallengerTable.fill(SpeciesRecord{});
  int vegs = 0;
  const int species = SpeciesInUse(LiveSettings);
  for (int i = 0; i < species; ++i) {
    SpeciesRecord& sp = LiveSettings.Specie[i];
    if (sp.Veg != 0) {
      ++vegs;
      continue;
    }
    SpeciesRecord& queued = ChallengerTable[static_cast<std::size_t>(i - vegs)];
    queued = sp;
    queued.Mutables.Enabled = 0;
    if (i > 2) sp = SpeciesRecord{};
    if (i - vegs > LeagueRanks - 1) {
      Host::Get().Message("Not enough challenger slots to accomodate so many.  Only running the first 30 bots.",
                          "Too Many Challengers");
      break;
    }
  }
}

namespace {

// A league that cannot start leaves the simulation a plain contest: with the
// league state of an earlier run (or none) a decided contest would move entrants
// that are not there.
void AbandonLeagueStart() {
  LeagueOn = 0;
  Host::Get().HideLeagueWindow();
}

// The rerun: the league's entrants, in rank order and without the free ranks
// between them, become the queue, and the league is fought again from an empty
// table.
void QueueLeagueForRerun() {
  int entrants = 0;
  for (int k = 0; k < LeagueRanks; ++k) entrants += !LeagueEntryIsFree(LeagueTable[static_cast<std::size_t>(k)]);
  if (entrants <= 1) {
    Host::Get().Message("Can't rerun league.  Not enough league entrants.");
    RerunLeague = 0;
    return;
  }
  ChallengerTable.fill(SpeciesRecord{});
  std::size_t next = 0;
  for (int k = 0; k < LeagueRanks; ++k) {
    const SpeciesRecord& e = LeagueTable[static_cast<std::size_t>(k)];
    if (!LeagueEntryIsFree(e)) ChallengerTable[next++] = e;
    HDRoutines::ClearLeagueEntrant(k);
  }
}

SpeciesRecord& QueueEntry(std::int16_t challengerIndex) {
  return ChallengerTable[static_cast<std::size_t>(std::clamp(-1 - challengerIndex, 0, ChallengerTableSize - 1))];
}

SpeciesRecord& LeagueEntry(int index) {
  return LeagueTable[static_cast<std::size_t>(std::clamp(index, 0, LeagueTableSize - 1))];
}

// The league has no further challenger: paused, the save offered, its windows
// hidden.
void EndLeague() {
  Host::Services& host = Host::Get();
  LeagueOn = 0;
  F1ContestOn = 0;
  Form1::Active = false;
  host.EnableTimer(Host::Services::Timer::Seconds, false);
  if (host.Ask("The league has finished running.  Simulation paused.  Save league file?", "League Finished.",
               Host::Answer::Yes) == Host::Answer::Yes)
    HDRoutines::WriteLeagueTable();
  host.HideLeagueWindow();
  ContestWindow.Visible = false;
  Refresh();
  // A league that ends while a match is set up leaves a free place as the last
  // species; a simulation started from these settings must not look for its file.
  while (LiveSettings.SpeciesCount > 1 && LeagueEntryIsFree(LiveSettings.Specie[LiveSettings.SpeciesCount - 1]))
    --LiveSettings.SpeciesCount;
}

// Both ends of a challenger's scan settle within one walk round the queue head
// and the league (at most 31 steps each); a scan that has not settled by then
// never will, because every place it can reach is free.
constexpr int MaxScanPasses = 64;

void SetMatchColors(SettingsRecord& s) {
  s.Specie[0].Color = 0x00FF00;
  s.Specie[1].Color = 0x0000FF;
  s.Specie[2].Color = 0xFF0000;
}

}  // namespace

void StartLeague() {
  Host::Services& host = Host::Get();
  const std::string& box = optionsform::Leaguename;
  if (box.empty()) {
    host.Message("No league name.  League must have a name.", "League Name Needed");
    AbandonLeagueStart();
    return;
  }
  // The name becomes part of file and folder names: it must keep them inside
  // the Leagues folder.
  if (!HDRoutines::IsPlainLeagueName(box)) {
    host.Message("The league name " + box + " cannot name a league file: it may hold no \\, /, :, .. or control "
                 "characters.",
                 "League Name Needed");
    AbandonLeagueStart();
    return;
  }
  LeagueName = box;
  if (HDRoutines::ReadLeagueTable(LeagueName) == -1) {
    if (host.Ask("League file does not exist.  Make a new one?", "League Undetected", Host::Answer::Yes) !=
        Host::Answer::Yes) {
      AbandonLeagueStart();
      return;
    }
    // A new league starts empty, not with the ranks of the league run before.
    for (int k = 0; k < LeagueTableSize; ++k) HDRoutines::ClearLeagueEntrant(k);
  }
  LeagueForm::View.F1ChallengeCaption = LeagueName + " Challenge League";
  DefenderIndex = 29;
  ChallengerIndex = -1;
  if (RerunLeague == -1) QueueLeagueForRerun();
  NextLeagueMatch();
}

void NextLeagueMatch() {
  Host::Services& host = Host::Get();
  // Each turn sets up one match; a challenger that moves to the free top place
  // ends its run at once, and the next turn sets up the next challenger's match
  // unless that ended the league.
  while (LeagueOn) {
    LiveSettings.SpeciesCount = 3;
    SpeciesRecord& challenger = LiveSettings.Specie[1];
    SpeciesRecord& defender = LiveSettings.Specie[2];
    bool challengerSettled = false;
    bool defenderSettled = false;
    int passes = 0;
    while (!(challengerSettled && defenderSettled)) {
      if (++passes > MaxScanPasses) {
        // Nothing left to fight: the league ends as after its last challenger.
        ChallengerIndex = -1;
        DefenderIndex = 29;
        EndLeague();
        CopySettings(TmpOtps, LiveSettings);
        return;
      }
      host.PumpEvents();
      if (!challengerSettled) {
        if (ChallengerIndex < 0) {
          challenger = QueueEntry(ChallengerIndex);
        } else if (ChallengerIndex > 0) {
          challenger = LeagueEntry(ChallengerIndex);
        }
      }
      if (!defenderSettled) {
        defender = LeagueEntry(DefenderIndex);
        defender.PosBottom = challenger.PosBottom;
        defender.PosRight = challenger.PosRight;
      }
      for (int s = 1; s <= 2; ++s) {
        if (LiveSettings.Specie[s].Name.empty()) {
          LiveSettings.Specie[s].Name = "EMPTY.TXT";
          TmpOtps.Specie[s].Name = "EMPTY.TXT";
        }
      }
      if (!challengerSettled) {
        // Rank 1 is never a challenger: index 0 only passes on to the queue head.
        if (ChallengerIndex == 0 || LeagueEntryIsFree(challenger)) {
          if (ChallengerIndex < 0) {
            ++ChallengerIndex;
            if (ChallengerIndex == 0) ChallengerIndex = 29;
          } else {
            --ChallengerIndex;
          }
        } else {
          challengerSettled = true;
        }
      }
      if (!defenderSettled) {
        if (LeagueEntryIsFree(defender)) {
          --DefenderIndex;
          if (DefenderIndex < 0) {
            DefenderIndex = 0;
            defenderSettled = true;
          }
        } else {
          defenderSettled = true;
        }
      }
      if (challengerSettled && defenderSettled && challenger.Name == defender.Name) {
        // Either answer fights the pair as it stands.
        host.Ask("Challenger and Defender are the same bot.  Continue with this Challenger?", "Identical Bots",
                 Host::Answer::Yes);
      }
    }

    if (LeagueEntryIsFree(LeagueTable[0])) {
      // The top place is free: the challenger takes it without a fight.
      if (ChallengerIndex < 0) {
        LeagueTable[0] = QueueEntry(ChallengerIndex);
      } else {
        LeagueTable[0] = LeagueEntry(ChallengerIndex);
        HDRoutines::ClearLeagueEntrant(ChallengerIndex);
        ChallengerIndex = -1;
      }
      LeagueRoundDone();
      continue;
    }
    if (DefenderIndex != 29 && ChallengerIndex < 0) {
      // The queue challenger passed free places at the bottom: it takes the one
      // just below the defender.
      SpeciesRecord& queued = QueueEntry(ChallengerIndex);
      LeagueTable[static_cast<std::size_t>(DefenderIndex + 1)] = queued;
      queued.Name.clear();
      ChallengerIndex = static_cast<std::int16_t>(DefenderIndex + 1);
    }
    SetMatchColors(LiveSettings);
    SetMatchColors(TmpOtps);
    return;
  }
}

void LeagueRoundDone() {
  if (!LeagueEntryIsFree(ChallengerTable[1])) {
    for (std::size_t i = 0; i < LeagueRanks; ++i) ChallengerTable[i] = ChallengerTable[i + 1];
    ChallengerTable[LeagueRanks - 1].Name.clear();
  } else {
    EndLeague();
  }
  ChallengerIndex = -1;
  DefenderIndex = 29;
  CopySettings(TmpOtps, LiveSettings);
}

void LeagueMove(const std::string& winnerKey) {
  // The winner is known by its species key, so an entrant whose file name has
  // another extension than ".txt" can win its place too.
  auto won = [&winnerKey](const SpeciesRecord& e) { return !e.Name.empty() && ContestantKey(e.Name) == winnerKey; };
  const bool defenderInRange = DefenderIndex >= 0 && DefenderIndex < LeagueRanks;
  if (defenderInRange && won(LeagueTable[static_cast<std::size_t>(DefenderIndex)])) {
    ChallengerIndex = -1;
    DefenderIndex = 29;
    LeagueRoundDone();
  } else if (defenderInRange && ChallengerIndex < 0 && -1 - ChallengerIndex < ChallengerTableSize &&
             won(QueueEntry(ChallengerIndex))) {
    SpeciesRecord& defender = LeagueTable[static_cast<std::size_t>(DefenderIndex)];
    if (!LeagueEntryIsFree(defender)) std::swap(defender, QueueEntry(ChallengerIndex));
    ChallengerIndex = DefenderIndex;
    --DefenderIndex;
  } else if (defenderInRange && ChallengerIndex > 0 && ChallengerIndex < LeagueTableSize &&
             won(LeagueTable[static_cast<std::size_t>(ChallengerIndex)])) {
    std::swap(LeagueEntry(ChallengerIndex), LeagueEntry(DefenderIndex));
    ChallengerIndex = DefenderIndex;
    --DefenderIndex;
  } else if (ChallengerIndex == 0) {
    Host::Get().Message("Unknown Winner.  Poor programmer to blame.", "Get a Real Job");
  }
  if (DefenderIndex == -1) {
    ChallengerIndex = -1;
    DefenderIndex = 29;
    if (LeagueEntryIsFree(ChallengerTable[0])) LeagueRoundDone();
  }
  FinishLeagueMatch();
}

}  // namespace F1Mode
