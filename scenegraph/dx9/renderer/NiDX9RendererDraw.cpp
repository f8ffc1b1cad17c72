// The renderer's draw paths: shapes and strips through their shader's passes, hardware skin
// partitions, batches sharing one shader, points as camera-facing quads, lines and screen
// textures; the shader a path resolves, the hardware-skinning test, the shaders made for
// fragment materials and the purges of skin and screen-texture data.
#include <windows.h>

#include <cmath>
#include <cstring>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/core/special/NiScreenGeometry.h"
#include "scenegraph/dx9/renderer/NiD3DDefaultShader.h"
#include "scenegraph/dx9/renderer/NiDX9FragmentShader.h"
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"
#include "scenegraph/dx9/renderer/NiDX9IndexBufferManager.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiGeometryGroup.h"

namespace {

// Vertex layout of the point quads: 2 + 16 + 64 + 256 = 338. Direct3D expects position, normal,
// diffuse colour and texture coordinates in that order, so the write loop in Do_RenderPoints has
// to emit them the same way.
constexpr uint32_t kPointFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 338
// Bytes per quad corner: 12 for the position, 12 for the normal, 4 for the colour and 8 for one
// coordinate pair. Change it together with kPointFVF and the values written per corner.
constexpr uint32_t kPointStride = 36;
// A point becomes four vertices, so 16384 points give 65536 vertices numbered 0 to 65535, which is
// the whole range of a 16-bit index. Do_RenderPoints draws nothing for a larger set, rather than
// part of it.
constexpr uint32_t kMaxPoints = 16384;
// Lines use one vertex per data vertex, so the same 0 to 65535 index range allows four times as
// many as for points.
constexpr uint32_t kMaxLineVertices = 65536;
constexpr uint16_t kRevisionMask = NiGeometryData::DIRTY_MASK;

// Walks from the shader's own class up through its bases and compares type-info addresses, so a
// shader of a derived class also passes. A null shader gives false. The static casts to shader
// classes in CanSkinInHardware depend on this test.
bool ShaderIsKind(const NiShader* shader, const NiClassTypeInfo& kind) {
  for (const NiClassTypeInfo* info = shader ? shader->GetClassInfo() : nullptr; info; info = info->GetBaseClass()) {
    if (info == &kind) return true;
  }
  return false;
}

// Gives an empty string for a null geometry or an unset name, so the result can go straight to a
// %s conversion.
const char* NameOf(const NiGeometry* geometry) {
  const char* name = geometry ? geometry->GetName().c_str() : nullptr;
  return name ? name : "";
}

// The format must hold exactly one %s. _snprintf leaves the buffer without a terminator when the
// text fills it, so the last byte is set by hand and a long object name is merely cut off.
void Debug(const char* format, const char* text) {
  char line[512];
  _snprintf(line, sizeof line, format, text);
  line[sizeof line - 1] = '\0';
  OutputDebugStringA(line);
}

void DebugBones(const char* format, uint32_t bones) {
  char line[128];
  _snprintf(line, sizeof line, format, int(bones));
  line[sizeof line - 1] = '\0';
  OutputDebugStringA(line);
}

bool IsVolatile(const NiGeometryData* data) { return data->GetConsistency() == NiGeometryData::VOLATILE; }

// Clears the DIRTY_MASK bits and keeps the other flags. The complement is computed as an int,
// hence the cast back to 16 bits.
void ClearRevision(NiGeometryData* data) {
  if (data) data->SetDirtyFlags(uint16_t(data->GetDirtyFlags() & ~kRevisionMask));
}

// The downcast is unchecked: it relies on the renderer data of a geometry being a
// NiGeometryBufferData. Null data and data without a buffer both give null.
NiGeometryBufferData* BufferOf(NiGeometryData* data) {
  return data ? static_cast<NiGeometryBufferData*>(data->GetRendererData()) : nullptr;
}

// Sets count on every path, and returns null exactly when count is 0. Callers can therefore loop
// to count without testing the pointer, or test the pointer and then read element 0.
NiSkinPartitionRecord* Partitions(NiSkinInstance* skin, uint32_t& count) {
  NiSkinPartition* partition = skin ? skin->GetSkinPartition() : nullptr;
  count = partition && partition->GetPartitions() ? partition->GetPartitionCount() : 0;
  return count ? partition->GetPartitions() : nullptr;
}

// Four floats of a colour as ARGB bytes, each rounded.
uint32_t PackColor(const NiColorA& c) { return NiDX9VertexBufferManager::PackColor(c.r, c.g, c.b, c.a); }

// Moves the caller's cursor past what it wrote, so consecutive calls lay out one vertex after
// another. Copying bytes avoids any alignment demand on the destination.
void WriteFloats(uint8_t*& out, std::initializer_list<float> values) {
  for (float v : values) {
    std::memcpy(out, &v, 4);
    out += 4;
  }
}

void WriteColor(uint8_t*& out, uint32_t color) {
  std::memcpy(out, &color, 4);
  out += 4;
}

// Whether a vertex range of the stream fits its region.
bool StreamHolds(const NiGeometryBufferData* buffer, uint32_t vertices) {
  // A buffer with no streams passes, since there is nothing to contradict the range.
  for (uint32_t s = 0; s < buffer->GetStreamCount(); ++s) {
    const NiVBRegion* region = buffer->GetRegion(s);
    const uint32_t stride = buffer->GetStride(s);
    if (!region || !region->m_pkVB) return false;
    // The product is taken in 64 bits so that a huge vertex count cannot wrap round to a small
    // size. 1000 vertices of stride 36 need a region of at least 36000 bytes. A stride of 0 skips
    // this size test, though its region must still exist.
    if (stride && uint64_t{vertices} * stride > region->m_uiSize) return false;
  }
  return true;
}

}  // namespace

// ---- shader resolution -------------------------------------------------------------------------

NiShader* NiDX9Renderer::ErrorShaderFor(NiGeometry* geometry, const char* path) {
  char format[128];
  _snprintf(format, sizeof format, "%s> No shader found for object %%s!\nUsing Error Shader!\n", path);
  Debug(format, NameOf(geometry));
  return GetErrorShader();
}

