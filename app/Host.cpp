#include "app/Host.h"

namespace Host {

namespace {
Services emptyServices;
Services* installed = &emptyServices;
}  // namespace

Services& Get() { return *installed; }

void Install(Services* s) { installed = s ? s : &emptyServices; }

}  // namespace Host
