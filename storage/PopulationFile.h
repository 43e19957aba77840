#pragma once
// The species population file (.pop) of internet mode: how many robots of each of
// its species a simulation holds, published under the participant's nickname and
// read back from every participant into InternetSpeciesTable.
//
// Layout (little-endian): the writer's nickname (i32 length + bytes), the number
// of species s (i16), then per species its name (i32 length + bytes), population
// (i16), vegetable flag (i16), colour (i32) and the marker FE FE FE.

#include "storage/BinaryIO.h"

#include <string>

namespace HDRoutines {

// Writes the live species table's populations under InternetNickname into the
// file at `path` (a stored path: "&#" and "\" allowed). The file is replaced
// whole, so no species of an earlier, longer file remains. Throws
// BinaryIO::FileError when it cannot be written.
void WritePopulationFile(const std::string& path);

// Appends the species of the file at `path` to InternetSpeciesTable and raises
// InternetSpeciesCount by the number appended; the caller resets the count before
// a set of files. Only the name, population, vegetable flag and colour of an entry
// are filled. When the table fills up, the file's remaining species are left out.
// A file that is missing or unreadable throws BinaryIO::FileError; one that ends
// inside an item or claims more species than the table holds throws
// BinaryIO::FormatError. In both cases the table and the count are unchanged.
void ReadPopulationFile(const std::string& path);
// The same from the file's bytes; throws BinaryIO::FormatError only.
void ReadPopulationFile(BinaryIO::Reader& file);

}  // namespace HDRoutines
