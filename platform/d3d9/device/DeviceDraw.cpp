// IDirect3DDevice9 draws (checked and recorded, not rasterised), vertex declarations, shaders and
// queries.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

namespace {

// Validates Direct3D 9 draw calls against the bound device state and creates vertex declarations,
// shaders and event queries. Declarations and FVF codes both reduce to a VertexLayout (streams
// used, bytes per vertex, semantics), which is the form the draw checks work on. A draw turns its
// primitive count into a vertex or index count, goes through CheckDraw or CheckUserDraw, which
// both end in CheckDrawBindings, and is then counted, recorded from state_ and handed to the
// backend if there is one. In null mode a draw is counted and nothing more. The create methods
// validate their input fully before they allocate and register an object.
const char* const kUsageNames[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE",
                                   "TEXCOORD", "TANGENT",     "BINORMAL",     "TESSFACTOR", "POSITIONT",
                                   "COLOR",    "FOG",         "DEPTH",        "SAMPLE"};

// Vertices a draw of count primitives reads; false for an unknown primitive type.
bool VerticesFor(D3DPRIMITIVETYPE type, UINT count, uint64_t& vertices) {
  // Widened to 64 bits so that the multiplications cannot wrap: 2,000,000,000 listed triangles
  // give 6,000,000,000 vertices, which callers can then see is too many.
  uint64_t n = count;
  switch (type) {
    case D3DPT_POINTLIST: vertices = n; return true;
    case D3DPT_LINELIST: vertices = 2 * n; return true;
    // A strip shares vertices between neighbours, so 5 lines read 6 vertices and, below, 5 strip
    // or fan triangles read 7. Zero primitives read none, hence the test before adding the extra
    // ones.
    case D3DPT_LINESTRIP: vertices = n ? n + 1 : 0; return true;
    case D3DPT_TRIANGLELIST: vertices = 3 * n; return true;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: vertices = n ? n + 2 : 0; return true;
  }
  return false;
}

// Matches on usage and usage index together, so TEXCOORD0 does not satisfy an input of TEXCOORD1.
bool HasSemantic(const std::vector<ShaderSemantic>& list, const ShaderSemantic& s) {
  for (const ShaderSemantic& x : list)
    if (x.usage == s.usage && x.usageIndex == s.usageIndex) return true;
  return false;
}

}  // namespace

// The bound must match the length of kUsageNames, whose entries are in D3DDECLUSAGE order. Values
// past it give "?", so the result can go straight into a message.
const char* UsageName(uint32_t usage) { return usage < 14 ? kUsageNames[usage] : "?"; }

// Folds a declaration into per-stream extents. The extent is the end of the furthest element,
// whatever the order of the elements: a 12-byte position at offset 0 and a 4-byte colour at offset
// 12 give 16.
VertexLayout LayoutOfElements(const std::vector<D3DVERTEXELEMENT9>& elements) {
  VertexLayout layout;
  for (const D3DVERTEXELEMENT9& e : elements) {
    // Stream 0xFF is the end marker, so anything after it is ignored.
    if (e.Stream == 0xFF) break;
    // An element skipped here adds no semantic either, so a vertex shader input that relies on it
    // will not be found by CheckDrawBindings.
    if (e.Stream >= kLayoutStreams) continue;
    layout.used[e.Stream] = true;
    layout.extent[e.Stream] = std::max<UINT>(layout.extent[e.Stream], e.Offset + DeclTypeSize(e.Type));
    layout.semantics.push_back({e.Usage, e.UsageIndex});
  }
  return layout;
}

// An FVF describes a single interleaved vertex, so all of it lands in stream 0. A code of 0 means
// no FVF and gives a layout that uses no stream.
VertexLayout LayoutOfFvf(DWORD fvf) {
  VertexLayout layout;
  if (!fvf) return layout;
  layout.used[0] = true;
  layout.extent[0] = FvfStride(fvf);
  layout.semantics = FvfSemantics(fvf);
  return layout;
}

// Indexed by D3DDECLTYPE, from FLOAT1 (4 bytes) to UNUSED (0 bytes). A type past the table also
// counts as 0 bytes.
UINT DeclTypeSize(BYTE type) {
  static const UINT kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8, 0};
  return type < sizeof kSizes / sizeof kSizes[0] ? kSizes[type] : 0;
}

