/*
 * Folds the simulation's global state into one 64-bit number by feeding it, value by value,
 * through a running hash. A Hasher has one call operator per kind of value; the compound ones
 * break their argument into parts until plain numbers reach Bytes. HashRobots and HashShots walk
 * their tables and hand each occupied slot to HashRobot or HashShot. The three public functions
 * each start a fresh Hasher, and WorldHash runs both walks on the same one before adding obstacles
 * and counters. Since every byte acts on the state left by those before it, the order of the calls
 * is part of the result.
 */
#include "bench/WorldHash.h"

#include "dna/DefRecord.h"
#include "dna/DnaElement.h"
#include "dna/NeoMutations.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Master.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Ties.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace Scenes {

namespace {

// FNV-1a over the bytes of each value in turn. Containers hash their length first,
// so that moving an element from one container to the next changes the hash.
class Hasher {
 public:
  std::uint64_t Value() const { return h_; }

  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      // The xor comes before the multiplication, which spreads the byte over the higher bits; the
      // unsigned product wraps modulo 2^64.
      h_ ^= p[i];
      h_ *= 1099511628211ULL;
    }
  }

  // Restricted to plain numbers so that no struct is hashed as raw memory, padding included. The
  // width counts: a 16-bit 1 feeds two bytes and a 32-bit 1 four, so changing a field's type
  // changes the hash.
  template <class T>
    requires std::is_arithmetic_v<T>
  void operator()(T v) {
    Bytes(&v, sizeof v);
  }
  void operator()(const Vector& v) {
    (*this)(v.X);
    (*this)(v.Y);
    (*this)(v.Z);
  }
  // With the length in front, "ab" then "c" feeds 2ab1c, while "a" then "bc" feeds 1a2bc.
  void operator()(const std::string& s) {
    (*this)(s.size());
    Bytes(s.data(), s.size());
  }
  // No length goes in here, since N is fixed by the type.
  template <class T, std::size_t N>
  void operator()(const std::array<T, N>& a) {
    if constexpr (std::is_arithmetic_v<T>) {
      Bytes(a.data(), sizeof(T) * N);
    } else {
      for (const T& e : a) (*this)(e);
    }
  }
  template <class T>
  void operator()(const std::vector<T>& v) {
    (*this)(v.size());
    // One pass over the contiguous block gives the same hash as feeding the numbers singly,
    // because Bytes carries on from the current state.
    if constexpr (std::is_arithmetic_v<T>) {
      Bytes(v.data(), sizeof(T) * v.size());
    } else {
      for (const T& e : v) (*this)(e);
    }
  }
  void operator()(const DnaElement& e) {
    (*this)(e.Type);
    (*this)(e.Value);
  }
  void operator()(const DefRecord& d) {
    (*this)(d.Name);
    (*this)(d.Value);
  }
  void operator()(const MutablesRecord& m) {
    auto& h = *this;
    h(m.Enabled); h(m.Rate); h(m.Mean); h(m.StdDev); h(m.PointValuePercent); h(m.CopyErrorValuePercent);
  }
  void operator()(const TieRecord& t) {
    auto& h = *this;
    h(t.Port); h(t.Partner); h(t.PartnerSlot); h(t.Angle); h(t.Bend); h(t.AngleFixed); h(t.QuickLength);
    h(t.Length); h(t.SpareA); h(t.Last); h(t.SpareB); h(t.Back); h(t.FlashTransfer); h(t.FlashMemory);
    h(t.FlashShare); h(t.NaturalLength); h(t.Spring); h(t.Damping); h(t.TieType);
  }
  void operator()(const ObstacleRecord& o) {
    auto& h = *this;
    h(o.Exist); h(o.Pos); h(o.Width); h(o.Height); h(o.Color); h(o.Vel);
  }

 private:
  std::uint64_t h_ = 14695981039346656037ULL;
};

