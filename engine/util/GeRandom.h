// The game's 15-bit random generator (results 0..32767, the Windows sequence for a seed).
#pragma once

int GeRand();
void GeSrand(unsigned seed);
