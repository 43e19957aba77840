#pragma once
// The league window "League Table" without the window: which list it shows (the
// league's 30 ranks or the challenger queue), the names and rank numbers shown,
// the highlights on the defender and the challenger, the current challenger, and
// its File menu. The Qt window (gui::LeagueForm) only renders View; the league
// code and "Start new" call the operations below, and each tells the program to
// render (Host::RefreshLeagueList, Host::ClearLeagueHighlights).

#include <array>
#include <cstdint>
#include <string>

namespace LeagueForm {

constexpr int NameLabels = 30;  // Robname1(0..29); Robname1(30) is the current challenger

enum class List : std::uint8_t { None, League, Challengers };

struct LeagueWindowView {
  std::string F1ChallengeCaption = "F1 Challange League";
  // The list button the user pressed last (it stays down); the league code shows
  // a list without pressing a button.
  List Down = List::None;
  List Shown = List::None;
  std::array<std::string, NameLabels + 1> Robname{};
  std::array<bool, NameLabels> Visible{};      // the name label and its rank number
  std::array<bool, NameLabels> Highlighted{};  // opaque dark red behind the name
};
inline LeagueWindowView View;

// Shows the league's ranks, with the defender and a challenger holding a place
// highlighted.
void F1ChallengeOption_Click();
// Shows the challenger queue, with a challenger from the queue highlighted.
void ChallengersOption_Click();
// The list of the button that is down: the league with "F1 Challange League"
// down, else the queue.
void RefreshList();
// The user presses one of the two buttons: it stays down and shows its list.
void PressF1ChallengeOption();
void PressChallengersOption();

// Every name label transparent again.
void Erase_League_Highlights();
// The current challenger's name into Robname1(30); a nameless queue head becomes
// "EMPTY.TXT" first.
void ShowChallenger();
void HighlightDefender();
void HighlightLeagueChallenger();
void HighlightListChallenger();

// File > Save: the league file written; "League file saved successfully." unless
// the writer failed (it says why itself).
void Save_Click();
// File > Reset: true when the user agrees to reload the league, losing the
// current results; the program then runs "Start new".
bool Reset_Click();

}  // namespace LeagueForm
