// An anonymous caller's save folder for their session alone.
#include "remote/session_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace remote {

std::string new_session_folder() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char when[32] = "0";
  if (::localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  uint32_t r = 0;
  if (::getrandom(&r, sizeof r, 0) != sizeof r)
    r = static_cast<uint32_t>(::getpid()) ^ static_cast<uint32_t>(now);
  char id[64];
  std::snprintf(id, sizeof id, "guest/%s-%08x", when, static_cast<unsigned>(r));
  return id;
}

SessionFolder::~SessionFolder() {
  if (!remove_) return;
  // Through no link: the folders were made by the saves, and what is in them is files only.
  int base = ::open(save_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return;
  const size_t slash = folder_.rfind('/');
  const std::string parent = folder_.substr(0, slash), name = folder_.substr(slash + 1);
  int up = ::openat(base, parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(base);
  if (up < 0) return;
  int dir = ::openat(up, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    if (DIR* d = ::fdopendir(dir)) {
      while (dirent* e = ::readdir(d))
        if (e->d_name[0] != '.' || (e->d_name[1] != '\0' && e->d_name[1] != '.'))
          ::unlinkat(::dirfd(d), e->d_name, 0);
      ::closedir(d);
    } else {
      ::close(dir);
    }
    ::unlinkat(up, name.c_str(), AT_REMOVEDIR);
  }
  ::close(up);
}

}  // namespace remote
