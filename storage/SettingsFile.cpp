/*
 * Stores a settings record as text with one value per line and reads it back, with dialogs for
 * files that cannot be used. SettingsItems lists the items once for both directions:
 * SettingsFileText runs it with an ItemWriter over a SettingsTextWriter, ReadSettFromText with an
 * ItemReader over a SettingsTextReader. Values have no names in the file, so their order is the
 * format, and new items can be added at the end alone. Reading works on copies and replaces the
 * caller's record and scripts after the whole text has passed. ReadSett and savesett apply this to
 * TmpOtps and the global ScriptTable.
 */
#include "storage/SettingsFile.h"

#include "net/F1Mode.h"
#include "settings/Scripts.h"
#include "storage/BinaryIO.h"
#include "storage/stringops.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Numbers.h"
#include "app/localizzazione.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace optionsform {

// ---------------------------------------------------------------------------
// Values

namespace {

// The carriage return counts as blank because the reader splits lines at the line feed alone,
// which leaves it at the end of each line the writer made.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The casts matter: std::tolower is undefined for negative values, which a char above 127 can
// have.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Compares case and all. The size test keeps the subtraction from wrapping around for a short `s`.
bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Without a precision, std::to_chars gives the shortest digits that read back as the same value:
// 0.1f becomes 0.1, not 0.10000000149. The exponent letter is raised, as in 1E+20. The buffer has
// ample room for a float or double in this form.
template <typename T>
std::string ShortestText(T v) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string text(buffer, result.ptr);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

}  // namespace

void SettingsTextWriter::Line(std::string_view value) {
  text_ += value;
  text_ += "\r\n";
}

void SettingsTextWriter::Int(std::int16_t v) { Line(Numbers::Plain(v)); }
void SettingsTextWriter::Long(std::int32_t v) { Line(Numbers::Plain(static_cast<std::int64_t>(v))); }
// Infinity and NaN are written as 0, because the reader refuses them and would reject the whole
// file.
void SettingsTextWriter::Single(float v) { Line(ShortestText(std::isfinite(v) ? v : 0.0f)); }
void SettingsTextWriter::Double(double v) { Line(ShortestText(std::isfinite(v) ? v : 0.0)); }
// Any value but 0 is written as true and comes back as -1, so a 1 does not survive the round trip
// as 1.
void SettingsTextWriter::Flag(std::int16_t v) { Line(v != 0 ? "#TRUE#" : "#FALSE#"); }

// A text must fit on one line and end at its closing quote, so inner double quotes become single
// ones and line breaks become blanks: a"b is stored as "a'b".
void SettingsTextWriter::String(std::string_view s) {
  std::string value = "\"";
  for (char c : s) value += (c == '"') ? '\'' : (c == '\r' || c == '\n') ? ' ' : c;
  value += '"';
  Line(value);
}

// The lines are views into `text`, which must outlive the reader. A last line without a line feed
// counts, while a line feed at the very end adds no empty line.
SettingsTextReader::SettingsTextReader(std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines_.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Blank lines at the end do not count as items; otherwise an optional item would be read from them
// as 0 or as an empty text.
bool SettingsTextReader::AtEnd() const {
  for (std::size_t i = next_; i < lines_.size(); ++i)
    if (!Trimmed(lines_[i]).empty()) return false;
  return true;
}

// Next has already moved on when a value is refused, so next_ is that line's number counted from
// 1.
void SettingsTextReader::Fail(const std::string& what) const {
  throw SettingsFileError(what + " in line " + std::to_string(next_));
}

std::string_view SettingsTextReader::Next(const char* kind) {
  // The end is reported as an error here; optional items avoid it by asking AtEnd first.
  if (next_ >= lines_.size()) Fail(std::string("the file ends before ") + kind);
  return Trimmed(lines_[next_++]);
}

// Turns a trimmed line into a number for all numeric kinds and flags. An empty line is 0, and the
// flag words count as -1 and 0, so a flag can be read where a number is expected and the other way
// round.
double SettingsTextReader::Number(std::string_view line, const char* kind) const {
  if (line.empty()) return 0;
  if (EqualIgnoringCase(line, "#TRUE#")) return -1;
  if (EqualIgnoringCase(line, "#FALSE#")) return 0;
  std::string_view digits = line;
  // std::from_chars does not accept a leading plus sign.
  if (digits.front() == '+') digits.remove_prefix(1);
  double v = 0;
  auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // The whole line must be used up, so 12abc is refused rather than read as 12. The words inf and
  // nan parse, but fail the finite test.
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || !std::isfinite(v))
    Fail(std::string("no ") + kind + " in \"" + std::string(line) + "\"");
  return v;
}

