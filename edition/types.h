// What every writer of the whole-issue editions shares: the progress tick and the error.
#pragma once

#include <functional>
#include <stdexcept>

namespace edition {

// Called once for every screen (or article, for the text formats) written.
using Tick = std::function<void()>;

// An edition that cannot be written (a library missing or failing, a screen that could not be
// drawn); what() is the message for the reader. Files that cannot be written raise
// saving::SaveError.
struct EditionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An edition this build has no code for (it was built without the library it needs): asked for,
// it is a usage error, as an unknown format is, not a failure of the run.
struct NotBuilt : EditionError {
  using EditionError::EditionError;
};

}  // namespace edition
