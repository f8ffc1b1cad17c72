// A texture cache for tests: makes plain source textures, keeps named ones by name, answers file
// textures and pixel data from what the test put in, and records every call as a line.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/loader/GeAssetFactory.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiTexture.h"

class RecordingTextureFactory : public GeFactory {
public:
  // "raw <kind> <w>x<h>", "named <name> <kind> <w>x<h>", "file <name>", "pixels <name>",
  // "find <name>".
  std::vector<std::string> calls;
  // File textures and pixel data the "files" answer with (a missing name gives null).
  std::map<std::string, NiPointer<NiTexture>> files;
  std::map<std::string, NiPointer<NiPixelData>> pixels;
  std::map<std::string, NiPointer<NiTexture>> named;
  // The bytes each made texture was given (first 16 at most), by texture.
  std::map<const NiTexture*, std::vector<uint8_t>> bytes;
  bool refuseRaw = false;

  // A texture for a file name; its file name is the given name.
  static NiPointer<NiTexture> MakeFileTexture(const std::string& name) {
    NiPointer<NiSourceTexture> t = NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32, 1, 1));
    t->SetFilename(name.c_str());
    return NiPointer<NiTexture>(t.Get());
  }
  // 24-bit pixel data w x h whose first byte of texel (r, c) is value(r, c).
  template <typename F>
  static NiPointer<NiPixelData> MakeRgb(uint32_t w, uint32_t h, F value) {
    NiPointer<NiPixelData> data = new NiPixelData(w, h, NiPixelFormatDesc::RGB24, 1, 1);
    uint8_t* p = data->GetPixels(0, 0);
    for (uint32_t r = 0; r < h; ++r)
      for (uint32_t c = 0; c < w; ++c) p[(uint64_t(r) * w + c) * 3] = uint8_t(value(r, c));
    return data;
  }

  NiPointer<NiTexture> CreateTexture(uint32_t w, uint32_t h, const uint8_t* px, int32_t kind) override {
    calls.push_back("raw " + std::to_string(kind) + " " + Size(w, h));
    if (refuseRaw) return nullptr;
    return Make(w, h, px, kind);
  }
  NiPointer<NiTexture> CreateTextureFromPixels(uint32_t w, uint32_t h, const uint8_t* px, bool alpha) override {
    return CreateTexture(w, h, px, alpha ? 0 : 2);
  }
  NiPointer<NiTexture> GetTexture(const char* fileName, bool) override {
    calls.push_back(std::string("file ") + fileName);
    auto it = files.find(fileName);
    return it == files.end() ? nullptr : it->second;
  }
  NiPointer<NiTexture> CreateNamedTexture(const char* name, NiPixelData*, const NiTexture::FormatPrefs&) override {
    return FindNamedTexture(name);
  }
  NiPointer<NiTexture> CreateNamedTextureFromPixels(const char* name, uint32_t w, uint32_t h, const uint8_t* px,
                                                    int32_t kind) override {
    calls.push_back(std::string("named ") + name + " " + std::to_string(kind) + " " + Size(w, h));
    auto it = named.find(name);
    if (it != named.end()) return it->second;
    NiPointer<NiTexture> t = Make(w, h, px, kind);
    static_cast<NiSourceTexture*>(t.Get())->SetFilename(name);
    named[name] = t;
    return t;
  }
  NiPointer<NiTexture> FindNamedTexture(const char* name) override {
    calls.push_back(std::string("find ") + name);
    auto it = named.find(name);
    return it == named.end() ? nullptr : it->second;
  }
  NiPointer<NiPixelData> GetPixelData(const char* fileName) override {
    calls.push_back(std::string("pixels ") + fileName);
    auto it = pixels.find(fileName);
    return it == pixels.end() ? nullptr : it->second;
  }
  NiPointer<NiAVObject> GetNifNodeClone(const char*) override { return nullptr; }
  NiPointer<NiAVObject> GetNifNode(const char*) override { return nullptr; }
  NiPointer<NiActorManager> GetActorManager(const char*, const char*) override { return nullptr; }
  void AddComposedSkinGeometry(const char*, NiRefObject*) override {}
  NiPointer<NiRefObject> FindComposedSkinGeometry(const char*) override { return nullptr; }
  void SweepCaches() override {}
  void PurgeCaches() override {}
  void DrawStatistics(const char*, float, float, const GeColor&) override {}

  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

private:
  static std::string Size(uint32_t w, uint32_t h) { return std::to_string(w) + "x" + std::to_string(h); }
  NiPointer<NiTexture> Make(uint32_t w, uint32_t h, const uint8_t* px, int32_t kind) {
    NiPointer<NiSourceTexture> t = NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32, 1, 1));
    std::vector<uint8_t>& kept = bytes[t.Get()];
    const uint64_t size = kind == 0 ? uint64_t(w) * h * 4 : kind == 1 ? uint64_t(w) * h / 2 : uint64_t(w) * h;
    if (px) kept.assign(px, px + (size < 16 ? size : 16));
    return NiPointer<NiTexture>(t.Get());
  }
};
