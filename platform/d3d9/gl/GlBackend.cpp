// The device's OpenGL drawing backend. Surface memory stays the truth for locks: CPU writes are
// uploaded when the GL object is next used, GPU results are read back only when the CPU reads.
// Direct3D's orientation holds: GL row r is the target's row r (top-down), pixel centres sit on
// whole coordinates, depth runs 0..1 and clockwise triangles face front.
#include <windows.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <utility>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>

#include "platform/d3d9/device/D3D9Internal.h"
#include "platform/d3d9/gl/CallRecorder.h"
#include "platform/d3d9/gl/FixedFunction.h"
#include "platform/d3d9/gl/GlApi.h"
#include "platform/d3d9/gl/ProgramCache.h"
#include "platform/d3d9/gl/ProgramText.h"
#include "platform/win32/RealWindow.h"

namespace platform::d3d9::detail {

namespace {

using gl::Api;
using gl::FixedFunctionKey;

// Draws a Direct3D 9 device's state with OpenGL. An operation opens a Scope, which makes the
// context current and deletes released names, then turns the device's state into GL calls. A draw
// goes from vertex elements to a FixedFunctionKey, then to translated or generated programs,
// targets, vertices, textures, states and uniforms, mostly sending what differs from the last
// draw. Resources carry their GL names in backendData: comparing uploaded with cpuWrites tells
// when to upload, and gpuNewer tells when to read back. Present passes the back buffer to the
// front image, and CreateGlBackend picks a window or off-screen context.
constexpr uint64_t kNeverUploaded = ~uint64_t{0};
// Locations 0 to 15: gl::AttributeLocation hands out none above 15, so disabling this many clears
// every array BindVertices can have enabled.
constexpr int kAttributeSlots = 16;
constexpr int kVertexSamplerUnit = 17;  // vertex samplers 0-3 sit at device slots 17-20
constexpr int kScratchUnit = 31;        // texture uploads and attachments bind here, never sampled
// Four 32-bit words, the distance between two shader registers in a uniform block, whether they
// hold floats, ints or bools.
constexpr GLsizeiptr kRegisterBytes = 16;
constexpr unsigned kFlushDraws = 32;  // draws in each part of a frame handed to the rasteriser

// Chooses how a surface's bytes reach GL: kDirect hands them over as they lie, kCompressed passes
// the blocks through, kFloat and kDepth decode texel by texel into a temporary buffer, and kNone
// marks a format without a mapping.
enum class Upload { kNone, kDirect, kFloat, kCompressed, kDepth };

struct GlFormat {
  Upload upload = Upload::kNone;
  GLenum internal = 0, format = 0, type = 0;
  bool opaque = false;  // no alpha channel: samples alpha 1
  // Turns a pitch in bytes into GL's row length in texels for kDirect. The decoding paths take the
  // stored texel size from DescribeFormat instead, as the value here is then that of the decoded
  // texel.
  uint32_t texelBytes = 0;
  bool alphaOnly = false;  // one byte held in red, sampled as (0, 0, 0, a)
};

bool IsFloatFormat(D3DFORMAT f) {
  return f == D3DFMT_R16F || f == D3DFMT_G16R16F || f == D3DFMT_A16B16G16R16F || f == D3DFMT_R32F ||
         f == D3DFMT_G32R32F || f == D3DFMT_A32B32G32R32F;
}

// The order of the steps matters: formats GL reads as they lie come first, then the bump formats,
// the depth formats, and last whatever the texel codec converts. A DXT format without s3tc breaks
// out of the switch and can still be mapped by that last step. A result with kNone means no
// mapping.
GlFormat MapFormat(D3DFORMAT f, bool s3tc) {
  switch (f) {
    // In little-endian memory an A8R8G8B8 texel is the bytes B, G, R, A, which GL_BGRA with
    // unsigned bytes describes, so no texel has to be rewritten.
    case D3DFMT_A8R8G8B8: return {Upload::kDirect, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, 4};
    case D3DFMT_X8R8G8B8: return {Upload::kDirect, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, true, 4};
    case D3DFMT_V8U8: return {Upload::kDirect, GL_RG8_SNORM, GL_RG, GL_BYTE, true, 2};
    case D3DFMT_Q8W8V8U8: return {Upload::kDirect, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, false, 4};
    case D3DFMT_A8: return {Upload::kDirect, GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, 1, true};
    case D3DFMT_DXT1:
      if (s3tc) return {Upload::kCompressed, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, false, 0};
      break;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
      if (s3tc) return {Upload::kCompressed, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false, 0};
      break;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      if (s3tc) return {Upload::kCompressed, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false, 0};
      break;
    default:
      break;
  }
  if (f == D3DFMT_L6V5U5 || f == D3DFMT_X8L8V8U8 || f == D3DFMT_V16U16)
    return {Upload::kFloat, GL_RGBA16F, GL_RGBA, GL_FLOAT, false, 16};
  if (IsDepthFormat(f))
    return {Upload::kDepth, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, 4};
  // Float sources keep 32-bit float storage, so values outside 0..1 survive. Other convertible
  // formats end in 8 bits per channel, although they too are handed over as floats.
  if (CanConvertTexels(f))
    return {Upload::kFloat, IsFloatFormat(f) ? GLenum(GL_RGBA32F) : GLenum(GL_RGBA8), GL_RGBA, GL_FLOAT, false, 16};
  return {};
}

// Direct3D passes floats such as fog distances and depth bias as the raw bits of a DWORD. The bits
// are copied, not converted: 0x3F800000 gives 1.0.
float FloatOf(DWORD bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void ColorOf(D3DCOLOR c, float out[4]) { ColorToFloats(c, out); }

// Signed bump texels (du, dv, luminance) the texel codec leaves out, as floating-point RGBA.
bool DecodeBumpTexel(D3DFORMAT f, const uint8_t* t, float out[4]) {
  // Dividing by 127 would turn -128 into about -1.008; the clamp makes -128 and -127 both read as
  // -1.
  auto s8 = [](uint8_t v) { return std::max(float(int8_t(v)) / 127.0f, -1.0f); };
  switch (f) {
    case D3DFMT_L6V5U5: {
      uint16_t v = uint16_t(t[0] | t[1] << 8);
      // Five-bit two's complement: 15 gives 1, 31 stands for -1 and gives -1/15, and 16 stands for
      // -16 and is clamped to -1.
      auto s5 = [](int bits) { return std::max(float(bits >= 16 ? bits - 32 : bits) / 15.0f, -1.0f); };
      // U fills the low five bits, V the next five and luminance the top six, which is unsigned
      // and so divides by 63.
      out[0] = s5(v & 31), out[1] = s5((v >> 5) & 31), out[2] = float(v >> 10) / 63.0f, out[3] = 1;
      return true;
    }
    case D3DFMT_X8L8V8U8:
      out[0] = s8(t[0]), out[1] = s8(t[1]), out[2] = float(t[2]) / 255.0f, out[3] = 1;
      return true;
    case D3DFMT_V16U16: {
      int16_t u, v;
      // Copied bytewise, because a texel pointer need not be aligned for int16_t.
      std::memcpy(&u, t, 2);
      std::memcpy(&v, t + 2, 2);
      out[0] = std::max(float(u) / 32767.0f, -1.0f), out[1] = std::max(float(v) / 32767.0f, -1.0f), out[2] = 1, out[3] = 1;
      return true;
    }
    default:
      return false;
  }
}

// Row-vector matrices as Direct3D keeps them.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  // With row vectors a is applied first and b second, so Multiply(world, view) takes a vertex from
  // model space to eye space.
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += a.m[i][k] * b.m[k][j];
      r.m[i][j] = v;
    }
  return r;
}

// The inverse transpose of the upper 3x3 (for normals), rows in memory; identity when singular.
void NormalMatrix(const D3DMATRIX& m, float out[9]) {
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
  const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
  const float g = m.m[2][0], h = m.m[2][1], k = m.m[2][2];
  // Cofactors with their signs. A scale of (2, 1, 1) gives 1, 2, 2 on the diagonal and a
  // determinant of 2, hence (0.5, 1, 1): normals shrink along the stretched axis and stay
  // perpendicular to the surface.
  float A = e * k - f * h, B = -(d * k - f * g), C = d * h - e * g;
  float D = -(b * k - c * h), E = a * k - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), K = a * e - b * d;
  float det = a * A + b * B + c * C;
  // A matrix that flattens space has no inverse. The threshold keeps the division below from
  // producing infinities or NaN in the normals.
  if (std::fabs(det) < 1e-20f) {
    const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(out, id, sizeof id);
    return;
  }
  // inverse = adjugate / det, adjugate = cofactor matrix transposed; its transpose is the cofactors.
  const float cof[9] = {A, B, C, D, E, F, G, H, K};
  for (int i = 0; i < 9; ++i) out[i] = cof[i] / det;
}

// w chooses the kind of vector: 1 adds the translation in row 3 and moves a point, 0 leaves the
// translation out and turns a direction.
void TransformPoint(const float p[3], const D3DMATRIX& m, float w, float out[3]) {
  for (int j = 0; j < 3; ++j) out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + w * m.m[3][j];
}

// Both sets of comparisons run in the same order without gaps, Direct3D's from 1. D3DCMP_LESSEQUAL
// is 4 and gives GL_NEVER + 3, which is GL_LEQUAL. A value outside the range passes every pixel.
GLenum CompareOf(DWORD f) { return (f >= D3DCMP_NEVER && f <= D3DCMP_ALWAYS) ? GL_NEVER + (f - 1) : GL_ALWAYS; }

GLenum StencilOpOf(DWORD op) {
  // Indexed by D3DSTENCILOP, which starts at 1, so slot 0 is a filler. The saturating steps (4 and
  // 5) are GL_INCR and GL_DECR, and the wrapping ones (7 and 8) are the _WRAP forms.
  static const GLenum kOps[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                GL_DECR_WRAP};
  return op < 9 ? kOps[op] : GL_KEEP;
}

// BOTHSRCALPHA and BOTHINVSRCALPHA stand for two factors at once, so ApplyStates resolves them
// before calling. Here they would end as GL_ONE, like any unlisted value.
GLenum BlendOf(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

GLenum BlendOpOf(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// D3DTADDRESS_WRAP has no case of its own: it and any unknown value take the default and repeat.
GLenum AddressOf(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

// Triangle lists have no case of their own and share the default with unknown types.
GLenum PrimitiveOf(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

// GL form of a vertex element type: components (GL_BGRA for colours), type, normalised.
struct AttribFormat {
  // Can hold the enum GL_BGRA instead of a count, which glVertexAttribPointer accepts for colours.
  // 0 marks a type without a mapping, and BuildKey refuses a draw that needs one.
  GLint size = 0;
  GLenum type = 0;
  GLboolean normalized = GL_FALSE;
  // The true number of components, kept apart because size may be GL_BGRA. BuildKey stores it as
  // the dimension of a texture coordinate set.
  uint32_t components = 0;
};

AttribFormat AttribOf(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE, 1};
    case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE, 2};
    case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE, 3};
    case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE, 4};
    // The colour lies in memory as B, G, R, A. GL_BGRA puts the channels back in order and is
    // legal only with normalised data.
    case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4};
    case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE, 4};
    case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE, 2};
    case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE, 4};
    case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE, 4};
    case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE, 2};
    case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE, 4};
    case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE, 2};
    case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE, 4};
    case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE, 2};
    case D3DDECLTYPE_FLOAT16_4: return {4, GL_HALF_FLOAT, GL_FALSE, 4};
    default: return {};
  }
}

// The elements an FVF code stands for, in its vertex order, end marker included.
std::vector<D3DVERTEXELEMENT9> ElementsOfFvf(DWORD fvf) {
  std::vector<D3DVERTEXELEMENT9> list;
  WORD offset = 0;
  // Appends an element at the running offset and moves the offset on: XYZ | DIFFUSE | TEX1 comes
  // out at offsets 0, 12 and 16. The order of the calls below is therefore the vertex layout
  // itself.
  auto add = [&](BYTE type, BYTE usage, BYTE index, WORD size) {
    list.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
    offset = WORD(offset + size);
  };
  DWORD position = fvf & D3DFVF_POSITION_MASK;
  if (position == D3DFVF_XYZRHW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16);
  } else if (position == D3DFVF_XYZW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
  } else if (position) {
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5) {
      // The XYZBn codes are two apart, so XYZB1 gives 1 and XYZB4 gives 4.
      int betas = int((position - D3DFVF_XYZB1) / 2) + 1;
      bool lastIsIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
      // XYZB4 with LASTBETA_UBYTE4 has 4 betas, of which 3 are weights: a FLOAT3 at offset 12 and
      // the indices at 24. XYZB5 without indices has 5 betas but one element holds at most 4
      // floats.
      int weights = std::min(lastIsIndices ? betas - 1 : betas, 4);
      if (weights > 0) add(BYTE(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0, WORD(weights * 4));
      // Set from the beta count rather than from what was added, so that a fifth beta with no
      // element is still stepped over: XYZB5 without indices goes on at 12 + 20 = 32, not at 28.
      offset = WORD(12 + betas * 4 - (lastIsIndices ? 4 : 0));
      if (lastIsIndices)
        add((fvf & D3DFVF_LASTBETA_UBYTE4) ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0, 4);
    }
  }
  if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
  if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
  if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
  if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
  // The count field can hold more than the eight coordinate sets the programs have locations for.
  UINT texCount = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  for (UINT i = 0; i < texCount; ++i) {
    static const BYTE kTypes[] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1};
    // Two bits per set, from bit 16 up, choose the size, and 0 means two floats. That is why the
    // table runs 2, 3, 4, 1 and not 1 to 4.
    BYTE type = kTypes[(fvf >> (16 + 2 * i)) & 3];
    add(type, D3DDECLUSAGE_TEXCOORD, BYTE(i), WORD(DeclTypeSize(type)));
  }
  // BuildKey and BindVertices stop at this element, whose Stream is 0xFF.
  list.push_back(D3DDECL_END());
  return list;
}

class GlBackend;

// GL names a resource owns; deleted through the backend when the resource goes.
struct SurfaceGl final : BackendData {
  // Not owned. The destructor calls into it, so the backend has to outlive the state it hangs on
  // resources; the texture and buffer records below follow the same rule.
  GlBackend* owner = nullptr;
  GLuint texture = 0;  // standalone surfaces only; texture levels use their container's
  // The surface's cpuWrites at the last upload. The starting value is one a count of writes does
  // not reach, so a new surface is uploaded at its first use.
  uint64_t uploaded = kNeverUploaded;
  // GL holds a newer image than surface memory does. ReadBack clears it, and so does an upload,
  // which replaces the GL image.
  bool gpuNewer = false;
  // The back buffer after a Present that gave its storage to the front image: the presented frame
  // is in the front image, copied back at the next use unless that use overwrites every pixel.
  bool owesFront = false;
  ~SurfaceGl() override;
};

struct TextureGl final : BackendData {
  GlBackend* owner = nullptr;
  GLuint texture = 0;
  GLenum target = GL_TEXTURE_2D;
  GlFormat format;
  // D3DUSAGE_AUTOGENMIPMAP: GL makes the levels below the top, again at the first read after the
  // top was written.
  bool autoMips = false;
  // Raised by an upload and by GpuWrote, settled in BindUnit. Several writes between two reads
  // thus cost one generation.
  bool mipsOwed = false;
  ~TextureGl() override;
};

struct BufferGl final : BackendData {
  GlBackend* owner = nullptr;
  GLuint buffer = 0;
  uint64_t uploaded = kNeverUploaded;
  ~BufferGl() override;
};

struct Program {
  GLuint program = 0;
  // A location of -1 means the linked program has no such uniform. GL ignores a glUniform call on
  // -1, so most setters send without checking.
  GLint worldView = -1, normalMatrix = -1, projection = -1, texMatrix = -1, viewport = -1, material = -1,
        power = -1, ambient = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightPosition = -1,
        lightDirection = -1, lightAttenuation = -1, lightSpot = -1, fog = -1, fogColor = -1, textureFactor = -1,
        stageConstant = -1, bumpMatrix = -1, bumpLuminance = -1, alphaReference = -1;
  // Translated programs: the clip-space correction, the fog and the alpha test around them.
  GLint halfPixel = -1, programAlphaFunc = -1, programAlphaReference = -1, programFogMode = -1,
        programFogParams = -1, programFogColor = -1;
  uint32_t units = 0;  // texture units the translated stages sample
  // Ordered as the block names in LocateUniforms: vertex float, bool, int, then pixel float, bool,
  // int. sentRegisters_ and registerBuffers_ use the same indices.
  GLsizeiptr registerBytes[6] = {};  // sizes of the register blocks the stages declare (0: none)
  GLint textures[gl::kStages] = {-1, -1, -1, -1, -1, -1, -1, -1};
  // Null until SetUniforms first runs for the program. Mutable because draws hold the Program
  // through a const pointer, and this just records what GL was given.
  mutable std::shared_ptr<struct FixedUniforms> sent;  // the values last given to the program
};

