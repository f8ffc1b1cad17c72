// The effect base: age and time scale, placement (own or following a node of another entity),
// the colour multiplied into the model's materials, the ending fade and the base texture's
// transform. The kinds build the model (Load) and add their own updates.
#pragma once
#include <cstdint>
#include <string>

#include "engine/entity/GeEntity.h"
#include "engine/loader/GeProcedure.h"
#include "scenegraph/core/object/NiExtraData.h"
#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/scene/NiNode.h"

class NiGeometry;

// A geometry's own material values, saved under "EffectMaterial" before the first colour change.
class EffectMaterial : public NiExtraData {
  NiDeclareRTTI
  NiDeclareClone(EffectMaterial)
public:
  EffectMaterial() = default;
  bool IsStreamable() const override { return false; }

  NiColor m_ambient;
  NiColor m_diffuse;
  NiColor m_emissive;
  float m_alpha = 1.0f;
  uint8_t m_blend = 0;
};

// The full-screen bump effect's registry, registered by the post-process layer: the effect base
// takes an effect out of it when the effect stops or dies.
struct GeEffectBumpHooks {
  void (*add)(GeEffect* effect, void* context) = nullptr;
  void (*remove)(GeEffect* effect, void* context) = nullptr;
  void* context = nullptr;
};
void SetEffectBumpHooks(const GeEffectBumpHooks& hooks);
const GeEffectBumpHooks& GetEffectBumpHooks();

// The folder registered for the key, ending in its separator; empty when none is.
std::string EffectFolderPath(const char* key);

class GeEffectImpl : public GeEffect {
public:
  // Effect families, set by each kind's constructor.
  enum Type : int32_t {
    TYPE_NIF = 0, TYPE_MARK = 1, TYPE_DECAL = 2, TYPE_WEAPON = 4, TYPE_ANIMATED_WEAPON = 5, TYPE_CHAINWAVE = 6,
    TYPE_PARTICLE_STREAKS = 7, TYPE_NIF_CHAINWAVE = 9, TYPE_NIF_DRAW_TEXT = 10, TYPE_REPLACE_TEXT_TEXTURE = 11
  };
  enum State : int32_t { STATE_PLAYING = 0, STATE_STOPPING = 1, STATE_FINISHED = 2 };

  ~GeEffectImpl() override;

  // ---- entity operations
  void Update(float dt) override;
  void Draw() override;
  bool GetNodeWorldPosition(const char* node, GePoint3& out) const override;
  bool GetNodeWorldRotation(const char* node, GeMatrix3& out) const override;
  bool GetAnimationInfo(int32_t sequence, bool& loops, float& length) const override;
  NiAVObject* GetSceneRoot() const override { return m_root; }

  // ---- effect operations
  float GetScale() const override { return m_scale; }
  void SetScale(float scale) override {
    if (scale != m_scale) m_scale = scale;
  }
  GeColor GetColor() const override { return m_color; }
  void SetColor(float r, float g, float b, float a) override;
  float GetSpeed() const override { return m_timeScale; }
  void SetSpeed(float speed) override { m_timeScale = speed; }
  void SetFollowFlags(uint8_t position, uint8_t rotation, uint8_t scale) override;
  void GetFollowFlags(uint8_t& position, uint8_t& rotation, uint8_t& scale) const override;
  void SetFollowScale(uint8_t on) override { m_followScale = on; }
  void SetFollowPosition(uint8_t on) override { m_followPosition = on; }
  void SetFollowRotation(uint8_t on) override { m_followRotation = on; }
  GePoint3 GetPosition() const override;
  void SetPosition(const GePoint3& position) override;
  void SetRotation(const GeMatrix3& rotation) override { m_rotation = rotation; }
  void SetOffset(const GePoint3& offset) override;
  NiNode* GetRoot() const override { return m_root; }
  void Stop() override;
  bool IsDrawnWithOwner() const override { return m_drawWithOwner != 0; }
  void SetSwooshEnabled(uint8_t on) override { m_swoosh = on; }
  int32_t GetState() const override { return m_state; }
  void SetState(int32_t state) override { m_state = state; }
  bool IsDrawnLate() const override { return m_drawLate != 0; }
  void SetFadeTime(float seconds) override { m_fadeTime = seconds < 0.0f ? 0.0f : seconds; }

