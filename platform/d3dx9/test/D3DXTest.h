// Test seams of the D3DX stand-in: call counts, compile failures by entry or program name, profile
// limits, ValidateTechnique answers and the "needs software vertex processing" mark, and what an
// effect was told about device loss. The client does not link this library.
#pragma once
#include <cstdint>
#include <string>

#include <d3dx9.h>

namespace platform::test {

// Back to the start: counts zero, no switches, built-in limits.
void ResetD3DX();

struct D3DXCounts {
  uint64_t compiles = 0;      // D3DXCompileShader*
  uint64_t assemblies = 0;    // D3DXAssembleShader*
  uint64_t effects = 0;       // D3DXCreateEffect, D3DXCreateEffectCompiler
  uint64_t includeOpens = 0;  // ID3DXInclude::Open calls
  uint32_t lastCompileFlags = 0;   // flags of the last compile
  uint32_t lastAssembleFlags = 0;  // flags of the last assembly
};
D3DXCounts D3DXCallCounts();

// Compiles of this entry point, or of programs whose source names (the file, #line and include
// names) contain the text, fail with a message.
void FailD3DXCompileOf(const std::string& entryOrProgramName);

// What a profile allows: registers, samplers, interpolated values, instruction slots.
struct D3DXProfileLimits {
  uint32_t floatRegisters = 0;
  uint32_t intRegisters = 0;
  uint32_t boolRegisters = 0;
  uint32_t samplers = 0;
  uint32_t interpolators = 0;
  uint32_t instructions = 0;
};
// The limits in force; false for an unknown profile.
bool D3DXLimitsOf(const std::string& profile, D3DXProfileLimits& out);
// Replaces a profile's limits until ResetD3DX; false for an unknown profile.
bool SetD3DXProfileLimits(const std::string& profile, const D3DXProfileLimits& limits);

// The preprocessor's budget of one compile (tokens, bytes of token text) until ResetD3DX, so
// tests reach it with small texts; 0 keeps the built-in value.
void SetD3DXPreprocessorBudget(size_t tokens, size_t bytes);

// ValidateTechnique of techniques with this name answers result.
void SetD3DXTechniqueValidation(const std::string& technique, HRESULT result);
// Techniques with this name validate only while the device does software vertex processing.
void MarkD3DXTechniqueNeedsSoftwareVertexProcessing(const std::string& technique);

// OnLostDevice and OnResetDevice calls an effect received.
struct D3DXDeviceEvents {
  uint32_t lost = 0;
  uint32_t reset = 0;
};
D3DXDeviceEvents D3DXEffectDeviceEvents(ID3DXEffect* effect);

// The best profiles of a set of capabilities, as D3DXGetVertexShaderProfile and
// D3DXGetPixelShaderProfile answer for a device that has them.
const char* D3DXVertexProfileOfCaps(const D3DCAPS9& caps);
const char* D3DXPixelProfileOfCaps(const D3DCAPS9& caps);

// D3DX buffers alive (compiled code, constant tables' code excluded, error texts, created buffers).
size_t D3DXLiveBuffers();

}  // namespace platform::test
