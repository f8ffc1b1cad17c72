// The flip-book window: the images "<base>00", "<base>01", ... of an imageset shown one after
// another at a fixed interval in one of five play modes; a finite animation posts 2801 when it
// ends.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeAniImage : public GeWindow {
public:
  explicit GeAniImage(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void RequestResource() override;
  void Update(float seconds) override;
  bool IsSelfDrawn() override;
  void Draw() override;
  std::string GetLookState() override { return "Normal"; }
  void AutoSize() override;
  // Whether frame 0's image is loaded; true when there is no such image.
  virtual bool IsFirstFrameReady();

  // Play from frame 0 in the mode for times cycles (mode 4); AniPlayTimes stays.
  void Play(int32_t mode, int32_t times);
  void Stop();
  // Play again from frame 0 in the current mode with the cycles left.
  void Restart();
  // Once per window: a FrameCount of 0 and an Interval below 0.00001 take the user properties
  // "FrameCount" and "Interval".
  void ReadDefaults();
  void SetAniImage(const char* name) { AniImage = name ? name : ""; }
  void SetInterval(float seconds) { Interval = seconds; }
  void SetFrameCount(int32_t count) { FrameCount = count; }
  // The three at once; the user properties are never consulted afterwards.
  void SetFrames(const char* name, float interval, int32_t count);
  // The current frame's image name; "" while stopped.
  std::string GetFrameName() const;
  // "<base>%02d" of the frame; "" when it would not fit 255 bytes.
  static std::string MakeFrameName(const std::string& base, int32_t frame);

  // Public: the cool-down sweep drives its flash through them.
  float Elapsed = 0.0f;
  int32_t AniPlayMode = 0;
  int32_t PlayState = 0;  // 0 stopped, 1 playing, 2 finished
  int32_t RemainingTimes = 1;
  int32_t AniPlayTimes = 1;
  int32_t FrameCount = 0;
  int32_t CurrentFrame = 0;
  std::string AniImage;
  float Interval = 0.0f;
  bool DefaultsRead = false;
  bool AutoPlay = false;

private:
  // The image of frame 0; null when there is none.
  GeCountedPtr<GeImage> FirstFrame() const;
  void Finish();
};

class GeAniImagePropertySet : public GeWindowPropertySet {
public:
  static GeAniImagePropertySet* Instance();

protected:
  GeAniImagePropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeAniImage);