// The fixed-function uniform values of a draw, compared whole with what a program was last given.
struct FixedUniforms {
  // Four world matrices, one for each that vertex blending can use, each already multiplied by the
  // view, with a normal matrix to go with it.
  float worldView[4][16], normals[4][9], projection[16], tex[8][16], viewport[4];
  float material[16], power, ambient[4];
  float diffuse[8][4], specular[8][4], lightAmbient[8][4], position[8][3], direction[8][3], attenuation[8][4],
      spot[8][4];
  float fog[4], fogColor[4], textureFactor[4], constants[8][4], bump[8][4], luminance[8][4], alphaReference;
  // Being smaller than its neighbours, it leaves padding at the end of the struct. SetUniforms
  // zeroes the whole struct before filling it, or memcmp could see differences that are not there.
  bool lighting;
};

// Name 0 stands for nothing attached. Resetting an entry of attached_ to this default makes
// BindTargets attach a real image there again.
struct Attachment {
  GLenum target = 0;
  GLuint name = 0;
  GLint level = 0;
  bool operator==(const Attachment& o) const { return target == o.target && name == o.name && level == o.level; }
};

// One translated vertex or pixel program; a failure is kept so that it is tried and said once.
// A text taken from the program cache is compiled only when a link needs it (a kept binary of the
// linked pair needs none).
struct StageProgram {
  GLuint shader = 0;
  bool failed = false;
  bool kept = false;   // glsl came from the cache and has not been compiled yet
  uint32_t units = 0;  // texture units its samplers read
  // Pixel stages: the forms with the alpha test (1), the fog (2) or both (3), each compiled when a
  // draw first needs it; shader is the form without either.
  std::string glsl;
  bool fogs = false;  // the text has a fog form
  // Indexed by form 1 to 3; slot 0 stays empty, since form 0 is shader. formFailed is indexed the
  // same way.
  GLuint forms[4] = {};
  bool formFailed[4] = {};
};

// A shader object's translation, found without its code once drawn (stage null: refused).
struct ShaderGl final : BackendData {
  uint64_t backend = 0;  // serial of the backend that translated it
  // Points into the backend's stages_ map, whose entries keep their address. The serial above is
  // compared first, so a pointer left by an earlier backend is not followed.
  StageProgram* stage = nullptr;
};

// Units of the samplers a GLSL text declares ("layout(binding = N) uniform sampler..."); every
// unit when a sampler is declared some other way.
uint32_t SamplerUnits(const std::string& glsl) {
  // Example: "layout(binding = 3) uniform sampler2D" counts once in each loop and sets bit 3,
  // giving 8.
  static const std::string kTag = "layout(binding = ";
  uint32_t units = 0;
  size_t declared = 0, found = 0;
  for (size_t at = glsl.find("uniform sampler"); at != std::string::npos; at = glsl.find("uniform sampler", at + 1))
    ++declared;
  for (size_t at = glsl.find(kTag); at != std::string::npos; at = glsl.find(kTag, at + 1)) {
    char* end = nullptr;
    unsigned long unit = std::strtoul(glsl.c_str() + at + kTag.size(), &end, 10);
    // The binding may belong to a uniform block or something else; only one followed directly by a
    // sampler counts.
    if (std::strncmp(end, ") uniform sampler", 17) != 0) continue;
    ++found;
    if (unit < 32) units |= 1u << unit;
  }
  // The two counts differ when some sampler was declared without this exact prefix. Its unit is
  // then unknown, so every unit is reported and the caller binds more than needed rather than too
  // little.
  return found == declared ? units : ~0u;
}

// Where the backend's OpenGL context lives: a surfaceless EGL context (frames are read, never
// shown), or the context of the device window's real window, whose back buffer Present shows.
class Context {
 public:
  virtual ~Context() = default;
  virtual bool MakeCurrent() = 0;
  virtual void Release() = 0;
  virtual bool IsCurrent() const = 0;
  // The window's drawable; false without a window (or once it is gone).
  virtual bool DrawableSize(int& width, int& height) const { return false; }
  // Together with DrawableSize above, this default describes a context with no window: nothing to
  // size and nothing to show.
  virtual void Swap() {}
};

