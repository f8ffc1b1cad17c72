// IDirect3DDevice9 state: render, stage and sampler states, textures, transforms, viewport,
// material, lights, constants, streams, indices, declarations and shaders.
#include <cstring>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

namespace {

// The stage state numbers have gaps, so the valid ones are tested as three ranges and a single
// value; 12, for example, lies between the first two ranges and is refused. The result guards the
// index into the stage state table.
bool IsStageStateNumber(DWORD type) {
  return (type >= D3DTSS_COLOROP && type <= D3DTSS_TEXCOORDINDEX) ||
         (type >= D3DTSS_BUMPENVLSCALE && type <= D3DTSS_TEXTURETRANSFORMFLAGS) ||
         (type >= D3DTSS_COLORARG0 && type <= D3DTSS_RESULTARG) || type == D3DTSS_CONSTANT;
}

// Accepts view, projection, the eight texture matrices and the 256 world matrices at 256 to 511.
// D3DTS_WORLDMATRIX(3) is 259 and passes, while 4 falls in a gap and is refused.
bool IsTransformNumber(DWORD state) {
  return state == D3DTS_VIEW || state == D3DTS_PROJECTION || (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) ||
         (state >= 256 && state < 512);
}

}  // namespace

// From pixel shader 2.0 on there are 16 samplers. Below that, the count is the number of textures
// the device can blend at once.
UINT Device::SamplerLimit() const {
  return caps_.PixelShaderVersion >= D3DPS_VERSION(2, 0) ? 16 : caps_.MaxSimultaneousTextures;
}

// Turns an API sampler number into an index for the texture and sampler state tables, or -1 if the
// device has no such sampler. Slots 0 to 15 are pixel samplers, 16 is the displacement map and 17
// to 20 are the vertex samplers. The API numbers of the last two groups are far higher, so they
// must not be used as indices themselves.
int Device::TextureSlot(DWORD stage) const {
  // A stage below 16 can still be past the device's limit: with 8 samplers, stage 7 gives 7 and
  // stage 8 gives -1.
  if (stage < 16) return stage < SamplerLimit() ? static_cast<int>(stage) : -1;
  if (stage == D3DDMAPSAMPLER) return 16;
  if (stage >= D3DVERTEXTEXTURESAMPLER0 && stage <= D3DVERTEXTEXTURESAMPLER3) {
    // Vertex textures need both shader model 3.0 and at least one filter capability. With both,
    // D3DVERTEXTEXTURESAMPLER2 maps to 17 + 2 = 19.
    if (caps_.VertexShaderVersion < D3DVS_VERSION(3, 0) || !caps_.VertexTextureFilterCaps) return -1;
    return 17 + static_cast<int>(stage - D3DVERTEXTEXTURESAMPLER0);
  }
  return -1;
}

