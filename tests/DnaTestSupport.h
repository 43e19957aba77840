#pragma once
// Small helpers for the DNA tests: DNA from a line of code, robots placed with a
// given DNA, and a clean robot table around each test.

#include "dna/DNATokenizing.h"
#include "dna/DnaElement.h"
#include "settings/SettingsRecord.h"
#include "app/Host.h"
#include "world/Robots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace dnatest {

// The DNA of one line of code, words separated by blanks: position 0, the words,
// the end element.
inline std::vector<DnaElement> Code(std::string_view text, int robot = 0) {
  std::vector<DnaElement> dna(1);
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t blank = std::min(text.find(' ', p), text.size());
    if (blank > p) dna.push_back(DNATokenizing::ConvertToken(text.substr(p, blank - p), robot));
    p = blank + 1;
  }
  dna.push_back(EndElement);
  return dna;
}

inline void ClearRobots() {
  std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
  HighestRobotSlot = 0;
  FocusedRobot = 0;
}

// A live robot in `slot` with the given DNA; HighestRobotSlot covers it.
inline RobotRecord& PlaceRobot(int slot, std::vector<DnaElement> dna) {
  RobotRecord& r = RobotTable[slot];
  r = RobotRecord{};
  r.Exist = -1;
  r.DefCount = 1;
  r.Dna = std::move(dna);
  HighestRobotSlot = std::max<std::int16_t>(HighestRobotSlot, static_cast<std::int16_t>(slot));
  return r;
}

// Saves and restores the robot table, the settings and the host around a test.
class DnaWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = LiveSettings;
    LiveSettings = SettingsRecord{};
    ClearRobots();
  }
  void TearDown() override {
    Host::Install(nullptr);
    LiveSettings = savedSettings_;
    ClearRobots();
  }

 private:
  SettingsRecord savedSettings_;
};

}  // namespace dnatest