// Tries the geometry's own shader, then the one it gets under the default material, then the error
// shader. A shader that is not a NiD3DShaderInterface counts as missing, because the draw paths
// call that interface's pass methods. Callers still test for null, as the error shader is passed
// on unchecked.
NiShader* NiDX9Renderer::ResolveShader(NiGeometry* geometry, const char* path) {
  // RenderScreenTexture draws without a geometry and gets its shader here.
  if (!geometry) return m_spDefaultShader;
  NiShader* shader = geometry->GetOrCreateActiveShader();
  if (!ShaderIsKind(shader, NiD3DShaderInterface::ms_RTTI)) {
    shader = nullptr;
    if (m_spDefaultMaterial) {
      // The default material is applied just long enough to obtain a shader. The previous one is
      // put back before the result is judged, so the object keeps its material whether or not this
      // succeeds.
      NiMaterial* previous = geometry->GetActiveMaterial();
      ApplyDefaultMaterial(geometry);
      shader = geometry->GetOrCreateActiveShader();
      geometry->ApplyMaterial(previous);
      if (!ShaderIsKind(shader, NiD3DShaderInterface::ms_RTTI)) shader = nullptr;
    }
  }
  return shader ? shader : ErrorShaderFor(geometry, path);
}

// Points and lines use this instead of ResolveShader: the geometry's own shader is never
// considered, and the renderer's default material supplies one even when the object has a
// material. The object's material is restored afterwards. Without a usable shader the error shader
// is returned.
NiShader* NiDX9Renderer::ResolveDefaultMaterialShader(NiGeometry* geometry, const char* path) {
  NiShader* shader = nullptr;
  if (geometry && m_spRendererDefaultMaterial) {
    NiMaterial* previous = geometry->GetActiveMaterial();
    geometry->ApplyMaterial(m_spRendererDefaultMaterial, NiMaterialInstance::DEFAULT_EXTRA_DATA);
    shader = geometry->GetOrCreateActiveShader();
    geometry->ApplyMaterial(previous);
    if (!ShaderIsKind(shader, NiD3DShaderInterface::ms_RTTI)) shader = nullptr;
  }
  return shader ? shader : ErrorShaderFor(geometry, path);
}

// Chooses between drawing skin partitions and drawing the geometry as one unskinned buffer. The
// tests run from cheap to costly, and a shader is looked up only if the caller gave none and the
// earlier tests left the question open. Geometry without a skin or without partitions gives false.
bool NiDX9Renderer::CanSkinInHardware(NiGeometry* geometry, NiShader* shader) {
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  // Data that already has a buffer of its own was packed for the unpartitioned path and stays on
  // it. The partition path never creates that buffer, it fills the partitions' buffers instead, so
  // the two do not mix for one data object.
  if (!data || data->GetRendererData()) return false;
  uint32_t count = 0;
  NiSkinPartitionRecord* partitions = Partitions(geometry->GetSkinInstance(), count);
  if (!partitions) return false;
  // Partitions packed by an earlier draw settle the matter, so the choice holds from frame to
  // frame without asking the shader again.
  if (partitions[0].m_pkBuffData) return true;
  if (m_uiRendererFlags & CAPS_HARDWARESKINNING) return true;
  if (!shader) shader = FindShaderForGeometry(geometry);
  if (!ShaderIsKind(shader, NiD3DShaderInterface::ms_RTTI)) return false;
  auto* d3dShader = static_cast<NiD3DShaderInterface*>(shader);
  // Direct3D encodes vertex shader versions as 0xFFFE0000 plus major and minor, 1.1 being
  // 0xFFFE0101, so the comparison asks for any version above 0.0.
  if (m_uiVertexShaderVersion > 0xFFFE0000u && d3dShader->SkinsInVertexProgram()) return true;
  if ((m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) && ShaderIsKind(shader, NiD3DShader::ms_RTTI)) {
    auto* passes = static_cast<NiD3DShader*>(shader);
    // With mixed vertex processing, the first pass that has a vertex program decides: the answer
    // is whether that program runs in software. Later passes are not looked at, and a shader with
    // no vertex program falls through to false.
    for (uint32_t i = 0; i < passes->GetPassCount(); ++i) {
      NiD3DRenderPass* pass = passes->GetPass(i);
      NiD3DVertexShader* program = pass ? pass->GetVertexShader() : nullptr;
      if (program) return program->GetSoftwareVertexProcessing();
    }
  }
  return false;
}

// Differs from ResolveShader in two ways: it accepts a shader of any kind, and it returns null
// instead of the error shader. A caller must therefore check the kind before casting.
NiShader* NiDX9Renderer::FindShaderForGeometry(NiGeometry* geometry) {
  if (!geometry) return nullptr;
  if (NiShader* shader = geometry->GetOrCreateActiveShader()) return shader;
  if (!m_spDefaultMaterial) return nullptr;
  NiMaterial* previous = geometry->GetActiveMaterial();
  ApplyDefaultMaterial(geometry);
  NiShader* shader = geometry->GetOrCreateActiveShader();
  geometry->ApplyMaterial(previous);
  return shader;
}

// ---- drawing one buffer data ---------------------------------------------------------------------

void NiDX9Renderer::CommitPendingStates() {
  if (m_pkRenderState && m_pkD3DDevice9) m_pkRenderState->GetMaterialCache().UpdateToDevice(m_pkD3DDevice9);
}

// Runs at the end of a draw so that a request for normalised normals made for one object does not
// carry over to the next.
void NiDX9Renderer::ClearForceNormalize() {
  if (m_pkRenderState) m_pkRenderState->SetForceNormalizeNormals(false);
}