// ---- render, stage and sampler states

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  Call call(*this, Method::SetRenderState, state, value);
  // The number is used as an index below, so it has to be checked in null mode too. Null mode only
  // skips the formatted message and returns the bare error code, a pattern that many setters here
  // repeat.
  if (!IsRenderStateNumber(state)) {
    if (NullMode()) return D3DERR_INVALIDCALL;
    return Invalid(FormatText("SetRenderState: %u is not a render state", state));
  }
  state_.renderStates[state] = value;
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  Call call(*this, Method::GetRenderState, state);
  // Pure devices do not answer most state queries. The getters ask this before looking at their
  // arguments, so a refused query leaves the output untouched.
  if (RefusePureGet(Method::GetRenderState)) return D3DERR_INVALIDCALL;
  if (!value || !IsRenderStateNumber(state))
    return Invalid(FormatText("GetRenderState: %u is not a render state, or no output", state));
  *value = state_.renderStates[state];
  return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  Call call(*this, Method::SetTextureStageState, stage, type, value);
  // Two limits apply: what the device reports, and the size of the table that holds the states.
  // The second keeps the index in range when the caps report more stages than the table has.
  if (stage >= caps_.MaxTextureBlendStages || stage >= static_cast<DWORD>(kTextureStages)) {
    if (NullMode()) return D3DERR_INVALIDCALL;
    return Invalid(FormatText("SetTextureStageState: stage %u past the %u blend stages", stage,
                              caps_.MaxTextureBlendStages));
  }
  if (!IsStageStateNumber(type)) {
    if (NullMode()) return D3DERR_INVALIDCALL;
    return Invalid(FormatText("SetTextureStageState: %u is not a texture stage state", type));
  }
  state_.stageStates[stage][type] = value;
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  Call call(*this, Method::GetTextureStageState, stage, type);
  if (RefusePureGet(Method::GetTextureStageState)) return D3DERR_INVALIDCALL;
  // Uses the same limits as the setter, so a state that could not be set cannot be read either.
  if (!value || stage >= caps_.MaxTextureBlendStages || stage >= static_cast<DWORD>(kTextureStages) ||
      !IsStageStateNumber(type))
    return Invalid(FormatText("GetTextureStageState(%u, %u): out of range or no output", stage, type));
  *value = state_.stageStates[stage][type];
  return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  Call call(*this, Method::SetSamplerState, sampler, type, value);
  int slot = TextureSlot(sampler);
  // The sampler states are numbered without gaps from D3DSAMP_ADDRESSU, which is 1, so a range
  // test is enough and type 0 is refused.
  if (slot < 0 || type < D3DSAMP_ADDRESSU || type > D3DSAMP_DMAPOFFSET) {
    if (NullMode()) return D3DERR_INVALIDCALL;
    return Invalid(FormatText("SetSamplerState: sampler %u or state %u past the caps", sampler, type));
  }
  // Indexed by slot and not by the caller's sampler number, which can be 256 or more.
  state_.samplerStates[slot][type] = value;
  return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  Call call(*this, Method::GetSamplerState, sampler, type);
  if (RefusePureGet(Method::GetSamplerState)) return D3DERR_INVALIDCALL;
  int slot = TextureSlot(sampler);
  if (!value || slot < 0 || type < D3DSAMP_ADDRESSU || type > D3DSAMP_DMAPOFFSET)
    return Invalid(FormatText("GetSamplerState(%u, %u): out of range or no output", sampler, type));
  *value = state_.samplerStates[slot][type];
  return D3D_OK;
}

// Binds a texture to the slot of a stage. A null texture is valid and empties the slot.
HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  Call call(*this, Method::SetTexture, stage, texture);
  int slot = TextureSlot(stage);
  if (slot < 0) {
    if (NullMode()) return D3DERR_INVALIDCALL;
    return Invalid(FormatText("SetTexture: stage %u past the %u samplers", stage, SamplerLimit()));
  }
  TextureBase* t = nullptr;
  if (texture) {
    // Turns the interface pointer into the device's own object. A null result means that it is not
    // a texture of this device, and the previous binding then stays.
    t = TextureOf(texture);
    if (!t) return Invalid("SetTexture: not a texture of this device");
    // The device cannot sample from these two pools; their contents must first be copied into a
    // texture in another pool.
    if (t->Pool() == D3DPOOL_SYSTEMMEM || t->Pool() == D3DPOOL_SCRATCH)
      return Invalid(t->Describe() + " set on a stage from system memory");
  }
  state_.textures[slot] = t;
  return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  Call call(*this, Method::GetTexture, stage);
  if (RefusePureGet(Method::GetTexture)) return D3DERR_INVALIDCALL;
  int slot = TextureSlot(stage);
  if (!texture || slot < 0) return Invalid(FormatText("GetTexture(%u): past the samplers or no output", stage));
  TextureBase* t = state_.textures[slot];
  *texture = nullptr;
  // An empty slot is not an error: the caller gets null and D3D_OK.
  if (t) {
    // By the COM rule the caller owns a reference to what a getter returns and must release it.
    t->AddRefObject();
    *texture = dynamic_cast<IDirect3DBaseTexture9*>(t);
  }
  return D3D_OK;
}

// ---- transforms, viewport, material, lights

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  Call call(*this, Method::SetTransform, state);
  if (!matrix || !IsTransformNumber(state)) {
    if (NullMode()) return D3DERR_INVALIDCALL;
    return Invalid(FormatText("SetTransform: %u is not a transform, or no matrix", state));
  }
  // The matrix is copied, so the caller may change or free its own afterwards.
  state_.transforms[state] = *matrix;
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  Call call(*this, Method::GetTransform, state);
  if (RefusePureGet(Method::GetTransform)) return D3DERR_INVALIDCALL;
  if (!matrix || !IsTransformNumber(state))
    return Invalid(FormatText("GetTransform: %u is not a transform, or no output", state));
  *matrix = state_.transforms[state];
  return D3D_OK;
}

