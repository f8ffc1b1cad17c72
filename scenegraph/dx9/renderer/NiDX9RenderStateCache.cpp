/*
 * Keeps a copy of what the Direct3D 9 device was last told, so that a stage, sampler, texture,
 * shader or vertex format call is made only when the value differs. An object's properties enter
 * through UpdateRenderStates, which translates their codes with the tables below; materials go
 * through a cache of their own that keeps a converted record on each property. The copy holds true
 * only while changes pass through here. RestoreDefaults forces known values on device and copy
 * alike, over the stage and sampler counts given to SetStageCounts, so the counts come first.
 */
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/scene/NiProperty.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"

namespace {

// Property codes to Direct3D values. Codes the flag fields can hold but the tables do not
// have take the fallback after each table.
constexpr uint32_t kVertexBlend[5] = {D3DVBF_DISABLE, D3DVBF_1WEIGHTS, D3DVBF_1WEIGHTS, D3DVBF_2WEIGHTS,
                                      D3DVBF_3WEIGHTS};
// The property codes run in another order than the Direct3D values: code 0 is ONE and code 1 is
// ZERO, while D3DBLEND_ZERO is 1 and D3DBLEND_ONE is 2. A code therefore can't be passed on as it
// is.
constexpr uint32_t kBlend[11] = {D3DBLEND_ONE,         D3DBLEND_ZERO,        D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR,
                                 D3DBLEND_DESTCOLOR,   D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                                 D3DBLEND_DESTALPHA,   D3DBLEND_INVDESTALPHA, D3DBLEND_SRCALPHASAT};
constexpr uint32_t kAlphaTest[8] = {D3DCMP_ALWAYS,  D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                    D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_NEVER};
// The ends are swapped against the alpha and depth tables: code 0 is NEVER here and ALWAYS there,
// and code 7 the reverse. The tables can't be merged.
constexpr uint32_t kStencilTest[8] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                      D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
constexpr uint32_t kStencilAction[6] = {D3DSTENCILOP_KEEP,    D3DSTENCILOP_ZERO,    D3DSTENCILOP_REPLACE,
                                        D3DSTENCILOP_INCRSAT, D3DSTENCILOP_DECRSAT, D3DSTENCILOP_INVERT};
// The row is the draw mode and the column the flip flag, which swaps the two windings. Mode 2
// without the flip culls CCW, with it CW; mode 3 draws both sides either way.
constexpr uint32_t kCull[4][2] = {{D3DCULL_CW, D3DCULL_CCW},
                                  {D3DCULL_CW, D3DCULL_CCW},
                                  {D3DCULL_CCW, D3DCULL_CW},
                                  {D3DCULL_NONE, D3DCULL_NONE}};
constexpr uint32_t kDepthTest[8] = {D3DCMP_ALWAYS,  D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                    D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_NEVER};
constexpr uint32_t kSamplerStates[NiDX9RenderStateCache::NISAMP_TOTAL] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// The length comes from the table itself, so a longer table widens the accepted range with no
// other change.
template <size_t N>
uint32_t Lookup(const uint32_t (&table)[N], uint32_t code, uint32_t fallback) {
  return code < N ? table[code] : fallback;
}

constexpr uint32_t kAll = 0xFFFFFFFFu;

// Direct3D takes float render states as the raw bits in a DWORD: F(1.0f) is 0x3F800000, where a
// plain conversion would give 1.
constexpr uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

using StatePair = NiDX9RenderStateCache::StatePair;

// The render states RestoreDefaults forces at first, in order.
constexpr StatePair kDefaultRenderStates[] = {
    {7, 1},         {8, 3},          {9, 2},           {14, 1},        {15, 0},        {16, 1},
    {19, 2},        {20, 1},         {22, 3},          {23, 4},        {24, 0},        {25, 8},
    {26, 0},        {27, 0},         {28, 0},          {29, 0},        {34, 0},        {35, 0},
    {36, F(0.0f)},  {37, F(1.0f)},   {38, F(1.0f)},    {48, 0},        {52, 0},        {53, 1},
    {54, 1},        {55, 1},         {56, 8},          {57, 0},        {58, kAll},     {59, kAll},
    {60, kAll},     {128, 0},        {129, 0},         {130, 0},       {131, 0},       {132, 0},
    {133, 0},       {134, 0},        {135, 0},         {136, 1},       {137, 1},       {139, 0},
    {140, 0},       {141, 1},        {142, 1},         {143, 0},       {145, 1},       {146, 2},
    {147, 0},       {148, 0},        {151, 0},         {152, 0},       {154, F(1.0f)}, {155, F(1.0f)},
    {156, 0},       {157, 0},        {158, F(1.0f)},   {159, F(0.0f)}, {160, F(0.0f)}, {161, 1},
    {162, kAll},    {163, 0},        {165, 0},         {166, F(64.0f)}, {167, 0},      {168, 15},
    {170, F(0.0f)}, {171, 1},        {172, 3},         {173, 1},       {174, 0},       {175, 0},
    {176, 0},       {178, F(1.0f)},  {179, F(1.0f)},   {180, F(0.0f)}, {181, F(0.0f)}, {182, F(1.0f)},
    {183, F(0.0f)}, {184, 0},        {185, 0},         {186, 1},       {187, 1},       {188, 1},
    {189, 8},       {190, 15},       {191, 15},        {192, 15},      {193, kAll},    {194, 0},
    {195, 0},       {198, 0},        {199, 0},         {200, 0},       {201, 0},       {202, 0},
    {203, 0},       {204, 0},        {205, 0},         {206, 0},       {207, 2},       {208, 1},
    {209, 1},
};
// A row added to or taken from the table has to change this count too.
static_assert(sizeof kDefaultRenderStates / sizeof kDefaultRenderStates[0] == 103);

// TEXCOORDINDEX takes the stage number; COLOROP and ALPHAOP are DISABLE past stage 0.
constexpr StatePair kDefaultStageStates[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_CURRENT},
    {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
    {D3DTSS_BUMPENVMAT00, 0}, {D3DTSS_BUMPENVMAT01, 0}, {D3DTSS_BUMPENVMAT10, 0}, {D3DTSS_BUMPENVMAT11, 0},
    {D3DTSS_TEXCOORDINDEX, 0}, {D3DTSS_BUMPENVLSCALE, 0}, {D3DTSS_BUMPENVLOFFSET, 0},
    {D3DTSS_TEXTURETRANSFORMFLAGS, 0}, {D3DTSS_COLORARG0, D3DTA_CURRENT}, {D3DTSS_ALPHAARG0, D3DTA_CURRENT},
    {D3DTSS_RESULTARG, D3DTA_CURRENT},
};

// The sampler states RestoreDefaults forces; the last two pairs are unused.
StatePair g_akDefaultSamplerStates[NiDX9RenderStateCache::DEFAULT_SAMPLER_STATES] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP},
    {D3DSAMP_BORDERCOLOR, 0},           {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},  {D3DSAMP_MIPMAPLODBIAS, 0},           {D3DSAMP_MAXMIPLEVEL, 0},
    {D3DSAMP_MAXANISOTROPY, 1},         {D3DSAMP_SRGBTEXTURE, 0},             {D3DSAMP_ELEMENTINDEX, 0},
    {D3DSAMP_DMAPOFFSET, 256},          {0, 0},                               {0, 0},
};

