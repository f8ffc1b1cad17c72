// Dynamic imagesets: named containers of images filled at run time. So far the name; the images
// come with the imagesets.
#pragma once
#include <string>

#include "engine/screen/GeImageset.h"

class GeDynamicImageset : public GeImageset {
public:
  explicit GeDynamicImageset(const char* name) : m_kName(name ? name : "") {}
  const char* GetName() const override { return m_kName.c_str(); }
  GeCountedPtr<GeImage> GetImage(const char*) override { return {}; }
  // Keeps the imageset registered.
  int32_t ReleaseUnusedTexture() override { return 0; }
  void AddUse() override {}
  void RemoveUse() override {}

private:
  std::string m_kName;
};
