/*
 * Checks two fixed texts, the DNA help and the about box, by splitting them at their line ends and
 * testing layout, keyword entries and exact wording. Both tests of layout rely on the same line
 * splitter, while the wording is searched for in the unsplit text so that line ends and blank
 * lines count too.
 */
#include "tools/DNA_Help.h"
#include "tools/frmAbout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Splits at CR LF and keeps empty lines, so "a\r\n\r\nb" gives "a", "" and "b". A final CR LF adds
// no empty line after it, and a remainder without one becomes the last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// An entry starts at the margin, whereas explanatory lines begin with a tab. Reading line[0] is
// valid because a match in the first test means the line is not empty.
bool IsEntry(const std::string& line) { return line.find("\t-----\t") != std::string::npos && line[0] != '\t'; }

std::string KeywordOf(const std::string& line) { return line.substr(0, line.find('\t')); }

TEST(DNAHelp, TheTextHasItsBlocksEntriesAndLineEnds) {
  const std::string text = DNA_Help::HelpText();
  // Stops the test here on a shorter text, since size() - 2 would wrap around and make substr
  // throw.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // no bare line feed
  const std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(lines.front(), "\t\t\t\tVivarix V2.32beta DNA");
  EXPECT_EQ(lines.back(), "\tSee You later");

  std::vector<std::string> keywords;
  for (const std::string& line : lines)
    if (IsEntry(line)) keywords.push_back(KeywordOf(line));
  // A fatal check, because the comparison below steps 15 entries into the vector.
  ASSERT_EQ(keywords.size(), 138u);
  EXPECT_EQ(std::vector<std::string>(keywords.begin(), keywords.begin() + 15),
            (std::vector<std::string>{"add", "sub", "mult", "div", "rnd", "inc", "dec", "store", "angle", "=", "%=",
                                      "!=", "!%=", ">", "<"}));
  // Keywords may repeat: "setaim" has two entries, and both are part of the 138.
  EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "setaim"), 2);
  EXPECT_NE(std::find(keywords.begin(), keywords.end(), "eye1 thru eye9"), keywords.end());
  EXPECT_EQ(keywords[15], "up");
  EXPECT_EQ(keywords.back(), "trefaim");

  // Exactly two lines end in a blank: the second continuations of angle and body.
  std::vector<std::string> trailing;
  for (const std::string& line : lines)
    if (!line.empty() && line.back() == ' ') trailing.push_back(line);
  ASSERT_EQ(trailing.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // rest of the line open.
  EXPECT_EQ(trailing[0].rfind("\t\tI am now and the target co-ordinates", 0), 0u);
  EXPECT_EQ(trailing[1].rfind("\t\tsomething. Vivarix are also able", 0), 0u);
}

TEST(DNAHelp, QuotedLinesStandWordForWord) {
  const std::string text = DNA_Help::HelpText();
  // Several fragments run across line ends, which also fixes the order of neighbouring lines and
  // the blank line between two groups.
  for (const char* line : {
           "First here is a reminder of the mathematical operators\r\n",
           "And here are the Boolean comparisson functions which can also be used in the condition step of the DNA\r\n",
           "\tSyntax.\t(150 rnd) will generate a random value from 0 to 150 leave it on the stack\r\n",
           "setaim\t-----\tUsed with angle it will be cool.\r\n",
           "\t-1\tForces the target robot to fire a -2 (containing some of his energy) shot back toward the first robot\r\n",
           "\t\tin the robot that my shots hit.\r\nploc\t-----\tDefines the memory location where my poison shots will hit\r\n",
           "eye1 thru eye9\t-----\tWhat am I looking at? Returns a value inversly proportional to my\r\n",
           "refeye\t-----\tHow many .eye commands do you have in your DNA? Returns the number to me\r\n"
           "\t\teye1, eye2, eye5, eye9? Any of them. I'm not fussy.\r\n",
           "myties\t-----\tHow many .tie commands I you have in my DNA? Returns the number to me\r\n",
           "trefdn\t-----\tExactly like .refdn but reads through the tie specified in .readtie.\r\n",
           "trefbody\t-----\tReads the body body points of a tied robot through the tie specified in .readtie.\r\n",
           "\t!!TIES!!. These things are cool. I can do so much with them.\r\n\r\ntie\t-----\t",
           "\t\tBut I can also read your most closely guarded secrets if I really want to.\r\n\r\nmemloc",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // The last group is followed by two blank lines, then the closing.
  EXPECT_NE(text.find("\r\n\r\n\r\n\tWell that is all the stuff"), std::string::npos);
}

TEST(AboutBox, TheAboutTextHasTwentyTwoLinesTheLastWithoutALineEnd) {
  const std::string text = frmAbout::AboutText();
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "Vivarix v2.43h");
  // Needed besides the line count, because Lines gives 22 whether or not the last line is
  // terminated.
  EXPECT_NE(text.substr(text.size() - 2), "\r\n");
  // Indices count from 0, so the message adds 1 to name the line as a reader would count it.
  for (int empty : {5, 8, 10, 13, 15, 20}) EXPECT_EQ(lines[empty], "") << empty + 1;
  // No address that could lead anywhere.
  EXPECT_EQ(text.find('@'), std::string::npos);
  // Also covers "https", which begins with the same four letters.
  EXPECT_EQ(text.find("http"), std::string::npos);
  EXPECT_EQ(text.find("www."), std::string::npos);
}

}  // namespace