// A colour component as a byte: the float times 255, truncated, saturated to the integer
// range (no undefined conversion), low 8 bits kept.
uint32_t ColorByte(float component) {
  // Values past one wrap instead of stopping at 255: 1.5 gives 382.5, then 382, and its low byte
  // is 126. A NaN fails all three tests below and stays 0.
  const float scaled = component * 255.0f;
  int64_t value = 0;
  if (scaled >= 2147483647.0f) value = 2147483647;
  else if (scaled <= -2147483648.0f) value = -2147483647 - 1;
  else if (scaled == scaled) value = int64_t(scaled);
  return uint32_t(value) & 0xFF;
}

uint32_t PackColor(const NiColor& c) {
  return 0xFF000000u | (ColorByte(c.r) << 16) | (ColorByte(c.g) << 8) | ColorByte(c.b);
}

// The engine's default fog colour: that of a fog property as made.
NiColor DefaultFogColor() {
  if (auto* fog = NiDynamicCast<NiFogProperty>(NiPropertyState::GetDefaultProperty(NiProperty::FOG))) {
    return fog->GetFogColor();
  }
  return NiColor();
}

// The cast is not checked, so T has to be the class that belongs to the type code. Callers test
// for null and leave the states of that property as they are.
template <class T>
T* PropertyOf(const NiPropertyState* state, int32_t type) {
  return static_cast<T*>(state->GetProperty(type));
}

}  // namespace

// ---- material cache ---------------------------------------------------------------------------

