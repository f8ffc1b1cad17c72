// The shortcut area of the role's settings block UISET_ACTOR (offsets in
// net/proto/UisetActorLayout.h): entries are written into the settings object's copy and
// uploaded as message 153, and read back when the bar loads. data_buff is never touched.
#pragma once
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/shortcuts/ZQShortcutEntries.h"

class AxPlayerServerConfig;

class ZQShortcutStreamImpl : public IShortcutStream {
public:
  // Null: the process' settings object.
  explicit ZQShortcutStreamImpl(AxPlayerServerConfig* config = nullptr) : m_config(config) {}
  void BeginWrite() override { Open(); }
  bool Write(const IShortcut& entry) override;
  void EndWrite() override;
  void BeginRead() override { Open(); }
  bool Read(int32_t& kind, int32_t& id, int32_t& index) override;
  void Reset() override;
  bool IsOpen() const { return m_block != nullptr; }

private:
  void Open();
  AxPlayerServerConfig* Config() const;

  AxPlayerServerConfig* m_config;
  uint8_t* m_block = nullptr;
  size_t m_position = 0;
};
