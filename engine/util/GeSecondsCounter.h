// The server-synchronised seconds counter: UTC seconds in one process-wide 32-bit word. The
// network clock's timer thread advances it; DateTime::Now reads it without a lock.
#pragma once
#include <cstdint>

// The counter as an unsigned number.
uint32_t GetSecondsCounter();
void SetSecondsCounter(uint32_t seconds);
// One second more; the network clock's timer thread calls it (StartSecondsTimer, net/GeNetClock.h).
void AdvanceSecondsCounter();
