// Beams between two entities: a camera-facing textured ribbon from a node of the start target to
// a node of the end target. Kind 6 bows it along a curve (a bend drawn once per beam) and grows
// or retracts it with the progress; kind 9 lays it along point paths of a model's lines and
// switches path every period, which makes it flicker like lightning. Neither has a model root.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/entity/GeEffectImpl.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"

class GeEffectChainwaveImpl : public GeEffectImpl {
public:
  static constexpr uint16_t kMaxSegments = 300;
  static constexpr uint16_t kVertices = 1204;
  static constexpr uint16_t kTriangles = 1800;
  static constexpr int32_t kWidthSlot = kBeamValueSlot, kBendSlot = kBeamValueSlot + 1,
                           kRebuildRateSlot = kBeamValueSlot + 2;
  static constexpr int32_t kTileLengthSlot = kBeamParameterSlot, kSegmentLengthSlot = kBeamParameterSlot + 1;

  GeEffectChainwaveImpl();
  ~GeEffectChainwaveImpl() override;

  bool IsVisible() const override { return m_active != 0; }
  void SetVisible(bool visible) override;
  void Update(float dt) override;
  void Draw() override;
  GeEntity* GetEndTarget() const override { return m_endBinding.GetTarget(); }
  void SetEndTarget(GeEntity* target) override { m_endBinding.SetTarget(target); }
  void SetEndTargetNodeName(const char* name) override { m_endBinding.SetNodeName(name); }
  NiNode* GetRoot() const override { return nullptr; }
  NiAVObject* GetSceneRoot() const override { return nullptr; }
  bool UsesTargetNode() const override { return false; }
  bool Load(const Desc& desc, bool async) override;
  // The progress: (0, 1] grows the beam from its start, (1, 2) retracts it towards its end.
  void SetAlpha(float progress) override;
  void SetDestBlend(int32_t mode) override;
  void SetSrcBlend(int32_t mode) override;
  void ApplyTextureTransform(int32_t kind) override;
  // The cinematic texture frames name the first texture.
  void SetReplaceTexture(const char* file) override { SetTextureName(file ? file : ""); }
  // Slots 0-2 width, bend and rebuild rate; 3 and 4 tile and segment length.
  float GetValue(int32_t which) const override;
  void SetValue(int32_t which, float value) override;
  // Option 0: the first texture tiles by length.
  bool GetOption(int32_t option) const override { return option == kBeamFlagOption && m_tileByLength != 0; }
  void SetOption(int32_t option, bool on) override {
    if (option == kBeamFlagOption) m_tileByLength = on ? 1 : 0;
  }

  // A change above 0.01 rebuilds; values that are not finite are refused.
  void SetWidth(const float* width);
  void SetBend(const float* bend);
  // Rebuilds per second (0 none); a negative or non-finite rate counts as 0.
  void SetRebuildRate(const float* rate);
  void SetTextureName(const std::string& name);
  virtual void BuildGeometry();
  virtual void RebuildGeometry(float dt);

