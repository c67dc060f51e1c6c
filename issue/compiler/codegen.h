// The generated C++ sources: constant tables defining the symbols of issue/content.h.
#pragma once

#include <string>
#include <vector>

#include "issue/compiler/issue_build.h"

namespace content {

struct GeneratedFile {
  std::string name;  // "editors_corner.cpp"
  std::string text;
};

// sections.h declaring every bulletin and section by its ID, fixed_screens.cpp, one file per
// bulletin and per section (a submenu goes with its parent), catalogue.cpp with Page One's
// entries, and search_index.cpp with the search index. The build reads the same list of files
// from the catalogue (issue/CMakeLists.txt).
std::vector<GeneratedFile> generate_sources(const BuiltIssue& issue);

// Writes `text` to `path` unless the file already holds exactly that; true when it wrote.
// Throws std::runtime_error when the file cannot be written.
bool write_if_changed(const std::string& path, const std::string& text);

}  // namespace content
