#include "scenegraph/shaderlib/NSBFormat.h"

#include "scenegraph/core/stream/NiBinaryStream.h"

bool NSBRecordsFit(NiBinaryStream& stream, uint32_t count, uint32_t minBytes) {
  uint64_t left = 0;
  if (!stream.GetBytesLeft(left)) return true;
  return uint64_t(count) * minBytes <= left;
}

namespace {

uint32_t g_uiReadVersion = NSB_VERSION_CURRENT;

}  // namespace

uint32_t NSBGetReadVersion() { return g_uiReadVersion; }
void NSBSetReadVersion(uint32_t version) { g_uiReadVersion = version; }
