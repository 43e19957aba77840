#pragma once
// One def label of a DNA file: a name and the value it stands for. A robot keeps
// its labels in slots 1..50; unused slots hold an empty name and 0.

#include <cstdint>
#include <string>

constexpr int DefTableSize = 51;  // slots 0..50, used from 1

struct DefRecord {
  std::string Name;
  std::int16_t Value = 0;

  friend bool operator==(const DefRecord&, const DefRecord&) = default;
};
