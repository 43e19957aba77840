#include "net/IntOpts.h"

#include "net/LogForm.h"
#include "settings/SettingsRecord.h"
#include "storage/stringops.h"
#include "world/Common.h"
#include "app/Host.h"
#include "world/Numbers.h"
#include "world/Teleport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <exception>
#include <future>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace IntOpts {

namespace {

constexpr const char* ExchangeRoot = "/FTP";
constexpr const char* ServerBots = "/FTP/Internet/F1/bots";
constexpr const char* ServerPopulations = "/FTP/Internet/F1/pop";
constexpr const char* InFolder = "&#\\Transfers\\F1\\in";
constexpr const char* PopulationFolder = "&#\\Transfers\\F1";
// A download is written under its name and this suffix and renamed when whole; the
// folder scans of the teleporters pass such files by.
constexpr std::string_view PartialSuffix = ".saving";

// A failure that ends the operation under way (the server unreachable, a folder
// that cannot be entered, a listing that does not come).
class FtpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr const char* PasswordSecret = "ftp-password";
constexpr const char* PasswordVariable = "VIVARIX_FTP_PASSWORD";

// What the keyring holds, as far as this run knows.
std::optional<std::string> keptPassword;
bool toldNoKeyring = false;

FtpTransport* transport = nullptr;
std::unique_ptr<FtpConnection> session;

FtpTransport& Transport() { return transport ? *transport : CurlTransport(); }

FtpReply Run(const std::function<FtpReply(FtpConnection&)>& command) {
  if (!session) return {false, "not connected"};
  FtpReply reply;
  FtpConnection& c = *session;
  FtpWait([&] { reply = command(c); });
  return reply;
}

void Require(const FtpReply& reply) {
  if (!reply.ok) throw FtpError(reply.error);
}

void ChangeFolder(const std::string& folder) {
  Require(Run([&](FtpConnection& c) { return c.ChangeFolder(folder); }));
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void ListFiles(const std::string& listing, ListingTable& table, std::string_view extension) {
  int k = 1;
  std::size_t begin = 0;
  while (true) {
    const std::size_t crlf = listing.find("\r\n", begin);
    // A line of 0 or 1 characters ends the listing, as does a last line without
    // its CR LF.
    if (crlf == std::string::npos || crlf - begin < 2) break;
    const std::string line = listing.substr(begin, crlf - begin);
    begin = crlf + 2;
    if (line.find('/') != std::string::npos || line.size() <= 4 || !EndsWith(line, extension)) continue;
    if (!IsSafeRemoteName(line)) continue;
    if (k >= ListingTableSize) continue;  // the table is full; the rest wait for a later poll
    table[k++] = line;
  }
  table[0] = std::to_string(k - 1);
}

int CountOf(const ListingTable& table) {
  const std::string& n = table[0];
  if (n.empty() || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return std::min(std::stoi(n), ListingTableSize - 1);
}

bool TeleporterExists(int t) { return t >= 1 && t <= TeleporterCount && t < TeleporterTableSize && TeleporterTable[t].Exist; }

void SetConnected(int t, bool reached) {
  if (TeleporterExists(t)) TeleporterTable[t].Connected = Numbers::Flag(reached);
  Host::Get().ShowInternetStatus(reached);
}

// Int of the Part: the floor of the exact product of the stored float and 100.
std::string Hundredths(float v) {
  const double product = std::floor(static_cast<double>(v) * 100.0);
  if (!std::isfinite(product)) return "0";
  return Numbers::Plain(static_cast<std::int64_t>(std::clamp(product, -9.0e15, 9.0e15)));
}

void RemoveQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

}  // namespace

void RecallPassword() {
  if (const char* given = std::getenv(PasswordVariable)) {
    FtpPassword = given;
    keptPassword = FtpPassword;
    return;
  }
  if (!FtpPassword.empty()) {
    // An older settings file held it in clear; the file has been blanked.
    RememberPassword();
    return;
  }
  if (std::optional<std::string> kept = Host::Get().LoadSecret(PasswordSecret)) {
    FtpPassword = *kept;
    keptPassword = std::move(kept);
  }
}

void RememberPassword() {
  if (keptPassword && *keptPassword == FtpPassword) return;
  if (!keptPassword && FtpPassword.empty()) return;  // nothing known, nothing to keep
  if (Host::Get().StoreSecret(PasswordSecret, FtpPassword)) {
    keptPassword = FtpPassword;
    return;
  }
  if (toldNoKeyring) return;
  toldNoKeyring = true;
  Host::Get().Message("No keyring answered: the FTP password is kept only until the program ends.");
}

void ForgetKeptPassword() {
  keptPassword.reset();
  toldNoKeyring = false;
}

void SetTransport(FtpTransport* t) {
  session.reset();
  transport = t;
}

std::optional<FtpAccount> AccountFromSettings() {
  std::string host = FtpServerName;
  int port = 21;
  if (host.empty()) return std::nullopt;
  const std::size_t colon = host.rfind(':');
  if (colon != std::string::npos) {
    const std::string digits = host.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    port = std::stoi(digits);
    if (port < 1 || port > 65535) return std::nullopt;
    host.resize(colon);
  }
  if (host.empty() || host.size() > 253) return std::nullopt;
  for (const char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u == 127 || std::string_view("/\\@:?#[]%\"").find(c) != std::string_view::npos)
      return std::nullopt;
  }
  return FtpAccount{host, port, FtpLogin, FtpPassword};
}

bool IsSafeRemoteName(const std::string& name) {
  if (!stringops::IsPlainFileName(name)) return false;
  return name.find_first_of(":\"*?<>|\\/") == std::string::npos;
}

void FtpWait(const std::function<void()>& work) {
  std::packaged_task<void()> task(work);
  std::future<void> done = task.get_future();
  std::thread worker(std::move(task));
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) Host::Get().PumpEvents();
  worker.join();
  done.get();
}

