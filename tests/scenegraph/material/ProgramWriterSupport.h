// A program cache for writer tests: "DX9"/"hlsl" with a chosen target list; it keeps the texts
// it was handed and compiles them on the D3DX stand-in ("Main" at the list's first profile).
#pragma once
#include <d3dx9.h>

#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/material/NiGPUProgramCache.h"

namespace writertest {

// Gives writer tests a program cache that really compiles the shader text it is handed. A target
// list goes into the constructor, whose first entry becomes the compile profile, and
// GenerateProgram then records the text, uniform count and compiler messages in public fields
// before it reports success or failure. Those fields describe the latest call, while the generated
// counter adds up over the life of the object.
inline const std::vector<const char*> kVertexTargets = {"vs_2_0", "vs_1_1"};
inline const std::vector<const char*> kPixel20Targets = {"ps_2_0", "ps_1_4", "ps_1_3", "ps_1_2", "ps_1_1"};
inline const std::vector<const char*> kPixel30Targets = {"ps_3_0", "ps_2_a", "ps_2_0", "ps_1_4",
                                                         "ps_1_3", "ps_1_2", "ps_1_1"};

class CompilingCache : public NiGPUProgramCache {
public:
  // The list must not be empty, because front() is read. Its first letter picks the program kind:
  // "vs_2_0" makes a vertex cache, "ps_2_0" a pixel cache.
  explicit CompilingCache(const std::vector<const char*>& targets) : NiGPUProgramCache(1, false, false) {
    for (const char* t : targets) m_kShaderTargets.emplace_back(t);
    m_kProfile = targets.front();
    m_bVertex = targets.front()[0] == 'v';
  }
  const char* GetLanguage() const override { return "hlsl"; }
  const char* GetPlatform() const override { return "DX9"; }

  NiGPUProgram* GenerateProgram(const NiInternedString& name, const char* hlsl,
                                NiMaterialResourceArray& uniforms) override {
    ++generated;
    text = hlsl ? hlsl : "";
    uniformCount = uniforms.GetEffectiveSize();
    LPD3DXBUFFER code = nullptr;
    LPD3DXBUFFER messages = nullptr;
    const HRESULT hr = D3DXCompileShader(text.c_str(), UINT(text.size()), nullptr, nullptr, "Main", m_kProfile, 0,
                                         &code, &messages, nullptr);
    // Messages can accompany a successful compile too, so they are copied before the result is
    // tested, and an absent buffer clears the text of the previous call.
    errors = messages ? std::string(static_cast<const char*>(messages->GetBufferPointer()),
                                    messages->GetBufferSize())
                      : std::string();
    if (messages) messages->Release();
    if (code) code->Release();
    // A failed compile stores no entry, yet text, errors and the counter already describe it.
    if (FAILED(hr)) return nullptr;
    NiGPUProgram* program =
        new NiGPUProgram(m_bVertex ? NiGPUProgram::PROGRAM_VERTEX : NiGPUProgram::PROGRAM_PIXEL);
    StoreEntry(name, new NiGPUProgramCacheEntry(program));
    return program;
  }

  uint32_t generated = 0;
  uint32_t uniformCount = 0;
  std::string text;
  std::string errors;

private:
  bool m_bVertex = false;
};

}  // namespace writertest
