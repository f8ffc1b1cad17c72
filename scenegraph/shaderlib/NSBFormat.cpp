/*
 * Reads and writes the small values that binary shader records are built from, and bounds counts
 * and lengths by what the stream still holds. The read version is one process-wide value, so it
 * must be set before the record loaders that consult it run.
 */
#include "scenegraph/shaderlib/NSBFormat.h"

#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"

bool NSBRecordsFit(NiBinaryStream& stream, uint32_t count, uint32_t minBytes) {
  uint64_t left = 0;
  if (!stream.GetBytesLeft(left)) return true;
  // The product is taken in 64 bits: in 32 bits, 0x10000000 records of 16 bytes would wrap to 0
  // and pass for any stream.
  return uint64_t(count) * minBytes <= left;
}

bool NSBSaveBool(NiBinaryStream& stream, bool value) { return stream.WriteValue(uint32_t(value ? 1 : 0)); }

bool NSBLoadBool(NiBinaryStream& stream, bool& value) {
  uint32_t word = 0;
  if (!stream.ReadValue(word)) return false;
  value = word != 0;
  return true;
}

bool NSBLoadString(NiBinaryStream& stream, std::string& text) {
  text.clear();
  uint32_t length = 0;
  if (!stream.ReadValue(length)) return false;
  uint64_t left = 0;
  // A stream that cannot tell what is left gets no text past 16 MiB.
  if (stream.GetBytesLeft(left) ? length > left : length > (16u << 20)) return false;
  // Resized only after the length check, so a corrupt length cannot force a huge allocation.
  text.resize(length);
  return NiStreamTransferBytes(stream, static_cast<void*>(text.data()), length) == length;
}

bool NSBSaveString(NiBinaryStream& stream, const std::string& text) {
  const uint32_t length = uint32_t(text.size());
  return stream.WriteValue(length) && NiStreamTransferBytes(stream, static_cast<const void*>(text.data()), length) == length;
}

namespace {

uint32_t g_uiReadVersion = NSB_VERSION_CURRENT;

}  // namespace

uint32_t NSBGetReadVersion() { return g_uiReadVersion; }
void NSBSetReadVersion(uint32_t version) { g_uiReadVersion = version; }
