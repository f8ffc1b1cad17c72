// GLSL of Direct3D's fixed-function pipeline. Matrices arrive as Direct3D keeps them (row vectors,
// rows in memory), so `M * v` in GLSL is Direct3D's `v * M`.
#include "platform/d3d9/gl/FixedFunction.h"

#include <d3d9types.h>

namespace platform::d3d9::gl {

// Mixes in the key's storage byte by byte, padding included. Keys meant to be equal therefore have
// to match in every byte, so a new field or gap in the key must be filled consistently wherever
// keys are built.
size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < sizeof key; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return static_cast<size_t>(h);
}

namespace {

std::string N(uint32_t i) { return std::to_string(i); }

// Begins both shaders because GLSL allows nothing but comments and white space ahead of the
// version directive.
const char* const kCommon = "#version 450\n";

// The vector fed to a texture transform: the coordinate's components, then 1, then 0.
std::string ExpandedTexCoord(uint32_t dims, const std::string& v) {
  // The 1 lands right after the last supplied component, so a two-component coordinate (u, v)
  // becomes (u, v, 1, 0) and the matrix's third row acts as its translation.
  switch (dims) {
    case 1: return "vec4(" + v + ".x, 1.0, 0.0, 0.0)";
    case 2: return "vec4(" + v + ".xy, 1.0, 0.0)";
    case 3: return "vec4(" + v + ".xyz, 1.0)";
    default: return v;
  }
}

std::string MaterialColor(const FixedFunctionKey& key, uint32_t source, const char* material) {
  // A vertex colour is used only if the key allows it and the vertex has it; otherwise the
  // material's uniform stands in, so the shader never names a missing attribute as a source.
  if (key.colorVertex) {
    if (source == D3DMCS_COLOR1 && key.hasColor0) return "a_color0";
    if (source == D3DMCS_COLOR2 && key.hasColor1) return "a_color1";
  }
  return material;
}

}  // namespace

