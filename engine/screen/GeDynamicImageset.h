// Dynamic imagesets: named containers of images filled at run time (web pictures, captures). An
// image is made the first time its name (case-sensitive) is asked for and kept while anyone holds
// it.
#pragma once
#include <map>
#include <string>

#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"

class GeDynamicImageset : public GeImageset {
public:
  explicit GeDynamicImageset(const char* name) : m_kName(name ? name : "") {}
  // Images still held elsewhere are detached: they no longer name this imageset.
  ~GeDynamicImageset() override;
  GeDynamicImageset(const GeDynamicImageset&) = delete;
  GeDynamicImageset& operator=(const GeDynamicImageset&) = delete;

  const char* GetName() const override { return m_kName.c_str(); }
  // The image of that name, made empty when there is none yet.
  GeCountedPtr<GeImage> GetImage(const char* name) override;
  // Drops the images nobody else holds; always 0, so the imageset stays registered.
  int32_t ReleaseUnusedTexture() override;
  void AddUse() override {}
  void RemoveUse() override {}

  const std::map<std::string, GeCountedPtr<GeDynamicImage>>& GetImages() const { return m_kImages; }

private:
  std::string m_kName;
  std::map<std::string, GeCountedPtr<GeDynamicImage>> m_kImages;
};
