#include "engine/screen/GeImage.h"

#include <map>
#include <string>

namespace {

std::map<std::string, GeCountedPtr<GeImage>, std::less<>>& NamedImages() {
  static std::map<std::string, GeCountedPtr<GeImage>, std::less<>> images;
  return images;
}

}  // namespace

GeCountedPtr<GeImage> GeImageFromName(std::string_view name) {
  if (name.empty()) return {};
  auto& images = NamedImages();
  auto it = images.find(name);
  return it == images.end() ? GeCountedPtr<GeImage>() : it->second;
}

void GeNamedImages::Add(std::string_view name, GeSize size) {
  NamedImages()[std::string(name)] = GeCountedPtr<GeImage>(new GeImage(size));
}

void GeNamedImages::Remove(std::string_view name) {
  auto& images = NamedImages();
  auto it = images.find(name);
  if (it != images.end()) images.erase(it);
}

void GeNamedImages::Clear() { NamedImages().clear(); }
