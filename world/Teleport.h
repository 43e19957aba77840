#pragma once
// The teleporter table: drifting portals that move entering robots elsewhere in
// the arena, write them to an exchange folder or to the internet exchange, or
// bring organisms in. Live teleporters occupy slots 1..TeleporterCount without
// gaps; removing one moves the later ones down, and the selection follows.
//
// Exchange folders are shared with other simulations, which may be writing or
// reading at the same moment. Organism files are written whole under a temporary
// name and renamed into place, and a receiver first claims a file by renaming it,
// so every file is read exactly once and only when complete. Names ending in
// ".saving" (being written) or ".loading" (being read) are not looked at. A file
// that cannot be read is moved into the folder's "damaged" subfolder, never
// deleted; a file that finds no room in the robot table waits for a later poll.

#include "settings/SettingsRecord.h"
#include "world/Common.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

constexpr int TeleporterTableSize = 11;  // slots 0..10; slot 0 is never used
constexpr int MaxTeleporters = 10;

struct TeleporterRecord {
  std::int16_t Exist = 0;  // flag: the slot holds a teleporter
  Vector Pos;              // top-left corner, twips
  float Width = 0;
  float Height = 0;
  std::int32_t Color = 0;  // kept and saved, not used for drawing
  Vector Vel;              // displacement per cycle
  std::string Path;        // exchange folder of an inbound or outbound teleporter
  std::int16_t In = 0;        // flag: brings organisms in from Path
  std::int16_t Out = 0;       // flag: writes entering organisms to Path
  std::int16_t Local = 0;     // flag: moves entering organisms within the arena
  std::int16_t Internet = 0;  // flag: the internet exchange
  std::int16_t DriftH = 0;
  std::int16_t DriftV = 0;
  std::int16_t Highlight = 0;
  std::int16_t TeleportVeggies = 0;
  std::int16_t TeleportCorpses = 0;
  std::int16_t RespectShapes = 0;  // stored and saved; no rule reads it
  std::int32_t NumTeleported = 0;
  std::int32_t NumReceived = 0;
  Vector TeleportPoint;  // the mouth: (Pos.X + 0.5 Width, Pos.Y + 0.3 Height)
  std::int16_t TeleportHeterotrophs = 0;
  std::int16_t PollInterval = 0;  // cycles between polls
  std::int16_t BotsPerPoll = 0;   // most organisms handled per poll
  std::int16_t PollCountdown = 0;
  std::int16_t Connected = 0;  // flag: the last internet exchange reached the server

  friend bool operator==(const TeleporterRecord&, const TeleporterRecord&) = default;
};

extern std::array<TeleporterRecord, TeleporterTableSize> TeleporterTable;
// Teleporters in slots 1..TeleporterCount.
extern std::int16_t TeleporterCount;
// The selected teleporter's slot, 0 for none.
extern std::int16_t SelectedTeleporter;
// The size the teleporter dialog gives the next new teleporter.
extern std::int16_t TeleporterSize;

// The species of every population file read, in entries 0..InternetSpeciesCount-1,
// and the number of files in the population folder.
extern std::array<SpeciesRecord, SpeciesTableSize> InternetSpeciesTable;
extern std::int16_t InternetSpeciesCount;
extern std::int16_t SimsSeen;

namespace Teleport {

// ---------------------------------------------------------------------------
// The table and its motion.

// Appends a teleporter of the given kind and size at a random place inside the
// field (x drawn first, then y); returns its slot, or -1 when the table is full.
// Highlight keeps the value its slot already holds.
std::int16_t AddTeleporter(std::int16_t in, std::int16_t out, float size, std::int16_t internet);
// Removes the teleporter in `slot` and moves the later ones down one slot; the
// selection follows (cleared, and "Delete Teleporter" disabled, when it was this
// one). A slot outside 1..TeleporterCount is ignored.
void RemoveTeleporter(std::int16_t slot);
void RemoveAllTeleporters();
// After TeleporterTable was replaced as a whole (a simulation file): no selection.
void TableReplaced();
// An identity of the teleporter in `slot` that follows it when earlier ones are
// removed (0 for an empty slot), and the slot that now holds it (0 when it is gone).
std::uint32_t IdentityOf(int slot);
int SlotOfIdentity(std::uint32_t identity);

// Drift and motion of every teleporter (from the first cycle on), then the polls.
void StepTeleporters();
void DriftTeleporter(std::int16_t slot);
void MoveTeleporter(std::int16_t slot);
// Set or clear Highlight in all ten slots, used or not.
void HighlightTeleporters();
void UnhighlightTeleporters();

// True when the robot's centre is nearer the mouth than Width / 2 + its radius.
bool RobotInTeleporter(std::int16_t robot, std::int16_t teleporter);
// The lowest-numbered teleporter whose rectangle holds the point; 0 for none.
std::int16_t TeleporterAt(float x, float y);

// ---------------------------------------------------------------------------
// Robots passing through.

// True when the teleporter's pass filters let the robot through.
bool PassesFilter(std::int16_t robot, std::int16_t teleporter);
// Sends the robot's organism through the sending teleporters whose mouth holds it.
// An organism that cannot be written to its folder stays in the arena.
void CheckTeleporters(std::int16_t robot);
// Polls the inbound and internet teleporters.
void PollTeleporters();
// Reloads InternetSpeciesTable from the population folder and counts its files.
void ReadInternetPopulations();

// The name an outbound teleporter gives an organism file: the species name made
// safe as part of a file name, the teleporter's slot, its passenger count, the date
// (yymmdd), the time (hhmmss) and ".vxg", numbers without spaces.
std::string OutboundFileName(std::string_view fname, int teleporter, std::int32_t passengers, const std::tm& when);
// True for a name whose last three characters are "vxg" (in any case).
bool IsOrganismFileName(std::string_view name);
// A name from a file or a peer as plain log text: control characters dropped,
// at most 255 bytes.
std::string PlainLogText(std::string_view text);

// The local date and time used in outbound file names; a test may replace it (an
// empty function restores the system clock).
void SetLocalClock(std::function<std::tm()> clock);

// The subfolder of an exchange folder where unreadable organism files are kept.
inline constexpr const char* DamagedFolder = "damaged";

}  // namespace Teleport
