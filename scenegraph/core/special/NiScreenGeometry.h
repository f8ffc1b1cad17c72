// The older screen-space classes the NIF format still names: screen geometry over pooled 2D
// element records, a single screen polygon with its own render state, textured screen
// rectangles, and the orthographic camera that holds polygons and textures. The game draws
// its screen quads with NiScreenElements; these come only from files and cloning.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/scene/NiCamera.h"

// NIF block after the triangle-list part: pixel-accurate byte, element count, then per
// element its vertex count (0: an empty slot, nothing more), has-positions byte and
// positions (2 floats each), has-colours byte and colours (4 floats each), the texture-set
// count and the coordinates (vertex by vertex, every set of a vertex together).
class NiScreenGeometryData : public NiTriShapeData {
  NiDeclareRTTI
  NiDeclareCreate(NiScreenGeometryData)
  NiDeclareViewerStrings
public:
  // One 2D element, taken from NiScreenElementPool. Arrays are NiAlloc'd (or null).
  class ScreenElement {
  public:
    virtual ~ScreenElement() { FreeArrays(); }
    void FreeArrays();

    uint16_t m_usNumVertices = 0;
    uint16_t m_usNumTextureSets = 0;
    float* m_pfVertices = nullptr;   // 2 per vertex
    float* m_pfColors = nullptr;     // 4 per vertex
    float* m_pfTexCoords = nullptr;  // 2 per vertex and set
  };

  NiScreenGeometryData() = default;
  ~NiScreenGeometryData() override;

  bool GetPixelAccurate() const { return m_bPixelAccurate; }
  void SetPixelAccurate(bool on) { m_bPixelAccurate = on; }
  // Slots, empty ones included.
  uint32_t GetElementArraySize() const { return uint32_t(m_kElements.size()); }
  uint32_t GetNumElements() const;
  const ScreenElement* GetElement(uint32_t i) const { return i < m_kElements.size() ? m_kElements[i] : nullptr; }

  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;

protected:
  void ReleaseElements();

  bool m_bPixelAccurate = false;
  uint8_t m_ucFlags = 0;
  uint32_t m_uiValue = 0;
  std::vector<ScreenElement*> m_kElements;
};

// Free screen-element records, one pool for the process while the classes are registered.
// Loads take records on the loader thread and destruction gives them back on the main
// thread, so the pool is locked. A record given back after the pool is gone is deleted.
class NiScreenElementPool {
public:
  static void Create();
  static void Destroy();
  static bool Exists();
  // A record with no arrays.
  static NiScreenGeometryData::ScreenElement* Take();
  static void Return(NiScreenGeometryData::ScreenElement* element);
  // Records ready to hand out, and the size of the next batch made when none are.
  static uint32_t GetFreeCount();
  static uint32_t GetNextBlockSize();
};

class NiScreenGeometry : public NiTriShape {
  NiDeclareRTTI
  NiDeclareCreate(NiScreenGeometry)
  NiDeclareClone(NiScreenGeometry)
  NiDeclareViewerStrings
public:
  NiScreenGeometry() = default;
};

// NIF block: vertex count, vertices (3 floats each), has-texture byte and coordinates
// (2 floats each), has-colour byte and colours (4 floats each), the property count (written
// as 12) and the property links by type code.
class NiScreenPolygon : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiScreenPolygon)
  NiDeclareClone(NiScreenPolygon)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiScreenPolygon() = default;
  ~NiScreenPolygon() override;

  uint16_t GetNumVertices() const { return m_usVertices; }
  const GePoint3* GetVertices() const { return m_pkVertex; }
  const float* GetTextures() const { return m_pkTexture; }
  const float* GetColors() const { return m_pkColor; }
  // Null until a property is set (or linked from a file).
  NiPropertyState* GetPropertyState() const { return m_spPropertyState; }
  // Stores the property in the slot of its type; a polygon without a state gets an empty one.
  void SetProperty(NiProperty* property);

protected:
  NiPropertyState* GetOrCreatePropertyState();

  NiPropertyStatePtr m_spPropertyState;
  uint16_t m_usVertices = 0;
  GePoint3* m_pkVertex = nullptr;
  float* m_pkTexture = nullptr;
  float* m_pkColor = nullptr;
};

