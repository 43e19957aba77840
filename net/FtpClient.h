#pragma once
// The FTP client the exchange talks through. One FtpConnection is one session with
// the server, from the log-in to the QUIT sent when it is destroyed; every command
// finishes before it returns. Implementations block: the exchange runs them off the
// UI thread and pumps window events meanwhile (IntOpts::FtpWait).

#include <filesystem>
#include <memory>
#include <string>

namespace IntOpts {

struct FtpAccount {
  std::string host;
  int port = 21;
  std::string user;
  std::string password;  // handed to the client only; never part of a URL or a log line
};

// What a command came to. `ok` only on the server's final positive reply (a
// transfer that the server refused or cut short is not ok). `error` says why, for
// tests and diagnostics; it never holds the password.
struct FtpReply {
  bool ok = false;
  std::string error;
};

class FtpConnection {
 public:
  virtual ~FtpConnection() = default;
  // Makes `folder` (an absolute server path such as "/FTP/Internet/F1/bots") the
  // current folder; the first command of a session also connects and logs in.
  virtual FtpReply ChangeFolder(const std::string& folder) = 0;
  // The names of the current folder, one per CR LF-ended line, folders marked by a
  // trailing "/".
  virtual FtpReply List(std::string& listing) = 0;
  // Binary download of `name` of the current folder into the file `local`.
  virtual FtpReply Get(const std::string& name, const std::filesystem::path& local) = 0;
  // Binary upload of the file `local` as `name` into the current folder.
  virtual FtpReply Put(const std::filesystem::path& local, const std::string& name) = 0;
  virtual FtpReply Delete(const std::string& name) = 0;
};

class FtpTransport {
 public:
  virtual ~FtpTransport() = default;
  virtual std::unique_ptr<FtpConnection> Open(const FtpAccount& account) = 0;
};

// The libcurl client (net/FtpCurl.cpp).
FtpTransport& CurlTransport();

}  // namespace IntOpts