class EglContext final : public Context {
 public:
  EglContext(const Api& api, EGLContext context) : api_(api), context_(context) {}
  ~EglContext() override {
    // Unbound first, because EGL keeps a destroyed context alive for as long as it is current.
    api_.eglMakeCurrent(api_.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    api_.eglDestroyContext(api_.display, context_);
  }
  bool MakeCurrent() override {
    return api_.eglMakeCurrent(api_.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  void Release() override { api_.eglMakeCurrent(api_.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
  // Asks EGL each time instead of keeping a flag, since a context is current per thread and the
  // answer depends on the caller.
  bool IsCurrent() const override { return api_.eglGetCurrentContext() == context_; }

 private:
  const Api& api_;
  EGLContext context_;
};

class WindowContext final : public Context {
 public:
  explicit WindowContext(std::unique_ptr<platform::window::GlContext> context) : context_(std::move(context)) {}
  bool MakeCurrent() override { return context_->MakeCurrent(); }
  void Release() override { context_->Release(); }
  bool IsCurrent() const override { return context_->IsCurrent(); }
  bool DrawableSize(int& width, int& height) const override { return context_->DrawableSize(width, height); }
  void Swap() override { context_->Swap(); }

 private:
  std::unique_ptr<platform::window::GlContext> context_;
};

// What a texture unit holds, so that a draw binds only what changed.
struct UnitState {
  GLuint texture = 0;
  GLenum target = 0;
  // samplerSet is false until the first set-up, as the zeroed states could otherwise match real
  // ones and the sampler would keep GL's defaults. mipmapped is kept because the minification
  // filter depends on it as well as on the states.
  bool samplerSet = false, mipmapped = false;
  // Indexed by D3DSAMPLERSTATETYPE, whose values run from 1 to 13; slot 0 is unused.
  DWORD states[14] = {};
};

class GlBackend final : public DrawBackend {
 public:
  // gl_ starts as a copy of the table, so a recorder's entries can replace it, while real_ refers
  // to the caller's table and needs it to stay alive. The tables of gl::LoadApi and
  // gl::LoadWindowApi last for the process.
  GlBackend(Device& device, const Api& api, std::unique_ptr<Context> context)
      : device_(device), gl_(api), real_(api), context_(std::move(context)), serial_(NextSerial()) {}
  ~GlBackend() override;
  bool Start(std::string& reason);

  void ReadBack(Surface& surface) override;
  void Draw(const BackendDraw& draw) override;
  void Clear(const std::vector<RECT>& areas, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  void Present() override;
  bool FrontImage(std::vector<uint8_t>& texels, UINT& width, UINT& height, bool alpha) override;
  void Finish() override;
  void DrawOnly(const std::string& kindText) override { drawOnly_ = kindText; }
  void RecordNextFrame() override;
  bool ReplayRecordedFrame() override;

  enum class Kind { kTexture, kBuffer };
  // Runs on whichever thread drops the resource, perhaps with no context current, so it makes no
  // GL call and leaves the name for the next Enter. Name 0 means GL made nothing for the resource.
  void Bury(Kind kind, GLuint name) {
    if (!name) return;
    std::lock_guard<std::mutex> lock(buryMutex_);
    buried_.push_back({kind, name});
    anyBuried_.store(true, std::memory_order_release);
  }

 private:
  // Each operation runs with the context current on the calling thread; afterwards GL errors are
  // logged when checked. The context stays current on the device's thread for the whole frame:
  // releasing it while the rasteriser's threads still work races them. A multithreaded device
  // lets it go at the end of a frame (Present), where another thread may take over, and a
  // second thread gives it back after each operation.
  class Scope {
   public:
    // frameEnd is passed as true by Present. It tells Leave that a multithreaded device may now
    // give up the context even on its home thread.
    Scope(GlBackend& backend, const char* where, bool frameEnd = false)
        : backend_(backend), where_(where), frameEnd_(frameEnd) {
      backend_.Enter();
    }
    ~Scope() { backend_.Leave(where_, frameEnd_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    GlBackend& backend_;
    const char* where_;
    bool frameEnd_;
  };
  void Enter();
  void Leave(const char* where, bool frameEnd);
  // One line per distinct problem the backend cannot express.
  void Unmapped(const std::string& what) {
    if (reported_.insert(what).second) BackendLog("drawing backend: " + what);
  }

  SurfaceGl& SurfaceState(Surface& surface);
  TextureGl* TextureState(TextureBase& texture);  // null for formats without a mapping
  void GpuWrote(Surface& surface);                 // a draw or clear wrote this target
  bool Attach(Surface& surface, Attachment& out);
  // Copies the front image into the back buffer's texture that owes it.
  void RepayFront(SurfaceGl& s, UINT width, UINT height);
  GLuint BufferOf(BufferBase& buffer, GLenum target);
  void UploadLevel(GLenum target, GLint level, Surface& surface, const GlFormat& format);
  bool BindTargets();
  void MarkTargetsDrawn();
  bool BuildKey(const std::vector<D3DVERTEXELEMENT9>& elements, bool programs, bool vertexProgram, bool pixelFixed,
                FixedFunctionKey& key);
  const std::vector<D3DVERTEXELEMENT9>& ElementsOf(const DeviceState& s);
  // activeUnit_ mirrors GL's active unit, so units have to be switched through here. After a
  // replay it is -1, which matches no unit and forces the call.
  void Activate(int unit) {
    if (activeUnit_ != unit) gl_.ActiveTexture(GL_TEXTURE0 + GLenum(unit)), activeUnit_ = unit;
  }
  // The first serial is 1, so the 0 a ShaderGl starts with matches no backend. The counter is
  // atomic because devices can be made on several threads.
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
  }
  GLuint CompileShader(GLenum type, const std::string& source, std::string* error);
  std::string CacheIdentity();
  GLuint LinkProgram(GLuint vs, GLuint fs, std::string& error);
  void LocateUniforms(Program& p);
  const Program* ProgramFor(const FixedFunctionKey& key);
  StageProgram* StageFor(ShaderBase& shader, bool vertex);
  void SetStageText(StageProgram& stage, bool vertex, std::string glsl);
  void Translate(StageProgram& stage, ShaderBase& shader, bool vertex);
  GLuint StageShader(StageProgram& stage, ShaderBase* shader, bool vertex, int form);
  GLuint KeptProgram(const std::string& vertexText, const std::string& pixelText);
  void KeepProgram(GLuint program, const std::string& vertexText, const std::string& pixelText);
  const Program* LinkedFor(ShaderBase* vsShader, StageProgram* vs, ShaderBase* psShader, StageProgram* ps,
                           const FixedFunctionKey& key, bool alphaTest, bool fog);
  void BindUnit(int unit, TextureBase* texture, const DWORD* samplerStates);
  void BindProgramTextures(uint32_t units);
  void SetRegisters(const Program& p, bool vertex, bool pixel, bool pretransformed);
  bool BindVertices(const BackendDraw& draw, const std::vector<D3DVERTEXELEMENT9>& elements);
  void BindTextures(const FixedFunctionKey& key);
  void ApplyStates(const FixedFunctionKey& key);
  void SetUniforms(const Program& p, const FixedFunctionKey& key);

  Device& device_;
  Api gl_;  // real_'s entries, or a recorder's while it records a frame
  const Api& real_;
  std::unique_ptr<gl::CallRecorder> recorder_;
  std::unique_ptr<Context> context_;
  uint64_t serial_;
  bool s3tc_ = false;
  bool programFallback_ = false;
  GLuint drawFbo_ = 0, readFbo_ = 0, vao_ = 0, userVertices_ = 0, userIndices_ = 0, front_ = 0;
  GLuint samplers_[kTextureSlots] = {};
  UnitState units_[kTextureSlots];
  int activeUnit_ = 0;
  bool fvfElementsSet_ = false;
  DWORD fvfOfElements_ = 0;
  std::vector<D3DVERTEXELEMENT9> fvfElements_;
  GLuint registerBuffers_[6] = {};  // vertex float, bool, int; pixel float, bool, int
  std::vector<uint8_t> sentRegisters_[6];
  UINT frontWidth_ = 0, frontHeight_ = 0;
  bool presented_ = false;
  bool opaqueFront_ = true;
  // What drawFbo_ currently holds: the colour targets by index and the depth-stencil surface in
  // the last place.
  Attachment attached_[kMaxRenderTargets + 1];
  // An unordered_map keeps its entries in place when it grows, and none are erased here, so the
  // Program pointers handed to draws stay valid.
  std::unordered_map<FixedFunctionKey, Program, gl::FixedFunctionKeyHash> programs_;
  // LinkedFor writes the addresses of these entries into its ids, and ShaderGl records point at
  // them, so entries must not be erased or moved while the backend lives.
  std::unordered_map<std::string, StageProgram> stages_;  // by code bytes
  std::unordered_map<std::string, Program> linked_;      // by stages and the fixed-function key of a missing side
  std::string linkId_;
  std::set<std::string> reported_;
  // What the context holds from the last draw, so that a draw sets only what changed.
  struct AppliedStates {
    // Compared as bytes in ApplyStates. The two flags stand for the inputs that are not render
    // states or the viewport; a new input there needs a field here.
    DWORD renderStates[256];
    D3DVIEWPORT9 viewport;
    bool pretransformed, depthStencil;
  };
  bool statesApplied_ = false;  // Clear leaves masks and scissor of its own
  AppliedStates applied_{};
  struct AttribBinding {
    GLint location, size;
    GLenum type;
    GLboolean normalized;
    GLsizei stride;
    size_t offset;
    GLuint buffer;
  };
  bool attribsBound_ = false;  // a buried buffer may have left the vertex array
  // attribs_ is what the vertex array holds. wantedAttribs_ is the list of the current draw, a
  // member so that its memory is reused.
  std::vector<AttribBinding> attribs_, wantedAttribs_;
  // 0 when unknown, which matches no linked program and makes the next draw call UseProgram.
  GLuint usedProgram_ = 0;
  std::mutex buryMutex_;
  std::atomic<bool> anyBuried_{false};
  std::vector<std::pair<Kind, GLuint>> buried_;
  std::thread::id home_ = std::this_thread::get_id();  // the thread that made the device
  std::unique_ptr<gl::ProgramCache> cache_;
  uint32_t translated_ = 0, links_ = 0;  // programs translated and linked from texts
  std::vector<GLint> binaryFormats_;  // the driver's program binary formats (none: texts only)
  // GE_D3D9_DRAW_COST=<file>: each draw waits for the rasteriser, and the process's CPU time and
  // the fragments that passed the depth test (an occlusion query) of draws of one kind (shaders,
  // first texture, blend and tests) are summed; the table is written every hundred frames. It
  // slows drawing down: for finding where a frame's time and fill go.
  struct DrawCost {
    double seconds = 0;
    uint64_t draws = 0, primitives = 0, fragments = 0;
  };
  GLuint fragmentQuery_ = 0;
  bool costDrawn_ = false;  // a frame that only clears is not counted
  std::string costFile_;
  std::map<std::string, DrawCost> costs_;
  uint64_t costFrames_ = 0;
  // GE_D3D9_DRAW_ONLY=<text> (or DrawOnly): only draws whose kind (as in the cost table) holds
  // the text are drawn, to measure a frame of one pass alone.
  std::string drawOnly_;
  unsigned drawsUnflushed_ = 0;  // draws sent since the rasteriser was last handed the frame
  std::string DrawKind(const BackendDraw& draw) const;
  void WriteCosts();
  void DrawNow(const BackendDraw& draw);
};

SurfaceGl::~SurfaceGl() { owner->Bury(GlBackend::Kind::kTexture, texture); }
TextureGl::~TextureGl() { owner->Bury(GlBackend::Kind::kTexture, texture); }
BufferGl::~BufferGl() { owner->Bury(GlBackend::Kind::kBuffer, buffer); }

GlBackend::~GlBackend() {
  if (cache_ && cache_->On() && (translated_ || cache_->found || cache_->refused || links_))
    BackendLog(FormatText("program cache: %u translated, %u from the cache, %u entries refused; %u linked, %u from "
                          "kept binaries, %u binaries refused",
                          translated_, cache_->found, cache_->refused, links_, cache_->linkedFound,
                          cache_->linkedRefused));
  // Makes the context current for the deletions below and also deletes the names still waiting
  // from released resources.
  Enter();
  for (auto& entry : programs_)
    if (entry.second.program) gl_.DeleteProgram(entry.second.program);
  for (auto& entry : linked_)
    if (entry.second.program) gl_.DeleteProgram(entry.second.program);
  for (auto& entry : stages_) {
    if (entry.second.shader) gl_.DeleteShader(entry.second.shader);
    for (int form = 1; form < 4; ++form)
      if (entry.second.forms[form]) gl_.DeleteShader(entry.second.forms[form]);
  }
  // GL ignores name 0 in the deletions from here on, so a backend whose Start stopped half-way is
  // taken down by the same code.
  gl_.DeleteBuffers(6, registerBuffers_);
  GLuint textures[] = {front_};
  gl_.DeleteTextures(1, textures);
  GLuint fbos[] = {drawFbo_, readFbo_};
  gl_.DeleteFramebuffers(2, fbos);
  GLuint buffers[] = {userVertices_, userIndices_};
  gl_.DeleteBuffers(2, buffers);
  gl_.DeleteVertexArrays(1, &vao_);
  gl_.DeleteSamplers(kTextureSlots, samplers_);
  if (fragmentQuery_) gl_.DeleteQueries(1, &fragmentQuery_);
  context_->Release();
}

// What a translation depends on besides the program's code: the driver that compiles it and the
// build of the translators (this program's file and the HLSL library's, by size and time).
std::string GlBackend::CacheIdentity() {
  std::string identity;
  for (GLenum name : {GLenum(GL_VENDOR), GLenum(GL_RENDERER), GLenum(GL_VERSION), GLenum(GL_SHADING_LANGUAGE_VERSION)}) {
    const char* text = reinterpret_cast<const char*>(gl_.GetString(name));
    // A null string becomes "?", so the number of lines stays the same whatever the driver
    // answers.
    identity += text ? text : "?";
    identity += '\n';
  }
  auto build = [&](const char* path) {
    struct stat st {};
    if (path && ::stat(path, &st) == 0)
      identity += FormatText("%s %lld %lld.%09ld\n", path, static_cast<long long>(st.st_size),
                             static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
  };
  Dl_info info{};
  // dladdr tells which file the translator's code was loaded from, the program or a shared
  // library. A file that stat cannot read adds nothing to the identity.
  if (::dladdr(reinterpret_cast<void*>(&gl::ProgramGlsl), &info) && info.dli_fname) build(info.dli_fname);
  build(GE_D3D9_HLSL_LIBRARY);
  return identity;
}

bool GlBackend::Start(std::string& reason) {
  if (!context_->MakeCurrent()) {
    reason = "the OpenGL context cannot be made current";
    return false;
  }
  // The single extension string belongs to the compatibility profile. A core context returns null
  // here, and S3TC then counts as absent.
  const char* extensions = reinterpret_cast<const char*>(gl_.GetString(GL_EXTENSIONS));
  s3tc_ = extensions && std::strstr(extensions, "GL_EXT_texture_compression_s3tc") != nullptr;
  cache_ = std::make_unique<gl::ProgramCache>(gl::ProgramCache::DefaultFolder(), CacheIdentity());
  GLint binaryFormats = 0;
  gl_.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats);
  // A count outside 1 to 63 leaves the list empty, and an empty list turns kept binaries off in
  // LinkProgram, KeptProgram and KeepProgram.
  if (binaryFormats > 0 && binaryFormats < 64) {
    binaryFormats_.resize(size_t(binaryFormats));
    gl_.GetIntegerv(GL_PROGRAM_BINARY_FORMATS, binaryFormats_.data());
  }
  const char* fallback = std::getenv("GE_D3D9_PROGRAM_FALLBACK");
  // With this value DrawNow ignores vertex and pixel programs, and draws follow the fixed-function
  // states instead.
  programFallback_ = fallback && std::strcmp(fallback, "fixed") == 0;
  // The process id in the name keeps two processes with the same setting from overwriting each
  // other's table.
  if (const char* cost = std::getenv("GE_D3D9_DRAW_COST"); cost && *cost)
    costFile_ = std::string(cost) + "." + std::to_string(::getpid());
  if (const char* only = std::getenv("GE_D3D9_DRAW_ONLY")) drawOnly_ = only;
  // The lower-left origin makes clip-space y run along GL's rows without a flip. Zero-to-one takes
  // Direct3D's depth range as it is, where GL's default expects -1..1.
  gl_.ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  gl_.GenFramebuffers(1, &drawFbo_);
  gl_.GenFramebuffers(1, &readFbo_);
  gl_.GenVertexArrays(1, &vao_);
  gl_.GenBuffers(1, &userVertices_);
  gl_.GenBuffers(1, &userIndices_);
  gl_.GenSamplers(kTextureSlots, samplers_);
  // Bound once and left in place. A sampler object overrides the texture's own sampling state, so
  // one texture can be read with different filters on two units.
  for (int unit = 0; unit < kTextureSlots; ++unit) gl_.BindSampler(GLuint(unit), samplers_[unit]);
  gl_.GenBuffers(6, registerBuffers_);
  gl_.BindVertexArray(vao_);
  // GL's default expects rows to start on multiples of four bytes. Rows of one- and two-byte
  // texels need not, and the temporary buffers here are packed tightly.
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.FrontFace(GL_CCW);  // clockwise in the target's top-down rows
  // One check covers the calls above, because GL keeps an error until it is asked for.
  if (gl_.GetError() != GL_NO_ERROR) {
    reason = "the OpenGL context refused its set-up";
    return false;
  }
  return true;
}

void GlBackend::Enter() {
  if (!context_->IsCurrent() && !context_->MakeCurrent())
    Unmapped("the OpenGL context cannot be made current on this thread");
  // Names released on another thread wait here; most operations find none and take no lock.
  std::vector<std::pair<Kind, GLuint>> buried;
  if (anyBuried_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(buryMutex_);
    // Swapped out so that the lock is not held during the GL calls; a thread releasing a resource
    // does not wait for them.
    buried.swap(buried_);
    anyBuried_.store(false, std::memory_order_relaxed);
  }
  for (auto& [kind, name] : buried) {
    if (kind == Kind::kTexture) {
      gl_.DeleteTextures(1, &name);
      // GL may hand the same name out again. A leftover entry would make BindTargets believe the
      // new texture is already attached.
      for (Attachment& a : attached_)
        if (a.name == name) a = Attachment{};
      for (UnitState& u : units_)
        if (u.texture == name) u.texture = 0;  // GL unbinds it; the name may come back
    } else {
      gl_.DeleteBuffers(1, &name);
      // The vertex array may point at this buffer, and its name may come back for another one, so
      // BindVertices has to set every pointer again.
      attribsBound_ = false;
    }
  }
}

void GlBackend::Leave(const char* where, bool frameEnd) {
  // Off unless asked for, as reading the error makes the calling thread wait on some drivers. The
  // inner loop drains the errors, since GL can hold more than one.
  if (Ctl().glErrorChecks.load(std::memory_order_relaxed))
    for (GLenum e = gl_.GetError(); e != GL_NO_ERROR; e = gl_.GetError())
      BackendLog(FormatText("drawing backend: GL error 0x%x after %s", e, where));
  // A device used by one thread keeps the context current between operations and is spared the
  // finish below.
  if (!device_.Multithreaded()) return;
  if (frameEnd || std::this_thread::get_id() != home_) {
    // The rasteriser's threads finish with the context before it goes.
    gl_.Finish();
    context_->Release();
  }
}

// ---- resources

SurfaceGl& GlBackend::SurfaceState(Surface& surface) {
  // Creates just the record, with no GL object. Attach makes the texture for a standalone surface,
  // and TextureState makes the one that all levels of a texture share.
  auto* s = static_cast<SurfaceGl*>(surface.backendData.get());
  if (!s) {
    auto data = std::make_unique<SurfaceGl>();
    data->owner = this;
    s = data.get();
    surface.backendData = std::move(data);
  }
  return *s;
}

void GlBackend::UploadLevel(GLenum target, GLint level, Surface& surface, const GlFormat& f) {
  const D3DSURFACE_DESC& d = surface.Desc();
  const SurfaceLayout& layout = surface.Layout();
  GLsizei w = GLsizei(d.Width), h = GLsizei(d.Height);
  uint8_t uniform[16];
  if (f.upload == Upload::kDepth && surface.UniformTexel(uniform)) {
    // One value throughout (fresh, or cleared whole): its memory stays untouched.
    float depth;
    uint32_t stencil;
    ReadDepthStencil(d.Format, uniform, depth, stencil);
    // GL_UNSIGNED_INT_24_8 keeps depth in the high 24 bits and stencil in the low 8: depth 1 with
    // stencil 5 packs to 0xFFFFFF05. Clamping comes first, or a depth above 1 would spill out of
    // its 24 bits.
    uint32_t z = uint32_t(std::lround(std::clamp(depth, 0.0f, 1.0f) * 16777215.0f));
    std::vector<uint32_t> texels(size_t(w) * h, (z << 8) | (stencil & 0xFF));
    gl_.TexImage2D(target, level, GLint(f.internal), w, h, 0, f.format, f.type, texels.data());
    return;
  }
  if (f.upload == Upload::kFloat && surface.UniformTexel(uniform)) {
    // The same for a float format (a fresh target such as a shadow map): one texel decoded.
    float rgba[4];
    // The bump decoder answers false for a format that is not its own, and the general codec takes
    // over.
    if (!DecodeBumpTexel(d.Format, uniform, rgba)) DecodeTexel(d.Format, uniform, rgba);
    std::vector<float> texels(size_t(w) * h * 4);
    for (size_t i = 0; i < texels.size(); i += 4) std::copy(rgba, rgba + 4, texels.data() + i);
    gl_.TexImage2D(target, level, GLint(f.internal), w, h, 0, GL_RGBA, GL_FLOAT, texels.data());
    return;
  }
  const uint8_t* bits = surface.Bits();
  switch (f.upload) {
    case Upload::kDirect:
      // GL counts the row length in texels: a pitch of 1024 bytes with 4-byte texels gives 256. It
      // goes back to 0 afterwards, because the other uploads pass tightly packed rows.
      gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, GLint(layout.pitch / f.texelBytes));
      gl_.TexImage2D(target, level, GLint(f.internal), w, h, 0, f.format, f.type, bits);
      gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      break;
    case Upload::kCompressed:
      // GL checks this size against width, height and format and rejects the upload when they
      // disagree.
      gl_.CompressedTexImage2D(target, level, f.internal, w, h, 0, GLsizei(layout.bytes), bits);
      break;
    case Upload::kFloat: {
      std::vector<float> texels(size_t(w) * h * 4);
      // Size of a stored texel, used to step through surface memory. The decoded copy takes four
      // floats a texel, whatever the source format.
      uint32_t bytes = DescribeFormat(d.Format).bits / 8;
      for (GLsizei y = 0; y < h; ++y)
        for (GLsizei x = 0; x < w; ++x)
        {
          const uint8_t* texel = bits + size_t(y) * layout.pitch + size_t(x) * bytes;
          float* rgba = &texels[(size_t(y) * w + x) * 4];
          if (!DecodeBumpTexel(d.Format, texel, rgba)) DecodeTexel(d.Format, texel, rgba);
        }
      gl_.TexImage2D(target, level, GLint(f.internal), w, h, 0, GL_RGBA, GL_FLOAT, texels.data());
      break;
    }
    case Upload::kDepth: {
      std::vector<uint32_t> texels(size_t(w) * h);
      uint32_t bytes = DescribeFormat(d.Format).bits / 8;
      for (GLsizei y = 0; y < h; ++y)
        for (GLsizei x = 0; x < w; ++x) {
          float depth;
          uint32_t stencil;
          ReadDepthStencil(d.Format, bits + size_t(y) * layout.pitch + size_t(x) * bytes, depth, stencil);
          uint32_t z = uint32_t(std::lround(std::clamp(depth, 0.0f, 1.0f) * 16777215.0f));
          texels[size_t(y) * w + x] = (z << 8) | (stencil & 0xFF);
        }
      gl_.TexImage2D(target, level, GLint(f.internal), w, h, 0, f.format, f.type, texels.data());
      break;
    }
    case Upload::kNone:
      break;
  }
}

TextureGl* GlBackend::TextureState(TextureBase& texture) {
  auto* t = static_cast<TextureGl*>(texture.backendData.get());
  if (!t) {
    GlFormat f = MapFormat(texture.Format(), s3tc_);
    // Volume textures are refused whatever their format. The refusal is not stored on the texture,
    // so each use comes back here, while Unmapped logs it once.
    if (f.upload == Upload::kNone || texture.Kind() == ObjectKind::VolumeTexture) {
      Unmapped(FormatText("no mapping for %s of format %u", ObjectKindName(texture.Kind()), texture.Format()));
      return nullptr;
    }
    auto data = std::make_unique<TextureGl>();
    data->owner = this;
    data->format = f;
    // Decided once for the texture's life: units and attachments take the target from this record.
    data->target = texture.Kind() == ObjectKind::CubeTexture ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    gl_.GenTextures(1, &data->texture);
    Activate(kScratchUnit);
    gl_.BindTexture(data->target, data->texture);
    // These two limits bound the levels GL needs for a complete texture: one with 4 levels gets 0
    // and 3. Left at its default, the maximum would have GL expect levels down to 1x1, and
    // mipmapped sampling would fail.
    gl_.TexParameteri(data->target, GL_TEXTURE_BASE_LEVEL, 0);
    GLint maxLevel = GLint(texture.Levels()) - 1;
    // The application sees a single level here, but GL is allowed the full chain, which
    // glGenerateMipmap fills later. The levels are owed from the start, as nothing has made them
    // yet.
    if ((texture.Usage() & D3DUSAGE_AUTOGENMIPMAP) && texture.Levels() == 1 && !texture.surfaces.empty()) {
      const D3DSURFACE_DESC& top = texture.surfaces[0]->Desc();
      maxLevel = GLint(FullLevelCount(top.Width, top.Height)) - 1;
      data->autoMips = data->mipsOwed = true;
    }
    gl_.TexParameteri(data->target, GL_TEXTURE_MAX_LEVEL, maxLevel);
    // The fourth byte of X8R8G8B8 has no meaning, yet it is uploaded into GL_RGBA8. The swizzle
    // makes samples read alpha 1 whatever that byte holds.
    if (f.opaque) gl_.TexParameteri(data->target, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (f.alphaOnly) {
      const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
      gl_.TexParameteriv(data->target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    t = data.get();
    texture.backendData = std::move(data);
  }
  // Levels the CPU wrote since their last upload.
  bool bound = false;
  UINT levels = texture.Levels();
  for (size_t i = 0; i < texture.surfaces.size(); ++i) {
    Surface& level = *texture.surfaces[i];
    SurfaceGl& s = SurfaceState(level);
    // Checked per level, so writing one level does not send the others again.
    if (s.uploaded == level.cpuWrites) continue;
    if (!bound) Activate(kScratchUnit), gl_.BindTexture(t->target, t->texture), bound = true;
    // Surfaces are stored face by face: in a cube map with 3 levels, surface 7 is face 7 / 3 = 2,
    // level 7 % 3 = 1. Direct3D and GL number the faces in the same order.
    GLenum target = t->target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i / levels) : t->target;
    UploadLevel(target, GLint(i % levels), level, t->format);
    s.uploaded = level.cpuWrites;
    s.gpuNewer = false;
    // Becomes true just for textures with automatic levels, whose lower levels no longer match the
    // new top.
    t->mipsOwed = t->autoMips;
  }
  return t;
}

void GlBackend::GpuWrote(Surface& surface) {
  SurfaceState(surface).gpuNewer = true;
  if (surface.SurfaceRole() != Surface::Role::TextureLevel) return;
  // Drawing into such a texture leaves its lower levels out of date. BindUnit makes them again
  // before the next sampling.
  if (auto* texture = dynamic_cast<TextureBase*>(surface.Owner()))
    if (auto* t = static_cast<TextureGl*>(texture->backendData.get()); t && t->autoMips) t->mipsOwed = true;
}

bool GlBackend::Attach(Surface& surface, Attachment& out) {
  if (auto* texture = dynamic_cast<TextureBase*>(surface.Owner())) {
    // A texture's level is drawn to inside the texture's own GL object. TextureState uploads
    // pending CPU writes first, so the draw lands on top of them.
    TextureGl* t = TextureState(*texture);
    if (!t) return false;
    out.target = t->target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + surface.face) : t->target;
    out.name = t->texture;
    out.level = GLint(surface.level);
    return true;
  }
  // Passing false keeps MapFormat from answering with a compressed GL format, which cannot be
  // rendered into.
  GlFormat f = MapFormat(surface.Desc().Format, false);
  if (f.upload == Upload::kNone || f.upload == Upload::kCompressed) {
    Unmapped(FormatText("no mapping for a target of format %u", surface.Desc().Format));
    return false;
  }
  SurfaceGl& s = SurfaceState(surface);
  if (!s.texture) {
    gl_.GenTextures(1, &s.texture);
    Activate(kScratchUnit);
    gl_.BindTexture(GL_TEXTURE_2D, s.texture);
    // A single level is all such a surface has; with this limit GL regards the texture as
    // complete.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  if (s.uploaded != surface.cpuWrites) {
    Activate(kScratchUnit);
    gl_.BindTexture(GL_TEXTURE_2D, s.texture);
    UploadLevel(GL_TEXTURE_2D, 0, surface, f);
    s.uploaded = surface.cpuWrites;
    s.gpuNewer = false;
    // The upload replaces every pixel, so the presented frame no longer has to be copied back
    // underneath it.
    s.owesFront = false;
  }
  // Paid before the caller gets the texture, so draws, partial clears and reads find the presented
  // frame there. Clear cancels the debt beforehand when it covers the whole target.
  if (s.owesFront) RepayFront(s, surface.Desc().Width, surface.Desc().Height);
  out = {GL_TEXTURE_2D, s.texture, 0};
  return true;
}

void GlBackend::RepayFront(SurfaceGl& s, UINT width, UINT height) {
  // Ended in any case, so the copy is attempted once. When the front image has another size there
  // is no matching frame to copy.
  s.owesFront = false;
  if (!front_ || frontWidth_ != width || frontHeight_ != height) return;
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  // The read frame buffer is shared, and ReadBack may have left a depth image attached to it.
  gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, front_, 0);
  gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
  GLuint fbo = 0;
  // A temporary frame buffer leaves drawFbo_ exactly as attached_ describes it.
  gl_.GenFramebuffers(1, &fbo);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  gl_.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture, 0);
  const GLenum buffer = GL_COLOR_ATTACHMENT0;
  gl_.DrawBuffers(1, &buffer);
  gl_.BlitFramebuffer(0, 0, GLint(width), GLint(height), 0, 0, GLint(width), GLint(height), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  // Both bindings end at 0, so a caller has to bind its own frame buffer after Attach, not before.
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl_.DeleteFramebuffers(1, &fbo);
}

GLuint GlBackend::BufferOf(BufferBase& buffer, GLenum target) {
  auto* b = static_cast<BufferGl*>(buffer.backendData.get());
  if (!b) {
    auto data = std::make_unique<BufferGl>();
    data->owner = this;
    gl_.GenBuffers(1, &data->buffer);
    b = data.get();
    buffer.backendData = std::move(data);
  }
  // The buffer is still bound to target on return. Indexed draws rely on that, and BindVertices
  // relies on new data going into the same buffer name.
  gl_.BindBuffer(target, b->buffer);
  if (b->uploaded != buffer.cpuWrites) {
    // Only the bytes locks wrote; the whole buffer afresh (orphaning the old storage) when new or
    // all written; D3DLOCK_NOOVERWRITE writes without waiting for the draws still queued.
    BufferBase::Written w = buffer.TakeWritten();
    const UINT length = buffer.Length();
    // A written range that spans the whole buffer counts as all written: with a length of 1000, 0
    // to 1000 takes this path, and 200 to 260 sends 60 bytes below.
    if (b->uploaded == kNeverUploaded || (w.begin == 0 && w.end >= length)) {
      gl_.BufferData(target, GLsizeiptr(length), buffer.Bits(), buffer.IsDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    } else if (w.begin < w.end) {
      // The end is clamped to the buffer's length. An empty range sends nothing, but uploaded
      // still catches up with cpuWrites.
      const GLsizeiptr bytes = GLsizeiptr(std::min(w.end, length) - w.begin);
      // The unsynchronised flag rests on the application's D3DLOCK_NOOVERWRITE promise that queued
      // draws do not read these bytes. Without the promise BufferSubData keeps the order of draws
      // and writes.
      void* mapped = w.noOverwrite ? gl_.MapBufferRange(target, GLintptr(w.begin), bytes,
                                                        GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT |
                                                            GL_MAP_INVALIDATE_RANGE_BIT)
                                   : nullptr;
      // Mapping can fail; BufferSubData then writes the same bytes and lets GL do the waiting.
      if (mapped) {
        std::memcpy(mapped, buffer.Bits() + w.begin, size_t(bytes));
        gl_.UnmapBuffer(target);
      } else {
        gl_.BufferSubData(target, GLintptr(w.begin), bytes, buffer.Bits() + w.begin);
      }
    }
    b->uploaded = buffer.cpuWrites;
  }
  return b->buffer;
}

void GlBackend::ReadBack(Surface& surface) {
  auto* s = static_cast<SurfaceGl*>(surface.backendData.get());
  // Answered before the context is entered, so reading a surface GL has not changed costs no GL
  // work.
  if (!s || !s->gpuNewer) return;
  Scope scope(*this, "a read-back");
  s->gpuNewer = false;
  Attachment a;
  // Done before the read frame buffer is set up, because paying a front-image debt inside Attach
  // rebinds it.
  if (!Attach(surface, a)) return;
  const D3DSURFACE_DESC& d = surface.Desc();
  GlFormat f = MapFormat(d.Format, false);
  bool depth = f.upload == Upload::kDepth;
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  // Both points are emptied first, since the last read may have used the other kind of surface and
  // its image would still be attached.
  gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, depth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0, a.target,
                           a.name, a.level);
  // Depth is read from the depth attachment directly; with no colour image attached, a colour read
  // buffer would make the frame buffer incomplete.
  gl_.ReadBuffer(depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
  const SurfaceLayout& layout = surface.Layout();
  GLsizei w = GLsizei(d.Width), h = GLsizei(d.Height);
  uint32_t bytes = DescribeFormat(d.Format).bits / 8;
  if (f.upload == Upload::kDirect) {
    // GL writes straight into surface memory, stepping by the surface's own pitch. Rows need no
    // flip, as GL row r is the surface's row r.
    gl_.PixelStorei(GL_PACK_ROW_LENGTH, GLint(layout.pitch / f.texelBytes));
    gl_.ReadPixels(0, 0, w, h, f.format, f.type, surface.Bits());
    gl_.PixelStorei(GL_PACK_ROW_LENGTH, 0);
  } else if (f.upload == Upload::kFloat) {
    std::vector<float> texels(size_t(w) * h * 4);
    gl_.ReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, texels.data());
    for (GLsizei y = 0; y < h; ++y)
      for (GLsizei x = 0; x < w; ++x)
        EncodeTexel(d.Format, &texels[(size_t(y) * w + x) * 4], surface.Bits() + size_t(y) * layout.pitch + size_t(x) * bytes);
  } else if (depth) {
    std::vector<uint32_t> texels(size_t(w) * h);
    gl_.ReadPixels(0, 0, w, h, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, texels.data());
    for (GLsizei y = 0; y < h; ++y)
      for (GLsizei x = 0; x < w; ++x) {
        // The reverse of the upload's packing: 0xFFFFFF05 splits into depth 1 and stencil 5.
        uint32_t v = texels[size_t(y) * w + x];
        WriteDepthStencil(d.Format, surface.Bits() + size_t(y) * layout.pitch + size_t(x) * bytes, true,
                          float(v >> 8) / 16777215.0f, true, v & 0xFF);
      }
  }
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// ---- targets

bool GlBackend::BindTargets() {
  const DeviceState& s = device_.State();
  Attachment wanted[kMaxRenderTargets + 1];
  // Every attachment is resolved before drawFbo_ is bound, because Attach may upload or blit and
  // leave another frame buffer bound.
  for (int i = 0; i < kMaxRenderTargets; ++i)
    if (s.renderTargets[i] && !Attach(*s.renderTargets[i], wanted[i])) return false;
  if (s.depthStencil && !Attach(*s.depthStencil, wanted[kMaxRenderTargets])) return false;
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo_);
  GLenum buffers[kMaxRenderTargets];
  for (int i = 0; i <= kMaxRenderTargets; ++i) {
    // The list is sent in full on each call. An empty slot gets GL_NONE, so a program output that
    // has no target is dropped.
    if (i < kMaxRenderTargets) buffers[i] = wanted[i].name ? GLenum(GL_COLOR_ATTACHMENT0 + i) : GLenum(GL_NONE);
    // Compares what is wanted with what drawFbo_ already holds. Name 0 against an attached image
    // counts as a difference and detaches it.
    if (wanted[i] == attached_[i]) continue;
    GLenum point = i < kMaxRenderTargets ? GLenum(GL_COLOR_ATTACHMENT0 + i) : GLenum(GL_DEPTH_STENCIL_ATTACHMENT);
    gl_.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, wanted[i].name ? wanted[i].target : GL_TEXTURE_2D,
                             wanted[i].name, wanted[i].level);
    attached_[i] = wanted[i];
  }
  gl_.DrawBuffers(kMaxRenderTargets, buffers);
  GLenum status = gl_.CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
  // Callers give up the draw or clear on false; the problem is logged once per status.
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Unmapped(FormatText("the render targets make no complete frame buffer (0x%x)", status));
    return false;
  }
  return true;
}

void GlBackend::MarkTargetsDrawn() {
  const DeviceState& s = device_.State();
  for (Surface* t : s.renderTargets)
    if (t) GpuWrote(*t);
  // Goes around GpuWrote, whose extra work concerns the mip levels of colour textures.
  if (s.depthStencil) SurfaceState(*s.depthStencil).gpuNewer = true;
}

// ---- Clear

void GlBackend::Clear(const std::vector<RECT>& areas, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  Scope scope(*this, "Clear");
  const DeviceState& s = device_.State();
  // A target cleared whole no longer owes the presented frame.
  if (flags & D3DCLEAR_TARGET)
    for (Surface* t : s.renderTargets) {
      // Looked up without creating a record: a surface the backend has not seen owes nothing.
      auto* g = t ? static_cast<SurfaceGl*>(t->backendData.get()) : nullptr;
      if (!g || !g->owesFront) continue;
      const D3DSURFACE_DESC& d = t->Desc();
      // One rectangle must cover the target alone. At 640x480, (0, 0, 640, 480) ends the debt,
      // while (0, 0, 640, 479) does not, and BindTargets then copies the frame back before the
      // clear.
      for (const RECT& r : areas)
        if (r.left <= 0 && r.top <= 0 && r.right >= LONG(d.Width) && r.bottom >= LONG(d.Height)) g->owesFront = false;
    }
  if (!BindTargets()) return;
  statesApplied_ = false;
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    float c[4];
    ColorOf(color, c);
    gl_.ClearColor(c[0], c[1], c[2], c[3]);
    // glClear obeys the write masks, while Direct3D's Clear ignores the colour write states, so
    // the masks are opened first. The depth and stencil masks below are opened for the same
    // reason.
    for (int i = 0; i < kMaxRenderTargets; ++i) gl_.ColorMaski(GLuint(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_ZBUFFER) && s.depthStencil) {
    gl_.ClearDepth(z);
    gl_.DepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_STENCIL) && s.depthStencil) {
    gl_.ClearStencil(GLint(stencil & 0xFF));
    gl_.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  gl_.Enable(GL_SCISSOR_TEST);
  for (const RECT& r : areas) {
    // Right and bottom lie just outside the rectangle, so the differences are its size. The top
    // goes in unflipped, since GL's rows run top-down here.
    gl_.Scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    gl_.Clear(mask);
  }
  // A scissor left on would also cut the blits in Present and RepayFront, which obey it.
  gl_.Disable(GL_SCISSOR_TEST);
  if (flags & D3DCLEAR_TARGET)
    for (Surface* t : s.renderTargets)
      if (t) GpuWrote(*t);
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && s.depthStencil) SurfaceState(*s.depthStencil).gpuNewer = true;
}

// ---- Present and the front image

void GlBackend::Present() {
  Scope scope(*this, "Present", true);
  // Declared after scope and so destroyed before it: recording ends on every way out, and the
  // calls Leave makes go to the real entry points.
  struct EndRecording {
    GlBackend& b;
    ~EndRecording() {
      if (b.recorder_ && b.recorder_->Active()) b.recorder_->Stop(), b.gl_ = b.real_;
    }
  } endRecording{*this};
  Surface* back = device_.BackBuffer(0);
  if (!back) return;
  Attachment a;
  // When nothing has used the back buffer since the last trade, this pays the debt, and the same
  // frame is presented again.
  if (!Attach(*back, a)) return;
  UINT w = back->Desc().Width, h = back->Desc().Height;
  if (!front_ || frontWidth_ != w || frontHeight_ != h) {
    if (!front_) gl_.GenTextures(1, &front_);
    Activate(kScratchUnit);
    gl_.BindTexture(GL_TEXTURE_2D, front_);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Null data allocates storage without filling it. The internal format is the one GL_RGBA8 back
    // buffers have, so the two textures can change places.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    frontWidth_ = w;
    frontHeight_ = h;
  }
  // Under D3DSWAPEFFECT_DISCARD (and FLIP with one back buffer) the back buffer's storage becomes
  // the front image and the old front image's storage the back buffer, instead of a copy of every
  // pixel; the frame is copied back only if the back buffer is used before a clear of all of it.
  const D3DPRESENT_PARAMETERS& pp = device_.Presentation();
  SurfaceGl& own = SurfaceState(*back);
  // A trade needs the back buffer's own texture at level 0 and the front image's internal format.
  // X8R8G8B8 and A8R8G8B8 both qualify; another format is copied by the blit below.
  const bool trade = a.target == GL_TEXTURE_2D && a.name == own.texture && a.level == 0 &&
                     MapFormat(back->Desc().Format, false).internal == GL_RGBA8 &&
                     (pp.SwapEffect == D3DSWAPEFFECT_DISCARD ||
                      (pp.SwapEffect == D3DSWAPEFFECT_FLIP && pp.BackBufferCount <= 1));
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, a.target, a.name, a.level);
  gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
  GLenum buffer = GL_COLOR_ATTACHMENT0;
  GLuint fbo = 0;
  if (!trade) {
    // Used by the copying path alone, and separate from drawFbo_, whose attachments stay set.
    gl_.GenFramebuffers(1, &fbo);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    gl_.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, front_, 0);
    gl_.DrawBuffers(1, &buffer);
    gl_.BlitFramebuffer(0, 0, GLint(w), GLint(h), 0, 0, GLint(w), GLint(h), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  int shownW = 0, shownH = 0;
  if (context_->DrawableSize(shownW, shownH)) {
    // The window shows the same image, its rows turned bottom-up, stretched to the client area
    // as Direct3D's Present stretches the back buffer.
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = UINT(shownW) == w && UINT(shownH) == h;
    // The destination rows run from shownH down to 0, which turns the image over for the window's
    // bottom-up frame buffer. At equal size nearest filtering keeps each pixel exact.
    gl_.BlitFramebuffer(0, 0, GLint(w), GLint(h), 0, shownH, shownW, 0, GL_COLOR_BUFFER_BIT,
                        same ? GL_NEAREST : GL_LINEAR);
    context_->Swap();
  }
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  if (fbo) gl_.DeleteFramebuffers(1, &fbo);
  // Swapped after the window blit, which still reads this frame through readFbo_.
  if (trade) {
    // Both are w x h RGBA8 with one level; the back buffer owes the frame until it is used.
    std::swap(own.texture, front_);
    // Surface memory lacks the presented frame, so a later CPU read has to fetch it; the Attach
    // inside ReadBack copies it back first.
    own.gpuNewer = true;
    own.owesFront = true;
  }
  for (Attachment& at : attached_) at = Attachment{};  // the draw frame buffer is bound afresh
  presented_ = true;
  drawsUnflushed_ = 0;
  // Of the back buffer formats, A8R8G8B8 is the one whose stored alpha FrontImage passes on; for
  // the rest it writes 255 when alpha is asked for.
  opaqueFront_ = back->Desc().Format != D3DFMT_A8R8G8B8;
  if (costDrawn_ && ++costFrames_ % 100 == 0) WriteCosts();
  costDrawn_ = false;
}

void GlBackend::WriteCosts() {
  std::vector<std::pair<double, std::string>> order;
  double total = 0;
  for (const auto& [kind, cost] : costs_) order.push_back({cost.seconds, kind}), total += cost.seconds;
  // Sorting through reverse iterations puts the costliest kind first.
  std::sort(order.rbegin(), order.rend());
  // Opening for writing empties the file, so each table replaces the last. The sums run from the
  // start of the process and are divided by the frame count when printed.
  std::FILE* file = std::fopen(costFile_.c_str(), "w");
  if (!file) return;
  uint64_t fragments = 0;
  for (const auto& entry : costs_) fragments += entry.second.fragments;
  const D3DPRESENT_PARAMETERS& pp = device_.Presentation();
  // At least 1, so that a back buffer size of 0 in the parameters does not lead to a division by
  // zero.
  const double pixels = std::max(1.0, double(pp.BackBufferWidth) * double(pp.BackBufferHeight));
  const double frames = double(costFrames_);
  std::fprintf(file, "%llu frames with draws, %.1f ms of draws a frame, %.0f fragments a frame = %.2f x the %.0f pixels\n",
               static_cast<unsigned long long>(costFrames_), total / frames * 1e3, double(fragments) / frames,
               double(fragments) / frames / pixels, pixels);
  for (const auto& [seconds, kind] : order) {
    const DrawCost& c = costs_[kind];
    std::fprintf(file, "%6.2f ms %5.1f%% %7.1f draws %8.0f prims %6.3f px  %s\n", seconds / frames * 1e3,
                 total > 0 ? seconds / total * 100 : 0, double(c.draws) / frames, double(c.primitives) / frames,
                 double(c.fragments) / frames / pixels, kind.c_str());
  }
  std::fclose(file);
}

void GlBackend::RecordNextFrame() {
  Scope scope(*this, "RecordNextFrame");
  // The real entries come back before the old recorder is destroyed, so gl_ does not keep entries
  // that belong to it. A recording still running is dropped.
  gl_ = real_;
  recorder_.reset();
  recorder_ = std::make_unique<gl::CallRecorder>(real_);
  gl_ = recorder_->Recording();
}

bool GlBackend::ReplayRecordedFrame() {
  Scope scope(*this, "ReplayRecordedFrame");
  // Replays once Present has stopped the recorder and the recorder calls the frame complete; a
  // recording still under way is refused.
  if (!recorder_ || recorder_->Active() || !recorder_->Complete()) return false;
  const bool replayed = recorder_->Replay(real_);
  // The context now holds the recorded frame's last state: what the backend keeps of the state
  // it set is forgotten, so that the next draw sets all of it.
  statesApplied_ = false;
  attribsBound_ = false;
  usedProgram_ = 0;
  activeUnit_ = -1;
  for (UnitState& u : units_) u = UnitState{};
  for (std::vector<uint8_t>& sent : sentRegisters_) sent.clear();
  for (Attachment& at : attached_) at = Attachment{};
  return replayed;
}

void GlBackend::Finish() {
  Scope scope(*this, "a finish");
  gl_.Finish();
}

bool GlBackend::FrontImage(std::vector<uint8_t>& texels, UINT& width, UINT& height, bool alpha) {
  // Before the first Present the front image holds no frame.
  if (!presented_) return false;
  Scope scope(*this, "a front-image read");
  width = frontWidth_;
  height = frontHeight_;
  // The read fills every byte: a buffer kept from the last read is not cleared first.
  texels.resize(size_t(width) * height * 4);
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, front_, 0);
  gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
  gl_.ReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (alpha && opaqueFront_) {
    // Four bytes a texel in the order B, G, R, A, so index 3 is alpha.
    uint8_t* texel = texels.data();
    for (uint8_t* end = texel + texels.size(); texel + 4 <= end; texel += 4) texel[3] = 0xFF;
  }
  return true;
}

// ---- the fixed-function key of the current state

const std::vector<D3DVERTEXELEMENT9>& GlBackend::ElementsOf(const DeviceState& s) {
  // A vertex declaration goes before the FVF code. The expansion of the last code is kept, and the
  // flag tells an empty cache from one made for code 0. The returned list is overwritten when
  // another code is asked for.
  if (s.declaration) return s.declaration->Elements();
  if (!fvfElementsSet_ || fvfOfElements_ != s.fvf) {
    fvfElements_ = ElementsOfFvf(s.fvf);
    fvfOfElements_ = s.fvf;
    fvfElementsSet_ = true;
  }
  return fvfElements_;
}

// programs: untranslated programs (flat magenta); vertexProgram: a translated vertex program, so
// only the pixel side's states count, and none when pixelFixed is false too.
bool GlBackend::BuildKey(const std::vector<D3DVERTEXELEMENT9>& elements, bool programs, bool vertexProgram,
                         bool pixelFixed, FixedFunctionKey& key) {
  const DeviceState& s = device_.State();
  const DWORD* rs = s.renderStates;
  bool positioned = false;
  for (const D3DVERTEXELEMENT9& e : elements) {
    if (e.Stream == 0xFF) break;
    AttribFormat a = AttribOf(e.Type);
    if (e.Usage == D3DDECLUSAGE_POSITIONT && e.UsageIndex == 0) key.pretransformed = 1, positioned = true;
    if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0) positioned = true;
    // An unmapped type stops the draw just for these usages. On another element, such as a
    // tangent, it is passed over here.
    bool read = (e.Usage == D3DDECLUSAGE_POSITION || e.Usage == D3DDECLUSAGE_POSITIONT ||
                 e.Usage == D3DDECLUSAGE_BLENDWEIGHT || e.Usage == D3DDECLUSAGE_NORMAL ||
                 e.Usage == D3DDECLUSAGE_COLOR || e.Usage == D3DDECLUSAGE_TEXCOORD) && e.UsageIndex < 8;
    if (read && !a.size) {
      Unmapped(FormatText("no mapping for vertex element type %u", e.Type));
      return false;
    }
    if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0) key.hasNormal = 1;
    if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) key.hasColor0 = 1;
    if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 1) key.hasColor1 = 1;
    if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex < 8) key.texDims[e.UsageIndex] = a.components;
  }
  if (!positioned) {
    Unmapped("a vertex layout without a position");
    return false;
  }
  bool program = programs && !programFallback_;
  key.flatProgram = program ? 1 : 0;
  // Two translated stages take nothing more from the key, so it keeps the fields read from the
  // elements and the rest stays 0.
  if (vertexProgram && !pixelFixed) return true;
  if (!key.pretransformed && !vertexProgram) {
    DWORD blend = rs[D3DRS_VERTEXBLEND];
    if (blend == D3DVBF_TWEENING || (blend >= D3DVBF_1WEIGHTS && blend <= D3DVBF_3WEIGHTS && rs[D3DRS_INDEXEDVERTEXBLENDENABLE])) {
      Unmapped(blend == D3DVBF_TWEENING ? "no mapping for vertex tweening" : "no mapping for indexed vertex blending");
      return false;
    }
    // D3DVBF_1WEIGHTS to D3DVBF_3WEIGHTS have the values 1 to 3, so the state is the weight count
    // itself. The last matrix takes what remains to 1, so 3 weights use 4 matrices.
    if (blend >= D3DVBF_1WEIGHTS && blend <= D3DVBF_3WEIGHTS) key.blendWeights = blend;
  }
  // The flat program needs the transforms alone. Lighting, fog and stages stay 0, so draws that
  // differ just in those share one program.
  if (program) return true;

  // Lights apply to untransformed vertices run through the generated vertex stage; in other cases
  // the lighting fields stay 0.
  key.lighting = rs[D3DRS_LIGHTING] && !key.pretransformed && !vertexProgram ? 1 : 0;
  if (key.lighting) {
    int n = 0;
    for (const auto& [index, slot] : s.lights) {
      // SetUniforms walks the lights in the same order with the same skips, so the type in slot n
      // and the values in slot n belong to one light. Enabled lights beyond the eighth are left
      // out.
      if (!slot.enabled || n >= gl::kLights) continue;
      key.lightTypes[n++] = slot.light.Type;
    }
    key.colorVertex = rs[D3DRS_COLORVERTEX] ? 1 : 0;
    key.diffuseSource = rs[D3DRS_DIFFUSEMATERIALSOURCE];
    key.ambientSource = rs[D3DRS_AMBIENTMATERIALSOURCE];
    key.specularSource = rs[D3DRS_SPECULARMATERIALSOURCE];
    key.emissiveSource = rs[D3DRS_EMISSIVEMATERIALSOURCE];
    key.localViewer = rs[D3DRS_LOCALVIEWER] ? 1 : 0;
    key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] ? 1 : 0;
  }
  key.specularEnable = rs[D3DRS_SPECULARENABLE] ? 1 : 0;
  if (rs[D3DRS_FOGENABLE]) {
    if (rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE) {
      key.fog = gl::FogKind::kTable;
      key.fogMode = rs[D3DRS_FOGTABLEMODE];
      const D3DMATRIX& p = s.transforms[D3DTS_PROJECTION];
      // A perspective matrix carries z into w: _34 is not 0 and _44 is 0. An orthographic one has
      // _34 = 0 and _44 = 1, and its fog goes by z. SetRegisters repeats this test for translated
      // programs.
      key.wFog = key.pretransformed || (p._34 != 0.0f && p._44 == 0.0f) ? 1 : 0;
    } else if (rs[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE || key.pretransformed || vertexProgram) {
      // A vertex program's fog output is the factor, whatever the vertex mode says.
      key.fog = gl::FogKind::kVertex;
      key.fogMode = vertexProgram ? D3DFOG_NONE : rs[D3DRS_FOGVERTEXMODE];
      key.rangeFog = rs[D3DRS_RANGEFOGENABLE] ? 1 : 0;
    }
    // Table and vertex modes share the numbers 1 to 3 (EXP, EXP2, LINEAR), so one check covers
    // both.
    if (key.fogMode > D3DFOG_LINEAR) {
      Unmapped(FormatText("no mapping for fog mode %u", key.fogMode));
      return false;
    }
  }
  if (!pixelFixed) {
    // The generated vertex stage feeds a translated pixel program here, so just the coordinate
    // settings of the stages are needed, and the operations stay 0.
    key.allCoordinates = 1;
    for (int i = 0; i < gl::kStages; ++i) {
      const DWORD* t = s.stageStates[i];
      key.stages[i].texIndex = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
      key.stages[i].texGen = t[D3DTSS_TEXCOORDINDEX] >> 16;
      key.stages[i].transformFlags = t[D3DTSS_TEXTURETRANSFORMFLAGS];
    }
  }
  for (int i = 0; i < gl::kStages && pixelFixed; ++i) {
    const DWORD* t = s.stageStates[i];
    FixedFunctionKey::Stage& st = key.stages[i];
    st.colorOp = t[D3DTSS_COLOROP];
    // A disabled stage ends the chain. What later stages hold stays out of the key, so leftovers
    // there do not lead to another program.
    if (st.colorOp == D3DTOP_DISABLE) break;
    st.alphaOp = t[D3DTSS_ALPHAOP];
    // Operations run from 1 to D3DTOP_LERP; 0 or a larger value has no generated code.
    if (st.colorOp > D3DTOP_LERP || st.alphaOp > D3DTOP_LERP || st.colorOp == 0 || st.alphaOp == 0) {
      Unmapped(FormatText("no mapping for stage %d operations %u, %u", i, st.colorOp, st.alphaOp));
      return false;
    }
    const DWORD colorArgs[3] = {t[D3DTSS_COLORARG0], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2]};
    const DWORD alphaArgs[3] = {t[D3DTSS_ALPHAARG0], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2]};
    for (int k = 0; k < 3; ++k) {
      st.colorArg[k] = colorArgs[k];
      st.alphaArg[k] = alphaArgs[k];
      // The select bits alone are checked, and D3DTA_CONSTANT is the highest source. The
      // complement and alpha-replicate flags go into the key with the argument.
      if ((colorArgs[k] & D3DTA_SELECTMASK) > D3DTA_CONSTANT || (alphaArgs[k] & D3DTA_SELECTMASK) > D3DTA_CONSTANT) {
        Unmapped(FormatText("no mapping for stage %d argument 0x%x", i, (colorArgs[k] & D3DTA_SELECTMASK) > D3DTA_CONSTANT ? colorArgs[k] : alphaArgs[k]));
        return false;
      }
    }
    st.result = t[D3DTSS_RESULTARG];
    // The low half names the coordinate set, the high half how coordinates are generated:
    // 0x00020001 gives texIndex 1 and texGen 2.
    st.texIndex = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    st.texGen = t[D3DTSS_TEXCOORDINDEX] >> 16;
    st.transformFlags = t[D3DTSS_TEXTURETRANSFORMFLAGS];
    TextureBase* texture = s.textures[i];
    if (!texture) {
      // A stage without a texture: selecting the texture selects the other argument instead.
      auto other = [](uint32_t& op, const uint32_t args[3]) {
        // Example: SELECTARG1 with TEXTURE as argument 1 and DIFFUSE as argument 2 becomes
        // SELECTARG2 and yields the diffuse colour. The else keeps the new operation from being
        // turned straight back when both arguments are the texture.
        if (op == D3DTOP_SELECTARG1 && (args[1] & D3DTA_SELECTMASK) == D3DTA_TEXTURE) op = D3DTOP_SELECTARG2;
        else if (op == D3DTOP_SELECTARG2 && (args[2] & D3DTA_SELECTMASK) == D3DTA_TEXTURE) op = D3DTOP_SELECTARG1;
      };
      other(st.colorOp, st.colorArg);
      other(st.alphaOp, st.alphaArg);
    }
    if (texture) {
      if (texture->Kind() == ObjectKind::CubeTexture) st.texture = gl::TextureKind::kCube;
      else if (texture->Kind() == ObjectKind::Texture) st.texture = gl::TextureKind::k2D;
      else {
        Unmapped("no mapping for volume textures");
        return false;
      }
    }
  }
  if (rs[D3DRS_ALPHATESTENABLE]) key.alphaFunc = rs[D3DRS_ALPHAFUNC];
  return true;
}