// Issues the Direct3D calls for one packed buffer, after checking that the vertex and index ranges
// lie inside it. A null buffer is accepted, which lets callers pass on the result of PackGeometry
// directly. A range that does not fit is dropped silently.
void NiDX9Renderer::DrawBuffer(NiGeometryBufferData* buffer) {
  if (!buffer || !m_pkD3DDevice9) return;
  const auto type = D3DPRIMITIVETYPE(buffer->m_uiPrimitiveType);
  const uint32_t vertices = buffer->m_uiVertexCount;
  if (vertices == 0 || !StreamHolds(buffer, vertices)) return;
  if (!buffer->m_pkIB) {
    const uint32_t count = buffer->m_uiPrimitiveCount;
    // A strip of n triangles uses n + 2 vertices and a list uses 3n: ten triangles need 12 or 30.
    const uint64_t needed = type == D3DPT_TRIANGLESTRIP ? uint64_t{count} + 2 : 3 * uint64_t{count};
    if (count == 0 || needed > vertices) return;
    m_pkD3DDevice9->DrawPrimitive(type, buffer->m_uiBaseVertexIndex, count);
    return;
  }
  // Every index range must lie in the index buffer.
  const uint64_t capacity = std::min<uint64_t>(buffer->m_uiIBSize / 2, buffer->m_uiIndexCount);
  // Without a length table the whole index range is drawn as a single run. With one, each strip
  // gets its own draw call and start tracks where its indices begin.
  const uint32_t strips = buffer->m_pusStripLengths ? buffer->m_uiStripCount : 1;
  uint64_t start = 0;
  for (uint32_t i = 0; i < strips; ++i) {
    uint32_t count = 0;
    uint64_t used = 0;
    if (buffer->m_pusStripLengths) {
      const uint32_t length = buffer->m_pusStripLengths[i];
      // A strip of fewer than three indices has no triangle, but its indices still occupy the
      // buffer and must be stepped over. Lengths 5, 2 and 4 draw 3 triangles from index 0, nothing
      // for the second strip, then 2 triangles from index 7, and need a capacity of 11.
      if (length < 3) {
        start += length;
        continue;
      }
      count = length - 2;
      used = length;
    } else {
      count = buffer->m_uiPrimitiveCount;
      used = type == D3DPT_TRIANGLESTRIP ? uint64_t{count} + 2 : 3 * uint64_t{count};
    }
    // Strips before the one that does not fit have already been drawn; this one and those after it
    // are left out.
    if (count == 0 || start + used > capacity) return;
    m_pkD3DDevice9->DrawIndexedPrimitive(type, INT(buffer->m_uiBaseVertexIndex), 0, vertices, UINT(start), count);
    start += uint64_t{count} + 2;
  }
}

// Runs the full pass sequence of a shader over one buffer. The order is fixed: preprocessing and
// pass updates once per object, then states, transforms, packing, programs, draw and PostRender
// for each pass, and the object state restored at the end. Geometry and data may be null, as they
// are for screen textures.
void NiDX9Renderer::DrawPrimitive(NiGeometry* geometry, NiGeometryData* data, NiSkinInstance* skin,
                                  const GeTransform& world, const NiBoundSphere& bound, NiGeometryBufferData* buffer) {
  (void)data;
  if (!std::isfinite(world.scale)) return;
  // Held in a counted pointer so that the shader outlives any change the calls below make to the
  // geometry's active shader.
  NiShaderPtr shader = ResolveShader(geometry, "DrawPrimitive");
  if (!shader) return;
  NiPropertyState* properties = m_pkCurrProp;
  NiDynamicEffectState* effects = m_pkCurrEffects;
  // A nonzero result means the shader declines the object. Nothing has been drawn at that point,
  // and RestoreObjectState is not called.
  if (shader->PreProcessPipeline(geometry, skin, nullptr, buffer, properties, effects, world, bound) != 0) return;
  shader->UpdatePasses(geometry, skin, nullptr, buffer, properties, effects, world, bound);
  uint32_t passes = shader->FirstPass();
  while (passes) {
    shader->SetupPassStates(geometry, skin, nullptr, buffer, properties, effects, world, bound);
    shader->SetupTransformations(geometry, skin, nullptr, buffer, properties, effects, world, bound);
    // Packing may return a different buffer from the one passed in, so the program setup, the draw
    // and PostRender use the returned one. RestoreObjectState gets the original again.
    NiGeometryBufferData* drawn = shader->PackGeometry(geometry, skin, nullptr, buffer, properties, effects, world, bound);
    shader->SetupShaderPrograms(geometry, skin, nullptr, drawn, properties, effects, world, bound);
    CommitPendingStates();
    DrawBuffer(drawn);
    shader->PostRender(geometry, skin, nullptr, drawn, properties, effects, world, bound);
    passes = shader->NextPass();
  }
  shader->RestoreObjectState(geometry, skin, nullptr, buffer, properties, effects, world, bound);
  ClearForceNormalize();
}

// Tests a partition before any state is set for it. Every bone it names must exist in the skin;
// without a skin the bone count is 0, so a partition with bones is refused. One refused partition
// does not stop the others from being drawn.
bool NiDX9Renderer::CanDrawPartition(const NiSkinInstance* skin, const NiSkinPartitionRecord* partition,
                                     NiShader* shader, const char* path) {
  if (partition->m_usBones && !partition->m_pusBones) return false;
  const uint32_t bones = skin ? skin->GetBoneCount() : 0;
  for (uint32_t i = 0; i < partition->m_usBones; ++i) {
    if (partition->m_pusBones[i] >= bones) return false;
  }
  // The default shader is bound by the number of blend matrices. With a limit of 4, a partition of
  // 6 bones is refused here, while any other shader may still draw it.
  if (shader == m_spDefaultShader && partition->m_usBones > m_uiMaxVertexBlendMatrices) {
    char format[128];
    _snprintf(format, sizeof format, "%s> Cannot render partition with %%d bones without a shader!\n", path);
    DebugBones(format, partition->m_usBones);
    return false;
  }
  return true;
}

