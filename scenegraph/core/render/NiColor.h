// Colours of the render state: red, green, blue (and alpha) as floats.
#pragma once

struct NiColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  bool operator==(const NiColor& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const NiColor& o) const { return !(*this == o); }
};

struct NiColorA {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  bool operator==(const NiColorA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const NiColorA& o) const { return !(*this == o); }
};
