#pragma once
// The process's resident memory, for the benchmarks that report the peak of a piece of work.
#include <malloc.h>

#include <fstream>
#include <string>

namespace benchmem {

// Resident memory in kB from /proc/self/status ("VmRSS", "VmHWM").
inline long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

// Gives freed memory back and starts counting the peak of resident memory from now.
inline void ResetPeak() {
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak since ResetPeak above `beforeKb`, in MB.
inline double PeakMbAbove(long beforeKb) { return static_cast<double>(StatusKb("VmHWM") - beforeKb) / 1024.0; }

}  // namespace benchmem
