// Writes the seed files of the fuzz targets: the shipped robots and settings, and
// files the program writes from the named worlds (simulation, organism, robot
// record, DNA text, settings, population and internet settings files).
//   fuzz_seeds OUTPUT_FOLDER
#include "bench/Runner.h"
#include "bench/Scenes.h"
#include "dna/DNATokenizing.h"
#include "settings/SettingsRecord.h"
#include "storage/BinaryIO.h"
#include "storage/HDRoutines.h"
#include "storage/IntSett.h"
#include "storage/PopulationFile.h"
#include "storage/SettingsFile.h"
#include "net/IntOpts.h"
#include "world/Forms.h"
#include "world/Robots.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path out;

void Put(const std::string& target, const std::string& name, std::string_view bytes) {
  fs::create_directories(out / target);
  std::ofstream f(out / target / name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
void Put(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  Put(target, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUTPUT_FOLDER\n");
    return 2;
  }
  out = argv[1];
  for (const auto& e : fs::directory_iterator(VIVARIX_SOURCE_DIR "/robots"))
    Put("DnaText", e.path().filename().string(), Read(e.path()));
  for (const auto& e : fs::directory_iterator(VIVARIX_SOURCE_DIR "/resources/settings"))
    Put("SettingsFile", e.path().filename().string(), Read(e.path()));

  Scenes::ProgramFolder folder;
  for (const char* scene : {"organism", "crowded", "storm", "arena"}) {
    const std::string name(scene);
    if (!Scenes::BuildNamed(name, 200, 1)) continue;
    Scenes::RunCycles(name == "storm" ? 2 : 20);  // the shot table grows with the storm
    // The readers take a whole robot record for each robot, so small worlds make
    // fast seeds: the first few live robots are kept (their ties to the others are
    // dropped at the load, as for any robot the file leaves out).
    int kept = 0;
    for (int slot = 1; slot <= HighestRobotSlot; ++slot)
      if (RobotTable[slot].Exist && ++kept > 4) RobotTable[slot].Exist = 0;
    BinaryIO::Writer sim;
    HDRoutines::WriteSimFile(sim);
    Put("SimFile", name + ".sim", sim.Data());
    Put("WorldRun", name + ".sim", sim.Data());
    for (int slot = 1; slot <= HighestRobotSlot; ++slot) {
      if (!RobotTable[slot].Exist) continue;
      BinaryIO::Writer robot, organism;
      HDRoutines::WriteRobot(robot, slot);
      Put("RobotRecord", name + ".rob", robot.Data());
      HDRoutines::WriteOrganismFile(organism, slot);
      Put("OrganismFile", name + ".dbo", organism.Data());
      Put("DnaText", name + ".txt", DNATokenizing::BuildDnaFileText(slot));
      break;
    }
    Put("SettingsFile", name + ".set", optionsform::SettingsFileText(LiveSettings));
    const fs::path pop = folder.Root() / "fuzz.pop";
    HDRoutines::WritePopulationFile(pop.string());
    Put("PopulationFile", name + ".pop", Read(pop));
  }
  optionsform::InternetBoxes boxes{"Nick, the \"first\"", "ftp.example.org", "secret", "in", "me"};
  optionsform::WriteIntSett(boxes);
  Put("IntSett", "written.ini", Read(optionsform::IntSettPath()));
  Put("IntSett", "older.ini", "\"Nick\"\r\nftp.example.org\r\nsecret\r\nProxybox\r\nproxyn\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\nin\r\nme\r\n");
  return 0;
}
