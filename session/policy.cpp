// The session's policy record.
#include "session/policy.h"

#include <utility>

namespace session {
namespace {
Policy g_policy;
}  // namespace

const Policy& policy() { return g_policy; }
void set_policy(Policy p) { g_policy = std::move(p); }

}  // namespace session