  NiTriShape* GetRibbon() const { return m_ribbon; }
  const GeEffectAttachBinding& GetEndBinding() const { return m_endBinding; }
  float GetProgress() const { return m_progress; }
  float GetWidth() const { return m_width; }
  float GetBend() const { return m_bend; }
  float GetBendFactor() const { return m_bendFactor; }
  float GetRebuildPeriod() const { return m_rebuildPeriod; }
  uint32_t GetTextureSetCount() const { return m_textureSets; }
  NiTexture* GetTexture(int32_t which) const { return which == 0 ? m_textures[0] : m_textures[1]; }
  const std::string& GetTextureName(int32_t which) const { return m_textureNames[which == 0 ? 0 : 1]; }
  const GePoint3& GetStartPoint() const { return m_start; }
  const GePoint3& GetEndPoint() const { return m_end; }
  // The segment count a beam of that length gets: one per segment length, 3 ... 300.
  uint16_t SegmentCount(float length) const;
  void SetBendFactor(float r) { m_bendFactor = r; }

protected:
  explicit GeEffectChainwaveImpl(int32_t type);
  // The two textures from the "Effect" folder; an empty second name asks for none.
  void LoadTextures(const std::string& first, const std::string& second);
  // After a rebuild: active counts, changed data, bound and update.
  void FinishRebuild(uint16_t segments);
  // The camera-facing half width across a direction.
  GePoint3 EdgeAcross(const GePoint3& direction) const;
  struct RibbonArrays {
    GePoint3* vertices;
    NiTexCoord* set0;
    NiTexCoord* set1;  // null with one texture set
  };
  RibbonArrays Arrays() const;
  // The points by value: they come in registers, not read back from the caller's fresh stores.
  // Inline: a call a pair was a tenth of the rebuild.
  void WritePair(const RibbonArrays& arrays, uint16_t pair, GePoint3 centre, GePoint3 edge, float u, float v) {
    arrays.vertices[2 * pair] = centre + edge;
    arrays.vertices[2 * pair + 1] = centre - edge;
    arrays.set0[2 * pair] = NiTexCoord{u, 0.0f};
    arrays.set0[2 * pair + 1] = NiTexCoord{u, 1.0f};
    if (arrays.set1) {
      arrays.set1[2 * pair] = NiTexCoord{v, 0.0f};
      arrays.set1[2 * pair + 1] = NiTexCoord{v, 1.0f};
    }
  }

  NiPointer<NiTriShape> m_ribbon;
  NiPointer<NiTexture> m_textures[2];
  NiPointer<NiTexturingProperty> m_texturing;
  NiPointer<NiVertexColorProperty> m_vertexColour;
  NiPointer<NiMaterialProperty> m_material;
  NiPointer<NiAlphaProperty> m_alpha;
  NiPointer<NiZBufferProperty> m_zbuffer;
  NiPointer<NiStencilProperty> m_stencil;
  std::string m_textureNames[2];
  GePoint3 m_start;
  GePoint3 m_end;
  GeMatrix3 m_cameraRotation;
  uint8_t m_active = 0;
  int32_t m_destBlend = 7;
  int32_t m_srcBlend = 6;
  float m_tileLength = 100.0f;
  float m_segmentLength = 10.0f;
  float m_progress = 0.0f;
  float m_width = 200.0f;
  float m_bend = 200.0f;
  float m_rebuildRate = 0.0f;
  float m_lastForcedRebuild = 0.0f;
  float m_accumulator = 0.0f;
  float m_rebuildPeriod = 3.4028235e38f;
  float m_bendFactor = 0.0f;
  uint8_t m_tileByLength = 0;
  uint32_t m_textureSets = 1;
  GeEffectAttachBinding m_endBinding;
};

class GeEffectNifChainwaveImpl : public GeEffectChainwaveImpl {
public:
  using Path = std::vector<GePoint3>;

  GeEffectNifChainwaveImpl();
  ~GeEffectNifChainwaveImpl() override;

  bool Load(const Desc& desc, bool async) override;
  void BuildGeometry() override;
  void RebuildGeometry(float dt) override;

  // The path model ("Effect" folder) loaded at once through a temporary model effect.
  void LoadPaths();
  // Every line geometry's points, depth first, one path each.
  void CollectPaths(NiAVObject* object);
  // The next path (in order, or at random) laid from the start point to the end point.
  void NextPath();

  const std::vector<Path>& GetPaths() const { return m_paths; }
  const Path& GetCurrentPoints() const { return m_current; }
  uint32_t GetPathIndex() const { return m_pathIndex; }
  float GetPathPeriod() const { return m_pathPeriod; }

private:
  std::vector<Path> m_paths;
  Path m_current;
  float m_pathPeriod = 0.1f;
  float m_pathTimer = 0.0f;
  uint32_t m_pathIndex = 0;
  std::string m_pathModelFile;
  uint8_t m_randomPath = 0;
};
