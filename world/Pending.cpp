#include "world/Pending.h"

#include "dna/DNAManipulations.h"

#include "settings/SettingsRecord.h"
#include "world/Robots.h"

#include <limits>