GLuint GlBackend::CompileShader(GLenum type, const std::string& source, std::string* error) {
  GLuint shader = gl_.CreateShader(type);
  const char* text = source.c_str();
  gl_.ShaderSource(shader, 1, &text, nullptr);
  gl_.CompileShader(shader);
  GLint ok = 0;
  gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl_.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    // A caller that passes error does its own logging; without one the failure is logged here.
    // Either way the caller gets 0 and has nothing to delete.
    if (error) *error = log;
    else BackendLog(std::string("drawing backend: a generated shader does not compile: ") + log);
    gl_.DeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint GlBackend::LinkProgram(GLuint vs, GLuint fs, std::string& error) {
  GLuint program = gl_.CreateProgram();
  gl_.AttachShader(program, vs);
  gl_.AttachShader(program, fs);
  // Set before linking, because the hint takes effect at the next link.
  if (!binaryFormats_.empty()) gl_.ProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  gl_.LinkProgram(program);
  GLint ok = 0;
  gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl_.GetProgramInfoLog(program, sizeof log, nullptr, log);
    error = log;
    // The program is deleted on failure, so 0 tells the caller there is nothing to clean up but
    // its shaders.
    gl_.DeleteProgram(program);
    return 0;
  }
  return program;
}

void GlBackend::LocateUniforms(Program& p) {
  // Names missing from the program, or dropped by the linker because nothing reads them, come back
  // as -1.
  auto at = [&](const char* name) { return gl_.GetUniformLocation(p.program, name); };
  p.worldView = at("u_worldView");
  p.normalMatrix = at("u_normalMatrix");
  p.projection = at("u_projection");
  p.texMatrix = at("u_texMatrix");
  p.viewport = at("u_viewport");
  p.material = at("u_material");
  p.power = at("u_power");
  p.ambient = at("u_ambient");
  p.lightDiffuse = at("u_lightDiffuse");
  p.lightSpecular = at("u_lightSpecular");
  p.lightAmbient = at("u_lightAmbient");
  p.lightPosition = at("u_lightPosition");
  p.lightDirection = at("u_lightDirection");
  p.lightAttenuation = at("u_lightAttenuation");
  p.lightSpot = at("u_lightSpot");
  p.fog = at("u_fog");
  p.fogColor = at("u_fogColor");
  p.textureFactor = at("u_textureFactor");
  p.stageConstant = at("u_stageConstant");
  p.bumpMatrix = at("u_bumpMatrix");
  p.bumpLuminance = at("u_bumpLuminance");
  p.alphaReference = at("u_alphaReference");
  for (int i = 0; i < gl::kStages; ++i) p.textures[i] = at(("u_texture" + std::to_string(i)).c_str());
  static const char* const kBlocks[6] = {"ge_vs_c", "ge_vs_b", "ge_vs_i", "ge_ps_c", "ge_ps_b", "ge_ps_i"};
  for (int i = 0; i < 6; ++i) {
    // A block the program lacks keeps size 0, and SetRegisters then skips that register file. No
    // binding is assigned here, so the place in the list has to be the binding the text declares.
    GLuint block = gl_.GetUniformBlockIndex(p.program, kBlocks[i]);
    GLint size = 0;
    if (block != GL_INVALID_INDEX) gl_.GetActiveUniformBlockiv(p.program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    p.registerBytes[i] = size;
  }
  p.halfPixel = at("ge_halfPixel");
  p.programAlphaFunc = at("ge_alphaFunc");
  p.programAlphaReference = at("ge_alphaReference");
  p.programFogMode = at("ge_fogMode");
  p.programFogParams = at("ge_fogParams");
  p.programFogColor = at("ge_fogColor");
}

const Program* GlBackend::ProgramFor(const FixedFunctionKey& key) {
  auto it = programs_.find(key);
  // A key whose program could not be built is kept with program 0, so it is tried once and then
  // refused without another compile.
  if (it != programs_.end()) return it->second.program ? &it->second : nullptr;
  Program p;
  GLuint vs = CompileShader(GL_VERTEX_SHADER, gl::VertexSource(key), nullptr);
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, gl::FragmentSource(key), nullptr);
  if (vs && fs) {
    std::string error;
    p.program = LinkProgram(vs, fs, error);
    if (!p.program) BackendLog("drawing backend: a generated program does not link: " + error);
  }
  // Once attached, a shader deleted here lives on until its program is deleted, so the linked
  // program is unaffected.
  if (vs) gl_.DeleteShader(vs);
  if (fs) gl_.DeleteShader(fs);
  if (p.program) LocateUniforms(p);
  auto& slot = programs_[key];
  slot = p;
  return slot.program ? &slot : nullptr;
}

