// Float-to-integer conversions that saturate: NaN gives 0, values beyond the range give its
// nearest end, everything else truncates toward zero.
#pragma once
#include <cmath>
#include <cstdint>

inline uint32_t SaturateToUInt32(double v) {
  if (!(v > 0.0)) return 0;  // NaN too
  if (v >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(v);
}

inline int32_t SaturateToInt32(double v) {
  if (v != v) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// The x86 conversion's result instead: values beyond the range and NaN give INT32_MIN.
inline int32_t TruncateToInt32(double v) {
  if (std::isnan(v) || v <= -2147483649.0 || v >= 2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Whether v is a number whose truncation fits an int32_t (NaN and infinities do not).
inline bool FitsInt32(double v) { return v > -2147483649.0 && v < 2147483648.0; }
