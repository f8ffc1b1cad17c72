/*
 * One cursor drives both directions: Open fetches the settings block and rewinds, then Write or
 * Read handles one entry per call and steps on. Index, kind and id lie in three parallel arrays,
 * and the cursor picks the same element in each. A write must finish with EndWrite, as only that
 * stores the count at which Read stops.
 */
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutStreamImpl.h"

#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "net/proto/UisetActorLayout.h"

namespace layout = uiset_actor_layout;

namespace {

// Lowest byte first on any host: the bytes 44, 1, 0, 0 give 44 + 256 = 300.
int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void WriteInt32(uint8_t* p, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

AxPlayerServerConfig* ZQShortcutStreamImpl::Config() const { return m_config ? m_config : AxPlayerServerConfig::Instance(); }

void ZQShortcutStreamImpl::Open() {
  m_block = Config()->GetSettingsBlock();
  m_position = 0;
}

bool ZQShortcutStreamImpl::Write(const IShortcut& entry) {
  if (!m_block || m_position >= layout::kShortcutCount) return false;
  m_block[layout::kUiIndex + m_position] = static_cast<uint8_t>(entry.GetIndex());
  m_block[layout::kUiType + m_position] = static_cast<uint8_t>(entry.GetKind());
  WriteInt32(m_block + layout::kUiVoidId + 4 * m_position, entry.GetId());
  ++m_position;
  return true;
}

void ZQShortcutStreamImpl::EndWrite() {
  if (!m_block) return;
  // The cursor equals the number of entries written, and must be stored before Upload runs.
  WriteInt32(m_block + layout::kUseNum, static_cast<int32_t>(m_position));
  Config()->Upload();
  Reset();
}

bool ZQShortcutStreamImpl::Read(int32_t& kind, int32_t& id, int32_t& index) {
  if (!m_block) return false;
  const int32_t useNum = ReadInt32(m_block + layout::kUseNum);
  // The sign is tested before the cast, which would turn -1 into a huge limit.
  if (useNum < 0 || m_position >= static_cast<size_t>(useNum) || m_position >= layout::kShortcutCount) return false;
  kind = static_cast<int8_t>(m_block[layout::kUiType + m_position]);
  id = ReadInt32(m_block + layout::kUiVoidId + 4 * m_position);
  index = static_cast<int8_t>(m_block[layout::kUiIndex + m_position]);
  ++m_position;
  return true;
}

void ZQShortcutStreamImpl::Reset() {
  m_block = nullptr;
  m_position = 0;
}