// Stores the viewport after checking it against render target 0. In null mode, or with no target
// bound, only the null check applies.
HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
  Call call(*this, Method::SetViewport);
  if (!viewport) return Invalid("SetViewport without a viewport");
  Surface* target = state_.renderTargets[0];
  if (!NullMode() && target) {
    const D3DSURFACE_DESC& d = target->Desc();
    // The sums are made in 64 bits so that they cannot wrap. In 32 bits, X = 0xFFFFFFF0 with a
    // width of 0x20 would give 0x10 and look as if it fitted.
    if (uint64_t{viewport->X} + viewport->Width > d.Width || uint64_t{viewport->Y} + viewport->Height > d.Height)
      return Invalid(FormatText("SetViewport: %u,%u %ux%u outside the %ux%u render target", viewport->X, viewport->Y,
                                viewport->Width, viewport->Height, d.Width, d.Height));
    // Written as a negated "all in range" so that a NaN, which fails every comparison, is refused
    // as well. MinZ and MaxZ are not compared with each other, so a reversed range passes.
    if (!(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f && viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f))
      return Invalid("SetViewport: depth range outside [0, 1]");
  }
  state_.viewport = *viewport;
  return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
  Call call(*this, Method::GetViewport);
  if (RefusePureGet(Method::GetViewport)) return D3DERR_INVALIDCALL;
  if (!viewport) return Invalid("GetViewport without output");
  *viewport = state_.viewport;
  return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
  Call call(*this, Method::SetMaterial);
  if (!material) return Invalid("SetMaterial without a material");
  state_.material = *material;
  return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
  Call call(*this, Method::GetMaterial);
  if (RefusePureGet(Method::GetMaterial)) return D3DERR_INVALIDCALL;
  if (!material) return Invalid("GetMaterial without output");
  *material = state_.material;
  return D3D_OK;
}

// Lights are kept by index in a map, so indices may be sparse and are not limited by the device.
// Only the number of enabled lights is, in LightEnable.
HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
  Call call(*this, Method::SetLight, index);
  if (!light) return Invalid("SetLight without a light");
  if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
    return Invalid(FormatText("SetLight(%u): light type %u", index, light->Type));
  // The subscript creates the slot on first use. For an existing light only the description is
  // replaced, so an enabled light stays enabled.
  state_.lights[index].light = *light;
  return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
  Call call(*this, Method::GetLight, index);
  if (RefusePureGet(Method::GetLight)) return D3DERR_INVALIDCALL;
  // Looked up with find because the subscript would create the light being asked about.
  auto it = state_.lights.find(index);
  if (!light || it == state_.lights.end()) return Invalid(FormatText("GetLight(%u): no such light", index));
  *light = it->second.light;
  return D3D_OK;
}

// Switches a light on or off, creating it first if it was never set. That also happens when enable
// is FALSE, so a later GetLight finds the light.
HRESULT Device::LightEnable(DWORD index, BOOL enable) {
  Call call(*this, Method::LightEnable, index, enable);
  auto it = state_.lights.find(index);
  if (it == state_.lights.end()) {
    // Enabling an unset light makes the default one: white, directional, along +z.
    LightSlot slot;
    slot.light.Type = D3DLIGHT_DIRECTIONAL;
    slot.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    slot.light.Direction = {0.0f, 0.0f, 1.0f};
    it = state_.lights.emplace(index, slot).first;
  }
  // Only a light going from off to on can exceed the limit, so enabling an active light again
  // always passes and skips the count.
  if (enable && !it->second.enabled && !NullMode()) {
    DWORD enabled = 0;
    for (const auto& [i, slot] : state_.lights) enabled += slot.enabled ? 1 : 0;
    // The count does not include this light yet. With a limit of 8, 7 active lights leave room for
    // one more and 8 do not.
    if (enabled >= caps_.MaxActiveLights)
      return Invalid(FormatText("LightEnable(%u): more than the %u active lights the device has", index,
                                caps_.MaxActiveLights));
  }
  // BOOL is an integer and any nonzero value means true, hence the comparison with FALSE.
  it->second.enabled = enable != FALSE;
  return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
  Call call(*this, Method::GetLightEnable, index);
  if (RefusePureGet(Method::GetLightEnable)) return D3DERR_INVALIDCALL;
  auto it = state_.lights.find(index);
  if (!enable || it == state_.lights.end()) return Invalid(FormatText("GetLightEnable(%u): no such light", index));
  *enable = it->second.enabled ? TRUE : FALSE;
  return D3D_OK;
}

