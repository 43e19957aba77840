#pragma once
// The texts of the about box that are not in the string table: its version
// label and the about text.

#include <string>
#include <string_view>

namespace frmAbout {

inline constexpr std::string_view Title = "Vivarix";
inline constexpr std::string_view VersionLabel = "Version 2.43h - Sept 2007";
inline constexpr std::string_view AuthorLabel = "The Vivarix developers";
inline constexpr std::string_view RevisionCredit = "Revised by the Vivarix developers";
inline constexpr std::string_view FurtherRevisionCredit = "Further revisions by the Vivarix developers";

// The 22 lines of the about text, each ended by CR LF except the last.
std::string AboutText();

}  // namespace frmAbout