// Writes a vertex shader for one key by appending text, resolving the key's choices here so that
// the shader has few branches. Later parts rely on names declared by earlier ones: both position
// branches define position and normal, which lighting, fog and texture coordinates then read in
// eye space. The varyings have to agree in location and type with those FragmentSource declares.
std::string VertexSource(const FixedFunctionKey& key) {
  std::string s = kCommon;
  s += "layout(location = 0) in vec4 a_position;\n"
       "layout(location = 1) in vec4 a_weight;\n"
       "layout(location = 3) in vec3 a_normal;\n"
       "layout(location = 5) in vec4 a_color0;\n"
       "layout(location = 6) in vec4 a_color1;\n";
  // Only sets the vertex supplies are declared; the stage loop below tests the same texDims before
  // naming one.
  for (uint32_t i = 0; i < 8; ++i)
    if (key.texDims[i]) s += "layout(location = " + N(kTexCoord0 + i) + ") in vec4 a_tex" + N(i) + ";\n";
  // Four world-view and normal matrices cover the most a blend can use: three stored weights and
  // the implied last one.
  s += "uniform mat4 u_worldView[4];\n"
       "uniform mat3 u_normalMatrix[4];\n"
       "uniform mat4 u_projection;\n"
       "uniform mat4 u_texMatrix[8];\n"
       "uniform vec4 u_viewport;\n"  // X, Y, width, height
       "uniform vec4 u_material[4];\n"  // diffuse, ambient, specular, emissive
       "uniform float u_power;\n"
       "uniform vec4 u_ambient;\n"
       "uniform vec4 u_lightDiffuse[8];\n"
       "uniform vec4 u_lightSpecular[8];\n"
       "uniform vec4 u_lightAmbient[8];\n"
       "uniform vec3 u_lightPosition[8];\n"
       "uniform vec3 u_lightDirection[8];\n"
       "uniform vec4 u_lightAttenuation[8];\n"  // a0, a1, a2, range
       "uniform vec4 u_lightSpot[8];\n"         // cos(theta / 2), cos(phi / 2), falloff
       "uniform vec4 u_fog;\n"                  // start, end, density
       "layout(location = " + N(VaryingLocation(10, 0)) + ") out vec4 v_diffuse;\n"
       "layout(location = " + N(VaryingLocation(10, 1)) + ") out vec4 v_specular;\n"
       "layout(location = " + N(VaryingLocation(11, 0)) + ") out float v_fog;\n";
  // All stages are declared whatever the key says, so the outputs always match the fragment
  // shader's inputs.
  for (uint32_t i = 0; i < kStages; ++i)
    s += "layout(location = " + N(VaryingLocation(5, i)) + ") out vec4 v_tex" + N(i) + ";\n";
  // The helper is emitted under the same condition as the calls to it further down; the two have
  // to change together.
  if (key.fog == FogKind::kVertex && !key.pretransformed) {
    s += "float FogFactor(float d) {\n";
    // Equal start and end would divide by zero, so they give 1, no fog. With start 10 and end 50,
    // a distance of 20 gives (50 - 20) / 40 = 0.75, the share of the unfogged colour that remains.
    if (key.fogMode == D3DFOG_LINEAR)
      s += "  return u_fog.y == u_fog.x ? 1.0 : clamp((u_fog.y - d) / (u_fog.y - u_fog.x), 0.0, 1.0);\n";
    else if (key.fogMode == D3DFOG_EXP)
      s += "  return clamp(exp(-u_fog.z * d), 0.0, 1.0);\n";
    else if (key.fogMode == D3DFOG_EXP2)
      s += "  return clamp(exp(-(u_fog.z * d) * (u_fog.z * d)), 0.0, 1.0);\n";
    else
      s += "  return 1.0;\n";
    s += "}\n";
  }
  s += "void main() {\n";
  if (key.pretransformed) {
    // Screen position through the viewport back to clip space (target rows run down as GL rows
    // run up from row 0), 1/rhw as w for perspective-correct interpolation.
    s += "  float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
         "  vec2 ndc = (a_position.xy + 0.5 - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0;\n"
         "  gl_Position = vec4(ndc * w, a_position.z * w, w);\n"
         "  vec3 position = vec3(0.0);\n"
         "  vec3 normal = vec3(0.0, 0.0, 1.0);\n";
  } else {
    std::string pos = "vec4(a_position.xyz, 1.0)";
    // Without weights the first matrix applies alone. A missing normal becomes zero, which makes
    // every dot product with a light 0 and leaves ambient light only.
    if (key.blendWeights == 0) {
      s += "  vec4 eye = u_worldView[0] * " + pos + ";\n";
      s += key.hasNormal ? "  vec3 normal = u_normalMatrix[0] * a_normal;\n" : "  vec3 normal = vec3(0.0);\n";
    } else {
      s += "  float weights[4];\n  float rest = 1.0;\n";
      // The last weight is not stored but is what remains of 1. With two weights of 0.5 and 0.3,
      // weights[2] becomes 0.2 and three matrices are blended. The array has four places, so
      // blendWeights must not exceed 3.
      for (uint32_t i = 0; i < key.blendWeights; ++i)
        s += "  weights[" + N(i) + "] = a_weight[" + N(i) + "];\n  rest -= a_weight[" + N(i) + "];\n";
      s += "  weights[" + N(key.blendWeights) + "] = rest;\n";
      s += "  vec4 eye = vec4(0.0);\n  vec3 normal = vec3(0.0);\n";
      s += "  for (int i = 0; i <= " + N(key.blendWeights) + "; ++i) {\n"
           "    eye += weights[i] * (u_worldView[i] * " + pos + ");\n";
      if (key.hasNormal) s += "    normal += weights[i] * (u_normalMatrix[i] * a_normal);\n";
      s += "  }\n";
    }
    // Done after blending, since a weighted sum of unit normals is generally shorter than 1. The
    // hasNormal test avoids normalizing a zero vector, which has no defined result.
    if (key.normalizeNormals && key.hasNormal) s += "  normal = normalize(normal);\n";
    // In clip space a whole pixel is 2 * w / size, so w / size is half of one: at width 640 x
    // moves by w / 640. Scaling by w makes the shift survive the perspective divide unchanged.
    s += "  vec3 position = eye.xyz;\n"
         "  gl_Position = u_projection * eye;\n"
         // Direct3D's pixel centres sit on whole coordinates, rows run down: shift half a pixel, flip y.
         "  gl_Position.x += gl_Position.w / u_viewport.z;\n"
         "  gl_Position.y = -gl_Position.y + gl_Position.w / u_viewport.w;\n";
  }

  // Colours: lit, or the vertex's own (white and black when absent).
  bool lit = key.lighting && !key.pretransformed && !key.flatProgram;
  // Each material colour is chosen per key, then combined with sums gathered over the lights.
  // Position, normal and the light uniforms all have to be in eye space for this to hold.
  if (lit) {
    s += "  vec4 md = " + MaterialColor(key, key.diffuseSource, "u_material[0]") + ";\n";
    s += "  vec4 ma = " + MaterialColor(key, key.ambientSource, "u_material[1]") + ";\n";
    s += "  vec4 ms = " + MaterialColor(key, key.specularSource, "u_material[2]") + ";\n";
    s += "  vec4 me = " + MaterialColor(key, key.emissiveSource, "u_material[3]") + ";\n";
    s += "  vec3 ambient = u_ambient.rgb;\n  vec3 diffuse = vec3(0.0);\n  vec3 specular = vec3(0.0);\n";
    // The eye is the origin of eye space, so the direction to it is the negated position. Without
    // a local viewer one direction serves all vertices, towards -z because Direct3D looks along
    // +z.
    s += key.localViewer ? "  vec3 toEye = -normalize(position);\n" : "  vec3 toEye = vec3(0.0, 0.0, -1.0);\n";
    // Stops at the first light type of zero, so active lights have to be packed at the front of
    // the key and uniforms in the same order.
    for (uint32_t i = 0; i < kLights && key.lightTypes[i]; ++i) {
      std::string n = N(i);
      // The braces give each light its own scope, so l, att and the other names can be declared
      // again for the next one.
      s += "  {\n    vec3 l;\n    float att = 1.0;\n";
      // A directional light has no distance, so att stays 1. The direction is used as it comes and
      // has to be of unit length already.
      if (key.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
        s += "    l = -u_lightDirection[" + n + "];\n";
      } else {
        // The result is 1 / (a0 + a1 * d + a2 * d * d), and 0 beyond the range. With a0 = 1, a1 =
        // 0 and a2 = 0.25, distance 2 gives q = 2 and att = 0.5. A light exactly on the vertex
        // gets a fixed direction rather than a division by zero.
        s += "    vec3 d = u_lightPosition[" + n + "] - position;\n"
             "    float dist = length(d);\n"
             "    l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);\n"
             "    vec4 k = u_lightAttenuation[" + n + "];\n"
             "    float q = k.x + k.y * dist + k.z * dist * dist;\n"
             "    att = dist > k.w ? 0.0 : (q > 0.0 ? 1.0 / q : 1.0);\n";
        // Full strength inside the inner cone, none outside the outer one, a power curve between.
        // With cosines 0.9 and 0.5 and falloff 2, rho 0.7 gives (0.2 / 0.4) squared = 0.25. Equal
        // cosines never reach the division, because one of the first two cases then applies.
        if (key.lightTypes[i] == D3DLIGHT_SPOT)
          s += "    float rho = dot(-l, u_lightDirection[" + n + "]);\n"
               "    vec4 c = u_lightSpot[" + n + "];\n"
               "    float spot = rho > c.x ? 1.0 : (rho <= c.y ? 0.0 : pow((rho - c.y) / (c.x - c.y), c.z));\n"
               "    att *= spot;\n";
      }
      // Ambient light is added before the facing test, so surfaces turned away from a light still
      // receive its ambient part.
      s += "    ambient += att * u_lightAmbient[" + n + "].rgb;\n"
           "    float nl = dot(normal, l);\n"
           "    if (nl > 0.0) {\n"
           "      diffuse += att * nl * u_lightDiffuse[" + n + "].rgb;\n";
      // The half vector between light and eye is used in place of a reflected ray. It sits inside
      // the nl test, so a light behind the surface leaves no highlight.
      if (key.specularEnable)
        s += "      vec3 h = normalize(l + toEye);\n"
             "      float nh = max(dot(normal, h), 0.0);\n"
             "      if (nh > 0.0) specular += att * pow(nh, u_power) * u_lightSpecular[" + n + "].rgb;\n";
      s += "    }\n  }\n";
    }
    // Only the colour sums are clamped; alpha comes from the diffuse source alone, untouched by
    // the lights.
    s += "  v_diffuse = vec4(clamp(me.rgb + ma.rgb * ambient + md.rgb * diffuse, 0.0, 1.0), md.a);\n"
         "  v_specular = vec4(clamp(ms.rgb * specular, 0.0, 1.0), 0.0);\n";
  } else {
    s += key.hasColor0 ? "  v_diffuse = a_color0;\n" : "  v_diffuse = vec4(1.0);\n";
    s += key.hasColor1 ? "  v_specular = a_color1;\n" : "  v_specular = vec4(0.0);\n";
  }

  // Fog factor per vertex: the specular alpha of pre-transformed vertices, else from eye distance.
  if (key.fog == FogKind::kVertex) {
    // Lighting is never on for pre-transformed vertices, so v_specular still carries the vertex's
    // own alpha here.
    if (key.pretransformed)
      s += "  v_fog = v_specular.a;\n";
    else
      s += key.rangeFog ? "  v_fog = FogFactor(length(position));\n" : "  v_fog = FogFactor(abs(position.z));\n";
  } else {
    // Written even without vertex fog so that the output always has a defined value.
    s += "  v_fog = 1.0;\n";
  }

  // Texture coordinates per stage: index, generation, transform.
  for (uint32_t i = 0; i < kStages; ++i) {
    const FixedFunctionKey::Stage& st = key.stages[i];
    std::string out = "v_tex" + N(i);
    // A stage that nothing will sample still needs its output written, so it gets zeros. The bump
    // operations are let through because they read t, and through it the coordinates, even with no
    // texture bound.
    if (!key.allCoordinates && st.texture == TextureKind::kNone && st.colorOp != D3DTOP_BUMPENVMAP &&
        st.colorOp != D3DTOP_BUMPENVMAPLUMINANCE) {
      s += "  " + out + " = vec4(0.0);\n";
      continue;
    }
    std::string in;
    uint32_t dims = 0;
    // texGen holds the upper half of Direct3D's coordinate index state, hence the shifts in the
    // labels; the lower half is the set number in texIndex.
    switch (st.texGen) {
      case D3DTSS_TCI_CAMERASPACENORMAL >> 16: in = "vec4(normal, 1.0)"; dims = 4; break;
      case D3DTSS_TCI_CAMERASPACEPOSITION >> 16: in = "vec4(position, 1.0)"; dims = 4; break;
      case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16:
        // Helper variables carry the stage number because they are declared directly in main,
        // where two stages generating coordinates would otherwise clash.
        s += "  vec3 e" + N(i) + (key.localViewer ? " = -normalize(position);\n" : " = vec3(0.0, 0.0, -1.0);\n");
        in = "vec4(2.0 * dot(e" + N(i) + ", normal) * normal - e" + N(i) + ", 1.0)";
        dims = 4;
        break;
      case D3DTSS_TCI_SPHEREMAP >> 16:
        // The usual sphere map formula: the reflected ray is divided by m and moved by 0.5 into
        // the 0 to 1 range. A ray of (0, 0, 1) has m = 4 and lands in the centre, (0.5, 0.5).
        s += "  vec3 r" + N(i) + " = reflect(normalize(position), normal);\n"
             "  float m" + N(i) + " = 2.0 * sqrt(r" + N(i) + ".x * r" + N(i) + ".x + r" + N(i) + ".y * r" + N(i) +
             ".y + (r" + N(i) + ".z + 1.0) * (r" + N(i) + ".z + 1.0));\n";
        in = "vec4(r" + N(i) + ".xy / m" + N(i) + " + 0.5, 1.0, 0.0)";
        dims = 4;
        break;
      default:
        // The bound on texIndex protects the texDims lookup. A set the vertex lacks reads as (0,
        // 0, 0, 1), already four components, so ExpandedTexCoord leaves it alone.
        if (st.texIndex < 8 && key.texDims[st.texIndex]) {
          dims = key.texDims[st.texIndex];
          in = "a_tex" + N(st.texIndex);
        } else {
          in = "vec4(0.0, 0.0, 0.0, 1.0)";
          dims = 4;
        }
        break;
    }
    // The low byte is the number of transformed components, and zero turns the transform off. The
    // projection flag lies above that byte and does not switch the matrix on by itself.
    if ((st.transformFlags & 0xFF) != 0 && !key.pretransformed)
      s += "  " + out + " = u_texMatrix[" + N(i) + "] * " + ExpandedTexCoord(dims, in) + ";\n";
    else
      s += "  " + out + " = " + in + ";\n";
  }
  s += "}\n";
  return s;
}