// ---- translated programs

StageProgram* GlBackend::StageFor(ShaderBase& shader, bool vertex) {
  auto* known = static_cast<ShaderGl*>(shader.backendData.get());
  // A shader object met before is answered without hashing its code. failed is looked at again,
  // since a text from the cache can turn out bad when it is compiled later.
  if (known && known->backend == serial_) return known->stage && !known->stage->failed ? known->stage : nullptr;
  const std::vector<uint8_t>& code = shader.Code();
  // Keyed by the code itself, so shader objects made from the same code share one stage.
  std::string key(reinterpret_cast<const char*>(code.data()), code.size());
  auto it = stages_.find(key);
  if (it == stages_.end()) {
    StageProgram stage;
    std::string glsl;
    if (cache_->Find(code, vertex, glsl)) {
      stage.kept = true;
      SetStageText(stage, vertex, std::move(glsl));
    } else {
      Translate(stage, shader, vertex);
    }
    it = stages_.emplace(std::move(key), std::move(stage)).first;
  }
  auto data = std::make_unique<ShaderGl>();
  data->backend = serial_;
  data->stage = it->second.failed ? nullptr : &it->second;
  StageProgram* stage = data->stage;
  shader.backendData = std::move(data);
  return stage;
}

void GlBackend::SetStageText(StageProgram& stage, bool vertex, std::string glsl) {
  stage.units = SamplerUnits(glsl);
  // Records whether switching the fog on would change the text. When it would not, LinkedFor drops
  // the fog from the form, and one program serves both settings.
  stage.fogs = !vertex && glsl.find("#ifdef GE_FOG") != std::string::npos;
  stage.glsl = std::move(glsl);
}