std::int16_t SettingsTextReader::Int() {
  // Rounding comes before the range test, so the test sees the very value that is cast.
  double v = Numbers::RoundHalfEven(Number(Next("an integer"), "integer"));
  if (v < -32768 || v > 32767) Fail("an integer out of range");
  return static_cast<std::int16_t>(v);
}

std::int32_t SettingsTextReader::Long() {
  double v = Numbers::RoundHalfEven(Number(Next("a long integer"), "long integer"));
  if (v < -2147483648.0 || v > 2147483647.0) Fail("a long integer out of range");
  return static_cast<std::int32_t>(v);
}

float SettingsTextReader::Single() {
  double v = Number(Next("a single"), "single");
  // Tested as a double first, because casting a value beyond the float range, such as 1e39, is
  // undefined.
  if (std::fabs(v) > std::numeric_limits<float>::max()) Fail("a single out of range");
  return static_cast<float>(v);
}

double SettingsTextReader::Double() { return Number(Next("a double"), "double"); }

// A line that does not begin with a quote is taken as it stands. Otherwise the text runs to the
// last quote, so quotes inside it survive, and without a closing quote it runs to the end of the
// line. Blanks inside the quotes are kept.
std::string SettingsTextReader::String() {
  std::string_view line = Next("a text");
  if (!line.empty() && line.front() == '"') {
    line.remove_prefix(1);
    std::size_t close = line.rfind('"');
    if (close != std::string_view::npos) line = line.substr(0, close);
  }
  return std::string(line);
}

// Brings any number other than 0 to -1, the form of true used in the record.
std::int16_t SettingsTextReader::Flag() {
  return Number(Next("a flag"), "flag") != 0 ? std::int16_t(-1) : std::int16_t(0);
}

// ---------------------------------------------------------------------------
// Items

namespace {

// Tells what a file may leave out: an Always item missing from the file is an error, an IfPresent
// item keeps the value it has.
enum class Presence { Always, IfPresent };
constexpr Presence kIfPresent = Presence::IfPresent;

// One description of the items for both directions: the writer writes every item;
// the reader reads an "if present" item only while the file has not ended, stores
// defaults first and drops the values that are written only to keep the layout.
class ItemWriter {
 public:
  // Lets SettingsItems run range checks and resets in the reading direction alone.
  static constexpr bool Reading = false;
  explicit ItemWriter(SettingsTextWriter& w) : w_(w) {}
  bool Present(Presence) const { return true; }
  // Nothing to do when writing: storing a default would overwrite the value about to be saved.
  template <typename T>
  void Default(T&, T) {}
  // Takes a reference and a presence it does not need so that calls in SettingsItems fit both
  // classes.
  void Int(std::int16_t& v, Presence = Presence::Always) { w_.Int(v); }
  void Long(std::int32_t& v, Presence = Presence::Always) { w_.Long(v); }
  void Single(float& v, Presence = Presence::Always) { w_.Single(v); }
  void Double(double& v, Presence = Presence::Always) { w_.Double(v); }
  void String(std::string& v, Presence = Presence::Always) { w_.String(v); }
  void Flag(std::int16_t& v, Presence = Presence::Always) { w_.Flag(v); }
  void DropInt(std::int16_t v) { w_.Int(v); }
  void DropLong(std::int32_t v) { w_.Long(v); }
  // A constant flag that a reader takes into `into`.
  void ConstantFlag(std::int16_t v, std::int16_t& /*into*/, Presence) { w_.Flag(v); }
  void ScriptBlock(std::array<ScriptRecord, ScriptTableSize>& table) { Scripts::WriteScripts(w_, table); }

