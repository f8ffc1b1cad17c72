// Vertex data shared by drawable geometry: positions, normals (with binormals and tangents
// when a method is set), colours and up to 63 texture sets, the bound of the positions,
// counts, and the change and consistency flags the renderer reads. NIF block: see LoadBinary.
//
// Arrays belong to the data object; arrays handed to it must come from NiAlloc.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/geometry/NiAdditionalGeometryData.h"
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/scene/NiBound.h"

struct NiTexCoord {
  float u = 0.0f;
  float v = 0.0f;
  bool operator==(const NiTexCoord& o) const { return u == o.u && v == o.v; }
  bool operator!=(const NiTexCoord& o) const { return !(*this == o); }
};

class NiGeometryData : public NiObject {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // Consistency in bits 12-15 of the dirty flags.
  enum Consistency : uint16_t { MUTABLE = 0x0000, STATIC = 0x4000, VOLATILE = 0x8000, CONSISTENCY_MASK = 0xF000 };
  // Change flags the renderer reads in bits 0-11.
  enum DirtyFlags : uint16_t { NORMAL_MASK = 0x0002, DIRTY_MASK = 0x0FFF };
  // Data flags: texture-set count in bits 0-5, method in bits 12-15.
  enum DataFlags : uint16_t { TEXTURE_SET_MASK = 0x003F, CARRIED_MASK = 0x0FC0, NBT_METHOD_MASK = 0xF000 };
  // Which CPU arrays survive upload of STATIC data.
  enum KeepFlags : uint8_t {
    KEEP_XYZ = 0x01, KEEP_NORM = 0x02, KEEP_COLOR = 0x04, KEEP_UV = 0x08, KEEP_INDICES = 0x10, KEEP_BONEDATA = 0x20
  };
  static constexpr uint32_t MAX_TEXTURE_SETS = 63;

  // Device buffers, owned by the renderer.
  class RendererData {
  public:
    virtual ~RendererData() = default;
    // Whether the device data provides the shader parameter of that code.
    virtual bool ContainsVertexData(uint32_t code) const = 0;
  };

  // Takes the arrays (any may be null); the method comes already in bits 12-15.
  NiGeometryData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiTexCoord* texture,
                 uint16_t textureSets, uint16_t nbtMethod);
  ~NiGeometryData() override;
  NiGeometryData(const NiGeometryData&) = delete;
  NiGeometryData& operator=(const NiGeometryData&) = delete;

  // ---- own virtual operations ----
  virtual void SetActiveVertexCount(uint16_t count);
  virtual bool ContainsVertexData(uint32_t code) const;
  virtual void CalculateNormals() = 0;
  virtual void SetVertexCount(uint16_t count);

  // Releases every old array that differs from the new one and takes the new ones.
  void Replace(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiTexCoord* texture,
               uint16_t textureSets, uint16_t nbtMethod);
  // Allocates the normals when absent (three parts with a method); zero clears them all.
  void CreateNormals(bool zero);
  // The first coordinate of a set; null without coordinates or beyond the set count.
  NiTexCoord* GetTextureSet(uint32_t set) const;
  // Vertex indices sorted by the attributes of the mask (1 positions, 2 normals, 4 colours,
  // 8 texture coordinates), and each vertex's place in that order. NiAlloc'd arrays.
  void SortVertices(uint16_t*& order, uint16_t*& position, uint32_t attributeMask) const;

  uint16_t GetVertexCount() const { return m_usVertices; }
  uint16_t GetActiveVertexCount() const { return m_usActiveVertices; }
  uint16_t GetID() const { return m_usID; }
  GePoint3* GetVertices() const { return m_pkVertex; }
  GePoint3* GetNormals() const { return m_pkNormal; }
  NiColorA* GetColors() const { return m_pkColor; }
  NiTexCoord* GetTextures() const { return m_pkTexture; }
  uint16_t GetDataFlags() const { return m_usDataFlags; }
  uint16_t GetTextureSets() const { return uint16_t(m_usDataFlags & TEXTURE_SET_MASK); }
  uint16_t GetNormalBinormalTangentMethod() const { return uint16_t(m_usDataFlags & NBT_METHOD_MASK); }
  // Normal entries: the vertex count, three times that with a method.
  uint32_t GetNormalCount() const { return GetNormalBinormalTangentMethod() ? 3u * m_usVertices : m_usVertices; }
  NiBoundSphere& GetBound() { return m_kBound; }
  const NiBoundSphere& GetBound() const { return m_kBound; }
  void SetBound(const NiBoundSphere& bound) { m_kBound = bound; }

  uint16_t GetDirtyFlags() const { return m_usDirtyFlags; }
  void SetDirtyFlags(uint16_t flags) { m_usDirtyFlags = flags; }
  uint16_t GetConsistency() const { return uint16_t(m_usDirtyFlags & CONSISTENCY_MASK); }
  // The other bits stay.
  void SetConsistency(uint16_t consistency) {
    m_usDirtyFlags = uint16_t((m_usDirtyFlags & ~CONSISTENCY_MASK) | (consistency & CONSISTENCY_MASK));
  }
  void MarkAsChanged(uint16_t flags) { m_usDirtyFlags = uint16_t(m_usDirtyFlags | (flags & DIRTY_MASK)); }
  uint8_t GetKeepFlags() const { return m_ucKeepFlags; }
  void SetKeepFlags(uint8_t flags) { m_ucKeepFlags = flags; }
  uint8_t GetCompressFlags() const { return m_ucCompressFlags; }
  void SetCompressFlags(uint8_t flags) { m_ucCompressFlags = flags; }
  NiAdditionalGeometryData* GetAdditionalGeometryData() const { return m_spAdditionalGeomData; }
  void SetAdditionalGeometryData(NiAdditionalGeometryData* data) { m_spAdditionalGeomData = data; }
  RendererData* GetRendererData() const { return m_pkRendererData; }
  void SetRendererData(RendererData* data) { m_pkRendererData = data; }

  uint32_t GetBlockAllocationSize() const override;
  NiAllocationGroup* GetAllocationGroup() const override { return m_pkAllocGroup; }
  void SetAllocationGroup(NiAllocationGroup* group) override { m_pkAllocGroup = group; }

