#pragma once
// The internet options: who this simulation is on the exchange server and how it
// reaches the server. The settings dialog and the internet settings file fill
// them; the exchange reads them. One instance each for the whole process.

#include <cstdint>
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

}  // namespace IntOpts
