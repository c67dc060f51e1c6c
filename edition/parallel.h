// Work spread over the processor's cores, for the export's slow step (drawing pictures).
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace edition {

// What one job made, or why it could not.
struct Made {
  std::string bytes;
  std::exception_ptr error;  // set when the job failed (an EditionError); `bytes` is then empty
};

// Runs make(0) .. make(n - 1), as many at once as this process may use cores, and returns what
// each made, in order: the same results as one after the other on one core. The jobs run in
// worker processes of their own (a drawing library need not be safe to call from threads), so
// `make` may change nothing the caller is to see but its result.
std::vector<Made> in_parallel(size_t n, const std::function<std::string(size_t)>& make);

// How many jobs in_parallel runs at once: the cores this process may run on.
size_t parallel_jobs();

}  // namespace edition
