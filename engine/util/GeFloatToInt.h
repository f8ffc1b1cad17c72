// Float to integer as the x86 conversion gives it: truncation toward zero; NaN and values
// outside the 32-bit range give INT32_MIN. Never undefined behaviour.
#pragma once
#include <cmath>
#include <cstdint>

inline int32_t TruncateToInt32(double v) {
  if (std::isnan(v) || v <= -2147483649.0 || v >= 2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}
