#include "world/Pending.h"