// Same sequence as DrawPrimitive, with the partitions looped inside each pass: pass states are set
// once per pass, while transforms, packing and programs are redone per partition because each has
// its own bones and buffer. PreparePartitions should have run first, since this method creates no
// buffers.
void NiDX9Renderer::DrawSkinnedPrimitive(NiGeometry* geometry, NiGeometryData* data, NiSkinInstance* skin) {
  uint32_t count = 0;
  NiSkinPartitionRecord* partitions = Partitions(skin, count);
  if (!geometry || !data || !partitions) return;
  NiShaderPtr shader = ResolveShader(geometry, "DrawSkinnedPrimitive");
  if (!shader) return;
  NiPropertyState* properties = m_pkCurrProp;
  NiDynamicEffectState* effects = m_pkCurrEffects;
  const GeTransform& world = geometry->GetWorldTransform();
  const NiBoundSphere& bound = geometry->GetWorldBound();
  if (!std::isfinite(world.scale)) return;
  // Calls that concern the whole object need some buffer to look at, and the first partition's
  // serves for all of them.
  auto* first = static_cast<NiGeometryBufferData*>(partitions[0].m_pkBuffData);
  if (shader->PreProcessPipeline(geometry, skin, nullptr, first, properties, effects, world, bound) != 0) return;
  shader->UpdatePasses(geometry, skin, nullptr, first, properties, effects, world, bound);
  uint32_t passes = shader->FirstPass();
  bool stopped = false;
  while (passes && !stopped) {
    shader->SetupPassStates(geometry, skin, nullptr, first, properties, effects, world, bound);
    for (uint32_t p = 0; p < count; ++p) {
      NiSkinPartitionRecord* partition = &partitions[p];
      auto* buffer = static_cast<NiGeometryBufferData*>(partition->m_pkBuffData);
      if (!CanDrawPartition(skin, partition, shader, "DrawSkinnedPrimitive")) continue;
      shader->SetupTransformations(geometry, skin, partition, buffer, properties, effects, world, bound);
      NiGeometryBufferData* drawn =
          shader->PackGeometry(geometry, skin, partition, buffer, properties, effects, world, bound);
      // A failed pack ends the remaining partitions and passes. The loop is left through a flag
      // rather than a return so that RestoreObjectState and ClearForceNormalize still run.
      if (!drawn) {
        stopped = true;
        break;
      }
      shader->SetupShaderPrograms(geometry, skin, partition, drawn, properties, effects, world, bound);
      CommitPendingStates();
      // A skipped skin loses just the draw call; setup and PostRender still run as a pair.
      if (!IsSkinSkipped(skin)) DrawBuffer(drawn);
      shader->PostRender(geometry, skin, partition, drawn, properties, effects, world, bound);
    }
    // The dirty flags belong to the data that the partitions share, so they are cleared after the
    // partition loop and not inside it. Otherwise the first partition would hide the change from
    // the rest.
    ClearRevision(data);
    if (!stopped) passes = shader->NextPass();
  }
  shader->RestoreObjectState(geometry, skin, nullptr, first, properties, effects, world, bound);
  ClearForceNormalize();
}

// ---- shapes and strips -------------------------------------------------------------------------

void NiDX9Renderer::PreparePartitions(NiGeometryGroupBase* packer, NiGeometryData* data, NiSkinInstance* skin) {
  uint32_t count = 0;
  NiSkinPartitionRecord* partitions = Partitions(skin, count);
  for (uint32_t p = 0; p < count && packer; ++p) {
    if (!partitions[p].m_pkBuffData) packer->AddGeometry(data, skin, &partitions[p]);
  }
}

void NiDX9Renderer::RenderShape(NiTriShape* shape) { RenderTriangles(shape); }

void NiDX9Renderer::RenderTristrips(NiTriStrips* strips) { RenderTriangles(strips); }

// Shared by shapes and strips, as the primitive type is kept in the buffer data. Skinned geometry
// goes through its partitions when CanSkinInHardware allows it; everything else becomes one
// buffer.
void NiDX9Renderer::RenderTriangles(NiGeometry* geometry) {
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  if (IsFrameSuspended() || !data || data->GetActiveVertexCount() == 0 || !m_pkGeometryDataManager) return;
  NiSkinInstance* skin = geometry->GetSkinInstance();
  if (skin && CanSkinInHardware(geometry, nullptr)) {
    PreparePartitions(IsVolatile(data) ? m_pkVolatilePacker : m_pkDefaultPacker, data, skin);
    DrawSkinnedPrimitive(geometry, data, skin);
    return;
  }
  // Geometry whose skin is not handled by the partition path is packed as volatile whatever its
  // own consistency says. Its skin is then withheld from DrawPrimitive, so the shader treats it as
  // plain geometry.
  NiGeometryGroupBase* packer = (IsVolatile(data) || skin) ? m_pkVolatilePacker : m_pkDefaultPacker;
  if (!data->GetRendererData()) m_pkGeometryDataManager->AddGeometryToGroup(packer, data, nullptr);
  DrawPrimitive(geometry, data, nullptr, geometry->GetWorldTransform(), geometry->GetWorldBound(), BufferOf(data));
}


// ---- batches -------------------------------------------------------------------------------------

NiDX9Renderer::BatchNode* NiDX9Renderer::NewBatchNode() {
  BatchNode* node = ms_pkBatchPool;
  if (node) {
    ms_pkBatchPool = node->m_pkNext;
    *node = BatchNode{};
    return node;
  }
  return new BatchNode;
}

// ClearBatch only parks nodes in the pool, so this is where their memory is given back. Nodes
// still in an open batch are not touched.
void NiDX9Renderer::FreeBatchNodePool() {
  while (BatchNode* node = ms_pkBatchPool) {
    ms_pkBatchPool = node->m_pkNext;
    delete node;
  }
}

uint32_t NiDX9Renderer::GetBatchPoolSize() {
  uint32_t n = 0;
  for (BatchNode* node = ms_pkBatchPool; node; node = node->m_pkNext) ++n;
  return n;
}

// Counts nodes, not geometries: a geometry skinned through 3 partitions contributes 3.
uint32_t NiDX9Renderer::GetBatchNodeCount() const {
  uint32_t n = 0;
  for (BatchNode* node = m_pkBatchHead; node; node = node->m_pkNext) ++n;
  return n;
}

