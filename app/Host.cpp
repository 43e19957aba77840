/*
 * Keeps one pointer to the services in use, starting at a do-nothing default, so Get works before
 * the first Install and after Install(nullptr).
 */
#include "app/Host.h"

#include <ctime>

namespace Host {

namespace {
Services emptyServices;
Services* installed = &emptyServices;
}  // namespace

std::string Services::LogTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, "%x %X", &local);
  return std::string(text, n);
}

Services& Get() { return *installed; }

void Install(Services* s) { installed = s ? s : &emptyServices; }

}  // namespace Host
