#pragma once
// The reference text of the DNA help window: the operators, the comparisons and
// the sysvars, each told from a robot's point of view. The text is fixed; its
// keywords are taken from the tokenizer's keyword table and the sysvar table, so a
// keyword the language does not know cannot appear in it.

#include <string>
#include <string_view>

namespace DNA_Help {

// The window's caption and title.
inline constexpr std::string_view Title = "Vivarix V2.32beta DNA Help";

// The whole help text, every line ended by CR LF (the last one too).
std::string HelpText();

}  // namespace DNA_Help
