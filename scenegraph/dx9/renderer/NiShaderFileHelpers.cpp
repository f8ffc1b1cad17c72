/*
 * Supports shader file handling with path splitting, owned text fields, length-prefixed stream
 * records, one process-wide text and the expansion of 16-bit values to floats. Text and buffer
 * records share one layout, a 4-byte count followed by that many bytes, and the load functions
 * check the count before they allocate. Owned memory comes from NiMemAlloc and goes back through
 * NiMemFree, so a field passed in must hold such a block or null.
 */
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <windows.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/stream/NiBinaryStream.h"

namespace {

constexpr uint32_t kSplitDrive = 3;
constexpr uint32_t kSplitDirectory = 260;
constexpr uint32_t kSplitName = 260;
constexpr uint32_t kSplitExtension = 256;

char* g_pcShaderGlobalText = nullptr;

uint32_t StreamTransferCount(NiBinaryStream& stream, uint32_t& count, bool write) {
  const uint32_t size = 4;
  return write ? stream.BinaryWrite(&count, 4, &size, 1) : stream.BinaryRead(&count, 4, &size, 1);
}

// The length read, bounded by what the stream still holds when it can tell.
bool StreamReadLength(NiBinaryStream& stream, uint32_t& length) {
  if (StreamTransferCount(stream, length, false) != 4) return false;
  uint64_t left = 0;
  // Rejecting a count larger than the rest of the stream keeps a damaged file from causing a huge
  // allocation. A stream that cannot tell its remainder gets no such check, and the short read is
  // caught later.
  return !stream.GetBytesLeft(left) || length <= left;
}

}  // namespace

// The sizes are not passed in, so the caller's buffers must hold at least 3, 260, 260 and 256
// characters.
bool NiPathSplit(const char* path, char* drive, char* directory, char* fileName, char* extension) {
  return _splitpath_s(path, drive, kSplitDrive, directory, kSplitDirectory, fileName, kSplitName, extension,
                      kSplitExtension) == 0;
}

bool NiPathGetExtension(const char* path, char* destination, uint32_t size) {
  if (!destination || size == 0) return false;
  // Emptied first, so a failed split or an extension that is too long leaves an empty string.
  destination[0] = 0;
  char extension[kSplitExtension];
  if (_splitpath_s(path, nullptr, 0, nullptr, 0, nullptr, 0, extension, sizeof extension) != 0) return false;
  const size_t length = std::strlen(extension);
  // The terminator needs room too: ".fx" has length 3 and needs a size of at least 4.
  if (length >= size) return false;
  std::memcpy(destination, extension, length + 1);
  return true;
}

// The name comes without its extension, and on failure the destination is left untouched.
bool NiPathGetFileName(const char* path, char* destination, uint32_t size) {
  if (!destination) return false;
  char name[kSplitName];
  if (_splitpath_s(path, nullptr, 0, nullptr, 0, name, sizeof name, nullptr, 0) != 0) return false;
  const size_t length = std::strlen(name);
  if (length >= size) return false;
  std::memcpy(destination, name, length + 1);
  return true;
}

// Returns the capacity the caller must keep for the next call, or 0 when the field ends up null.
uint32_t NiSetOwnedText(char*& field, uint32_t capacity, const char* text) {
  if (!text || !text[0]) {
    NiMemFree(field);
    field = nullptr;
    return 0;
  }
  const size_t bytes = std::strlen(text) + 1;
  // With capacity 8, "abc" takes 4 bytes, reuses the block and still returns 8. Seven characters
  // take 8 bytes, which is not below 8, so the block is replaced.
  if (field && bytes < capacity) {
    std::memcpy(field, text, bytes);
    return capacity;
  }
  NiMemFree(field);
  field = static_cast<char*>(NiMemAlloc(bytes));
  if (!field) return 0;
  std::memcpy(field, text, bytes);
  return static_cast<uint32_t>(bytes);
}

uint32_t NiStreamTransferBytes(NiBinaryStream& stream, void* buffer, uint32_t count) {
  const uint32_t size = 1;
  return stream.BinaryRead(buffer, count, &size, 1);
}

