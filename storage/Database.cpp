#include "storage/Database.h"

#include "dna/DNATokenizing.h"
#include "settings/SettingsRecord.h"
#include "storage/BinaryIO.h"
#include "storage/stringops.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Numbers.h"
#include "world/Robots.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace Database {

namespace {

constexpr int GeneColumns = 100;

// The database channel: open from the start of a recording simulation until
// recording stops.
std::FILE* DatabaseChannel = nullptr;

// The header line shared by the database and the snapshots: 14 named columns, the
// gene columns, and "end " glued to the last gene label.
std::string HeaderLine() {
  std::string line =
      "Rob id,Parent id,Founder name,Generation,Birth cycle,Age,Mutations,New mutations,"
      "Dna length,Offspring number,Total pop,Vegs pop,Robs pop,kills";
  for (int g = 1; g <= GeneColumns; ++g) line += ",gene" + NumText(g);
  line += "end \r\n";
  return line;
}

// A text cell. A name holding a comma, a double quote or a line break would shift
// every later column, so such a name is quoted (a quote inside doubled), the way
// comma-separated readers expect; other names are written as they are.
std::string TextCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string cell = "\"";
  for (char c : text) {
    if (c == '"') cell += '"';
    cell += c;
  }
  cell += '"';
  return cell;
}

// The robot's fourteen values, each followed by a comma, and its DNA listing with
// the gene banners, whose trailing commas put each gene into a column of its own.
std::string RobotRow(int slot) {
  const RobotRecord& r = RobotTable[slot];
  std::string row;
  auto value = [&row](std::int64_t v) { row += NumText(v) + ","; };
  value(r.UniqueId);
  value(r.ParentId);
  row += TextCell(r.FName) + ",";
  value(r.Generation);
  value(r.BirthCycle);
  value(r.Age);
  value(r.OverallMutations);
  value(r.NewMutations);
  value(r.DnaLength);
  value(r.OffspringCount);
  value(PopulationCount);
  value(VegsCount);
  value(NotVegsCount);
  value(r.Kills);
  row += DNATokenizing::GenomeToText(slot, false);
  return row;
}

bool IsRobotSlot(int slot) { return slot >= 1 && slot < static_cast<int>(RobotTable.size()); }

bool IsPermissionDenied(int error) { return error == EACCES || error == EPERM; }

// "File error ", the error number with its leading blank, and the description.
std::string FileErrorText(int error) {
  return "File error " + Numbers::Str(error) + std::generic_category().message(error);
}

// The database's own report of a failure, then recording stops.
void ReportDatabaseError(int error) {
  Host::Get().Message(IsPermissionDenied(error) ? "The Database file is already open in another program"
                                                : FileErrorText(error));
  LiveSettings.DatabaseOn = 0;
}

// Writes the whole of `text` to `path` as every save is written, so a failure leaves
// any earlier file whole. Returns 0, or the number of the error that stopped it.
int WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  try {
    BinaryIO::WriteFileAtomically(path, text);
    return 0;
  } catch (const BinaryIO::FileError& e) {
    return e.Code() ? e.Code().value() : EIO;
  }
}

}  // namespace

std::string NumText(std::int64_t value) { return Numbers::Plain(value); }

std::filesystem::path DatabasePath(const std::string& name) {
  if (name.empty() || MDIForm1::MainDir.empty()) return {};
  // "C:\..." is a path of another system, never one inside this program's folder.
  bool foreignDrive = name.size() >= 2 && name[1] == ':';
  if (!foreignDrive && stringops::StaysInsideMainDir(name)) return stringops::NativePath(name);
  std::string plain = stringops::GetFileNamePart(std::string_view(name));
  if (!stringops::IsPlainFileName(plain)) return {};
  return stringops::NativePath("&#\\database\\" + plain);
}

bool CreateDatabase(const std::string& path) {
  if (path.empty()) return true;
  CloseDatabase();
  std::filesystem::path file = DatabasePath(path);
  int error = file.empty() ? EINVAL : WriteWholeFile(file, HeaderLine());
  if (error != 0) {
    ReportDatabaseError(error);
    return false;
  }
  return true;
}

bool OpenDatabase(const std::string& path) {
  if (path.empty()) return IsOpen();
  CloseDatabase();
  std::filesystem::path file = DatabasePath(path);
  errno = 0;
  DatabaseChannel = file.empty() ? nullptr : std::fopen(file.c_str(), "ab");
  if (!DatabaseChannel) {
    ReportDatabaseError(file.empty() ? EINVAL : (errno ? errno : EIO));
    return false;
  }
  Host::Get().DBOptsEnable(false);
  return true;
}

void CloseDatabase() {
  if (!DatabaseChannel) return;
  std::fclose(DatabaseChannel);
  DatabaseChannel = nullptr;
  Host::Get().DBOptsEnable(true);
}

bool IsOpen() { return DatabaseChannel != nullptr; }

void RecordRobot(int slot) {
  if (!DatabaseChannel || !IsRobotSlot(slot)) return;
  std::string row = RobotRow(slot) + "\r\n";
  errno = 0;
  bool written = std::fwrite(row.data(), 1, row.size(), DatabaseChannel) == row.size() &&
                 std::fflush(DatabaseChannel) == 0;
  if (written) return;
  int error = errno ? errno : EIO;
  CloseDatabase();
  ReportDatabaseError(error);
}

bool ChooseSnapshotFile() {
  SnapshotFileName = Host::Get().SaveFileDialog("Select a name for your snapshot file.",
                                                MDIForm1::MainDir + "/database", "",
                                                "Snapshot Database (*.snp)|*.snp");
  return !SnapshotFileName.empty();
}

void TakeSnapshot() {
  if (!ChooseSnapshotFile()) return;
  std::string text = HeaderLine();
  int last = std::min<int>(HighestRobotSlot, static_cast<int>(RobotTable.size()) - 1);
  for (int slot = 1; slot <= last; ++slot) {
    const RobotRecord& r = RobotTable[slot];
    if (!r.Exist) continue;
    if (r.Veg && LiveSettings.DatabaseExcludeVegs) continue;
    text += RobotRow(slot) + ",\r\n";
  }
  int error = WriteWholeFile(std::filesystem::path(SnapshotFileName), text);
  if (error == 0) {
    Host::Get().Message("Saved snapshot successfully.");
  } else {
    Host::Get().Message(IsPermissionDenied(error) ? "That file is already open in another program"
                                                  : FileErrorText(error));
  }
}

}  // namespace Database
