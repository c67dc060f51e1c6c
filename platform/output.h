// How bytes reach a descriptor: the reader's output within the session's write policy (a remote
// caller's writes never wait, a caller who stops reading is noticed), and a file's or a pipe's
// bytes written whole.
#pragma once

#include <chrono>
#include <string_view>

namespace platform {

// --- The reader's output ---

// A new session's writes: nothing lost yet, no stall limit, no socket.
void start_writes();

// A remote caller's output on `fd`: never waited on (a socket is sent to without waiting, another
// descriptor made non-blocking until give_back_flags), and lost after `stall_ms` without progress
// or when a write still waits at `end`.
void bound_writes(int fd, int stall_ms, std::chrono::steady_clock::time_point end);

// The remote output's file status flags as they were before bound_writes.
void give_back_flags();

// A write to the output has failed (the reader gone, the terminal hung up): nothing more is
// written.
bool output_lost();

// ... because a remote caller made no progress for the stall limit.
bool output_stalled();

// Writes all of `data` to the reader's output `fd` within the session's write policy: nothing
// once a terminating signal came or the output is lost (a failure loses it).
void write_output(int fd, std::string_view data);

// --- Files and pipes ---

// Writes all of `data` to `fd`, a file or a pipe of our own, waiting as long as it takes; false
// when a write failed (errno says why).
bool write_all(int fd, std::string_view data);

}  // namespace platform
