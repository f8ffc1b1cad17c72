// The textures a geometry is drawn with: nine standard map slots (base to parallax and the
// first decal), further decal slots, shader maps addressed by number, and the apply mode.
// NIF block: flag word (apply mode before 20.1.0.2), the maps, the shader maps.
//
// Files may name at most 8 + 255 map slots and as many shader maps, never more than the
// bytes left; a load that would hold more than 255 decals is refused.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiProperty.h"

// A 2D texture-coordinate transform and its cached 3x3 matrix.
class NiTextureTransform : public NiMemObject {
public:
  enum TransformMethod : uint32_t { MAYA_DEPRECATED_TRANSFORM = 0, MAX_TRANSFORM = 1, MAYA_TRANSFORM = 2 };

  NiTextureTransform() = default;
  // A copy rebuilds its matrix.
  NiTextureTransform(const NiTextureTransform& o)
      : m_afTranslate{o.m_afTranslate[0], o.m_afTranslate[1]},
        m_fRotate(o.m_fRotate),
        m_afScale{o.m_afScale[0], o.m_afScale[1]},
        m_afCenter{o.m_afCenter[0], o.m_afCenter[1]},
        m_eMethod(o.m_eMethod) {}
  NiTextureTransform& operator=(const NiTextureTransform&) = delete;

  // (u, v, 1) -> (m00 u + m01 v + m02, m10 u + m11 v + m12, 1); rebuilt when out of date.
  const float (&GetMatrix())[3][3];
  void SetTranslate(float u, float v) { m_afTranslate[0] = u; m_afTranslate[1] = v; m_bMatrixDirty = true; }
  void SetRotate(float radians) { m_fRotate = radians; m_bMatrixDirty = true; }
  void SetScale(float u, float v) { m_afScale[0] = u; m_afScale[1] = v; m_bMatrixDirty = true; }
  void SetCenter(float u, float v) { m_afCenter[0] = u; m_afCenter[1] = v; m_bMatrixDirty = true; }
  void SetMethod(uint32_t method) { m_eMethod = method; m_bMatrixDirty = true; }
  uint32_t GetMethod() const { return m_eMethod; }
  bool IsMatrixDirty() const { return m_bMatrixDirty; }
  bool operator==(const NiTextureTransform& o) const;

  void Load(NiNifStream& stream);
  void Save(NiNifStream& stream) const;

  float m_afTranslate[2] = {0.0f, 0.0f};
  float m_fRotate = 0.0f;
  float m_afScale[2] = {1.0f, 1.0f};
  float m_afCenter[2] = {0.5f, 0.5f};

private:
  bool m_bMatrixDirty = true;
  float m_afMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  uint32_t m_eMethod = MAYA_TRANSFORM;
};

class NiTexturingProperty : public NiProperty {
  NiDeclareRTTI
  NiDeclareCreate(NiTexturingProperty)
  NiDeclareClone(NiTexturingProperty)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum ApplyMode : uint32_t { APPLY_REPLACE, APPLY_DECAL, APPLY_MODULATE, APPLY_HILIGHT, APPLY_HILIGHT2, APPLY_MAX_MODES };
  enum ClampMode : uint32_t { CLAMP_S_CLAMP_T, CLAMP_S_WRAP_T, WRAP_S_CLAMP_T, WRAP_S_WRAP_T, CLAMP_MAX_MODES };
  enum FilterMode : uint32_t {
    FILTER_NEAREST, FILTER_BILERP, FILTER_TRILERP, FILTER_NEAREST_MIPNEAREST, FILTER_NEAREST_MIPLERP,
    FILTER_BILERP_MIPNEAREST, FILTER_MAX_MODES
  };
  enum MapIndex : uint32_t {
    BASE_INDEX, DARK_INDEX, DETAIL_INDEX, GLOSS_INDEX, GLOW_INDEX, BUMP_INDEX, NORMAL_INDEX, PARALLAX_INDEX,
    DECAL_BASE, SHADER_BASE = 9, MAP_NAME_COUNT = 10
  };
  enum MapType : uint32_t { MAP_PLAIN = 0, MAP_BUMP = 1, MAP_PARALLAX = 2, MAP_SHADER = 3 };
  static constexpr uint32_t STANDARD_SLOTS = 9;
  static constexpr uint32_t MAX_FILE_MAPS = DECAL_BASE + 255;
  static constexpr uint32_t MAX_DECALS = 255;

  class Map : public NiMemObject {
  public:
    static constexpr uint16_t DEFAULT_FLAGS = 0x3100;

    Map() = default;
    Map(NiTexture* texture, uint32_t textureIndex, uint32_t clamp = WRAP_S_WRAP_T, uint32_t filter = FILTER_BILERP);
    Map(const Map& other);
    Map& operator=(const Map&) = delete;
    virtual ~Map();
    virtual void LoadBinary(NiNifStream& stream);
    virtual void SaveBinary(NiNifStream& stream);
    virtual uint32_t GetMapType() const { return MAP_PLAIN; }
    virtual Map* Copy() const { return new Map(*this); }
    virtual bool IsEqual(const Map& other) const;
    virtual void AddViewerStrings(NiViewerTextArray* strings) const;

