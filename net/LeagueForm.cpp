/*
 * Fills View with either the league ranks or the challenger queue and asks the host to draw it.
 * Both list operations erase the highlights first, then copy the names and set the new highlights,
 * and call RefreshLeagueList last, so the host finds View complete. The sign of the challenger
 * index chooses the table: from 0 up it is a league slot, below 0 a queue slot.
 */
#include "net/LeagueForm.h"

#include "net/F1Mode.h"
#include "net/LeagueTableFile.h"
#include "app/Host.h"

namespace LeagueForm {

namespace {

// N must be at least NameLabels: the loop reads that many entries without checking N.
template <std::size_t N>
void ShowEntries(const std::array<SpeciesRecord, N>& table) {
  for (int a = 0; a < NameLabels; ++a) {
    const SpeciesRecord& e = table[static_cast<std::size_t>(a)];
    const bool shown = !F1Mode::LeagueEntryIsFree(e);
    View.Visible[a] = shown;
    View.Robname[a] = shown ? F1Mode::ContestantKey(e.Name) : std::string();
  }
}

// An index outside the labels is ignored, so a queue challenger at -3 marks no league label.
void Highlight(int index) {
  if (index >= 0 && index < NameLabels) View.Highlighted[index] = true;
}

}  // namespace

void Erase_League_Highlights() {
  View.Highlighted.fill(false);
  Host::Get().ClearLeagueHighlights();
}

void ShowChallenger() {
  const int ci = F1Mode::ChallengerIndex;
  SpeciesRecord* challenger = nullptr;
  // Index -1 gives queue slot 0, and -5 gives slot 4. The pointer leads into the table itself, so
  // the placeholder name stays in the queue.
  if (ci < 0 && -1 - ci < F1Mode::ChallengerTableSize) {
    challenger = &F1Mode::ChallengerTable[static_cast<std::size_t>(-1 - ci)];
    if (challenger->Name.empty()) challenger->Name = "EMPTY.TXT";
  } else if (ci >= 0 && ci < F1Mode::LeagueTableSize) {
    challenger = &F1Mode::LeagueTable[static_cast<std::size_t>(ci)];
  }
  View.Robname[NameLabels] = challenger ? F1Mode::ContestantKey(challenger->Name) : std::string();
}

void HighlightDefender() { Highlight(F1Mode::DefenderIndex); }
void HighlightLeagueChallenger() { Highlight(F1Mode::ChallengerIndex); }
void HighlightListChallenger() { Highlight(-1 - F1Mode::ChallengerIndex); }

void F1ChallengeOption_Click() {
  Erase_League_Highlights();
  View.Shown = List::League;
  ShowEntries(F1Mode::LeagueTable);
  HighlightDefender();
  if (F1Mode::ChallengerIndex >= -30 && F1Mode::ChallengerIndex <= 29) ShowChallenger();
  if (F1Mode::ChallengerIndex > 0) HighlightLeagueChallenger();
  Host::Get().RefreshLeagueList();
}

void ChallengersOption_Click() {
  Erase_League_Highlights();
  View.Shown = List::Challengers;
  ShowEntries(F1Mode::ChallengerTable);
  ShowChallenger();
  if (F1Mode::ChallengerIndex < 0) HighlightListChallenger();
  Host::Get().RefreshLeagueList();
}

void RefreshList() {
  // Down decides, not Shown: if the league code has shown the other list meanwhile, this returns
  // to the pressed button's list.
  if (View.Down == List::League)
    F1ChallengeOption_Click();
  else
    ChallengersOption_Click();
}

void PressF1ChallengeOption() {
  View.Down = List::League;
  F1ChallengeOption_Click();
}

void PressChallengersOption() {
  View.Down = List::Challengers;
  ChallengersOption_Click();
}

void Save_Click() {
  if (HDRoutines::WriteLeagueTable() != -1) Host::Get().Message("League file saved successfully.", "Saving league...");
}

bool Reset_Click() {
  return Host::Get().Ask("This will reload all league settings, losing current results.  Are you sure?",
                         "Reset League", Host::Answer::No) == Host::Answer::Yes;
}

}  // namespace LeagueForm
