// The art pack as one ZIP, the way a BBS file area takes a release: FILE_ID.DIZ first, then
// index.txt, then every .ans file with its SAUCE in reading order, all under upper-case DOS 8.3
// names (index.txt maps each to the pack's long name). Written with libzip.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "edition/ans_writer.h"
#include "edition/types.h"

namespace edition {

// A pack file's DOS name: the two digits of its folder, a dash, its number in that folder
// (from 1), ".ANS": "03-002.ANS" for the second file of "03-editors-corner".
std::string dos_name(const std::string& long_name, int number_in_folder);

// One file as the archive holds it.
struct ZipEntry {
  std::string name;
  std::string bytes;
};

// The entries of the pack's archive, in the order the archive holds them.
std::vector<ZipEntry> zip_entries(const std::vector<PackFile>& pack);

// True when this run can write a ZIP: libzip loads.
bool zip_available();

// The bytes of a ZIP archive holding `entries` in their order, each dated the day.
// Throws EditionError when libzip cannot be loaded or fails.
std::string zip_archive(const std::vector<ZipEntry>& entries);

// Writes the art pack as the ZIP file `path` (its folder made if missing), replacing a file of
// that name.
void write_zip(const std::string& path, const Tick& tick);

}  // namespace edition
