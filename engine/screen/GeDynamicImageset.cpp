/*
 * Keeps one image per name in a map, hands out counted references to it, and sweeps out entries
 * that only the map still refers to.
 */
#include "engine/screen/GeDynamicImageset.h"

#include <vector>

GeDynamicImageset::~GeDynamicImageset() {
  for (auto& [name, image] : m_kImages) {
    if (image) image->Detach();
  }
  m_kImages.clear();
}

GeCountedPtr<GeImage> GeDynamicImageset::GetImage(const char* name) {
  const std::string key = name ? name : "";
  auto it = m_kImages.find(key);
  if (it != m_kImages.end() && it->second) return GeCountedPtr<GeImage>(it->second.Get());
  GeCountedPtr<GeDynamicImage> image(new GeDynamicImage(this, key.c_str()));
  m_kImages[key] = image;
  return GeCountedPtr<GeImage>(image.Get());
}

int32_t GeDynamicImageset::ReleaseUnusedTexture() {
  std::vector<std::string> unused;
  for (const auto& [name, image] : m_kImages) {
    // A count of 1 is the map's own reference. Names are gathered first because erasing inside
    // this loop would invalidate its iterator.
    if (!image || image->GetRefCount() <= 1) unused.push_back(name);
  }
  for (const std::string& name : unused) m_kImages.erase(name);
  return 0;
}
