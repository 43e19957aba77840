#pragma once
// Named worlds built from the shipped robots, shared by the benchmarks, the
// determinism test and the headless runner, so that what is measured is exactly
// what is tested.
//
// A scene starts from a clean world: every world table, the cycle bookkeeping that
// otherwise lives for the whole run of the program (energy ring, population
// history, cost regulation, replanting counter, spare Gauss deviate, unique ids)
// and the generator are reset, then the scene's settings go into LiveSettings and
// Form1::StartSimul places the starting robots. Built twice with the same seed, a
// scene is the same world bit for bit.

#include <cstdint>
#include <filesystem>
#include <string>

struct SettingsRecord;

namespace Scenes {

// A program folder for the scenes: a fresh folder under the system's temporary
// folder with robots/ (the shipped robots and the scenes' own robots), settings/,
// saves/ and autosave/. It is MDIForm1::MainDir while it lives and is removed
// afterwards.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::string savedMainDir_;
};

// The folder of the shipped robots (robots/ of the source tree).
std::filesystem::path ShippedRobotsFolder();
// Copies the shipped robots and writes the scenes' own robots into `folder`/robots.
void FillRobotsFolder(const std::filesystem::path& folder);

// Empties every world table and resets the bookkeeping carried between
// simulations, the contest and league switches and the generator's spare deviate;
// the arena window's load (Form1::Form_Load) then runs headless with drawing off.
void ResetWorld();

// Starts a new simulation of `settings` seeded with `seed` (the user seed is
// switched on): ResetWorld, the settings into LiveSettings, Form1::StartSimul.
void StartScene(const SettingsRecord& settings, std::int32_t seed);

// The default field, and the small field of the contest conditions.
constexpr std::int32_t DefaultFieldWidth = 16000;
constexpr std::int32_t DefaultFieldHeight = 12000;
constexpr std::int32_t SmallFieldWidth = 9237;
constexpr std::int32_t SmallFieldHeight = 6928;

// The world of the shipped species that keeps itself alive, for `robots` starting
// robots in all (at most 9999): the plants Clover (35 %) and Moss (15 %), the
// plant eater Grazer (35 %) and the predator Hunter (15 %); plants that stop
// splitting above their starting number and are replanted below a tenth of it; a
// strong sun by day and none by night; a living cost of 2 a cycle; corpses that
// decay. Written over `s`: the first four species slots are written afresh and
// keep their mutation rates, with mutations off; the field, the physics and the
// other costs stay as they are. The shipped settings file holds this world for
// 500 robots.
void LivingWorld(SettingsRecord& s, int robots);

// The settings of an arena of the shipped species with `robots` starting robots
// over a field of the given size: ordinary costs and the living world.
SettingsRecord ArenaSettings(int robots, std::int32_t width = DefaultFieldWidth,
                             std::int32_t height = DefaultFieldHeight);

// Contest-like running costs: conditions, stores, moves, ties, shots, shell, body
// and age cost energy; the multiplier is not regulated.
void OrdinaryCosts(SettingsRecord& s);

// The named worlds.
// A full arena of the shipped species on the default field.
void FullArena(int robots, std::int32_t seed);
// The shipped species crowded onto the small field.
void CrowdedField(int robots, std::int32_t seed);
// Organisms of five cells, each a chain of bone ties that shares energy along it,
// walking among plants; every tie is made by the world's own tie routine.
void TiedOrganism(std::int32_t seed);
// Robots that fire a shot of every kind every cycle while turning on the spot,
// among plants: the shot table grows to thousands of shots.
void ShotStorm(std::int32_t seed);

// The scene called `name` ("arena", "crowded", "organism", "storm"); `robots`
// applies to the first two. False for an unknown name (nothing is built).
bool BuildNamed(const std::string& name, int robots, std::int32_t seed);

}  // namespace Scenes
