// An audio module that records the events played and stopped ("play name", "play3d name x y z",
// "stop id", "stop3d id") and answers ids from 1 up, -1 for names in its unknown set.
#pragma once
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/modules/GeAudioModule.h"

// Stands in for the sound engine in tests: the play and stop hooks append a text line to calls,
// and the other hooks only give fixed answers. Both play hooks write their line before asking
// Answer for the result, so a play that fails still shows up. A test fills unknown beforehand and
// reads the lines afterwards.
class RecordingAudioModule : public GeAudioModule {
public:
  bool Init(const char*) override { return true; }
  void Update(float, const GeAudioListener*) override {}
  void InitEventSystem(const char*, HWND) override {}
  int32_t PlayEvent(const char* path, int32_t) override {
    calls.push_back(std::string("play ") + path);
    return Answer(path);
  }
  int32_t PlayEvent3D(const char* path, const GePoint3& p, int32_t) override {
    char at[96];
    // %g drops trailing zeros, so the point (1, 2.5, 0) is recorded as " 1 2.5 0".
    std::snprintf(at, sizeof at, " %g %g %g", p.x, p.y, p.z);
    calls.push_back(std::string("play3d ") + path + at);
    return Answer(path);
  }
  bool StopEvent(int32_t id) override {
    calls.push_back("stop " + std::to_string(id));
    return true;
  }
  bool StopEvent3D(int32_t id) override {
    calls.push_back("stop3d " + std::to_string(id));
    return true;
  }
  bool SetEvent3DPosition(float, int32_t, const GePoint3&) override { return true; }
  void SetEventParameter(int32_t, float) override {}
  bool GetEventLength(const char*, int32_t&, bool&) override { return false; }
  uint32_t GetEventMode(const char*) override { return 8; }
  bool SetCategoryVolume(int32_t, float) override { return true; }
  bool SetCategoryMute(int32_t, bool) override { return true; }
  void SetReverbPreset(const char*) override {}
  void SetListenerMode(int32_t) override {}
  int32_t GetListenerMode() override { return 0; }
  bool SetEvent3DVolume(int32_t, float) override { return true; }

  // The swap empties calls, so a second Take returns only newer lines; nextId runs on.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

  std::vector<std::string> calls;
  std::set<std::string> unknown;
  int32_t nextId = 1;

private:
  // A failed play uses up no id: with only "a" unknown, playing a, b, c answers -1, 1, 2.
  int32_t Answer(const char* path) { return unknown.count(path) ? -1 : nextId++; }
};