// Every field of the record, in a fixed order of its own (not the layout's, which
// may change for speed without changing the hash).
void HashRobot(Hasher& h, const RobotRecord& r) {
  // A field added to RobotRecord has to be added here by hand, or worlds differing only in it hash
  // alike. Reordering the calls makes earlier hashes incomparable.
  h(r.Exist); h(r.Radius); h(r.PolygonSides); h(r.Veg); h(r.Wall); h(r.Corpse); h(r.Fixed); h(r.EyeWatched);
  h(r.NewMove); h(r.Pos); h(r.Vel); h(r.ForceSum); h(r.ResistForce); h(r.FrictionThreshold); h(r.AddedMass);
  h(r.Aim); h(r.AimVector); h(r.LastSkinAim); h(r.Spin); h(r.SpareSingle); h(r.Ties); h(r.DnaUsageCounts);
  h(r.Nrg); h(r.PrevNrg); h(r.Body); h(r.PrevBody); h(r.MultibotBody); h(r.Mass); h(r.Shell); h(r.Slime);
  h(r.Waste); h(r.PWaste); h(r.Poison); h(r.Venom); h(r.Paralyzed); h(r.ParalysisCycles); h(r.NumTies);
  h(r.Multibot); h(r.Poisoned); h(r.PoisonCycles); h(r.BuoyancyLevel); h(r.DecayCounter); h(r.Kills);
  h(r.Dead); h(r.PLoc); h(r.VLoc); h(r.VenVal); h(r.VirusTimer); h(r.DefNames); h(r.DefCount);
  h(r.MemoryCells); h(r.Dna); h(r.SeenIndex); h(r.SeenKind); h(r.UniqueId); h(r.Mutables);
  h(r.NextPointCycle); h(r.NextPointPosition); h(r.CondCount); h(r.OffspringCount); h(r.OverallMutations);
  h(r.NewMutations); h(r.ParentId); h(r.Age); h(r.BirthCycle); h(r.GeneCount); h(r.Generation);
  h(r.OwnerName); h(r.FName); h(r.DnaLength); h(r.MutationDetails); h(r.Skin); h(r.SkinPoints); h(r.Color);
  h(r.Highlight); h(r.LastMoveCommands); h(r.VirusShotIndex); h(r.GeneActivations); h(r.OldSlot);
  h(r.DisableVision); h(r.DisableDNA); h(r.DisableMovementSysvars); h(r.DisableReproduction);
  h(r.VirusImmune); h(r.SubSpecies);
}

void HashShot(Hasher& h, const ShotRecord& s) {
  h(s.Exist); h(s.Pos); h(s.OldPos); h(s.Vel); h(s.Parent); h(s.Age); h(s.Nrg); h(s.Range); h(s.Value);
  h(s.Color); h(s.ShotType); h(s.FromVeg); h(s.FromSpecie); h(s.MemLoc); h(s.MemVal); h(s.Dna); h(s.GeneNum);
  h(s.Stored); h(s.Flash);
}

void HashRobots(Hasher& h) {
  h(HighestRobotSlot);
  // Slots count from 1, and the cap keeps the walk inside the table.
  const int last = std::min<int>(HighestRobotSlot, RobotTableSize - 1);
  for (int slot = 1; slot <= last; ++slot) {
    const RobotRecord& r = RobotTable[slot];
    if (r.Exist == 0) continue;
    // The slot number goes in too, so the same robot in slot 3 and in slot 5 gives different
    // hashes.
    h(slot);
    HashRobot(h, r);
  }
}

void HashShots(Hasher& h) {
  h(ShotCapacity); h(NextShotSlot); h(LiveShots); h(ShotCount); h(ShotReach);
  // Walks the whole table instead of relying on the counters hashed above.
  for (std::size_t slot = 1; slot < ShotTable.size(); ++slot) {
    const ShotRecord& s = ShotTable[slot];
    if (s.Exist == 0) continue;
    h(slot);
    HashShot(h, s);
  }
}

}  // namespace

std::uint64_t RobotsHash() {
  Hasher h;
  HashRobots(h);
  return h.Value();
}

std::uint64_t ShotsHash() {
  Hasher h;
  HashShots(h);
  return h.Value();
}

std::uint64_t WorldHash() {
  Hasher h;
  HashRobots(h);
  HashShots(h);
  h(ObstacleCount);
  // Entries up to ObstacleCount go in whatever their Exist says; their position in the sequence
  // stands in for a slot number.
  for (int k = 1; k <= ObstacleCount && k < ObstacleTableSize; ++k) h(ObstacleTable[k]);
  h(LiveSettings.TotalCycles); h(LiveSettings.TotalBorn); h(LiveSettings.Daytime); h(LiveSettings.DayCycleCounter);
  h(LiveSettings.LastUniqueId); h(LiveSettings.Costs);
  h(PopulationCount); h(NotVegsCount); h(VegsCount); h(TotalObjects); h(TotalBots); h(TotalVegs);
  h(EnergyHistory); h(EnergyHistoryIndex); h(TotalEnergy); h(PopulationHistory); h(CostCountdown);
  h(CostsSuspended);
  return h.Value();
}

}  // namespace Scenes