namespace {

std::string ArgText(uint32_t arg, uint32_t stage, bool alpha) {
  std::string base;
  // The select mask strips the modifier bits, which are applied afterwards as wrappers round the
  // chosen register.
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "v_diffuse"; break;
    case D3DTA_CURRENT: base = "current"; break;
    case D3DTA_TEXTURE: base = "t" + N(stage); break;
    case D3DTA_TFACTOR: base = "u_textureFactor"; break;
    case D3DTA_SPECULAR: base = "v_specular"; break;
    case D3DTA_TEMP: base = "temp"; break;
    case D3DTA_CONSTANT: base = "u_stageConstant[" + N(stage) + "]"; break;
    default: base = "vec4(0.0)"; break;
  }
  // Replication comes before the complement, so both together give (1.0 - x.aaaa). The parentheses
  // matter: OpText puts the text into products and appends swizzles to it.
  if (arg & D3DTA_ALPHAREPLICATE) base = base + ".aaaa";
  if (arg & D3DTA_COMPLEMENT) base = "(1.0 - " + base + ")";
  (void)alpha;
  return base;
}

// One operation on arguments a0-a2 (vec4), evaluated for the colour or the alpha channel.
std::string OpText(uint32_t op, uint32_t stage, const std::string& a0, const std::string& a1, const std::string& a2) {
  std::string t = "t" + N(stage);
  // Returns an expression without outer parentheses, so callers have to wrap it before adding a
  // swizzle or combining it further. An operation not listed yields current, leaving the running
  // colour as it was.
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X: return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + a1 + " + " + a2 + " - 0.5)";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // In the blends a1 is the result at factor 1 and a2 at factor 0, hence their swapped order
    // inside mix.
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", v_diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", " + t + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", u_textureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - " + t + ".a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_PREMODULATE: return a1;
    // The alpha written by this group is only a filler to make a vec4: the stage loop takes rgb
    // from the colour operation and works out alpha separately.
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return "vec4(" + a1 + ".rgb + " + a1 + ".a * " + a2 + ".rgb, " + a1 + ".a)";
    case D3DTOP_MODULATECOLOR_ADDALPHA: return "vec4(" + a1 + ".rgb * " + a2 + ".rgb + " + a1 + ".a, " + a1 + ".a)";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
      return "vec4((1.0 - " + a1 + ".a) * " + a2 + ".rgb + " + a1 + ".rgb, " + a1 + ".a)";
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
      return "vec4((1.0 - " + a1 + ".rgb) * " + a2 + ".rgb + " + a1 + ".a, " + a1 + ".a)";
    case D3DTOP_DOTPRODUCT3:
      // Inputs stored in 0 to 1 are spread to -1 to 1 before the dot product, so (0.5, 0.5, 1.0)
      // stands for (0, 0, 1), and with itself gives 1. The result fills all four channels, and the
      // stage loop uses its alpha.
      return "vec4(clamp(dot((" + a1 + ".rgb - 0.5) * 2.0, (" + a2 + ".rgb - 0.5) * 2.0), 0.0, 1.0))";
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: return "current";
  }
}