// Adds up the components the FVF bits select. For example, XYZ with a normal and one default
// texture coordinate set is 12 + 12 + 8 = 32 bytes. FvfSemantics reads the same bits, so a change
// to one usually needs the same change in the other.
UINT FvfStride(DWORD fvf) {
  UINT size = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size = 12; break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW: size = 16; break;
    // Each blend value adds 4 bytes to the 12 of the position. A LASTBETA flag changes how the
    // last of them is read, not the size, so it plays no part here.
    case D3DFVF_XYZB1: size = 16; break;
    case D3DFVF_XYZB2: size = 20; break;
    case D3DFVF_XYZB3: size = 24; break;
    case D3DFVF_XYZB4: size = 28; break;
    case D3DFVF_XYZB5: size = 32; break;
    default: break;
  }
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_PSIZE) size += 4;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  // The count field can hold up to 15, but there are format bits for only 8 sets; the cap also
  // keeps the shift below within 32 bits.
  UINT texCount = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  for (UINT i = 0; i < texCount; ++i) {
    static const UINT kTexSize[] = {8, 12, 16, 4};  // D3DFVF_TEXTUREFORMAT2, 3, 4, 1
    // Each set has a two-bit format starting at bit 16. The codes do not run in order of size: 0
    // is two floats, 1 is three, 2 is four and 3 is one, so a set with no format bits takes 8
    // bytes.
    size += kTexSize[(fvf >> (16 + 2 * i)) & 3];
  }
  return size;
}

// Names the components of an FVF as declaration usages, so that shader inputs can be matched the
// same way for both kinds of vertex description.
std::vector<ShaderSemantic> FvfSemantics(DWORD fvf) {
  std::vector<ShaderSemantic> list;
  DWORD position = fvf & D3DFVF_POSITION_MASK;
  if (position == D3DFVF_XYZRHW) {
    list.push_back({D3DDECLUSAGE_POSITIONT, 0});
  } else if (position) {
    list.push_back({D3DDECLUSAGE_POSITION, 0});
    // XYZW has the value 0x4002, above XYZB5, so this range leaves it out and it gets a position
    // without blend weights.
    if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5) {
      list.push_back({D3DDECLUSAGE_BLENDWEIGHT, 0});
      if (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) list.push_back({D3DDECLUSAGE_BLENDINDICES, 0});
    }
  }
  if (fvf & D3DFVF_NORMAL) list.push_back({D3DDECLUSAGE_NORMAL, 0});
  if (fvf & D3DFVF_PSIZE) list.push_back({D3DDECLUSAGE_PSIZE, 0});
  // Diffuse and specular are both COLOR and differ only in the index, 0 and 1.
  if (fvf & D3DFVF_DIFFUSE) list.push_back({D3DDECLUSAGE_COLOR, 0});
  if (fvf & D3DFVF_SPECULAR) list.push_back({D3DDECLUSAGE_COLOR, 1});
  UINT texCount = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  for (UINT i = 0; i < texCount; ++i) list.push_back({D3DDECLUSAGE_TEXCOORD, i});
  return list;
}

// ---- draws

