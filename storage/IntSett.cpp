#include "storage/IntSett.h"

#include "net/IntOpts.h"
#include "storage/BinaryIO.h"
#include "storage/stringops.h"

#include <array>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace optionsform {

namespace {

constexpr int WrittenValueCount = 10;
constexpr int PasswordLine = 3;

// Reads a text as comma-separated values, one value at a time. A value ends at a
// comma or at the end of its line (CR LF, LF or CR); blanks and tabs around it are
// dropped; a value that starts with a double quote runs to the next quote, and
// whatever follows the closing quote up to the delimiter is ignored.
class ValueReader {
 public:
  explicit ValueReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }

  // The next value, or nothing when the text has ended.
  std::optional<std::string> Next() {
    if (AtEnd()) return std::nullopt;
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    std::string value;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      std::size_t close = text_.find('"', pos_ + 1);
      if (close == std::string_view::npos) close = text_.size();
      value.assign(text_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close < text_.size() ? close + 1 : close;
      while (pos_ < text_.size() && !IsDelimiter(text_[pos_])) ++pos_;
    } else {
      std::size_t start = pos_;
      while (pos_ < text_.size() && !IsDelimiter(text_[pos_])) ++pos_;
      std::size_t end = pos_;
      while (end > start && IsBlank(text_[end - 1])) --end;
      value.assign(text_.substr(start, end - start));
    }
    SkipDelimiter();
    return value;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  static bool IsDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

  void SkipDelimiter() {
    if (pos_ >= text_.size()) return;
    char c = text_[pos_++];
    if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Where the lines of `text` begin and end (without their line breaks).
struct LineSpan {
  std::size_t begin;
  std::size_t end;
};

std::vector<LineSpan> SplitLines(std::string_view text) {
  std::vector<LineSpan> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back({begin, i});
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  if (begin < text.size()) lines.push_back({begin, text.size()});
  return lines;
}

// An older version kept the FTP password in plain text on line 3. The line is
// emptied on disk, every other byte of the file kept, so the secret does not wait
// there for the next save of the dialog. A file that cannot be rewritten is left
// as it is: the settings were read all the same.
void BlankPasswordLine(const std::filesystem::path& path, std::string_view text) {
  std::vector<LineSpan> lines = SplitLines(text);
  if (lines.size() < PasswordLine) return;
  const LineSpan& line = lines[PasswordLine - 1];
  std::string_view content = text.substr(line.begin, line.end - line.begin);
  if (content.find_first_not_of(" \t") == std::string_view::npos) return;
  std::string scrubbed;
  scrubbed.reserve(text.size());
  scrubbed.append(text.substr(0, line.begin));
  scrubbed.append(text.substr(line.end));
  try {
    BinaryIO::WriteFileAtomically(path, scrubbed);
  } catch (const BinaryIO::FileError&) {
  }
}

}  // namespace

std::filesystem::path IntSettPath() { return stringops::NativePath("&#\\intsett.ini"); }

void WriteIntSett(const InternetBoxes& boxes) {
  std::string text;
  text += boxes.IntName + "\r\n";
  text += boxes.FtpSrv + "\r\n";
  text += "\r\n";  // the place of the password, which stays in memory only
  text += "Proxybox\r\n";
  text += "proxyn\r\n";
  for (int i = 6; i <= WrittenValueCount; ++i) text += " 1 \r\n";
  BinaryIO::WriteFileAtomically(IntSettPath(), text);
}

IntSettLoadResult IntSettLoad(InternetBoxes& boxes) {
  std::filesystem::path path = IntSettPath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return IntSettLoadResult::NoFile;

  std::vector<std::uint8_t> bytes = BinaryIO::ReadWholeFile(path);
  std::string text(bytes.begin(), bytes.end());
  IntSettFromText(text, path.string(), boxes);
  BlankPasswordLine(path, text);
  return IntSettLoadResult::Loaded;
}

void IntSettFromText(std::string_view text, const std::string& where, InternetBoxes& boxes) {
  ValueReader reader(text);

  std::array<std::string, WrittenValueCount> values;
  for (int i = 0; i < WrittenValueCount; ++i) {
    std::optional<std::string> v = reader.Next();
    if (!v) throw BinaryIO::FileError(where + ": the file ends at value " + std::to_string(i + 1));
    values[i] = std::move(*v);
  }
  std::optional<std::string> folder = reader.Next();
  std::optional<std::string> login = reader.Next();

  IntOpts::InternetNickname = values[0];
  IntOpts::FtpServerName = values[1];
  IntOpts::FtpPassword = values[2];
  IntOpts::FtpProxy = values[3];
  boxes.IntName = IntOpts::InternetNickname;
  boxes.FtpSrv = IntOpts::FtpServerName;
  boxes.password = IntOpts::FtpPassword;
  if (folder) {
    IntOpts::FtpFolder = *folder;
    if (!folder->empty()) boxes.IntFolder = *folder;
  }
  if (login) {
    IntOpts::FtpLogin = *login;
    if (!login->empty()) boxes.Loginname = *login;
  }
}

}  // namespace optionsform