void NiDX9MaterialCache::SetMaterial(NiMaterialProperty* material) {
  // The record hangs on the property's renderer data and is converted again only when the revision
  // moved. m_bChanged is raised for a new record, new contents or another current record, so
  // setting the same unchanged material twice sends nothing the second time.
  if (!material) return;
  auto* record = static_cast<MaterialData*>(material->GetRendererData());
  // A new record is filled whatever the property's revision.
  const bool fresh = record == nullptr;
  if (fresh) {
    record = new MaterialData;
    material->SetRendererData(record);
    m_bChanged = true;
  }
  if (fresh || record->revision != material->GetRevisionID()) {
    const float alpha = material->GetAlpha();
    // Direct3D wants an alpha in each colour, the property has one for all: the four colours share
    // it.
    auto colour = [alpha](const NiColor& c) { return D3DCOLORVALUE{c.r, c.g, c.b, alpha}; };
    record->material.Diffuse = colour(material->GetDiffuseColor());
    record->material.Ambient = colour(material->GetAmbientColor());
    record->material.Specular = colour(material->GetSpecularColor());
    record->material.Emissive = colour(material->GetEmittance());
    record->material.Power = material->GetShineness();
    record->revision = material->GetRevisionID();
    m_bChanged = true;
  }
  if (record != m_pkCurrent) {
    m_pkCurrent = record;
    m_bChanged = true;
  }
}

void NiDX9MaterialCache::UpdateToDevice(IDirect3DDevice9* device) {
  // Without a device or a current record the flag stays raised, so the change is still sent by a
  // later call.
  if (!m_bChanged || !device || !m_pkCurrent) return;
  m_bChanged = false;
  device->SetMaterial(&m_pkCurrent->material);
}

// The flag is raised whatever SetMaterial found, because the device may have lost its material
// while the record stayed the same. If there is no default material, nothing is current and
// UpdateToDevice does nothing.
void NiDX9MaterialCache::ResetToDefault() {
  m_pkCurrent = nullptr;
  SetMaterial(NiDynamicCast<NiMaterialProperty>(NiPropertyState::GetDefaultProperty(NiProperty::MATERIAL)));
  m_bChanged = true;
}

// m_pkCurrent does not own its record, so it has to be dropped before the record goes; FreeRecord
// deletes without looking at it.
void NiDX9MaterialCache::PurgeMaterial(NiMaterialProperty* material) {
  if (!material) return;
  if (material->GetRendererData() == m_pkCurrent) m_pkCurrent = nullptr;
  FreeRecord(material);
}

void NiDX9MaterialCache::FreeRecord(NiMaterialProperty* material) {
  if (!material) return;
  delete static_cast<MaterialData*>(material->GetRendererData());
  material->SetRendererData(nullptr);
}

// Detaches the record from the property and hands it to the caller, who owns it from then on.
// ForgetRecord is the matching end: it drops the record if it is current and deletes it, with no
// need of the property.
NiDX9MaterialCache::MaterialData* NiDX9MaterialCache::TakeRecord(NiMaterialProperty* material) {
  if (!material) return nullptr;
  auto* record = static_cast<MaterialData*>(material->GetRendererData());
  material->SetRendererData(nullptr);
  return record;
}

void NiDX9MaterialCache::ForgetRecord(MaterialData* record) {
  if (!record) return;
  if (record == m_pkCurrent) m_pkCurrent = nullptr;
  delete record;
}

// ---- render-state cache -----------------------------------------------------------------------

NiDX9RenderStateCache* NiDX9RenderStateCache::Create(NiDX9Renderer* renderer, const D3DCAPS9& caps, bool depthBuffer) {
  // Without a renderer or a device there is no cache; the constructor relies on both being there.
  if (!renderer || !renderer->GetD3DDevice()) return nullptr;
  NiDX9RenderStateCache* cache = new NiDX9RenderStateCache(renderer, renderer->GetD3DDevice(), caps);
  // This writes into the one table that all caches share, so the latest Create decides the ZENABLE
  // value of the first pass in RestoreDefaults.
  for (StatePair& pair : GetDefaultRenderStates()) {
    if (pair.state == D3DRS_ZENABLE) pair.value = depthBuffer ? 1 : 0;
  }
  if (depthBuffer) cache->m_uiFlags |= DEPTH_BUFFER;
  cache->m_pkConstants = NiDX9ShaderConstantStore::Create(renderer, caps);
  // The cache works without a constant store too. With one, the two point at each other, and the
  // cache gives up its reference in the destructor.
  if (cache->m_pkConstants) {
    cache->m_pkConstants->AddReference();
    cache->m_pkConstants->SetRenderStateCache(cache);
  }
  return cache;
}

