// An imageset: named images on one texture (or a container of images filled at run time).
#pragma once
#include <cstdint>

#include "engine/screen/GeImage.h"

class GeImageset {
public:
  virtual ~GeImageset() = default;
  virtual const char* GetName() const = 0;
  // The image of that name with one more reference; null when there is none.
  virtual GeCountedPtr<GeImage> GetImage(const char* name) = 0;
  // Texture bytes in use (positive), 0, or negative when the imageset may be deleted.
  virtual int32_t ReleaseUnusedTexture() = 0;
  virtual void AddUse() = 0;
  virtual void RemoveUse() = 0;
};
