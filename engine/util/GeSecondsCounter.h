// The server-synchronised seconds counter: UTC seconds in one process-wide 32-bit word. The
// network clock's timer thread advances it; DateTime::Now reads it without a lock.
#pragma once
#include <cstdint>

// The counter as an unsigned number.
uint32_t GetSecondsCounter();
void SetSecondsCounter(uint32_t seconds);
// Sets the counter. The periodic timer that advances it belongs to the network clock.
void StartSecondsTimer(uint32_t seconds);