NiDX9RenderStateCache::NiDX9RenderStateCache(NiDX9Renderer* renderer, IDirect3DDevice9* device, const D3DCAPS9& caps)
    : m_kCaps(caps), m_pkDevice(device), m_pkRenderer(renderer) {
  m_pkDevice->AddRef();
  // UNSET stands for a device value not yet known. For stage and sampler states it makes the first
  // real value differ from the copy and so reach the device.
  for (auto& entry : m_auiRenderState) entry[0] = entry[1] = UNSET;
  for (auto& stage : m_auiStageState) {
    for (auto& entry : stage) entry[0] = entry[1] = UNSET;
  }
  for (auto& sampler : m_auiSamplerState) {
    for (auto& entry : sampler) entry[0] = entry[1] = UNSET;
  }
  m_spDefaultAlpha = new NiAlphaProperty;
  m_spDefaultAlpha->SetFlags(236);
  m_spDefaultAlpha->SetTestRef(0);
  m_kFogColor = DefaultFogColor();
  m_uiFogColor = PackColor(m_kFogColor);
  // Fog start and end are written as camera distances, which table fog understands only when it is
  // based on w. Both capabilities are therefore needed.
  if ((caps.RasterCaps & D3DPRASTERCAPS_FOGTABLE) && (caps.RasterCaps & D3DPRASTERCAPS_WFOG)) m_uiFlags |= TABLE_FOG;
  if (caps.TextureAddressCaps & D3DPTADDRESSCAPS_BORDER) m_uiFlags |= BORDER_ADDRESSING;
  const uint32_t behavior = renderer->GetBehaviorFlags();
  // True only when the device was created with neither hardware nor mixed processing; a mixed
  // device counts as hardware until it is switched.
  m_bSoftwareVP = (behavior & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) == 0;
  StampAllStages();
}

void NiDX9RenderStateCache::StampAllStages() {
  for (uint32_t stage = 0; stage < MAX_STAGES; ++stage) StampStage(stage);
}

NiDX9RenderStateCache::~NiDX9RenderStateCache() {
  m_spDefaultAlpha = nullptr;
  // The static pointer must not outlive the cache, and clearing it also gives back the device
  // reference held by SetCurrent.
  if (ms_pkCache == this) SetCurrent(nullptr, nullptr, nullptr);
  if (m_pkConstants) m_pkConstants->Release();
  m_pkConstants = nullptr;
  // The default material belongs to the engine and can live on after this cache, so the record
  // hung on it is freed here while m_kMaterials still exists.
  if (auto* fallback = NiDynamicCast<NiMaterialProperty>(NiPropertyState::GetDefaultProperty(NiProperty::MATERIAL))) {
    m_kMaterials.PurgeMaterial(fallback);
  }
  if (m_pkDevice) m_pkDevice->Release();
  m_pkDevice = nullptr;
  m_pkRenderer = nullptr;
}

// An index out of range is refused before the arrays are touched. An equal value returns D3D_OK
// without a stamp or a device call.
HRESULT NiDX9RenderStateCache::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
  if (stage >= MAX_STAGES || state >= STAGE_STATES) return D3DERR_INVALIDCALL;
  uint32_t& current = m_auiStageState[stage][state][0];
  if (current == value) return D3D_OK;
  current = value;
  StampStage(stage);
  // From m_uiStagesOffFrom on, stages count as off. An operation other than DISABLE, a texture
  // transform or, in SetTexture, a texture moves the mark past its stage: with the mark at 2, a
  // MODULATE on stage 3 makes it 4. Switching something off never lowers it here.
  if (stage >= m_uiStagesOffFrom) {
    const bool on = (state == D3DTSS_COLOROP || state == D3DTSS_ALPHAOP) ? value != D3DTOP_DISABLE
                    : state == D3DTSS_TEXTURETRANSFORMFLAGS                ? value != 0
                                                                          : false;
    if (on) m_uiStagesOffFrom = stage + 1;
  }
  return m_pkDevice->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(state), value);
}

uint32_t NiDX9RenderStateCache::GetTextureStageState(uint32_t stage, uint32_t state) const {
  return stage < MAX_STAGES && state < STAGE_STATES ? m_auiStageState[stage][state][0] : UNSET;
}

uint32_t NiDX9RenderStateCache::GetD3DSamplerState(uint32_t code) {
  return code < NISAMP_TOTAL ? kSamplerStates[code] : 0;
}