  // ---- effect base operations
  virtual void ApplyColor(const GeColor& color, NiGeometry* geometry);
  NiAVObject* FindTargetSubNode(const char* name) override;
  // The node becomes the model: coloured and its controllers started at time 0.
  virtual void OnModelLoaded(NiNode* node);
  void SetTextureTranslate(float u, float v) override;
  void SetTextureRotation(float angle) override;
  void SetTextureScale(float u, float v) override;
  void SetAlpha(float alpha) override {}
  void SetDestBlend(int32_t mode) override {}
  void SetSrcBlend(int32_t mode) override {}
  void SetStreakScale(float scale) override {}
  // 0 translation, 1 rotation, 2 scale.
  virtual void ApplyTextureTransform(int32_t kind);

  int32_t GetEffectType() const { return m_type; }
  float GetAge() const { return m_age; }
  float GetFadeTime() const { return m_fadeTime; }
  bool IsStopping() const { return m_stopping != 0; }
  const GePoint3& GetOffset() const { return m_offset; }
  const std::string& GetFilePath() const { return m_filePath; }
  void SetFilePath(const std::string& path) { m_filePath = path; }
  void SetDrawFlags(uint8_t withOwner, uint8_t late) {
    m_drawWithOwner = withOwner;
    m_drawLate = late;
  }
  // Walks the model and colours every geometry not under an "EffectFadeMode" 2 node.
  void ApplyColorToModel(NiAVObject* object);
  const NiInternedString& GetLODLevelName() const { return m_lodLevelName; }
  const NiInternedString& GetFadeModeName() const { return m_fadeModeName; }
  const NiInternedString& GetMaterialName() const { return m_materialName; }

protected:
  explicit GeEffectImpl(int32_t type);
  void SetRoot(NiNode* root) { m_root = root; }
  // A node marked "EffectFadeMode" 2: its geometries keep their own colours.
  bool KeepsOwnColours(NiNode* node) const;

  int32_t m_type;
  float m_age = 0.0f;
  uint8_t m_swoosh = 0;
  float m_scale = 1.0f;
  GeColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
  float m_timeScale = 1.0f;
  GeMatrix3 m_rotation;
  NiPointer<NiNode> m_root;
  GePoint3 m_offset;
  float m_fadeTime = 0.8f;
  uint8_t m_stopping = 0;
  NiPointer<NiGeometry> m_textureTarget;
  float m_textureTranslate[2] = {0.0f, 0.0f};
  float m_textureRotation = 0.0f;
  float m_textureScale[2] = {1.0f, 1.0f};
  uint8_t m_drawWithOwner = 0;
  NiInternedString m_lodLevelName{"EffectLODLevel"};
  NiInternedString m_fadeModeName{"EffectFadeMode"};
  NiInternedString m_materialName{"EffectMaterial"};
  uint8_t m_drawLate = 0;
  std::string m_filePath;
  uint8_t m_followPosition = 1;
  uint8_t m_followRotation = 1;
  uint8_t m_followScale = 0;
};

// Preloads an effect model into the asset factory's model cache; the model path is requested
// from the download layer as a model, the second path as a plain file.
class GeEffectLoadNifProcedure : public GeProcedure {
public:
  GeEffectLoadNifProcedure(const std::string& modelPath, const std::string& secondPath);
  bool CanStart() override { return true; }
  bool IsValid() override { return true; }
  void Run() override;
  void Finish() override {}
  // Queues the task: only queued when asynchronous (any non-zero value), priority 0 or 1.
  void SubmitEffect(uint8_t async, uint8_t priority);

  const std::string& GetModelPath() const { return m_modelPath; }
  const std::string& GetSecondPath() const { return m_secondPath; }

private:
  std::string m_modelPath;
  std::string m_secondPath;
};
