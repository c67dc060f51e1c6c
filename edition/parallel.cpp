// Work spread over the processor's cores: worker processes take the jobs one at a time from a
// shared counter and send back what they made through a pipe each.
#include "edition/parallel.h"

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
#include <thread>

#include "edition/types.h"

namespace edition {
namespace {

// A result on the pipe: this header, then `length` bytes (the made bytes, or the error's text).
struct Record {
  uint64_t index;
  uint64_t length;
  uint8_t failed;
};

// Runs one job where it is, catching its failure.
void run_here(size_t i, const std::function<std::string(size_t)>& make, Made& made) {
  try {
    made.bytes = make(i);
  } catch (...) {
    made.error = std::current_exception();
  }
}

bool write_all(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A worker's life: jobs until there are none, each result down the pipe; never returns.
[[noreturn]] void work(std::atomic<size_t>& next, size_t n, const std::function<std::string(size_t)>& make,
                       int fd) {
  for (size_t i; (i = next.fetch_add(1)) < n;) {
    std::string out;
    Record r{i, 0, 0};
    try {
      out = make(i);
    } catch (const std::exception& e) {
      out = e.what();
      r.failed = 1;
    } catch (...) {
      out = "a picture could not be drawn";
      r.failed = 1;
    }
    r.length = out.size();
    if (!write_all(fd, &r, sizeof r) || !write_all(fd, out.data(), out.size())) break;
  }
  ::_exit(0);  // nothing of the parent's (its files, its terminal) is the worker's to tidy
}

// Takes the records a worker sent.
void take_records(const std::string& stream, std::vector<Made>& made, std::vector<bool>& done) {
  size_t at = 0;
  while (stream.size() - at >= sizeof(Record)) {
    Record r;
    std::memcpy(&r, stream.data() + at, sizeof r);
    if (stream.size() - at - sizeof r < r.length || r.index >= made.size()) break;  // cut short
    std::string bytes = stream.substr(at + sizeof r, r.length);
    if (r.failed)
      made[r.index].error = std::make_exception_ptr(EditionError(bytes));
    else
      made[r.index].bytes = std::move(bytes);
    done[r.index] = true;
    at += sizeof r + r.length;
  }
}

// A worker process and what it has sent so far.
struct Worker {
  pid_t pid;
  int fd;
  std::string stream;
};

// Reads every worker's pipe to its end, whichever has something; each is closed at its end.
void read_to_end(std::vector<Worker>& running) {
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    for (const Worker& w : running)
      if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
    if (fds.empty()) return;
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      Worker& w = *std::find_if(running.begin(), running.end(), [&](const Worker& x) { return x.fd == p.fd; });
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

size_t parallel_jobs() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0)
    return static_cast<size_t>(CPU_COUNT(&cpus));
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<Made> in_parallel(size_t n, const std::function<std::string(size_t)>& make) {
  std::vector<Made> made(n);
  std::vector<bool> done(n, false);
  const size_t workers = std::min(parallel_jobs(), n);
  void* shared = workers > 1 ? ::mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE,
                                      MAP_SHARED | MAP_ANONYMOUS, -1, 0)
                             : MAP_FAILED;
  if (shared != MAP_FAILED) {
    auto* next = new (shared) std::atomic<size_t>(0);
    std::vector<Worker> running;
    for (size_t w = 0; w < workers; ++w) {
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0) break;
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        work(*next, n, make, fds[1]);
      }
      ::close(fds[1]);
      if (pid < 0) {
        ::close(fds[0]);
        break;
      }
      running.push_back({pid, fds[0], {}});
    }
    read_to_end(running);
    for (Worker& w : running) {
      if (w.fd >= 0) ::close(w.fd);
      while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      take_records(w.stream, made, done);
    }
    ::munmap(shared, sizeof(std::atomic<size_t>));
  }
  // What no worker made (there were none, or one died) is made here.
  for (size_t i = 0; i < n; ++i)
    if (!done[i]) run_here(i, make, made[i]);
  return made;
}

}  // namespace edition
