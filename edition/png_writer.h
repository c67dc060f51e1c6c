// The screens as pictures: each screen's ANSI drawn by libansilove into a PNG of the VGA text
// screen, 9 by 16 pixel cells in the CGA palette, blinking cells in their visible phase.
#pragma once

#include <string>
#include <vector>

#include "edition/issue_map.h"
#include "edition/parallel.h"
#include "edition/types.h"
#include "export/output_dir.h"

namespace edition {

// True when this run can write PNG pictures: built with libansilove, and the library loads.
bool png_available();

// Throws EditionError saying what keeps this run from drawing pictures, if anything does.
void require_png();

// What a picture says about itself in PNG text chunks (Latin-1 there; given here in CP437).
struct PngText {
  std::string title, author, description;
};

// The PNG of one screen's ANSI bytes (as ansi_screen makes them for its .ans file), `scale`
// times the VGA's 720x400 (1 or 2), with `text` in tEXt chunks. Touches nothing shared but the
// library's functions, loaded once, so screens may be drawn on several threads at once. Throws
// EditionError when the library fails.
std::string png_of(const std::string& ansi, int scale = 1, const PngText& text = {});

// `png` with a tEXt chunk of `keyword` and `latin1` after its header chunk.
std::string with_text_chunk(const std::string& png, const std::string& keyword,
                            const std::string& latin1);

// The picture of screen `screen` of `page`, with its SAUCE title and author and its description.
std::string screen_png(const IssuePage& page, size_t screen, int scale = 1);

// Writes every screen as FOLDER/STEM.png, `scale` times 720x400, with an index.txt.
void write_png(const saving::OutputDir& dir, const Tick& tick, int scale = 1);

// Every screen's picture, drawn on every core: pngs[p][s] for screen s of issue_pages()[p].
std::vector<std::vector<Made>> screen_pngs(int scale = 1);
// A picture's bytes; rethrows why it could not be drawn.
const std::string& bytes_of(const Made& png);

}  // namespace edition
