#pragma once
// Functions that built modules call but whose own modules are not built yet.
// Each stands in its final namespace with its final signature; its module takes
// it over (and removes it from here) when it is built.

#include "dna/DnaElement.h"
#include "settings/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>


