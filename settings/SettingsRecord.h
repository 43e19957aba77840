#pragma once
// The settings of a simulation: every option, a few run-time counters, the species
// table and the costs table. Two instances of the one layout live for the whole run:
// LiveSettings, which the running simulation reads, and TmpOtps, the edit copy that
// the settings dialogs and the settings files work on. They meet only through the
// whole-record copies and the few carried fields declared at the end of this file.
//
// The record is a plain value: texts are std::string and tables std::array, so a
// copy shares nothing with its source. Flags are 16-bit -1/0. Only the field order
// and the widths matter to the files, which are written field by field.

#include "dna/NeoMutations.h"

#include <array>
#include <cstdint>
#include <string>

// Slots of the species table (0..50; slot 50 is the main window's scratch slot for
// editing one robot's mutation rates) and of the costs table (0..70).
constexpr int SpeciesTableSize = 51;
constexpr int LastSpeciesSlot = SpeciesTableSize - 1;
constexpr int MaxSpeciesCount = 50;  // keeps slot 50 free for its scratch use
constexpr int CostTableSize = 71;

// Named slots of SettingsRecord::Costs. Slots 34..50 and 62..70 are spare: stored
// in the files and cleared by the presets, read by nothing.
namespace CostIndex {
constexpr int NumberCost = 0;
constexpr int DotNumberCost = 1;
constexpr int BasicCommandCost = 2;
constexpr int AdvancedCommandCost = 3;
constexpr int BitwiseCommandCost = 4;
constexpr int CondCost = 5;
constexpr int LogicCost = 6;
constexpr int StoreCost = 7;
constexpr int SpareCommandCost = 8;
constexpr int FlowCommandCost = 9;
constexpr int FutureCommandCosts = 10;  // the first of the ten slots 10..19
constexpr int MoveCost = 20;
constexpr int TurnCost = 21;
constexpr int TieCost = 22;
constexpr int ShotCost = 23;
constexpr int DnaCost = 24;
constexpr int DnaCopyCost = 25;
constexpr int VenomCost = 26;
constexpr int PoisonCost = 27;
constexpr int SlimeCost = 28;
constexpr int ShellCost = 29;
constexpr int BodyCost = 30;
constexpr int AgeCost = 31;
constexpr int AgeCostStart = 32;
constexpr int AgeCostSlope = 33;
constexpr int AgeCostLog = 51;
constexpr int BotNoCostThreshold = 52;
constexpr int DynamicCostTargetPopulation = 53;
constexpr int CostMultiplier = 54;
constexpr int DynamicCostSensitivity = 55;
constexpr int DynamicCosts = 56;
constexpr int DynamicCostsRangeU = 57;
constexpr int DynamicCostsRangeL = 58;
constexpr int CostReinstate = 59;
constexpr int AgeCostLinear = 60;
constexpr int DynamicCostsIncludePlants = 61;
}  // namespace CostIndex

// One species. The league tables and the internet population table use the same
// record.
struct SpeciesRecord {
  // Skin of the species' robots; the dialog edits 0..7 as four polar points (even
  // index radius 0..60, odd index angle x 100).
  std::array<std::int16_t, 14> Skin{};
  std::string Path;  // folder of the DNA file, "&#"-relative under the program folder
  std::string Name;  // file name of the DNA file; identifies the species
  std::int16_t StartEnergy = 0;
  std::int16_t Veg = 0;    // flag: a vegetable, fed by the simulation
  std::int16_t Fixed = 0;  // flag: the robots are fixed in place
  std::int32_t Color = 0;  // &HBBGGRR
  std::int16_t ColorIndex = 0;
  // Placement rectangle as fractions 0..1 of the field.
  float PosTop = 0;
  float PosLeft = 0;
  float PosBottom = 0;
  float PosRight = 0;
  std::int16_t StartCount = 0;  // robots placed at start
  std::string Comment;          // comment lines of the DNA file's head
  std::string SpareText;        // in league tables: the entry's comment
  MutablesRecord Mutables;
  std::int16_t DisableVision = 0;
  std::int16_t DisableDNA = 0;
  std::int16_t DisableMovementSysvars = 0;
  std::int16_t DisableReproduction = 0;
  std::int16_t VirusImmune = 0;
  // Run-time fields.
  std::int16_t Population = 0;         // living robots, recounted every cycle
  std::int16_t SubSpeciesCounter = 0;  // last sub-species number handed out
  std::int16_t Native = 0;             // flag: DNA file loaded in this simulation