 private:
  SettingsTextWriter& w_;
};

// Reads each item straight into the record. An optional item that the file no longer holds leaves
// its variable untouched, so the value comes from Default if that was called, else from the record
// as it was before.
class ItemReader {
 public:
  static constexpr bool Reading = true;
  explicit ItemReader(SettingsTextReader& r) : r_(r) {}
  // Required items are not tested for the end, so that Next can report the missing one.
  bool Present(Presence p) const { return p == Presence::Always || !r_.AtEnd(); }
  template <typename T>
  void Default(T& v, T d) {
    v = d;
  }
  void Int(std::int16_t& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.Int();
  }
  void Long(std::int32_t& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.Long();
  }
  void Single(float& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.Single();
  }
  void Double(double& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.Double();
  }
  void String(std::string& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.String();
  }
  void Flag(std::int16_t& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.Flag();
  }
  // The line is dropped, yet it must still hold a valid integer or the file is refused.
  void DropInt(std::int16_t) { r_.Int(); }
  void DropLong(std::int32_t) { r_.Long(); }
  // Unlike the writer, which ignores `into`, this keeps what the file says.
  void ConstantFlag(std::int16_t, std::int16_t& into, Presence p) { Flag(into, p); }
  void ScriptBlock(std::array<ScriptRecord, ScriptTableSize>& table) { Scripts::ReadScripts(r_, table); }

