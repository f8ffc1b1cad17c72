// What the input routing needs of the goods widgets, which live above the framework: the goods
// container (its icon name and hover mark) and the goods button (the icon it shows).
#pragma once
#include <string>

#include "engine/fs/GeCountedObject.h"

class GeImage;

class GeGoodsContainerAccess {
public:
  virtual ~GeGoodsContainerAccess() = default;
  // A name of the "Icons" imageset without extension.
  virtual std::string GetIconName() = 0;
  virtual void SetHover(bool on) = 0;
  virtual bool IsHoverShown() = 0;
};

class GeGoodsIconAccess {
public:
  virtual ~GeGoodsIconAccess() = default;
  virtual void SetIconImage(const GeCountedPtr<GeImage>& image) = 0;
};
