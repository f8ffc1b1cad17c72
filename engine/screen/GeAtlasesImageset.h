// Atlas imagesets: many small image files (Targa, whatever their extension) packed at run time into
// the square cells of one texture. A name asked for is loaded into a free cell; cells nobody holds
// any more are reused; missing files are downloaded and shown as the loading animation until they
// arrive. A name with a leading '@' is the grey copy of the same file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/ndls/GeFileSyncService.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenObject.h"
#include "scenegraph/core/render/NiPixelFormat.h"

class GeAtlasesImageset;
class NiPixelData;

// Texture and cell sizes in texels, then the texture's pixel format.
struct GeAtlasLayout {
  uint32_t textureWidth = 0;
  uint32_t textureHeight = 0;
  uint32_t cellWidth = 0;
  uint32_t cellHeight = 0;
  NiPixelFormatDesc format;
};

// An image in one cell of an atlas.
class GeAtlasesImage : public GeImage {
public:
  GeAtlasesImage(int32_t slot, GeAtlasesImageset* owner);
  // Frees its cell in the owner.
  ~GeAtlasesImage() override;

  GeImageset* GetImageset() const override;
  const char* GetName() const override { return m_kName.c_str(); }
  GeSize GetSize() const override { return GeSize{m_fWidth, m_fHeight}; }
  void RequestTexture() override {}
  bool IsReady() const override { return true; }
  void AddUse() override {}
  void RemoveUse() override {}
  const uint8_t* GetAlphaMask(uint32_t&, uint32_t&) override { return nullptr; }
  void Draw(const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign, int32_t vAlign, float z,
            const GeSize& tileExtent, const GeQuadTransform* transform) override;
  void DrawEx(bool, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign, int32_t vAlign,
              float z, const GeSize& tileExtent, const GeQuadTransform* transform) override {
    Draw(dest, clip, colour, hAlign, vAlign, z, tileExtent, transform);
  }
  void DrawGradient(const GeRect&, const GeRect&, const GeColor&, const GeColor&, int32_t, int32_t,
                    const GeQuadTransform*) override {}
  void DrawCentreMirrored(const GeRect&, const GeRect&, int32_t, int32_t) override {}
  void DrawCentreRotated(const GeRect&, float, int32_t, int32_t) override {}
  void DrawBlended(const GeRect&, const GeRect&, uint32_t, uint32_t, const GeColor&, int32_t, int32_t) override {}
  void DrawTiled(const GeRect&, const GeRect&, const GeSize&) override {}
  GeRect GetUVRect() override { return {}; }
  NiTexturePtr GetTexture() override { return nullptr; }

  int32_t GetSlotIndex() const { return m_iSlot; }
  GeAtlasesImageset* GetOwner() const { return m_pkOwner; }
  // The grid was rebuilt or the atlas went while the image is held: it draws nothing from then on.
  void Detach() { m_pkOwner = nullptr; }

private:
  GeAtlasesImageset* m_pkOwner;
  int32_t m_iSlot;
  std::string m_kName;
  float m_fWidth = 0.0f;
  float m_fHeight = 0.0f;
};

// One cell of the grid. A copy adds a reference to the image.
struct AtlasSlot {
  int32_t index = -1;  // -1 in the placeholders
  std::string name;    // as asked for, with its '@' when grey
  bool inUse = false;
  GeCountedPtr<GeAtlasesImage> image;
  bool ready = false;  // the cell holds the image's own pixels
  std::vector<uint8_t> pixels;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

class GeAtlasesImageset : public GeScreenObject, public GeImageset, public ISyncFileCallback {
public:
  explicit GeAtlasesImageset(const char* name);
  ~GeAtlasesImageset() override;

  // (Re)builds the grid and the texture; placeholder names the picture of cells still waiting.
  // Cells are square of the cell width; a differing cell height is ignored.
  void Setup(const GeAtlasLayout& layout, const char* placeholder);

  const char* GetName() const override { return m_kName.c_str(); }
  // The image of a file name under the prefix ("@name": its grey copy) with one more reference;
  // null for an empty name, before Setup or when every cell is held.
  GeCountedPtr<GeImage> GetImage(const char* name) override;
  // Atlases are never unloaded.
  int32_t ReleaseUnusedTexture() override { return 0; }
  void AddUse() override {}
  void RemoveUse() override {}
  // A requested file settled: every cell waiting for it is loaded from it.
  void OnFileSynced(GeFileSyncObj* request) override;

  // The cell's pixels, or the loading animation while the cell waits.
  void DrawSlot(int32_t index, const GeRect& dest, const GeRect& clip, const GeColor& colour);

  // A Targa file through the file layer; null when it cannot be read.
  static NiPixelData* LoadAtlasImageFile(const char* path);
  // Resamples level 0 of the pixels into the slot's buffer at the cell size in the atlas format.
  bool ConvertIntoSlot(AtlasSlot* slot, const NiPixelData* pixels, bool grey);
  AtlasSlot* FindSlotByName(const char* name);
  // A slot not in use, or one whose image only the slot holds (then reclaimed); null when none.
  AtlasSlot* FindFreeSlot();
  int32_t AssignSlot(AtlasSlot& slot, const char* name, bool ready);
  int32_t FillWithPlaceholder(AtlasSlot& slot, const char* name, bool grey);
  // 0 with the slot index, or 1 when there is no grid or no free slot.
  int32_t LoadIntoSlot(const char* name, const char* path, bool grey, int32_t& index);
  bool LoadArrivedFile(const char* path, AtlasSlot& slot, bool grey);
  void LoadPlaceholders(const char* name);

  // An image going away frees its cell.
  void FreeSlot(int32_t index, const GeAtlasesImage* image);

  const GeAtlasLayout& GetLayout() const { return m_kLayout; }
  const std::string& GetPrefix() const { return m_kPrefix; }
  const std::string& GetFolderPath() const { return m_kFolderPath; }
  bool IsSetUp() const { return m_bSetUp; }
  uint32_t GetColumns() const { return m_uiColumns; }
  uint32_t GetRows() const { return m_uiRows; }
  const std::vector<AtlasSlot>& GetSlots() const { return m_kSlots; }
  const AtlasSlot* GetSlot(int32_t index) const {
    return index >= 0 && size_t(index) < m_kSlots.size() ? &m_kSlots[size_t(index)] : nullptr;
  }
  const AtlasSlot* GetColourPlaceholder() const { return m_pkColourPlaceholder.get(); }
  const AtlasSlot* GetGreyPlaceholder() const { return m_pkGreyPlaceholder.get(); }
  size_t GetRequestCount() const { return m_kRequests.size(); }

private:
  // Every slot goes; images still held elsewhere are detached first.
  void DropSlots();
  void Clear();
  uint32_t CellBytes() const;
  // Queues the slot's pixels for its cell in the texture's byte order.
  void WriteCell(const AtlasSlot& slot);

  std::string m_kName;
  std::string m_kFolderPath;
  std::string m_kPrefix;
  std::vector<AtlasSlot> m_kSlots;
  GeAtlasLayout m_kLayout;
  uint32_t m_uiColumns = 0;
  uint32_t m_uiRows = 0;
  bool m_bSetUp = false;
  std::vector<GeCountedPtr<GeFileSyncObj>> m_kRequests;
  std::unique_ptr<AtlasSlot> m_pkColourPlaceholder;
  std::unique_ptr<AtlasSlot> m_pkGreyPlaceholder;
};
