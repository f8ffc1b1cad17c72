// The two count-down texts: GeCountDown writes the time left in days, hours, minutes and seconds
// and stays on "0秒"; GeLCD lets the interface scripts word the time left, hides its text at the
// end and posts 1601. Both count on the frame time handed to Update.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeCountDown : public GeWindow {
public:
  enum State : int32_t { kIdle = 0, kCounting = 1, kFinished = 2 };

  explicit GeCountDown(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void Update(float seconds) override;
  // Copies the style's first entry; a style without entries changes nothing.
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;

  // Above 0 starts the count and shows the window; otherwise hides it and stops.
  void SetValue(float seconds);
  // "1天1小时", "2分", "59秒", ...; days are cut at the largest int. In double, so that the time
  // left is not rounded to a float before the half second is added.
  static std::string FormatRemaining(double seconds);

  int32_t GetCountState() const { return m_iCountState; }
  float GetTotal() const { return m_fTotal; }
  float GetElapsed() const { return m_fElapsed; }
  bool IsStyleApplied() const { return m_bStyleApplied; }
  const GeStyleEntry& GetTextStyleEntry() const { return m_kTextStyleEntry; }

private:
  int32_t m_iCountState = kIdle;
  GeStyleEntry m_kTextStyleEntry;
  float m_fTotal = 0.0f;
  float m_fElapsed = 0.0f;
  bool m_bStyleApplied = false;
};

class GeLCD : public GeWindow {
public:
  explicit GeLCD(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void Update(float seconds) override;
  bool IsSelfDrawn() override;
  // Kept only with more than one entry.
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;

  // Above 0 starts the count and shows the text; otherwise stops and hides the text.
  void SetValue(float seconds);

  int32_t GetLcdState() const { return m_iLcdState; }
  float GetTotal() const { return m_fTotal; }
  float GetElapsed() const { return m_fElapsed; }
  bool IsShowingText() const { return m_bShowText; }
  GeStyle* GetTextStyle() const { return m_pkTextStyle; }

private:
  bool CanDraw();

  int32_t m_iLcdState = 0;
  float m_fTotal = 0.0f;
  float m_fElapsed = 0.0f;
  bool m_bShowText = false;
  GeStyle* m_pkTextStyle = nullptr;  // the style manager's
};

// The window properties and "Value".
class GeCountDownPropertySet : public GeWindowPropertySet {
public:
  static GeCountDownPropertySet* Instance();

protected:
  GeCountDownPropertySet();
};

class GeLCDPropertySet : public GeWindowPropertySet {
public:
  static GeLCDPropertySet* Instance();

protected:
  GeLCDPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeCountDown);
GE_DECLARE_WINDOW_FACTORY(GeLCD);
