// The session record and its policy.
#include "session/record.h"

#include <utility>

namespace session {

Record& record() {
  // The one record of the run: the magazine's call chain is the specification's and carries no
  // parameter for it, so it is reached here.
  static Record r;
  return r;
}

const Policy& policy() { return record().policy; }
void set_policy(Policy p) { record().policy = std::move(p); }

}  // namespace session
