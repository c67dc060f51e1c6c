// The screens as pictures: each screen's ANSI drawn by libansilove into a PNG of the VGA text
// screen, 9 by 16 pixel cells in the CGA palette, blinking cells in their visible phase.
#pragma once

#include <string>

#include "export/export.h"
#include "export/output_dir.h"

namespace exporter {

// True when this run can write PNG pictures: built with libansilove, and the library loads.
bool png_available();

// Throws ExportError saying what keeps this run from drawing pictures, if anything does.
void require_png();

// The PNG of one screen's ANSI bytes (as ansi_screen makes them for its .ans file). Throws ExportError when the
// library fails.
std::string png_of(const std::string& ansi);

// Writes every screen as FOLDER/STEM.png, with an index.txt.
void write_png(const OutputDir& dir, const Tick& tick);

}  // namespace exporter
