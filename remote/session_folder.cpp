// An anonymous caller's save folder for their session alone.
#include "remote/session_folder.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/connection.h"
#include "platform/files.h"

namespace remote {
namespace {

constexpr const char* kGuests = "guest";

}  // namespace

std::string new_session_folder() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Stays "0" when the local time cannot be had, so the name still has both its parts.
  char when[32] = "0";
  if (platform::local_time(now, local)) std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  char id[64];
  // The random half tells apart sessions that start within the same second.
  std::snprintf(id, sizeof id, "%s/%s-%08x", kGuests, when,
                static_cast<unsigned>(platform::random_u64() & 0xFFFFFFFFu));
  return id;
}

// give_own_folder holds this by shared_ptr, so removal waits until the last owner lets go.
SessionFolder::~SessionFolder() {
  if (!remove_) return;
  // "guest/0-0000002a" splits into "guest" and "0-0000002a".
  const size_t slash = folder_.rfind('/');
  platform::remove_session_folder(save_dir_, folder_.substr(0, slash), folder_.substr(slash + 1));
}

}  // namespace remote
