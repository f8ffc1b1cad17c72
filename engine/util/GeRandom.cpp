/*
 * Maps 15-bit draws from rand onto integer ranges, float ranges and points at a random distance
 * and angle; the From forms hold the arithmetic and the plain forms hand them a fresh draw.
 */
#include "engine/util/GeRandom.h"

#include <cmath>
#include <utility>

#include <windows.h>

int RandomInRangeFrom(int randValue, int a, int b) {
  if (a > b) std::swap(a, b);
  // Widened before subtracting, as b - a + 1 can exceed an int.
  double span = static_cast<double>(b) - static_cast<double>(a) + 1.0;
  // For 1..6 the span is 6: a draw of 16384 gives trunc(3.0001) = 3, so the result is 4.
  double c = std::trunc(static_cast<double>(randValue) / 32767.0 * span);
  if (c >= span) return b;
  return static_cast<int>(static_cast<double>(a) + c);
}

float RandomFloatInRangeFrom(int randValue, float a, float b) {
  return a + static_cast<float>(randValue) / 32767.0f * (b - a);
}

int RandomInRange(int a, int b) { return RandomInRangeFrom(rand(), a, b); }
float RandomFloatInRange(float a, float b) { return RandomFloatInRangeFrom(rand(), a, b); }

GePoint3 RandomPointOnRing(float minDist, float maxDist) {
  float d = minDist + static_cast<float>(rand()) / 32767.0f * (maxDist - minDist);
  float angle = static_cast<float>(rand()) * 360.0f / 32767.0f;
  return PointAtAngle(d, angle);
}
