// The draw trace: GE_D3D9_TRACE=<file> appends one line per draw, clear, target change and present
// of the device, with what a draw reads: the textures of the first eight slots (id, size, format,
// levels and how often the CPU wrote their top level), the shaders, the targets, the viewport, the
// states that decide how it blends and tests, and hashes of the shader constants and transforms.
// Lines carry the number of the frame they go into (the present that ends it, as in the frame
// files' names), so that a frame that looks wrong can be set beside the frames around it. "%p" in
// the file's name stands for the process id.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

namespace {

struct TraceFile {
  std::mutex mutex;
  std::FILE* file = nullptr;
  TraceFile() {
    const char* path = std::getenv("GE_D3D9_TRACE");
    if (!path || !*path) return;
    // "%p" stands for the process id, so that clients run side by side trace apart.
    std::string name = path;
    if (const size_t at = name.find("%p"); at != std::string::npos) name.replace(at, 2, std::to_string(getpid()));
    file = std::fopen(name.c_str(), "a");
  }
  ~TraceFile() {
    if (file) std::fclose(file);
  }
};

TraceFile& Trace() {
  static TraceFile* trace = new TraceFile;  // lives to the end: devices may outlive static destruction
  return *trace;
}

uint32_t HashOf(const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

std::string TextureText(const TextureBase* t) {
  if (!t) return "-";
  UINT width = 0, height = 0;
  uint64_t writes = 0;
  if (!t->surfaces.empty()) {
    width = t->surfaces[0]->Desc().Width;
    height = t->surfaces[0]->Desc().Height;
    writes = t->surfaces[0]->cpuWrites;
  }
  return FormatText("#%u:%ux%u/f%u/l%u/w%llu", t->Id(), width, height, unsigned(t->Format()), t->Levels(),
                    static_cast<unsigned long long>(writes));
}

std::string SurfaceText(const Surface* s) {
  if (!s) return "-";
  const Object* owner = s->Owner();
  return FormatText("#%u:%ux%u%s", owner && owner->Kind() != ObjectKind::Device ? owner->Id() : s->Id(), s->Desc().Width,
                    s->Desc().Height, owner && owner->Kind() != ObjectKind::Device ? "t" : "");
}

}  // namespace

bool TraceOn() { return Trace().file != nullptr; }

void TraceLine(const std::string& line) {
  TraceFile& t = Trace();
  if (!t.file) return;
  std::lock_guard<std::mutex> lock(t.mutex);
  std::fputs(line.c_str(), t.file);
  std::fputc('\n', t.file);
  if (line.compare(0, 7, "present") == 0) std::fflush(t.file);
}

void Device::TraceDraw(const char* what, UINT primitives) const {
  if (!TraceOn()) return;
  const DeviceState& s = state_;
  const DWORD* rs = s.renderStates;
  std::string line = FormatText("frame %llu draw %llu %s n%u", static_cast<unsigned long long>(presentCount_ + 1),
                                static_cast<unsigned long long>(drawCount_), what, primitives);
  line += FormatText(" vs#%u ps#%u decl#%u fvf%x", s.vertexShader ? s.vertexShader->Id() : 0,
                     s.pixelShader ? s.pixelShader->Id() : 0, s.declaration ? s.declaration->Id() : 0, unsigned(s.fvf));
  line += " tex";
  for (int i = 0; i < 8; ++i) line += " " + TextureText(s.textures[i]);
  line += FormatText(" op%u/%u/%u/%u", unsigned(s.stageStates[0][D3DTSS_COLOROP]), unsigned(s.stageStates[0][D3DTSS_COLORARG1]),
                     unsigned(s.stageStates[1][D3DTSS_COLOROP]), unsigned(s.stageStates[0][D3DTSS_ALPHAOP]));
  line += " rt " + SurfaceText(s.renderTargets[0]) + " ds " + SurfaceText(s.depthStencil);
  line += FormatText(" vp%u,%u,%ux%u z%u/%u/%u blend%u/%u/%u at%u/%u cull%u fog%u light%u cw%x tf%08x",
                     unsigned(s.viewport.X), unsigned(s.viewport.Y), unsigned(s.viewport.Width),
                     unsigned(s.viewport.Height), unsigned(rs[D3DRS_ZENABLE]), unsigned(rs[D3DRS_ZWRITEENABLE]),
                     unsigned(rs[D3DRS_ZFUNC]), unsigned(rs[D3DRS_ALPHABLENDENABLE]), unsigned(rs[D3DRS_SRCBLEND]),
                     unsigned(rs[D3DRS_DESTBLEND]), unsigned(rs[D3DRS_ALPHATESTENABLE]), unsigned(rs[D3DRS_ALPHAREF]),
                     unsigned(rs[D3DRS_CULLMODE]), unsigned(rs[D3DRS_FOGENABLE]), unsigned(rs[D3DRS_LIGHTING]),
                     unsigned(rs[D3DRS_COLORWRITEENABLE]), unsigned(rs[D3DRS_TEXTUREFACTOR]));
  line += FormatText(" vc%08x pc%08x xf%08x/%08x/%08x", HashOf(s.vsFloat.data(), s.vsFloat.size() * sizeof(float)),
                     HashOf(s.psFloat, sizeof s.psFloat), HashOf(&s.transforms[D3DTS_WORLD], sizeof(D3DMATRIX)),
                     HashOf(&s.transforms[D3DTS_VIEW], sizeof(D3DMATRIX)),
                     HashOf(&s.transforms[D3DTS_PROJECTION], sizeof(D3DMATRIX)));
  TraceLine(line);
}

}  // namespace platform::d3d9::detail
