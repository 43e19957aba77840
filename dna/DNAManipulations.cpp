#include "dna/DNAManipulations.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "dna/DNATokenizing.h"
#include "net/F1Mode.h"
#include "storage/BinaryIO.h"
#include "storage/stringops.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "app/localizzazione.h"
#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/Senses.h"

namespace DNAManipulations {

namespace {

constexpr int LastScannedPosition = 32000;
// A DNA holds at most 32000 words; the end element follows them.
constexpr int MaxDnaWords = 32000;
constexpr int LabelSlots = DefTableSize - 1;

constexpr DnaElement StartElement{DnaElementType::Flow, 2};
constexpr DnaElement ElseElement{DnaElementType::Flow, 3};
constexpr DnaElement CondElement{DnaElementType::Flow, 1};
constexpr DnaElement StopElement{DnaElementType::Flow, 4};

// The last position a scan may look at: 32000, or the array's last element.
int ScanLimit(const std::vector<DnaElement>& dna) {
  return std::min<int>(LastScannedPosition, static_cast<int>(dna.size()) - 1);
}

std::string_view TrimBlanks(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsHeaderLine(std::string_view s) { return StartsWith(s, "'#") || StartsWith(s, "/#"); }

void ReportLoadFailure(const std::string& description, const std::string& path) {
  Host::Get().Message(description + ".  Path: " + path + localizzazione::MessageText(20014));
}

// True when `stored` names a place inside the program's league folder. Only there
// may a file the user picked for a missing league entrant be copied: the missing
// path comes from a settings or league file and could name any place otherwise.
bool InsideLeagueFolder(const std::string& stored) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path leagues = fs::weakly_canonical(stringops::NativePath(MDIForm1::MainDir + "\\Leagues"), ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(stringops::NativePath(stored), ec);
  if (ec) return false;
  const fs::path rel = target.lexically_relative(leagues);
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

}  // namespace

void ReadDnaLines(std::istream& in, int robot) {
  std::string hashText;
  std::string line;
  int words = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A trailing comment is cut off, except on header lines, whose values may hold
    // an apostrophe ("O'Brien.txt") and are hashed uncut by the writer.
    if (!IsHeaderLine(line)) {
      const std::size_t quote = line.find('\'', 1);
      if (quote != std::string::npos) line.erase(quote);
    }
    if (!line.empty()) {
      hashText += line;
      hashText += "\r\n";
    }
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() == '\'' || t.front() == '/') {
      if (IsHeaderLine(t)) DNATokenizing::ReadHeaderLine(robot, t, hashText);
      continue;
    }
    if (StartsWith(t, "shp")) {
      const char last = t.back();
      RobotTable[robot].PolygonSides = static_cast<std::int16_t>(last >= '0' && last <= '9' ? last - '0' : 0);
      continue;
    }
    if (StartsWith(t, "def")) {
      ReadDefLine(robot, t);
      continue;
    }
    if (StartsWith(t, "use")) {
      ReadUseLine(robot, t);
      continue;
    }
    // Code: only blanks separate words (a tab belongs to its word).
    std::size_t p = 0;
    while (p < t.size()) {
      const std::size_t blank = std::min(t.find(' ', p), t.size());
      if (blank > p) {
        if (++words > MaxDnaWords) throw DNATokenizing::DnaWordError("DNA longer than 32000 words");
        RobotTable[robot].Dna.push_back(DNATokenizing::ConvertToken(t.substr(p, blank - p), robot));
      }
      p = blank + 1;
    }
  }
  if (in.bad()) throw DNATokenizing::DnaWordError("Read error");
  RobotTable[robot].Dna.push_back(EndElement);
}

// ---------------------------------------------------------------------------
// Robots from DNA files

int SpawnFromDnaFile(std::string& path) {
  const std::int16_t slot = Robots::FirstFreeRobotSlot();
  if (slot == 0) return -1;
  ScatterNewRobot(slot, path);
  if (!ReadDnaFile(path, slot)) {
    RobotTable[slot].Exist = 0;  // the slot is free again; HighestRobotSlot stays
    return -1;
  }
  Senses::CountDnaUsage(slot);
  // After the usage count, which may append the league gene.
  RobotTable[slot].DnaLength = Numbers::Clamp16(FindEndPosition(RobotTable[slot].Dna));
  return slot;
}

void ScatterNewRobot(int robot, const std::string& path) {
  RobotRecord& r = RobotTable[robot];
  // One draw per statement: the order of the draws is part of the behaviour.
  const std::int32_t x = Common::RandomInt(50, Form1::ScaleWidth);
  const std::int32_t y = Common::RandomInt(50, Form1::ScaleHeight);
  r.Pos = Common::VecMake(x, y);
  r.Aim = static_cast<float>(Common::RandomInt(0, 628) / 100.0);
  r.AimVector = Common::VecMake(std::cos(static_cast<double>(r.Aim)), std::sin(static_cast<double>(r.Aim)));
  const std::int32_t blue = Common::RandomInt(50, 255);
  const std::int32_t green = Common::RandomInt(50, 255);
  const std::int32_t red = Common::RandomInt(50, 255);
  r.Color = red + 256 * green + 65536 * blue;
  r.Exist = -1;
  r.DefCount = 1;
  r.Nrg = 20000;
  r.Veg = 0;
  r.FName = stringops::GetFileNamePart(std::string_view(path));
}

bool ReadDnaFile(std::string& path, int robot) {
  for (bool retried = false;; retried = true) {
    RobotTable[robot].Dna.assign(1, DnaElement{});
    if (path.empty()) return false;
    DNATokenizing::DnaHeaderHold = {};  // no header value carries over from another file

    const std::filesystem::path native = stringops::NativePath(path);
    std::ifstream in(native, std::ios::binary);
    if (!in) {
      std::error_code ec;
      const bool missing = !std::filesystem::exists(native, ec);
      if (missing && !retried) {
        const std::string shown = native.string();
        std::string chosen = Host::Get().OpenFileDialog(localizzazione::MessageText(20013) + shown, shown);
        if (chosen.empty() || chosen == path || chosen == shown) return false;
        if (F1Mode::LeagueOn && InsideLeagueFolder(path)) {
          // The entrant's file is put back where the league expects it; a copy that
          // fails leaves the league folder as it was and the chosen file is read.
          try {
            BinaryIO::WriteFileAtomically(native, BinaryIO::ReadWholeFile(stringops::NativePath(chosen)),
                                          BinaryIO::Existing::Keep);
          } catch (const BinaryIO::FileError&) {
          }
        }
        path = chosen;
        continue;
      }
      ReportLoadFailure(missing ? "File not found" : "Cannot open the file", path);
      return false;
    }
    try {
      ReadDnaLines(in, robot);
    } catch (const DNATokenizing::DnaWordError& e) {
      ReportLoadFailure(e.what(), path);
      return false;
    }
    return true;
  }
}

void ReadDefLine(int robot, std::string_view line) {
  RobotRecord& r = RobotTable[robot];
  if (r.DefCount < 1 || r.DefCount > LabelSlots) return;  // 50 labels already
  const std::string_view rest = line.size() > 4 ? line.substr(4) : std::string_view();
  const std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) throw DNATokenizing::DnaWordError("Def line without a value");
  DefRecord& d = r.DefNames[r.DefCount];
  d.Value = static_cast<std::int16_t>(DNATokenizing::ReadNumber(rest.substr(blank + 1), -32768, 32767));
  d.Name = std::string(rest.substr(0, blank));
  ++r.DefCount;
}

