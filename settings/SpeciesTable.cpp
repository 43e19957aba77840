/*
 * Keeps the species table of a settings record and the list of species names in step while species
 * are added, duplicated, deleted and edited. An addition goes through AddChecked, which refuses
 * what cannot be taken before anything changes, and then through additem, which fills the slot
 * numbered by the list's length. The first empty Name ends the table, and loading, clearing and
 * deleting rely on that mark. The helpers that fill or clear slots leave SpeciesCount to the
 * commands.
 */
#include "settings/SpeciesTable.h"

#include "app/Host.h"
#include "dna/NeoMutations.h"
#include "storage/stringops.h"
#include "world/Common.h"
#include "world/Numbers.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

namespace optionsform {

namespace {

// The order is that of the first eight names in SpeciesColorNames, since the list entry is the
// index. Red sits in the low byte: Green is 60 + 51200 + 3932160 = 3983420.
constexpr std::array<std::int32_t, 8> NamedColors = {
    60 + 256 * 200 + 65536 * 60,   // Green
    200 + 256 * 60 + 65536 * 60,   // Red
    60 + 256 * 60 + 65536 * 200,   // Blue
    220 + 256 * 220 + 65536 * 60,  // Yellow
    150 + 256 * 56 + 65536 * 180,  // Purple
    58 + 256 * 207 + 65536 * 228,  // Cyan
    220 + 256 * 150 + 65536 * 60,  // Orange
    210 + 256 * 160 + 65536 * 210, // Pink
};

bool ValidSlot(int slot) { return slot >= 0 && slot < SpeciesTableSize; }

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& stored, std::string& text) {
  std::error_code ec;
  const std::filesystem::path native = stringops::NativePath(stored);
  if (!std::filesystem::is_regular_file(native, ec)) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// Entries outside the table give 0, which is black. Random and Custom have no value here, so
// ChooseSpeciesColor handles them before it calls this.
std::int32_t SpeciesColorValue(int entry) {
  return entry >= 0 && entry < int(NamedColors.size()) ? NamedColors[static_cast<std::size_t>(entry)] : 0;
}

std::int32_t RandomColor() {
  // Separate statements fix the order of the draws; inside one expression the compiler could
  // choose it, and the same random numbers could land in other channels.
  const std::int32_t r = Common::RandomInt(0, 255);
  const std::int32_t g = Common::RandomInt(0, 255);
  const std::int32_t b = Common::RandomInt(0, 255);
  return r + 256 * g + 65536 * b;
}

// Peels one line at a time off the front of the view. A file with the lines 'abc, /def and cond
// gives abc and def, each followed by CR LF, and cond ends the walk.
std::string CommentFromText(std::string_view text) {
  std::string comment;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The CR goes first, so that a blank line ending in CR LF counts as empty and ends the
    // comment.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || (line.front() != '\'' && line.front() != '/')) break;
    comment.append(line.substr(1));
    comment.append("\r\n");
    // The last line may lack an LF. Without this exit end + 1 would wrap to 0, nothing would be
    // removed and the loop would never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return comment;
}

namespace {

// Rewrites the caller's path in place with "&#" resolved. An unreadable file is no error to the
// caller: the warning text becomes the comment.
std::string CommentOfFile(std::string& path) {
  stringops::ResolveMainDirPath(path);
  std::string text;
  return ReadWholeFile(path, text) ? CommentFromText(text) : std::string(NotAValidBotFile);
}

}  // namespace

void ReadSpeciesComment(SettingsRecord& s, std::string& path, int slot) {
  std::string comment = CommentOfFile(path);
  if (ValidSlot(slot)) s.Specie[static_cast<std::size_t>(slot)].Comment = std::move(comment);
}

void RandomSkin(SettingsRecord& s, int slot) {
  if (!ValidSlot(slot)) return;
  auto& skin = s.Specie[static_cast<std::size_t>(slot)].Skin;
  // Even places hold radii, odd places angles in hundredths of a radian, so 628 is about one full
  // turn.
  for (std::size_t k = 0; k < 4; ++k) {
    skin[2 * k] = static_cast<std::int16_t>(Common::RandomInt(0, 60));
    skin[2 * k + 1] = static_cast<std::int16_t>(Common::RandomInt(0, 628));
  }
}

SkinPreview SkinPreviewGeometry(const SpeciesRecord& sp, double left, double top, double width, double height) {
  SkinPreview p;
  const double cx = Numbers::RoundHalfEven(left + width / 2);
  const double cy = Numbers::RoundHalfEven(top + height / 2);
  // The ring is 120 units wide, so the largest radius, 60, reaches its edge: a width of 1200 gives
  // a scale of 10 and 60 * 10 = 600, half the width.
  p.SkinScaleX = Numbers::ToInt32(width / 120);
  p.SkinScaleY = Numbers::ToInt32(height / 120);
  for (std::size_t k = 0; k < 4; ++k) {
    const double r = sp.Skin[2 * k];
    const double a = sp.Skin[2 * k + 1] / 100.0;
    p.X[k] = cx + r * p.SkinScaleX * std::cos(a);
    p.Y[k] = cy + r * p.SkinScaleY * std::sin(a);
  }
  return p;
}

std::string SpeciesFileProblem(std::string_view path) {
  const std::string name = stringops::GetFileNamePart(path);
  const std::string folder = stringops::StoredPath(stringops::GetFolderPart(path));
  auto unsafe = [](std::string_view t) { return t.find_first_of("\"\r\n") != std::string_view::npos; };
  if (!stringops::IsPlainFileName(name) || unsafe(name) || unsafe(folder) || folder.size() > stringops::MaxPathLength)
    return "The file name \"" + std::string(path) +
           "\" cannot be kept in a settings file. Please rename the file and add it again.";
  if (!stringops::StaysInsideMainDir(folder))
    return "Species are loaded from the program's folder (" + stringops::DisplayPath("&#") +
           "). Please copy the DNA file into its robots folder and add it from there.";
  return {};
}

void additem(SettingsRecord& s, std::vector<std::string>& list, std::string& path) {
  const std::size_t slot = list.size();
  if (slot >= s.Specie.size()) return;
  // The slot's other fields (Fixed, ColorIndex, the rest of the skin, the run-time
  // counters) carry over from what it held. The record is built apart and put in
  // with its list entry, so the two never go out of step.
  SpeciesRecord sp = s.Specie[slot];
  sp.PosTop = 0;
  sp.PosLeft = 0;
  sp.PosBottom = 1;
  sp.PosRight = 1;
  sp.Name = stringops::GetFileNamePart(std::string_view(path));
  sp.Path = stringops::GetFolderPart(std::string_view(path));
  // Name and folder are taken above, before this call rewrites `path`.
  sp.Comment = CommentOfFile(path);
  sp.Path = stringops::StoredPath(sp.Path);
  sp.Veg = 0;
  sp.DisableVision = sp.DisableDNA = sp.DisableMovementSysvars = sp.DisableReproduction = sp.VirusImmune = 0;
  sp.Color = RandomColor();
  NeoMutations::SetDefaultMutationRates(sp.Mutables);
  sp.Mutables.Enabled = -1;
  sp.StartCount = 5;
  sp.StartEnergy = 3000;
  sp.Native = -1;
  s.Specie[slot] = std::move(sp);
  // RandomSkin writes into the table, so it must follow the move, which would otherwise put the
  // old skin back.
  RandomSkin(s, static_cast<int>(slot));
  list.push_back(s.Specie[slot].Name);
}

// Copies field by field so that the target keeps the identity additem gave it; a new starting
// property has to be added here to be duplicated.
void duplitem(SettingsRecord& s, int from, int to) {
  if (!ValidSlot(from) || !ValidSlot(to)) return;
  const SpeciesRecord& f = s.Specie[static_cast<std::size_t>(from)];
  SpeciesRecord& t = s.Specie[static_cast<std::size_t>(to)];
  t.StartEnergy = f.StartEnergy;
  t.Veg = f.Veg;
  t.Fixed = f.Fixed;
  t.ColorIndex = f.ColorIndex;
  t.PosTop = f.PosTop;
  t.PosLeft = f.PosLeft;
  t.PosBottom = f.PosBottom;
  t.PosRight = f.PosRight;
  t.StartCount = f.StartCount;
  t.DisableVision = f.DisableVision;
  t.DisableDNA = f.DisableDNA;
  t.DisableMovementSysvars = f.DisableMovementSysvars;
  t.DisableReproduction = f.DisableReproduction;
  t.VirusImmune = f.VirusImmune;
  t.Mutables = f.Mutables;
}

std::vector<std::string> datatolist(SettingsRecord& s) {
  std::vector<std::string> list;
  for (int slot = 0; slot < SpeciesTableSize && !s.Specie[static_cast<std::size_t>(slot)].Name.empty(); ++slot) {
    const SpeciesRecord& sp = s.Specie[static_cast<std::size_t>(slot)];
    list.push_back(sp.Name);
    // A local path takes the resolving, so the record's Path keeps its stored form.
    std::string path = sp.Path + "\\" + sp.Name;
    ReadSpeciesComment(s, path, slot);
  }
  return list;
}

void ClearSpecies(SettingsRecord& s, std::vector<std::string>& list) {
  list.clear();
  for (SpeciesRecord& sp : s.Specie) {
    if (sp.Name.empty()) break;
    sp.Name.clear();
  }
}

namespace {

bool AddChecked(SettingsRecord& s, std::vector<std::string>& list, const std::string& chosen) {
  if (chosen.empty()) return false;
  // Slot 50 stays free: it ends the table and is the main window's scratch slot.
  if (list.size() >= std::size_t(MaxSpeciesCount)) {
    Host::Get().Message("Maximum number of species reached.");
    return false;
  }
  if (std::string problem = SpeciesFileProblem(chosen); !problem.empty()) {
    Host::Get().Message(problem);
    return false;
  }
  // A copy, because additem resolves "&#" in the path it is given.
  std::string path = chosen;
  additem(s, list, path);
  s.SpeciesCount = static_cast<std::int16_t>(s.SpeciesCount + 1);
  return true;
}

}  // namespace

bool AddSpecies(SettingsRecord& s, std::vector<std::string>& list, const std::string& path) {
  return AddChecked(s, list, path);
}

bool CanDuplicate(const SettingsRecord& s, int from) {
  if (!ValidSlot(from) || s.Specie[static_cast<std::size_t>(from)].Native == 0) {
    Host::Get().Message("Sorry, but you can only duplicate bots that originated in this simulation.");
    return false;
  }
  return true;
}

bool DuplicateSpecies(SettingsRecord& s, std::vector<std::string>& list, int from, const std::string& path) {
  if (!AddChecked(s, list, path)) return false;
  // additem has just appended, so the last list entry is the new slot: with three species before,
  // the size is now 4 and the target slot 3.
  duplitem(s, from, static_cast<int>(list.size()) - 1);
  return true;
}

void DeleteSpecies(SettingsRecord& s, std::vector<std::string>& list, int entry) {
  if (entry < 0 || entry >= int(list.size())) return;
  list.erase(list.begin() + entry);
  const int n = static_cast<int>(list.size());
  // Runs one slot past the shortened list to bring the empty Name down too. Deleting entry 1 of 3
  // leaves n = 2: slot 2 moves to 1, then the empty slot 3 moves to 2.
  for (int j = entry; j <= n && j < SpeciesTableSize; ++j) {
    if (j + 1 < SpeciesTableSize)
      s.Specie[static_cast<std::size_t>(j)] = s.Specie[static_cast<std::size_t>(j + 1)];
    else
      s.Specie[static_cast<std::size_t>(j)].Name.clear();  // the table's last slot has none after it
  }
  s.SpeciesCount = static_cast<std::int16_t>(std::max(0, s.SpeciesCount - 1));
}

void DeleteAllSpecies(SettingsRecord& s, std::vector<std::string>& list) {
  ClearSpecies(s, list);
  s.SpeciesCount = 0;
}

void SetStartCount(SettingsRecord& s, int slot, std::string_view text) {
  if (ValidSlot(slot)) s.Specie[static_cast<std::size_t>(slot)].StartCount = Numbers::ToInt16(Numbers::Val(text));
}

void SetStartEnergy(SettingsRecord& s, int slot, std::string_view text) {
  if (ValidSlot(slot)) s.Specie[static_cast<std::size_t>(slot)].StartEnergy = Numbers::ToInt16(Numbers::Val(text));
}

void SetSpeciesFlag(SettingsRecord& s, int slot, std::int16_t SpeciesRecord::*field, bool ticked) {
  if (ValidSlot(slot)) s.Specie[static_cast<std::size_t>(slot)].*field = Numbers::Flag(ticked);
}

void ChooseSpeciesColor(SettingsRecord& s, int slot, int entry, std::int32_t custom) {
  if (!ValidSlot(slot) || entry < 0 || entry > CustomColorEntry) return;
  SpeciesRecord& sp = s.Specie[static_cast<std::size_t>(slot)];
  if (entry == RandomColorEntry)
    sp.Color = RandomColor();
  else if (entry == CustomColorEntry)
    sp.Color = custom;
  else
    sp.Color = SpeciesColorValue(entry);
  // The entry is kept beside the colour, since the value alone cannot tell Random or Custom from a
  // named entry. Yellow, entry 3, stores 3988700 in Color and 3 here.
  sp.ColorIndex = static_cast<std::int16_t>(entry);
}

std::string SpeciesBoxText(std::int16_t value) { return Numbers::Str(value); }

}  // namespace optionsform
