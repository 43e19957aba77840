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


namespace IntOpts {
// The internet exchange.
std::string OrganismFileName();
bool FtpUpload(const std::string& remoteName, const std::string& localPath,
               const std::string& serverFolder);
bool FetchOrganisms(std::int16_t budget, std::int16_t teleporter);
bool FetchPopulations();
}  // namespace IntOpts

namespace LogForm {
// A time-stamped line of the internet log.
void AddLog(const std::string& text);
// Whether the internet log window is shown, and its caption.
bool Visible();
void SetCaption(const std::string& text);
}  // namespace LogForm
