#pragma once
// The binary files of the world: robot records, teleporter, obstacle and shot
// records, the simulation file (.sim), the organism file (.vxg), and the DNA text
// file written from a living robot.
//
// Layout: little-endian numbers, flags as 16-bit -1/0, strings as a length and one
// byte per character (never re-encoded). No file has a header or version. Every
// record ends with FE FE FE; a reader reads an optional item only while
// MoreFieldsInRecord says another one follows, and skips what it does not know up
// to the marker. The writer always writes every item.
//
// Reading is staged: a file is read whole into memory, parsed into scratch records
// and checked (every count against its table and the bytes left, every string
// length, the DNA's end element, names that become paths); the world is changed
// only once all of that succeeded. A file that fails leaves the world exactly as it
// was and raises BinaryIO::FormatError or BinaryIO::FileError with a description.
//
// Robots are stored with the slot they held when saved (RobotRecord::OldSlot once
// read); readers place them in other slots and translate tie partners and shot
// owners through it. Unique ids are never stored: every robot read gets a new one.

#include "storage/BinaryIO.h"
#include "world/Multibots.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Teleport.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace HDRoutines {

// ---------------------------------------------------------------------------
// Robot records

// Adds 1 to LiveSettings.LastUniqueId and gives the new value to the robot in slot.
void AssignUniqueId(int slot);

// Appends the record of `robot`, with `slot` as the slot it is saved from. With
// MDIForm1::SaveWithoutMutations the mutation history is replaced by
// "Mutation Details removed in last save.".
void WriteRobot(BinaryIO::Writer& file, const RobotRecord& robot, std::int16_t slot);
// The robot in that slot of RobotTable.
void WriteRobot(BinaryIO::Writer& file, int slot);

// Reads one record into `robot`, which should be blank (a field the record lacks
// keeps the value it had), and leaves the file behind the record's marker. Values
// are repaired where the format allows (switches, shell, slime, clamped stores);
// a record that cannot be a robot (no DNA end element, a string longer than the
// file, an impossible count) throws BinaryIO::FormatError. VirusTimer and
// VirusShotIndex become 0. Tie partners still name save-time slots.
void ReadRobotFields(BinaryIO::Reader& file, RobotRecord& robot);

// The steps that make a robot read into `slot` ready to live: when it exists, a
// new UniqueId, its DNA usage counted and DnaLength set. The fields the file does
// not carry follow once the whole file is in (DeriveAfterLoad).
void FinishLoadedRobot(int slot);

// The fields of the loaded robots in `slots` that the record does not carry, derived
// from those it does as the world derives them, so that the first cycle after a
// load runs on what the saved world had; the rest stay as a new robot has them.
// Called once every loaded robot is in its slot with its ties and held virus
// relinked:
// - Radius from Body, Mass from Shell and Body, AimVector from Aim;
// - each tie's TieType, Spring and Damping from its lifetime counter (an end at -1
//   or 0 has hardened), its NaturalLength from the robots' distance now;
// - NumTies from the tie list; Multibot from a hardened tie or the multi cell;
//   MultibotBody from the bodies of the robot and its partners;
// - PrevNrg and PrevBody from the energy and body the nrg and body cells last
//   sensed; Kills from the kills cell;
// - paralysis and poisoning from the cycles their cells show (the cell they force
//   is not stored);
// - a corpse's DnaUsageCounts cleared;
// - VirusTimer of a robot holding a virus from the vtimer cell;
// - SeenIndex and SeenKind from the eyes on the loaded world (the eye cells stay).
// A robot marked in `carried` (by its index in `slots`) came with the file's resume
// item (ResumeItem.h), which gave it its tie springs, rest lengths and kinds, mass,
// tie count and organism body, senses' last energy and body, kills, paralysis,
// poisoning, virus countdown and point-mutation schedule: of those nothing is
// derived.
void DeriveAfterLoad(std::span<const std::int16_t> slots, const std::vector<bool>& carried = {});

// ---------------------------------------------------------------------------
// Teleporter, obstacle and shot records (inside the simulation file)

void WriteTeleporter(BinaryIO::Writer& file, int slot);
// The record's fields into `t`; the fields the record does not carry are set as a
// freshly placed local teleporter has them (Exist -1, Internet, Connected and
// NumReceived 0, TeleportPoint from Pos and size).
void ReadTeleporter(BinaryIO::Reader& file, TeleporterRecord& t);

void WriteObstacle(BinaryIO::Writer& file, int slot);
// Throws when the record is not a live obstacle.
void ReadObstacle(BinaryIO::Reader& file, ObstacleRecord& o);