HRESULT NiDX9RenderStateCache::SetSamplerState(uint32_t sampler, uint32_t code, uint32_t value) {
  if (sampler >= MAX_STAGES || code >= NISAMP_TOTAL) return D3DERR_INVALIDCALL;
  // The copy is indexed by the Direct3D state, not by the caller's code: code 0 is state 1,
  // ADDRESSU. GetSamplerState has to translate in the same way.
  const uint32_t state = kSamplerStates[code];
  uint32_t& current = m_auiSamplerState[sampler][state][0];
  if (current == value) return D3D_OK;
  current = value;
  StampStage(sampler);
  return m_pkDevice->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(state), value);
}

uint32_t NiDX9RenderStateCache::GetSamplerState(uint32_t sampler, uint32_t code) const {
  return sampler < MAX_STAGES && code < NISAMP_TOTAL ? m_auiSamplerState[sampler][kSamplerStates[code]][0] : UNSET;
}

HRESULT NiDX9RenderStateCache::SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) {
  if (stage >= MAX_STAGES) return D3DERR_INVALIDCALL;
  if (m_apkTextures[stage] == texture) return D3D_OK;
  m_apkTextures[stage] = texture;
  if (texture && stage >= m_uiStagesOffFrom) m_uiStagesOffFrom = stage + 1;
  return m_pkDevice->SetTexture(stage, texture);
}

// One texture can sit on several stages, so the search goes on after a match. Once it is cleared,
// a new texture made at the same address is not taken for one already bound.
void NiDX9RenderStateCache::ClearTexture(IDirect3DBaseTexture9* texture) {
  for (uint32_t stage = 0; stage < MAX_STAGES; ++stage) {
    if (m_apkTextures[stage] != texture) continue;
    m_apkTextures[stage] = nullptr;
    m_pkDevice->SetTexture(stage, nullptr);
  }
}

void NiDX9RenderStateCache::SetVertexShader(IDirect3DVertexShader9* shader) {
  if (shader == m_pkVertexShader) return;
  m_pkVertexShader = shader;
  m_pkDevice->SetVertexShader(shader);
}

void NiDX9RenderStateCache::ClearVertexShader() {
  if (m_pkVertexShader) SetVertexShader(nullptr);
}

void NiDX9RenderStateCache::SetPixelShader(IDirect3DPixelShader9* shader) {
  if (shader == m_pkPixelShader) return;
  m_pkPixelShader = shader;
  m_pkDevice->SetPixelShader(shader);
}

void NiDX9RenderStateCache::ClearPixelShader() {
  if (m_pkPixelShader) SetPixelShader(nullptr);
}

// A declaration and an FVF replace each other on the device, and m_bDeclaration tells which was
// set last. After SetFVF even the same declaration is sent again, and SetFVF does likewise after a
// declaration.
void NiDX9RenderStateCache::SetDeclaration(IDirect3DVertexDeclaration9* declaration) {
  if (m_bDeclaration && declaration == m_pkDeclaration) return;
  m_bDeclaration = true;
  m_pkDeclaration = declaration;
  m_pkDevice->SetVertexDeclaration(declaration);
}

void NiDX9RenderStateCache::SetFVF(uint32_t fvf) {
  // 0 means no format and is ignored, which also lets RestoreDefaults use it as the value that
  // matches no real FVF.
  if (fvf == 0) return;
  if (!m_bDeclaration && fvf == m_uiFVF) return;
  m_bDeclaration = false;
  m_uiFVF = fvf;
  m_pkDevice->SetFVF(fvf);
}

// Unlike ClearVertexShader, this acts only on the shader named, so dropping one that is not bound
// leaves the current shader alone.
void NiDX9RenderStateCache::ForgetVertexShader(IDirect3DVertexShader9* shader) {
  if (shader != m_pkVertexShader) return;
  m_pkVertexShader = nullptr;
  m_pkDevice->SetVertexShader(nullptr);
}

void NiDX9RenderStateCache::SetSoftwareVertexProcessing(bool software) {
  if (software == m_bSoftwareVP) return;
  // Only a device created with mixed processing can switch; on others the request is dropped and
  // the flag keeps telling the truth.
  if (!(m_pkRenderer->GetBehaviorFlags() & D3DCREATE_MIXED_VERTEXPROCESSING)) return;
  m_bSoftwareVP = software;
  m_pkDevice->SetSoftwareVertexProcessing(software ? TRUE : FALSE);
  // A shader must be set again after the switch.
  ForgetVertexShader(m_pkVertexShader);
}

