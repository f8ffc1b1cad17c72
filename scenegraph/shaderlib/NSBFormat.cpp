#include "scenegraph/shaderlib/NSBFormat.h"

#include "scenegraph/core/stream/NiBinaryStream.h"

bool NSBRecordsFit(NiBinaryStream& stream, uint32_t count, uint32_t minBytes) {
  uint64_t left = 0;
  if (!stream.GetBytesLeft(left)) return true;
  return uint64_t(count) * minBytes <= left;
}
