/*
 * Carries what the user left in the settings dialog into the running program, and fills the
 * dialog's boxes from stored settings. Both buttons work on the edit copy TmpOtps: they first put
 * box contents and run-time values into it, then CopySettings carries it over to LiveSettings, so
 * a value set in TmpOtps after that copy would not reach the simulation. OKButton_Click keeps the
 * current run and its counters, while StartNew_Click resets them and starts a new one. Internet
 * values bypass the edit copy and go straight to the IntOpts globals and the settings file.
 */
#include "settings/optionsform.h"

#include "net/F1Mode.h"
#include "net/IntOpts.h"
#include "net/LeagueForm.h"
#include "settings/SettingsRecord.h"
#include "storage/Database.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Numbers.h"
#include "app/localizzazione.h"

#include <algorithm>
#include <exception>

namespace optionsform {

namespace {

// A box's number rounded half to even into 16 bits (a text that is no number
// gives 0, a number beyond the field is held at its end).
std::int16_t BoxNumber(const std::string& text) { return Numbers::ToInt16(Numbers::Val(text)); }

// Only spaces are cut, so a tab or line break at either end stays. A text of nothing but spaces
// gives an empty one.
std::string Trimmed(const std::string& text) {
  auto b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  auto e = text.find_last_not_of(' ');
  return text.substr(b, e - b + 1);
}

void RefillSpeciesBox(const DialogBoxes& boxes) { Host::Get().RefillSpeciesBox(SpeciesBoxEntries(boxes)); }

void TakeAutosaveAndGraphBoxes(const DialogBoxes& boxes) {
  TmpOtps.AutosaveSimMinutes = BoxNumber(boxes.AutoSimTxt);
  TmpOtps.AutosaveRobMinutes = BoxNumber(boxes.AutoRobTxt);
  TmpOtps.AutosaveSimName = boxes.AutoSimPath;
  TmpOtps.AutosaveRobName = boxes.AutoRobPath;
  TmpOtps.GraphInterval = BoxNumber(boxes.ChartInterval);
}

// "Change" passes true for trimNickname and "Start new" passes false, so " Bob " is stored as
// "Bob" by the first and with its spaces by the second.
void TakeInternetBoxes(const InternetBoxes& boxes, bool trimNickname) {
  IntOpts::InternetNickname = trimNickname ? Trimmed(boxes.IntName) : boxes.IntName;
  IntOpts::FtpServerName = boxes.FtpSrv;
  IntOpts::FtpFolder = boxes.IntFolder;
  IntOpts::FtpPassword = boxes.password;
  IntOpts::FtpLogin = boxes.Loginname;
  IntOpts::RememberPassword();
}

// LoadInternetSettings clears InternetSettingsKnown when reading fails; nothing is written then,
// so the unreadable file is not overwritten with box contents. A failed write only shows a
// message, and the calling button carries on with the values already in IntOpts.
void WriteInternetFile(const InternetBoxes& boxes) {
  if (!InternetSettingsKnown) return;
  try {
    WriteIntSett(boxes);
  } catch (const std::exception& e) {
    Host::Get().Message(e.what());
  }
}

}  // namespace

void LoadInternetSettings() {
  InternetBoxes boxes;
  try {
    IntSettLoad(boxes);
    InternetSettingsKnown = true;
  } catch (const std::exception& e) {
    InternetSettingsKnown = false;
    Host::Get().Message(std::string("The internet settings could not be read and are left as they are: ") + e.what());
  }
}

DialogBoxes BoxesFromSettings(const SettingsRecord& s) {
  DialogBoxes b;
  b.AutoSimTxt = Numbers::Plain(std::int64_t{s.AutosaveSimMinutes});
  b.AutoRobTxt = Numbers::Plain(std::int64_t{s.AutosaveRobMinutes});
  b.AutoSimPath = s.AutosaveSimName;
  b.AutoRobPath = s.AutosaveRobName;
  b.ChartInterval = Numbers::Plain(std::int64_t{s.GraphInterval});
  b.Internet.IntName = IntOpts::InternetNickname;
  b.Internet.FtpSrv = IntOpts::FtpServerName;
  b.Internet.password = IntOpts::FtpPassword;
  b.Internet.IntFolder = IntOpts::FtpFolder;
  b.Internet.Loginname = IntOpts::FtpLogin;
  for (int k = 0; k < SpeciesInUse(s); ++k) b.SpecList.push_back(s.Specie[k].Name);
  return b;
}

// The resource text goes in front of the species names, so the name at index k of SpecList lands
// at index k + 1: two species give three entries. A missing resource leaves an empty first entry,
// which keeps that shift intact.
std::vector<std::string> SpeciesBoxEntries(const DialogBoxes& boxes) {
  std::vector<std::string> entries;
  entries.reserve(boxes.SpecList.size() + 1);
  entries.push_back(localizzazione::LoadResString(20012).value_or(""));
  entries.insert(entries.end(), boxes.SpecList.begin(), boxes.SpecList.end());
  return entries;
}

bool OKButton_Click(const DialogBoxes& boxes) {
  // A refused "Change" leaves the contest alone: the test comes before the
  // counters are cleared, so a running contest does not lose its rounds.
  if (TmpOtps.F1Conditions != 0) {
    Host::Get().Message(
        "You cannot change settings in the middle of a contest. Please restart the SIM or disable F1 mode if you "
        "wish to continue.");
    return false;
  }
  F1Mode::ContestNumber = 0;
  F1Mode::RestartCount = 0;
  RefillSpeciesBox(boxes);
  Canc = 0;
  TakeAutosaveAndGraphBoxes(boxes);
  TmpOtps.RestartOnDeath = F1Mode::RestartSimOption;
  TakeInternetBoxes(boxes.Internet, true);
  IntOpts::FtpFailures = 0;
  WriteInternetFile(boxes.Internet);

  // These steps adjust the edit copy before CopySettings overwrites the live record. With a live
  // LastUniqueId of 500 and an edit copy still at 420, 500 is kept.
  KeepLiveCounters(LiveSettings, TmpOtps);
  // Run-time values the edit copy may hold stale: robot ids must stay unique, and
  // a multiplier parked while costs are suspended must come back as it was.
  TmpOtps.LastUniqueId = std::max(LiveSettings.LastUniqueId, TmpOtps.LastUniqueId);
  TmpOtps.SavedCostMultiplier = LiveSettings.SavedCostMultiplier;
  CopySettings(LiveSettings, TmpOtps);

  // The view takes its size from LiveSettings, so this has to follow the copy.
  Form1::ScaleWidth = static_cast<float>(LiveSettings.FieldWidth);
  Form1::ScaleHeight = static_cast<float>(LiveSettings.FieldHeight);
  Form1::visiblew = static_cast<float>(LiveSettings.FieldWidth);
  Form1::visibleh = LiveSettings.FieldHeight;
  Host::Get().ShowArena();
  Host::Get().EnableTimer(Host::Services::Timer::Seconds, true);
  Form1::Active = true;
  return true;
}

bool StartNew_Click(const DialogBoxes& boxes) {
  Host::Services& host = Host::Get();
  // The question is asked only while the main form is visible. Any answer but Yes returns before a
  // counter, setting or the database has been touched.
  if (Form1::Visible &&
      host.Ask("Are you sure?", "About to start a new simulation", Host::Answer::Yes) != Host::Answer::Yes)
    return false;
  F1Mode::ContestNumber = 0;
  F1Mode::RestartCount = 0;
  TmpOtps.TotalCycles = -1;
  MDIForm1::visualize = -1;
  host.ShowVideoNotice(false);
  Database::CloseDatabase();
  RefillSpeciesBox(boxes);

  // The preset comes before the population loop, the contest flags and the copy, so they all see
  // what it changes.
  if (TmpOtps.F1Conditions == -1) ApplyF1Preset(TmpOtps);
  for (int k = 0; k < SpeciesInUse(TmpOtps); ++k) {
    TmpOtps.Specie[k].Population = TmpOtps.Specie[k].StartCount;
    TmpOtps.Specie[k].SubSpeciesCounter = 0;
  }
  F1Mode::F1ContestOn = TmpOtps.F1Conditions;
  MDIForm1::F1Piccy = F1Mode::F1ContestOn != 0;
  host.RefreshContestWindow();
  TmpOtps.RestartOnDeath = F1Mode::RestartSimOption;
  TakeAutosaveAndGraphBoxes(boxes);
  TmpOtps.SpeciesCount = Numbers::ClampRange16(static_cast<std::int64_t>(boxes.SpecList.size()), 0, MaxSpeciesCount);
  Canc = 0;
  TakeInternetBoxes(boxes.Internet, false);
  WriteInternetFile(boxes.Internet);

  if (F1Mode::LeagueOn == -1) host.ShowLeagueWindow();
  // LeagueOnStart is read from the live record just below, so the copy must come first.
  CopySettings(LiveSettings, TmpOtps);
  if (LiveSettings.LeagueOnStart == -1) {
    F1Mode::LeagueOn = -1;
    F1Mode::BuildChallengers();
    F1Mode::StartLeague();
    LeagueForm::F1ChallengeOption_Click();
  }
  if (Form1::Active) host.EnableTimer(Host::Services::Timer::Seconds, true);

  // The first round of the restart loop: every later restart request is answered
  // by the main loop with a fresh StartSimul of the same settings.
  F1Mode::RestartRequest = 0;
  Form1::StartSimul();
  Form1::EnterMainLoop(Form1::Starter::StartNew);
  return true;
}

}  // namespace optionsform