// ---- vertex processing, patches

HRESULT Device::SetSoftwareVertexProcessing(BOOL software) {
  Call call(*this, Method::SetSoftwareVertexProcessing, software);
  // Only a device created with mixed vertex processing can switch at run time.
  if (behavior_ & D3DCREATE_MIXED_VERTEXPROCESSING) {
    state_.softwareVertexProcessing = software ? TRUE : FALSE;
    return D3D_OK;
  }
  bool isSoftware = (behavior_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
  // On other devices, asking for the mode the device already has succeeds and changes nothing;
  // asking for the opposite one is an error.
  if ((software != FALSE) != isSoftware)
    return Invalid("SetSoftwareVertexProcessing: the device was not created with mixed vertex processing");
  return D3D_OK;
}

BOOL Device::GetSoftwareVertexProcessing() {
  Call call(*this, Method::GetSoftwareVertexProcessing);
  return SoftwareVertexProcessingActive() ? TRUE : FALSE;
}

// The value is stored as given, without a range check, and GetNPatchMode returns it.
HRESULT Device::SetNPatchMode(float segments) {
  Call call(*this, Method::SetNPatchMode, segments);
  state_.nPatchSegments = segments;
  return D3D_OK;
}

float Device::GetNPatchMode() {
  Call call(*this, Method::GetNPatchMode);
  return state_.nPatchSegments;
}

// ---- shader constants

UINT Device::VertexFloatLimit() const {
  // Software vertex processing offers 8192 float registers whatever the hardware has. On a mixed
  // device the limit therefore changes with SetSoftwareVertexProcessing.
  return SoftwareVertexProcessingActive() ? 8192 : caps_.MaxVertexShaderConst;
}

// The caps have no field for this count, so it follows from the major shader version. A device
// without pixel shaders gets 0, which refuses any call that names a register.
UINT Device::PixelFloatLimit() const {
  switch (D3DSHADER_VERSION_MAJOR(caps_.PixelShaderVersion)) {
    case 1: return 8;
    case 2: return 32;
    case 3: return 224;
    default: return 0;
  }
}

// The range check shared by all the constant setters and getters. Here start, count and limit are
// in registers, not in single values. A count of 0 may come without data, which is why the callers
// test count again before copying.
HRESULT Device::CheckConstants(const char* what, UINT start, UINT count, UINT limit, const void* data) {
  if (count > 0 && !data) return Invalid(FormatText("%s without data", what));
  // Added in 64 bits so that a huge start cannot wrap around to a small sum. With a limit of 256,
  // start 250 and count 6 end exactly at the limit and pass, while count 7 gives 257 and is
  // refused.
  if (uint64_t{start} + count > limit) {
    if (NullMode()) return D3DERR_INVALIDCALL;
    return Invalid(FormatText("%s registers %u to %u past the %u the device has", what, start,
                              start + count - 1, limit));
  }
  return D3D_OK;
}

namespace {

// Integer and boolean constants come with shader version 2.0, 16 registers of each. Software
// vertex processing has them regardless of the hardware version.
UINT IntBoolLimit(DWORD version, bool software) {
  return software || D3DSHADER_VERSION_MAJOR(version) >= 2 ? 16 : 0;
}

}  // namespace

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  Call call(*this, Method::SetVertexShaderConstantF, start, count);
  HRESULT hr = CheckConstants("SetVertexShaderConstantF", start, count, VertexFloatLimit(), data);
  if (FAILED(hr)) return hr;
  // vsFloat is one flat array with four floats, or 16 bytes, to a register. Start 10 with count 3
  // copies 48 bytes to element 40 onwards. The test of count avoids calling memcpy with a null
  // pointer, which is undefined even for 0 bytes.
  if (count) std::memcpy(&state_.vsFloat[size_t{start} * 4], data, size_t{count} * 16);
  return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
  Call call(*this, Method::GetVertexShaderConstantF, start, count);
  if (RefusePureGet(Method::GetVertexShaderConstantF)) return D3DERR_INVALIDCALL;
  HRESULT hr = CheckConstants("GetVertexShaderConstantF", start, count, VertexFloatLimit(), data);
  if (FAILED(hr)) return hr;
  if (count) std::memcpy(data, &state_.vsFloat[size_t{start} * 4], size_t{count} * 16);
  return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantI(UINT start, const int* data, UINT count) {
  Call call(*this, Method::SetVertexShaderConstantI, start, count);
  // The limit is worked out on each call because it depends on the current vertex processing mode.
  UINT limit = IntBoolLimit(caps_.VertexShaderVersion, SoftwareVertexProcessingActive());
  HRESULT hr = CheckConstants("SetVertexShaderConstantI", start, count, limit, data);
  if (FAILED(hr)) return hr;
  // Each row of vsInt is one register of four ints, so a single copy runs over count consecutive
  // rows.
  if (count) std::memcpy(state_.vsInt[start], data, size_t{count} * 16);
  return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantI(UINT start, int* data, UINT count) {
  Call call(*this, Method::GetVertexShaderConstantI, start, count);
  if (RefusePureGet(Method::GetVertexShaderConstantI)) return D3DERR_INVALIDCALL;
  UINT limit = IntBoolLimit(caps_.VertexShaderVersion, SoftwareVertexProcessingActive());
  HRESULT hr = CheckConstants("GetVertexShaderConstantI", start, count, limit, data);
  if (FAILED(hr)) return hr;
  if (count) std::memcpy(data, state_.vsInt[start], size_t{count} * 16);
  return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  Call call(*this, Method::SetVertexShaderConstantB, start, count);
  UINT limit = IntBoolLimit(caps_.VertexShaderVersion, SoftwareVertexProcessingActive());
  HRESULT hr = CheckConstants("SetVertexShaderConstantB", start, count, limit, data);
  if (FAILED(hr)) return hr;
  // Boolean registers hold one BOOL each, not four values. They are copied as they are, so a
  // nonzero value other than TRUE reads back unchanged.
  if (count) std::memcpy(&state_.vsBool[start], data, size_t{count} * sizeof(BOOL));
  return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) {
  Call call(*this, Method::GetVertexShaderConstantB, start, count);
  if (RefusePureGet(Method::GetVertexShaderConstantB)) return D3DERR_INVALIDCALL;
  UINT limit = IntBoolLimit(caps_.VertexShaderVersion, SoftwareVertexProcessingActive());
  HRESULT hr = CheckConstants("GetVertexShaderConstantB", start, count, limit, data);
  if (FAILED(hr)) return hr;
  if (count) std::memcpy(data, &state_.vsBool[start], size_t{count} * sizeof(BOOL));
  return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  Call call(*this, Method::SetPixelShaderConstantF, start, count);
  HRESULT hr = CheckConstants("SetPixelShaderConstantF", start, count, PixelFloatLimit(), data);
  if (FAILED(hr)) return hr;
  // psFloat is indexed by register, so start is not multiplied by 4 as it is for vsFloat.
  if (count) std::memcpy(state_.psFloat[start], data, size_t{count} * 16);
  return D3D_OK;
}

HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
  Call call(*this, Method::GetPixelShaderConstantF, start, count);
  if (RefusePureGet(Method::GetPixelShaderConstantF)) return D3DERR_INVALIDCALL;
  HRESULT hr = CheckConstants("GetPixelShaderConstantF", start, count, PixelFloatLimit(), data);
  if (FAILED(hr)) return hr;
  if (count) std::memcpy(data, state_.psFloat[start], size_t{count} * 16);
  return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantI(UINT start, const int* data, UINT count) {
  Call call(*this, Method::SetPixelShaderConstantI, start, count);
  // The software argument is false because software processing concerns vertices only; the pixel
  // limit depends on the shader version alone.
  HRESULT hr = CheckConstants("SetPixelShaderConstantI", start, count, IntBoolLimit(caps_.PixelShaderVersion, false),
                              data);
  if (FAILED(hr)) return hr;
  if (count) std::memcpy(state_.psInt[start], data, size_t{count} * 16);
  return D3D_OK;
}

HRESULT Device::GetPixelShaderConstantI(UINT start, int* data, UINT count) {
  Call call(*this, Method::GetPixelShaderConstantI, start, count);
  if (RefusePureGet(Method::GetPixelShaderConstantI)) return D3DERR_INVALIDCALL;
  HRESULT hr = CheckConstants("GetPixelShaderConstantI", start, count, IntBoolLimit(caps_.PixelShaderVersion, false),
                              data);
  if (FAILED(hr)) return hr;
  if (count) std::memcpy(data, state_.psInt[start], size_t{count} * 16);
  return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  Call call(*this, Method::SetPixelShaderConstantB, start, count);
  HRESULT hr = CheckConstants("SetPixelShaderConstantB", start, count, IntBoolLimit(caps_.PixelShaderVersion, false),
                              data);
  if (FAILED(hr)) return hr;
  if (count) std::memcpy(&state_.psBool[start], data, size_t{count} * sizeof(BOOL));
  return D3D_OK;
}

HRESULT Device::GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) {
  Call call(*this, Method::GetPixelShaderConstantB, start, count);
  if (RefusePureGet(Method::GetPixelShaderConstantB)) return D3DERR_INVALIDCALL;
  // Uses the setter's limit, so with a pixel shader version below 2.0 any nonzero count is
  // refused.
  HRESULT hr = CheckConstants("GetPixelShaderConstantB", start, count, IntBoolLimit(caps_.PixelShaderVersion, false),
                              data);
  if (FAILED(hr)) return hr;
  if (count) std::memcpy(data, &state_.psBool[start], size_t{count} * sizeof(BOOL));
  return D3D_OK;
}

// ---- streams, indices, declarations, shaders

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  Call call(*this, Method::SetStreamSource, stream, buffer, offset, stride);
  // As with the blend stages, the device's limit and the size of the table are both checked before
  // stream is used as an index.
  if (stream >= caps_.MaxStreams || stream >= static_cast<UINT>(kMaxStreams)) {
    if (NullMode()) return D3DERR_INVALIDCALL;
    return Invalid(FormatText("SetStreamSource: stream %u past the %u streams", stream, caps_.MaxStreams));
  }
  VertexBuffer* vb = nullptr;
  // Offset and stride are checked only when a buffer is being bound. Unbinding with null accepts
  // any values for them.
  if (buffer) {
    vb = Own<VertexBuffer>(buffer);
    // Own gives null for an object that does not belong to this device, and the old binding is
    // then kept.
    if (!vb)
      return Invalid("SetStreamSource: not a vertex buffer of this device");
    if (!NullMode()) {
      // Offsets must be aligned to whole DWORDs: 12 passes and 10 does not.
      if (offset % 4 != 0) return Invalid(FormatText("SetStreamSource: offset %u is not a multiple of 4", offset));
      if (offset != 0 && !(caps_.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET))
        return Invalid("SetStreamSource: stream offsets need D3DDEVCAPS2_STREAMOFFSET");
      if (stride > caps_.MaxStreamStride)
        return Invalid(FormatText("SetStreamSource: stride %u past the %u the device takes", stride,
                                  caps_.MaxStreamStride));
    }
  }
  // The three fields are replaced together, and unbinding also zeroes offset and stride, so no
  // stale values remain for GetStreamSource to report.
  state_.streams[stream] = {vb, vb ? offset : 0, vb ? stride : 0};
  return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) {
  Call call(*this, Method::GetStreamSource, stream);
  if (RefusePureGet(Method::GetStreamSource)) return D3DERR_INVALIDCALL;
  if (stream >= static_cast<UINT>(kMaxStreams) || !buffer || !offset || !stride)
    return Invalid(FormatText("GetStreamSource(%u): past the streams or no output", stream));
  const StreamBinding& b = state_.streams[stream];
  // The reference is for the caller, who has to release it. An unbound stream returns null with
  // D3D_OK.
  if (b.buffer) b.buffer->AddRefObject();
  *buffer = b.buffer;
  *offset = b.offset;
  *stride = b.stride;
  return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indices) {
  Call call(*this, Method::SetIndices, indices);
  IndexBuffer* ib = nullptr;
  // Null is valid and unbinds the index buffer; only a buffer foreign to this device is refused.
  if (indices) {
    ib = Own<IndexBuffer>(indices);
    if (!ib)
      return Invalid("SetIndices: not an index buffer of this device");
  }
  state_.indices = ib;
  return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** indices) {
  Call call(*this, Method::GetIndices);
  if (RefusePureGet(Method::GetIndices)) return D3DERR_INVALIDCALL;
  if (!indices) return Invalid("GetIndices without output");
  // Adds the caller's reference before the pointer is handed out, and skips it when no index
  // buffer is bound.
  if (state_.indices) state_.indices->AddRefObject();
  *indices = state_.indices;
  return D3D_OK;
}

