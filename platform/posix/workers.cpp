// Workers on POSIX: forked copies of this process take the jobs one at a time from a counter in
// shared memory and send back what they made through a pipe each.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#include "platform/child.h"
#include "platform/output.h"

namespace platform {
namespace {

using Job = std::function<std::string(std::size_t)>;

// A result on the pipe: this header, then `length` bytes (the made bytes, or the error's text).
struct Record {
  uint64_t index;
  uint64_t length;
  uint8_t failed;
};

// A worker's life: jobs until there are none, each result down the pipe; never returns.
[[noreturn]] void work(std::atomic<size_t>& next, size_t n, const Job& job, int fd) {
  for (size_t i; (i = next.fetch_add(1)) < n;) {
    std::string out;
    Record r{i, 0, 0};
    try {
      out = job(i);
    } catch (const std::exception& e) {
      out = e.what();
      r.failed = 1;
    } catch (...) {
      out = "a picture could not be drawn";
      r.failed = 1;
    }
    r.length = out.size();
    if (!write_all(fd, std::string_view(reinterpret_cast<const char*>(&r), sizeof r)) ||
        !write_all(fd, out))
      break;
  }
  ::_exit(0);  // nothing of the parent's (its files, its terminal) is the worker's to tidy
}

// Takes the records a worker sent.
void take_records(const std::string& stream, std::vector<Work>& made) {
  size_t at = 0;
  while (stream.size() - at >= sizeof(Record)) {
    Record r;
    std::memcpy(&r, stream.data() + at, sizeof r);
    if (stream.size() - at - sizeof r < r.length || r.index >= made.size()) break;  // cut short
    made[r.index] = {true, r.failed != 0, stream.substr(at + sizeof r, r.length)};
    at += sizeof r + r.length;
  }
}

struct Worker {
  pid_t pid;
  int fd;
  std::string stream;
};

// Every worker's pipe read to its end, whichever has something.
void read_pipes(std::vector<Worker>& running) {
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    for (const Worker& w : running)
      if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
    if (fds.empty()) break;
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      Worker& w = *std::find_if(running.begin(), running.end(),
                                [&](const Worker& x) { return x.fd == p.fd; });
      char buf[65536];
      ssize_t got = ::read(w.fd, buf, sizeof buf);
      if (got > 0) {
        w.stream.append(buf, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(w.fd);
        w.fd = -1;
      }
    }
  }
}

}  // namespace

std::size_t usable_cores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0)
    return static_cast<size_t>(CPU_COUNT(&cpus));
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<Work> run_in_workers(std::size_t workers, std::size_t n, const Job& job) {
  std::vector<Work> made(n);
  void* shared = ::mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return made;
  auto* next = new (shared) std::atomic<size_t>(0);
  std::vector<Worker> running;
  for (size_t w = 0; w < workers; ++w) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) break;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      work(*next, n, job, fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      break;
    }
    running.push_back({pid, fds[0], {}});
  }
  read_pipes(running);
  for (Worker& w : running) {
    if (w.fd >= 0) ::close(w.fd);
    while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    take_records(w.stream, made);
  }
  ::munmap(shared, sizeof(std::atomic<size_t>));
  return made;
}

}  // namespace platform
