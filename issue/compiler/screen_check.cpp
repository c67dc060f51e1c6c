// Checks every screen of the issue must pass.
#include "issue/compiler/screen_check.h"

namespace content {

// Returns 0 when no lines are known. An offset past the end gives the last byte's line, which
// check_on_model uses for complaints about where the cursor finished.
int ScreenSource::line_at(size_t offset) const {
  if (!line_of || line_of->empty()) return 0;
  return (*line_of)[offset < line_of->size() ? offset : line_of->size() - 1];
}

void check_screen_bytes(const ScreenSource& src, std::string_view bytes, Diagnostics& diags) {
  if (!bytes.starts_with("\x1B[2J"))
    diags.error(src.where, src.line_at(0), "the screen does not begin with a screen clear (ESC[2J)");
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Where char is signed, CP437 bytes above 127 would be negative and pass for control bytes
    // without this cast.
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 32 && b != '\n' && b != 27 && b != 4 && b != 15)
      diags.error(src.where, src.line_at(i),
                  "control byte " + std::to_string(b) +
                      " (only LF, ESC and the glyphs 4 and 15 may stand below 32)");
    if (b == 0) break;  // the program's copy would end here; one report is enough
  }
}

// Each byte is judged before it is fed, because the cursor's position at that moment tells where
// the byte will land.
ModelRun run_on_model(std::string_view bytes) {
  ModelRun run;
  console::ScreenModel& m = run.model;
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    // The '2' and 'J' of a clear are inside a sequence and draw nothing. A space does count as a
    // glyph.
    bool glyph = !m.in_sequence() && b != 27 && b != '\r' && b != '\n';
    // On row 25 a line feed scrolls at once, and a glyph in column 80 does so by wrapping. Only
    // the first such byte is recorded.
    if (!run.scrolled && m.cursor_row() == console::kRows &&
        (b == '\n' || (glyph && m.cursor_col() == console::kCols))) {
      run.scrolled = true;
      run.scroll_offset = i;
    }
    // The strict comparison keeps the offset of the first glyph on the lowest row, not the last.
    if (glyph && m.cursor_row() > run.lowest_row_drawn) {
      run.lowest_row_drawn = m.cursor_row();
      run.lowest_offset = i;
    }
    if (b == '\n') m.feed('\r');  // text mode: LF leaves as CR LF
    m.feed(b);
  }
  return run;
}

void check_on_model(const ScreenSource& src, std::string_view bytes, Ending ending,
                    Diagnostics& diags) {
  ModelRun run = run_on_model(bytes);
  if (run.scrolled) {
    diags.error(src.where, src.line_at(run.scroll_offset),
                "this scrolls the screen (a line end on row 25, or a character in its column 80)");
    // After a scroll the row numbers no longer match what was drawn, so the ending is not judged.
    return;
  }
  int row = run.model.cursor_row();
  switch (ending) {
    case Ending::anywhere:
      if (row == console::kRows)
        diags.error(src.where, src.line_at(bytes.size()),
                    "the screen ends with the cursor on row 25, so the line feed after it scrolls; "
                    "mark it row-25 in the catalogue if that is meant");
      break;
    case Ending::on_row_25:
      if (row != console::kRows)
        diags.error(src.where, src.line_at(bytes.size()),
                    "the catalogue says this screen ends on row 25, and it ends on row " +
                        std::to_string(row));
      break;
    case Ending::above_prompt:
      // Drawing and cursor are tested apart, since a page can draw on row 24 and then move back
      // up. One that fills row 23 and ends in a line feed draws nothing too low but leaves the
      // cursor on row 24, and fails the second test.
      if (run.lowest_row_drawn > 23)
        diags.error(src.where, src.line_at(run.lowest_offset),
                    "a bulletin page draws on row " + std::to_string(run.lowest_row_drawn) +
                        "; rows 24 and 25 belong to the page prompt");
      else if (row > 23)
        diags.error(src.where, src.line_at(bytes.size()),
                    "a bulletin page must leave the cursor on row 23 or above (it ends on row " +
                        std::to_string(row) + ")");
      break;
  }
}

}  // namespace content