// The declaration and the FVF are two ways to describe the same vertex input, and setting one
// clears the other. SetFVF does the reverse.
HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  Call call(*this, Method::SetVertexDeclaration, declaration);
  VertexDeclaration* d = nullptr;
  if (declaration) {
    d = Own<VertexDeclaration>(declaration);
    if (!d)
      return Invalid("SetVertexDeclaration: not a declaration of this device");
  }
  state_.declaration = d;
  // Has to come before fvf is cleared, because it uses the old value to tell whether a layout
  // derived from an FVF is there to be reset.
  if (state_.fvf) state_.fvfLayout = VertexLayout{};
  state_.fvf = 0;
  return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
  Call call(*this, Method::GetVertexDeclaration);
  if (RefusePureGet(Method::GetVertexDeclaration)) return D3DERR_INVALIDCALL;
  if (!declaration) return Invalid("GetVertexDeclaration without output");
  if (state_.declaration) state_.declaration->AddRefObject();
  *declaration = state_.declaration;
  return D3D_OK;
}

// Checks the format's bits, refreshes the layout derived from them and drops any declaration. Null
// mode and an fvf of 0 skip the checks.
HRESULT Device::SetFVF(DWORD fvf) {
  Call call(*this, Method::SetFVF, fvf);
  if (!NullMode() && fvf != 0) {
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    bool positionOk = position == 0 || position == D3DFVF_XYZ || position == D3DFVF_XYZRHW ||
                      position == D3DFVF_XYZW || (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5);
    // These flags say how the last blend weight is stored, so they make sense only for the
    // positions that have weights, D3DFVF_XYZB1 to D3DFVF_XYZB5.
    bool betaOk = !(fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) ||
                  (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5);
    // The field is four bits wide and can hold up to 15, but only 8 texture coordinate sets exist.
    // For D3DFVF_TEX2, 0x200 shifted right by 8 gives 2.
    DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (!positionOk || !betaOk || texCount > 8 || (fvf & D3DFVF_RESERVED0))
      return Invalid(FormatText("SetFVF: 0x%x is not a vertex format", fvf));
  }
  // The layout is worked out again only when the format changes, so setting the same FVF
  // repeatedly is cheap. The comparison needs the old value and must stay ahead of the assignment.
  if (state_.fvf != fvf) state_.fvfLayout = LayoutOfFvf(fvf);
  state_.fvf = fvf;
  state_.declaration = nullptr;
  return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
  Call call(*this, Method::GetFVF);
  if (RefusePureGet(Method::GetFVF)) return D3DERR_INVALIDCALL;
  if (!fvf) return Invalid("GetFVF without output");
  *fvf = state_.fvf;
  return D3D_OK;
}