// The last weight is implied as one minus the others, so three bones need 2WEIGHTS and four need
// 3WEIGHTS. Counts above four take 3WEIGHTS as well.
uint32_t NiDX9RenderStateCache::GetVertexBlend(uint32_t bonesPerVertex) {
  return Lookup(kVertexBlend, bonesPerVertex, D3DVBF_3WEIGHTS);
}

uint32_t NiDX9RenderStateCache::GetD3DBlend(uint32_t function, uint32_t fallback) {
  return Lookup(kBlend, function, fallback);
}

// Sets how dense fog is at the far plane by moving its end beyond it. For 0.5 the factor is 1, so
// fog ends one range past the far plane and is half way there; for 1 it ends on the plane. Zero,
// negative and NaN values become 0.00001, which keeps the division finite.
void NiDX9RenderStateCache::SetMaxFogValue(float value) {
  if (!(value > 0.0f)) value = 0.00001f;
  m_fMaxFogValue = value;
  m_fFogEndFactor = 1.0f / value - 1.0f;
}

// Only remembers the colour and its packed form; UpdateRenderStates sends it with the next enabled
// fog property.
void NiDX9RenderStateCache::SetFogColor(const NiColor& color) {
  m_kFogColor = color;
  m_uiFogColor = PackColor(color);
}