HRESULT Device::CheckDraw(D3DPRIMITIVETYPE type, bool indexed, INT baseVertexIndex, UINT firstVertex,
                          UINT vertexCount, UINT startIndex, UINT indexCount, UINT minVertexIndex,
                          UINT primitiveCount) {
  // Tests a draw from bound buffers and returns at the first fault. The order matters: the index
  // range and lock state are settled before any index is read, and the stream ranges are tested
  // from the caller's stated vertex range, which the index scan further down then holds the
  // indices to.
  const char* name = indexed ? "DrawIndexedPrimitive" : "DrawPrimitive";
  DeviceState& s = state_;
  if (!s.inScene) return Invalid(FormatText("%s outside BeginScene/EndScene", name));
  if (primitiveCount > caps_.MaxPrimitiveCount)
    return Invalid(FormatText("%s of %u primitives, past the %u the device draws", name, primitiveCount,
                              caps_.MaxPrimitiveCount));
  if (!s.declaration && !s.fvf) return Invalid(FormatText("%s without a vertex declaration or FVF", name));
  // A declaration takes precedence over an FVF when both are set.
  const VertexLayout& layout = s.declaration ? s.declaration->Layout() : s.fvfLayout;

  if (indexed) {
    IndexBuffer* ib = s.indices;
    if (!ib) return Invalid("DrawIndexedPrimitive without an index buffer");
    if (ib->IsLocked()) return Invalid("DrawIndexedPrimitive reads " + ib->Describe() + " while it is locked");
    UINT size = ib->IndexSize();
    // Computed in 64 bits so a large startIndex cannot wrap round and pass. With 16-bit indices,
    // start 10 and count 6 end at byte 32, which just fits a 32-byte buffer.
    uint64_t end = (uint64_t{startIndex} + indexCount) * size;
    if (end > ib->Length())
      return Invalid(FormatText("DrawIndexedPrimitive reads indices %u to %llu, past the %u of %s", startIndex,
                                static_cast<unsigned long long>(uint64_t{startIndex} + indexCount - 1),
                                ib->Length() / size, ib->Describe().c_str()));
    // The largest 16-bit index is 65535, so a range may end at 65536, exclusive, but no further.
    if (size == 2 && uint64_t{minVertexIndex} + vertexCount > 65536)
      return Invalid(FormatText("DrawIndexedPrimitive: 16-bit indices cannot reach vertices %u to %llu",
                                minVertexIndex,
                                static_cast<unsigned long long>(uint64_t{minVertexIndex} + vertexCount - 1)));
  }

  // Vertices read: [first, first + count) of every stream the layout uses.
  int64_t first = indexed ? int64_t{baseVertexIndex} + minVertexIndex : int64_t{firstVertex};
  if (first < 0) return Invalid(FormatText("%s reads vertex %lld", name, static_cast<long long>(first)));
  for (int i = 0; i < kMaxStreams; ++i) {
    if (!layout.used[i]) continue;
    const StreamBinding& b = s.streams[i];
    if (!b.buffer) return Invalid(FormatText("%s reads stream %d, which has no vertex buffer", name, i));
    if (b.buffer->IsLocked()) return Invalid(FormatText("%s reads %s while it is locked", name, b.buffer->Describe().c_str()));
    // A stride of 0 is let through: every vertex then reads the same bytes, and the end worked out
    // below is just the offset plus the extent.
    if (b.stride != 0 && b.stride < layout.extent[i])
      return Invalid(FormatText("%s: stream %d stride %u is smaller than its %u bytes of vertex elements", name, i,
                                b.stride, layout.extent[i]));
    // With no vertices, the count - 1 below would point before the first one, so the range test is
    // skipped; the buffer, lock and stride tests above still apply.
    if (vertexCount == 0) continue;
    // The last vertex needs only its elements, not a whole stride. For 3 vertices from 0 with
    // stride 32 and extent 24, the end is 2 * 32 + 24 = 88 bytes, not 96.
    uint64_t end = uint64_t{b.offset} + uint64_t(first + vertexCount - 1) * b.stride + layout.extent[i];
    if (end > b.buffer->Length())
      return Invalid(FormatText("%s reads %llu bytes of stream %d, past the %u of %s", name,
                                static_cast<unsigned long long>(end), i, b.buffer->Length(),
                                b.buffer->Describe().c_str()));
  }

  // The indices themselves must stay within the range the caller declared, since the streams were
  // only tested for that range. The lowest and highest index decide this, and the loop runs only
  // if one of them is out of bounds.
  if (indexed && indexCount > 0) {
    IndexBuffer* ib = s.indices;
    UINT size = ib->IndexSize();
    const uint8_t* bytes = ib->Bits() + size_t{startIndex} * size;
    uint64_t limit = uint64_t{minVertexIndex} + vertexCount;
    uint32_t low, high;
    ib->IndexBounds(startIndex, indexCount, low, high);
    bool inside = low >= minVertexIndex && high < limit &&
                  int64_t{baseVertexIndex} + high <= int64_t{caps_.MaxVertexIndex};
    // Outside: the first index at fault, for the message.
    for (UINT i = 0; !inside && i < indexCount; ++i) {
      uint32_t index;
      // The bytes are copied out with memcpy, so the read depends on neither alignment nor the
      // type of the underlying storage.
      if (size == 2) {
        uint16_t v;
        std::memcpy(&v, bytes + size_t{i} * 2, 2);
        index = v;
      } else {
        std::memcpy(&index, bytes + size_t{i} * 4, 4);
      }
      if (index < minVertexIndex || index >= limit)
        return Invalid(FormatText("DrawIndexedPrimitive: index %u (at %u) outside the vertex range %u to %llu",
                                  index, startIndex + i, minVertexIndex,
                                  static_cast<unsigned long long>(limit - 1)));
      if (int64_t{baseVertexIndex} + index > int64_t{caps_.MaxVertexIndex})
        return Invalid(FormatText("DrawIndexedPrimitive: vertex %lld past the device's MaxVertexIndex %u",
                                  static_cast<long long>(int64_t{baseVertexIndex} + index), caps_.MaxVertexIndex));
    }
  }

  return CheckDrawBindings(name, layout);
}

