// Benchmark (not a test): start-up to Page One and out, as a whole process, against `cat` of the
// same frame. Runs `quillpost /0` with the key `i` on standard input and standard output on
// /dev/null, then `cat` of the bytes that run wrote, in turn, PAIRS times (41 by default), and
// prints each one's median wall time and their ratio. The reading position is kept in a folder of
// its own, so every run after the first finds the place it leaves already written.
//
// Usage: startup /path/to/quillpost [PAIRS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs `argv` with standard input from `in` and standard output to `out`; its wall time in ms.
double run(const std::vector<const char*>& argv, const char* in, const char* out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, const_cast<char* const*>(argv.data()), environ) != 0) {
    std::perror(argv[0]);
    std::exit(2);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", argv[0], status);
    std::exit(2);
  }
  return ms;
}

// The median of `v` (sorted in place).
double median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s /path/to/quillpost [PAIRS]\n", argv[0]);
    return 2;
  }
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 41;
  if (pairs < 1) return 2;

  char dir[] = "/tmp/qp-startup-XXXXXX";
  if (!::mkdtemp(dir)) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::string keys = std::string(dir) + "/keys", frame = std::string(dir) + "/frame";
  if (FILE* f = std::fopen(keys.c_str(), "w")) {
    std::fputs("i", f);
    std::fclose(f);
  }
  ::setenv("XDG_STATE_HOME", dir, 1);

  const std::vector<const char*> quillpost{argv[1], "/0", nullptr};
  const std::vector<const char*> cat{"/bin/cat", nullptr};
  run(quillpost, keys.c_str(), frame.c_str());  // the frame, and the place kept
  std::vector<double> q, c, ratio;
  for (int i = 0; i < pairs; ++i) {
    q.push_back(run(quillpost, keys.c_str(), "/dev/null"));
    c.push_back(run(cat, frame.c_str(), "/dev/null"));
    ratio.push_back(q.back() / c.back());
  }
  double qm = median(q), cm = median(c);
  // The pairs' own ratios too: a busy machine slows both runs of a pair alike.
  std::printf("start-up to Page One and out, %d pairs: quillpost median %.2f ms, cat of the same frame "
              "median %.2f ms: %.2fx cat (median of the pairs' ratios %.2fx)\n",
              pairs, qm, cm, qm / cm, median(ratio));

  for (const std::string& f : {keys, frame, std::string(dir) + "/quillpost/position"}) ::unlink(f.c_str());
  ::rmdir((std::string(dir) + "/quillpost").c_str());
  ::rmdir(dir);
  return 0;
}