protected:
  NiGeometryData();

  // Reads count elements into a new array, or refuses (null) when the file cannot hold them.
  template <class T, uint32_t Floats>
  static T* LoadArray(NiNifStream& stream, uint64_t count);
  template <class T, uint32_t Floats>
  static void SaveArray(NiNifStream& stream, const T* values, uint64_t count);
  // Both null, or both present and equal over count entries.
  template <class T>
  static bool SameArrays(const T* a, const T* b, uint64_t count) {
    if ((a == nullptr) != (b == nullptr)) return false;
    for (uint64_t i = 0; a && i < count; ++i) {
      if (!(a[i] == b[i])) return false;
    }
    return true;
  }

  NiAllocationGroup* m_pkAllocGroup = nullptr;
  uint16_t m_usVertices = 0;
  uint16_t m_usID = 0;
  NiBoundSphere m_kBound;
  GePoint3* m_pkVertex = nullptr;
  GePoint3* m_pkNormal = nullptr;
  NiColorA* m_pkColor = nullptr;
  NiTexCoord* m_pkTexture = nullptr;
  uint16_t m_usActiveVertices = 0;
  uint16_t m_usDataFlags = 0;
  uint16_t m_usDirtyFlags = 0;
  uint8_t m_ucKeepFlags = 0;
  uint8_t m_ucCompressFlags = 0;
  NiAdditionalGeometryDataPtr m_spAdditionalGeomData;
  RendererData* m_pkRendererData = nullptr;

private:
  static uint16_t TakeNextID();
};

using NiGeometryDataPtr = NiPointer<NiGeometryData>;

// Data of triangle-based geometry: total and active triangle counts and the triangle access.
class NiTriBasedGeomData : public NiGeometryData {
  NiDeclareRTTI
public:
  NiTriBasedGeomData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiTexCoord* texture,
                     uint16_t textureSets, uint16_t nbtMethod, uint16_t triangles);

  virtual void SetActiveTriangleCount(uint16_t count);
  virtual void GetTriangleIndices(uint16_t triangle, uint16_t& i0, uint16_t& i1, uint16_t& i2) const;
  // Primitive count, strip lengths (null for a list), the index list and its length.
  virtual void GetStripData(uint16_t& primitives, const uint16_t*& stripLengths, const uint16_t*& indices,
                            uint32_t& indexCount) const;
  virtual void SetTriangleCount(uint16_t count);

  uint16_t GetTriangleCount() const { return m_usTriangles; }
  uint16_t GetActiveTriangleCount() const { return m_usActiveTriangles; }

  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerTextArray* strings) override;

protected:
  NiTriBasedGeomData() = default;

  uint16_t m_usTriangles = 0;
  uint16_t m_usActiveTriangles = 0;
};

// Unitizes count vectors spaced stride bytes apart with the table square root; a zero
// vector stays zero.
void NiFastUnitizeVectors(GePoint3* vectors, uint32_t count, uint32_t stride);
// One vector.
// destination[i] += weight * source[i].
void NiAddScaledVectors(GePoint3* destination, float weight, const GePoint3* source, uint32_t count);
