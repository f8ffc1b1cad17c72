// The project's compiled shader code: what CreateVertexShader/CreatePixelShader take, what the
// D3DX stand-in compiles and assembles to, and what shader cache files hold. Little-endian words:
//   0  version token   0xFFFE0000 | major << 8 | minor (vertex), 0xFFFF.... (pixel)
//   4  magic           "GESB"
//   8  byte size       of the whole blob, a multiple of 4, the end token included
//   12 format version  2 (format 1 is read too: its body is the estimate alone, kind 0)
//   16 profile, entry  texts: u32 byte count, bytes, zero padding to 4
//      inputs          u32 count, then per semantic u32 usage | usage index << 16
//      outputs         the same
//      constants       u32 count, then per constant: name (text), u32 register set | class << 8 |
//                      type << 16, u32 register index | register count << 16, u32 rows | columns << 8 |
//                      elements << 16, u32 default byte count, default bytes, padding
//      body            u32 byte count, bytes, padding: u32 kind (0 estimate only, 1 HLSL program
//                      text, 2 Direct3D 9 token stream), u32 instruction estimate, payload
//   end                0x0000FFFF
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::d3d9 {

inline constexpr uint32_t kShaderBlobMagic = 0x42534547;  // "GESB"
inline constexpr uint32_t kShaderBlobFormat = 2;
inline constexpr uint32_t kShaderBlobFirstFormat = 1;
inline constexpr uint32_t kShaderBlobEndToken = 0x0000FFFF;
inline constexpr size_t kShaderBlobHeaderBytes = 16;
inline constexpr size_t kShaderBlobMaxBytes = 16u << 20;
inline constexpr size_t kShaderBlobMaxText = 255;       // profile, entry and constant names
inline constexpr size_t kShaderBlobMaxSemantics = 64;   // inputs, outputs
inline constexpr size_t kShaderBlobMaxConstants = 4096;
inline constexpr size_t kShaderBlobMaxDefault = 65536;  // bytes of one default value

struct ShaderSemantic {
  uint32_t usage = 0;       // D3DDECLUSAGE
  uint32_t usageIndex = 0;
  bool operator==(const ShaderSemantic&) const = default;
};

// One entry of the constant table, numbered as D3DX numbers them.
struct ShaderConstant {
  std::string name;
  uint32_t registerSet = 0;    // D3DXREGISTER_SET: 0 bool, 1 int4, 2 float4, 3 sampler
  uint32_t registerIndex = 0;
  uint32_t registerCount = 0;
  uint32_t parameterClass = 0;  // D3DXPARAMETER_CLASS: scalar .. struct (0-5)
  uint32_t parameterType = 0;   // D3DXPARAMETER_TYPE: void .. (0-19)
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t elements = 0;
  std::vector<uint8_t> defaultValue;
  bool operator==(const ShaderConstant&) const = default;
};

struct ShaderBlob {
  uint32_t version = 0;  // version token
  std::string profile;   // "vs_2_0", "ps_3_0"...
  std::string entry;
  std::vector<ShaderSemantic> inputs;
  std::vector<ShaderSemantic> outputs;
  std::vector<ShaderConstant> constants;
  std::vector<uint8_t> body;

  bool IsVertexShader() const { return (version >> 16) == 0xFFFE; }
  bool operator==(const ShaderBlob&) const = default;
};

// What the body carries for the drawing backend.
enum class ShaderCodeKind : uint32_t { kEstimate = 0, kHlsl = 1, kTokens = 2 };

struct ShaderBody {
  ShaderCodeKind kind = ShaderCodeKind::kEstimate;
  uint32_t estimate = 0;
  std::vector<uint8_t> payload;
};

std::vector<uint8_t> MakeShaderBody(ShaderCodeKind kind, uint32_t estimate, const void* payload, size_t bytes);
// False when the body is shorter than its two words or names an unknown kind.
bool ReadShaderBody(const std::vector<uint8_t>& body, ShaderBody& out);

enum class ShaderBlobStatus {
  kOk,
  kForeign,    // not a blob of this format (wrong version token, magic or format version)
  kTruncated,  // fewer bytes than the blob or one of its fields needs
  kCorrupt,    // a field out of range, or profile and version token disagree
};
const char* ShaderBlobStatusText(ShaderBlobStatus status);

// Version token of a profile name ("vs_1_1".."vs_3_0", "vs_2_a", "ps_1_1".."ps_3_0", "ps_2_a",
// "ps_2_b"); 0 for any other name.
uint32_t ShaderVersionFromProfile(std::string_view profile);

// The byte size a blob header declares, reading no further than the header and no more than
// available bytes; 0 when the bytes do not start a blob (or are fewer than a header).
size_t PeekShaderBlobSize(const void* bytes, size_t available);

// The format version of the blob the bytes start with; 0 when they start none.
uint32_t ShaderBlobFormatOf(const void* bytes, size_t available);

// Reads a blob of at most available bytes (the declared size must fit). out is left unchanged
// unless the result is kOk.
ShaderBlobStatus ReadShaderBlob(const void* bytes, size_t available, ShaderBlob& out);

// The blob's bytes; empty when a field does not fit the format (a text longer than 255 bytes, too
// many semantics or constants, a register set, class or type out of range, a value above 65535).
std::vector<uint8_t> WriteShaderBlob(const ShaderBlob& blob);

}  // namespace platform::d3d9
