#pragma once
// The internet options: who this simulation is on the exchange server and how it
// reaches the server. The settings dialog and the internet settings file fill
// them; the exchange reads them. One instance each for the whole process.

#include "net/FtpClient.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace IntOpts {

// The user's nickname: names the own population file (nickname + ".pop") and is
// written as owner into organism and population files.
inline std::string InternetNickname;
inline std::string FtpServerName;  // host name of the exchange server
inline std::string FtpLogin;       // user name on the server
inline std::string FtpPassword;    // kept in memory only; never written to a file
inline std::string FtpFolder;      // stored, not used by the exchange
inline std::string FtpProxy;       // read from the internet settings file, not used

// Consecutive failed exchanges with the server; 0 at every start of a simulation.
// It stops at 255 instead of wrapping, so a long time offline never looks like a
// fresh run of failures.
inline std::uint8_t FtpFailures = 0;
inline void CountFtpFailure() {
  if (FtpFailures < 255) ++FtpFailures;
}

// The password lives in the desktop's keyring, never in a file. RecallPassword
// takes it at start-up (after the internet settings file was read): from the
// environment variable VIVARIX_FTP_PASSWORD when set (the headless runner, tests),
// otherwise from the keyring. RememberPassword keeps FtpPassword after the user
// changed it, and moves one that an older settings file held in clear into the
// keyring. Where no keyring answers, the user is told once and the password is
// kept for this run only.
void RecallPassword();
void RememberPassword();
// Forgets what this run knew of the keyring, as at start-up (for tests).
void ForgetKeptPassword();

// ---------------------------------------------------------------------------
// The exchange with the server. Every operation opens a connection of its own
// (FtpSetup) and closes it (FtpClose) before it returns. While a command runs the
// UI thread waits for it in FtpWait, pumping window events; the world is touched
// on the UI thread only.

// The client used from now on; nullptr puts back the libcurl one.
void SetTransport(FtpTransport* transport);

// The account of the settings: FtpServerName ("host" or "host:port", port 21 when
// none is given), FtpLogin and FtpPassword. Nothing when the server name is empty
// or could change the address (blanks, "/", "@", control characters, a bad port).
std::optional<FtpAccount> AccountFromSettings();

// A server's name for a file, taken only when it can name nothing but a file in the
// one local folder it goes to and is no command: no separator, drive colon, double
// quote, wildcard or control character, not "." or "..".
bool IsSafeRemoteName(const std::string& name);

// Entry 0 the number of names as text, entries 1..150 the names.
constexpr int ListingTableSize = 151;
using ListingTable = std::array<std::string, ListingTableSize>;

void FtpSetup();
void FtpClose();
bool FtpUpload(const std::string& remoteName, const std::string& localPath, const std::string& serverFolder);
bool FtpGet(const std::string& name, const std::filesystem::path& localFolder);
bool FetchOrganism(const std::string& name);
bool FtpDelete(const std::string& name);
std::string FtpDir();
void ListOrganismFiles(const std::string& listing, ListingTable& table);
void ListPopulationFiles(const std::string& listing, ListingTable& table);
bool FetchOrganisms(std::int16_t budget, std::int16_t teleporter);
bool FetchPopulations();

// The upload name of an organism leaving through an internet teleporter, from
// `date` (local) and the live settings; draws one number from the simulation's
// generator. The overload without a date takes today's.
std::string OrganismFileName(const std::tm& date);
std::string OrganismFileName();

// Runs `work` on a worker thread while the calling (UI) thread pumps window
// events; returns its result. An exception of `work` comes back here.
void FtpWait(const std::function<void()>& work);

}  // namespace IntOpts
