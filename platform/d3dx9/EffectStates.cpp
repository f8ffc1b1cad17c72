// The states an effect pass or sampler_state block may set, and the names of their values.
#include <cstring>

#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/EffectModel.h"

namespace platform::d3dx9::detail {

namespace {

// Maps the state names and value words of effect descriptions to Direct3D 9 numbers through
// constant tables. LookUpState turns a name into a family and a type number. StateValue takes that
// pair, finds the table row again through FindState, and converts the assignment in the way the
// row's Values kind demands, asking LookUpValueName for words. Callers therefore run LookUpState
// first and pass its results on. The tables are never modified, and neither function keeps
// anything between calls.
struct ValueName {
  const char* name;
  DWORD value;
};

// Says how a state's value is read. Number, Float and Bool have no name table: Float decides how
// numbers are stored, and Bool words are handled in StateValue. Each other kind has one table and
// needs a GE_FX_NAMES line in LookUpValueName, or its words are refused.
enum class Values { Number, Float, Bool, ZBuffer, Fill, Shade, Blend, Cull, Cmp, StencilOp, Fog, BlendOp,
                    MaterialSource, VertexBlend, Address, Filter, TextureOp, TextureArg, TransformFlags };

// TRUE and FALSE are listed here because ZEnable has a third value, so it can't use the Bool kind
// and its two words.
const ValueName kZBufferNames[] = {{"FALSE", 0}, {"TRUE", 1}, {"USEW", 2}};
const ValueName kFillNames[] = {{"POINT", 1}, {"WIREFRAME", 2}, {"SOLID", 3}};
const ValueName kShadeNames[] = {{"FLAT", 1}, {"GOURAUD", 2}, {"PHONG", 3}};
// The numbers are those of D3DBLEND, which starts at 1. The same word can differ between tables:
// ZERO is 1 here but 2 as a stencil operation, so a word has meaning only together with its state.
const ValueName kBlendNames[] = {{"ZERO", 1},          {"ONE", 2},          {"SRCCOLOR", 3},     {"INVSRCCOLOR", 4},
                                 {"SRCALPHA", 5},      {"INVSRCALPHA", 6},  {"DESTALPHA", 7},    {"INVDESTALPHA", 8},
                                 {"DESTCOLOR", 9},     {"INVDESTCOLOR", 10}, {"SRCALPHASAT", 11}, {"BOTHSRCALPHA", 12},
                                 {"BOTHINVSRCALPHA", 13}, {"BLENDFACTOR", 14}, {"INVBLENDFACTOR", 15}};
// NONE is 1 here, as in D3DCULL, while it is 0 for fog and filters. A zero is therefore not a way
// to switch culling off.
const ValueName kCullNames[] = {{"NONE", 1}, {"CW", 2}, {"CCW", 3}};
// Shared by the depth, alpha and stencil tests, including the counterclockwise stencil function.
const ValueName kCmpNames[] = {{"NEVER", 1},   {"LESS", 2},     {"EQUAL", 3},        {"LESSEQUAL", 4},
                               {"GREATER", 5}, {"NOTEQUAL", 6}, {"GREATEREQUAL", 7}, {"ALWAYS", 8}};
// INCRSAT and DECRSAT stop at the limits of the stencil range, while INCR and DECR wrap around.
const ValueName kStencilOpNames[] = {{"KEEP", 1},    {"ZERO", 2},   {"REPLACE", 3}, {"INCRSAT", 4},
                                     {"DECRSAT", 5}, {"INVERT", 6}, {"INCR", 7},    {"DECR", 8}};
const ValueName kFogNames[] = {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}};
const ValueName kBlendOpNames[] = {{"ADD", 1}, {"SUBTRACT", 2}, {"REVSUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
const ValueName kMaterialSourceNames[] = {{"MATERIAL", 0}, {"COLOR1", 1}, {"COLOR2", 2}};
// The last two values don't continue the count: D3DVERTEXBLENDFLAGS gives tweening 255 and zero
// weights 256, so a value can't be worked out from its position in the table.
const ValueName kVertexBlendNames[] = {{"DISABLE", 0},  {"1WEIGHTS", 1},  {"2WEIGHTS", 2},
                                       {"3WEIGHTS", 3}, {"TWEENING", 255}, {"0WEIGHTS", 256}};
const ValueName kAddressNames[] = {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRRORONCE", 5}};
// The jump from 3 to 6 follows D3DTEXTUREFILTERTYPE. Closing the gap would send wrong filters to
// the device.
const ValueName kFilterNames[] = {{"NONE", 0},        {"POINT", 1},         {"LINEAR", 2},
                                  {"ANISOTROPIC", 3}, {"PYRAMIDALQUAD", 6}, {"GAUSSIANQUAD", 7}};
const ValueName kTextureOpNames[] = {
    {"DISABLE", 1},                  {"SELECTARG1", 2},                {"SELECTARG2", 3},
    {"MODULATE", 4},                 {"MODULATE2X", 5},                {"MODULATE4X", 6},
    {"ADD", 7},                      {"ADDSIGNED", 8},                 {"ADDSIGNED2X", 9},
    {"SUBTRACT", 10},                {"ADDSMOOTH", 11},                {"BLENDDIFFUSEALPHA", 12},
    {"BLENDTEXTUREALPHA", 13},       {"BLENDFACTORALPHA", 14},         {"BLENDTEXTUREALPHAPM", 15},
    {"BLENDCURRENTALPHA", 16},       {"PREMODULATE", 17},              {"MODULATEALPHA_ADDCOLOR", 18},
    {"MODULATECOLOR_ADDALPHA", 19},  {"MODULATEINVALPHA_ADDCOLOR", 20}, {"MODULATEINVCOLOR_ADDALPHA", 21},
    {"BUMPENVMAP", 22},              {"BUMPENVMAPLUMINANCE", 23},      {"DOTPRODUCT3", 24},
    {"MULTIPLYADD", 25},             {"LERP", 26}};
// These words select a source only. Modifier bits have no names here, but a number can carry them:
// 2 for TEXTURE plus 16 for D3DTA_COMPLEMENT is written as 18.
const ValueName kTextureArgNames[] = {{"DIFFUSE", 0}, {"CURRENT", 1}, {"TEXTURE", 2}, {"TFACTOR", 3},
                                      {"SPECULAR", 4}, {"TEMP", 5},   {"CONSTANT", 6}};
// PROJECTED is a flag meant to be combined with a count, yet a word assignment yields a single
// table value. COUNT3 with PROJECTED has to be given as the number 3 + 256 = 259.
const ValueName kTransformFlagNames[] = {{"DISABLE", 0}, {"COUNT1", 1}, {"COUNT2", 2},
                                         {"COUNT3", 3},  {"COUNT4", 4}, {"PROJECTED", 256}};

// One row ties a name to its family, its number within that family, and the way its values are
// read. The number alone doesn't identify a state, as the families count separately.
struct StateName {
  const char* name;
  StateFamily family;
  DWORD type;
  Values values;
};

// Both lookups scan from the top and take the first match, so names must stay unique without
// regard to case, and family and type pairs must stay unique too. Float marks states whose DWORD
// holds the bits of a float, such as FogStart or DepthBias; marking one as Number would store 1 as
// the integer 1 instead of 0x3F800000. The texture and shader assignments have no rows because the
// effect builder handles them before it looks here.
const StateName kStateNames[] = {
    {"ZEnable", StateFamily::Render, D3DRS_ZENABLE, Values::ZBuffer},
    {"FillMode", StateFamily::Render, D3DRS_FILLMODE, Values::Fill},
    {"ShadeMode", StateFamily::Render, D3DRS_SHADEMODE, Values::Shade},
    {"ZWriteEnable", StateFamily::Render, D3DRS_ZWRITEENABLE, Values::Bool},
    {"AlphaTestEnable", StateFamily::Render, D3DRS_ALPHATESTENABLE, Values::Bool},
    {"LastPixel", StateFamily::Render, D3DRS_LASTPIXEL, Values::Bool},
    {"SrcBlend", StateFamily::Render, D3DRS_SRCBLEND, Values::Blend},
    {"DestBlend", StateFamily::Render, D3DRS_DESTBLEND, Values::Blend},
    {"CullMode", StateFamily::Render, D3DRS_CULLMODE, Values::Cull},
    {"ZFunc", StateFamily::Render, D3DRS_ZFUNC, Values::Cmp},
    {"AlphaRef", StateFamily::Render, D3DRS_ALPHAREF, Values::Number},
    {"AlphaFunc", StateFamily::Render, D3DRS_ALPHAFUNC, Values::Cmp},
    {"DitherEnable", StateFamily::Render, D3DRS_DITHERENABLE, Values::Bool},
    {"AlphaBlendEnable", StateFamily::Render, D3DRS_ALPHABLENDENABLE, Values::Bool},
    {"FogEnable", StateFamily::Render, D3DRS_FOGENABLE, Values::Bool},
    {"SpecularEnable", StateFamily::Render, D3DRS_SPECULARENABLE, Values::Bool},
    {"FogColor", StateFamily::Render, D3DRS_FOGCOLOR, Values::Number},
    {"FogTableMode", StateFamily::Render, D3DRS_FOGTABLEMODE, Values::Fog},
    {"FogStart", StateFamily::Render, D3DRS_FOGSTART, Values::Float},
    {"FogEnd", StateFamily::Render, D3DRS_FOGEND, Values::Float},
    {"FogDensity", StateFamily::Render, D3DRS_FOGDENSITY, Values::Float},
    {"RangeFogEnable", StateFamily::Render, D3DRS_RANGEFOGENABLE, Values::Bool},
    {"StencilEnable", StateFamily::Render, D3DRS_STENCILENABLE, Values::Bool},
    {"StencilFail", StateFamily::Render, D3DRS_STENCILFAIL, Values::StencilOp},
    {"StencilZFail", StateFamily::Render, D3DRS_STENCILZFAIL, Values::StencilOp},
    {"StencilPass", StateFamily::Render, D3DRS_STENCILPASS, Values::StencilOp},
    {"StencilFunc", StateFamily::Render, D3DRS_STENCILFUNC, Values::Cmp},
    {"StencilRef", StateFamily::Render, D3DRS_STENCILREF, Values::Number},
    {"StencilMask", StateFamily::Render, D3DRS_STENCILMASK, Values::Number},
    {"StencilWriteMask", StateFamily::Render, D3DRS_STENCILWRITEMASK, Values::Number},
    {"TextureFactor", StateFamily::Render, D3DRS_TEXTUREFACTOR, Values::Number},
    {"Wrap0", StateFamily::Render, D3DRS_WRAP0, Values::Number},
    {"Wrap1", StateFamily::Render, D3DRS_WRAP1, Values::Number},
    {"Wrap2", StateFamily::Render, D3DRS_WRAP2, Values::Number},
    {"Wrap3", StateFamily::Render, D3DRS_WRAP3, Values::Number},
    {"Wrap4", StateFamily::Render, D3DRS_WRAP4, Values::Number},
    {"Wrap5", StateFamily::Render, D3DRS_WRAP5, Values::Number},
    {"Wrap6", StateFamily::Render, D3DRS_WRAP6, Values::Number},
    {"Wrap7", StateFamily::Render, D3DRS_WRAP7, Values::Number},
    {"Clipping", StateFamily::Render, D3DRS_CLIPPING, Values::Bool},
    {"Lighting", StateFamily::Render, D3DRS_LIGHTING, Values::Bool},
    {"Ambient", StateFamily::Render, D3DRS_AMBIENT, Values::Number},
    {"FogVertexMode", StateFamily::Render, D3DRS_FOGVERTEXMODE, Values::Fog},
    {"ColorVertex", StateFamily::Render, D3DRS_COLORVERTEX, Values::Bool},
    {"LocalViewer", StateFamily::Render, D3DRS_LOCALVIEWER, Values::Bool},
    {"NormalizeNormals", StateFamily::Render, D3DRS_NORMALIZENORMALS, Values::Bool},
    {"DiffuseMaterialSource", StateFamily::Render, D3DRS_DIFFUSEMATERIALSOURCE, Values::MaterialSource},
    {"SpecularMaterialSource", StateFamily::Render, D3DRS_SPECULARMATERIALSOURCE, Values::MaterialSource},
    {"AmbientMaterialSource", StateFamily::Render, D3DRS_AMBIENTMATERIALSOURCE, Values::MaterialSource},
    {"EmissiveMaterialSource", StateFamily::Render, D3DRS_EMISSIVEMATERIALSOURCE, Values::MaterialSource},
    {"VertexBlend", StateFamily::Render, D3DRS_VERTEXBLEND, Values::VertexBlend},
    {"ClipPlaneEnable", StateFamily::Render, D3DRS_CLIPPLANEENABLE, Values::Number},
    {"PointSize", StateFamily::Render, D3DRS_POINTSIZE, Values::Float},
    {"PointSize_Min", StateFamily::Render, D3DRS_POINTSIZE_MIN, Values::Float},
    {"PointSpriteEnable", StateFamily::Render, D3DRS_POINTSPRITEENABLE, Values::Bool},
    {"PointScaleEnable", StateFamily::Render, D3DRS_POINTSCALEENABLE, Values::Bool},
    {"PointScale_A", StateFamily::Render, D3DRS_POINTSCALE_A, Values::Float},
    {"PointScale_B", StateFamily::Render, D3DRS_POINTSCALE_B, Values::Float},
    {"PointScale_C", StateFamily::Render, D3DRS_POINTSCALE_C, Values::Float},
    {"MultiSampleAntialias", StateFamily::Render, D3DRS_MULTISAMPLEANTIALIAS, Values::Bool},
    {"MultiSampleMask", StateFamily::Render, D3DRS_MULTISAMPLEMASK, Values::Number},
    {"PointSize_Max", StateFamily::Render, D3DRS_POINTSIZE_MAX, Values::Float},
    {"IndexedVertexBlendEnable", StateFamily::Render, D3DRS_INDEXEDVERTEXBLENDENABLE, Values::Bool},
    {"ColorWriteEnable", StateFamily::Render, D3DRS_COLORWRITEENABLE, Values::Number},
    {"TweenFactor", StateFamily::Render, D3DRS_TWEENFACTOR, Values::Float},
    {"BlendOp", StateFamily::Render, D3DRS_BLENDOP, Values::BlendOp},
    {"ScissorTestEnable", StateFamily::Render, D3DRS_SCISSORTESTENABLE, Values::Bool},
    {"SlopeScaleDepthBias", StateFamily::Render, D3DRS_SLOPESCALEDEPTHBIAS, Values::Float},
    {"AntialiasedLineEnable", StateFamily::Render, D3DRS_ANTIALIASEDLINEENABLE, Values::Bool},
    {"TwoSidedStencilMode", StateFamily::Render, D3DRS_TWOSIDEDSTENCILMODE, Values::Bool},
    {"CCW_StencilFail", StateFamily::Render, D3DRS_CCW_STENCILFAIL, Values::StencilOp},
    {"CCW_StencilZFail", StateFamily::Render, D3DRS_CCW_STENCILZFAIL, Values::StencilOp},
    {"CCW_StencilPass", StateFamily::Render, D3DRS_CCW_STENCILPASS, Values::StencilOp},
    {"CCW_StencilFunc", StateFamily::Render, D3DRS_CCW_STENCILFUNC, Values::Cmp},
    {"ColorWriteEnable1", StateFamily::Render, D3DRS_COLORWRITEENABLE1, Values::Number},
    {"ColorWriteEnable2", StateFamily::Render, D3DRS_COLORWRITEENABLE2, Values::Number},
    {"ColorWriteEnable3", StateFamily::Render, D3DRS_COLORWRITEENABLE3, Values::Number},
    {"BlendFactor", StateFamily::Render, D3DRS_BLENDFACTOR, Values::Number},
    {"SRGBWriteEnable", StateFamily::Render, D3DRS_SRGBWRITEENABLE, Values::Bool},
    {"DepthBias", StateFamily::Render, D3DRS_DEPTHBIAS, Values::Float},
    {"SeparateAlphaBlendEnable", StateFamily::Render, D3DRS_SEPARATEALPHABLENDENABLE, Values::Bool},
    {"SrcBlendAlpha", StateFamily::Render, D3DRS_SRCBLENDALPHA, Values::Blend},
    {"DestBlendAlpha", StateFamily::Render, D3DRS_DESTBLENDALPHA, Values::Blend},
    {"BlendOpAlpha", StateFamily::Render, D3DRS_BLENDOPALPHA, Values::BlendOp},
    {"AddressU", StateFamily::Sampler, D3DSAMP_ADDRESSU, Values::Address},
    {"AddressV", StateFamily::Sampler, D3DSAMP_ADDRESSV, Values::Address},
    {"AddressW", StateFamily::Sampler, D3DSAMP_ADDRESSW, Values::Address},
    {"BorderColor", StateFamily::Sampler, D3DSAMP_BORDERCOLOR, Values::Number},
    {"MagFilter", StateFamily::Sampler, D3DSAMP_MAGFILTER, Values::Filter},
    {"MinFilter", StateFamily::Sampler, D3DSAMP_MINFILTER, Values::Filter},
    {"MipFilter", StateFamily::Sampler, D3DSAMP_MIPFILTER, Values::Filter},
    {"MipMapLodBias", StateFamily::Sampler, D3DSAMP_MIPMAPLODBIAS, Values::Float},
    {"MaxMipLevel", StateFamily::Sampler, D3DSAMP_MAXMIPLEVEL, Values::Number},
    {"MaxAnisotropy", StateFamily::Sampler, D3DSAMP_MAXANISOTROPY, Values::Number},
    {"SRGBTexture", StateFamily::Sampler, D3DSAMP_SRGBTEXTURE, Values::Bool},
    {"ColorOp", StateFamily::Stage, D3DTSS_COLOROP, Values::TextureOp},
    {"ColorArg0", StateFamily::Stage, D3DTSS_COLORARG0, Values::TextureArg},
    {"ColorArg1", StateFamily::Stage, D3DTSS_COLORARG1, Values::TextureArg},
    {"ColorArg2", StateFamily::Stage, D3DTSS_COLORARG2, Values::TextureArg},
    {"AlphaOp", StateFamily::Stage, D3DTSS_ALPHAOP, Values::TextureOp},
    {"AlphaArg0", StateFamily::Stage, D3DTSS_ALPHAARG0, Values::TextureArg},
    {"AlphaArg1", StateFamily::Stage, D3DTSS_ALPHAARG1, Values::TextureArg},
    {"AlphaArg2", StateFamily::Stage, D3DTSS_ALPHAARG2, Values::TextureArg},
    {"ResultArg", StateFamily::Stage, D3DTSS_RESULTARG, Values::TextureArg},
    {"BumpEnvMat00", StateFamily::Stage, D3DTSS_BUMPENVMAT00, Values::Float},
    {"BumpEnvMat01", StateFamily::Stage, D3DTSS_BUMPENVMAT01, Values::Float},
    {"BumpEnvMat10", StateFamily::Stage, D3DTSS_BUMPENVMAT10, Values::Float},
    {"BumpEnvMat11", StateFamily::Stage, D3DTSS_BUMPENVMAT11, Values::Float},
    {"BumpEnvLScale", StateFamily::Stage, D3DTSS_BUMPENVLSCALE, Values::Float},
    {"BumpEnvLOffset", StateFamily::Stage, D3DTSS_BUMPENVLOFFSET, Values::Float},
    {"TexCoordIndex", StateFamily::Stage, D3DTSS_TEXCOORDINDEX, Values::Number},
    {"TextureTransformFlags", StateFamily::Stage, D3DTSS_TEXTURETRANSFORMFLAGS, Values::TransformFlags},
    {"Constant", StateFamily::Stage, D3DTSS_CONSTANT, Values::Number},
};

// Compares family as well as type because the numbers overlap: D3DSAMP_ADDRESSU and D3DTSS_COLOROP
// are both 1. The returned pointer refers to the constant table and stays valid; nullptr means
// that no row has the pair.
const StateName* FindState(StateFamily family, DWORD type) {
  for (const StateName& s : kStateNames)
    if (s.family == family && s.type == type) return &s;
  return nullptr;
}

// Picks the table for the kind, then searches it without regard to case. On a miss, value is left
// as it was.
bool LookUpValueName(Values values, const std::string& word, DWORD& value) {
  const ValueName* first = nullptr;
  size_t count = 0;
  switch (values) {
// The count is taken with sizeof on the array itself. It can't be taken from first, which is a
// plain pointer and has lost the array's length.
#define GE_FX_NAMES(kind, table) \
  case Values::kind:             \
    first = table;               \
    count = sizeof(table) / sizeof(table[0]); \
    break;
    GE_FX_NAMES(ZBuffer, kZBufferNames)
    GE_FX_NAMES(Fill, kFillNames)
    GE_FX_NAMES(Shade, kShadeNames)
    GE_FX_NAMES(Blend, kBlendNames)
    GE_FX_NAMES(Cull, kCullNames)
    GE_FX_NAMES(Cmp, kCmpNames)
    GE_FX_NAMES(StencilOp, kStencilOpNames)
    GE_FX_NAMES(Fog, kFogNames)
    GE_FX_NAMES(BlendOp, kBlendOpNames)
    GE_FX_NAMES(MaterialSource, kMaterialSourceNames)
    GE_FX_NAMES(VertexBlend, kVertexBlendNames)
    GE_FX_NAMES(Address, kAddressNames)
    GE_FX_NAMES(Filter, kFilterNames)
    GE_FX_NAMES(TextureOp, kTextureOpNames)
    GE_FX_NAMES(TextureArg, kTextureArgNames)
    GE_FX_NAMES(TransformFlags, kTransformFlagNames)
#undef GE_FX_NAMES
    default:
      // Number, Float and Bool end here, so a word given to such a state is refused unless
      // StateValue has already accepted it as true or false.
      return false;
  }
  for (size_t i = 0; i < count; ++i) {
    if (EqualsNoCase(word, first[i].name)) {
      value = first[i].value;
      return true;
    }
  }
  return false;
}

}  // namespace

// Matches without regard to case, so "zenable" finds ZEnable. On false, family and type are not
// written, and callers must test the result before they read them.
bool LookUpState(const std::string& name, StateFamily& family, DWORD& type) {
  for (const StateName& s : kStateNames) {
    if (EqualsNoCase(name, s.name)) {
      family = s.family;
      type = s.type;
      return true;
    }
  }
  return false;
}

bool StateValue(StateFamily family, DWORD type, const StateAssignment& assignment, DWORD& value, std::string& error) {
  // The caller passes only family and type, so the row is looked up again for its value kind and
  // for the spelling used in messages.
  const StateName* state = FindState(family, type);
  if (!state) {
    error = "unknown state";
    return false;
  }
  // A number is accepted for every state, even one with value names, and is not checked against
  // the table: CullMode = 2 stores the same value as CW, and 9 would be stored as well.
  if (assignment.kind == StateAssignment::Kind::Number) {
    if (state->values == Values::Float) {
      float f = static_cast<float>(assignment.number);
      // The device takes float states as raw bits in a DWORD, so the bits are copied and not
      // converted: 1.5 is stored as 0x3FC00000, where a conversion would give 1.
      std::memcpy(&value, &f, 4);
      return true;
    }
    double n = assignment.number;
    // The range spans both signed and unsigned 32-bit numbers, so -1 and a colour such as
    // 4294967295 both pass. The limits are tested before the cast, which keeps a huge number from
    // overflowing int64_t. The last test finds fractions: 2.5 becomes 2, which differs from 2.5,
    // and is refused.
    if (n < -2147483648.0 || n > 4294967295.0 || n != static_cast<double>(static_cast<int64_t>(n))) {
      error = FormatText("state '%s' takes a whole number", state->name);
      return false;
    }
    // Going through int64_t keeps negative numbers defined, as converting a negative double
    // straight to an unsigned type is not. The second cast wraps, so -1 becomes 0xFFFFFFFF.
    value = static_cast<DWORD>(static_cast<int64_t>(n));
    return true;
  }
  if (assignment.kind == StateAssignment::Kind::Word) {
    // Only Bool states take this path. ZEnable finds its TRUE and FALSE in its own table through
    // the lookup below.
    if (state->values == Values::Bool && (EqualsNoCase(assignment.word, "true") || EqualsNoCase(assignment.word, "false"))) {
      // The comparison result is the value itself: true stores 1 and false stores 0.
      value = EqualsNoCase(assignment.word, "true");
      return true;
    }
    // A word on a Number or Float state fails here too and gets the message below, which names
    // both the word and the state.
    if (LookUpValueName(state->values, assignment.word, value)) return true;
    error = FormatText("'%s' is no value of state '%s'", assignment.word.c_str(), state->name);
    return false;
  }
  // Reached by the remaining kinds, such as NULL, a reference in < > or a compile expression, none
  // of which gives a plain state value.
  error = FormatText("state '%s' takes a number or a value name", state->name);
  return false;
}

}  // namespace platform::d3dx9::detail