// Moves the whole list to the pool in constant time by linking its tail to the old pool head. That
// needs m_pkBatchTail to be the true last node whenever the head is set, which AddToBatch
// maintains. The shader is dropped too, so the next batch chooses its own.
void NiDX9Renderer::ClearBatch() {
  m_spBatchShader = nullptr;
  m_pkBatchProp = nullptr;
  m_pkBatchEffects = nullptr;
  if (m_pkBatchHead) {
    m_pkBatchTail->m_pkNext = ms_pkBatchPool;
    ms_pkBatchPool = m_pkBatchHead;
  }
  m_pkBatchHead = m_pkBatchTail = nullptr;
}

// Records the states the coming geometries are drawn with, in place of their own. It neither
// empties the list nor drops the shader; ClearBatch does both.
void NiDX9Renderer::BeginBatch(NiPropertyState* propertyState, NiDynamicEffectState* effectState) {
  m_pkBatchProp = propertyState;
  m_pkBatchEffects = effectState;
}

void NiDX9Renderer::BatchRenderShape(NiTriShape* shape) { AddToBatch(shape); }

void NiDX9Renderer::BatchRenderStrips(NiTriStrips* strips) { AddToBatch(strips); }

// Adds one geometry to the open batch, as one node or as one per skin partition. The first
// geometry that yields a usable shader fixes it for the whole batch, and later ones are not asked
// for theirs. Buffers are packed here; drawing waits for EndBatch.
void NiDX9Renderer::AddToBatch(NiGeometry* geometry) {
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  if (!data || !m_pkGeometryDataManager) return;
  if (!m_spBatchShader) {
    // The geometry briefly wears the batch's states, since the shader has to suit those and not
    // its own. The counted pointers keep its own states alive while they are detached, and they
    // are restored before the result is examined, on failure as well.
    NiPropertyStatePtr ownProperties = geometry->GetPropertyState();
    NiPointer<NiDynamicEffectState> ownEffects = geometry->GetEffectState();
    geometry->SetPropertyState(m_pkBatchProp);
    geometry->SetEffectState(m_pkBatchEffects);
    NiShader* shader = geometry->GetOrCreateActiveShader();
    if (!ShaderIsKind(shader, NiD3DShaderInterface::ms_RTTI)) shader = nullptr;
    if (!shader && m_spDefaultMaterial) {
      NiMaterial* previous = geometry->GetActiveMaterial();
      ApplyDefaultMaterial(geometry);
      shader = geometry->GetOrCreateActiveShader();
      geometry->ApplyMaterial(previous);
      if (!ShaderIsKind(shader, NiD3DShaderInterface::ms_RTTI)) shader = nullptr;
    }
    geometry->SetPropertyState(ownProperties);
    geometry->SetEffectState(ownEffects);
    // There is no error shader on this path: the object is left out, the batch still has no
    // shader, and the next geometry gets to try.
    if (!shader) {
      Debug("AddToBatch> No shader found for object %s!\n", NameOf(geometry));
      return;
    }
    m_spBatchShader = shader;
  }
  // Checked after the shader is chosen, so an empty geometry can settle the batch's shader without
  // adding a node.
  if (data->GetActiveVertexCount() == 0) return;
  NiSkinInstance* skin = geometry->GetSkinInstance();
  // Judged against the batch's shader rather than the geometry's own, because that is the one it
  // will be drawn with.
  const bool hardware = CanSkinInHardware(geometry, m_spBatchShader);
  NiGeometryGroupBase* packer =
      (IsVolatile(data) || (skin && !hardware)) ? m_pkVolatilePacker : m_pkDefaultPacker;
  // Appends at the tail, so EndBatch draws in the order of addition. The first node becomes head
  // and tail alike.
  auto append = [this](NiGeometry* g, NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer) {
    BatchNode* node = NewBatchNode();
    node->m_pkGeometry = g;
    node->m_pkPartition = partition;
    node->m_pkBuffer = buffer;
    if (m_pkBatchTail) m_pkBatchTail->m_pkNext = node;
    else m_pkBatchHead = node;
    m_pkBatchTail = node;
  };
  if (hardware) {
    PreparePartitions(packer, data, skin);
    uint32_t count = 0;
    NiSkinPartitionRecord* partitions = Partitions(skin, count);
    for (uint32_t p = 0; p < count; ++p) {
      append(geometry, &partitions[p], static_cast<NiGeometryBufferData*>(partitions[p].m_pkBuffData));
    }
  } else {
    if (!data->GetRendererData()) m_pkGeometryDataManager->AddGeometryToGroup(packer, data, nullptr);
    append(geometry, nullptr, BufferOf(data));
  }
}