// Null is a valid argument and returns vertex processing to the fixed-function pipeline. A shader
// that is not this device's leaves the current one in place.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
  Call call(*this, Method::SetVertexShader, shader);
  VertexShader* s = nullptr;
  if (shader) {
    s = Own<VertexShader>(shader);
    if (!s)
      return Invalid("SetVertexShader: not a vertex shader of this device");
  }
  state_.vertexShader = s;
  return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader) {
  Call call(*this, Method::GetVertexShader);
  if (RefusePureGet(Method::GetVertexShader)) return D3DERR_INVALIDCALL;
  if (!shader) return Invalid("GetVertexShader without output");
  // As in the other object getters, the caller receives its own reference, or null if no shader is
  // set.
  if (state_.vertexShader) state_.vertexShader->AddRefObject();
  *shader = state_.vertexShader;
  return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
  Call call(*this, Method::SetPixelShader, shader);
  PixelShader* s = nullptr;
  // Null selects the fixed-function texture stages in place of a shader.
  if (shader) {
    s = Own<PixelShader>(shader);
    if (!s)
      return Invalid("SetPixelShader: not a pixel shader of this device");
  }
  state_.pixelShader = s;
  return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader) {
  Call call(*this, Method::GetPixelShader);
  if (RefusePureGet(Method::GetPixelShader)) return D3DERR_INVALIDCALL;
  if (!shader) return Invalid("GetPixelShader without output");
  // The caller must release this reference; with no shader set, null is returned and nothing is
  // counted.
  if (state_.pixelShader) state_.pixelShader->AddRefObject();
  *shader = state_.pixelShader;
  return D3D_OK;
}

}  // namespace platform::d3d9::detail
