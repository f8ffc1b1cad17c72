/*
 * Sends each transfer through the installed read or write function and advances the running
 * position by the count it returns. The bool, line and string helpers go through these two calls,
 * so they keep the position right. The swap routines are static and touch only the buffer they are
 * given.
 */
#include "scenegraph/core/stream/NiBinaryStream.h"

#include <utility>

NiBinaryStream::~NiBinaryStream() = default;

uint32_t NiBinaryStream::GetPosition() const { return m_uiAbsoluteCurrentPos; }

bool NiBinaryStream::GetBytesLeft(uint64_t& left) {
  left = 0;
  return false;
}

uint32_t NiBinaryStream::BinaryRead(void* buffer, uint32_t bytes, const uint32_t* sizes,
                                    uint32_t count) {
  if (!m_pfnRead) return 0;
  const uint32_t got = m_pfnRead(this, buffer, bytes, sizes, count);
  m_uiAbsoluteCurrentPos += got;
  return got;
}

uint32_t NiBinaryStream::BinaryWrite(const void* buffer, uint32_t bytes, const uint32_t* sizes,
                                     uint32_t count) {
  if (!m_pfnWrite) return 0;
  const uint32_t put = m_pfnWrite(this, buffer, bytes, sizes, count);
  m_uiAbsoluteCurrentPos += put;
  return put;
}

bool NiBinaryStream::ReadBool8(bool& value) {
  // Starting from zero makes a failed read yield false in value.
  uint8_t byte = 0;
  const bool ok = ReadValue(byte);
  value = byte != 0;
  return ok;
}

bool NiBinaryStream::WriteBool8(bool value) {
  const uint8_t byte = value ? 1 : 0;
  return WriteValue(byte);
}

// Carriage returns are dropped and the newline is consumed but not stored: "ab\r\n" with capacity
// 10 stores "ab" and returns 4. An empty line ended by a newline returns 1, so 0 is left for the
// end of data or an unusable buffer.
uint32_t NiBinaryStream::ReadLine(char* buffer, uint32_t capacity) {
  if (!buffer) return 0;
  if (capacity < 2) {
    if (capacity == 1) buffer[0] = 0;
    return 0;
  }
  uint32_t stored = 0;
  uint32_t consumed = 0;
  const uint32_t one = 1;
  while (stored < capacity - 1) {
    char c = 0;
    const uint32_t got = BinaryRead(&c, 1, &one, 1);
    consumed += got;
    if (got == 0 || c == '\n') break;
    if (c == '\r') continue;
    buffer[stored++] = c;
  }
  buffer[stored] = 0;
  return consumed;
}

uint32_t NiBinaryStream::WriteString(const char* text) {
  if (!text) return 0;
  uint32_t written = 0;
  const uint32_t one = 1;
  for (const char* p = text; *p; ++p) {
    if (BinaryWrite(p, 1, &one, 1) != 1) break;
    ++written;
  }
  return written;
}

// The size list repeats over the buffer: sizes {4, 2} with 12 bytes swap as 4, 2, 4, 2. Components
// of sizes other than 2, 4 and 8 are stepped over unchanged.
void NiBinaryStream::SwapBytes(void* buffer, uint32_t bytes, const uint32_t* sizes,
                               uint32_t count) {
  if (!buffer || !sizes || count == 0) return;
  if (count == 1 && sizes[0] == 1) return;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  uint64_t walked = 0;
  while (walked < bytes) {
    for (uint32_t i = 0; i < count && walked < bytes; ++i) {
      const uint32_t size = sizes[i];
      // A zero size does not advance walked, so a list of zeros would loop forever.
      if (size == 0) return;
      // Never swap past the end of the transfer, even for a group that does not fit.
      if (walked + size <= bytes) {
        if (size == 2) {
          std::swap(p[0], p[1]);
        } else if (size == 4) {
          std::swap(p[0], p[3]);
          std::swap(p[1], p[2]);
        } else if (size == 8) {
          for (int k = 0; k < 4; ++k) std::swap(p[k], p[7 - k]);
        }
      }
      p += size;
      walked += size;
    }
  }
}

void NiBinaryStream::SwapEightByteValues(void* buffer, uint32_t count) {
  const uint32_t eight = 8;
  const uint64_t bytes = uint64_t(count) * 8;
  if (bytes > 0xFFFFFFFFu) return;
  SwapBytes(buffer, uint32_t(bytes), &eight, 1);
}
