// Random helpers over the Windows 15-bit rand (results 0..32767).
#pragma once
#include "base/GeTypes.h"

// a + floor(u * (b - a + 1)), u = rand() / 32767, b for u = 1; bounds given the wrong way round
// are taken in order.
int RandomInRange(int a, int b);
float RandomFloatInRange(float a, float b);
// Forms taking the generator's result, for callers holding their own draw.
int RandomInRangeFrom(int randValue, int a, int b);
float RandomFloatInRangeFrom(int randValue, float a, float b);
GePoint3 RandomPointOnRing(float minDist, float maxDist);
