#include "net/LeagueTableFile.h"

#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "storage/BinaryIO.h"
#include "storage/stringops.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "app/Host.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace HDRoutines {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view FirstEntryStart = "1 -";
constexpr std::string_view FreeName = "EMPTY";
constexpr int SavedRanks = 30;

// A league file that holds at least one line. A missing, unreadable or empty file
// has no line to read: the reader reports it missing and the writer starts a new
// league in its place, so both treat it alike.
struct LeagueFileText {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> lines;
};

std::optional<LeagueFileText> ReadLeagueFile(const std::string& stored) {
  LeagueFileText file;
  try {
    file.bytes = BinaryIO::ReadWholeFile(stringops::NativePath(stored));
  } catch (const BinaryIO::FileError&) {
    return std::nullopt;
  }
  if (file.bytes.empty()) return std::nullopt;
  std::string line;
  for (std::uint8_t b : file.bytes) {
    if (b == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      file.lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(b));
    }
  }
  if (!line.empty()) file.lines.push_back(std::move(line));
  return file;
}

// The header is every line before the first one beginning "1 -". The reader and
// the writer both use this one test, so a save copies exactly the lines the
// reader took as header (a hand-written "1 -X" is an entry to both).
std::size_t HeaderLength(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with(FirstEntryStart)) return i;
  return lines.size();
}

void ApplyF1Conditions(SettingsRecord& s) {
  s.F1Conditions = -1;
  s.FieldSize = 1;
  s.FieldWidth = 9237;
  s.FieldHeight = 6928;
  s.PopulationLimit = 25;
  s.MinVegs = 10;
  s.Toroidal = -1;
  s.EnergyAllotment = 40;
  s.LegacyAC = 0.004f;
  s.Costs[CostIndex::StoreCost] = 0.04f;
  s.Costs[CostIndex::ShotCost] = 2;
  s.PondMode = 0;
  s.DayNight = 0;
  s.CorpseMode = 0;
  s.Brownian = 0;
}

// An entry line: the head is the text before the first "'" less one closing
// blank, the comment all that follows the head.
struct EntryLine {
  std::string head;
  std::string comment;
};

EntryLine SplitEntry(const std::string& line) {
  const std::size_t quote = line.find('\'');
  EntryLine e{line.substr(0, quote), quote == std::string::npos ? std::string() : line.substr(quote)};
  if (!e.head.empty() && e.head.back() == ' ') {
    e.head.pop_back();
    e.comment.insert(e.comment.begin(), ' ');
  }
  return e;
}

// A name from a file that travels between users must name a file inside the
// entrants' folder.
bool SafeStem(std::string_view stem) {
  std::string file(stem);
  file += ".txt";
  return IsPlainLeagueName(stem) && stringops::IsPlainFileName(file);
}

std::string RankLine(int rank, const std::string& stem, const std::string& comment) {
  std::string line = std::to_string(rank);
  line += rank < 10 ? " - " : "- ";
  line += stem;
  line += comment;
  return line;
}

// The line of an entry, or nothing when it would read back as another entrant
// (a "'" in the name, a closing blank without a comment, an extension other
// than ".txt", a comment that is not one) or name a file outside the folder.
std::optional<std::string> EntryLineFor(int rank, const SpeciesRecord& e) {
  std::string stem(FreeName);
  if (!F1Mode::LeagueEntryIsFree(e)) {
    if (e.Name.size() <= 4 || !e.Name.ends_with(".txt")) return std::nullopt;
    stem = e.Name.substr(0, e.Name.size() - 4);
    if (!SafeStem(stem)) return std::nullopt;
  }
  if (e.SpareText.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  std::string line = RankLine(rank, stem, e.SpareText);
  const EntryLine back = SplitEntry(line);
  if (back.head.size() < 4 || back.head.substr(4) != stem || back.comment != e.SpareText) return std::nullopt;
  return line;
}

void ClearSlotsFrom(int first) {
  for (int k = std::max(first, 0); k < F1Mode::LeagueTableSize; ++k) ClearLeagueEntrant(k);
}

}  // namespace

bool IsPlainLeagueName(std::string_view name) {
  if (name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32 || c == 127;
  });
}

std::string LeagueFilePath(const std::string& name, const std::string& extension) {
  return MDIForm1::MainDir + "\\Leagues\\" + name + "leaguetable." + extension;
}

std::string EntrantsFolder(const std::string& name) { return MDIForm1::MainDir + "\\Leagues\\" + name + "league\\"; }

void SetLeagueEntrant(const std::string& path, int slot, const std::string& comment) {
  if (slot < 0 || slot >= F1Mode::LeagueTableSize) return;
  // A fresh record: switches of an earlier occupant of the slot (a challenger
  // from the settings that had won it) must not pass to the entrant read now.
  SpeciesRecord e;
  e.Name = stringops::GetFileNamePart(std::string_view(path));
  e.Path = stringops::GetFolderPart(std::string_view(path));
  stringops::MakeMainDirRelative(e.Path);
  e.PosTop = 0;
  e.PosLeft = 0;
  e.PosBottom = 1;
  e.PosRight = 1;
  e.Veg = 0;
  e.Fixed = 0;
  e.Color = 0xFF0000;
  e.StartCount = 5;
  e.StartEnergy = 3000;
  e.Mutables.Enabled = 0;
  // Four skin points, radius then angle; the draws go in index order.
  for (int k = 0; k < 8; ++k) e.Skin[k] = static_cast<std::int16_t>(Common::RandomInt(0, k % 2 == 0 ? 60 : 628));
  e.SpareText = comment;
  F1Mode::LeagueTable[slot] = std::move(e);
}

