// Times a stretch of code with the high-resolution counter; all counts 0 until Start.
#pragma once
#include <cstdint>

#include "platform/win32/winkernel.h"

struct TimeReporter {
  int64_t start = 0;
  int64_t stop = 0;
  int64_t frequency = 0;

  void Start() {
    LARGE_INTEGER v;
    QueryPerformanceFrequency(&v);
    frequency = v.QuadPart;
    QueryPerformanceCounter(&v);
    start = v.QuadPart;
  }
  // Seconds since Start; 0 without a counter frequency.
  double Stop() {
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    stop = v.QuadPart;
    return frequency > 0 ? double(stop - start) / double(frequency) : 0.0;
  }
};
