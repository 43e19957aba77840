#include "world/Pending.h"

#include "dna/DNAManipulations.h"

#include "settings/SettingsRecord.h"
#include "world/Robots.h"

#include <limits>


namespace IntOpts {
std::string OrganismFileName() { return {}; }
bool FtpUpload(const std::string&, const std::string&, const std::string&) { return false; }
bool FetchOrganisms(std::int16_t, std::int16_t) { return false; }
bool FetchPopulations() { return false; }
}  // namespace IntOpts

namespace LogForm {
void AddLog(const std::string&) {}
bool Visible() { return false; }
void SetCaption(const std::string&) {}
}  // namespace LogForm
