#pragma once
// The species tab of the settings dialog without its window: the species table of
// the edit copy and the list of its names, kept in step (list entry i shows slot
// i, SpeciesCount is the number of entries, the slot after the last species has an
// empty Name), the species' DNA comments, colours and skins.
//
// The list is the dialog's SpecList (its entries, in order). The commands show
// their messages through the services; the file dialogs are the window's part,
// which hands over the chosen path.

#include "settings/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace optionsform {

// The slot the species frame and the mutation rates dialog edit, -1 for none.
inline std::int16_t CurrSpec = -1;

// The comment of a species whose DNA file cannot be read.
inline constexpr const char* NotAValidBotFile = "ATTENTION!  NOT A VALID BOT FILE.";

// The entries of the colour list SpecCol.
inline constexpr std::array<const char*, 10> SpeciesColorNames = {
    "Green", "Red", "Blue", "Yellow", "Purple", "Cyan", "Orange", "Pink", "Random", "Custom"};
constexpr int RandomColorEntry = 8;
constexpr int CustomColorEntry = 9;

// The colour of a named entry (0..7), &HBBGGRR.
std::int32_t SpeciesColorValue(int entry);
// Red, green and blue each a random integer 0..255.
std::int32_t RandomColor();

// The comment lines at the head of a DNA file: each line that begins with "'" or
// "/", without that character and followed by CR LF, up to the first other line.
// A line's CR before its LF is not part of it.
std::string CommentFromText(std::string_view text);
// ReadSpeciesComment: the comment of the DNA file at the stored path `path` into
// slot `slot`; `path` receives the path with "&#" resolved.
void ReadSpeciesComment(SettingsRecord& s, std::string& path, int slot);

// A new random skin for slot `slot` (nothing for a slot below 0): for each of the
// four points a radius 0..60, then an angle 0..628.
void RandomSkin(SettingsRecord& s, int slot);

// The skin preview: the ring's centre, the twips per skin unit and the four points
// (y downwards), for a ring at (left, top) of `width` x `height` twips.
struct SkinPreview {
  std::int32_t SkinScaleX = 0;
  std::int32_t SkinScaleY = 0;
  std::array<double, 4> X{};
  std::array<double, 4> Y{};
};
SkinPreview SkinPreviewGeometry(const SpeciesRecord& sp, double left, double top, double width, double height);

// Why a DNA file chosen for a new species cannot be taken, or "" when it can: a
// name that a settings file could not carry back, or a file outside the program's
// folder, which a settings file refuses.
std::string SpeciesFileProblem(std::string_view path);

// additem: appends the species of the DNA file at `path` (full path; on return
// with "&#" resolved) to `list` and to the table with the defaults of a new
// species. SpeciesCount is the caller's.
void additem(SettingsRecord& s, std::vector<std::string>& list, std::string& path);
// duplitem: copies the starting properties of slot `from` into slot `to` (not the
// name, path, comment, colour, skin, Native or the run-time counters).
void duplitem(SettingsRecord& s, int from, int to);
// datatolist: the list rebuilt from the table, walking from slot 0 to the first
// empty Name (at most the whole table), each species' comment read anew.
std::vector<std::string> datatolist(SettingsRecord& s);
// ClearSpecies: empties the list and the Names from slot 0 to the first empty one.
void ClearSpecies(SettingsRecord& s, std::vector<std::string>& list);

// "Add species" with the file chosen (nothing for an empty path): the species is
// added and counted, or a message tells why not. True when added.
bool AddSpecies(SettingsRecord& s, std::vector<std::string>& list, const std::string& path);
// "Duplicate Species", first step: false, after the message, when entry `from` is
// no species of this simulation (none selected, or Native 0).
bool CanDuplicate(const SettingsRecord& s, int from);
// "Duplicate Species" with the file chosen: a new species that takes the starting
// properties of `from`. True when added.
bool DuplicateSpecies(SettingsRecord& s, std::vector<std::string>& list, int from, const std::string& path);
// "Delete species" on entry `entry` (nothing for -1): the species behind it move
// down one slot.
void DeleteSpecies(SettingsRecord& s, std::vector<std::string>& list, int entry);
// "Delete all".
void DeleteAllSpecies(SettingsRecord& s, std::vector<std::string>& list);

// The number boxes and flag boxes of the species frame, stored into `slot` (nothing
// while it is -1): the number at the start of the text, rounded half to even.
void SetStartCount(SettingsRecord& s, int slot, std::string_view text);
void SetStartEnergy(SettingsRecord& s, int slot, std::string_view text);
void SetSpeciesFlag(SettingsRecord& s, int slot, std::int16_t SpeciesRecord::*field, bool ticked);
// A colour chosen in SpecCol for `slot`; for "Custom" `custom` is the colour the
// colour dialog gave back. Nothing while `slot` is -1.
void ChooseSpeciesColor(SettingsRecord& s, int slot, int entry, std::int32_t custom);

// The text of a number box for a stored value: " 5", "-3".
std::string SpeciesBoxText(std::int16_t value);

}  // namespace optionsform
