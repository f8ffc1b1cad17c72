// The fixed-function pipeline as GLSL: a key of every state that changes the program's code, and
// the vertex and fragment sources generated for one key (one program per distinct key).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace platform::d3d9::gl {

inline constexpr int kStages = 8;
inline constexpr int kLights = 8;

// Vertex attribute locations the generated programs read.
enum Attribute : uint32_t {
  kPosition = 0, kBlendWeight = 1, kBlendIndices = 2, kNormal = 3, kColor0 = 5, kColor1 = 6, kTexCoord0 = 7
};

enum class TextureKind : uint32_t { kNone = 0, k2D = 1, kCube = 2 };
enum class FogKind : uint32_t { kNone = 0, kVertex = 1, kTable = 2 };

// Words only (no padding): compared and hashed as bytes.
struct FixedFunctionKey {
  uint32_t pretransformed = 0;  // XYZRHW positions
  uint32_t flatProgram = 0;     // a program is bound: transforms only, flat magenta
  uint32_t blendWeights = 0;    // VERTEXBLEND weights read from the vertex (0-3)
  uint32_t hasNormal = 0, hasColor0 = 0, hasColor1 = 0;
  uint32_t texDims[8] = {};  // components of each texture coordinate set (0: absent)

  uint32_t lighting = 0;
  uint32_t lightTypes[kLights] = {};  // D3DLIGHTTYPE per enabled light, packed from 0; 0 ends the list
  uint32_t colorVertex = 0, diffuseSource = 0, ambientSource = 0, specularSource = 0, emissiveSource = 0;
  uint32_t localViewer = 0, normalizeNormals = 0, specularEnable = 0;

  FogKind fog = FogKind::kNone;
  uint32_t fogMode = 0;  // D3DFOGMODE
  uint32_t rangeFog = 0;
  uint32_t wFog = 0;     // table fog on eye depth (perspective projection) rather than z

  struct Stage {
    uint32_t colorOp = 0, colorArg[3] = {}, alphaOp = 0, alphaArg[3] = {}, result = 0;
    uint32_t texIndex = 0, texGen = 0, transformFlags = 0;
    TextureKind texture = TextureKind::kNone;
  } stages[kStages];
  uint32_t alphaFunc = 0;  // D3DCMPFUNC, 0 when the alpha test is off

  FixedFunctionKey() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
  bool operator==(const FixedFunctionKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

struct FixedFunctionKeyHash {
  size_t operator()(const FixedFunctionKey& key) const;
};

std::string VertexSource(const FixedFunctionKey& key);
std::string FragmentSource(const FixedFunctionKey& key);

}  // namespace platform::d3d9::gl