// The checks that bound-buffer draws and draws from user memory have in common: locked textures,
// shader inputs, shader models and target sizes. The layout comes from the caller, which has
// already picked declaration or FVF.
HRESULT Device::CheckDrawBindings(const char* name, const VertexLayout& layout) {
  const DeviceState& s = state_;
  for (int i = 0; i < kTextureSlots; ++i) {
    TextureBase* t = s.textures[i];
    if (t && t->AnyLevelLocked())
      return Invalid(FormatText("%s samples %s while it is locked", name, t->Describe().c_str()));
  }

  if (s.vertexShader) {
    // Each input the shader declares must be supplied by the layout. The reverse is not required:
    // elements the shader does not read are accepted.
    for (const ShaderSemantic& input : s.vertexShader->Blob().inputs) {
      if (!HasSemantic(layout.semantics, input))
        return Invalid(FormatText("%s: vertex shader input %s%u is not in the vertex layout", name,
                                  UsageName(input.usage), input.usageIndex));
    }
  }
  // Version 0 stands for no shader, so a model 3 shader on one side with nothing on the other
  // fails the pairing test below, just as one paired with a model 2 shader does.
  DWORD vsVersion = s.vertexShader ? s.vertexShader->Blob().version : 0;
  DWORD psVersion = s.pixelShader ? s.pixelShader->Blob().version : 0;
  bool vs3 = vsVersion && D3DSHADER_VERSION_MAJOR(vsVersion) >= 3;
  bool ps3 = psVersion && D3DSHADER_VERSION_MAJOR(psVersion) >= 3;
  if (vs3 != ps3 && (vs3 || ps3))
    return Invalid(FormatText("%s: a %s shader of model 3 needs a %s shader of model 3", name, vs3 ? "vertex" : "pixel",
                              vs3 ? "pixel" : "vertex"));

  // Sizes are compared with target 0, so without one they are not tested. The other colour targets
  // must match it exactly, while depth/stencil may be larger: 1024x1024 depth serves an 800x600
  // target, but 1024x512 does not.
  Surface* target0 = s.renderTargets[0];
  if (target0) {
    const D3DSURFACE_DESC& d0 = target0->Desc();
    for (int i = 1; i < kMaxRenderTargets; ++i) {
      Surface* t = s.renderTargets[i];
      if (t && (t->Desc().Width != d0.Width || t->Desc().Height != d0.Height))
        return Invalid(FormatText("%s: render target %d is not the size of render target 0", name, i));
    }
    if (s.depthStencil &&
        (s.depthStencil->Desc().Width < d0.Width || s.depthStencil->Desc().Height < d0.Height))
      return Invalid(FormatText("%s: the depth/stencil surface is smaller than the render target", name));
  }
  return D3D_OK;
}

// Takes a snapshot of the bound state by object id, with 0 for an empty slot, so the record holds
// no pointers to the bound objects. The type, counts and start values of the draw are left for the
// caller to fill in.
DrawRecord Device::MakeRecord() const {
  const DeviceState& s = state_;
  DrawRecord r;
  r.frame = presentCount_;
  r.vertexShader = s.vertexShader ? s.vertexShader->Id() : 0;
  r.pixelShader = s.pixelShader ? s.pixelShader->Id() : 0;
  r.declaration = s.declaration ? s.declaration->Id() : 0;
  r.indices = s.indices ? s.indices->Id() : 0;
  r.fvf = s.fvf;
  for (int i = 0; i < kRecordedStreams; ++i) {
    const StreamBinding& b = s.streams[i];
    r.streams[i] = {b.buffer ? b.buffer->Id() : 0, b.offset, b.stride};
  }
  for (int i = 0; i < kRecordedTextures; ++i) r.textures[i] = s.textures[i] ? s.textures[i]->Id() : 0;
  for (int i = 0; i < kRecordedTargets; ++i) r.renderTargets[i] = s.renderTargets[i] ? s.renderTargets[i]->Id() : 0;
  r.depthStencil = s.depthStencil ? s.depthStencil->Id() : 0;
  // Only the states listed in kRecordedRenderStates are kept, and a value's position follows that
  // list, not the D3DRENDERSTATETYPE number.
  for (int i = 0; i < kRecordedRenderStateCount; ++i) r.renderStates[i] = s.renderStates[kRecordedRenderStates[i]];
  for (int i = 0; i < 2; ++i) {
    r.colorOp[i] = s.stageStates[i][D3DTSS_COLOROP];
    r.alphaOp[i] = s.stageStates[i][D3DTSS_ALPHAOP];
  }
  r.softwareVertexProcessing = SoftwareVertexProcessingActive() ? TRUE : FALSE;
  return r;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  Call call(*this, Method::DrawPrimitive, type, startVertex, primitiveCount);
  // While the device is not operational, a draw reports success but is neither checked nor
  // counted.
  if (condition_ != DeviceCondition::Operational) return D3D_OK;
  if (NullMode()) {
    ++drawCount_;
    return D3D_OK;
  }
  uint64_t vertices;
  if (!VerticesFor(type, primitiveCount, vertices))
    return Invalid(FormatText("DrawPrimitive: primitive type %u", type));
  // Must come before the casts to UINT below, which would otherwise drop the high bits and let
  // CheckDraw test a far smaller range.
  if (vertices > 0xFFFFFFFFu) return Invalid("DrawPrimitive: too many primitives");
  HRESULT hr = CheckDraw(type, false, 0, startVertex, static_cast<UINT>(vertices), 0, 0, 0, primitiveCount);
  if (FAILED(hr)) return hr;
  // Reached only once the checks pass, so outside null mode a refused draw changes neither the
  // count nor the records. A draw of 0 primitives that passes is still counted and recorded.
  ++drawCount_;
  DrawRecord r = MakeRecord();
  r.indexed = false;
  r.primitiveType = type;
  r.startVertex = startVertex;
  r.numVertices = static_cast<UINT>(vertices);
  r.primitiveCount = primitiveCount;
  Record(r);
  TraceDraw("DrawPrimitive", primitiveCount);
  if (backend_) {
    BackendDraw d;
    d.type = type;
    d.startVertex = startVertex;
    d.vertexCount = static_cast<UINT>(vertices);
    d.primitiveCount = primitiveCount;
    backend_->Draw(d);
  }
  return D3D_OK;
}

