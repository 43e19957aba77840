#include "storage/BinaryIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>

namespace BinaryIO {

FormatError::FormatError(const std::string& what, std::size_t offset)
    : std::runtime_error(what + " (at byte " + std::to_string(offset) + ")"), offset_(offset) {}

namespace {

template <typename U>
void PutLittleEndian(std::vector<std::uint8_t>& out, U v) {
  for (std::size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

template <typename U>
U GetLittleEndian(const std::uint8_t* p) {
  U v = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
  return v;
}

}  // namespace

void Writer::I16(std::int16_t v) { PutLittleEndian(data_, static_cast<std::uint16_t>(v)); }
void Writer::I32(std::int32_t v) { PutLittleEndian(data_, static_cast<std::uint32_t>(v)); }
void Writer::F32(float v) { PutLittleEndian(data_, std::bit_cast<std::uint32_t>(v)); }
void Writer::F64(double v) { PutLittleEndian(data_, std::bit_cast<std::uint64_t>(v)); }
void Writer::Bytes(std::string_view bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }

void Writer::ProbedF32(float v) {
  if ((std::bit_cast<std::uint32_t>(v) & 0x00FFFFFFu) == 0x00FEFEFEu)
    v = std::nextafter(v, 0.0f);  // towards zero: only the lowest mantissa byte changes
  F32(v);
}

void Writer::RecordEnd() { data_.insert(data_.end(), 3, RecordEndByte); }

void Reader::Fail(const std::string& what) const { throw FormatError(what, pos_); }

void Reader::Need(std::size_t n, const char* what) const {
  if (Remaining() < n) Fail(std::string("the file ends inside ") + what);
}

std::int16_t Reader::I16() {
  Need(2, "a 16-bit number");
  auto v = static_cast<std::int16_t>(GetLittleEndian<std::uint16_t>(data_.data() + pos_));
  pos_ += 2;
  return v;
}

std::int32_t Reader::I32() {
  Need(4, "a 32-bit number");
  auto v = static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(data_.data() + pos_));
  pos_ += 4;
  return v;
}

float Reader::F32() {
  Need(4, "a single");
  auto v = std::bit_cast<float>(GetLittleEndian<std::uint32_t>(data_.data() + pos_));
  pos_ += 4;
  return std::isfinite(v) ? v : 0.0f;
}

double Reader::F64() {
  Need(8, "a double");
  auto v = std::bit_cast<double>(GetLittleEndian<std::uint64_t>(data_.data() + pos_));
  pos_ += 8;
  return std::isfinite(v) ? v : 0.0;
}

std::string Reader::Bytes(std::size_t n) {
  Need(n, "a text");
  std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
  pos_ += n;
  return s;
}

void Reader::Skip(std::size_t n) {
  Need(n, "an item");
  pos_ += n;
}

bool Reader::MoreFieldsInRecord() const {
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t at = pos_ + i;
    if (at < data_.size() && data_[at] != RecordEndByte) return true;
  }
  return false;
}

void Reader::SkipToRecordEnd() {
  while (MoreFieldsInRecord()) ++pos_;
  Need(3, "the end marker of a record");
  pos_ += 3;
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError("Cannot open " + path.string());
  std::vector<std::uint8_t> data;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    data.insert(data.end(), buffer, buffer + in.gcount());
  if (in.bad()) throw FileError("Cannot read " + path.string());
  return data;
}

namespace {

// The file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, which would end the program
// in the middle of a save; ignored, the write fails with EFBIG instead, and the
// save is reported like any other failed write. A handler someone else installed
// is left alone.
void FailWritesAtTheSizeLimit() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGXFSZ, &ignore, nullptr);
    }
  });
}

std::error_code LastError() { return {errno, std::generic_category()}; }

[[noreturn]] void Throw(const std::string& what, const std::filesystem::path& path, std::error_code code) {
  throw FileError(what + " " + path.string() + ": " + code.message(), code);
}

// Eight letters or digits, different in every call.
std::string FreshTag() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32) ^
                                      std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())};
  std::string tag(8, 'a');
  for (char& c : tag) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
  return tag;
}

// The temporary file beside `path`: created here and now, so nobody else's file and
// no link can be behind it. Returns its descriptor and fills `temp`.
int CreateTemporary(const std::filesystem::path& path, mode_t mode, std::filesystem::path& temp) {
  // Short enough that the tag and the suffix still fit in a name.
  const std::string stem = path.filename().string().substr(0, 200);
  for (int attempt = 0;; ++attempt) {
    temp = path.parent_path() / (stem + "." + FreshTag() + ".saving");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt == 100) Throw("Cannot create a temporary file beside", path, LastError());
  }
}

std::error_code WriteAll(int fd, std::span<const std::uint8_t> data) {
  const std::uint8_t* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, std::min<std::size_t>(left, std::size_t{1} << 30));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) return {EIO, std::generic_category()};
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return {};
}

// Moves `temp` onto `path`; with Existing::Keep only when nothing is at `path`.
std::error_code MoveIntoPlace(const std::filesystem::path& temp, const std::filesystem::path& path, Existing existing) {
  if (existing == Existing::Replace) return ::rename(temp.c_str(), path.c_str()) == 0 ? std::error_code{} : LastError();
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return LastError();
  // A file system without the exclusive rename: a new link fails where a file is.
  if (::link(temp.c_str(), path.c_str()) == 0) {
    ::unlink(temp.c_str());
    return {};
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return LastError();
  // Nor links (a shared drive): the best left is to look first.
  struct stat there {};
  if (::lstat(path.c_str(), &there) == 0) return {EEXIST, std::generic_category()};
  return ::rename(temp.c_str(), path.c_str()) == 0 ? std::error_code{} : LastError();
}

// Once the rename is done the new file is in place whatever happens here; a folder
// that cannot be flushed only loses the guarantee that a power cut keeps it.
void FlushFolder(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data, Existing existing) {
  FailWritesAtTheSizeLimit();
  // A replaced file keeps its permission bits; the temporary file is never more
  // open than it, not even before they are set.
  struct stat old {};
  const bool replacing = existing == Existing::Replace && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t mode = replacing ? (old.st_mode & 07777) : 0666;
  std::filesystem::path temp;
  const int fd = CreateTemporary(path, replacing ? (mode & 0777) : mode, temp);
  std::error_code error;
  const char* step = "Cannot write";
  if (replacing && ::fchmod(fd, mode) != 0) error = LastError();
  if (!error) error = WriteAll(fd, data);
  // EINVAL: a file system that has no flushing to offer (some network and user
  // space ones), where the written file is as safe as it gets.
  if (!error && ::fsync(fd) != 0 && errno != EINVAL) error = LastError();
  if (::close(fd) != 0 && !error) error = LastError();
  if (!error) {
    step = "Cannot replace";
    error = MoveIntoPlace(temp, path, existing);
  }
  if (error) {
    ::unlink(temp.c_str());
    Throw(step, path, error);
  }
  FlushFolder(path);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view text, Existing existing) {
  WriteFileAtomically(path,
                      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                      existing);
}

}  // namespace BinaryIO
