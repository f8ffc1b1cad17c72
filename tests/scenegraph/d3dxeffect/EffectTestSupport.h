// Shared by the effect library tests: effects compiled from the D3DX stand-in's text, the shader
// factory's reports, and the engine started for the constant names.
#pragma once
#include <gtest/gtest.h>

#include <d3dx9.h>

#include <string>
#include <vector>

#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"

namespace effecttest {

inline std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}

inline uint32_t RecordReport(const char* text, uint32_t, uint32_t) {
  Reports().push_back(text);
  return 0;
}

// An effect description read from source; fails the test when the source does not compile.
inline ID3DXEffectCompiler* CompileEffect(const std::string& source) {
  ID3DXEffectCompiler* compiler = nullptr;
  ID3DXBuffer* errors = nullptr;
  const HRESULT hr = D3DXCreateEffectCompiler(source.data(), UINT(source.size()), nullptr, nullptr, 0, &compiler,
                                              &errors);
  std::string text;
  if (errors) {
    text.assign(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
    errors->Release();
  }
  EXPECT_EQ(hr, D3D_OK) << source << "\n" << text;
  return SUCCEEDED(hr) ? compiler : nullptr;
}

struct ReleaseCom {
  void operator()(IUnknown* object) const {
    if (object) object->Release();
  }
};

// The engine (constant names) and a shader factory recording its reports.
class EngineScope {
public:
  EngineScope() {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    factory_ = new NiShaderFactory;
    NiShaderFactory::SetErrorCallback(&RecordReport);
    Reports().clear();
  }
  ~EngineScope() {
    factory_ = nullptr;
    NiEngineShutdown();
  }

private:
  NiPointer<NiShaderFactory> factory_;
};

}  // namespace effecttest
