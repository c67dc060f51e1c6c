// The reading position: where the reader is (Page One, a menu, or a page of an article or
// bulletin), kept in a small text file between runs so that --resume and F4 can go back there.
//
// The file, $XDG_STATE_HOME/quillpost/position (~/.local/state/... when that is unset), names the
// way from Page One by keys, a page counted from 1:
//
//   quillpost-position 1      quillpost-position 1      quillpost-position 1
//   entry E                   entry A                   page-one
//   item B                    page 3
//   page 7
//
// A menu is the same without the page line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "issue/content.h"
#include "session/record.h"

namespace reader {

using session::Place;
using session::PlaceKind;

// --- where the reader is: the place of the innermost loop running ----------------------------
// Page One, each menu and each reading loop holds its place while it runs: the place is the
// reader's from the loop's start to its end, so a loop that returns (from a search hit, say)
// hands the place back to the one it came from. While the program is ending the places stay, so
// the way out keeps where the reader was.
class Here {
 public:
  explicit Here(const Place& place);
  ~Here();
  Here(const Here&) = delete;
  Here& operator=(const Here&) = delete;
  // The loop moved on (another page).
  void move_to(const Place& place);

 private:
  size_t depth_;    // this loop's place in the session's places
  int exceptions_;  // uncaught exceptions when the loop began
};

// Where the reader is (kind none before Page One).
const Place& here();
// How many times a page was turned to (a page shown again after a pop-up is not counted again).
unsigned pages_shown();

// --- the way there from Page One ---------------------------------------------------------------
struct Route {
  const issue::PageOneEntry* entry = nullptr;
  std::vector<const issue::MenuItem*> items;  // submenus, then at most one article
  int16_t page = 0;
};
// The way to a menu or a page; nothing for Page One, nowhere, or what no menu leads to.
std::optional<Route> route_to(const Place& place);

// --- the file ----------------------------------------------------------------------------------
inline constexpr std::string_view kPositionHeader = "quillpost-position 1";

// The file's text for `place` ("" for nowhere).
std::string format_position(const Place& place);
// The place a file's text names, or nothing when it is of another format or names a page, an
// item or an entry the issue does not have.
std::optional<Place> parse_position(std::string_view text);

// Where the file lives: $XDG_STATE_HOME/quillpost/position, or ~/.local/state/quillpost/position
// when XDG_STATE_HOME is unset or not an absolute path; "" when there is no home either.
std::string position_path();
// The place kept in the file at `path`; nothing when it is missing, unreadable or not valid.
std::optional<Place> read_position(const std::string& path);
// Writes `place` to `path` through a temporary file in the same folder (made if needed), synced
// and renamed over the old one, so the file is never half written; a file that already holds
// exactly that text is not touched. "" or what went wrong.
std::string write_position(const std::string& path, const Place& place);

// --- once a run --------------------------------------------------------------------------------
// At start: reads the kept place when the session keeps a position.
void load_kept_position();
// The place read at start (kind none when nothing was kept).
const Place& kept_position();
// On the way out: keeps where the reader is, when the session keeps a position and the reader
// got past the opening screens. "" or what went wrong.
std::string keep_position();

}  // namespace reader
