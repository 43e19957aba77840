/*
 * Drives the league code through its globals and reads the outcome from the rank table, the queue,
 * the live settings and what the host recorded. Member initialisers copy the globals while the
 * test object is built, SetUp then resets them and installs the host, and TearDown removes the
 * host and writes the copies back. StartNewLeague keeps a fixed order: species into the live
 * settings, the queue built from them, then the league started.
 */
#pragma once
// A league without a simulation: a recording host, a throw-away program folder,
// and every global of the league, the contest and the settings saved and put
// back around each test.

#include "net/F1Mode.h"
#include "net/LeagueForm.h"
#include "settings/SettingsRecord.h"
#include "settings/optionsform.h"
#include "app/Forms.h"
#include "app/Host.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace leaguetest {

struct LeagueHost : Host::Services {
  std::vector<std::string> messages;   // text, then " | " and the title
  std::vector<std::string> questions;
  std::function<Host::Answer(const std::string&)> answer;
  int hidden = 0;
  int pumps = 0;
  void Message(const std::string& text, const std::string& title) override { messages.push_back(text + " | " + title); }
  Host::Answer Ask(const std::string& text, const std::string&, Host::Answer fallback) override {
    questions.push_back(text);
    // With no answer function set, a question returns the caller's own fallback, so a test sets
    // one only when the reply matters.
    return answer ? answer(text) : fallback;
  }
  void HideLeagueWindow() override { ++hidden; }
  void PumpEvents() override { ++pumps; }
};

class LeagueTest : public ::testing::Test {
 protected:
  // DefenderIndex and ChallengerIndex are not reset here, so a test that calls NextLeagueMatch
  // itself sets both first.
  void SetUp() override {
    F1Mode::LeagueTable = {};
    F1Mode::ChallengerTable = {};
    F1Mode::LeagueOn = 0;
    F1Mode::RerunLeague = 0;
    F1Mode::LeagueName.clear();
    F1Mode::F1ContestOn = -1;
    LeagueForm::View = {};
    LiveSettings = SettingsRecord{};
    TmpOtps = SettingsRecord{};
    optionsform::Leaguename = "T";
    Form1::Active = true;
    Host::Install(&host);
  }
  void TearDown() override {
    // The host is a member of this object and is destroyed with it, so the installed pointer must
    // go first.
    Host::Install(nullptr);
    F1Mode::LeagueTable = savedLeague;
    F1Mode::ChallengerTable = savedQueue;
    // These flags have no saved copy; they go back to off whatever they held before.
    F1Mode::LeagueOn = 0;
    F1Mode::RerunLeague = 0;
    F1Mode::LeagueName = savedName;
    F1Mode::F1ContestOn = 0;
    F1Mode::DefenderIndex = savedDefender;
    F1Mode::ChallengerIndex = savedChallenger;
    F1Mode::RestartRequest = 0;
    LeagueForm::View = {};
    LiveSettings = savedLive;
    TmpOtps = savedEdit;
    optionsform::Leaguename = savedBox;
    Form1::Active = savedActive;
  }

  // A challenger of the settings: a shipped-looking species of five robots.
  static SpeciesRecord Bot(const std::string& name) {
    SpeciesRecord s;
    s.Name = name;
    s.Path = "&#\\robots";
    s.StartCount = 5;
    s.StartEnergy = 3000;
    s.PosBottom = 1;
    s.PosRight = 1;
    return s;
  }

  // The live settings' species, species 0 a vegetable.
  static void Species(const std::vector<std::string>& challengers) {
    LiveSettings.Specie[0] = Bot("Clover.txt");
    // Veg set to -1 keeps a species out of the challenger queue.
    LiveSettings.Specie[0].Veg = -1;
    int k = 1;
    for (const std::string& c : challengers) LiveSettings.Specie[k++] = Bot(c);
    // k ends one past the last species: two challengers fill 1 and 2 and give a count of 3.
    LiveSettings.SpeciesCount = static_cast<std::int16_t>(k);
  }

  // A new league (no file yet) with these challengers, as "Start new" starts it.
  void StartNewLeague(const std::vector<std::string>& challengers) {
    Species(challengers);
    F1Mode::LeagueOn = -1;
    F1Mode::BuildChallengers();
    F1Mode::StartLeague();
  }

  // Indexes start at 0, so Rank(0) is rank 1.
  static std::string Rank(int index) { return F1Mode::LeagueTable[static_cast<std::size_t>(index)].Name; }
  static std::string Queued(int index) { return F1Mode::ChallengerTable[static_cast<std::size_t>(index)].Name; }
  // A match that is set up has the challenger as species 1 and the defender as species 2.
  static std::string Challenger() { return LiveSettings.Specie[1].Name; }
  static std::string Defender() { return LiveSettings.Specie[2].Name; }

  LeagueHost host;
  TempProgramFolder folder;

 private:
  // These copies must be taken at construction; after SetUp's resets they would hold only emptied
  // values.
  decltype(F1Mode::LeagueTable) savedLeague = F1Mode::LeagueTable;
  decltype(F1Mode::ChallengerTable) savedQueue = F1Mode::ChallengerTable;
  std::string savedName = F1Mode::LeagueName;
  std::int16_t savedDefender = F1Mode::DefenderIndex;
  std::int16_t savedChallenger = F1Mode::ChallengerIndex;
  SettingsRecord savedLive = LiveSettings;
  SettingsRecord savedEdit = TmpOtps;
  std::string savedBox = optionsform::Leaguename;
  bool savedActive = Form1::Active;
};

}  // namespace leaguetest
