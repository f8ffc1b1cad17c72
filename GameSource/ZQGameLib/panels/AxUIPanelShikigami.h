// The shikigami frame (main-layer panel 40, "winShikigami.fcf"): whether the worn soul gem's spirit
// is loaded, its soul bar filling from the bottom, level and experience, the summon button once the
// soul is full, the draining rage form after the summon, and three skill slots with the spells the
// equipment has opened. The server's shikigami sync (2151) drives it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeContainerSlotView.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"

class GeContainer;
class GeUINif;

class AxUIPanelShikigami : public AxNamedPanel {
public:
  static constexpr const char* kMainForm = "SKGMMain";
  static constexpr const char* kShowButton = "SKGMShow";
  static constexpr const char* kSoulBar = "SKGMSoulRate";
  static constexpr const char* kSlotFormat = "SKGMSkillSlot%02d";
  // The sync's states: none loaded, loaded, resting, gathering souls, soul full, rage form.
  enum State : int32_t { kNone = 0, kLoaded = 1, kResting = 2, kGathering = 3, kSoulFull = 4, kRage = 5 };
  static constexpr int32_t kNoticeChannel = 19;

  // Null services: the running game's.
  explicit AxUIPanelShikigami(IShortcutServices* services = nullptr);
  ~AxUIPanelShikigami() override;

  void OnInit() override;
  void OnEndReload() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  // A new type empties and refills the skill slots; the maximum soul becomes the type's.
  void SetShikigami(int32_t typeId);
  // Switches the frame to a state 0..5; other values are ignored.
  void ShowStateText(int32_t state);
  // The soul bar at soul / maximum; the shine plays while the soul grows.
  void OnShikigamiSyncInfo(int32_t soul);
  // The experience bar, its lock, the level text and the skill slots.
  void UpdateExp();
  // The sync's calls in their order: with a shikigami and a state other than 0 the type, the
  // state and the soul, else state 0 alone; then the experience.
  void ApplySync(bool hasShikigami, int32_t typeId, int32_t state, int32_t soul);

  int32_t GetTypeId() const { return m_typeId; }
  int32_t GetState() const { return m_state; }
  int32_t GetMaxSoul() const { return m_maxSoul; }
  int32_t GetLastSoul() const { return m_lastSoul; }
  bool IsRageRunning() const { return m_rageRunning != 0; }
  float GetRageDuration() const { return m_rageDuration; }
  ZQShikigamiShortcut& GetBar() { return m_bar; }

private:
  GeWindow* Descendant(const char* name) const;
  GeUINif* Nif(const char* name) const;
  void FindWindows();
  void BindSlots();
  void ShowWindow(const char* name, bool visible) const;
  void PlayNif(const char* name, bool loop, bool visible) const;
  void SetSoulBar(float ratio);
  void StopRage();
  void RefillSlots(bool clearFirst);
  void Notice(const char* text) const;
  IShortcutSlotView* ViewOf(GeContainer* container);

  GeWindowLink m_main, m_show;
  std::vector<std::unique_ptr<GeContainerSlotView>> m_views;
  int32_t m_typeId = -1;
  int32_t m_state = -1;
  int32_t m_maxSoul = 0;
  int32_t m_lastSoul = 0;
  int32_t m_fullHeight = 0;
  int32_t m_initialTop = 0;
  uint8_t m_rageRunning = 0;
  float m_rageDuration = 0.0f;
  uint32_t m_rageStart = 0;
  uint32_t m_rageTick = 0;
  float m_rageElapsed = 0.0f;
  ZQShikigamiShortcut m_bar;
};

// The shikigami panel of the main layer; null without one.
AxUIPanelShikigami* GetShikigamiPanel();