// The DNA of a live virus is stored from place 1 to the array's upper bound;
// place 0 is not stored and reads back as (0, 0).
void WriteShot(BinaryIO::Writer& file, int slot);
void ReadShot(BinaryIO::Reader& file, ShotRecord& s);

// ---------------------------------------------------------------------------
// Simulation file

// The running world: every live robot, the live settings with species and costs,
// the teleporters, obstacles and every shot slot (a shot that has hit as a free
// one), then the resume item (ResumeItem.h).
void WriteSimFile(BinaryIO::Writer& file);
// Saved atomically to the stored path `path`. Throws BinaryIO::FileError.
void WriteSimFile(const std::string& path);

// Replaces the running world by the file's: robots packed into slots 1..n with
// their ties and held viruses relinked, the live settings (copied into TmpOtps),
// teleporters, obstacles and shots; then the robots' fields the file does not
// carry taken from its resume item when it has a sound one and derived otherwise
// (DeriveAfterLoad), a held or flying virus's gene given back its
// first element (always its cond), and the census counted from the loaded robots.
// Throws and changes nothing when the file is damaged, exceeds a table, or names a
// path outside the program's folder.
void ReadSimFile(BinaryIO::Reader& file);
void ReadSimFile(const std::string& path);
// Reads and checks the file as ReadSimFile does (throwing alike) and leaves the
// world as it is.
void CheckSimFile(BinaryIO::Reader& file);

// Turns the tie partners of robots 1..n from save-time slots into current slots.
// A tie that does not join two loaded robots whose entries point at each other is
// removed from the list (as a cut does), so every remaining tie is stored at both
// ends.
void RelinkAllTies(int n);

// Turns the owners of shots 1..m from save-time slots into current slots (0 when
// the owner was not loaded). A held virus whose owner was loaded becomes that
// robot's VirusShotIndex; one whose owner was not loaded is no longer held.
void RelinkShotOwners(std::int32_t m);

// ---------------------------------------------------------------------------
// Organism file

// An organism's cells: robot slots from entry 0, ended by the first 0 (entry 50 is
// always 0).
using CellList = Multibots::OrganismList;
using Multibots::MaxOrganismCells;

// Writes the organism of the robot in `slot`: the cell count, then the cells'
// records, the robot itself first, then the cells' resume item. Every cell's
// OwnerName becomes the user's internet nickname, in the running world too. Slot 0
// writes an organism of no cell. The path version refuses a slot that holds no
// robot (nothing is written), saves atomically and returns false when it refused
// or failed.
void WriteOrganismFile(BinaryIO::Writer& file, int slot);
bool WriteOrganismFile(const std::string& path, int slot);

// Inserts the organism of the file into free robot slots and returns the slot of
// its last cell, with the cells' fields the file does not carry derived
// (DeriveAfterLoad). When x and y are both above -1 the organism is moved so that
// its first cell stands at (x, y). Species not yet known are registered. When the robot
// table fills up, the cells that did not fit are left out and the ties to them are
// removed. Throws (and inserts nothing) when the file is damaged, holds more than
// 50 cells, or would need more species than the table holds.
std::int16_t ReadOrganismFile(BinaryIO::Reader& file, float x, float y);
// The same from a stored path; 0 when nothing was inserted, with the reason in
// `error` when given.
std::int16_t ReadOrganismFile(const std::string& path, float x, float y, std::string* error = nullptr);

// ReadOrganismFile at a random point of the arena view whose top-left corner is
// (viewLeft, viewTop) and whose size is viewWidth x viewHeight: x is drawn first,
// then y, each a random integer across the view, kept within the field.
std::int16_t InsertOrganismAtRandom(const std::string& path, float viewLeft, float viewTop,
                                    float viewWidth, float viewHeight);

// Moves every cell of the list by the offset, computed in single precision, that
// brings the first cell to (x, y).
void MoveOrganismTo(const CellList& cells, float x, float y);

// Turns the tie partners of cells 0..c-1 of the list from save-time slots into the
// cells' slots; ties to robots that are not cells of the list are removed.
void RelinkOrganismTies(const CellList& cells, int c);

// Appends to the live species table a species made from the robot in `slot` and
// returns its index; -1 when the table is full.
int RegisterSpeciesFromRobot(int slot);

// ---------------------------------------------------------------------------
// DNA text file

// Writes the DNA of the robot in `slot` as a DNA text file (header lines, listing,
// hash line) to the stored path `path`, atomically. Unless `quiet`, asks whether
// the robot shall take the file's name; Yes gives it that name. Throws
// BinaryIO::FileError when the file cannot be written.
void WriteDnaFile(int slot, const std::string& path, bool quiet);

}  // namespace HDRoutines