// Translates the program's code and compiles the text; a text the driver takes is kept.
void GlBackend::Translate(StageProgram& stage, ShaderBase& shader, bool vertex) {
  Ctl().programTranslations.fetch_add(1, std::memory_order_relaxed);
  ++translated_;
  std::string glsl, error;
  if (gl::ProgramGlsl(shader.Blob(), vertex, glsl, error)) {
    // Compiled at once, and stored in the cache after the driver has accepted it, so the cache
    // does not gain a text this driver refuses.
    stage.shader = CompileShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, glsl, &error);
    if (!stage.shader) error = "OpenGL refuses the translation: " + error;
    else cache_->Store(shader.Code(), vertex, glsl);
  }
  stage.failed = stage.shader == 0;
  if (stage.failed) {
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    BackendLog("program not translated: " + error);
  } else {
    SetStageText(stage, vertex, std::move(glsl));
  }
}

// The text of a pixel stage's form: its alpha test (1), its fog (2) or both (3) switched on.
std::string FormText(const std::string& glsl, int form) {
  std::string text = glsl;
  if (form & 1) text = gl::WithDefine(text, "GE_ALPHA_TEST");
  if (form & 2) text = gl::WithDefine(text, "GE_FOG");
  return text;
}

// The compiled form of a stage (vertex stages: form 0). A kept text the driver refuses is
// translated again and replaced in the cache.
GLuint GlBackend::StageShader(StageProgram& stage, ShaderBase* shader, bool vertex, int form) {
  // References into the stage, so one path serves the plain shader and the three forms. When
  // Translate replaces shader during the retry, slot shows the new value for form 0.
  GLuint& slot = form ? stage.forms[form] : stage.shader;
  bool& failed = form ? stage.formFailed[form] : stage.failed;
  if (slot || failed) return slot;
  const GLenum type = vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
  std::string error;
  slot = CompileShader(type, FormText(stage.glsl, form), &error);
  if (!slot && stage.kept && shader) {
    // The cache counted a hit when the text was found; it now counts as a refused entry instead.
    ++cache_->refused, --cache_->found;
    // Cleared before translating, so a stage is translated again at most once.
    stage.kept = false;
    for (GLuint& compiled : stage.forms)
      if (compiled) gl_.DeleteShader(compiled), compiled = 0;
    for (bool& f : stage.formFailed) f = false;
    Translate(stage, *shader, vertex);
    // Translate has already compiled form 0. Another form needs one more compile, now from the
    // fresh text.
    if (stage.failed || !form) return stage.shader;
    error.clear();
    slot = CompileShader(type, FormText(stage.glsl, form), &error);
  }
  // Once the driver has been asked, the text counts as one made here: a later form that fails is
  // reported, not translated again.
  stage.kept = false;
  failed = slot == 0;
  if (failed && form)
    BackendLog(std::string("program not translated: OpenGL refuses the ") +
               (form == 1 ? "alpha-tested" : form == 2 ? "fogged" : "alpha-tested and fogged") + " form: " + error);
  else if (failed)
    BackendLog("program not translated: OpenGL refuses the kept translation: " + error);
  return slot;
}

// A program made from the driver's binary that the cache kept for the two texts; 0 without one.
GLuint GlBackend::KeptProgram(const std::string& vertexText, const std::string& pixelText) {
  if (binaryFormats_.empty() || !cache_->On()) return 0;
  uint32_t format = 0;
  std::string binary;
  if (!cache_->FindLinked(vertexText, pixelText, format, binary)) return 0;
  GLuint program = 0;
  // The driver has to list the stored format today, and the size has to fit GL's signed length,
  // before the bytes are handed over.
  if (std::find(binaryFormats_.begin(), binaryFormats_.end(), GLint(format)) != binaryFormats_.end() &&
      binary.size() <= size_t(std::numeric_limits<GLsizei>::max())) {
    program = gl_.CreateProgram();
    gl_.ProgramBinary(program, GLenum(format), binary.data(), GLsizei(binary.size()));
    GLint ok = 0;
    // A driver may turn down a binary it made earlier, and it says so through the link status. The
    // caller then links from the texts.
    gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) gl_.DeleteProgram(program), program = 0;
  }
  if (!program) ++cache_->linkedRefused, --cache_->linkedFound;
  return program;
}

void GlBackend::KeepProgram(GLuint program, const std::string& vertexText, const std::string& pixelText) {
  if (binaryFormats_.empty() || !cache_->On()) return;
  GLint length = 0;
  gl_.GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  // A driver that offers no binary for the program reports length 0; the program is used all the
  // same and just not kept.
  if (length <= 0) return;
  std::string binary(size_t(length), '\0');
  GLsizei written = 0;
  GLenum format = 0;
  gl_.GetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0 || written > length) return;
  binary.resize(size_t(written));
  cache_->StoreLinked(vertexText, pixelText, uint32_t(format), binary);
}

const Program* GlBackend::LinkedFor(ShaderBase* vsShader, StageProgram* vs, ShaderBase* psShader, StageProgram* ps,
                                    const FixedFunctionKey& key, bool alphaTest, bool fog) {
  alphaTest = alphaTest && ps;  // the fixed-function side's test and fog are in its key
  fog = fog && ps && ps->fogs;
  // Alpha test and fog together give 1 | 2 = 3. With a fixed-function pixel side the form is 0,
  // and the key tells the variants apart.
  const int form = (alphaTest ? 1 : 0) | (fog ? 2 : 0);
  std::string& id = linkId_;  // kept, so that a draw allocates nothing once it has grown
  // The stages' addresses serve as raw bytes, null for a missing side. The key joins them when one
  // side is generated, since it decides that side's code; two translated stages do not depend on
  // it.
  id.assign(reinterpret_cast<const char*>(&vs), sizeof vs);
  id.append(reinterpret_cast<const char*>(&ps), sizeof ps);
  id.push_back(char('0' + form));
  if (!vs || !ps) id.append(reinterpret_cast<const char*>(&key), sizeof key);
  auto it = linked_.find(id);
  if (it != linked_.end()) return it->second.program ? &it->second : nullptr;
  Ctl().programLinks.fetch_add(1, std::memory_order_relaxed);
  Program p;
  // The texts linked, as the key of the driver's binary.
  auto texts = [&](std::string& vertexText, std::string& pixelText) {
    vertexText = vs ? vs->glsl : gl::VertexSource(key);
    pixelText = ps ? FormText(ps->glsl, form) : gl::FragmentSource(key);
  };
  std::string vertexText, pixelText;
  texts(vertexText, pixelText);
  p.program = KeptProgram(vertexText, pixelText);
  if (!p.program) {
    // Shaders from StageShader belong to the stage and serve other links as well. Those compiled
    // from the key belong to this link and are deleted below.
    GLuint vertex = vs ? StageShader(*vs, vsShader, true, 0) : CompileShader(GL_VERTEX_SHADER, vertexText, nullptr);
    GLuint fragment = ps ? StageShader(*ps, psShader, false, form) : CompileShader(GL_FRAGMENT_SHADER, pixelText, nullptr);
    if (vertex && fragment) {
      std::string error;
      p.program = LinkProgram(vertex, fragment, error);
      if (!p.program) BackendLog("program not translated: the stages do not link: " + error);
      ++links_;
    }
    if (!vs && vertex) gl_.DeleteShader(vertex);
    if (!ps && fragment) gl_.DeleteShader(fragment);
    if (p.program) {
      texts(vertexText, pixelText);  // a kept text may have been translated again
      KeepProgram(p.program, vertexText, pixelText);
    }
  }
  // Locations belong to one linked program, so they are looked up again even when it came from a
  // kept binary.
  if (p.program) LocateUniforms(p);
  // Vertex samplers sit at their device slots, pixel samplers at units 0-15.
  if (vs) p.units |= vs->units & (((1u << 4) - 1) << kVertexSamplerUnit);
  // The masks also cut down SamplerUnits' answer of every unit: a vertex stage keeps bits 17 to 20
  // (0x1E0000), a pixel stage bits 0 to 15.
  if (ps) p.units |= ps->units & 0xFFFFu;
  auto& slot = linked_[id];
  slot = p;
  return slot.program ? &slot : nullptr;
}

void GlBackend::SetRegisters(const Program& p, bool vertex, bool pixel, bool pretransformed) {
  const DeviceState& s = device_.State();
  // A file is sent again only when it differs from what was sent; fresh storage each time, so
  // that draws still queued keep reading theirs.
  auto upload = [&](int index, const void* data, GLsizeiptr bytes, GLsizeiptr capacity) {
    // A program whose block holds 32 registers reads 512 bytes, so of a 4096-byte file 512 are
    // compared and sent. Changes to registers it does not read cost nothing.
    capacity = std::min(capacity, p.registerBytes[index]);  // what the program's block reads
    if (capacity <= 0) return;
    std::vector<uint8_t>& sent = sentRegisters_[index];
    bytes = std::min(bytes, capacity);
    // The size belongs to the test: a program with a larger block needs bytes that an earlier,
    // smaller upload did not contain.
    bool same = sent.size() == size_t(capacity) && std::memcmp(sent.data(), data, size_t(bytes)) == 0;
    if (!same) {
      // What lies between the data and the capacity reads as zero.
      sent.assign(size_t(capacity), 0);
      std::memcpy(sent.data(), data, size_t(bytes));
      gl_.BindBuffer(GL_UNIFORM_BUFFER, registerBuffers_[index]);
      gl_.BufferData(GL_UNIFORM_BUFFER, capacity, sent.data(), GL_STREAM_DRAW);
    }
    gl_.BindBufferBase(GL_UNIFORM_BUFFER, GLuint(index), registerBuffers_[index]);
  };
  // Bool registers are one word each, int registers four; both 16 bytes apart in their blocks.
  auto files = [&](int base, const float* floats, size_t floatRegisters, size_t capacity, const BOOL* bools,
                   const int (*ints)[4]) {
    upload(base, floats, GLsizeiptr(floatRegisters) * kRegisterBytes, GLsizeiptr(capacity) * kRegisterBytes);
    uint32_t b[16][4] = {};
    for (int i = 0; i < 16; ++i) b[i][0] = bools[i] ? 1 : 0;
    upload(base + 1, b, sizeof b, sizeof b);
    upload(base + 2, ints, 16 * kRegisterBytes, 16 * kRegisterBytes);
  };
  // vsFloat counts floats, four to a register. The capacity is at least 256 registers, so a
  // shorter file is filled up with zeros as far as the block reads.
  if (vertex)
    files(0, s.vsFloat.data(), s.vsFloat.size() / 4, std::max<size_t>(256, s.vsFloat.size() / 4), s.vsBool, s.vsInt);
  // 224 float registers are the whole constant file of a ps_3_0 program.
  if (pixel) files(3, &s.psFloat[0][0], 224, 224, s.psBool, s.psInt);
  gl_.BindBuffer(GL_UNIFORM_BUFFER, 0);
  const D3DVIEWPORT9& v = s.viewport;
  // Half a pixel in clip space, which is two units wide: 0.5 * 2 / width = 1 / width, or 0.0015625
  // at 640 pixels. It serves the shift between Direct3D 9's pixel centres on whole coordinates and
  // GL's on halves. A size of 0 counts as 1.
  gl_.Uniform2f(p.halfPixel, 1.0f / float(std::max<DWORD>(v.Width, 1)), 1.0f / float(std::max<DWORD>(v.Height, 1)));
  const DWORD* rs = s.renderStates;
  gl_.Uniform1i(p.programAlphaFunc, rs[D3DRS_ALPHATESTENABLE] ? GLint(rs[D3DRS_ALPHAFUNC]) : 0);
  // Sent on the 0 to 255 scale, as SetUniforms also does for generated programs.
  gl_.Uniform1f(p.programAlphaReference, float(rs[D3DRS_ALPHAREF] & 0xFF));
  if (p.programFogMode >= 0) {
    // Table fog on the pixel's depth when a table mode is set, else the vertex stage's factor.
    GLint mode = 0;
    // Modes 1 to 3 are the table formulas EXP, EXP2 and LINEAR, 4 stands for the vertex stage's
    // factor, and 0 leaves the fog off.
    if (rs[D3DRS_FOGENABLE])
      mode = rs[D3DRS_FOGTABLEMODE] >= D3DFOG_EXP && rs[D3DRS_FOGTABLEMODE] <= D3DFOG_LINEAR ? GLint(rs[D3DRS_FOGTABLEMODE]) : 4;
    gl_.Uniform1i(p.programFogMode, mode);
    if (mode) {
      const D3DMATRIX& m = s.transforms[D3DTS_PROJECTION];
      bool eyeDepth = pretransformed || (m._34 != 0.0f && m._44 == 0.0f);
      gl_.Uniform4f(p.programFogParams, FloatOf(rs[D3DRS_FOGSTART]), FloatOf(rs[D3DRS_FOGEND]),
                    FloatOf(rs[D3DRS_FOGDENSITY]), eyeDepth ? 1.0f : 0.0f);
      float color[4];
      ColorOf(rs[D3DRS_FOGCOLOR], color);
      gl_.Uniform4fv(p.programFogColor, 1, color);
    }
  }
}