// Differs from DrawPrimitive in what the primitive count yields: here it gives the number of
// indices, while the vertex range is whatever the caller states through minVertexIndex and
// numVertices.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                     UINT numVertices, UINT startIndex, UINT primitiveCount) {
  Call call(*this, Method::DrawIndexedPrimitive, type, baseVertexIndex, minVertexIndex, numVertices, startIndex,
            primitiveCount);
  if (condition_ != DeviceCondition::Operational) return D3D_OK;
  if (NullMode()) {
    ++drawCount_;
    return D3D_OK;
  }
  uint64_t indices;
  if (!VerticesFor(type, primitiveCount, indices))
    return Invalid(FormatText("DrawIndexedPrimitive: primitive type %u", type));
  if (indices > 0xFFFFFFFFu) return Invalid("DrawIndexedPrimitive: too many primitives");
  HRESULT hr = CheckDraw(type, true, baseVertexIndex, 0, numVertices, startIndex, static_cast<UINT>(indices),
                         minVertexIndex, primitiveCount);
  if (FAILED(hr)) return hr;
  ++drawCount_;
  DrawRecord r = MakeRecord();
  r.indexed = true;
  r.primitiveType = type;
  r.baseVertexIndex = baseVertexIndex;
  r.minVertexIndex = minVertexIndex;
  r.numVertices = numVertices;
  r.startIndex = startIndex;
  r.primitiveCount = primitiveCount;
  Record(r);
  TraceDraw("DrawIndexedPrimitive", primitiveCount);
  if (backend_) {
    BackendDraw d;
    d.type = type;
    d.indexed = true;
    d.baseVertex = baseVertexIndex;
    d.startIndex = startIndex;
    d.indexCount = static_cast<UINT>(indices);
    d.vertexCount = numVertices;
    d.primitiveCount = primitiveCount;
    backend_->Draw(d);
  }
  return D3D_OK;
}

// ---- draws from the caller's memory: stream 0 and the indices are unbound afterwards, as Direct3D does