void ClearLeagueEntrant(int slot) {
  if (slot < 0 || slot >= F1Mode::LeagueTableSize) return;
  F1Mode::LeagueTable[slot] = SpeciesRecord{};
}

std::int16_t ReadLeagueTable(const std::string& name) {
  Host::Services& host = Host::Get();
  const std::string path = LeagueFilePath(name, "txt");
  const std::optional<LeagueFileText> file = IsPlainLeagueName(name) ? ReadLeagueFile(path) : std::nullopt;
  if (!file) {
    host.Message(path + " doesn't exist.", "League File Not Found");
    return -1;
  }
  const std::string folder = EntrantsFolder(name);
  // A read that fails part-way leaves no slot of an earlier league behind: the
  // league starts with what was read, and a save cannot mix two leagues.
  auto fail = [&host](const std::string& shown, int firstUnread) -> std::int16_t {
    ClearSlotsFrom(firstUnread);
    host.Message("Error reading from " + shown + ".  Abandoning attempt.", "File Reading Error");
    return -5;
  };

  const std::vector<std::string>& lines = file->lines;
  const std::size_t header = HeaderLength(lines);
  for (std::size_t i = 0; i < header; ++i)
    if (lines[i].starts_with("#F1")) ApplyF1Conditions(LiveSettings);
  if (header == lines.size()) return fail(path, 0);

  int slot = 0;
  for (std::size_t i = header; i < lines.size() && slot < F1Mode::LeagueTableSize; ++i, ++slot) {
    const EntryLine e = SplitEntry(lines[i]);
    if (e.head.size() < 4) return fail(folder, slot);
    const std::string entrant = e.head.substr(4);
    if (entrant.empty() || entrant == FreeName) {
      ClearLeagueEntrant(slot);
      // A free rank keeps its own comment, so the line is saved as it was read.
      F1Mode::LeagueTable[slot].SpareText = e.comment;
      continue;
    }
    if (!SafeStem(entrant)) return fail(folder, slot);
    SetLeagueEntrant(folder + entrant + ".txt", slot, e.comment);
  }
  ClearSlotsFrom(slot);
  return 0;
}

std::int16_t WriteLeagueTable() {
  Host::Services& host = Host::Get();
  const std::string& name = F1Mode::LeagueName;
  auto fail = [&host](const std::string& what) -> std::int16_t {
    host.Message("Error writing to " + what + ".  Abandoning save attempt.", "Save file error");
    return -1;
  };
  const std::string tablePath = LeagueFilePath(name, "txt");
  if (!IsPlainLeagueName(name)) return fail(tablePath);

  // Every entrant must come back from the file as itself; a name the format
  // cannot carry stops the save before anything is written.
  std::vector<std::string> entries;
  for (int k = 0; k < SavedRanks; ++k) {
    SpeciesRecord& e = F1Mode::LeagueTable[k];
    if (e.Name.empty()) e.Name = "EMPTY.TXT";
    std::optional<std::string> line = EntryLineFor(k + 1, e);
    if (!line) {
      host.Message("The entrant " + e.Name + " of rank " + std::to_string(k + 1) +
                       " cannot be kept in a league file: its file name must end in \".txt\" and hold no \"'\", no "
                       "folder and no closing blank.  Abandoning save attempt.",
                   "Save file error");
      return -1;
    }
    entries.push_back(std::move(*line));
  }

  const std::string folder = EntrantsFolder(name);
  {
    std::error_code ec;
    fs::create_directories(stringops::NativePath(MDIForm1::MainDir + "\\Leagues"), ec);
    if (!ec) fs::create_directories(stringops::NativePath(folder), ec);
    if (ec) return fail(folder);
  }

  const std::optional<LeagueFileText> old = ReadLeagueFile(tablePath);
  std::string text;
  if (!old) {
    text = "'New league created by program.\r\n#F1\r\n";
  } else {
    const std::size_t header = HeaderLength(old->lines);
    for (std::size_t i = 0; i < header; ++i) text += old->lines[i] + "\r\n";
  }

  for (int k = 0; k < SavedRanks; ++k) {
    text += entries[static_cast<std::size_t>(k)] + "\r\n";
    const SpeciesRecord& e = F1Mode::LeagueTable[k];
    if (F1Mode::LeagueEntryIsFree(e)) continue;

    const fs::path target = stringops::NativePath(folder + e.Name);
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    std::string source = e.Path;
    stringops::ResolveMainDirPath(source);
    source += "\\" + e.Name;
    bool copied = false;
    try {
      const std::vector<std::uint8_t> dna = BinaryIO::ReadWholeFile(stringops::NativePath(source));
      BinaryIO::WriteFileAtomically(target, std::span<const std::uint8_t>(dna));
      copied = true;
    } catch (const BinaryIO::FileError&) {
    }
    if (!copied)
      host.Message("Error copying " + e.Path + "\\" + e.Name + " into league directory.  Continuing...",
                   "Copy File Error");
  }

  struct Step {
    std::string path;
    std::span<const std::uint8_t> data;
  };
  const std::span<const std::uint8_t> table(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::vector<Step> steps{{LeagueFilePath(name, "tmp"), table}};
  if (old) steps.push_back({LeagueFilePath(name, "bak"), std::span<const std::uint8_t>(old->bytes)});
  steps.push_back({tablePath, table});
  for (const Step& s : steps) {
    try {
      BinaryIO::WriteFileAtomically(stringops::NativePath(s.path), s.data);
    } catch (const BinaryIO::FileError&) {
      return fail(s.path);
    }
  }
  return 0;
}

}  // namespace HDRoutines
