// Lua numbers (doubles) to native integers and floats without undefined behaviour: truncation
// toward zero; int and enumerations outside int32 or NaN give INT32_MIN; 64-bit values saturate;
// unsigned values up to 32 bits (checked non-negative by the caller) keep the low bits of their
// int64 value; 64-bit unsigned values take no sign check and pass through int64.
#pragma once
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

inline int32_t ScriptBindToInt32(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

inline int64_t ScriptBindToInt64(double d) {
  if (d != d) return std::numeric_limits<int64_t>::min();
  if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (d < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

// d >= 0: the value through int64, 0 from 2^63 on.
inline uint64_t ScriptBindToUnsignedBits(double d) {
  if (!(d < 9223372036854775808.0)) return 0;
  return static_cast<uint64_t>(static_cast<int64_t>(d));
}

// d >= 0: saturated to 64 bits.
inline uint64_t ScriptBindToUint64(double d) {
  if (!(d < 18446744073709551616.0)) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(d);
}

// Rounded to single precision; beyond the float range the infinity IEEE rounding gives.
inline float ScriptBindToFloat(double d) {
  constexpr double kOverflow = 3.4028235677973366e38;  // FLT_MAX + half an ulp
  if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (std::fabs(d) >= kOverflow) return d > 0 ? kInf : -kInf;
    return d > 0 ? FLT_MAX : -FLT_MAX;
  }
  return static_cast<float>(d);
}

// A signed integer or enumeration of any width.
template <class T>
T ScriptBindToSigned(double d) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(ScriptBindToInt32(d));
  } else if constexpr (sizeof(T) == 8) {
    return static_cast<T>(ScriptBindToInt64(d));
  } else {
    return static_cast<T>(ScriptBindToInt32(d));  // narrower types keep the low bits
  }
}

// Whether d, truncated toward zero, lies within the underlying type of the enumeration E.
template <class E>
bool ScriptBindEnumInRange(double d) {
  using U = std::underlying_type_t<E>;
  constexpr double lo = static_cast<double>(std::numeric_limits<U>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<U>::max());
  if constexpr (sizeof(U) < 8) return d > lo - 1.0 && d < hi + 1.0;
  else return d >= lo && d < hi;  // a 64-bit maximum rounds up to a power of two
}

template <class T>
T ScriptBindToUnsigned(double d) {
  static_assert(sizeof(T) < 8, "64-bit unsigned values pass through ScriptBindToInt64");
  return static_cast<T>(ScriptBindToUnsignedBits(d));
}
