// Name-plate manager, least form: the plates by id with the state the actor slots keep (shown,
// bone anchor, alpha, the marks' shown flags); the singleton the entity module deletes at
// shutdown.
#pragma once
#include <cstdint>
#include <map>

#include "engine/util/TSingleton.h"

class GeActor;

struct GeActorTitle {
  GeActor* owner = nullptr;
  uint8_t shown = 0;
  uint8_t anchorBone = 0;
  float alpha = 1.0f;
  float height = 0.0f;
  uint8_t markShown[6] = {};
};

class GeActorTitleMgr : public TSingleton<GeActorTitleMgr> {
public:
  // A new plate's id (never 0).
  uint32_t CreateTitle(GeActor* owner) {
    const uint32_t id = m_nextId++;
    if (m_nextId == 0) m_nextId = 1;
    m_titles[id].owner = owner;
    return id;
  }
  void RemoveTitle(uint32_t id) { m_titles.erase(id); }
  GeActorTitle* Find(uint32_t id) {
    auto it = m_titles.find(id);
    return it == m_titles.end() ? nullptr : &it->second;
  }
  size_t GetCount() const { return m_titles.size(); }

private:
  std::map<uint32_t, GeActorTitle> m_titles;
  uint32_t m_nextId = 1;
};
