// Counted screen images and their lookup by name. Until imagesets are loaded, names resolve
// against a table of named images that the owner of the screen fills.
#pragma once
#include <string_view>

#include "engine/fs/GeCountedObject.h"
#include "base/GeTypes.h"

class GeImage : public GeCountedObject {
public:
  explicit GeImage(GeSize size) : m_size(size) {}
  // Natural width and height in pixels.
  GeSize GetSize() const { return m_size; }

private:
  GeSize m_size;
};

// "imageset.image" or a plain ".tga"/".dds" file name (GBK); null when nothing resolves.
GeCountedPtr<GeImage> GeImageFromName(std::string_view name);

// The table GeImageFromName resolves against: names are matched exactly.
class GeNamedImages {
public:
  static void Add(std::string_view name, GeSize size);
  static void Remove(std::string_view name);
  static void Clear();
};