HRESULT Device::CheckUserDraw(const char* name, D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                              UINT stride, uint64_t& vertexCount) {
  // The counterpart of CheckDraw for vertices in the caller's memory. That memory has no known
  // length, so only its description can be tested. vertexCount receives the count from
  // VerticesFor, which the indexed caller uses as its number of indices.
  const DeviceState& s = state_;
  if (!VerticesFor(type, primitiveCount, vertexCount)) return Invalid(FormatText("%s: primitive type %u", name, type));
  if (!s.inScene) return Invalid(FormatText("%s outside BeginScene/EndScene", name));
  // Stricter than the bound-buffer path, where 0 primitives and a stride of 0 can both pass.
  if (primitiveCount == 0 || !vertices || stride == 0)
    return Invalid(FormatText("%s of %u primitives, vertices %s, stride %u", name, primitiveCount,
                              vertices ? "given" : "null", stride));
  if (primitiveCount > caps_.MaxPrimitiveCount)
    return Invalid(FormatText("%s of %u primitives, past the %u the device draws", name, primitiveCount,
                              caps_.MaxPrimitiveCount));
  if (!s.declaration && !s.fvf) return Invalid(FormatText("%s without a vertex declaration or FVF", name));
  const VertexLayout& layout = s.declaration ? s.declaration->Layout() : s.fvfLayout;
  // The caller supplies one block of vertices, which stands in for stream 0, so a layout that
  // reads another stream has no data for it.
  for (int i = 1; i < kLayoutStreams; ++i)
    if (layout.used[i]) return Invalid(FormatText("%s: the vertex layout reads stream %d", name, i));
  if (stride < layout.extent[0])
    return Invalid(FormatText("%s: stride %u is smaller than its %u bytes of vertex elements", name, stride,
                              layout.extent[0]));
  return CheckDrawBindings(name, layout);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
  Call call(*this, Method::DrawPrimitiveUP, type, primitiveCount, vertices, stride);
  if (condition_ != DeviceCondition::Operational) return D3D_OK;
  // Done before the checks, so a refused draw also loses its stream 0 and index bindings, and
  // before MakeRecord, so the record shows both as unbound. A device that is not operational
  // returns earlier and keeps them.
  UnbindUserStreams();
  if (NullMode()) {
    ++drawCount_;
    return D3D_OK;
  }
  uint64_t count = 0;
  HRESULT hr = CheckUserDraw("DrawPrimitiveUP", type, primitiveCount, vertices, stride, count);
  if (FAILED(hr)) return hr;
  ++drawCount_;
  DrawRecord r = MakeRecord();
  r.primitiveType = type;
  r.numVertices = static_cast<UINT>(count);
  r.primitiveCount = primitiveCount;
  Record(r);
  TraceDraw("DrawPrimitiveUP", primitiveCount);
  if (backend_) {
    BackendDraw d;
    d.type = type;
    d.vertexCount = static_cast<UINT>(count);
    d.primitiveCount = primitiveCount;
    // The backend gets the caller's own pointer, not a copy. The caller may reuse the memory once
    // this method returns, so the data has to be consumed or copied within Draw.
    d.userVertices = vertices;
    d.userStride = stride;
    d.userVertexBytes = static_cast<UINT>(count * stride);
    backend_->Draw(d);
  }
  return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                       const void* vertices, UINT stride) {
  Call call(*this, Method::DrawIndexedPrimitiveUP, type, minVertexIndex, numVertices, primitiveCount, indices,
            indexFormat, vertices, stride);
  if (condition_ != DeviceCondition::Operational) return D3D_OK;
  UnbindUserStreams();
  if (NullMode()) {
    ++drawCount_;
    return D3D_OK;
  }
  uint64_t count = 0;
  // For this draw, count is the number of indices to read, not of vertices.
  HRESULT hr = CheckUserDraw("DrawIndexedPrimitiveUP", type, primitiveCount, vertices, stride, count);
  if (FAILED(hr)) return hr;
  if (!indices || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
    return Invalid(FormatText("DrawIndexedPrimitiveUP: indices %s, format %u", indices ? "given" : "null", indexFormat));
  if (numVertices == 0) return Invalid("DrawIndexedPrimitiveUP of no vertices");
  UINT size = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
  uint64_t limit = uint64_t{minVertexIndex} + numVertices;
  // Walks every index, as there is no index buffer object here to ask for bounds. With
  // minVertexIndex 4 and numVertices 4, indices 4 to 7 pass.
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    if (size == 2) {
      uint16_t v;
      std::memcpy(&v, static_cast<const uint8_t*>(indices) + i * 2, 2);
      index = v;
    } else {
      std::memcpy(&index, static_cast<const uint8_t*>(indices) + i * 4, 4);
    }
    if (index < minVertexIndex || index >= limit)
      return Invalid(FormatText("DrawIndexedPrimitiveUP: index %u (at %llu) outside the vertex range %u to %llu", index,
                                static_cast<unsigned long long>(i), minVertexIndex,
                                static_cast<unsigned long long>(limit - 1)));
  }
  ++drawCount_;
  DrawRecord r = MakeRecord();
  r.indexed = true;
  r.primitiveType = type;
  r.minVertexIndex = minVertexIndex;
  r.numVertices = numVertices;
  r.primitiveCount = primitiveCount;
  Record(r);
  TraceDraw("DrawIndexedPrimitiveUP", primitiveCount);
  if (backend_) {
    BackendDraw d;
    d.type = type;
    d.indexed = true;
    d.indexCount = static_cast<UINT>(count);
    d.vertexCount = numVertices;
    d.primitiveCount = primitiveCount;
    d.userVertices = vertices;
    d.userStride = stride;
    // Indices count from the start of the caller's block, so the size includes the vertices below
    // minVertexIndex: a minimum of 4, 4 vertices and a stride of 20 give 8 * 20 = 160 bytes.
    d.userVertexBytes = static_cast<UINT>(limit * stride);
    d.userIndices = indices;
    d.userIndexSize = size;
    backend_->Draw(d);
  }
  return D3D_OK;
}

