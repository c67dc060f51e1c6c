// The generated table of the pictures' words (issue/picture_text.h).
#pragma once

#include <string>

#include "issue/compiler/issue_build.h"

namespace content {

// The C++ source of issue::picture_texts: every spoken screen's hash and words, ascending by
// hash. A screen kept twice with the same bytes (one picture in two places) is listed once.
std::string picture_texts_source(const BuiltIssue& issue);

// The C++ source of issue::page_layouts: every page of text's hash and the marks of its rows.
std::string page_layouts_source(const BuiltIssue& issue);

}  // namespace content
