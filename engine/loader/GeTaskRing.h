// Single-producer, single-consumer ring of 8192 load-task pointers between the main thread and
// the loader's worker. Positions are atomic: the pointer is stored before the write position is
// released, and the consumer acquires it before reading the slot.
#pragma once
#include <atomic>
#include <cstddef>

class GeProcedure;

class GeTaskRing {
public:
  static constexpr size_t kCapacity = 8192;

  GeTaskRing();
  ~GeTaskRing();
  GeTaskRing(const GeTaskRing&) = delete;
  GeTaskRing& operator=(const GeTaskRing&) = delete;

  // Producer: stores the pointer, spinning while the ring is full.
  void Push(GeProcedure* task);
  // Producer: false (nothing stored) when the ring is full.
  bool TryPush(GeProcedure* task);
  // Consumer: the task at the read position, null when the ring is empty. The slot stays taken
  // until Advance.
  GeProcedure* Peek();
  void Advance();
  bool IsEmpty() { return Peek() == nullptr; }

private:
  GeProcedure** m_begin;
  GeProcedure** m_end;
  std::atomic<GeProcedure**> m_write;
  std::atomic<GeProcedure**> m_wrap;
  std::atomic<GeProcedure**> m_read;
};
