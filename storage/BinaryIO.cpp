#include "storage/BinaryIO.h"

#include <bit>
#include <cmath>
#include <fstream>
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

void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
  std::filesystem::path temp = path;
  temp += ".saving";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw FileError("Cannot create " + temp.string());
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw FileError("Cannot write " + temp.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw FileError("Cannot replace " + path.string() + ": " + ec.message());
  }
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
  WriteFileAtomically(path, std::span<const std::uint8_t>(
                                reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace BinaryIO
