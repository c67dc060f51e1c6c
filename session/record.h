// The session record: the state of a run that is ours rather than the magazine's own (whose
// globals, `quick_mode` and `save_file`, stay where the magazine keeps them). One record holds it
// all, below every folder that reads it: the session's policy, where the reader is, how deep the
// search windows go, the file name typed into the save dialog and where the last save went. The
// console keeps its own terminal state; a remote caller's limits live in their Watch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/policy.h"

namespace issue {
struct Article;
struct Section;
}  // namespace issue

namespace session {

// A place of the issue the reader can be at.
enum class PlaceKind : uint8_t { none, page_one, menu, page };

struct Place {
  PlaceKind kind = PlaceKind::none;
  const issue::Section* menu = nullptr;     // kind menu
  const issue::Article* article = nullptr;  // kind page
  int16_t page = 0;                         // kind page, 0-based
  friend bool operator==(const Place&, const Place&) = default;
};

struct Record {
  Policy policy;
  // The places the loops are in, outermost first: the reader is at the last.
  std::vector<Place> places;
  Place kept;  // the place read at start (kind none when nothing was kept)
  unsigned pages_shown = 0;  // pages turned to this run (for the caller log)
  int search_depth = 0;     // search windows open at once
  std::string typed_name;   // the save dialog's file name, as typed (CP437)
  std::string saved_path;   // where the last save went
};

// This run's record.
Record& record();

}  // namespace session
