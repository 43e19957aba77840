#pragma once
// Settings files (.set): the edit copy of the settings TmpOtps and the nine
// scripts as a text file of one value per line. These are the settings dialog's
// file routines; the dialog's window is part of the program. The autosave name
// stems and the database file name, which the dialog shows in boxes of their own,
// are held by the record itself, so that a read, "Change", "Start new" and the
// next write all see the same names.
//
// Values: int and long in decimal, single and double in decimal with "." whatever
// the locale (exponent forms such as 1E+07 are read), strings between double
// quotes, flags as #TRUE# and #FALSE#. Lines end with CR LF; LF alone is read too.
// The file has no version: the items after a fixed point are read only while the
// file has not ended, and values left over at the end mean a newer file.

#include "settings/Scripts.h"
#include "settings/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace optionsform {

// A value that is not of the kind the file has at its place, or a file that ends
// inside the part that is always read.
class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsTextWriter {
 public:
  void Int(std::int16_t v);
  void Long(std::int32_t v);
  // The shortest decimal text that reads back as the same value.
  void Single(float v);
  void Double(double v);
  // The format has no escape, so a double quote becomes ' and a line break a blank.
  void String(std::string_view s);
  void Flag(std::int16_t v);

  const std::string& Text() const { return text_; }

 private:
  void Line(std::string_view value);
  std::string text_;
};

class SettingsTextReader {
 public:
  explicit SettingsTextReader(std::string_view text);

  // True when no value is left (nothing but empty lines).
  bool AtEnd() const;

  // Each reads the next line as its kind and throws SettingsFileError when the file
  // has ended or the line holds no such value (a number outside the kind's range
  // included). Numbers are rounded half to even; an empty line reads as 0.
  std::int16_t Int();
  std::int32_t Long();
  float Single();
  double Double();
  // The text between the quotes; a line without quotes is taken as it stands.
  std::string String();
  // #TRUE# -1, #FALSE# 0; a number reads as -1 unless it is 0.
  std::int16_t Flag();

 private:
  std::string_view Next(const char* kind);
  double Number(std::string_view line, const char* kind) const;
  [[noreturn]] void Fail(const std::string& what) const;

  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

// The path of the last settings file read.
inline std::string LastSettingsPath;

// The file text of `s` and the script table: items 1 to 86.
std::string SettingsFileText(const SettingsRecord& s);

// Writes TmpOtps and the scripts to the stored path `path`, replacing the file
// whole. On failure shows "Unable to save settings: some error occurred" and
// returns false; an earlier file stays as it was.
bool savesett(const std::string& path);

enum class SettingsReadStatus {
  Ok,            // read; `newerVersion` tells whether values were left over
  Incompatible,  // the first value is not the marker -1
  PathNotFound,  // the file's folder does not exist
  FileNotFound,  // the folder exists, the file does not
  Refused,       // damaged, too many species, or a name leaving the program's folder
};

struct SettingsReadResult {
  SettingsReadStatus status = SettingsReadStatus::Ok;
  bool newerVersion = false;
  std::string description;  // what was wrong, for Refused
};

// Reads the settings file `text` over a copy of `target` and the scripts over a copy
// of `scripts`; on success the copies replace them, with
// the fix-ups applied (and the energy allotment of "default.set" when `path` ends
// so). On any failure nothing changes. `path` only names the file.
SettingsReadResult ReadSettFromText(std::string_view text, const std::string& path, SettingsRecord& target,
                                    std::array<ScriptRecord, ScriptTableSize>& scripts);

// ReadSett: reads the file at the stored path `path` into TmpOtps and ScriptTable
// and remembers the path, showing the messages of a failed read: an
// incompatible file, a newer file, a missing folder (offering to create it;
// declining sets MDIForm1::exitVX), a missing lastexit.set, and for any other
// failure "Cannot locate the settings file" with a file dialog to pick another.
void ReadSett(const std::string& path);

// The message for a file whose first value is not the marker, chosen by the name.
std::string IncompatibleMessage(const std::string& path);

}  // namespace optionsform
