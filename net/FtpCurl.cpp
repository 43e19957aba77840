// The FTP client on libcurl. One easy handle per session: libcurl keeps its
// control connection open between the commands of the session and sends QUIT when
// the handle is cleaned up. Paths are absolute ("%2F" first in the URL) and
// reached with a single CWD; every name is percent-encoded into the URL, so a name
// never becomes a command or another path. Transfers are binary (libcurl's
// default TYPE I).

#include "net/FtpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

namespace IntOpts {

namespace {

constexpr long RequestSeconds = 10;
// A participant's file beyond this is no organism or population file; it is cut
// off rather than allowed to fill the disk.
constexpr curl_off_t MaxDownloadBytes = 64 * 1024 * 1024;

struct Sink {
  std::FILE* file = nullptr;
  std::string* text = nullptr;
  curl_off_t written = 0;
};

std::size_t WriteToSink(char* data, std::size_t size, std::size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  sink.written += static_cast<curl_off_t>(bytes);
  if (sink.written > MaxDownloadBytes) return 0;  // makes libcurl fail the transfer
  if (sink.text) {
    sink.text->append(data, bytes);
    return bytes;
  }
  return std::fwrite(data, 1, bytes, sink.file);
}

std::size_t ReadFromFile(char* buffer, std::size_t size, std::size_t count, void* user) {
  return std::fread(buffer, 1, size * count, static_cast<std::FILE*>(user));
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const std::filesystem::path& path, const char* mode) { return File(std::fopen(path.c_str(), mode)); }

struct SlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// One entry of an MLSD reply: "fact=value;fact=value; name". Folders come back
// with a trailing "/"; the folder itself and its parent are left out.
void AddMlsdEntry(std::string_view line, std::string& listing) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return;
  std::string facts(line.substr(0, blank));
  for (char& c : facts) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const std::string_view name = line.substr(blank + 1);
  if (name.empty()) return;
  const bool cdir = facts.find("type=cdir;") != std::string::npos || facts.find("type=pdir;") != std::string::npos;
  if (cdir) return;
  const bool dir = facts.find("type=dir;") != std::string::npos;
  listing.append(name);
  if (dir) listing += '/';
  listing += "\r\n";
}

// A Unix-style LIST line: nine fields, the name last; "d" in front marks a folder.
void AddListEntry(std::string_view line, std::string& listing) {
  std::size_t pos = 0;
  for (int field = 0; field < 8; ++field) {
    pos = line.find_first_not_of(' ', pos);
    if (pos == std::string_view::npos) return;
    pos = line.find(' ', pos);
    if (pos == std::string_view::npos) return;
  }
  pos = line.find_first_not_of(' ', pos);
  if (pos == std::string_view::npos) return;
  const std::string_view name = line.substr(pos);
  if (name == "." || name == "..") return;
  listing.append(name);
  if (!line.empty() && line[0] == 'd') listing += '/';
  listing += "\r\n";
}

template <typename AddEntry>
std::string Reformat(std::string_view raw, AddEntry add) {
  std::string listing;
  std::size_t begin = 0;
  while (begin < raw.size()) {
    std::size_t end = raw.find('\n', begin);
    if (end == std::string_view::npos) end = raw.size();
    std::string_view line = raw.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) add(line, listing);
    begin = end + 1;
  }
  return listing;
}

class CurlConnection : public FtpConnection {
 public:
  explicit CurlConnection(const FtpAccount& account) : account_(account), curl_(curl_easy_init()) {
    base_ = "ftp://" + account.host + ":" + std::to_string(account.port) + "/";
  }
  ~CurlConnection() override {
    if (curl_) curl_easy_cleanup(curl_);
  }

  FtpReply ChangeFolder(const std::string& folder) override {
    folder_ = folder;
    if (!Prepare(FolderUrl())) return Failed("no client");
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    return Perform();
  }