void Device::UnbindUserStreams() {
  state_.streams[0] = StreamBinding{};
  state_.indices = nullptr;
}

// ---- declarations

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                        IDirect3DVertexDeclaration9** declaration) {
  // Copies the element list up to its end marker, then validates each element against the device
  // caps and the elements before it. The output is cleared early, so a failure after that point
  // leaves it null.
  Call call(*this, Method::CreateVertexDeclaration, elements);
  if (!elements || !declaration) return Invalid("CreateVertexDeclaration without elements or output");
  *declaration = nullptr;
  std::vector<D3DVERTEXELEMENT9> list;
  bool ended = false;
  // Allows MAXD3DDECLLENGTH (64) elements plus the marker. The bound stops the read if no marker
  // turns up, since the caller passes no length.
  for (int i = 0; i <= MAXD3DDECLLENGTH; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    list.push_back(e);
    if (e.Stream == 0xFF && e.Type == D3DDECLTYPE_UNUSED) {
      ended = true;
      break;
    }
  }
  if (!ended) return Invalid("CreateVertexDeclaration: no end marker within 65 elements");
  // Indexed by D3DDECLTYPE; 0 marks a type that needs no capability bit.
  static const DWORD kTypeCaps[] = {0, 0, 0, 0, 0, D3DDTCAPS_UBYTE4, 0, 0, D3DDTCAPS_UBYTE4N, D3DDTCAPS_SHORT2N,
                                    D3DDTCAPS_SHORT4N, D3DDTCAPS_USHORT2N, D3DDTCAPS_USHORT4N, D3DDTCAPS_UDEC3,
                                    D3DDTCAPS_DEC3N, D3DDTCAPS_FLOAT16_2, D3DDTCAPS_FLOAT16_4};
  // Stops short of the last entry, which is the end marker. A list with nothing but the marker
  // passes.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const D3DVERTEXELEMENT9& e = list[i];
    if (e.Stream >= caps_.MaxStreams || e.Stream >= kMaxStreams)
      return Invalid(FormatText("CreateVertexDeclaration: element %zu uses stream %u past the %u streams", i,
                                e.Stream, caps_.MaxStreams));
    // Has to precede the kTypeCaps lookup, as the table ends just before D3DDECLTYPE_UNUSED.
    if (e.Type >= D3DDECLTYPE_UNUSED)
      return Invalid(FormatText("CreateVertexDeclaration: element %zu has type %u", i, e.Type));
    if (kTypeCaps[e.Type] && !(caps_.DeclTypes & kTypeCaps[e.Type]))
      return Invalid(FormatText("CreateVertexDeclaration: element %zu has type %u, which the device lacks", i, e.Type));
    if (e.Method > D3DDECLMETHOD_LOOKUPPRESAMPLED || e.Usage > D3DDECLUSAGE_SAMPLE ||
        e.UsageIndex > MAXD3DDECLUSAGEINDEX)
      return Invalid(FormatText("CreateVertexDeclaration: element %zu has method %u, usage %u, index %u", i,
                                e.Method, e.Usage, e.UsageIndex));
    if (e.Offset % 4 != 0)
      return Invalid(FormatText("CreateVertexDeclaration: element %zu offset %u is not a multiple of 4", i, e.Offset));
    for (size_t j = 0; j < i; ++j) {
      const D3DVERTEXELEMENT9& o = list[j];
      // A semantic must be unique across the whole declaration, even if the two elements are in
      // different streams.
      if (o.Usage == e.Usage && o.UsageIndex == e.UsageIndex)
        return Invalid(FormatText("CreateVertexDeclaration: %s%u appears twice", UsageName(e.Usage), e.UsageIndex));
      // Two byte ranges overlap when each starts before the other ends. A 12-byte element at 0 and
      // one at 12 only touch and pass; one at 8 is refused.
      if (o.Stream == e.Stream && e.Offset < o.Offset + DeclTypeSize(o.Type) &&
          o.Offset < e.Offset + DeclTypeSize(e.Type))
        return Invalid(FormatText("CreateVertexDeclaration: elements %zu and %zu overlap in stream %u", j, i,
                                  e.Stream));
    }
  }
  if (ShouldFail(FailPoint::CreateVertexDeclaration)) return E_OUTOFMEMORY;
  auto* d = new VertexDeclaration(this, std::move(list));
  d->Register();
  *declaration = d;
  return D3D_OK;
}