// Each property found in the state sets its own group of render states, and a missing one leaves
// its group as the last object had it. Factors, functions and masks are not touched while their
// feature is off, which spares calls.
void NiDX9RenderStateCache::UpdateRenderStates(const NiPropertyState* state) {
  if (!state) return;
  if (auto* wire = PropertyOf<NiWireframeProperty>(state, NiProperty::WIREFRAME)) {
    SetRenderState(D3DRS_FILLMODE, wire->GetWireframe() ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
  }
  if (auto* shade = PropertyOf<NiShadeProperty>(state, NiProperty::SHADE)) {
    SetRenderState(D3DRS_SHADEMODE, shade->GetSmooth() ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
  }
  if (auto* alpha = PropertyOf<NiAlphaProperty>(state, NiProperty::ALPHA)) {
    if (alpha->GetAlphaBlending()) {
      SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      SetRenderState(D3DRS_SRCBLEND, Lookup(kBlend, alpha->GetSrcBlendMode(), D3DBLEND_ONE));
      SetRenderState(D3DRS_DESTBLEND, Lookup(kBlend, alpha->GetDestBlendMode(), D3DBLEND_ZERO));
    } else {
      SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    if (alpha->GetAlphaTesting()) {
      SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
      SetRenderState(D3DRS_ALPHAFUNC, Lookup(kAlphaTest, alpha->GetTestMode(), D3DCMP_ALWAYS));
      SetRenderState(D3DRS_ALPHAREF, alpha->GetTestRef());
    } else {
      SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
  }
  if (auto* depth = PropertyOf<NiZBufferProperty>(state, NiProperty::ZBUFFER)) {
    const bool test = depth->GetZBufferTest();
    const bool write = depth->GetZBufferWrite();
    // Direct3D writes depth only while ZENABLE is on. Writing without testing therefore keeps it
    // on with a test that passes everything, and it goes off only when both are unwanted.
    if (test || write) {
      SetRenderState(D3DRS_ZENABLE, TRUE);
      SetRenderState(D3DRS_ZFUNC, test ? Lookup(kDepthTest, depth->GetTestFunction(), D3DCMP_ALWAYS) : D3DCMP_ALWAYS);
    } else {
      SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    SetRenderState(D3DRS_ZWRITEENABLE, write ? TRUE : FALSE);
  }
  if (auto* dither = PropertyOf<NiDitherProperty>(state, NiProperty::DITHER)) {
    SetRenderState(D3DRS_DITHERENABLE, dither->GetDithering() ? TRUE : FALSE);
  }
  if (auto* specular = PropertyOf<NiSpecularProperty>(state, NiProperty::SPECULAR)) {
    SetRenderState(D3DRS_SPECULARENABLE, specular->GetSpecular() ? TRUE : FALSE);
  }
  // Culling comes from this property's draw mode as well, so CULLMODE is set below whether
  // stencilling is on or not.
  if (auto* stencil = PropertyOf<NiStencilProperty>(state, NiProperty::STENCIL)) {
    if (stencil->GetStencilOn()) {
      SetRenderState(D3DRS_STENCILENABLE, TRUE);
      SetRenderState(D3DRS_STENCILFUNC, Lookup(kStencilTest, stencil->GetStencilFunction(), D3DCMP_ALWAYS));
      SetRenderState(D3DRS_STENCILREF, stencil->GetStencilReference());
      SetRenderState(D3DRS_STENCILMASK, stencil->GetStencilMask());
      SetRenderState(D3DRS_STENCILFAIL, Lookup(kStencilAction, stencil->GetStencilFailAction(), D3DSTENCILOP_KEEP));
      SetRenderState(D3DRS_STENCILZFAIL,
                     Lookup(kStencilAction, stencil->GetStencilPassZFailAction(), D3DSTENCILOP_KEEP));
      SetRenderState(D3DRS_STENCILPASS, Lookup(kStencilAction, stencil->GetStencilPassAction(), D3DSTENCILOP_KEEP));
    } else {
      SetRenderState(D3DRS_STENCILENABLE, FALSE);
    }
    // The draw mode field has two bits: every mode has its row.
    SetRenderState(D3DRS_CULLMODE, kCull[stencil->GetDrawMode() & 3][m_uiFlipCull & 1]);
  }
  if (auto* material = PropertyOf<NiMaterialProperty>(state, NiProperty::MATERIAL)) {
    // Picking the record and sending it are separate steps: the second is free when the first
    // found nothing new.
    m_kMaterials.SetMaterial(material);
    m_kMaterials.UpdateToDevice(m_pkDevice);
  }
  if (auto* fog = PropertyOf<NiFogProperty>(state, NiProperty::FOG)) {
    if (!fog->GetFog()) {
      SetRenderState(D3DRS_FOGENABLE, FALSE);
    } else {
      SetRenderState(D3DRS_FOGENABLE, TRUE);
      // With near 1, far 101 and depth 0.5 the range is 50: fog starts at 51, ends at 101 when the
      // end factor is 0, and has density 0.02.
      const float range = (m_fCameraFar - m_fCameraNear) * fog->GetDepth();
      // No depth or no camera range: no density rather than a division by zero.
      const float density = range != 0.0f ? 1.0f / range : 0.0f;
      SetRenderState(D3DRS_FOGDENSITY, F(density));
      SetRenderState(D3DRS_FOGSTART, F(m_fCameraFar - range));
      SetRenderState(D3DRS_FOGEND, F(m_fCameraFar + m_fFogEndFactor * range));
      // Function 0 is depth fog, per pixel where TABLE_FOG allows it. Function 1 measures true
      // distance, which Direct3D offers only for vertex fog, so table fog has to be off. Without
      // TABLE_FOG the modes stay as RestoreDefaults set them: no table fog and linear vertex fog.
      // Other functions turn fog off again.
      switch (fog->GetFogFunction()) {
        case 0:
          if (m_uiFlags & TABLE_FOG) {
            SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
            SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
          }
          SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
          break;
        case 1:
          if (m_uiFlags & TABLE_FOG) {
            SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
            SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
          }
          SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
          break;
        default:
          SetRenderState(D3DRS_FOGENABLE, FALSE);
          break;
      }
      const NiColor& colour = fog->GetFogColor();
      // Packing is done only when the colour differs from the last one used.
      if (colour.r != m_kFogColor.r || colour.g != m_kFogColor.g || colour.b != m_kFogColor.b) SetFogColor(colour);
      SetRenderState(D3DRS_FOGCOLOR, m_uiFogColor);
    }
  }
}

// A scale within one percent of 1 leaves normals long enough: 1.005 turns normalising off, 2 turns
// it on. A NaN scale fails both tests and turns it on.
void NiDX9RenderStateCache::UpdateNormalizeNormals(float worldScale) {
  const bool unit = worldScale >= 0.99f && worldScale <= 1.01f;
  SetRenderState(D3DRS_NORMALIZENORMALS, unit && !m_bForceNormalizeNormals ? FALSE : TRUE);
}

// The caller gets the table itself, not a copy. Edits count for all caches from their next
// RestoreDefaults on; the same goes for GetDefaultSamplerStates.
std::vector<StatePair>& NiDX9RenderStateCache::GetDefaultRenderStates() {
  static std::vector<StatePair> table(std::begin(kDefaultRenderStates), std::end(kDefaultRenderStates));
  return table;
}

StatePair* NiDX9RenderStateCache::GetDefaultSamplerStates() { return g_akDefaultSamplerStates; }

// Values are forced without comparing, because the copy can't be believed after the device was
// made or reset. Both entries of each pair in the copy are written together with the device.
void NiDX9RenderStateCache::RestoreDefaults() {
  m_uiStagesOffFrom = NO_STAGES_OFF;
  const std::vector<StatePair>& renderStates = GetDefaultRenderStates();
  const size_t count = renderStates.size() < MAX_DEFAULT_RENDER_STATES ? renderStates.size() : MAX_DEFAULT_RENDER_STATES;
  for (size_t i = 0; i < count; ++i) {
    const StatePair& pair = renderStates[i];
    if (pair.state >= RENDER_STATES) continue;
    m_auiRenderState[pair.state][0] = m_auiRenderState[pair.state][1] = pair.value;
    m_pkDevice->SetRenderState(D3DRENDERSTATETYPE(pair.state), pair.value);
  }
  // Shaders, declaration, FVF and, further down, textures are forgotten without a device call. The
  // device must have none of them bound by then, as after its creation or a reset.
  m_bDeclaration = false;
  m_pkVertexShader = nullptr;
  m_pkPixelShader = nullptr;
  m_uiFVF = 0;
  m_pkDeclaration = nullptr;
  for (uint32_t stage = 0; stage < ms_uiNumStages; ++stage) {
    for (const StatePair& pair : kDefaultStageStates) {
      uint32_t value = pair.value;
      // Stage 0 modulates and the later ones are disabled, each reading the coordinate set of its
      // own number: stage 2 gets COLOROP DISABLE and TEXCOORDINDEX 2.
      if (stage > 0 && (pair.state == D3DTSS_COLOROP || pair.state == D3DTSS_ALPHAOP)) value = D3DTOP_DISABLE;
      if (pair.state == D3DTSS_TEXCOORDINDEX) value = stage;
      m_auiStageState[stage][pair.state][0] = m_auiStageState[stage][pair.state][1] = value;
      m_pkDevice->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(pair.state), value);
    }
  }
  for (uint32_t sampler = 0; sampler < ms_uiNumSamplers; ++sampler) {
    for (const StatePair& pair : g_akDefaultSamplerStates) {
      // State 0 marks the unused pairs at the end of the table.
      if (pair.state == 0 || pair.state >= SAMPLER_STATES) continue;
      m_auiSamplerState[sampler][pair.state][0] = m_auiSamplerState[sampler][pair.state][1] = pair.value;
      m_pkDevice->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(pair.state), pair.value);
    }
  }
  for (auto& texture : m_apkTextures) texture = nullptr;
  StampAllStages();
  // The default material becomes current here but reaches the device with the next UpdateToDevice.
  m_kMaterials.ResetToDefault();

  // The engine's own starting values, which differ from some in the table: CULLMODE goes from CCW
  // to CW and ZWRITEENABLE from 1 to 0. They have to come after the first pass, which would
  // overwrite them.
  SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  SetRenderState(D3DRS_SRCBLEND, kBlend[NiAlphaProperty::ALPHA_SRCALPHA]);
  SetRenderState(D3DRS_DESTBLEND, kBlend[NiAlphaProperty::ALPHA_INVSRCALPHA]);
  SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
  SetRenderState(D3DRS_ALPHAREF, 0);
  SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  SetRenderState(D3DRS_DITHERENABLE, FALSE);
  SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  SetRenderState(D3DRS_FOGENABLE, FALSE);
  SetRenderState(D3DRS_FOGTABLEMODE, (m_uiFlags & TABLE_FOG) ? D3DFOG_LINEAR : D3DFOG_NONE);
  SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
  SetRenderState(D3DRS_FOGCOLOR, 0);
  SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  SetRenderState(D3DRS_ZENABLE, TRUE);
  SetRenderState(D3DRS_COLORVERTEX, TRUE);
  SetFogColor(DefaultFogColor());
}

// Counts are cut to MAX_STAGES because RestoreDefaults uses them to index the state arrays.
void NiDX9RenderStateCache::SetStageCounts(uint32_t stages, uint32_t samplers) {
  ms_uiNumStages = stages < MAX_STAGES ? stages : MAX_STAGES;
  ms_uiNumSamplers = samplers < MAX_STAGES ? samplers : MAX_STAGES;
  // What a stage's block applies depends on the counts.
  ms_ulCountsStamp.store(ms_ulLastStamp.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (ms_pkCache) ms_pkCache->StampAllStages();
}

void NiDX9RenderStateCache::SetCurrent(NiDX9Renderer* renderer, IDirect3DDevice9* device,
                                       NiDX9RenderStateCache* cache) {
  // The new device is referenced before the old one is released, so passing the same device again
  // can't drop its last reference. The renderer and the cache are held as plain pointers.
  if (device) device->AddRef();
  if (ms_pkDevice) ms_pkDevice->Release();
  ms_pkRenderer = renderer;
  ms_pkDevice = device;
  ms_pkCache = cache;
}