void FtpSetup() {
  FtpClose();
  const std::optional<FtpAccount> account = AccountFromSettings();
  if (!account) throw FtpError("no usable server name");
  session = Transport().Open(*account);
  if (!session) throw FtpError("no client");
}

void FtpClose() {
  if (!session) return;
  std::unique_ptr<FtpConnection> closing = std::move(session);
  // The QUIT is a round trip too; its failure is of no interest.
  try {
    FtpWait([&] { closing.reset(); });
  } catch (...) {
  }
}

bool FtpUpload(const std::string& remoteName, const std::string& localPath, const std::string& serverFolder) {
  try {
    FtpSetup();
    ChangeFolder(ExchangeRoot + serverFolder);
    if (!IsSafeRemoteName(remoteName)) throw FtpError("unsafe name");
    // Only the server's final reply to the transfer makes it a success; until then
    // the file stays here for a later poll.
    Require(Run([&](FtpConnection& c) { return c.Put(fs::path(localPath), remoteName); }));
    FtpClose();
    std::error_code ec;
    fs::remove(fs::path(localPath), ec);
    if (ec) throw FtpError("the local file stays");
    return true;
  } catch (const std::exception&) {
    FtpClose();
    LogForm::AddLog("Unable to upload organism");
    return false;
  }
}

bool FtpGet(const std::string& name, const fs::path& localFolder) {
  if (!IsSafeRemoteName(name)) return false;
  const fs::path target = localFolder / name;
  const fs::path partial = localFolder / (name + std::string(PartialSuffix));
  // The file already there is replaced only by a whole new one.
  const FtpReply reply = Run([&](FtpConnection& c) { return c.Get(name, partial); });
  std::error_code ec;
  if (reply.ok) fs::rename(partial, target, ec);
  if (!reply.ok || ec) {
    RemoveQuietly(partial);
    return false;
  }
  return true;
}

bool FetchOrganism(const std::string& name) {
  const fs::path in = stringops::NativePath(InFolder);
  // Another participant's organism of the same name waits here to be loaded: this
  // one stays queued on the server for a later poll.
  std::error_code ec;
  if (fs::exists(in / name, ec) || ec) return false;
  return FtpGet(name, in);
}