// ---- shaders

namespace {

// Reads shader code handed to CreateVertexShader/CreatePixelShader: the header tells the size.
ShaderBlobStatus ReadShaderCode(const DWORD* function, std::vector<uint8_t>& code, ShaderBlob& blob) {
  // The API passes a pointer without a length, so the size has to come from the header; 0 means
  // the header was not recognised. The bytes are copied into code only after the whole blob has
  // parsed.
  size_t size = PeekShaderBlobSize(function, kShaderBlobHeaderBytes);
  if (size == 0) return ShaderBlobStatus::kForeign;
  ShaderBlobStatus status = ReadShaderBlob(function, size, blob);
  if (status != ShaderBlobStatus::kOk) return status;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(function);
  code.assign(bytes, bytes + size);
  return status;
}

}  // namespace

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  Call call(*this, Method::CreateVertexShader, function);
  if (!function || !shader) return Invalid("CreateVertexShader without code or output");
  *shader = nullptr;
  std::vector<uint8_t> code;
  ShaderBlob blob;
  ShaderBlobStatus status = ReadShaderCode(function, code, blob);
  if (status != ShaderBlobStatus::kOk)
    return Invalid(std::string("CreateVertexShader: ") + ShaderBlobStatusText(status));
  // Kind is tested before version because the version tokens of vertex and pixel shaders have
  // different high words and do not compare meaningfully.
  if (!blob.IsVertexShader()) return Invalid("CreateVertexShader with pixel shader code (" + blob.profile + ")");
  // Software vertex processing runs on the CPU and supports model 3.0 whatever the hardware caps
  // say, so software and mixed devices get that limit. The major version sits above the minor in
  // the token, so a plain comparison orders versions correctly.
  DWORD limit = (behavior_ & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING))
                    ? D3DVS_VERSION(3, 0)
                    : caps_.VertexShaderVersion;
  if (blob.version > limit)
    return Invalid(FormatText("CreateVertexShader: %s code on a device with vertex shader %u.%u", blob.profile.c_str(),
                              D3DSHADER_VERSION_MAJOR(limit), D3DSHADER_VERSION_MINOR(limit)));
  if (ShouldFail(FailPoint::CreateVertexShader)) return E_OUTOFMEMORY;
  // Both locals are moved from here, so messages that use blob.profile have to come earlier.
  auto* s = new VertexShader(this, std::move(code), std::move(blob));
  s->Register();
  *shader = s;
  return D3D_OK;
}

HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  Call call(*this, Method::CreatePixelShader, function);
  if (!function || !shader) return Invalid("CreatePixelShader without code or output");
  *shader = nullptr;
  std::vector<uint8_t> code;
  ShaderBlob blob;
  ShaderBlobStatus status = ReadShaderCode(function, code, blob);
  if (status != ShaderBlobStatus::kOk)
    return Invalid(std::string("CreatePixelShader: ") + ShaderBlobStatusText(status));
  if (blob.IsVertexShader()) return Invalid("CreatePixelShader with vertex shader code (" + blob.profile + ")");
  // Unlike vertex shaders, pixel shaders are held to the caps whatever the vertex processing mode.
  if (blob.version > caps_.PixelShaderVersion)
    return Invalid(FormatText("CreatePixelShader: %s code on a device with pixel shader %u.%u", blob.profile.c_str(),
                              D3DSHADER_VERSION_MAJOR(caps_.PixelShaderVersion),
                              D3DSHADER_VERSION_MINOR(caps_.PixelShaderVersion)));
  if (ShouldFail(FailPoint::CreatePixelShader)) return E_OUTOFMEMORY;
  auto* s = new PixelShader(this, std::move(code), std::move(blob));
  s->Register();
  *shader = s;
  return D3D_OK;
}

// ---- queries

HRESULT Device::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
  Call call(*this, Method::CreateQuery, type);
  // Tested before the null output, so asking about an unsupported type with a null pointer reports
  // D3DERR_NOTAVAILABLE, not success.
  if (type != D3DQUERYTYPE_EVENT) return D3DERR_NOTAVAILABLE;
  if (!query) return D3D_OK;  // a support check
  *query = nullptr;
  if (ShouldFail(FailPoint::CreateQuery)) return D3DERR_NOTAVAILABLE;
  auto* q = new Query(this, type);
  q->Register();
  *query = q;
  return D3D_OK;
}

}  // namespace platform::d3d9::detail
