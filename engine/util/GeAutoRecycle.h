// Timed release/rebuild of an object's resources: released in the first frame it is not
// wanted, restored once it has been wanted without a break for longer than its delay.
#pragma once
#include <cstdint>

class GeAutoRecycle {
public:
  enum : int32_t { kActive = 1, kRecycled = 2 };

  explicit GeAutoRecycle(float delay = 0.0f, int32_t state = kActive) : m_delay(delay), m_state(state) {}
  virtual ~GeAutoRecycle() = default;

  virtual void Restore() {}
  virtual void Recycle() {}
  virtual void Update(float dt);
  virtual bool IsNeeded() { return false; }

  void SetState(int32_t state) {
    m_state = state;
    m_elapsed = 0.0f;
  }
  int32_t GetState() const { return m_state; }
  float GetElapsed() const { return m_elapsed; }
  float GetDelay() const { return m_delay; }
  void SetDelay(float delay) { m_delay = delay; }

protected:
  float m_delay;
  float m_elapsed = 0.0f;
  int32_t m_state;
};