  friend bool operator==(const SpeciesRecord&, const SpeciesRecord&) = default;
};

struct SettingsRecord {
  std::string SettingsNote;
  std::int32_t TotalCycles = 0;  // a new simulation starts from -1
  float CyclesPerSecond = 0;
  std::int32_t RunSeconds = 0;
  std::int32_t TotalBorn = 0;
  std::int16_t SpeciesCount = 0;  // species in use: Specie slots 0..SpeciesCount-1
  std::array<SpeciesRecord, SpeciesTableSize> Specie{};
  std::int16_t FieldSize = 0;  // position 1..12 of the field-size slider
  std::int32_t FieldWidth = 0;
  std::int32_t FieldHeight = 0;
  std::int16_t PopulationLimit = 0;
  std::int16_t MinVegs = 0;
  std::int16_t KillDistVegs = 0;  // flag with no effect on the simulation
  std::int16_t SpareSwitch1 = 0;
  std::int16_t DisableTies = 0;
  std::int16_t PopLimitMethod = 0;  // 1 random robots, 2 the oldest, else off
  std::int16_t Toroidal = 0;
  std::int16_t TopDownWrap = 0;
  std::int16_t RightLeftWrap = 0;
  std::string AutosaveSimName;
  std::int16_t AutosaveSimMinutes = 0;
  std::string AutosaveRobName;
  std::int16_t AutosaveRobMinutes = 0;
  // Shown in the status bar and set by the oscillation; the mutation engine does
  // not read it.
  float MutationMultiplier = 0;
  std::int16_t MutOscillation = 0;
  std::int32_t MutOscHighCycles = 0;
  std::int32_t MutOscLowCycles = 0;
  std::string DatabaseFile;
  std::int16_t DatabaseOn = 0;
  std::int16_t DatabaseExcludeVegs = 0;
  std::int16_t SpareSwitch2 = 0;
  std::int16_t F1Conditions = 0;
  std::int16_t LeagueOnStart = 0;
  std::int16_t RestartOnDeath = 0;
  std::int16_t UserSeedOn = 0;
  std::int32_t UserSeed = 0;
  std::int32_t EnergyAllotment = 0;
  std::int16_t ZeroMomentum = 0;
  float LegacyAC = 0;
  std::array<float, CostTableSize> Costs{};
  std::int16_t PondMode = 0;
  std::int16_t LightIntensity = 0;
  float Gradient = 0;
  std::int16_t DayNight = 0;
  std::int16_t Daytime = 0;  // run-time: -1 while the sun is up
  std::int16_t DayNightLength = 0;
  std::int16_t CorpseMode = 0;
  std::int16_t Buoyancy = 0;  // nothing sets it: always 0
  float DecaySize = 0;
  std::int16_t DecayPeriod = 0;
  std::int16_t DecayType = 0;  // 1 none, 2 waste shots, 3 energy shots
  float ShotExchangeProp = 0;  // fraction, 1.0 = 100 %
  std::int16_t ShotExchangeFix = 0;
  std::int16_t ShotExchangeIsProp = 0;
  float StaticFriction = 0;
  float KineticFriction = 0;
  float FrictionGravity = 0;
  float VerticalGravity = 0;
  double FluidDensity = 0;
  double FluidViscosity = 0;
  std::uint8_t FlowType = 0;  // 0 laminar, 1 turbulent, 2 dynamic; nothing reads it
  float Brownian = 0;
  float MoveEfficiency = 0;
  float LegacySF = 0;
  std::int16_t PlanetEaters = 0;
  float PlanetEatersG = 0;
  std::int16_t RepopCooldown = 0;
  std::int16_t RepopAmount = 0;
  std::int32_t SpareLong = 0;
  std::int16_t VegEnergyMode = 0;  // 0 per cycle, 1 per 1000 body, 2 quadratic
  float VegBodyShare = 0;
  float MaxVelocity = 0;
  std::int16_t WasteThreshold = 0;  // -1 off, 0 treated as 400
  std::int16_t GraphInterval = 0;
  float Elasticity = 0;
  std::int16_t FluidSolid = 0;  // 0 fluid, 1 solid, 2 custom
  std::int16_t CostPreset = 0;  // 0 no costs, 1 F1 default, 2 custom
  std::int16_t NoShotDecay = 0;
  std::int16_t SunUpOn = 0;
  std::int32_t SunUpThreshold = 0;
  std::int16_t SunDownOn = 0;
  std::int32_t SunDownThreshold = 0;
  std::int16_t F1PresetFlag = 0;
  std::int16_t AutosaveStripMutations = 0;
  std::int16_t AutosaveDeleteOldSims = 0;
  std::int16_t FixBotRadii = 0;
  std::int32_t DayCycleCounter = 0;  // run-time: cycles since the sun last flipped
  std::int16_t SunThresholdMode = 0;
  std::int16_t AutosaveDeleteOldRobs = 0;
  // Obstacle options: the obstacle dialog writes them into LiveSettings directly.
  std::int16_t ShapesVisible = 0;
  std::int16_t ShapesDriftV = 0;
  std::int16_t ShapesDriftH = 0;
  std::int16_t ShapesSeeThrough = 0;
  std::int16_t ShapesAbsorbShots = 0;
  std::int16_t ShapeMaxVelocity = 0;
  std::int16_t ShapesTransparent = 0;
  std::int16_t ShapesBlack = 0;
  float SavedCostMultiplier = 0;  // run-time: the multiplier parked while costs are suspended
  std::int32_t LastUniqueId = 0;  // run-time: never reset by a new simulation

  friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

// The settings the running simulation reads, and the edit copy.
extern SettingsRecord LiveSettings;
extern SettingsRecord TmpOtps;

// The start-up values, written into the edit copy before the last-exit settings
// file is read. Fields without a start-up value are left as they are.
void SetStartupDefaults(SettingsRecord& s);

// The F1 contest conditions that "Start new" writes into the edit copy when
// F1Conditions is set: costs 1..70 (NumberCost keeps its value), the physics and
// field options, and the species in use (slot 0 becomes a vegetable of 10 robots,
// the others 5 non-mutating robots each).
void ApplyF1Preset(SettingsRecord& s);

// The number of species slots a walk over the species in use may visit:
// SpeciesCount kept within 0..MaxSpeciesCount, so a walk never leaves the table.
int SpeciesInUse(const SettingsRecord& s);

// A whole-record copy: every field of `to` becomes the source's, texts and the
// species table included. A species count above MaxSpeciesCount is not carried
// over. Used for LiveSettings := TmpOtps (start-up, "Change", "Start new") and
// TmpOtps := LiveSettings ("New Simulation", exit, a loaded simulation, a league
// challenger's run).
void CopySettings(SettingsRecord& to, const SettingsRecord& from);

// The fields the settings dialog's fill carries from the live settings into the
// edit copy, so that "Change" does not undo the running simulation: CostMultiplier,
// and Population, SubSpeciesCounter and Native of every species the edit copy uses.
void CarryLiveRunTimeFields(const SettingsRecord& live, SettingsRecord& edit);

// The counters "Change" keeps from the live settings just before its whole-record
// copy: TotalCycles, TotalBorn, RunSeconds, DayCycleCounter, and Daytime (day when
// the edit copy has the day and night cycle off).
void KeepLiveCounters(const SettingsRecord& live, SettingsRecord& edit);
