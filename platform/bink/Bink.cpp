#include "BinkStandIn.h"

#include <cstring>
#include <vector>

#include "BinkFormat.h"
#include "winfiles.h"
#include "winkernel.h"
#include "platform/win32/PlatformTest.h"

struct BinkStream {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::vector<uint8_t> preloaded;  // the whole frame area with BINKPRELOADALL
  std::vector<uint8_t> frame;      // the decoded current frame when read from the file
  const uint8_t* current = nullptr;  // the decoded current frame's pixels
  bool decoded = false;
  uint32_t dueTick = 0;
  double carryMs = 0.0;            // the part of a frame time below a millisecond
};

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool ReadAll(HANDLE file, void* into, uint64_t count) {
  auto* out = static_cast<uint8_t*>(into);
  while (count > 0) {
    const DWORD chunk = count > 0x40000000u ? 0x40000000u : DWORD(count);
    DWORD got = 0;
    if (!ReadFile(file, out, chunk, &got, nullptr) || got != chunk) return false;
    out += chunk;
    count -= chunk;
  }
  return true;
}

bool SeekTo(HANDLE file, uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = int64_t(offset);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
}

void Release(HBINK bink) {
  if (bink->stream->file != INVALID_HANDLE_VALUE) CloseHandle(bink->stream->file);
  delete bink->stream;
  delete bink;
}

}  // namespace

namespace platform::bink {

HBINK BinkOpen(const char* name, uint32_t flags) {
  if (!name || !*name) return nullptr;
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  auto* bink = new BINK{};
  bink->stream = new BinkStream;
  bink->stream->file = file;
  uint8_t header[bink_format::kHeaderSize];
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || !ReadAll(file, header, sizeof header) || Le32(header) != bink_format::kMagic) {
    Release(bink);
    return nullptr;
  }
  bink->Width = Le32(header + 4);
  bink->Height = Le32(header + 8);
  bink->Frames = Le32(header + 12);
  bink->FrameRate = Le32(header + 16);
  bink->FrameRateDiv = Le32(header + 20);
  const uint64_t frameBytes = bink_format::FrameBytes(bink->Width, bink->Height);
  const bool sane = bink->Width && bink->Height && bink->Width <= bink_format::kMaxSide &&
                    bink->Height <= bink_format::kMaxSide && bink->Frames && bink->FrameRate && bink->FrameRateDiv;
  // Every frame must be present: frames x bytes cannot overflow 64 bits with these limits.
  if (!sane || uint64_t(size.QuadPart) < bink_format::kHeaderSize ||
      uint64_t(size.QuadPart) - bink_format::kHeaderSize < frameBytes * bink->Frames) {
    Release(bink);
    return nullptr;
  }
  if (flags & BINKPRELOADALL) {
    const uint64_t all = frameBytes * bink->Frames;
    if (all > 256u * 1024u * 1024u) {
      // Too big to hold: played from the file instead.
    } else {
      bink->stream->preloaded.resize(size_t(all));
      if (!ReadAll(file, bink->stream->preloaded.data(), all)) {
        Release(bink);
        return nullptr;
      }
    }
  }
  if (bink->stream->preloaded.empty()) bink->stream->frame.assign(size_t(frameBytes), 0);
  bink->FrameNum = 1;
  bink->stream->dueTick = GetTickCount();
  return bink;
}

int32_t BinkWait(HBINK bink) {
  if (!bink) return 0;
  return int32_t(GetTickCount() - bink->stream->dueTick) < 0 ? 1 : 0;
}

int32_t BinkDoFrame(HBINK bink) {
  if (!bink) return 1;
  BinkStream& s = *bink->stream;
  const uint64_t frameBytes = bink_format::FrameBytes(bink->Width, bink->Height);
  const uint64_t offset = frameBytes * (bink->FrameNum - 1);
  if (!s.preloaded.empty()) {
    s.current = s.preloaded.data() + offset;
  } else if (!SeekTo(s.file, bink_format::kHeaderSize + offset) || !ReadAll(s.file, s.frame.data(), frameBytes)) {
    return 1;  // the file changed under the handle
  } else {
    s.current = s.frame.data();
  }
  s.decoded = true;
  return 0;
}

int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight, uint32_t x, uint32_t y,
                         uint32_t flags) {
  if (!bink || !dest || !bink->stream->decoded || (flags & BINKSURFACEMASK) != BINKSURFACE32) return 1;
  const uint64_t rowBytes = uint64_t(bink->Width) * 4u;
  if (destPitch <= 0 || uint64_t(destPitch) < (uint64_t(x) * 4u + rowBytes) || y >= destHeight) return 1;
  const uint32_t rows = destHeight - y < bink->Height ? destHeight - y : bink->Height;
  auto* out = static_cast<uint8_t*>(dest) + uint64_t(y) * uint32_t(destPitch) + uint64_t(x) * 4u;
  const uint8_t* in = bink->stream->current;
  for (uint32_t row = 0; row < rows; ++row) {
    std::memcpy(out, in, size_t(rowBytes));
    out += destPitch;
    in += rowBytes;
  }
  return 0;
}

void BinkNextFrame(HBINK bink) {
  if (!bink) return;
  BinkStream& s = *bink->stream;
  bink->FrameNum = bink->FrameNum >= bink->Frames ? 1 : bink->FrameNum + 1;
  s.decoded = false;
  const double frameMs = 1000.0 * bink->FrameRateDiv / bink->FrameRate + s.carryMs;
  const uint32_t whole = frameMs >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(frameMs);
  s.carryMs = frameMs - whole;
  s.dueTick = GetTickCount() + whole;
}

void BinkGoto(HBINK bink, uint32_t frame, int32_t flags) {
  if (!bink) return;
  bink->FrameNum = frame < 1 ? 1 : (frame > bink->Frames ? bink->Frames : frame);
  bink->stream->decoded = false;
  bink->stream->carryMs = 0.0;
  bink->stream->dueTick = GetTickCount();
}

void BinkClose(HBINK bink) {
  if (bink) Release(bink);
}

}  // namespace platform::bink

namespace platform::test {

void UseInProcessBink() {
  namespace b = platform::bink;
  auto proc = [](auto* fn) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fn)); };
  DllOverride entry;
  entry.exports = {{"BinkOpen", proc(&b::BinkOpen)},
                   {"BinkWait", proc(&b::BinkWait)},
                   {"BinkDoFrame", proc(&b::BinkDoFrame)},
                   {"BinkCopyToBuffer", proc(&b::BinkCopyToBuffer)},
                   {"BinkNextFrame", proc(&b::BinkNextFrame)},
                   {"BinkGoto", proc(&b::BinkGoto)},
                   {"BinkClose", proc(&b::BinkClose)}};
  OverrideDll(kBinkDllName, entry);
}

void HideBinkLibrary() {
  DllOverride entry;
  entry.missing = true;
  OverrideDll(kBinkDllName, entry);
}

}  // namespace platform::test
