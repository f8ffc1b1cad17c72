// binkw32.dll: exports the seven video calls over the stand-in.
#include "platform/bink/BinkStandIn.h"

// Forwards each of the seven video calls to platform::bink with arguments and result unchanged. C
// linkage keeps the exported names plain, as GetProcAddress looks them up.
#define BINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace b = platform::bink;

// The b:: is needed: an unqualified call would find this export itself and recurse.
BINK_EXPORT HBINK BinkOpen(const char* name, uint32_t flags) { return b::BinkOpen(name, flags); }
BINK_EXPORT int32_t BinkWait(HBINK bink) { return b::BinkWait(bink); }
BINK_EXPORT int32_t BinkDoFrame(HBINK bink) { return b::BinkDoFrame(bink); }
BINK_EXPORT int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight, uint32_t x,
                                     uint32_t y, uint32_t flags) {
  return b::BinkCopyToBuffer(bink, dest, destPitch, destHeight, x, y, flags);
}
BINK_EXPORT void BinkNextFrame(HBINK bink) { b::BinkNextFrame(bink); }
BINK_EXPORT void BinkGoto(HBINK bink, uint32_t frame, int32_t flags) { b::BinkGoto(bink, frame, flags); }
BINK_EXPORT void BinkClose(HBINK bink) { b::BinkClose(bink); }
