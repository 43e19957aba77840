/*
 * Saves the nickname and the species in use of LiveSettings to a small binary file, and appends
 * the species of such a file to InternetSpeciesTable. Both directions depend on one field order:
 * nickname, 16-bit count, then for each species its name, population, Veg and color, closed by a
 * three-byte marker. A change to the writer's calls therefore needs the same change in the reader.
 * Reads accumulate, because each one starts at InternetSpeciesCount and nothing here resets it.
 */
#include "storage/PopulationFile.h"

#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "storage/BinaryIO.h"
#include "storage/stringops.h"
#include "app/Host.h"
#include "world/Teleport.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace HDRoutines {

namespace {

constexpr std::size_t MarkerSize = 3;

void WriteString32(BinaryIO::Writer& w, const std::string& text) {
  w.I32(static_cast<std::int32_t>(std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max())));
  w.Bytes(text);
}

// A string with an i32 length, which must lie within the bytes left.
std::string ReadString32(BinaryIO::Reader& r, const char* what) {
  std::int32_t length = r.I32();
  // A string may end exactly with the data: with 5 bytes left, length 5 passes and 6 fails.
  if (length < 0 || static_cast<std::size_t>(length) > r.Remaining()) r.Fail(std::string("length of ") + what);
  return r.Bytes(static_cast<std::size_t>(length));
}

// The hourglass pointer while a population file is written or read.
class HourglassPointer {
 public:
  HourglassPointer() { Host::Get().BusyPointer(true); }
  // Runs also when an exception leaves the scope, so a failed load or save does not keep the
  // hourglass.
  ~HourglassPointer() { Host::Get().BusyPointer(false); }
  HourglassPointer(const HourglassPointer&) = delete;
  HourglassPointer& operator=(const HourglassPointer&) = delete;
};

struct PopulationEntry {
  std::string Name;
  std::int16_t Population = 0;
  std::int16_t Veg = 0;
  std::int32_t Color = 0;
};

}  // namespace

void WritePopulationFile(const std::string& path) {
  HourglassPointer busy;
  BinaryIO::Writer w;
  WriteString32(w, IntOpts::InternetNickname);
  int count = SpeciesInUse(LiveSettings);
  w.I16(static_cast<std::int16_t>(count));
  for (int i = 0; i < count; ++i) {
    const SpeciesRecord& species = LiveSettings.Specie[i];
    WriteString32(w, species.Name);
    w.I16(species.Population);
    w.I16(species.Veg);
    w.I32(species.Color);
    w.RecordEnd();
  }
  BinaryIO::WriteFileAtomically(stringops::NativePath(path), w.Data());
}

void ReadPopulationFile(const std::string& path) {
  HourglassPointer busy;
  std::vector<std::uint8_t> bytes = BinaryIO::ReadWholeFile(stringops::NativePath(path));
  BinaryIO::Reader r(bytes);
  ReadPopulationFile(r);
}

void ReadPopulationFile(BinaryIO::Reader& r) {
  ReadString32(r, "the nickname");  // the owner is not kept
  std::int16_t count = r.I16();
  // Checked before the count sizes the vector, where a negative value would turn into a huge size.
  if (count < 0 || count > SpeciesTableSize) r.Fail("number of species");

  // The whole file is read before the table is touched, so a broken file adds
  // nothing.
  std::vector<PopulationEntry> entries(static_cast<std::size_t>(count));
  for (PopulationEntry& e : entries) {
    e.Name = ReadString32(r, "a species name");
    e.Population = r.I16();
    e.Veg = r.I16();
    e.Color = r.I32();
    r.Need(MarkerSize, "the end of a species");
    r.Skip(MarkerSize);  // the marker's bytes are not tested
  }

  int first = std::clamp<int>(InternetSpeciesCount, 0, SpeciesTableSize);
  int room = SpeciesTableSize - first;
  // Entries beyond the room are dropped without an error: with 3 free places and 5 species, the
  // first 3 are added.
  int taken = std::min<int>(room, count);
  for (int i = 0; i < taken; ++i) {
    // Names are not compared, so a species already in the table gets a second entry. Fields not
    // assigned here keep what the slot held.
    SpeciesRecord& slot = InternetSpeciesTable[first + i];
    slot.Name = std::move(entries[i].Name);
    slot.Population = entries[i].Population;
    slot.Veg = entries[i].Veg;
    slot.Color = entries[i].Color;
  }
  InternetSpeciesCount = static_cast<std::int16_t>(first + taken);
}

}  // namespace HDRoutines
