/*
 * Each Update makes at most one switch between the two states, and a frame without need restarts
 * the wait at zero.
 */
#include "engine/util/GeAutoRecycle.h"

void GeAutoRecycle::Update(float dt) {
  if (m_state == kActive) {
    if (!IsNeeded()) {
      Recycle();
      m_state = kRecycled;
      m_elapsed = 0.0f;
    }
  } else if (m_state == kRecycled) {
    if (!IsNeeded()) {
      m_elapsed = 0.0f;
      return;
    }
    m_elapsed += dt;
    if (m_elapsed > m_delay) {
      Restore();
      m_state = kActive;
      m_elapsed = 0.0f;
    }
  }
}