// NIF block: rectangle count, the rectangles (six 16-bit values and an RGBA colour each),
// the texturing property's link.
class NiScreenTexture : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiScreenTexture)
  NiDeclareClone(NiScreenTexture)
  NiDeclareStream
public:
  // The six values are the renderer's (screen and texture placement).
  struct ScreenRect {
    int16_t m_sPixTop = 0;
    int16_t m_sPixLeft = 0;
    uint16_t m_usPixWidth = 0;
    uint16_t m_usPixHeight = 0;
    uint16_t m_usTexTop = 0;
    uint16_t m_usTexLeft = 0;
    NiColorA m_kColor;
    bool operator==(const ScreenRect& o) const {
      return m_sPixTop == o.m_sPixTop && m_sPixLeft == o.m_sPixLeft && m_usPixWidth == o.m_usPixWidth &&
             m_usPixHeight == o.m_usPixHeight && m_usTexTop == o.m_usTexTop && m_usTexLeft == o.m_usTexLeft &&
             m_kColor == o.m_kColor;
    }
  };

  NiScreenTexture() = default;
  // The current renderer purges its device data first.
  ~NiScreenTexture() override;

  void AddScreenRect(const ScreenRect& rect) { m_kScreenRects.push_back(rect); }
  uint32_t GetNumScreenRects() const { return uint32_t(m_kScreenRects.size()); }
  const ScreenRect& GetScreenRect(uint32_t i) const { return m_kScreenRects[i]; }
  // An NiTexturingProperty (other property kinds are refused).
  NiProperty* GetTexturingProperty() const { return m_spTexProp; }
  bool SetTexturingProperty(NiProperty* property);
  uint16_t GetFlags() const { return m_usFlags; }
  void SetFlags(uint16_t flags) { m_usFlags = flags; }
  // The renderer's buffer data (owned by the renderer, which purges it).
  NiGeometryData::RendererData* GetRendererData() const { return m_pkRendererData; }
  void SetRendererData(NiGeometryData::RendererData* data) { m_pkRendererData = data; }

protected:
  std::vector<ScreenRect> m_kScreenRects;
  NiPropertyPtr m_spTexProp;
  uint16_t m_usFlags = 0;
  NiGeometryData::RendererData* m_pkRendererData = nullptr;
};

using NiScreenPolygonPtr = NiPointer<NiScreenPolygon>;
using NiScreenTexturePtr = NiPointer<NiScreenTexture>;

// Orthographic camera holding screen polygons and textures (not streamed: a loaded camera
// holds none).
class NiScreenSpaceCamera : public NiCamera {
  NiDeclareRTTI
  NiDeclareCreate(NiScreenSpaceCamera)
  NiDeclareClone(NiScreenSpaceCamera)
  NiDeclareViewerStrings
public:
  NiScreenSpaceCamera();
  ~NiScreenSpaceCamera() override;

  void AddScreenPolygon(NiScreenPolygon* polygon) { m_kScreenPolygons.push_back(polygon); }
  void AddScreenTexture(NiScreenTexture* texture) { m_kScreenTextures.push_back(texture); }
  uint32_t GetScreenPolygonCount() const { return uint32_t(m_kScreenPolygons.size()); }
  uint32_t GetScreenTextureCount() const { return uint32_t(m_kScreenTextures.size()); }
  NiScreenPolygon* GetScreenPolygon(uint32_t i) const { return i < m_kScreenPolygons.size() ? m_kScreenPolygons[i].Get() : nullptr; }
  NiScreenTexture* GetScreenTexture(uint32_t i) const { return i < m_kScreenTextures.size() ? m_kScreenTextures[i].Get() : nullptr; }

  void LinkObject(NiNifStream& stream) override;
  void ProcessClone(NiCloningProcess& process) override;

protected:
  std::vector<NiScreenPolygonPtr> m_kScreenPolygons;
  std::vector<NiScreenTexturePtr> m_kScreenTextures;
};