 private:
  SettingsTextReader& r_;
};

// Items 2 to 86. `L` is the last species section.
template <class IO>
void SettingsItems(IO& io, SettingsRecord& s, std::array<ScriptRecord, ScriptTableSize>& scripts) {
  // When reading, this value is replaced by the file's in the next call. It is -1 without species,
  // and then all loops over 0..L do nothing.
  std::int16_t L = static_cast<std::int16_t>(SpeciesInUse(s) - 1);
  io.Int(L);
  // L indexes the species array in every loop below, so it is checked before the first one.
  if (IO::Reading && (L < -1 || L > MaxSpeciesCount - 1))
    throw SettingsFileError("the file holds " + std::to_string(L + 1) + " species; at most 50 fit");
  for (int k = 0; k <= L; ++k) {
    SpeciesRecord& sp = s.Specie[k];
    // Starts each species with the whole field, 0 to 1 in both directions, for files that end
    // before the positions stored further down.
    if (IO::Reading) {
      sp.PosTop = 0;
      sp.PosLeft = 0;
      sp.PosBottom = 1;
      sp.PosRight = 1;
    }
    // These two keep their place in each species section but are dropped on reading; the field
    // size that counts follows after the species.
    io.DropLong(s.FieldWidth);
    io.DropLong(s.FieldHeight);
    io.DropInt(0);
    io.DropInt(0);
    // Stored here and again as the first of the fourteen rates below, which is the value that
    // remains.
    io.Single(sp.Mutables.Rate[0]);
    io.String(sp.Path);
    io.Int(sp.StartCount);
    io.String(sp.Name);
    io.Flag(sp.Veg);
    io.Flag(sp.Fixed);
    io.Long(sp.Color);
    io.Int(sp.ColorIndex);
    io.Int(sp.StartEnergy);
    // Rates 14 to 20 are not part of this section; they follow for all species in a later one.
    for (int t = 0; t <= 13; ++t) io.Single(sp.Mutables.Rate[t]);
    for (int i = 0; i <= 12; ++i) io.Int(sp.Skin[i]);
  }
  io.String(s.SettingsNote);
  // Kept apart from L and checked by itself, since the file could hold a different number here.
  io.Int(s.SpeciesCount);
  if (IO::Reading && (s.SpeciesCount < 0 || s.SpeciesCount > MaxSpeciesCount))
    throw SettingsFileError("a species count outside 0..50");
  io.Int(s.FieldSize);
  io.Long(s.FieldWidth);
  io.Long(s.FieldHeight);
  io.Int(s.PopulationLimit);
  io.Flag(s.SpareSwitch1);
  io.Flag(s.DisableTies);
  io.Int(s.PopLimitMethod);
  io.Flag(s.Toroidal);
  io.Long(s.EnergyAllotment);
  io.Int(s.MinVegs);
  io.Single(s.LegacyAC);
  io.Single(s.Costs[CostIndex::StoreCost]);
  io.Single(s.Costs[CostIndex::ShotCost]);
  io.Single(s.ShotExchangeProp);
  io.Int(s.ShotExchangeFix);
  io.Flag(s.ShotExchangeIsProp);
  io.Single(s.VerticalGravity);
  io.Single(s.FrictionGravity);
  io.Single(s.Brownian);
  io.Single(s.MoveEfficiency);
  io.Single(s.LegacySF);
  io.String(s.AutosaveSimName);
  io.Int(s.AutosaveSimMinutes);
  io.String(s.AutosaveRobName);
  io.Int(s.AutosaveRobMinutes);
  io.Single(s.MutationMultiplier);
  io.Flag(s.MutOscillation);
  io.Long(s.MutOscHighCycles);
  io.Long(s.MutOscLowCycles);
  io.String(s.DatabaseFile);
  io.Flag(s.DatabaseOn);
  io.Flag(s.DatabaseExcludeVegs);

  // From here on a file may end before any item passed with kIfPresent, and what it lacks is left
  // as it was or gets its default.
  io.Flag(s.PondMode, kIfPresent);
  // Holds a constant 0 when written. On reading it sets CorpseMode until the item two lines on
  // replaces it, so it matters for a file that ends in between.
  io.ConstantFlag(0, s.CorpseMode, kIfPresent);
  io.Int(s.LightIntensity, kIfPresent);
  io.Flag(s.CorpseMode, kIfPresent);
  io.Single(s.DecaySize, kIfPresent);
  io.Single(s.Gradient, kIfPresent);
  io.Flag(s.DayNight, kIfPresent);
  io.Int(s.DayNightLength, kIfPresent);
  io.Int(s.DecayType, kIfPresent);
  io.Int(s.DecayPeriod, kIfPresent);
  io.Single(s.Costs[CostIndex::MoveCost], kIfPresent);
  io.Flag(s.F1Conditions, kIfPresent);
  io.Flag(s.RestartOnDeath, kIfPresent);
  io.ScriptBlock(scripts);
  io.Flag(s.RightLeftWrap, kIfPresent);
  io.Flag(s.TopDownWrap, kIfPresent);
  io.Int(s.RepopAmount, kIfPresent);
  io.Int(s.RepopCooldown, kIfPresent);
  io.Flag(s.ZeroMomentum, kIfPresent);
  io.Flag(s.UserSeedOn, kIfPresent);
  io.Long(s.UserSeed, kIfPresent);
  // Later additions for each species stand in sections of their own behind the older items,
  // because putting them into the first species loop would shift everything after it.
  for (int k = 0; k <= L; ++k) {
    MutablesRecord& m = s.Specie[k].Mutables;
    for (int t = 14; t <= 20; ++t) io.Single(m.Rate[t], kIfPresent);
    io.Flag(m.Enabled, kIfPresent);
  }
  io.Int(s.VegEnergyMode, kIfPresent);
  // A default has to be stored before its read; the other way round it would wipe out the value
  // from the file.
  io.Default(s.VegBodyShare, 0.1f);
  io.Single(s.VegBodyShare, kIfPresent);
  io.Single(s.StaticFriction, kIfPresent);
  io.Single(s.KineticFriction, kIfPresent);
  io.Flag(s.PlanetEaters, kIfPresent);
  io.Single(s.PlanetEatersG, kIfPresent);
  io.Double(s.FluidViscosity, kIfPresent);
  io.Double(s.FluidDensity, kIfPresent);
  for (int k = 0; k <= L; ++k) {
    MutablesRecord& m = s.Specie[k].Mutables;
    io.Int(m.CopyErrorValuePercent, kIfPresent);
    io.Int(m.PointValuePercent, kIfPresent);
    for (int t = 0; t < MutationTypeCount; ++t) {
      io.Single(m.Mean[t], kIfPresent);
      io.Single(m.StdDev[t], kIfPresent);
    }
  }
  // Covers the whole cost array, including the store, shot and move costs already read singly
  // above; the values here replace those.
  for (float& cost : s.Costs) io.Single(cost, kIfPresent);
  for (int k = 0; k <= L; ++k) {
    SpeciesRecord& sp = s.Specie[k];
    // The order left, right, top, bottom is the file's. Each value present replaces the 0 or 1 set
    // in the first loop.
    for (float* v : {&sp.PosLeft, &sp.PosRight, &sp.PosTop, &sp.PosBottom}) io.Single(*v, kIfPresent);
  }
  io.Single(s.MaxVelocity, kIfPresent);
  io.Default(s.WasteThreshold, std::int16_t(-1));
  io.Int(s.WasteThreshold, kIfPresent);
  io.Default(s.GraphInterval, std::int16_t(200));
  io.Int(s.GraphInterval, kIfPresent);
  io.Default(s.FluidSolid, std::int16_t(2));
  io.Int(s.FluidSolid, kIfPresent);
  io.Default(s.CostPreset, std::int16_t(2));
  io.Int(s.CostPreset, kIfPresent);
  io.Default(s.Elasticity, 0.0f);
  io.Single(s.Elasticity, kIfPresent);
  // MaxVelocity has a second place in the file, and this one decides: the default is stored over
  // the value read earlier, then replaced if the file goes on.
  io.Default(s.MaxVelocity, 40.0f);
  io.Single(s.MaxVelocity, kIfPresent);
  for (std::int16_t* flag : {&s.NoShotDecay}) {
    io.Default(*flag, std::int16_t(0));
    io.Flag(*flag, kIfPresent);
  }
  io.Default(s.SunUpThreshold, 500000);
  io.Long(s.SunUpThreshold, kIfPresent);
  io.Default(s.SunUpOn, std::int16_t(0));
  io.Flag(s.SunUpOn, kIfPresent);
  io.Default(s.SunDownThreshold, 1000000);
  io.Long(s.SunDownThreshold, kIfPresent);
  // The order of this list is the order in the file. Flags that share the default of 0 can be
  // handled in one loop.
  for (std::int16_t* flag : {&s.SunDownOn, &s.AutosaveStripMutations, &s.AutosaveDeleteOldSims, &s.FixBotRadii}) {
    io.Default(*flag, std::int16_t(0));
    io.Flag(*flag, kIfPresent);
  }
  // The last item known here; text left after it makes ReadSettFromText report a newer version.
  io.Default(s.SunThresholdMode, std::int16_t(0));
  io.Int(s.SunThresholdMode, kIfPresent);
}

// The settings dialog's ClearSpecies on the record: the species names from slot 0
// up to the first one that is already empty.
void ClearSpeciesNames(SettingsRecord& s) {
  // Clears names alone. The other fields of a slot keep their values until the file's species are
  // read over them.
  for (SpeciesRecord& sp : s.Specie) {
    if (sp.Name.empty()) break;
    sp.Name.clear();
  }
}

// Replaces zeros that were read or left over by usable values. A MaxVelocity stored as 0 becomes
// 60, whereas one missing from the file has already become 40. The day counter and Daytime are not
// items of the file, so each load sets them to the start of a day.
void ApplyFixUps(SettingsRecord& s) {
  if (s.FieldWidth == 0) s.FieldWidth = 16000;
  if (s.FieldHeight == 0) s.FieldHeight = 12000;
  if (s.MaxVelocity == 0) s.MaxVelocity = 60;
  if (s.Costs[CostIndex::DynamicCostSensitivity] == 0) s.Costs[CostIndex::DynamicCostSensitivity] = 50;
  if (s.GraphInterval == 0) s.GraphInterval = 200;
  s.DayCycleCounter = 0;
  s.Daytime = -1;
}

// Names from the file that become paths: the species folders and the database file
// stay inside the program's folder, the species names and the autosave stems are
// plain file names. A species whose name is none could never place a robot.
std::string PathProblem(const SettingsRecord& s) {
  // Gives an empty string when the length is acceptable, which is also how PathProblem as a whole
  // says that it found nothing.
  auto tooLong = [](const char* what, const std::string& path) {
    return path.size() <= stringops::MaxPathLength
               ? std::string()
               : std::string(what) + " of " + std::to_string(path.size()) +
                     " characters is longer than any folder can hold.";
  };
  // Stops at the first problem, so the user is told of one at a time. The length is tested ahead
  // of the folder.
  for (int k = 0; k < SpeciesInUse(s); ++k) {
    const SpeciesRecord& sp = s.Specie[k];
    if (std::string problem = tooLong("A species folder", sp.Path); !problem.empty()) return problem;
    if (!stringops::StaysInsideMainDir(sp.Path))
      return "The species folder \"" + sp.Path + "\" lies outside the program's folder.";
    if (!sp.Name.empty() && !stringops::IsPlainFileName(sp.Name))
      return "The species name \"" + sp.Name + "\" is not a plain file name.";
  }
  if (std::string problem = tooLong("The database file", s.DatabaseFile); !problem.empty()) return problem;
  if (!stringops::StaysInsideMainDir(s.DatabaseFile))
    return "The database file \"" + s.DatabaseFile + "\" lies outside the program's folder.";
  // An empty stem is accepted, like an empty species name above.
  for (const std::string* stem : {&s.AutosaveSimName, &s.AutosaveRobName})
    if (!stem->empty() && !stringops::IsPlainFileName(*stem))
      return "The autosave name \"" + *stem + "\" is not a plain file name.";
  return {};
}

}  // namespace