// Draws the collected nodes with one shader and empties the batch on every path, including a
// suspended frame or a shader that declines. The nodes hold plain references to partitions and
// buffers, so these must stay in place between AddToBatch and this call.
void NiDX9Renderer::EndBatch() {
  if (!m_pkBatchHead || !m_spBatchShader || IsFrameSuspended()) {
    ClearBatch();
    return;
  }
  NiShaderPtr shader = m_spBatchShader;
  NiPropertyState* properties = m_pkBatchProp;
  NiDynamicEffectState* effects = m_pkBatchEffects;
  BatchNode* head = m_pkBatchHead;
  // The first node stands for the whole batch in the calls made once per batch or once per pass.
  // Pass states are thus set once however many nodes follow, which is the saving over separate
  // draws.
  NiGeometry* firstGeometry = head->m_pkGeometry;
  if (shader->PreProcessPipeline(firstGeometry, firstGeometry->GetSkinInstance(), head->m_pkPartition,
                                 head->m_pkBuffer, properties, effects, firstGeometry->GetWorldTransform(),
                                 firstGeometry->GetWorldBound()) != 0) {
    ClearBatch();
    return;
  }
  shader->UpdatePasses(firstGeometry, firstGeometry->GetSkinInstance(), head->m_pkPartition, head->m_pkBuffer,
                       properties, effects, firstGeometry->GetWorldTransform(), firstGeometry->GetWorldBound());
  uint32_t passes = shader->FirstPass();
  while (passes) {
    shader->SetupPassStates(firstGeometry, firstGeometry->GetSkinInstance(), head->m_pkPartition, head->m_pkBuffer,
                            properties, effects, firstGeometry->GetWorldTransform(), firstGeometry->GetWorldBound());
    for (BatchNode* node = head; node; node = node->m_pkNext) {
      NiGeometry* g = node->m_pkGeometry;
      NiSkinInstance* skin = g->GetSkinInstance();
      const GeTransform& world = g->GetWorldTransform();
      const NiBoundSphere& bound = g->GetWorldBound();
      // A node that cannot be drawn is passed over in each pass, without ending the batch.
      if (!std::isfinite(world.scale)) continue;
      if (node->m_pkPartition && !CanDrawPartition(skin, node->m_pkPartition, shader, "EndBatch")) continue;
      // A node without a partition was packed as a single buffer, so the shader must not see its
      // skin, just as in RenderTriangles.
      NiSkinInstance* drawnSkin = node->m_pkPartition ? skin : nullptr;
      shader->SetupTransformations(g, drawnSkin, node->m_pkPartition, node->m_pkBuffer, properties, effects, world,
                                   bound);
      NiGeometryBufferData* drawn =
          shader->PackGeometry(g, drawnSkin, node->m_pkPartition, node->m_pkBuffer, properties, effects, world, bound);
      shader->SetupShaderPrograms(g, drawnSkin, node->m_pkPartition, drawn, properties, effects, world, bound);
      CommitPendingStates();
      if (!(node->m_pkPartition && IsSkinSkipped(skin))) DrawBuffer(drawn);
      shader->PostRender(g, drawnSkin, node->m_pkPartition, drawn, properties, effects, world, bound);
    }
    passes = shader->NextPass();
  }
  // Left until after the last pass, so that the flags stay visible to each pass and to several
  // nodes sharing one data object, such as the partitions of one skin.
  for (BatchNode* node = head; node; node = node->m_pkNext) ClearRevision(node->m_pkGeometry->GetModelData());
  shader->RestoreObjectState(firstGeometry, firstGeometry->GetSkinInstance(), head->m_pkPartition, head->m_pkBuffer,
                             properties, effects, firstGeometry->GetWorldTransform(), firstGeometry->GetWorldBound());
  ClearBatch();
  ClearForceNormalize();
}

// ---- points and lines ------------------------------------------------------------------------------

