#pragma once
// Little-endian binary files: a writer that builds a file in memory, a reader over a
// whole file held in memory, and the atomic save. Every read checks the bytes left
// and throws FormatError when the file ends inside an item, so a reader never looks
// past its data. Reals that are not finite are read as 0.
//
// The records of the simulation and organism files end with the three bytes
// FE FE FE; items that newer writers added sit before that marker and are read only
// while MoreFieldsInRecord says another item follows.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace BinaryIO {

// A file that cannot be read as the format says: it ends inside an item, or an item
// holds a count, slot or value the format does not allow. what() says which and
// where.
class FormatError : public std::runtime_error {
 public:
  FormatError(const std::string& what, std::size_t offset);
  std::size_t Offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// A file that cannot be opened, read, written or renamed. Code() is the system's
// error (an errno value) when one is known, and empty otherwise.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what, std::error_code code = {})
      : std::runtime_error(what), code_(code) {}
  std::error_code Code() const { return code_; }

 private:
  std::error_code code_;
};

constexpr std::uint8_t RecordEndByte = 0xFE;

class Writer {
 public:
  void I16(std::int16_t v);
  void I32(std::int32_t v);
  void F32(float v);
  void F64(double v);
  void Bytes(std::string_view bytes);
  // A record item whose reader first asks MoreFieldsInRecord: a Single whose first
  // three bytes on file would be FE FE FE is moved to its neighbour one unit in the
  // last place, so that it cannot be taken for the record's end.
  void ProbedF32(float v);
  void RecordEnd();

  const std::vector<std::uint8_t>& Data() const { return data_; }
  std::vector<std::uint8_t>& Data() { return data_; }
  std::size_t Size() const { return data_.size(); }

 private:
  std::vector<std::uint8_t> data_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

  std::int16_t I16();
  std::int32_t I32();
  float F32();   // a value that is not finite reads as 0
  double F64();  // likewise
  std::string Bytes(std::size_t n);
  void Skip(std::size_t n);

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  // The whole file, for an item that checks the bytes before it.
  std::span<const std::uint8_t> Data() const { return data_; }

  // True when another item of the current record follows: looks at up to three
  // bytes, a byte beyond the end counting as FE; the first byte that is not FE
  // answers true, three FE bytes answer false. Consumes nothing.
  bool MoreFieldsInRecord() const;
  // Skips the bytes a newer writer put before the marker, then consumes the marker.
  void SkipToRecordEnd();

  // Throws FormatError naming `what` at the current position.
  [[noreturn]] void Fail(const std::string& what) const;
  // Throws unless n more bytes are there.
  void Need(std::size_t n, const char* what) const;

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// The whole file. Throws FileError when it cannot be opened or read.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// What a save does when `path` exists already.
enum class Existing {
  Replace,  // the new file takes its place, with its permission bits
  Keep,     // the save fails with the error EEXIST and the file stays
};

// The one way every file of the program is saved. The data goes into a temporary
// file beside `path`, created under a fresh name ending in ".saving" that did not
// exist before (never through a link found there), is written and flushed to the
// disk, and then renamed onto `path`; the folder is flushed after the rename. A
// replaced file's permission bits carry over; a new file gets the usual ones.
// On any failure, a full disk or a file-size limit included, the temporary file is
// removed, an earlier file at `path` stays whole, and FileError says what failed.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                         Existing existing = Existing::Replace);
void WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         Existing existing = Existing::Replace);

}  // namespace BinaryIO
