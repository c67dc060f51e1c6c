// The pieces as its readers see their words, for the editorial checks of the content
// report: each article's text and the words of each picture.
#pragma once

#include <vector>

#include "issue/compiler/catalogue.h"
#include "issue/compiler/diagnostics.h"
#include "issue/compiler/issue_build.h"
#include "issue/compiler/piece.h"

namespace content {

// Every article and picture the catalogue names, each file once, in catalogue order; a missing
// file (the build reports it) is a piece with no words.
std::vector<Piece> collect_pieces(const Catalogue& cat, const ReadFile& read);

// The editorial checks over the whole issue: headings at the foot of a page, the name register
// (when the content folder has one) and sentences printed in two pieces.
void check_editorial(const Catalogue& cat, const ReadFile& read, Diagnostics& diags);

}  // namespace content
