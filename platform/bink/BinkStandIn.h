// The video library stand-in over its own container (BinkFormat.h): frames fall due by the frame
// rate on the tick count (GetTickCount). Built as bin/binkw32.dll (platform/bink/dll), which
// exports these calls under their own names; the client does not link them.
#pragma once
#include <cstdint>

#include "platform/bink/bink.h"

namespace platform::bink {

// Null for a missing, truncated or inconsistent file (sizes beyond the bytes, zero rate).
HBINK BinkOpen(const char* name, uint32_t flags);
// 1 while the current frame is not yet due, else 0.
int32_t BinkWait(HBINK bink);
// Decodes the current frame; 0 when it did.
int32_t BinkDoFrame(HBINK bink);
// Copies the decoded frame as 32-bit pixels at (x, y) of the destination; 0 when copied. Needs a
// pitch of at least (x + width) x 4 bytes; copies at most destHeight - y rows. Other surface types
// than BINKSURFACE32 are refused (1).
int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight, uint32_t x, uint32_t y,
                         uint32_t flags);
// The next frame becomes current; after the last, frame 1 again. It falls due one frame time after
// the frame just decoded.
void BinkNextFrame(HBINK bink);
// Frame (1-based, clamped to the video) becomes current and is due at once.
void BinkGoto(HBINK bink, uint32_t frame, int32_t flags);
void BinkClose(HBINK bink);

}  // namespace platform::bink

namespace platform::test {

// Test seams of the DLL loader's override registry: LoadLibraryA(kBinkDllName) gives this
// program's stand-in, or fails.
void UseInProcessBink();
void HideBinkLibrary();

}  // namespace platform::test
