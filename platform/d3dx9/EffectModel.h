// An effect read from its description: parameters with typed values and annotations, sampler
// states, techniques and passes with their state assignments and compiled programs.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/ShaderBlob.h"
#include "platform/d3dx9/HlslProgram.h"

namespace platform::d3dx9::detail {

// A parameter's or annotation's value. Numbers: one 32-bit word per component (float bits, int or
// BOOL by type), rows x columns per element, row-major.
struct EffectValue {
  D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
  D3DXPARAMETER_TYPE type = D3DXPT_VOID;
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t elements = 0;  // 0: not an array
  std::vector<uint32_t> words;
  std::string text;
  IDirect3DBaseTexture9* texture = nullptr;  // held by the effect object, not by the model

  bool IsNumeric() const { return type == D3DXPT_BOOL || type == D3DXPT_INT || type == D3DXPT_FLOAT; }
  bool IsTexture() const { return type >= D3DXPT_TEXTURE && type <= D3DXPT_TEXTURECUBE; }
  bool IsSampler() const { return type >= D3DXPT_SAMPLER && type <= D3DXPT_SAMPLERCUBE; }
  uint32_t ElementCount() const { return elements ? elements : 1; }
  size_t Components() const { return size_t{rows} * columns * ElementCount(); }
};

struct EffectAnnotation {
  std::string name;
  EffectValue value;
};

struct SamplerStateValue {
  D3DSAMPLERSTATETYPE type;
  DWORD value;
};

struct EffectParameter {
  std::string name;
  std::string semantic;
  EffectValue value;
  std::vector<size_t> annotations;  // into EffectModel::annotations
  // Samplers: the sampler_state block.
  std::vector<SamplerStateValue> samplerStates;
  int textureParameter = -1;
};

struct PassState {
  enum class Kind { Render, Sampler, Stage, Texture };
  Kind kind = Kind::Render;
  DWORD stage = 0;  // sampler or texture stage
  DWORD type = 0;   // D3DRENDERSTATETYPE, D3DSAMPLERSTATETYPE, D3DTEXTURESTAGESTATETYPE
  DWORD value = 0;
  int parameter = -1;  // Texture: the texture parameter, -1 for none
};

struct EffectProgram {
  bool vertex = false;
  std::vector<uint32_t> code;  // the blob
  d3d9::ShaderBlob blob;
  std::vector<int> constantParameters;  // per blob constant: the parameter it reads, or -1
};

struct EffectPass {
  std::string name;
  std::vector<size_t> annotations;
  std::vector<PassState> states;
  bool setsVertexShader = false;  // "VertexShader = ..." given (a program or NULL)
  bool setsPixelShader = false;
  int vertexProgram = -1;  // into EffectModel::programs
  int pixelProgram = -1;
};

struct EffectTechnique {
  std::string name;
  std::vector<size_t> annotations;
  std::vector<size_t> passes;  // into EffectModel::passes
  std::vector<bool> usedParameters;
};

struct EffectModel {
  std::vector<EffectParameter> parameters;
  std::vector<EffectAnnotation> annotations;
  std::vector<EffectTechnique> techniques;
  std::vector<EffectPass> passes;
  std::vector<EffectProgram> programs;
  uint32_t functions = 0;
};

// Builds the effect of a source; false with the error text in diagnostics.
bool BuildEffect(std::string_view source, const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                 Diagnostics& diagnostics, EffectModel& out);

// State vocabulary of passes and sampler_state blocks (names compare without case).
enum class StateFamily { Render, Sampler, Stage };
// The state named, its family and number; false for an unknown name.
bool LookUpState(const std::string& name, StateFamily& family, DWORD& type);
// The value of an assignment to a state: numbers as they are (float states take float bits),
// words from the state's value names; false with a message otherwise.
bool StateValue(StateFamily family, DWORD type, const StateAssignment& assignment, DWORD& value,
                std::string& error);

}  // namespace platform::d3dx9::detail
