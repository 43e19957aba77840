#pragma once
// League table files: a league's ranks 1 to 30 as a text file in the program's
// Leagues folder, "<league>leaguetable.txt", beside the entrants' folder
// "<league>league" that holds every entrant's DNA file. A save writes
// "<league>leaguetable.tmp" (which stays), keeps the file it replaces as
// "<league>leaguetable.bak" and then writes the table; each of the three is
// written atomically.
//
// Layout (lines end with CR LF; LF alone is read too):
//   header lines: "'" comments, "#" directives ("#F1" imposes the contest
//   conditions on LiveSettings), any other line before the first entry is kept
//   as a comment; the very first line may be empty;
//   entry lines, the first beginning "1 -": "<rank> - <name>[ '<comment>]" for
//   ranks 1..9 and "<rank>- <name>..." from 10 on, so the name begins at the
//   fifth character; "EMPTY" marks a free rank. 30 are written, 31 read.
// The bytes of every line are kept as they are, so a table read and saved again
// is the same file.

#include <cstdint>
#include <string>
#include <string_view>

namespace HDRoutines {

// Reads league `name` into F1Mode::LeagueTable 0..30. 0: read; -1: the file is
// missing, empty or unreadable (after "... doesn't exist."), the table as it
// was; -5: the file ends inside its header or holds an entry it cannot carry
// (after "Error reading from ..."), the slots from the failing one on cleared.
std::int16_t ReadLeagueTable(const std::string& name);

// Writes league F1Mode::LeagueName from LeagueTable 0..29 and brings every
// entrant's DNA file into the entrants' folder. 0 saved; -1 after a message
// naming what failed (the earlier table file is then untouched).
std::int16_t WriteLeagueTable();

// One LeagueTable slot as an entrant read from a file: `path` is its DNA file in
// the entrants' folder, `comment` the entry's comment (with its blank and "'").
void SetLeagueEntrant(const std::string& path, int slot, const std::string& comment);
// One LeagueTable slot emptied whole: a free rank.
void ClearLeagueEntrant(int slot);

// The reader keeps nothing open: the file is taken whole into memory and closed
// before it is parsed, so there is nothing left to close.
inline void CloseLeagueFile() {}

// A league name that only names files inside the Leagues folder: no separator,
// no ":", no "..", no control character.
bool IsPlainLeagueName(std::string_view name);

// The stored paths of a league's files: the table file with `extension`
// ("txt", "tmp", "bak") and the entrants' folder (with its closing backslash).
std::string LeagueFilePath(const std::string& name, const std::string& extension);
std::string EntrantsFolder(const std::string& name);

}  // namespace HDRoutines
