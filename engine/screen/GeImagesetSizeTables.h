// The imageset size tables "ImagesetInfo.fcf" (texture sizes) and "DefaultImgInfo.fcf" (folder
// sizes and placeholder textures), both read from the "Config" folder.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class FcfDocument;

struct GeImagesetSize {
  int32_t width = 0;
  int32_t height = 0;
};

struct GeImagesetFolderDefault {
  int32_t width = 0;
  int32_t height = 0;
  std::string texture;  // the placeholder texture path, empty when none
};

class GeImagesetSizeTables {
public:
  // False when either document cannot be read.
  bool Load();
  // The tables from loaded documents (the first node of a key wins).
  void ReadSizes(const FcfDocument& doc);
  void ReadFolders(const FcfDocument& doc);
  // The size of a texture file, else its folder's; none when neither is known.
  std::optional<GeImagesetSize> FindSize(const char* fileName) const;
  const GeImagesetFolderDefault* FindFolderDefault(const char* fileName) const;

  const std::map<std::string, GeImagesetSize>& GetSizes() const { return m_kSizes; }
  const std::map<std::string, GeImagesetFolderDefault>& GetFolders() const { return m_kFolders; }

private:
  std::map<std::string, GeImagesetSize> m_kSizes;
  std::map<std::string, GeImagesetFolderDefault> m_kFolders;
};
