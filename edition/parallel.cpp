// Work spread over the processor's cores: the platform's workers take the jobs, and what none of
// them made is made here.
#include "edition/parallel.h"

#include <algorithm>

#include "edition/types.h"
#include "platform/child.h"

namespace edition {
namespace {

// Runs one job where it is, catching its failure.
void run_here(size_t i, const std::function<std::string(size_t)>& make, Made& made) {
  try {
    made.bytes = make(i);
  } catch (...) {
    made.error = std::current_exception();
  }
}

}  // namespace

size_t parallel_jobs() { return platform::usable_cores(); }

std::vector<Made> in_parallel(size_t n, const std::function<std::string(size_t)>& make) {
  std::vector<Made> made(n);
  std::vector<bool> done(n, false);
  const size_t workers = std::min(parallel_jobs(), n);
  if (workers > 1) {
    std::vector<platform::Work> work = platform::run_in_workers(workers, n, make);
    for (size_t i = 0; i < n; ++i) {
      done[i] = work[i].done;
      if (work[i].failed)
        made[i].error = std::make_exception_ptr(EditionError(work[i].bytes));
      else
        made[i].bytes = std::move(work[i].bytes);
    }
  }
  // What no worker made (there were none, or one died) is made here.
  for (size_t i = 0; i < n; ++i)
    if (!done[i]) run_here(i, make, made[i]);
  return made;
}

}  // namespace edition