  FtpReply List(std::string& listing) override {
    std::string raw;
    FtpReply r = ListWith("MLSD", raw);
    if (r.ok) {
      listing = Reformat(raw, AddMlsdEntry);
      return r;
    }
    raw.clear();
    r = ListWith(nullptr, raw);
    if (r.ok) listing = Reformat(raw, AddListEntry);
    return r;
  }

  FtpReply Get(const std::string& name, const std::filesystem::path& local) override {
    File file = OpenFile(local, "wb");
    if (!file) return Failed("cannot create the local file");
    Sink sink{file.get(), nullptr, 0};
    if (!Prepare(FileUrl(name))) return Failed("no client");
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
    FtpReply r = Perform();
    if (std::fflush(file.get()) != 0 && r.ok) r = Failed("cannot write the local file");
    return r;
  }

  FtpReply Put(const std::filesystem::path& local, const std::string& name) override {
    File file = OpenFile(local, "rb");
    if (!file) return Failed("cannot open the local file");
    std::error_code ec;
    const auto size = std::filesystem::file_size(local, ec);
    if (ec) return Failed("cannot read the local file");
    if (!Prepare(FileUrl(name))) return Failed("no client");
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(curl_, CURLOPT_READDATA, file.get());
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    return Perform();
  }

  FtpReply Delete(const std::string& name) override {
    // The quoted command runs before libcurl's own CWD, hence the absolute path.
    std::unique_ptr<curl_slist, SlistFree> quote(curl_slist_append(nullptr, ("DELE " + folder_ + "/" + name).c_str()));
    if (!quote || !Prepare(FolderUrl())) return Failed("no client");
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quote.get());
    return Perform();
  }

 private:
  FtpReply ListWith(const char* command, std::string& raw) {
    if (!Prepare(FolderUrl())) return Failed("no client");
    Sink sink{nullptr, &raw, 0};
    if (command) curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, command);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
    return Perform();
  }

  // Options of one command. A reset keeps the open connection.
  bool Prepare(const std::string& url) {
    if (!curl_) return false;
    curl_easy_reset(curl_);
    error_[0] = '\0';
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl_, CURLOPT_USERNAME, account_.user.empty() ? "anonymous" : account_.user.c_str());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, account_.password.c_str());
    curl_easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, RequestSeconds);
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, RequestSeconds);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, RequestSeconds);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
    return true;
  }

  FtpReply Perform() {
    const CURLcode code = curl_easy_perform(curl_);
    if (code == CURLE_OK) return {true, {}};
    return Failed(error_[0] ? error_ : curl_easy_strerror(code));
  }

  static FtpReply Failed(std::string why) { return {false, std::move(why)}; }

  std::string Escaped(const std::string& segment) {
    char* e = curl_easy_escape(curl_, segment.c_str(), static_cast<int>(segment.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
  }

  // "%2F" keeps the path absolute; each segment is encoded on its own.
  std::string FolderUrl() {
    std::string url = base_ + "%2F";
    std::size_t begin = folder_.find_first_not_of('/');
    while (begin != std::string::npos) {
      std::size_t end = folder_.find('/', begin);
      url += Escaped(folder_.substr(begin, end == std::string::npos ? std::string::npos : end - begin)) + "/";
      begin = end == std::string::npos ? end : folder_.find_first_not_of('/', end);
    }
    return url;
  }

  std::string FileUrl(const std::string& name) { return FolderUrl() + Escaped(name); }

  FtpAccount account_;
  CURL* curl_;
  std::string base_;
  std::string folder_ = "/";
  char error_[CURL_ERROR_SIZE] = {};
};

class Curl : public FtpTransport {
 public:
  std::unique_ptr<FtpConnection> Open(const FtpAccount& account) override {
    return std::make_unique<CurlConnection>(account);
  }
};

}  // namespace

FtpTransport& CurlTransport() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  static Curl curl;
  return curl;
}

}  // namespace IntOpts