void ReadUseLine(int robot, std::string_view line) {
  const std::string_view rest = line.size() > 4 ? line.substr(4) : std::string_view();
  if (rest == "NewMove") RobotTable[robot].NewMove = -1;
}

// ---------------------------------------------------------------------------
// Scans

int FindEndPosition(const std::vector<DnaElement>& dna) {
  const int last = ScanLimit(dna);
  for (int p = 1; p <= last; ++p)
    if (dna[p] == EndElement) return p;
  return LastScannedPosition + 1;
}

// Runs each cycle for every robot, so the DNA is taken in blocks of 16 elements,
// four at a time in vector registers: a block is counted and searched for the end
// with no branch per element, and the counts of the blocks add up in the vector
// lanes until the walk stops. The block that holds the end, and what is left
// after the last whole block, is counted element by element up to the end. The
// blocks before it hold no end, so the same elements are counted as by a walk
// from the start.
std::int16_t CountGeneBodies(const std::vector<DnaElement>& dna) {
  using Words = std::uint32_t __attribute__((vector_size(16)));   // four elements
  using Halves = std::uint64_t __attribute__((vector_size(16)));  // the same, two by two
  constexpr int Block = 16;
  constexpr int PerWords = int(sizeof(Words) / sizeof(DnaElement));
  constexpr auto word = [](const DnaElement& e) { return std::bit_cast<std::uint32_t>(e); };
  // "start" and "else" differ in one bit: with that bit set, both read as "else".
  constexpr std::uint32_t geneBit = word(StartElement) ^ word(ElseElement);
  static_assert(std::has_single_bit(geneBit));
  constexpr std::uint32_t gene = word(ElseElement) | geneBit, end = word(EndElement);
  const int last = ScanLimit(dna);
  Words genes{};
  int p = 1;
  for (; p + Block - 1 <= last; p += Block) {
    Words blockGenes{}, ends{};
#pragma GCC unroll 4
    for (int k = 0; k < Block; k += PerWords) {
      Words w;
      std::memcpy(&w, &dna[std::size_t(p + k)], sizeof w);
      blockGenes -= (w | geneBit) == gene;  // a match is all ones, -1
      ends |= w == end;
    }
    const Halves anyEnd = reinterpret_cast<Halves>(ends);
    if ((anyEnd[0] | anyEnd[1]) != 0) break;
    genes += blockGenes;
  }
  int count = int(genes[0] + genes[1] + genes[2] + genes[3]);
  for (; p <= last && dna[p] != EndElement; ++p)
    if (dna[p] == StartElement || dna[p] == ElseElement) ++count;
  return static_cast<std::int16_t>(count);
}

int FindGeneStop(const std::vector<DnaElement>& dna, int position) {
  const int last = ScanLimit(dna);
  int p = std::max(position, 1);
  for (; p <= last; ++p)
    if (dna[p] == StopElement || dna[p].Type == DnaElementType::End) return p;
  return p;
}

int FindNthCond(const std::vector<DnaElement>& dna, int n) {
  if (n <= 0) return 0;
  const int last = ScanLimit(dna);
  int seen = 0;
  for (int p = 1; p <= last && dna[p] != EndElement; ++p)
    if (dna[p] == CondElement && ++seen == n) return p;
  return 0;
}

void DrawGeneActivity(int robot) { Host::Get().DrawGeneActivity(robot); }

}  // namespace DNAManipulations
