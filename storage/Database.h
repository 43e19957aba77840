#pragma once
// The database of dying robots and the snapshot files: comma-separated text with
// one row per robot (its identity, genealogy, counters, the population of the
// moment and its DNA listing with gene banners, one gene per column).
//
// The database file stays open for appending while recording is on and every row
// is flushed as it is written, so the file holds every recorded robot even when the
// program ends abruptly. A snapshot file (.snp) holds a row for every robot alive
// when the user takes it.
//
// File errors are reported once through Host::Get().Message; a failing database
// then stops recording, as "Stop Database Recording" does, instead of reporting
// again for every robot that dies.

#include <cstdint>
#include <filesystem>
#include <string>

namespace Database {

// The name chosen for the last snapshot (empty after a cancelled dialog).
inline std::string SnapshotFileName;

// The number as plain decimal digits, "-" before a negative one, no blank.
std::string NumText(std::int64_t value);

// Where the database named `name` (SettingsRecord.DatabaseFile, a stored path)
// lives: the name as it stands when it stays inside the program's folder; else its
// plain file name in the program's "database" folder, since the name may come
// from someone else's settings or simulation file. Empty when the name is empty
// or holds no usable file name, or before the program's folder is known.
std::filesystem::path DatabasePath(const std::string& name);

// When `path` is not empty: creates (or empties) the database file and writes the
// header line. An open database is closed first. On an error it reports, switches
// recording off (LiveSettings.DatabaseOn := 0) and returns false.
bool CreateDatabase(const std::string& path);

// When `path` is not empty: opens the database file for appending, keeps it open
// and locks the settings dialog's database options. On an error it reports,
// switches recording off and returns false. True when the file is open.
bool OpenDatabase(const std::string& path);

// Closes the database file and unlocks the dialog's database options; nothing
// when no file is open.
void CloseDatabase();

// True while the database file is open.
bool IsOpen();

// Appends the row of the robot in `slot` to the open database and flushes it.
// Nothing when no database is open or the slot is outside the robot table. On an
// error the database is closed and recording switched off after one message.
void RecordRobot(int slot);

// Asks for the snapshot's file name (the save dialog in MainDir/database) and keeps
// it in SnapshotFileName; false when the user cancelled.
bool ChooseSnapshotFile();

// Asks for a name and writes the snapshot: the header line and one row (ended by a
// comma) for every live robot, vegetables left out when
// LiveSettings.DatabaseExcludeVegs is set. Then "Saved snapshot successfully.";
// a file error is reported instead. A cancelled dialog writes and shows nothing.
void TakeSnapshot();

}  // namespace Database
