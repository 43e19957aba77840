#pragma once
// Secrets in the desktop's keyring (QtKeychain), asked synchronously: the call
// waits for the keyring's answer, at most a few seconds, without handling user
// input meanwhile.

#include <optional>
#include <string>

namespace gui::Keyring {

// False when no keyring answered. An empty value removes the entry.
bool Store(const std::string& name, const std::string& value);
// Nothing when no keyring answered or it holds no such entry.
std::optional<std::string> Load(const std::string& name);

}  // namespace gui::Keyring
