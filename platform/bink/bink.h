// The Bink video library's calls the video window makes, over the stand-in's own container
// (BinkFormat.h). Frames fall due by the frame rate on the tick count (GetTickCount).
#pragma once
#include <cstdint>

#include "wintypes.h"

struct BinkStream;

struct BINK {
  uint32_t Width;
  uint32_t Height;
  uint32_t Frames;
  uint32_t FrameNum;      // the current frame, 1-based
  uint32_t FrameRate;
  uint32_t FrameRateDiv;
  BinkStream* stream;     // the stand-in's own state
};
using HBINK = BINK*;

#define BINKPRELOADALL 0x00002000u
#define BINKNOSKIP 0x00080000u
#define BINKSURFACE32 3u
#define BINKSURFACEMASK 15u
#define BINKCOPYALL 0x80000000u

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