std::string SettingsFileText(const SettingsRecord& record) {
  // Works on a copy, because the paths are rewritten below and the items take references they
  // could change.
  SettingsRecord s = record;
  // Folders under the program's folder travel in their "&#" form, so that the file
  // stays good when the program's folder moves.
  for (int k = 0; k < SpeciesInUse(s); ++k) s.Specie[k].Path = stringops::StoredPath(s.Specie[k].Path);
  s.DatabaseFile = stringops::StoredPath(s.DatabaseFile);
  std::array<ScriptRecord, ScriptTableSize> scripts = ScriptTable;
  SettingsTextWriter w;
  // Item 1, the mark that ReadSettFromText looks for before it reads anything else. SettingsItems
  // begins with item 2.
  w.Int(-1);
  ItemWriter io(w);
  SettingsItems(io, s, scripts);
  return w.Text();
}

bool savesett(const std::string& path) {
  try {
    // Both the path and the complete text are made before the write begins, so an error while
    // making the text leaves the file as it was.
    BinaryIO::WriteFileAtomically(stringops::NativePath(path), SettingsFileText(TmpOtps));
    return true;
  } catch (const std::exception&) {
    Host::Get().Message("Unable to save settings: some error occurred");
    return false;
  }
}

SettingsReadResult ReadSettFromText(std::string_view text, const std::string& path, SettingsRecord& target,
                                    std::array<ScriptRecord, ScriptTableSize>& scripts) {
  SettingsReadResult result;
  SettingsTextReader r(text);
  try {
    // A number other than -1 means another format and gives Incompatible. A first line that is no
    // integer, or an empty text, throws and gives Refused instead.
    if (r.Int() != -1) {
      result.status = SettingsReadStatus::Incompatible;
      return result;
    }
  } catch (const SettingsFileError& e) {
    result.status = SettingsReadStatus::Refused;
    result.description = e.what();
    return result;
  }
  // Items that the file lacks and that have no default keep the values of `target`. The copy also
  // means that a file refused halfway changes nothing for the caller.
  SettingsRecord s = target;
  std::array<ScriptRecord, ScriptTableSize> readScripts = scripts;
  // Done before reading, so that names of earlier species do not stay behind in slots that a file
  // with fewer species never fills.
  ClearSpeciesNames(s);
  try {
    ItemReader io(r);
    SettingsItems(io, s, readScripts);
  } catch (const SettingsFileError& e) {
    result.status = SettingsReadStatus::Refused;
    result.description = e.what();
    return result;
  }
  // Asked before anything else can fail: text left over is no error, and the part that was
  // understood is still used.
  result.newerVersion = !r.AtEnd();
  ApplyFixUps(s);
  // Applies to the default file alone and to this one value; any other allotment stays as read.
  if (EndsWith(path, "default.set") && s.EnergyAllotment == 500000) s.EnergyAllotment = 50;
  // Comes after all values are final and before the caller's record is touched.
  if (std::string problem = PathProblem(s); !problem.empty()) {
    result.status = SettingsReadStatus::Refused;
    result.description = problem;
    return result;
  }
  // Record and scripts are replaced together, once nothing can be refused any more.
  target = std::move(s);
  scripts = std::move(readScripts);
  return result;
}

