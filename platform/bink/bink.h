// The Bink video library as its callers see it: the handle, the flags and the calls, which they
// reach through LoadLibraryA(kBinkDllName) and GetProcAddress (the stand-in: BinkStandIn.h).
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

// The library's file, loaded beside the executable, and its seven calls as GetProcAddress gives
// them (exported by these names, C linkage).
inline constexpr const char kBinkDllName[] = "binkw32.dll";
using PFN_BinkOpen = HBINK (*)(const char* name, uint32_t flags);
using PFN_BinkWait = int32_t (*)(HBINK bink);
using PFN_BinkDoFrame = int32_t (*)(HBINK bink);
using PFN_BinkCopyToBuffer = int32_t (*)(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight, uint32_t x,
                                         uint32_t y, uint32_t flags);
using PFN_BinkNextFrame = void (*)(HBINK bink);
using PFN_BinkGoto = void (*)(HBINK bink, uint32_t frame, int32_t flags);
using PFN_BinkClose = void (*)(HBINK bink);
