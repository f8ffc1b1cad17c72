// The base of the 2-D components the main interface layer draws over the 3-D scene (the chat
// bubbles, the broadcast caption): child lists to render and update, and an enabled flag.
#pragma once
#include <cstdint>
#include <vector>

class GeComponent {
public:
  GeComponent() = default;
  GeComponent(const GeComponent&) = delete;
  GeComponent& operator=(const GeComponent&) = delete;
  // Releases the lists; the children are not owned.
  virtual ~GeComponent() = default;
  // The rendered children, while enabled.
  virtual void Render() {
    if (!m_enabled) return;
    for (GeComponent* child : m_rendered)
      if (child) child->Render();
  }
  virtual void Update(float seconds) {
    for (GeComponent* child : m_updated)
      if (child) child->Update(seconds);
  }
  // 3 for every class of the family.
  virtual int32_t GetKind() const { return 3; }

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  void AddRenderedChild(GeComponent* child) { m_rendered.push_back(child); }
  void AddUpdatedChild(GeComponent* child) { m_updated.push_back(child); }

protected:
  std::vector<GeComponent*> m_released;
  std::vector<GeComponent*> m_rendered;
  std::vector<GeComponent*> m_updated;
  bool m_enabled = true;
  int32_t m_values[4] = {};
};