// Chooses the text by the end of the path in exact case; other files get the general message.
std::string IncompatibleMessage(const std::string& path) {
  if (EndsWith(path, "lastexit.set"))
    return "The settings from your last exit are incomptable with this version.  Last exit settings not loaded.  "
           "When you exit the program, a new lastexit settings file will be created automatically.";
  if (EndsWith(path, "default.set"))
    return "The default settings file is incomptable with this version.  You can save your settings to "
           "default.set to create a new one.  Settings not loaded.";
  return "The settings file is incomptable with this version.  Settings not loaded.";
}

namespace {

// Sorts out a missing folder and a missing file before reading, since ReadSett answers each
// differently. The record and scripts it fills are the global ones.
SettingsReadResult ReadSettingsFileAt(const std::string& path) {
  std::filesystem::path native = stringops::NativePath(path);
  std::error_code ec;
  // With an error code these tests do not throw; a folder that cannot be examined counts as
  // missing.
  if (!std::filesystem::is_directory(native.parent_path(), ec)) return {SettingsReadStatus::PathNotFound, false, {}};
  if (!std::filesystem::exists(native, ec)) return {SettingsReadStatus::FileNotFound, false, {}};
  std::vector<std::uint8_t> bytes;
  try {
    bytes = BinaryIO::ReadWholeFile(native);
  } catch (const BinaryIO::FileError& e) {
    return {SettingsReadStatus::Refused, false, e.what()};
  }
  // A view of `bytes`, which therefore has to stay in place until the text has been read.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ReadSettFromText(text, path, TmpOtps, ScriptTable);
}

}  // namespace

