// Waiting for a child process to block, by what the kernel says of it rather than by time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/read_file.h"

namespace support {

// Waits until process `pid` sleeps in the kernel (its state in /proc is S), for at most 15 s.
// False when it never did.
inline bool sleeps_soon(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  while (std::chrono::steady_clock::now() < deadline) {
    std::string line = read_file(stat);
    size_t paren = line.rfind(") ");  // the name may hold spaces and parentheses
    if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S') return true;
    std::this_thread::yield();
  }
  return false;
}

}  // namespace support
