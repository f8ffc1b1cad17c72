// mapgen DATA_DIR [IMAGESET_DIR]: writes the sample world's map, its map-table row and the world
// translate table and the world map's position file under the data folder, and its mini-map
// picture, the world picture and the world map's area icons under the imageset folder.
#include <cstdio>
#include <string>

#include "tools/ToolArgs.h"
#include "tools/map/SampleMapPosition.h"
#include "tools/map/SampleWorldMap.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || tools::IsOption(argv[1])) {
    std::fprintf(stderr, "usage: mapgen DATA_DIR [IMAGESET_DIR]\n");
    return 2;
  }
  std::string dir = argv[1];
  if (!tools::IsFolder(dir.c_str())) {
    std::fprintf(stderr, "mapgen: %s is not a folder\n", dir.c_str());
    return 2;
  }
  if (dir.back() != '/') dir += '/';
  std::string error;
  if (!mapgen::WriteSampleWorldMap(dir, error) || !mapgen::WriteSampleMapPosition(dir, error)) {
    std::fprintf(stderr, "mapgen: %s\n", error.c_str());
    return 1;
  }
  if (argc == 3) {
    std::string images = argv[2];
    if (!tools::IsFolder(images.c_str())) {
      std::fprintf(stderr, "mapgen: %s is not a folder\n", images.c_str());
      return 2;
    }
    if (images.back() != '/') images += '/';
    if (!mapgen::WriteSampleMiniMap(images, error) || !mapgen::WriteSampleWorldPictures(images, error)) {
      std::fprintf(stderr, "mapgen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