// ---- vertices

bool GlBackend::BindVertices(const BackendDraw& draw, const std::vector<D3DVERTEXELEMENT9>& elements) {
  const DeviceState& s = device_.State();
  // Bound before any index buffer is, because GL records the element-array binding in the current
  // vertex array.
  gl_.BindVertexArray(vao_);
  if (draw.userVertices) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, userVertices_);
    // New storage under the same name: queued draws keep reading the old data, and the pointers
    // set for this buffer remain valid.
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(draw.userVertexBytes), draw.userVertices, GL_STREAM_DRAW);
  }
  std::vector<AttribBinding>& wanted = wantedAttribs_;
  wanted.clear();
  for (const D3DVERTEXELEMENT9& e : elements) {
    if (e.Stream == 0xFF) break;
    GLint location = gl::AttributeLocation(e.Usage, e.UsageIndex);
    // An element no program reads, such as a second normal, takes no slot and does not need its
    // stream.
    if (location < 0) continue;
    AttribFormat a = AttribOf(e.Type);
    AttribBinding b{location, a.size, a.type, a.normalized, 0, e.Offset, userVertices_};
    if (draw.userVertices) {
      // Vertices passed with the call form a single stream, number 0; elements of other streams
      // have no data and are left out.
      if (e.Stream != 0) continue;
      b.stride = GLsizei(draw.userStride);
    } else {
      const StreamBinding& stream = s.streams[e.Stream];
      // An element whose stream has no buffer makes the caller drop the draw.
      if (!stream.buffer) return false;
      b.buffer = BufferOf(*stream.buffer, GL_ARRAY_BUFFER);  // uploads what the CPU wrote
      b.stride = GLsizei(stream.stride);
      b.offset += stream.offset;
    }
    wanted.push_back(b);
  }
  auto same = [](const AttribBinding& a, const AttribBinding& b) {
    return a.location == b.location && a.size == b.size && a.type == b.type && a.normalized == b.normalized &&
           a.stride == b.stride && a.offset == b.offset && a.buffer == b.buffer;
  };
  // Compared after the loop, because BufferOf has to upload new vertex data even when the pointers
  // stay the same.
  if (attribsBound_ && std::equal(wanted.begin(), wanted.end(), attribs_.begin(), attribs_.end(), same)) return true;
  // Arrays left on from the last layout would still be fetched, possibly past the end of their
  // buffers.
  for (GLuint i = 0; i < GLuint(kAttributeSlots); ++i) gl_.DisableVertexAttribArray(i);
  for (const AttribBinding& b : wanted) {
    // glVertexAttribPointer takes whatever buffer is bound at that moment, so the binding has to
    // come first.
    gl_.BindBuffer(GL_ARRAY_BUFFER, b.buffer);
    gl_.EnableVertexAttribArray(GLuint(b.location));
    gl_.VertexAttribPointer(GLuint(b.location), b.size, b.type, b.normalized, b.stride,
                            reinterpret_cast<const void*>(b.offset));
  }
  // Absent colours read as Direct3D's defaults where the program reads them unconditionally.
  gl_.VertexAttrib4f(gl::kColor0, 1, 1, 1, 1);
  gl_.VertexAttrib4f(gl::kColor1, 0, 0, 0, 0);
  attribs_ = wanted;
  attribsBound_ = true;
  return true;
}

// ---- textures and samplers

void GlBackend::BindUnit(int unit, TextureBase* texture, const DWORD* ss) {
  TextureGl* t = texture ? TextureState(*texture) : nullptr;  // uploads on the scratch unit
  UnitState& u = units_[unit];
  if (!t) {
    // A missing or unmapped texture empties the unit, or the draw would sample what an earlier one
    // left there.
    if (u.texture) {
      Activate(unit);
      gl_.BindTexture(u.target, 0);
      u.texture = 0;
    }
    return;
  }
  if (u.texture != t->texture || u.target != t->target) {
    Activate(unit);
    // A unit has a separate binding for each target. The old one is emptied so that a cube map and
    // a 2D texture do not share the unit.
    if (u.texture && u.target != t->target) gl_.BindTexture(u.target, 0);
    gl_.BindTexture(t->target, t->texture);
    u.texture = t->texture;
    u.target = t->target;
  }
  // Runs after the texture is bound to this unit, as glGenerateMipmap works on the active unit's
  // binding.
  if (t->mipsOwed) {
    Activate(unit);
    gl_.GenerateMipmap(t->target);
    t->mipsOwed = false;
  }
  bool mipmapped = texture->Levels() > 1 || t->autoMips;
  // The sampler object is left alone unless one of its states changed or the texture changed
  // between mipmapped and not.
  if (u.samplerSet && u.mipmapped == mipmapped && std::memcmp(u.states, ss, sizeof u.states) == 0) return;
  u.samplerSet = true;
  u.mipmapped = mipmapped;
  std::memcpy(u.states, ss, sizeof u.states);
  GLuint sampler = samplers_[unit];
  gl_.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(AddressOf(ss[D3DSAMP_ADDRESSU])));
  gl_.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(AddressOf(ss[D3DSAMP_ADDRESSV])));
  gl_.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(AddressOf(ss[D3DSAMP_ADDRESSW])));
  float border[4];
  ColorOf(ss[D3DSAMP_BORDERCOLOR], border);
  gl_.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
  // Filters numbered above LINEAR, ANISOTROPIC among them, count as linear; point and none become
  // nearest.
  bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
  bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
  GLenum min = minLinear ? GL_LINEAR : GL_NEAREST;
  // A mip filter of D3DTEXF_NONE, or a texture with one level, leaves a filter without mipmaps,
  // and GL reads the top level. POINT picks the nearest level, and LINEAR blends two.
  if (mipmapped) {
    if (ss[D3DSAMP_MIPFILTER] == D3DTEXF_POINT) min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (ss[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR) min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
  gl_.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
  gl_.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(min));
  gl_.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, FloatOf(ss[D3DSAMP_MIPMAPLODBIAS]));
  // MAXMIPLEVEL names the largest image allowed, which has the lowest number, so it is GL's
  // minimum: 2 keeps levels 0 and 1 from being used.
  gl_.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(ss[D3DSAMP_MAXMIPLEVEL]));
  bool anisotropic = ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
  // A ratio of 1 turns anisotropic filtering off. It is sent in both cases, as the sampler keeps
  // the value of an earlier draw.
  gl_.SamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        anisotropic ? float(std::max<DWORD>(1, ss[D3DSAMP_MAXANISOTROPY])) : 1.0f);
}

void GlBackend::BindTextures(const FixedFunctionKey& key) {
  const DeviceState& s = device_.State();
  // Goes by the key, not by the device: a texture set on a stage past the end of the chain is not
  // in the key, and its unit is emptied.
  for (int i = 0; i < gl::kStages; ++i)
    BindUnit(i, key.stages[i].texture != gl::TextureKind::kNone ? s.textures[i] : nullptr, s.samplerStates[i]);
}

// Programs sample sN at unit N (pixel) and vertex sampler N at the unit of its device slot; only
// the units they read are bound.
void GlBackend::BindProgramTextures(uint32_t units) {
  const DeviceState& s = device_.State();
  for (int unit = 0; unit < kTextureSlots; ++unit)
    if (units & (1u << unit)) BindUnit(unit, s.textures[unit], s.samplerStates[unit]);
}

// ---- fixed states

void GlBackend::ApplyStates(const FixedFunctionKey& key) {
  const DeviceState& s = device_.State();
  const DWORD* rs = s.renderStates;
  const D3DVIEWPORT9& v = s.viewport;
  // Everything below follows from the render states, the viewport and these two.
  AppliedStates now;
  // Zeroed whole, padding included, because the comparison below is bytewise.
  std::memset(&now, 0, sizeof now);
  std::memcpy(now.renderStates, rs, sizeof now.renderStates);
  now.viewport = v;
  now.pretransformed = key.pretransformed != 0;
  now.depthStencil = s.depthStencil != nullptr;
  if (statesApplied_ && std::memcmp(&now, &applied_, sizeof now) == 0) return;
  std::memcpy(&applied_, &now, sizeof now);
  statesApplied_ = true;
  // X and Y go in unflipped, as GL's row 0 is the target's top row.
  gl_.Viewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
  // The z of pretransformed vertices is a depth already; the viewport's MinZ and MaxZ would scale
  // it a second time.
  if (key.pretransformed) gl_.DepthRange(0.0, 1.0);
  else gl_.DepthRange(v.MinZ, v.MaxZ);
  gl_.Disable(GL_SCISSOR_TEST);  // the scissor rectangle is the whole target

  // Direct3D names the winding to remove. Clockwise triangles are GL's front faces here, so
  // D3DCULL_CW removes the front and D3DCULL_CCW the back.
  switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CW: gl_.Enable(GL_CULL_FACE), gl_.CullFace(GL_FRONT); break;
    case D3DCULL_CCW: gl_.Enable(GL_CULL_FACE), gl_.CullFace(GL_BACK); break;
    default: gl_.Disable(GL_CULL_FACE); break;
  }
  GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT ? GL_POINT : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
  gl_.PolygonMode(GL_FRONT_AND_BACK, fill);

  bool depth = s.depthStencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
  if (depth) {
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(CompareOf(rs[D3DRS_ZFUNC]));
    gl_.DepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  } else {
    // GL writes no depth while the test is disabled, so the write mask needs no setting here.
    gl_.Disable(GL_DEPTH_TEST);
  }
  float bias = FloatOf(rs[D3DRS_DEPTHBIAS]), slope = FloatOf(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
  if (bias != 0.0f || slope != 0.0f) {
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.Enable(GL_POLYGON_OFFSET_LINE);
    gl_.Enable(GL_POLYGON_OFFSET_POINT);
    // Direct3D's bias is in units of depth, GL's in the smallest steps the buffer can tell apart.
    // Scaled by 2^24 - 1, a bias of 0.0001 becomes about 1678 steps.
    gl_.PolygonOffset(slope, bias * 16777215.0f);
  } else {
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    gl_.Disable(GL_POLYGON_OFFSET_LINE);
    gl_.Disable(GL_POLYGON_OFFSET_POINT);
  }

  if (s.depthStencil && rs[D3DRS_STENCILENABLE]) {
    gl_.Enable(GL_STENCIL_TEST);
    // The stencil buffer has eight bits, so the reference and the masks are cut to them.
    GLint ref = GLint(rs[D3DRS_STENCILREF] & 0xFF);
    GLuint mask = rs[D3DRS_STENCILMASK] & 0xFF;
    gl_.StencilFuncSeparate(GL_FRONT, CompareOf(rs[D3DRS_STENCILFUNC]), ref, mask);
    gl_.StencilOpSeparate(GL_FRONT, StencilOpOf(rs[D3DRS_STENCILFAIL]), StencilOpOf(rs[D3DRS_STENCILZFAIL]),
                          StencilOpOf(rs[D3DRS_STENCILPASS]));
    // The CCW states are for counter-clockwise triangles, GL's back faces. Without two-sided mode
    // the back still has to be set, to the same values, or it would keep those of an earlier draw.
    if (rs[D3DRS_TWOSIDEDSTENCILMODE]) {
      gl_.StencilFuncSeparate(GL_BACK, CompareOf(rs[D3DRS_CCW_STENCILFUNC]), ref, mask);
      gl_.StencilOpSeparate(GL_BACK, StencilOpOf(rs[D3DRS_CCW_STENCILFAIL]), StencilOpOf(rs[D3DRS_CCW_STENCILZFAIL]),
                            StencilOpOf(rs[D3DRS_CCW_STENCILPASS]));
    } else {
      gl_.StencilFuncSeparate(GL_BACK, CompareOf(rs[D3DRS_STENCILFUNC]), ref, mask);
      gl_.StencilOpSeparate(GL_BACK, StencilOpOf(rs[D3DRS_STENCILFAIL]), StencilOpOf(rs[D3DRS_STENCILZFAIL]),
                            StencilOpOf(rs[D3DRS_STENCILPASS]));
    }
    gl_.StencilMaskSeparate(GL_FRONT_AND_BACK, rs[D3DRS_STENCILWRITEMASK] & 0xFF);
  } else {
    gl_.Disable(GL_STENCIL_TEST);
  }

  if (rs[D3DRS_ALPHABLENDENABLE]) {
    gl_.Enable(GL_BLEND);
    auto factors = [](DWORD src, DWORD dst, GLenum& s, GLenum& d) {
      // These two source values set both factors and override the destination: BOTHSRCALPHA means
      // SRCALPHA with INVSRCALPHA.
      if (src == D3DBLEND_BOTHSRCALPHA) src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
      else if (src == D3DBLEND_BOTHINVSRCALPHA) src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
      s = BlendOf(src);
      d = BlendOf(dst);
    };
    GLenum cs, cd, as, ad;
    factors(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], cs, cd);
    // Alpha starts with the colour's operation and factors, and is set apart only when the
    // separate state is on.
    GLenum cop = BlendOpOf(rs[D3DRS_BLENDOP]), aop = cop;
    as = cs, ad = cd;
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
      factors(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], as, ad);
      aop = BlendOpOf(rs[D3DRS_BLENDOPALPHA]);
    }
    gl_.BlendFuncSeparate(cs, cd, as, ad);
    gl_.BlendEquationSeparate(cop, aop);
    float factor[4];
    ColorOf(rs[D3DRS_BLENDFACTOR], factor);
    gl_.BlendColor(factor[0], factor[1], factor[2], factor[3]);
  } else {
    gl_.Disable(GL_BLEND);
  }
  static const D3DRENDERSTATETYPE kWrite[] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
                                              D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
  for (int i = 0; i < kMaxRenderTargets; ++i) {
    // Bits 1, 2, 4 and 8 are red, green, blue and alpha: 0x7 writes colour and leaves the stored
    // alpha as it is.
    DWORD m = rs[kWrite[i]];
    gl_.ColorMaski(GLuint(i), (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
  }
  gl_.PointSize(1.0f);
}

void GlBackend::SetUniforms(const Program& p, const FixedFunctionKey& key) {
  const DeviceState& s = device_.State();
  const DWORD* rs = s.renderStates;
  const D3DMATRIX& view = s.transforms[D3DTS_VIEW];
  FixedUniforms u;
  // What the code below does not fill stays 0. Without lighting that includes lights and material,
  // so changing them does not cause another upload.
  std::memset(&u, 0, sizeof u);
  for (int i = 0; i < 4; ++i) {
    // Material normals use the same product, so positions and normals end in the eye space the
    // lights are moved to below.
    D3DMATRIX wv = Multiply(s.transforms[D3DTS_WORLDMATRIX(i)], view);
    std::memcpy(u.worldView[i], &wv, sizeof u.worldView[i]);
    NormalMatrix(wv, u.normals[i]);
  }
  std::memcpy(u.projection, &s.transforms[D3DTS_PROJECTION], sizeof u.projection);
  for (int i = 0; i < 8; ++i) std::memcpy(u.tex[i], &s.transforms[D3DTS_TEXTURE0 + i], sizeof u.tex[i]);
  const D3DVIEWPORT9& v = s.viewport;
  const float viewport[4] = {float(v.X), float(v.Y), float(std::max<DWORD>(v.Width, 1)),
                             float(std::max<DWORD>(v.Height, 1))};
  std::memcpy(u.viewport, viewport, sizeof viewport);
  u.lighting = key.lighting != 0;
  if (u.lighting) {
    const D3DMATERIAL9& m = s.material;
    const float material[16] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a, m.Ambient.r, m.Ambient.g,
                                m.Ambient.b, m.Ambient.a, m.Specular.r, m.Specular.g, m.Specular.b, m.Specular.a,
                                m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a};
    std::memcpy(u.material, material, sizeof material);
    u.power = m.Power;
    ColorOf(rs[D3DRS_AMBIENT], u.ambient);
    int n = 0;
    for (const auto& [index, slot] : s.lights) {
      if (!slot.enabled || n >= gl::kLights) continue;
      const D3DLIGHT9& l = slot.light;
      auto copy = [](const D3DCOLORVALUE& c, float out[4]) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; };
      copy(l.Diffuse, u.diffuse[n]);
      copy(l.Specular, u.specular[n]);
      copy(l.Ambient, u.lightAmbient[n]);
      const float p3[3] = {l.Position.x, l.Position.y, l.Position.z};
      const float d3[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
      // Lights are given in world space, and the view matrix alone brings them to eye space. w is
      // 1 for the position and 0 for the direction, which a moving camera must not shift.
      TransformPoint(p3, view, 1.0f, u.position[n]);
      TransformPoint(d3, view, 0.0f, u.direction[n]);
      float* direction = u.direction[n];
      float len = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
      // A direction of length 0 stays as it is; dividing by it would send NaN to the program.
      if (len > 0)
        for (int c = 0; c < 3; ++c) direction[c] /= len;
      u.attenuation[n][0] = l.Attenuation0;
      u.attenuation[n][1] = l.Attenuation1;
      u.attenuation[n][2] = l.Attenuation2;
      u.attenuation[n][3] = l.Range;
      // Theta and Phi are full cone angles, so half of each is measured from the axis. A Phi of 90
      // degrees gives cos 45, about 0.707, which can be compared with a dot product.
      u.spot[n][0] = std::cos(l.Theta / 2);
      u.spot[n][1] = std::cos(l.Phi / 2);
      u.spot[n][2] = l.Falloff;
      ++n;
    }
  }
  u.fog[0] = FloatOf(rs[D3DRS_FOGSTART]), u.fog[1] = FloatOf(rs[D3DRS_FOGEND]), u.fog[2] = FloatOf(rs[D3DRS_FOGDENSITY]);
  ColorOf(rs[D3DRS_FOGCOLOR], u.fogColor);
  ColorOf(rs[D3DRS_TEXTUREFACTOR], u.textureFactor);
  for (int i = 0; i < 8; ++i) {
    const DWORD* t = s.stageStates[i];
    ColorOf(t[D3DTSS_CONSTANT], u.constants[i]);
    u.bump[i][0] = FloatOf(t[D3DTSS_BUMPENVMAT00]);
    u.bump[i][1] = FloatOf(t[D3DTSS_BUMPENVMAT01]);
    u.bump[i][2] = FloatOf(t[D3DTSS_BUMPENVMAT10]);
    u.bump[i][3] = FloatOf(t[D3DTSS_BUMPENVMAT11]);
    u.luminance[i][0] = FloatOf(t[D3DTSS_BUMPENVLSCALE]);
    u.luminance[i][1] = FloatOf(t[D3DTSS_BUMPENVLOFFSET]);
  }
  u.alphaReference = float(rs[D3DRS_ALPHAREF] & 0xFF);

  // The program keeps its uniforms: only values that differ from the last draw's are sent.
  bool first = !p.sent;
  if (!first && std::memcmp(p.sent.get(), &u, sizeof u) == 0) return;
  // Sampler uniforms are set once per program: texture i reads unit i, where BindTextures puts
  // stage i's texture.
  if (first) {
    p.sent = std::make_shared<FixedUniforms>();
    for (int i = 0; i < gl::kStages; ++i)
      if (p.textures[i] >= 0) gl_.Uniform1i(p.textures[i], i);
  }
  std::memcpy(p.sent.get(), &u, sizeof u);
  // Sent without transposing. GL reads the rows in memory as columns, so matrix times column
  // vector in the program equals Direct3D's row vector times matrix.
  gl_.UniformMatrix4fv(p.worldView, 4, GL_FALSE, &u.worldView[0][0]);
  gl_.UniformMatrix3fv(p.normalMatrix, 4, GL_FALSE, &u.normals[0][0]);
  gl_.UniformMatrix4fv(p.projection, 1, GL_FALSE, u.projection);
  gl_.UniformMatrix4fv(p.texMatrix, 8, GL_FALSE, &u.tex[0][0]);
  gl_.Uniform4fv(p.viewport, 1, u.viewport);
  if (u.lighting) {
    gl_.Uniform4fv(p.material, 4, u.material);
    gl_.Uniform1f(p.power, u.power);
    gl_.Uniform4fv(p.ambient, 1, u.ambient);
    gl_.Uniform4fv(p.lightDiffuse, 8, &u.diffuse[0][0]);
    gl_.Uniform4fv(p.lightSpecular, 8, &u.specular[0][0]);
    gl_.Uniform4fv(p.lightAmbient, 8, &u.lightAmbient[0][0]);
    gl_.Uniform3fv(p.lightPosition, 8, &u.position[0][0]);
    gl_.Uniform3fv(p.lightDirection, 8, &u.direction[0][0]);
    gl_.Uniform4fv(p.lightAttenuation, 8, &u.attenuation[0][0]);
    gl_.Uniform4fv(p.lightSpot, 8, &u.spot[0][0]);
  }
  gl_.Uniform4fv(p.fog, 1, u.fog);
  gl_.Uniform4fv(p.fogColor, 1, u.fogColor);
  gl_.Uniform4fv(p.textureFactor, 1, u.textureFactor);
  gl_.Uniform4fv(p.stageConstant, 8, &u.constants[0][0]);
  gl_.Uniform4fv(p.bumpMatrix, 8, &u.bump[0][0]);
  gl_.Uniform4fv(p.bumpLuminance, 8, &u.luminance[0][0]);
  gl_.Uniform1f(p.alphaReference, u.alphaReference);
}

