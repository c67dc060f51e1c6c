// The screens as ANSI art files: each screen's end state drawn again as CP437 text with colour
// sequences and CR LF, then the end-of-file byte and a SAUCE record.
#pragma once

#include <string>
#include <vector>

#include "edition/ansi_screen.h"
#include "edition/issue_map.h"
#include "edition/sauce.h"
#include "edition/types.h"
#include "export/output_dir.h"

namespace edition {

// The SAUCE fields for screen `screen` of `page`, describing `file_size` bytes of ANSI.
SauceFields sauce_for(const IssuePage& page, size_t screen, uint32_t file_size);

// A whole .ans file: ansi_screen, the end-of-file byte (26), the SAUCE record.
std::string ans_file(const std::string& ansi, const SauceFields& fields);

// The FILE_ID.DIZ of the art pack: what it is, in at most 10 lines of 45 columns (CP437, CR LF).
std::string file_id_diz(size_t screens);

// One .ans file of the art pack.
struct PackFile {
  std::string name;         // "03-editors-corner/02-long-night-of-the-nodes-p07.ans"
  std::string description;  // CP437, as describe() gives it
  std::string bytes;        // the whole file, SAUCE included
};

// The .ans file of screen `screen` of `page`.
PackFile pack_file(const IssuePage& page, size_t screen);

// Every .ans file of the pack in reading order, `tick` called after each.
std::vector<PackFile> pack_files(const Tick& tick);

// Writes every screen of the issue as FOLDER/STEM.ans, with FILE_ID.DIZ and index.txt.
void write_ans(const saving::OutputDir& dir, const Tick& tick);

}  // namespace edition
