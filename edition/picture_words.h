// The words of the issue's own for a picture: what a listener hears for it.
#pragma once

#include <string>

#include "edition/issue_map.h"

namespace edition {

// The words the issue gives screen `screen` of `page` to be heard by (CP437, lines joined by a
// blank), or "" when it gives none (an article's page, a pop-up).
std::string picture_words(const IssuePage& page, size_t screen);

}  // namespace edition
