// What the interface module needs of its shared pop-up menu "__Menu__", which lives with the list
// widgets above the framework.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GePopupMenuAccess {
public:
  virtual ~GePopupMenuAccess() = default;
  // The look the script table gives once, when the menu is made.
  virtual void SetMenuLook(int32_t margin, float lineSpacing, bool autoSize) = 0;
  virtual void SetMenuImages(const char* select, const char* hover, const char* background) = 0;
  virtual void SetMaxLines(int32_t lines) = 0;
  virtual void SetPopupSerial(int32_t serial) = 0;
  virtual int32_t GetPopupSerial() const = 0;
  // The form the menu's messages are attributed to.
  virtual void SetMenuFormHandle(uint32_t form) = 0;
  // Replaces the lines; the menu sizes itself to them.
  virtual void SetMenuItems(const std::vector<std::string>& items) = 0;
  // "" out of range.
  virtual std::string GetMenuItemText(int32_t index) const = 0;
  virtual int32_t GetItemHeight() const = 0;
  virtual int32_t GetMenuMargin() const = 0;
};
