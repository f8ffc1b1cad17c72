// The model window: a NIF scene from the "Effect" folder played in a window. Layout properties
// configure the player, the frame update drives its clock and posts the end of play (2400) and
// the timed events of "@<milliseconds>" user properties (2401), the scripts hear
// "NifPlayFinish"; the draw fades the scene with the window. The art tip is the same window as a
// still anchor that projects scene points onto the screen.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeUINifPlayer.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeUINif : public GeWindow {
public:
  static constexpr uint32_t kMsgPlayFinish = 2400;
  static constexpr uint32_t kMsgTimedEvent = 2401;

  explicit GeUINif(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  bool IsResourceReady() override;
  void RequestResource() override;
  void Update(float seconds) override;
  void Draw() override;
  virtual void SetPlayMode(const int32_t& mode);

  void SetNifName(const char* name);
  bool Play();
  bool Pause();
  void Replay(bool play);
  void SetFreeUpdate(bool on) { player.freeUpdate = on; }
  void SetFreeTime(float seconds) { player.freeTime = seconds; }
  void SetNodeVisible(const char* nodeName, bool visible);
  void SetBaseMap(const char* geometryName, const char* textureFile);
  bool SetImage(const char* geometryName, const char* imageName);
  bool IsPlaying() const { return player.stopped == 0; }
  // The window's alpha times its parent's inherited one.
  float InheritedAlpha() const;

  bool pickGoodFinish = false;
  GeUINifPlayer player;
  float appliedAlpha = 1.0f;
  float speedRate = 1.0f;
  bool eventsParsed = false;
  bool floatOverParent = true;
  std::multimap<float, int32_t> timedEvents;
  std::multimap<float, int32_t>::iterator nextEvent;

protected:
  void ParseTimedEvents();
  void PostTimedEvent(int32_t value);
  // Play position 0, the clock running, the event cursor back at the start, the scene at time 0.
  void Restart();
};

class GeUINifArtTip : public GeUINif {
public:
  explicit GeUINifArtTip(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void SetPlayMode(const int32_t& mode) override;
  bool ProjectToWindow(const GePoint3& worldPoint, bool mirror, float& x, float& y);
  bool ProjectAroundPoint(const GePoint3& worldPoint, const GePoint& centre, bool mirror, float& x, float& y);
};

class GeUINifPropertySet : public GeWindowPropertySet {
public:
  static GeUINifPropertySet* Instance();

protected:
  GeUINifPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUINif);
GE_DECLARE_WINDOW_FACTORY(GeUINifArtTip);
