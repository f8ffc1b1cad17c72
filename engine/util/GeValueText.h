// Conversions between values and their text forms (window properties, configuration, scripts).
// Parsers never fail: components that cannot be read stay 0.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/GeTypes.h"

// True exactly for "True" and "true".
bool TextToBool(const char* text);
std::string BoolToText(bool v);
std::string IntToText(int32_t v);
std::string UIntToText(uint32_t v);
// "%g" of the value widened to double.
std::string FloatToText(float v);

class GePointHelper {
public:
  static GePoint StringToPoint(const char* text);  // " x:%g y:%g"
  static std::string PointToString(const GePoint& p);
};

class GePoint3Helper {
public:
  static GePoint3 StringToPoint3(const char* text);  // " x:%g y:%g z:%g"
  static std::string Point3ToString(const GePoint3& p);
};

class GeSizeHelper {
public:
  static GeSize StringToSize(const char* text);  // " w:%g h:%g"
  static std::string SizeToString(const GeSize& s);
};

class GeRectHelper {
public:
  static GeRect StringToRect(const char* text);  // " x:%g y:%g w:%g h:%g"
  static std::string RectToString(const GeRect& r);
};

inline std::string ToText(const GeColor& c) { return GeColorHelper::ColorToString(c); }
inline std::string ToText(const GeRect& r) { return GeRectHelper::RectToString(r); }
inline std::string ToText(const GePoint& p) { return GePointHelper::PointToString(p); }
inline std::string ToText(const GeSize& s) { return GeSizeHelper::SizeToString(s); }

// Configuration value rules: bool accepts "true", "True", "1" (empty text gives the default);
// int reads "%d" (default when none); float reads "%f" (0 when none).
bool ConfigTextToBool(const char* text, bool def);
int32_t ConfigTextToInt(const char* text, int32_t def);
float ConfigTextToFloat(const char* text);

// The decimal integer at the text's start (leading spaces skipped); 0 when none, saturated at
// the 32-bit limits.
int32_t AxParseInt(std::string_view text);
// A flag as a stream reads it: a number that is exactly 0 or 1; anything else is false.
bool AxParseBool(std::string_view text);