uint32_t NiStreamTransferBytes(NiBinaryStream& stream, const void* buffer, uint32_t count) {
  const uint32_t size = 1;
  return stream.BinaryWrite(buffer, count, &size, 1);
}

bool NiStreamSaveText(NiBinaryStream& stream, const char* text) {
  // Null and empty text both store a count of 0 and load back as null. The terminator is not
  // stored: "abc" writes the count 3 and three bytes.
  const size_t length = text ? std::strlen(text) : 0;
  if (length > 0xFFFFFFFFu) return false;
  uint32_t count = static_cast<uint32_t>(length);
  if (StreamTransferCount(stream, count, true) != 4) return false;
  return count == 0 || NiStreamTransferBytes(stream, static_cast<const void*>(text), count) == count;
}

bool NiStreamSaveBuffer(NiBinaryStream& stream, const void* buffer, uint32_t count) {
  if (count && !buffer) return false;
  uint32_t written = count;
  if (StreamTransferCount(stream, written, true) != 4) return false;
  return count == 0 || NiStreamTransferBytes(stream, buffer, count) == count;
}

bool NiStreamLoadText(NiBinaryStream& stream, char*& field, uint32_t& capacity) {
  uint32_t length = 0;
  const bool counted = StreamReadLength(stream, length);
  // The old text goes even when the count could not be read, so after any failure the field is
  // null and the capacity 0.
  NiMemFree(field);
  field = nullptr;
  capacity = 0;
  if (!counted || length == 0) return counted;
  // Adding the terminator to this length would wrap the 32-bit capacity to 0.
  if (length == 0xFFFFFFFFu) return false;
  char* text = static_cast<char*>(NiMemAlloc(size_t(length) + 1));
  if (!text) return false;
  if (NiStreamTransferBytes(stream, static_cast<void*>(text), length) != length) {
    NiMemFree(text);
    return false;
  }
  text[length] = 0;
  field = text;
  capacity = length + 1;
  return true;
}

bool NiStreamLoadBuffer(NiBinaryStream& stream, void*& buffer, uint32_t& count) {
  uint32_t length = 0;
  const bool counted = StreamReadLength(stream, length);
  NiMemFree(buffer);
  buffer = nullptr;
  count = 0;
  if (!counted || length == 0) return counted;
  void* bytes = NiMemAlloc(length);
  if (!bytes) return false;
  if (NiStreamTransferBytes(stream, bytes, length) != length) {
    NiMemFree(bytes);
    return false;
  }
  // Handed over only once every byte has arrived, so the caller never sees a partly filled block.
  buffer = bytes;
  count = length;
  return true;
}

void NiShaderDebugPrint(const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format ? format : "", args);
  va_end(args);
}

// Replaces the stored text with a copy, which ends the life of any pointer NiGetShaderGlobalText
// returned earlier.
void NiSetShaderGlobalText(const char* text) {
  NiMemFree(g_pcShaderGlobalText);
  g_pcShaderGlobalText = nullptr;
  if (!text || !text[0]) return;
  const size_t bytes = std::strlen(text) + 1;
  g_pcShaderGlobalText = static_cast<char*>(NiMemAlloc(bytes));
  if (g_pcShaderGlobalText) std::memcpy(g_pcShaderGlobalText, text, bytes);
}

const char* NiGetShaderGlobalText() { return g_pcShaderGlobalText; }

void NiDequantizeShorts(const int16_t* values, float offset, float scale, float* output, uint32_t count) {
  float q;
  const uint32_t bits = 0x38000100u;
  // Copying the bits gives exactly this float, with no rounding of a decimal literal.
  std::memcpy(&q, &bits, sizeof q);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    output[i] = offset + scale * (float(values[i]) * q);
    output[i + 1] = offset + scale * (float(values[i + 1]) * q);
    output[i + 2] = offset + scale * (float(values[i + 2]) * q);
    output[i + 3] = offset + scale * (float(values[i + 3]) * q);
  }
  // Handles the last zero to three values: a count of 6 leaves indices 4 and 5 for this loop.
  for (; i < count; ++i) output[i] = offset + scale * (float(values[i]) * q);
}