    NiTexture* GetTexture() const { return m_spTexture; }
    void SetTexture(NiTexture* texture) { m_spTexture = texture; }
    uint32_t GetTextureIndex() const { return m_uFlags & 0xFF; }
    void SetTextureIndex(uint32_t i) { m_uFlags = uint16_t((m_uFlags & ~0xFF) | (i & 0xFF)); }
    uint32_t GetFilterMode() const { return (m_uFlags >> 8) & 0xF; }
    void SetFilterMode(uint32_t f) { m_uFlags = uint16_t((m_uFlags & ~0x0F00) | ((f & 0xF) << 8)); }
    uint32_t GetClampMode() const { return (m_uFlags >> 12) & 0x3; }
    void SetClampMode(uint32_t c) { m_uFlags = uint16_t((m_uFlags & ~0x3000) | ((c & 0x3) << 12)); }
    uint16_t GetFlags() const { return m_uFlags; }
    NiTextureTransform* GetTextureTransform() const { return m_pkTextureTransform; }
    // Takes ownership.
    void SetTextureTransform(NiTextureTransform* transform);

  protected:
    uint16_t m_uFlags = DEFAULT_FLAGS;
    NiTexturePtr m_spTexture;
    NiTextureTransform* m_pkTextureTransform = nullptr;
  };

  class BumpMap : public Map {
  public:
    BumpMap() = default;
    void LoadBinary(NiNifStream& stream) override;
    void SaveBinary(NiNifStream& stream) override;
    uint32_t GetMapType() const override { return MAP_BUMP; }
    Map* Copy() const override { return new BumpMap(*this); }
    bool IsEqual(const Map& other) const override;
    void AddViewerStrings(NiViewerTextArray* strings) const override;

    float m_fLumaScale = 1.0f;
    float m_fLumaOffset = 0.0f;
    float m_fBumpMat00 = 0.5f;
    float m_fBumpMat01 = 0.0f;
    float m_fBumpMat10 = 0.0f;
    float m_fBumpMat11 = 0.5f;
  };

  class ParallaxMap : public Map {
  public:
    ParallaxMap() = default;
    void LoadBinary(NiNifStream& stream) override;
    void SaveBinary(NiNifStream& stream) override;
    uint32_t GetMapType() const override { return MAP_PARALLAX; }
    Map* Copy() const override { return new ParallaxMap(*this); }
    bool IsEqual(const Map& other) const override;
    void AddViewerStrings(NiViewerTextArray* strings) const override;

    float m_fParallaxOffset = 0.5f;
  };

  class ShaderMap : public Map {
  public:
    ShaderMap() = default;
    explicit ShaderMap(NiTexture* texture, uint32_t id = 0) : Map(texture, 0), m_uiID(id) {}
    void LoadBinary(NiNifStream& stream) override;
    void SaveBinary(NiNifStream& stream) override;
    uint32_t GetMapType() const override { return MAP_SHADER; }
    Map* Copy() const override { return new ShaderMap(*this); }
    bool IsEqual(const Map& other) const override;
    void AddViewerStrings(NiViewerTextArray* strings) const override;

    uint32_t m_uiID = 0;
  };

  NiTexturingProperty();
  ~NiTexturingProperty() override;
  int32_t GetType() const override { return TEXTURING; }

  uint32_t GetApplyMode() const { return (m_uFlags >> 1) & 7u; }
  void SetApplyMode(uint32_t mode) { m_uFlags = uint16_t((m_uFlags & ~0xE) | ((mode & 7u) << 1)); }
  uint32_t GetDecalMapCount() const { return (m_uFlags >> 4) & 0xFFu; }
  // Loading counts the decals itself; a property made in code says how many it has.
  void SetDecalMapCount(uint32_t count) { SetDecalCount(count); }
  bool GetMultiTexture() const { return (m_uFlags & 1) != 0; }
  uint16_t GetFlags() const { return m_uFlags; }

  // Slots 0 to 8 and decals from 8 up. Setting takes ownership and deletes the record it
  // replaces.
  uint32_t GetMapArraySize() const { return uint32_t(m_kMaps.size()); }
  Map* GetMap(uint32_t index) const { return index < m_kMaps.size() ? m_kMaps[index] : nullptr; }
  void SetMap(uint32_t index, Map* map);
  Map* GetBaseMap() const { return GetMap(BASE_INDEX); }
  Map* GetDecalMap(uint32_t decal) const { return GetMap(DECAL_BASE + decal); }

  uint32_t GetShaderArraySize() const { return m_pkShaderMaps ? uint32_t(m_pkShaderMaps->size()) : 0; }
  ShaderMap* GetShaderMap(uint32_t index) const;
  // Creates the array when missing; inside it replaces, past it a non-null map grows it.
  void SetShaderMap(uint32_t index, ShaderMap* map);

  // The slot of a name ("Shader" is 9), case-insensitive; false for none.
  static bool GetMapIndex(const char* name, uint32_t& index);
  static const NiInternedString& GetMapName(uint32_t index);
  // The interned names, made at engine start and released at shut-down.
  static void CreateMapNames();
  static void ReleaseMapNames();

private:
  void RecomputeMultiTexture();
  void SetDecalCount(uint32_t count) { m_uFlags = uint16_t((m_uFlags & ~0x0FF0) | ((count & 0xFF) << 4)); }
  void DeleteMaps();

  uint16_t m_uFlags = 0;
  std::vector<Map*> m_kMaps;
  std::vector<ShaderMap*>* m_pkShaderMaps = nullptr;
  // The map entries of the block being linked (each slot read from the file).
  uint32_t m_uiLoadedMaps = 0;
};

using NiTexturingPropertyPtr = NiPointer<NiTexturingProperty>;
