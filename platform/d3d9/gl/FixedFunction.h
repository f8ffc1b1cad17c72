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

// Vertex attribute location of a declaration usage and index, shared by the fixed-function programs
// and the translated ones; -1 for elements no program reads.
inline int AttributeLocation(uint32_t usage, uint32_t index) {
  switch (usage) {
    case 0:  // POSITION
    case 9:  // POSITIONT
      return index == 0 ? int(kPosition) : -1;
    case 1: return index == 0 ? int(kBlendWeight) : -1;
    case 2: return index == 0 ? int(kBlendIndices) : -1;
    case 3: return index == 0 ? int(kNormal) : -1;
    case 6: return index == 0 ? 4 : -1;          // TANGENT
    case 10: return index < 2 ? int(kColor0 + index) : -1;
    case 5: return index < 8 ? int(kTexCoord0 + index) : -1;
    case 7: return index == 0 ? 15 : -1;         // BINORMAL
    default: return -1;
  }
}

// Location of a value passed from the vertex to the pixel stage, by usage and index; -1 when none.
inline int VaryingLocation(uint32_t usage, uint32_t index) {
  switch (usage) {
    case 10: return index < 4 ? int(index) : -1;         // COLOR 0-3
    case 5: return index < 16 ? int(4 + index) : -1;     // TEXCOORD 0-15
    case 11: return index == 0 ? 20 : -1;                // FOG
    case 3: return index < 2 ? int(21 + index) : -1;     // NORMAL
    case 6: return index < 2 ? int(23 + index) : -1;     // TANGENT
    case 7: return index < 2 ? int(25 + index) : -1;     // BINORMAL
    case 0: return index >= 1 && index < 3 ? int(26 + index) : -1;  // POSITION1-2
    case 1: return index == 0 ? 29 : -1;                 // BLENDWEIGHT
    case 2: return index == 0 ? 30 : -1;                 // BLENDINDICES
    case 4: return index >= 1 && index < 2 ? 31 : -1;    // PSIZE1
    default: return -1;
  }
}

// "TEXCOORD3" -> usage 5, index 3 (case-insensitive); false for other names.
inline bool SemanticOfName(const char* text, uint32_t& usage, uint32_t& index) {
  static const char* const kNames[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE",
                                       "TEXCOORD", "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT",
                                       "COLOR", "FOG", "DEPTH", "SAMPLE"};
  if (!text) return false;
  std::string upper;
  for (const char* p = text; *p; ++p) upper += (*p >= 'a' && *p <= 'z') ? char(*p - 'a' + 'A') : *p;
  size_t digits = upper.size();
  while (digits > 0 && upper[digits - 1] >= '0' && upper[digits - 1] <= '9') --digits;
  if (upper.size() - digits > 2) return false;
  std::string name = upper.substr(0, digits);
  index = 0;
  for (size_t i = digits; i < upper.size(); ++i) index = index * 10 + uint32_t(upper[i] - '0');
  for (uint32_t u = 0; u < 14; ++u)
    if (name == kNames[u]) {
      usage = u;
      return index <= 15;
    }
  return false;
}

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
  uint32_t allCoordinates = 0;  // a pixel program follows: every stage's coordinates are passed on

  FixedFunctionKey() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
  bool operator==(const FixedFunctionKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

struct FixedFunctionKeyHash {
  size_t operator()(const FixedFunctionKey& key) const;
};

std::string VertexSource(const FixedFunctionKey& key);
std::string FragmentSource(const FixedFunctionKey& key);

}  // namespace platform::d3d9::gl