bool FtpDelete(const std::string& name) {
  if (!IsSafeRemoteName(name)) return false;
  return Run([&](FtpConnection& c) { return c.Delete(name); }).ok;
}

std::string FtpDir() {
  std::string listing;
  Require(Run([&](FtpConnection& c) { return c.List(listing); }));
  return listing;
}

void ListOrganismFiles(const std::string& listing, ListingTable& table) { ListFiles(listing, table, ".vxg"); }

void ListPopulationFiles(const std::string& listing, ListingTable& table) { ListFiles(listing, table, ".pop"); }

namespace {

// A new connection in `folder`, its listing parsed into `table`; the number of
// names taken.
int ListServerFolder(const char* folder, void (*parse)(const std::string&, ListingTable&), ListingTable& table) {
  FtpSetup();
  ChangeFolder(folder);
  parse(FtpDir(), table);
  return CountOf(table);
}

// A fetch that failed on the server's account: its connection closed and the
// failure counted; from the third one in a row the log says what the program does
// instead.
void FetchFailed(const char* instead) {
  FtpClose();
  CountFtpFailure();
  if (FtpFailures > 2) LogForm::AddLog(std::string("Server unreachable.  ") + instead);
}

}  // namespace

bool FetchOrganisms(std::int16_t budget, std::int16_t teleporter) {
  SetConnected(teleporter, true);
  try {
    ListingTable table;
    const int count = ListServerFolder(ServerBots, ListOrganismFiles, table);
    if (count == 0) {
      FtpClose();
      return false;
    }
    int k = std::min<int>(budget, count);
    while (k > 0) {
      if (!FetchOrganism(table[k])) break;
      if (!FtpDelete(table[k])) {
        // Still on the server, so another participant may take it: this copy goes,
        // or the organism would live in two arenas.
        RemoveQuietly(stringops::NativePath(InFolder) / table[k]);
        break;
      }
      --k;
    }
    FtpClose();
    FtpFailures = 0;
    return k == 0;
  } catch (const std::exception&) {
    SetConnected(teleporter, false);
    FetchFailed("Teleporting intrasim.");
    return false;
  }
}

bool FetchPopulations() {
  try {
    ListingTable table;
    const int count = ListServerFolder(ServerPopulations, ListPopulationFiles, table);
    if (count == 0) {
      FtpClose();
      return false;
    }
    const fs::path folder = stringops::NativePath(PopulationFolder);
    int k = count;
    while (k > 0) {
      if (!FtpGet(table[k], folder)) break;
      --k;
    }
    FtpClose();
    FtpFailures = 0;
    return k == 0;
  } catch (const std::exception&) {
    FetchFailed("Internet stats not updated.");
    return false;
  }
}

std::string OrganismFileName(const std::tm& date) {
  const SettingsRecord& s = LiveSettings;
  std::string name = "dt";
  for (const int part : {date.tm_year + 1900, date.tm_mon + 1, date.tm_mday}) {
    const int two = ((part % 100) + 100) % 100;
    name += static_cast<char>('0' + two / 10);
    name += static_cast<char>('0' + two % 10);
  }
  name += "cn00";
  name += "mf" + Hundredths(s.MoveEfficiency);
  name += "bm" + Hundredths(s.Brownian);
  name += "sf" + Hundredths(s.LegacySF);
  name += "ac" + Hundredths(s.LegacyAC);
  name += "sc" + Hundredths(s.Costs[CostIndex::StoreCost]);
  name += "ce" + Hundredths(s.Costs[CostIndex::ShotCost]);
  if (s.ShotExchangeIsProp != 0)
    name += "et" + Hundredths(s.ShotExchangeProp) + "tt1";
  else
    name += "et" + Numbers::Plain(std::int64_t{s.ShotExchangeFix} * 100) + "tt2";
  name += "rc" + Numbers::Plain(std::int64_t{Common::RandomInt(0, 99999)});
  return name + ".vxg";
}

std::string OrganismFileName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return OrganismFileName(local);
}

}  // namespace IntOpts
