/*
 * Offers a block of memory as a byte stream, either over a caller's buffer that is only read or
 * over an owned one that grows as it is written. Reads stop at the end of the valid data, while
 * the allocated size bounds seeking and decides when a write must grow the buffer. The swapping
 * variants wrap the same Read and Write.
 */
#include "scenegraph/core/stream/NiMemoryStream.h"

#include <cstring>

namespace {
constexpr uint32_t kGrowthCap = 33554432;  // 32 MiB
}

// Doubles the capacity, or sizes it exactly when the write exceeds capacity plus room. From 1024
// with 24 free, a write of 100 gives 2048 and one of 5000 gives 6000. Requires count above room,
// or the unsigned differences wrap.
uint32_t NiMemoryStreamGrowth(uint32_t capacity, uint32_t count, uint32_t room) {
  uint64_t grown;
  if (uint64_t(count) > uint64_t(capacity) + room) {
    grown = uint64_t(capacity) - room + count;
  } else {
    grown = uint64_t(capacity) * 2;
  }
  // Limits the extra space for large buffers: 64 MiB grows to 96 MiB for a small write, not 128.
  if (grown - capacity > kGrowthCap && count - room < kGrowthCap) grown = uint64_t(capacity) + kGrowthCap;
  // Never below what the write needs, never past 32 bits.
  const uint64_t needed = uint64_t(capacity) - room + count;
  if (grown < needed) grown = needed;
  // Zero tells Write that the size does not fit, and it fails as for a refused allocation.
  return grown > 0xFFFFFFFFu ? 0 : uint32_t(grown);
}

// The buffer is neither copied nor freed, so it must outlive the stream. Write refuses read-only
// streams, so the cast never leads to a change of the caller's data.
NiMemoryStream::NiMemoryStream(const void* buffer, uint32_t size)
    : m_pBuffer(static_cast<char*>(const_cast<void*>(buffer))),
      m_uiEnd(buffer ? size : 0),
      m_uiAllocSize(buffer ? size : 0),
      m_bReadOnly(true) {
  m_pfnRead = &MemRead;
  m_pfnWrite = &MemWrite;
}

NiMemoryStream::NiMemoryStream() {
  m_pfnRead = &MemRead;
  m_pfnWrite = &MemWrite;
  m_pBuffer = static_cast<char*>(NiMemAlloc(1024));
  m_uiAllocSize = m_pBuffer ? 1024 : 0;
}

NiMemoryStream::~NiMemoryStream() {
  if (!m_bReadOnly && !m_bHandedOut) NiMemFree(m_pBuffer);
}

bool NiMemoryStream::IsGood() { return m_bGood; }

void NiMemoryStream::SeekRelative(int32_t offset) {
  const int64_t target = int64_t(m_uiPos) + offset;
  // A target outside the allocation is ignored and the position stays.
  if (target >= 0 && target < int64_t(m_uiAllocSize)) {
    m_uiPos = uint32_t(target);
    m_uiAbsoluteCurrentPos = m_uiPos;
  }
}

void NiMemoryStream::SetEndianSwap(bool swap) {
  m_pfnRead = swap ? &MemReadSwap : &MemRead;
  m_pfnWrite = swap ? &MemWriteSwap : &MemWrite;
}

bool NiMemoryStream::GetBytesLeft(uint64_t& left) {
  left = m_uiEnd > m_uiPos ? m_uiEnd - m_uiPos : 0;
  return true;
}

uint32_t NiMemoryStream::Read(void* buffer, uint32_t count) {
  if (m_uiPos >= m_uiEnd || !m_pBuffer) return 0;
  const uint32_t n = count < m_uiEnd - m_uiPos ? count : m_uiEnd - m_uiPos;
  std::memcpy(buffer, m_pBuffer + m_uiPos, n);
  m_uiPos += n;
  return n;
}

uint32_t NiMemoryStream::Write(const void* buffer, uint32_t count) {
  if (m_bReadOnly || m_bHandedOut) return 0;
  if (count == 0) return 0;
  const uint32_t room = m_uiAllocSize - m_uiPos;
  if (count > room) {
    const uint32_t capacity = NiMemoryStreamGrowth(m_uiAllocSize, count, room);
    char* grown = capacity ? static_cast<char*>(NiMemAlloc(capacity)) : nullptr;
    // The old buffer is still intact at this point, so data written earlier survives the failure.
    if (!grown) {
      m_bGood = false;
      return 0;
    }
    if (m_uiEnd > 0) std::memcpy(grown, m_pBuffer, m_uiEnd);
    NiMemFree(m_pBuffer);
    m_pBuffer = grown;
    m_uiAllocSize = capacity;
  }
  std::memcpy(m_pBuffer + m_uiPos, buffer, count);
  m_uiPos += count;
  // Overwriting earlier bytes leaves the end where it was.
  if (m_uiPos > m_uiEnd) m_uiEnd = m_uiPos;
  return count;
}

// Ownership passes to the caller: the destructor no longer frees the buffer and further writes
// return 0. Reads still use the same memory, so it must stay allocated while they continue.
void* NiMemoryStream::TakeBuffer() {
  m_bHandedOut = true;
  return m_pBuffer;
}

uint32_t NiMemoryStream::MemRead(NiBinaryStream* s, void* b, uint32_t n, const uint32_t*, uint32_t) {
  return static_cast<NiMemoryStream*>(s)->Read(b, n);
}

uint32_t NiMemoryStream::MemWrite(NiBinaryStream* s, const void* b, uint32_t n, const uint32_t*,
                                  uint32_t) {
  return static_cast<NiMemoryStream*>(s)->Write(b, n);
}

uint32_t NiMemoryStream::MemReadSwap(NiBinaryStream* s, void* b, uint32_t n, const uint32_t* sizes,
                                     uint32_t count) {
  if (n == 0) return 0;
  const uint32_t got = static_cast<NiMemoryStream*>(s)->Read(b, n);
  SwapBytes(b, got, sizes, count);
  return got;
}

uint32_t NiMemoryStream::MemWriteSwap(NiBinaryStream* s, const void* b, uint32_t n,
                                      const uint32_t* sizes, uint32_t count) {
  if (n == 0) return 0;
  // Swapping a copy leaves the caller's values in their own byte order.
  void* copy = NiMemAlloc(n);
  if (!copy) return 0;
  std::memcpy(copy, b, n);
  SwapBytes(copy, n, sizes, count);
  const uint32_t put = static_cast<NiMemoryStream*>(s)->Write(copy, n);
  NiMemFree(copy);
  return put;
}
