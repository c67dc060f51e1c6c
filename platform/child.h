// Child processes: a program started with its standard input and output on pipes of ours (sz for
// a ZMODEM transfer), watched together with the connection, and ended when it will not end.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// This system can start a child program for the connection (sz); false where it cannot.
bool starts_children();

// The first regular, executable file `name` in a folder of the search path (absolute folders
// only); "" when there is none.
std::string find_program(const std::string& name);

class Child {
 public:
  // Starts `program` with `args` (args[0] its name) in `folder`: the pipes as its standard input
  // and output, nothing on its standard error, no other handle of ours, no environment but the
  // search path. started() is false when it cannot start.
  Child(const std::string& program, const std::vector<std::string>& args,
        const std::string& folder);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  int to_child() const { return to_; }      // never blocks a write; -1 once closed
  int from_child() const { return from_; }  // -1 once closed
  void close_to_child();
  void close_from_child();

  // Waits for it to end, ending it when it will not: asked to end after `grace`, then killed.
  // Whether it ended by itself with status 0.
  bool reap(std::chrono::steady_clock::duration grace);

 private:
  long pid_ = -1;
  int to_ = -1, from_ = -1;
};

// --- Workers: copies of this process for work spread over the cores ---

// How many processors this process may run on.
std::size_t usable_cores();

// What a worker made of one job.
struct Work {
  bool done = false;    // a worker finished it (else it is still to do)
  bool failed = false;  // the job threw: `bytes` is what() of it
  std::string bytes;
};

// Runs job(0) .. job(n - 1) in `workers` copies of this process, which take the jobs one at a time
// and share nothing with it but the count and their results. `done` is false for every job no
// worker finished (none could be started here, or one died): the caller does those itself.
std::vector<Work> run_in_workers(std::size_t workers, std::size_t n,
                                 const std::function<std::string(std::size_t)>& job);

// --- Waiting on several handles at once ---

// One handle to wait on, and what the wait found on it.
struct Watched {
  enum class For { input, output, hang_up } want = For::input;
  int fd = -1;
  bool ready = false;    // input: a read would not block; output: a write would not
  bool hung_up = false;  // the peer hung up or the handle is in error
};

// Waits up to `timeout_ms` for any of `handles`; false when the wait itself failed (not
// interrupted).
bool wait_any(Watched* handles, std::size_t count, int timeout_ms);

// Writes what `fd` takes of `data` now: the number written; 0 when the write failed; -1 when it
// would block or was interrupted.
long write_some(int fd, std::string_view data);

}  // namespace platform
