/*
 * Passes task pointers from one pushing thread to one reading thread without a lock. Pushing alone
 * moves m_write and reading alone moves m_read; equal positions mean empty. Peek leaves a task in
 * its slot until Advance releases it.
 */
#include "engine/loader/GeTaskRing.h"

#include <thread>

GeTaskRing::GeTaskRing() : m_begin(new GeProcedure*[kCapacity]()), m_end(m_begin + kCapacity) {
  m_write.store(m_begin, std::memory_order_relaxed);
  m_wrap.store(m_end, std::memory_order_relaxed);
  m_read.store(m_begin, std::memory_order_relaxed);
}

GeTaskRing::~GeTaskRing() { delete[] m_begin; }

bool GeTaskRing::TryPush(GeProcedure* task) {
  GeProcedure** write = m_write.load(std::memory_order_relaxed);
  GeProcedure** read = m_read.load(std::memory_order_acquire);
  // With read at slot 5 and write at slot 4, another push would make them equal and the full ring
  // would look empty.
  if (read > write && write + 1 >= read) return false;  // full
  if (write == m_end) {
    // At the end of the buffer: go on at its start once the reader has left it.
    if (read == m_begin) return false;
    m_wrap.store(write, std::memory_order_release);
    write = m_begin;
    if (read > write && write + 1 >= read) return false;
  }
  *write = task;
  // Released after the slot is filled, so a reader that sees the new position also sees the task.
  m_write.store(write + 1, std::memory_order_release);
  return true;
}

void GeTaskRing::Push(GeProcedure* task) {
  while (!TryPush(task)) std::this_thread::yield();
}

GeProcedure* GeTaskRing::Peek() {
  GeProcedure** read = m_read.load(std::memory_order_relaxed);
  GeProcedure** write = m_write.load(std::memory_order_acquire);
  GeProcedure** wrap = m_wrap.load(std::memory_order_acquire);
  if (write <= wrap && read == wrap) {
    if (write >= wrap) return nullptr;
    read = m_begin;
    m_read.store(read, std::memory_order_release);
  }
  if (read == write) return nullptr;
  return *read;
}

// Needs a preceding Peek that returned a task, since Peek also moves read from the end to the
// start.
void GeTaskRing::Advance() {
  GeProcedure** read = m_read.load(std::memory_order_relaxed);
  m_read.store(read + 1, std::memory_order_release);
}
