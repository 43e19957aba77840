// No allocation per cycle in the steady state: once a world has run a while, its
// cycles (the interpreter, the grids, the passes, the shot updates) reuse the
// storage they already have. This test binary replaces the global operator new so
// that it can count the allocations made inside a window of cycles.
//
// Births allocate the child's DNA and texts, and replanting reads DNA files, so
// the worlds here have reproduction switched off and no replanting; everything
// else of the cycle runs as usual.

#include "bench/Runner.h"
#include "bench/Scenes.h"
#include "dna/DNAExecution.h"
#include "dna/DNATokenizing.h"
#include "settings/SettingsRecord.h"
#include "tools/GraphStats.h"
#include "world/Buckets_Module.h"
#include "world/Master.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Allocate(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t al) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(al);
  if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t n) noexcept {
  try {
    return Allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* AllocateAlignedOrNull(std::size_t n, std::align_val_t al) noexcept {
  try {
    return AllocateAligned(n, al);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The allocations made by `work`.
template <class Work>
long CountAllocations(Work&& work) {
  allocations = 0;
  counting = true;
  work();
  counting = false;
  return allocations;
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
// The nothrow forms too: left to the library (or to a sanitizer's own operator
// new), they would hand out blocks that the delete below frees with free().
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAlignedOrNull(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAlignedOrNull(n, a);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

class AllocationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Scenes::ResetWorld();
    Buckets_Module::UseReferenceLoops = false;
  }

  // A scene's settings with births and replanting off.
  static SettingsRecord WithoutBirths(SettingsRecord s) {
    for (int k = 0; k < SpeciesInUse(s); ++k) s.Specie[k].DisableReproduction = -1;
    s.MinVegs = 0;
    return s;
  }

  Scenes::ProgramFolder folder_;
};

TEST_F(AllocationTest, SteadyCyclesAllocateNothing) {
  struct Case {
    const char* name;
    SettingsRecord settings;
  };
  const Case cases[] = {
      {"arena", WithoutBirths(Scenes::ArenaSettings(800))},
      {"crowded", WithoutBirths(Scenes::ArenaSettings(800, Scenes::SmallFieldWidth, Scenes::SmallFieldHeight))},
  };
  for (const Case& c : cases) {
    for (bool reference : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reference ? " reference" : " indexed"));
      Scenes::StartScene(c.settings, 99);
      // The tables and scratch lists grow to their working sizes first (the shot
      // table while the world's shooting picks up after the start).
      Scenes::RunCycles(100, reference);
      const int before = TotalObjects;
      const long n = CountAllocations([&] { Scenes::RunCycles(20, reference); });
      EXPECT_EQ(n, 0) << "allocations in 20 steady cycles";
      EXPECT_GT(TotalObjects, before / 2) << "the world kept most of its robots";
    }
  }
}

TEST_F(AllocationTest, FeedingTheGraphsAllocatesNothing) {
  Scenes::StartScene(WithoutBirths(Scenes::ArenaSettings(800)), 99);
  Scenes::RunCycles(5);
  // Graph 12 exchanges files, which is left to the file system.
  const std::vector<int> graphs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int k : graphs) Form1::EnsureGraph(k);
  Form1::FeedGraphs(graphs);
  Form1::FeedGraph(0);
  long n = 0;
  for (int k = 0; k < 5; ++k) {
    Scenes::RunCycles(1);
    n += CountAllocations([&] { Form1::FeedGraphs(graphs); });
  }
  EXPECT_EQ(n, 0) << "allocations in 5 feeds";
  EXPECT_GT(Form1::GraphWindows[1]->SeriesCount, 1);
  Form1::GraphWindows = {};
}

// A living world with births (no replanting, which reads DNA files): a birth
// allocates the child's DNA where its slot held a shorter one, and nothing else
// allocates, cycle by cycle.
TEST_F(AllocationTest, ALivingWorldAllocatesAtMostOncePerBirth) {
  for (bool reference : {false, true}) {
    SCOPED_TRACE(reference ? "reference" : "indexed");
    SettingsRecord s = Scenes::ArenaSettings(400);
    s.MinVegs = 0;
    Scenes::StartScene(s, 99);
    // Past the first lives' ends, when births come as robots die (both modes give
    // the same world).
    Scenes::RunCycles(700, false);
    long births = 0;
    for (int cycle = 0; cycle < 100; ++cycle) {
      const std::int32_t born = LiveSettings.TotalBorn;
      const long n = CountAllocations([&] { Scenes::RunCycles(1, reference); });
      const long bornNow = LiveSettings.TotalBorn - born;
      births += bornNow;
      EXPECT_LE(n, bornNow) << "cycle " << cycle << ": " << n << " allocations, " << bornNow << " births";
    }
    EXPECT_GT(births, 10) << "the world is busy";
  }
}

TEST_F(AllocationTest, InterpreterAllocatesNothing) {
  Scenes::FullArena(300, 5);
  Scenes::RunCycles(2);
  const long n = CountAllocations([] {
    for (int k = 0; k < 20; ++k) DNAExecution::RunAllGenomes();
  });
  EXPECT_EQ(n, 0);
}

}  // namespace
