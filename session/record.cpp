// The session record and its policy.
#include "session/record.h"

#include <utility>

namespace session {

Record& record() {
  // The one record of the run. The magazine's own functions (Page One, the section menus, the
  // reading loops) take no parameter for it, so it is reached here.
  static Record r;
  return r;
}

const Policy& policy() { return record().policy; }
void set_policy(Policy p) { record().policy = std::move(p); }

}  // namespace session