// ---- draws

double ProcessCpuSeconds() {
  // Adds up the CPU time of all threads in the process, so the work of a software rasteriser's
  // threads is counted with the caller's.
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Does the kind hold one of the texts ("a|b": either)?
bool KindMatches(const std::string& kind, const std::string& texts) {
  for (size_t start = 0;;) {
    const size_t end = texts.find('|', start);
    const std::string text = texts.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty piece matches nothing, so "a||b" means the same as "a|b".
    if (!text.empty() && kind.find(text) != std::string::npos) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

std::string GlBackend::DrawKind(const BackendDraw& draw) const {
  const DeviceState& s = device_.State();
  const DWORD* rs = s.renderStates;
  const TextureBase* t = s.textures[0];
  const Surface* top = t && !t->surfaces.empty() ? t->surfaces[0].get() : nullptr;
  // Absent objects print as 0, so the text has the same shape for every draw and can be picked out
  // by pieces such as "blend1".
  return FormatText("vs#%u ps#%u t0#%u:%ux%u/l%u/f%u/m%u %s blend%u at%u z%u/%u/%u", s.vertexShader ? s.vertexShader->Id() : 0,
                    s.pixelShader ? s.pixelShader->Id() : 0, t ? t->Id() : 0, top ? top->Desc().Width : 0,
                    top ? top->Desc().Height : 0, t ? t->Levels() : 0, t ? unsigned(t->Format()) : 0u,
                    unsigned(s.samplerStates[0][D3DSAMP_MIPFILTER]), draw.userVertices ? "up" : "vb",
                    unsigned(rs[D3DRS_ALPHABLENDENABLE]), unsigned(rs[D3DRS_ALPHATESTENABLE]),
                    unsigned(rs[D3DRS_ZENABLE]), unsigned(rs[D3DRS_ZWRITEENABLE]), unsigned(rs[D3DRS_ZFUNC]));
}

void GlBackend::Draw(const BackendDraw& draw) {
  Scope scope(*this, "a draw");
  // With neither measuring aid on, the kind text is not even built.
  if (costFile_.empty() && drawOnly_.empty()) {
    DrawNow(draw);
    return;
  }
  const std::string kind = DrawKind(draw);
  if (!drawOnly_.empty() && !KindMatches(kind, drawOnly_)) return;
  if (costFile_.empty()) {
    DrawNow(draw);
    return;
  }
  if (!fragmentQuery_) gl_.GenQueries(1, &fragmentQuery_);
  // Waiting here keeps the work of earlier draws out of this one's time; the second wait, before
  // the clock is read again, brings this draw's own work in.
  gl_.Finish();
  const double start = ProcessCpuSeconds();
  gl_.BeginQuery(GL_SAMPLES_PASSED, fragmentQuery_);
  DrawNow(draw);
  gl_.EndQuery(GL_SAMPLES_PASSED);
  gl_.Finish();
  GLuint64 passed = 0;
  gl_.GetQueryObjectui64v(fragmentQuery_, GL_QUERY_RESULT, &passed);
  DrawCost& c = costs_[kind];
  c.seconds += ProcessCpuSeconds() - start;
  ++c.draws;
  c.primitives += draw.primitiveCount;
  c.fragments += passed;
  costDrawn_ = true;
}

void GlBackend::DrawNow(const BackendDraw& draw) {
  const DeviceState& s = device_.State();
  const std::vector<D3DVERTEXELEMENT9>& elements = ElementsOf(s);
  // Programs run translated; one that cannot be draws flat magenta with the fixed transforms.
  bool programs = (s.vertexShader || s.pixelShader) && !programFallback_;
  StageProgram* vs = programs && s.vertexShader ? StageFor(*s.vertexShader, true) : nullptr;
  StageProgram* ps = programs && s.pixelShader ? StageFor(*s.pixelShader, false) : nullptr;
  // A stage the application left unset is no failure: a generated half stands in for it. When a
  // program that is set fails, the whole draw goes flat, as the two halves have to agree.
  bool translated = programs && (!s.vertexShader || vs) && (!s.pixelShader || ps);
  FixedFunctionKey key;
  // Tells BuildKey which sides are generated: the vertex side when vs is null, the pixel side when
  // ps is null. It fails before any GL state has been changed for this draw.
  if (!BuildKey(elements, programs && !translated, translated && vs, !ps, key)) return;
  if (!BindTargets()) return;
  const DWORD* rs = s.renderStates;
  // D3DCMP_ALWAYS lets every pixel through, so it does not call for the alpha-tested form.
  const bool alphaTest = rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS;
  const Program* program =
      translated ? LinkedFor(s.vertexShader, vs, s.pixelShader, ps, key, alphaTest, rs[D3DRS_FOGENABLE] != 0) : nullptr;
  // Stages that translate one by one can still fail to link. The draw then takes the same flat
  // program as a failed translation.
  if (translated && !program) {
    translated = false;
    key.flatProgram = 1;
  }
  if (!program) program = ProgramFor(key);
  if (!program) return;
  if (!BindVertices(draw, elements)) return;
  if (translated) {
    // A generated pixel stage reads its textures by stage. program->units then adds the samplers
    // of the translated vertex stage, which sit on other units.
    if (!ps) BindTextures(key);
    BindProgramTextures(program->units);
  } else {
    BindTextures(key);
  }
  ApplyStates(key);
  // Comes before the uniforms, because glUniform acts on the program in use.
  if (usedProgram_ != program->program) gl_.UseProgram(program->program), usedProgram_ = program->program;
  // Two translated stages read no fixed-function state but the bump matrices.
  if (!translated || !vs || !ps || program->bumpMatrix >= 0) SetUniforms(*program, key);
  if (translated) SetRegisters(*program, vs != nullptr, ps != nullptr, key.pretransformed != 0);
  GLenum mode = PrimitiveOf(draw.type);
  if (draw.indexed) {
    GLenum type = GL_UNSIGNED_SHORT;
    size_t offset = 0;
    if (draw.userIndices) {
      // Goes into the vertex array that BindVertices has bound, as the shared index buffers below
      // do.
      gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, userIndices_);
      gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(draw.indexCount) * draw.userIndexSize),
                     draw.userIndices, GL_STREAM_DRAW);
      type = draw.userIndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    } else {
      BufferOf(*s.indices, GL_ELEMENT_ARRAY_BUFFER);
      UINT size = s.indices->IndexSize();
      type = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
      // GL wants the start in bytes: index 10 with 2-byte indices begins at byte 20.
      offset = size_t(draw.startIndex) * size;
    }
    // Vertices passed with the call start at 0, so no base is added to their indices.
    gl_.DrawElementsBaseVertex(mode, GLsizei(draw.indexCount), type, reinterpret_cast<const void*>(offset),
                               draw.userIndices ? 0 : draw.baseVertex);
  } else {
    gl_.DrawArrays(mode, draw.userVertices ? 0 : GLint(draw.startVertex), GLsizei(draw.vertexCount));
  }
  // Marks the targets as newer in GL, so that the next CPU read fetches the pixels this draw made.
  MarkTargetsDrawn();
  // The rasteriser gets the frame in parts, so that its threads fill while this thread still
  // sends draws instead of all of it at the swap.
  if (++drawsUnflushed_ >= kFlushDraws) gl_.Flush(), drawsUnflushed_ = 0;
}

}  // namespace

std::unique_ptr<DrawBackend> CreateGlBackend(Device& device, std::string& reason) {
  // A device whose window shows on the display draws through that window's context and presents
  // into it; one the display refuses a context draws off screen as without a display.
  const D3DPRESENT_PARAMETERS& pp = device.Presentation();
  const HWND window = pp.hDeviceWindow ? pp.hDeviceWindow : device.FocusWindow();
  if (window && platform::window::HasRealWindow(window)) {
    std::string why;
    // Asks for OpenGL 4.5, like the off-screen context further down.
    std::unique_ptr<platform::window::GlContext> windowContext = platform::window::CreateGlContext(window, 4, 5, why);
    const Api* api = nullptr;
    if (windowContext) {
      // Captures nothing, so it converts to the plain function pointer LoadWindowApi takes; the
      // context travels in user.
      auto getProc = [](const char* name, const void* user) {
        return static_cast<const platform::window::GlContext*>(user)->ProcAddress(name);
      };
      api = gl::LoadWindowApi(getProc, windowContext.get(), why);
    }
    if (api) {
      // The context moves into the backend after the lookups that needed it. If Start fails, both
      // are destroyed at the end of this block, and the code goes on to the off-screen path.
      auto backend = std::make_unique<GlBackend>(device, *api, std::make_unique<WindowContext>(std::move(windowContext)));
      if (backend->Start(why)) return backend;
    }
    BackendLog("drawing backend: the window has no OpenGL context (" + why + "); frames are drawn off screen");
  }
  std::string library;
  {
    std::lock_guard<std::mutex> lock(Ctl().mutex);
    // Copied under the lock, so that the library is loaded without holding it.
    library = Ctl().eglLibrary;
  }
  // Failures from here on reach the caller through reason; a window's failure above was logged and
  // does not end the creation.
  const Api* api = gl::LoadApi(library, reason);
  if (!api) return nullptr;
  // A compatibility profile is asked for, which Start needs to read the single extension string.
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                               EGL_NONE};
  // No configuration is named, since this context draws to textures and has no EGL surface to
  // match.
  EGLContext context = api->eglCreateContext(api->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    reason = FormatText("no OpenGL 4.5 compatibility context (EGL error 0x%x)", unsigned(api->eglGetError()));
    return nullptr;
  }
  // EglContext takes the context over, so a failed Start destroys it along with the backend.
  auto backend = std::make_unique<GlBackend>(device, *api, std::make_unique<EglContext>(*api, context));
  if (!backend->Start(reason)) return nullptr;
  return backend;
}

}  // namespace platform::d3d9::detail