// Decides whether the stage declares its variable t, so it has to be true whenever OpText or
// ArgText could name it; otherwise the shader would not compile. It checks all three arguments
// without asking which ones the operation uses, which can cost a spare sample but never a missing
// one.
bool UsesTexture(const FixedFunctionKey::Stage& st) {
  auto reads = [](uint32_t arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
  bool colorOn = st.colorOp != D3DTOP_DISABLE;
  // Alpha counts only while the colour operation is on, because a disabled colour operation ends
  // the whole chain.
  bool alphaOn = colorOn && st.alphaOp != D3DTOP_DISABLE;
  if (st.colorOp == D3DTOP_BLENDTEXTUREALPHA || st.colorOp == D3DTOP_BLENDTEXTUREALPHAPM ||
      st.colorOp == D3DTOP_BUMPENVMAP || st.colorOp == D3DTOP_BUMPENVMAPLUMINANCE)
    return true;
  if (alphaOn && (st.alphaOp == D3DTOP_BLENDTEXTUREALPHA || st.alphaOp == D3DTOP_BLENDTEXTUREALPHAPM)) return true;
  for (int k = 0; k < 3; ++k) {
    if (colorOn && reads(st.colorArg[k])) return true;
    if (alphaOn && reads(st.alphaArg[k])) return true;
  }
  return false;
}

}  // namespace

