#pragma once
// Platform-internal: whole writes to a file descriptor over short ones and interruptions.
#include <cstddef>
#include <cstdint>

namespace plat {

inline constexpr uint32_t kNoWriteDeadline = UINT32_MAX;

// On a non-blocking descriptor a device without room is waited for until timeoutMs have passed
// on the program's clock; then false, with what was written so far left written.
bool WriteAllToFd(int fd, const void* src, size_t n, uint32_t timeoutMs = kNoWriteDeadline);

}  // namespace plat