void NiDX9Renderer::Do_RenderPoints(NiParticles* particles) {
  NiGeometry* geometry = particles;
  auto* data = geometry ? NiDynamicCast<NiParticlesData>(geometry->GetModelData()) : nullptr;
  if (IsFrameSuspended() || !data || !m_pkGeometryDataManager || !m_pkIBManager || !m_pkVBManager) return;
  const uint32_t n = data->GetActiveVertexCount();
  if (n == 0 || n > kMaxPoints || !data->GetVertices() || !std::isfinite(geometry->GetWorldScale())) return;

  NiShaderPtr shader = ResolveDefaultMaterialShader(geometry, "Do_RenderPoints");
  if (!shader) return;
  if (!data->GetRendererData()) m_pkGeometryDataManager->AddGeometryToGroup(m_pkVolatilePacker, data, nullptr);
  NiGeometryBufferData* buffer = BufferOf(data);
  if (!buffer) return;
  buffer->SetStreamCount(1);
  buffer->SetFVF(kPointFVF);
  buffer->SetStride(0, kPointStride);
  // The quads carry one set of corner coordinates, whatever the data holds: textures apply.
  buffer->m_uiFlags = (buffer->m_uiFlags & ~NiGeometryBufferData::TEXTURE_SET_MASK) |
                      (1u << NiGeometryBufferData::TEXTURE_SET_SHIFT);
  // The buffer was packed from n points but will hold quads, so its counts are rewritten before
  // CreateStreamBuffer is called: 100 points become 400 vertices and 200 triangles.
  buffer->m_uiVertexCount = buffer->m_uiActiveVertexCount = 4 * n;
  buffer->m_uiTriangleCount = buffer->m_uiPrimitiveCount = 2 * n;
  buffer->m_uiPrimitiveType = D3DPT_TRIANGLELIST;
  buffer->m_uiStripCount = 1;
  buffer->m_pusStripLengths = nullptr;
  IDirect3DIndexBuffer9* indices = m_pkIBManager->ResizeTempPointConnectivity(n, false, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
  if (!indices) return;

  if (m_pkRenderState) m_pkRenderState->SetRenderState(D3DRS_VERTEXBLEND, NiDX9RenderStateCache::GetVertexBlend(0));
  const GeTransform& world = geometry->GetWorldTransform();
  // Comes before the camera axes are read, so that they match this object's transform and not that
  // of the last one drawn. The pass loop makes no SetupTransformations call, so the model
  // transform is set here.
  SetModelTransform(world, true);
  const GePoint3 right = m_kModelCamRight;
  const GePoint3 up = m_kModelCamUp;
  // The cross product of right and up: for right (1,0,0) and up (0,1,0) it is (0,0,1). It is the
  // same for every quad, so it is computed once.
  const GePoint3 normal{right.y * up.z - right.z * up.y, right.z * up.x - right.x * up.z,
                        right.x * up.y - right.y * up.x};

  if (!m_pkVBManager->CreateStreamBuffer(buffer, 0)) return;
  NiVBRegion* region = buffer->GetRegion(0);
  const uint32_t bytes = kPointStride * 4 * n;
  if (!region || !region->m_pkVB || region->m_uiSize < bytes) return;
  auto* out = static_cast<uint8_t*>(m_pkVBManager->LockVB(region->m_pkVB, region->m_uiOffset, bytes, region->m_uiLockFlags));
  if (!out) return;
  const GePoint3* positions = data->GetVertices();
  const float* radii = data->GetRadii();
  const float* sizes = data->GetSizes();
  const float* angles = data->GetRotationAngles();
  const NiColorA* colors = data->GetColors();
  for (uint32_t i = 0; i < n; ++i) {
    const GePoint3& p = positions[i];
    // Radius and size multiply, each counting as 1 when its array is absent. The product is half
    // the side of the quad: radius 2 and size 0.5 give s = 1 and a quad 2 units wide.
    const float s = (radii ? radii[i] : 1.0f) * (sizes ? sizes[i] : 1.0f);
    const float a = angles ? angles[i] : 0.0f;
    const uint32_t color = colors ? PackColor(colors[i]) : 0xFFFFFFFFu;
    GePoint3 A{}, B{};
    // A size or angle that is not finite gives a degenerate quad at the point.
    if (std::isfinite(s) && std::isfinite(a)) {
      const float c = CosF(a), d = SinF(a);
      // A and B are the two half-diagonals, turned by the angle. At angle 0, k1 = k2 = s, so A =
      // s(up + right) and B = s(up - right), and the corners p-A, p-B, p+A, p+B run lower left,
      // lower right, upper right, upper left. The table kUV follows that order.
      const float k1 = s * (c - d), k2 = s * (d + c);
      A = GePoint3{k1 * up.x + k2 * right.x, k1 * up.y + k2 * right.y, k1 * up.z + k2 * right.z};
      B = GePoint3{k2 * up.x - k1 * right.x, k2 * up.y - k1 * right.y, k2 * up.z - k1 * right.z};
    }
    const GePoint3 corners[4] = {GePoint3{p.x - A.x, p.y - A.y, p.z - A.z}, GePoint3{p.x - B.x, p.y - B.y, p.z - B.z},
                                 GePoint3{p.x + A.x, p.y + A.y, p.z + A.z}, GePoint3{p.x + B.x, p.y + B.y, p.z + B.z}};
    static constexpr float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (uint32_t k = 0; k < 4; ++k) {
      WriteFloats(out, {corners[k].x, corners[k].y, corners[k].z, normal.x, normal.y, normal.z});
      WriteColor(out, color);
      WriteFloats(out, {kUV[k][0], kUV[k][1]});
    }
  }
  // Unlocked before any drawing, as Direct3D cannot draw from a locked vertex buffer.
  if (!m_pkVBManager->UnlockVB(region->m_pkVB)) return;

  NiPropertyState* properties = m_pkCurrProp;
  NiDynamicEffectState* effects = m_pkCurrEffects;
  const NiBoundSphere& bound = geometry->GetWorldBound();
  if (shader->PreProcessPipeline(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound) != 0) return;
  shader->UpdatePasses(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
  uint32_t passes = shader->FirstPass();
  // Bound once for all passes. The stream starts at byte 0 of a buffer that may hold other
  // regions, so the draw call uses m_uiBaseVertexIndex to reach this one.
  m_pkD3DDevice9->SetStreamSource(0, region->m_pkVB, 0, kPointStride);
  m_pkD3DDevice9->SetIndices(indices);
  if (m_pkRenderState) m_pkRenderState->SetFVF(kPointFVF);
  while (passes) {
    shader->SetupPassStates(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    shader->SetupShaderPrograms(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    CommitPendingStates();
    m_pkD3DDevice9->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(buffer->m_uiBaseVertexIndex), 0, 4 * n, 0, 2 * n);
    shader->PostRender(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    passes = shader->NextPass();
  }
  shader->RestoreObjectState(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
}

// Writes the line vertices into one interleaved stream and draws them as a line list. The
// connectivity comes from the data's flags through the index buffer manager. As with points, the
// shader sees no geometry, but here it does set the transforms in each pass.
void NiDX9Renderer::Do_RenderLines(NiLines* lines) {
  NiGeometry* geometry = lines;
  auto* data = geometry ? NiDynamicCast<NiLinesData>(geometry->GetModelData()) : nullptr;
  if (IsFrameSuspended() || !data || !m_pkGeometryDataManager || !m_pkIBManager || !m_pkVBManager) return;
  const uint32_t n = data->GetActiveVertexCount();
  if (n == 0 || n > kMaxLineVertices || !data->GetVertices() || !data->GetFlags() ||
      !std::isfinite(geometry->GetWorldScale()))
    return;

  if (!data->GetRendererData()) m_pkGeometryDataManager->AddGeometryToGroup(m_pkVolatilePacker, data, nullptr);
  NiGeometryBufferData* buffer = BufferOf(data);
  if (!buffer) return;
  uint32_t indexCount = 0;
  IDirect3DIndexBuffer9* indices =
      m_pkIBManager->ResizeTempLineConnectivity(n, data->GetFlags(), indexCount, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
  // Flags that connect nothing yield no indices, and so no draw.
  if (!indices || indexCount == 0) return;

  const NiColorA* colors = data->GetColors();
  const NiTexCoord* uv = data->GetTextureSets() ? data->GetTextures() : nullptr;
  uint32_t fvf = D3DFVF_XYZ, stride = 12;
  // The comma keeps both updates under the one condition, so format and stride change together.
  // Colours and coordinates together give 12 + 4 + 8 = 24 bytes; positions alone give 12.
  if (colors) fvf |= D3DFVF_DIFFUSE, stride += 4;
  if (uv) fvf |= D3DFVF_TEX1, stride += 8;

  NiShaderPtr shader = ResolveDefaultMaterialShader(geometry, "Do_RenderLines");
  if (!shader) return;
  buffer->SetStreamCount(1);
  buffer->SetFVF(fvf);
  buffer->SetStride(0, stride);
  buffer->m_uiVertexCount = buffer->m_uiActiveVertexCount = n;
  buffer->m_uiPrimitiveType = D3DPT_LINELIST;
  // Two indices make one line, so 6 indices are 3 lines.
  buffer->m_uiPrimitiveCount = indexCount / 2;
  if (!m_pkVBManager->CreateStreamBuffer(buffer, 0)) return;
  NiVBRegion* region = buffer->GetRegion(0);
  const uint32_t bytes = n * stride;
  if (!region || !region->m_pkVB || region->m_uiSize < bytes) return;
  auto* out = static_cast<uint8_t*>(m_pkVBManager->LockVB(region->m_pkVB, region->m_uiOffset, bytes, region->m_uiLockFlags));
  if (!out) return;
  const GePoint3* positions = data->GetVertices();
  for (uint32_t i = 0; i < n; ++i) {
    // Position, colour and coordinates must be written in this order and under the same conditions
    // that built fvf and stride, or later vertices would be read from the wrong offset.
    WriteFloats(out, {positions[i].x, positions[i].y, positions[i].z});
    if (colors) WriteColor(out, PackColor(colors[i]));
    if (uv) WriteFloats(out, {uv[i].u, uv[i].v});
  }
  if (!m_pkVBManager->UnlockVB(region->m_pkVB)) return;

  NiPropertyState* properties = m_pkCurrProp;
  NiDynamicEffectState* effects = m_pkCurrEffects;
  const GeTransform& world = geometry->GetWorldTransform();
  const NiBoundSphere& bound = geometry->GetWorldBound();
  if (shader->PreProcessPipeline(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound) != 0) return;
  shader->UpdatePasses(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
  uint32_t passes = shader->FirstPass();
  m_pkD3DDevice9->SetStreamSource(0, region->m_pkVB, 0, stride);
  m_pkD3DDevice9->SetIndices(indices);
  if (m_pkRenderState) m_pkRenderState->SetFVF(fvf);
  while (passes) {
    shader->SetupPassStates(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    shader->SetupTransformations(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    shader->SetupShaderPrograms(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    CommitPendingStates();
    m_pkD3DDevice9->DrawIndexedPrimitive(D3DPT_LINELIST, INT(buffer->m_uiBaseVertexIndex), 0, n, 0, indexCount / 2);
    shader->PostRender(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    passes = shader->NextPass();
  }
  shader->RestoreObjectState(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
}

// ---- screen textures ---------------------------------------------------------------------------------

void NiDX9Renderer::RenderScreenTexture(NiScreenTexture* texture) {
  if (IsFrameSuspended() || !texture || texture->GetNumScreenRects() == 0 || !m_pkGeometryDataManager) return;
  if (!m_spScreenTextureState) {
    m_spScreenTextureState = new NiPropertyState;
    auto* colors = new NiVertexColorProperty;
    colors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    colors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    m_spScreenTextureState->SetProperty(colors);
    auto* alpha = new NiAlphaProperty;
    // The mask clears bits 1, 4 and 8, then the OR sets the rest of the low byte. The low nine
    // bits end as 0x0ED whatever they were, and the bits above keep the property's defaults.
    alpha->SetFlags(uint16_t((alpha->GetFlags() & 0xFEED) | 0xED));
    m_spScreenTextureState->SetProperty(alpha);
    auto* depth = new NiZBufferProperty;
    depth->SetZBufferTest(false);
    depth->SetZBufferWrite(false);
    m_spScreenTextureState->SetProperty(depth);
  }
  m_spScreenTextureState->SetProperty(texture->GetTexturingProperty());
  // DrawPrimitive takes its states from these members and not from arguments, so they are replaced
  // for the call and put back below. Any new exit between the two points must restore them as
  // well.
  NiPropertyState* savedProperties = m_pkCurrProp;
  NiDynamicEffectState* savedEffects = m_pkCurrEffects;
  m_pkCurrProp = m_spScreenTextureState;
  m_pkCurrEffects = nullptr;

  if (!texture->GetRendererData()) m_pkGeometryDataManager->AddScreenGeometryToGroup(m_pkDefaultPacker, texture);
  auto* buffer = static_cast<NiGeometryBufferData*>(texture->GetRendererData());
  if (buffer && PackScreenTexture(texture)) {
    static const GeTransform kIdentity;
    static const NiBoundSphere kNoBound;
    DrawPrimitive(nullptr, nullptr, nullptr, kIdentity, kNoBound, buffer);
  }

  m_pkCurrProp = savedProperties;
  m_pkCurrEffects = savedEffects;
  // Replaces the texture's property with the default one, so that the long-lived state does not go
  // on referring to it after the draw.
  m_spScreenTextureState->SetProperty(NiPropertyState::GetDefaultProperty(NiProperty::TEXTURING));
}

// ---- purges and shader creation ------------------------------------------------------------------

bool NiDX9Renderer::PurgeSkinInstanceData(NiSkinInstance* skin) {
  if (!skin) return false;
  NiMemAlignedFree(reinterpret_cast<void*>(skin->GetRendererData(0)));
  NiMemAlignedFree(reinterpret_cast<void*>(skin->GetRendererData(2)));
  for (uint32_t i = 0; i < NiSkinInstance::RENDERER_DATA_WORDS; ++i) skin->SetRendererData(i, 0);
  return true;
}

// Returns false when there is nothing to purge. With a manager present the removal is left to it
// entirely, and its result is passed on; otherwise the data is deleted here and the pointer
// cleared so that it is not used again.
bool NiDX9Renderer::PurgeScreenTextureRendererData(NiScreenTexture* texture) {
  if (!texture || !texture->GetRendererData()) return false;
  if (m_pkGeometryDataManager) return m_pkGeometryDataManager->RemoveScreenGeometry(texture);
  delete texture->GetRendererData();
  texture->SetRendererData(nullptr);
  return true;
}

NiShader* NiDX9Renderer::CreateFragmentShader(NiMaterialDescriptor* descriptor) {
  if (!descriptor) return nullptr;
  // The counted pointer owns the shader during Initialize, so a failure destroys it on return.
  NiPointer<NiDX9FragmentShader> shader = new NiDX9FragmentShader(*descriptor);
  if (!shader->Initialize()) return nullptr;
  NiDX9FragmentShader* result = shader;
  // Taken before the counted pointer lets go: the count goes from 1 to 2 and back to 1, so the
  // shader survives the assignment of null. Without this step that assignment would destroy the
  // object about to be returned.
  result->AddReference();
  shader = nullptr;
  result->ReleaseToCaller();
  return result;
}

NiShader* NiDX9Renderer::CreateShadowWriteShader(NiMaterialDescriptor* descriptor) {
  if (!descriptor) return nullptr;
  // Follows the same ownership steps as CreateFragmentShader, so a change to the hand-over in one
  // belongs in the other.
  NiPointer<NiDX9ShadowWriteShader> shader = new NiDX9ShadowWriteShader(*descriptor);
  if (!shader->Initialize()) return nullptr;
  NiDX9ShadowWriteShader* result = shader;
  result->AddReference();
  shader = nullptr;
  result->ReleaseToCaller();
  return result;
}
