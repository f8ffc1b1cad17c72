// The transfer screen after a map change inside the world stays up until the new map's characters
// have come: the server sends them after its answer, and making them (their models, voices and
// first drawing) takes frames the player would otherwise see frozen.
#pragma once

class LoadingScreenHold {
public:
  // Frames without a new character after the last one before the screen closes: the frame that
  // made it is also drawn once under the screen.
  static constexpr int kQuietFrames = 2;
  // A map none come to closes after this much frame time without one; any map after kMaxSeconds.
  static constexpr float kEmptyMapSeconds = 0.5f;
  static constexpr float kMaxSeconds = 5.0f;
  // Frames of no time at all never reach those: a hold ends after this many frames as well.
  static constexpr int kMaxFrames = 300;

  void Begin() { *this = LoadingScreenHold{}, m_active = true; }
  void End() { m_active = false; }
  bool Active() const { return m_active; }
  // A character of the new map was made.
  void CharacterMade() { m_madeThisFrame |= m_active; }
  // One frame of `seconds` after the network was read; true when the screen closes now.
  bool Frame(float seconds) {
    if (!m_active) return false;
    m_elapsed += seconds > 0.0f ? seconds : 0.0f;
    ++m_frames;
    if (m_madeThisFrame) m_quiet = 0, m_sawCharacter = true;
    else ++m_quiet;
    m_madeThisFrame = false;
    const bool done = m_sawCharacter ? m_quiet >= kQuietFrames : m_elapsed >= kEmptyMapSeconds;
    if (done || m_elapsed >= kMaxSeconds || m_frames >= kMaxFrames) m_active = false;
    return !m_active;
  }

private:
  bool m_active = false;
  bool m_madeThisFrame = false;
  bool m_sawCharacter = false;
  int m_quiet = 0;
  int m_frames = 0;
  float m_elapsed = 0.0f;
};
