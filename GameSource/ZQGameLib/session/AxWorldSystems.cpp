/*
 * Publishes the pinyin search system created last and rebuilds its index of goods names on every
 * entry into the world.
 */
#include "GameSource/ZQGameLib/session/AxWorldSystems.h"

namespace {
AxPinyiSearchSystem* g_pinyinSearch = nullptr;
}  // namespace

AxPinyiSearchSystem::AxPinyiSearchSystem() { g_pinyinSearch = this; }

void AxPinyiSearchSystem::OnEnterWorld() {
  m_index.Clear();
  m_index.AddAllGoodsNames();
}

AxPinyiSearchSystem::~AxPinyiSearchSystem() {
  m_index.Clear();
  // Destroying an older instance must not unpublish a newer one.
  if (g_pinyinSearch == this) g_pinyinSearch = nullptr;
}
AxPinyiSearchSystem* AxPinyiSearchSystem::GetInstance() { return g_pinyinSearch; }
