/*
 * Builds the about box's text from a fixed table of lines, joining them with CR LF into one string
 * that each call makes afresh.
 */
#include "tools/frmAbout.h"

#include <array>

namespace frmAbout {

// The array's size is fixed at 22: a line added without raising it does not compile, and a line
// removed without lowering it leaves an empty entry at the end, which would add a trailing CR LF.
std::string AboutText() {
  // The addresses are the project's own folder and files: the program ships with
  // no mail or web address, so none is shown that could lead anywhere.
  static constexpr std::array<std::string_view, 22> lines = {
      "Vivarix v2.43h",
      "Home of the project: the README file beside the program",
      "Vivarix was first written by the Vivarix developers, 2026",
      "Contact: through the project's issue tracker",
      "Notes on the design: docs/ARCHITECTURE.md",
      "",
      "Later revisions by the Vivarix developers",
      "Contact: through the project's issue tracker",
      "",
      "Versions 2.4 to 2.42 were worked on by the Vivarix developers",
      "",
      "Version 2.42 and later by the Vivarix developers",
      "Contact: through the project's issue tracker",
      "",
      "All rights to this program belong to the Vivarix developers.",
      "",
      "You may use, copy and share this program on three conditions:",
      "1. You do not sell it or any part of it.",
      "2. You keep this notice with every copy you pass on.",
      "3. You pass it on free of charge, in the form you received it or with your changes marked as yours.",
      "",
      "This program comes without any warranty: its authors are not liable for any damage or loss that comes from "
      "its use.",
  };
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text.append(lines[i]);
    // The break goes between lines only: 22 lines give 21 breaks, and an empty line shows as two
    // breaks in a row.
    if (i + 1 < lines.size()) text.append("\r\n");
  }
  return text;
}

}  // namespace frmAbout
