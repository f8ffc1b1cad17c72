/*
 * Holds the shared default records and keeps the state and player lists free of duplicates by a
 * linear search before each append.
 */
#include "GameSource/ZQGameLib/session/PreloadTypes.h"

#include <algorithm>

namespace Preload {

int32_t Setting::DOWNLOAD_LIMIT = 10;
const TaskInfo TaskInfo::Empty;
const FileInfo FileInfo::Empty;
SceneResourceState SceneResourceState::Empty;

// The reference points into the list, so a later Add or Remove can invalidate it.
const SceneResourceState& SceneResourceStateSet::GetAt(int32_t index) const {
  if (index < 0 || index >= GetCount()) return SceneResourceState::Empty;
  return m_states[static_cast<size_t>(index)];
}

void SceneResourceStateSet::Add(const SceneResourceState& state) {
  // Equality covers player and state, so one player with state 0 and then 1 gets two entries.
  if (std::find(m_states.begin(), m_states.end(), state) == m_states.end()) m_states.push_back(state);
}

void SceneResourceStateSet::Remove(const SceneResourceState& state) {
  auto it = std::find(m_states.begin(), m_states.end(), state);
  if (it != m_states.end()) m_states.erase(it);
}

void SceneResourceStateQuery::Add(const AxIdType& player) {
  if (std::find(m_players.begin(), m_players.end(), player) == m_players.end()) m_players.push_back(player);
}

void SceneResourceStateQuery::Remove(const AxIdType& player) {
  auto it = std::find(m_players.begin(), m_players.end(), player);
  if (it != m_players.end()) m_players.erase(it);
}

}  // namespace Preload