// Tries `firstPath` and, while a file is missing or refused, lets the user choose another one
// until a file loads or the dialog is cancelled. Where it returns without a loaded file, TmpOtps
// and the scripts are as they were.
void ReadSett(const std::string& firstPath) {
  Host::Services& host = Host::Get();
  std::string path = firstPath;
  for (;;) {
    SettingsReadResult result = ReadSettingsFileAt(path);
    switch (result.status) {
      case SettingsReadStatus::Ok:
        if (result.newerVersion)
          host.Message(
              "This settings file is a newer version than this version can read.  \r\n"
              "Not all the information it contains can be \r\ntransfered.");
        // Set after a successful load, and also for an incompatible file, but not when the user
        // gives up.
        LastSettingsPath = path;
        // The restart switch is read by the world from its own global, which the
        // settings dialog fills from the record; until it does, it follows the file.
        F1Mode::RestartSimOption = TmpOtps.RestartOnDeath;
        return;
      case SettingsReadStatus::Incompatible:
        host.Message(IncompatibleMessage(path));
        LastSettingsPath = path;
        return;
      case SettingsReadStatus::PathNotFound:
        // Either answer ends the attempt without loading anything: a new folder would have no file
        // to read yet.
        if (host.Ask("Cannot find the Settings Directory.  \r\nWould you like me to create one?   \r\n\r\n"
                     "If this is a new install, choose OK.",
                     {}, Host::Answer::Ok) == Host::Answer::Ok) {
          std::error_code ignored;
          std::filesystem::create_directories(stringops::NativePath(MDIForm1::MainDir + "\\settings"), ignored);
        } else {
          host.Message("Vivarix cannot continue.  Program will exit.");
          // Sets the exit flag and returns normally; nothing ends the program at this point.
          MDIForm1::exitVX = -1;
        }
        return;
      case SettingsReadStatus::FileNotFound:
        // On a first start there is no file from a last exit, so this one case is explained and
        // not followed by a file dialog.
        if (EndsWith(path, "lastexit.set")) {
          host.Message(
              "Cannot find the settings file from your last exit.  \r\nUsing the internal default settings. "
              "\r\n\r\nIf this is a new install, this is normal.");
          return;
        }
        [[fallthrough]];
      case SettingsReadStatus::Refused: {
        std::string text = localizzazione::MessageText(20006);
        // A missing file arrives here without a description, so the general text stands alone; a
        // refused one adds its reason.
        if (!result.description.empty()) text += "\r\n" + result.description;
        host.Message(text, localizzazione::MessageText(20004));
        std::string chosen = host.OpenFileDialog({}, stringops::DisplayPath(path));
        // An empty name means that no file was chosen, which is the way out of the loop.
        if (chosen.empty()) return;
        path = chosen;
        break;
      }
    }
  }
}

}  // namespace optionsform
