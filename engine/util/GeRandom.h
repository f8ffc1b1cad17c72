// Random helpers over the Windows 15-bit rand (results 0..32767).
#pragma once
#include "base/GeTypes.h"

int RandomInRange(int a, int b);
float RandomFloatInRange(float a, float b);
// Forms taking the generator's result, for callers holding their own draw.
int RandomInRangeFrom(int randValue, int a, int b);
float RandomFloatInRangeFrom(int randValue, float a, float b);
GePoint3 RandomPointOnRing(float minDist, float maxDist);