// Turns the stage states into a straight run of GLSL: sample, combine, then alpha test, specular
// and fog. Registers current and temp carry values from stage to stage, and two flags here
// remember whether the previous stage left a bump offset or a luminance.
std::string FragmentSource(const FixedFunctionKey& key) {
  std::string s = kCommon;
  s += "layout(location = " + N(VaryingLocation(10, 0)) + ") in vec4 v_diffuse;\n"
       "layout(location = " + N(VaryingLocation(10, 1)) + ") in vec4 v_specular;\n"
       "layout(location = " + N(VaryingLocation(11, 0)) + ") in float v_fog;\n";
  for (uint32_t i = 0; i < kStages; ++i)
    s += "layout(location = " + N(VaryingLocation(5, i)) + ") in vec4 v_tex" + N(i) + ";\n";
  s += "layout(location = 0) out vec4 o_color;\n";
  // Returns before any sampler or uniform is declared, so this variant needs no textures or state
  // to draw its one constant colour.
  if (key.flatProgram) {
    s += "void main() {\n  o_color = vec4(1.0, 0.0, 1.0, 1.0);\n}\n";
    return s;
  }
  for (uint32_t i = 0; i < kStages; ++i) {
    // The sampler type follows the texture kind in the key. A stage with neither kind declares
    // none and takes constant white below.
    if (key.stages[i].texture == TextureKind::k2D) s += "uniform sampler2D u_texture" + N(i) + ";\n";
    if (key.stages[i].texture == TextureKind::kCube) s += "uniform samplerCube u_texture" + N(i) + ";\n";
  }
  s += "uniform vec4 u_textureFactor;\n"
       "uniform vec4 u_stageConstant[8];\n"
       "uniform vec4 u_bumpMatrix[8];\n"     // 00, 01, 10, 11
       "uniform vec4 u_bumpLuminance[8];\n"  // scale, offset
       "uniform float u_alphaReference;\n"
       "uniform vec4 u_fogColor;\n"
       "uniform vec4 u_fog;\n"
       "void main() {\n"
       "  vec4 current = v_diffuse;\n"
       "  vec4 temp = vec4(0.0);\n"
       "  vec2 bump = vec2(0.0);\n"
       "  float luminance = 1.0;\n";
  bool bumpBefore = false, luminanceBefore = false;
  for (uint32_t i = 0; i < kStages; ++i) {
    const FixedFunctionKey::Stage& st = key.stages[i];
    // The first disabled stage ends the chain, whatever the later ones contain.
    if (st.colorOp == D3DTOP_DISABLE) break;
    std::string n = N(i);
    std::string t = "t" + n;
    if (UsesTexture(st)) {
      std::string coord = "v_tex" + n;
      uint32_t count = st.transformFlags & 0xFF;
      // The divisor is the last transformed component: a count of 3 divides by v_tex[2], a count
      // of 4 by v_tex[3]. One component alone has nothing to be divided by, hence the lower limit.
      bool projected = (st.transformFlags & D3DTTFF_PROJECTED) && count >= 2 && !key.pretransformed;
      std::string divisor = projected ? std::string("v_tex") + n + "[" + N(count - 1) + "]" : "";
      if (st.texture == TextureKind::k2D) {
        std::string uv = projected ? "(" + coord + ".xy / " + divisor + ")" : coord + ".xy";
        // Added after the projective divide, so the offset is in final texture coordinates. Cube
        // lookups take no offset.
        if (bumpBefore) uv = "(" + uv + " + bump)";
        s += "  vec4 " + t + " = texture(u_texture" + n + ", " + uv + ");\n";
      } else if (st.texture == TextureKind::kCube) {
        std::string v = projected ? "(" + coord + ".xyz / " + divisor + ")" : coord + ".xyz";
        s += "  vec4 " + t + " = texture(u_texture" + n + ", " + v + ");\n";
      } else {
        s += "  vec4 " + t + " = vec4(1.0);\n";  // no texture bound samples white
      }
      if (luminanceBefore) s += "  " + t + ".rgb *= luminance;\n";
    }
    // Cleared only after this stage has had its use of them, so an offset or luminance reaches the
    // very next stage and no further.
    bumpBefore = luminanceBefore = false;
    if (st.colorOp == D3DTOP_BUMPENVMAP || st.colorOp == D3DTOP_BUMPENVMAPLUMINANCE) {
      // du, dv through the bump matrix offset the next stage's coordinates.
      s += "  bump = vec2(u_bumpMatrix[" + n + "].x * " + t + ".r + u_bumpMatrix[" + n + "].z * " + t + ".g, u_bumpMatrix[" +
           n + "].y * " + t + ".r + u_bumpMatrix[" + n + "].w * " + t + ".g);\n";
      bumpBefore = true;
      if (st.colorOp == D3DTOP_BUMPENVMAPLUMINANCE) {
        // Scale and offset are applied to the blue channel: 0.5 with scale 1 and offset 0.25 gives
        // 0.75, which darkens the next stage's texel.
        s += "  luminance = clamp(" + t + ".b * u_bumpLuminance[" + n + "].x + u_bumpLuminance[" + n + "].y, 0.0, 1.0);\n";
        luminanceBefore = true;
      }
      // A bump stage writes no register; current passes on unchanged to the stage after it.
      continue;
    }
    // Each stage is clamped before the next reads it, since doubling and adding can leave the
    // range: 2.0 * 0.8 * 0.9 = 1.44 is stored as 1.
    std::string c = "clamp(" +
                    OpText(st.colorOp, i, ArgText(st.colorArg[0], i, false), ArgText(st.colorArg[1], i, false),
                           ArgText(st.colorArg[2], i, false)) +
                    ", 0.0, 1.0)";
    std::string target = (st.result & D3DTA_SELECTMASK) == D3DTA_TEMP ? "temp" : "current";
    // Colour and alpha are both worked out into locals before the register is written, so the
    // alpha operation still sees the old current. The braces let each stage reuse the names c and
    // a.
    s += "  {\n    vec4 c = " + c + ";\n";
    if (st.colorOp == D3DTOP_DOTPRODUCT3) {
      s += "    float a = c.a;\n";
    } else if (st.alphaOp == D3DTOP_DISABLE) {
      // With its alpha operation off, a stage carries on the alpha of current, even when it writes
      // to temp.
      s += "    float a = current.a;\n";
    } else {
      // The parentheses round the operation make .a apply to the whole expression; without them it
      // would bind to the last operand alone.
      s += "    float a = clamp((" +
           OpText(st.alphaOp, i, ArgText(st.alphaArg[0], i, true), ArgText(st.alphaArg[1], i, true),
                  ArgText(st.alphaArg[2], i, true)) +
           ").a, 0.0, 1.0);\n";
    }
    s += "    " + target + " = vec4(c.rgb, a);\n  }\n";
  }
  // A zero function counts as no test, like the one that always passes.
  if (key.alphaFunc && key.alphaFunc != D3DCMP_ALWAYS) {
    // Indexed by Direct3D's comparison values, which run from 1 to 8, so the order must not change
    // and the first entry only fills place 0.
    static const char* const kCompare[] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
    // Alpha is rounded to a whole step of 255 so that equality tests work: 0.5 becomes 128. The
    // reference uniform therefore has to be on the 0 to 255 scale as well.
    std::string a = "floor(current.a * 255.0 + 0.5)";
    if (key.alphaFunc == D3DCMP_NEVER)
      s += "  discard;\n";
    else if (key.alphaFunc < 9)
      s += "  if (!(" + a + " " + kCompare[key.alphaFunc] + " u_alphaReference)) discard;\n";
  }
  // Comes before fog so that highlights fade with distance too. Neither step touches alpha, so
  // what is written is the value the alpha test saw.
  if (key.specularEnable) s += "  current.rgb = clamp(current.rgb + v_specular.rgb, 0.0, 1.0);\n";
  if (key.fog == FogKind::kVertex) {
    s += "  current.rgb = mix(u_fogColor.rgb, current.rgb, clamp(v_fog, 0.0, 1.0));\n";
  } else if (key.fog == FogKind::kTable) {
    // gl_FragCoord.w holds 1 / w, so inverting it gives back the clip-space w. The other choice is
    // the depth buffer value, and start and end have to be in the same units as the one chosen.
    s += key.wFog ? "  float depth = 1.0 / gl_FragCoord.w;\n" : "  float depth = gl_FragCoord.z;\n";
    if (key.fogMode == D3DFOG_LINEAR)
      s += "  float f = u_fog.y == u_fog.x ? 1.0 : clamp((u_fog.y - depth) / (u_fog.y - u_fog.x), 0.0, 1.0);\n";
    else if (key.fogMode == D3DFOG_EXP)
      s += "  float f = clamp(exp(-u_fog.z * depth), 0.0, 1.0);\n";
    else
      s += "  float f = clamp(exp(-(u_fog.z * depth) * (u_fog.z * depth)), 0.0, 1.0);\n";
    // A factor of 1 keeps the colour and 0 gives pure fog colour, the same direction as the vertex
    // fog above.
    s += "  current.rgb = mix(u_fogColor.rgb, current.rgb, f);\n";
  }
  s += "  o_color = current;\n}\n";
  return s;
}

}  // namespace platform::d3d9::gl
