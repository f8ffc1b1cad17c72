/*
 * Runs a texture atlas as a cache of square cells. GetImage looks for a cell by name, then for a
 * file on disk, and otherwise queues a download and hands out a cell that is marked not ready. A
 * cell holds one reference to its image, so an image nobody else holds stays cached until
 * FindFreeSlot takes the cell back. Drawing goes from the image to DrawSlot of its owner, which
 * reads the cell's current state, so an image handed out early shows the real picture once
 * OnFileSynced has filled the cell. Setup must run before images are asked for, and running it
 * again detaches the images already given out.
 */
#include "engine/screen/GeAtlasesImageset.h"

#include <cstring>
#include <utility>

#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/screen/GeDefaultTextureAnim.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeTextureFormats.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/dx9/textures/NiImageReaderTGA.h"

namespace {

constexpr uint32_t kFileBuffer = 32768;
// Larger atlases are refused: the grid stays empty.
constexpr uint32_t kMaxTextureEdge = 8192;
// Icon files above this edge are not read.
constexpr uint32_t kMaxIconEdge = 2048;

// Gives an empty string when there is no path manager or no folder for the key, so callers can
// build a std::string from the result without a null check.
const char* Folder(const char* key) {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder(key) : nullptr;
  return folder ? folder : "";
}

// The name without one leading '@'.
std::string_view WithoutAt(std::string_view name) { return !name.empty() && name[0] == '@' ? name.substr(1) : name; }

}  // namespace

// ---- GeAtlasesImage -------------------------------------------------------------------------------

GeAtlasesImage::GeAtlasesImage(int32_t slot, GeAtlasesImageset* owner) : m_pkOwner(owner), m_iSlot(slot) {
  // AssignSlot writes the slot's name before it makes the image, so the copy taken here is the new
  // name. Without an owner or a valid slot the name stays empty and the size 0 by 0.
  if (const AtlasSlot* s = owner ? owner->GetSlot(slot) : nullptr) {
    m_kName = s->name;
    m_fWidth = float(s->width);
    m_fHeight = float(s->height);
  }
}

// A detached image has no owner, so it can outlive the atlas and its end touches no cell.
GeAtlasesImage::~GeAtlasesImage() {
  if (m_pkOwner) m_pkOwner->FreeSlot(m_iSlot, this);
}

GeImageset* GeAtlasesImage::GetImageset() const { return m_pkOwner; }

// The alignments, depth, tile extent and transform are ignored. A detached image draws nothing.
void GeAtlasesImage::Draw(const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t, int32_t, float,
                          const GeSize&, const GeQuadTransform*) {
  if (m_pkOwner) m_pkOwner->DrawSlot(m_iSlot, dest, clip, colour);
}

// ---- GeAtlasesImageset ----------------------------------------------------------------------------

GeAtlasesImageset::GeAtlasesImageset(const char* name)
    : m_kName(name ? name : ""), m_kFolderPath(Folder(m_kName.c_str())) {
  // Members are initialised in declaration order, so m_kName is ready when the folder is looked up
  // by it. The two folder strings are joined as they are, with no separator added.
  m_kPrefix = std::string(Folder("Imageset")) + m_kFolderPath;
}

// Clear detaches the images that are still held outside, so their later destructors do not call
// FreeSlot on a deleted atlas.
GeAtlasesImageset::~GeAtlasesImageset() {
  Clear();
  // Released requests are cancelled: no arrival reaches a deleted atlas.
  m_kRequests.clear();
}

// Each reference is moved out of its slot and the image detached before the reference goes. If it
// was the last one, the image's destructor finds no owner and leaves the slots alone while they
// are being walked.
void GeAtlasesImageset::DropSlots() {
  for (AtlasSlot& slot : m_kSlots) {
    GeCountedPtr<GeAtlasesImage> image = std::move(slot.image);
    if (image) image->Detach();
  }
  m_kSlots.clear();
}

void GeAtlasesImageset::Clear() {
  if (!m_bSetUp) return;
  DropSlots();
  m_bSetUp = false;
  m_uiColumns = m_uiRows = 0;
  m_kLayout.cellWidth = m_kLayout.cellHeight = 0;
  m_pkColourPlaceholder.reset();
  m_pkGreyPlaceholder.reset();
  ReleaseTexture();
}

// The upload reads cell width × cell width texels, so a buffer smaller than one cell is not
// uploaded.
void GeAtlasesImageset::WriteCell(const AtlasSlot& slot) {
  if (slot.pixels.size() < CellBytes()) return;
  // Slot buffers of 32-bit cells hold R, G, B, A bytes.
  if (m_kLayout.format == NiPixelFormatDesc::RGBA32) {
    WriteRGBAPixels(int32_t(slot.x), int32_t(slot.y), slot.width, slot.width, slot.pixels.data());
  } else {
    WritePixels(int32_t(slot.x), int32_t(slot.y), slot.width, slot.width, slot.pixels.data());
  }
}

// For example, a cell 32 wide in a 32-bit format takes 4 × 32 × 32 = 4096 bytes. Every slot buffer
// is sized by this value.
uint32_t GeAtlasesImageset::CellBytes() const {
  return uint32_t(m_kLayout.format.GetBitsPerPixel() / 8) * m_kLayout.cellWidth * m_kLayout.cellWidth;
}

void GeAtlasesImageset::Setup(const GeAtlasLayout& layout, const char* placeholder) {
  if (m_bSetUp) {
    DropSlots();
    m_bSetUp = false;
    m_uiColumns = m_uiRows = 0;
    m_kLayout.cellWidth = m_kLayout.cellHeight = 0;
    ReleaseTexture();
  }
  // The placeholders were converted to the old cell size and format, so they go with the old
  // layout. Without a new placeholder name, waiting cells are filled with 255 bytes.
  m_pkColourPlaceholder.reset();
  m_pkGreyPlaceholder.reset();
  m_kLayout = layout;
  // Square cells of the cell width: the buffers, rows and uploads all use it.
  m_kLayout.cellHeight = m_kLayout.cellWidth;
  const uint32_t cell = m_kLayout.cellWidth;
  const bool sane = cell > 0 && layout.textureWidth <= kMaxTextureEdge && layout.textureHeight <= kMaxTextureEdge;
  // Cells are laid out cell + 2 texels apart, which leaves two spare texels after each one. A
  // texture 512 wide with cells of 32 gives 512 / 34 = 15 columns.
  m_uiColumns = sane ? layout.textureWidth / (cell + 2) : 0;
  m_uiRows = sane ? layout.textureHeight / (cell + 2) : 0;
  if (sane && layout.textureWidth && layout.textureHeight &&
      CreateTexture(layout.format, layout.textureWidth, layout.textureHeight, true) && Texture) {
    SetShader(ShaderName.c_str());
  }
  SourceName = "AtlaseImageset";
  // The slots are made here and the vector is not resized again until DropSlots, so pointers and
  // references to a slot stay valid across the other methods.
  m_kSlots.clear();
  m_kSlots.reserve(size_t(m_uiColumns) * m_uiRows);
  for (uint32_t row = 0; row < m_uiRows; ++row) {
    for (uint32_t column = 0; column < m_uiColumns; ++column) {
      AtlasSlot slot;
      // The index is the position in the vector, row by row. With 15 columns and cells of 32, row
      // 1, column 2 is slot 17 at x 68, y 34.
      slot.index = int32_t(m_kSlots.size());
      slot.x = column * (cell + 2);
      slot.y = row * (cell + 2);
      slot.width = cell;
      slot.height = cell;
      m_kSlots.push_back(std::move(slot));
    }
  }
  // Needs the new layout, since the picture is converted to its cell size and format.
  if (placeholder && *placeholder) LoadPlaceholders(placeholder);
  m_bSetUp = true;
}

// Reads the picture once and converts it twice, in colour and in grey. A placeholder whose
// conversion fails is dropped, and FillWithPlaceholder then uses 255 bytes instead.
void GeAtlasesImageset::LoadPlaceholders(const char* name) {
  NiPixelDataPtr pixels = LoadAtlasImageFile((m_kPrefix + (name ? name : "")).c_str());
  if (!pixels) return;
  m_pkColourPlaceholder = std::make_unique<AtlasSlot>();
  m_pkColourPlaceholder->width = m_pkColourPlaceholder->height = m_kLayout.cellWidth;
  if (!ConvertIntoSlot(m_pkColourPlaceholder.get(), pixels, false)) m_pkColourPlaceholder.reset();
  m_pkGreyPlaceholder = std::make_unique<AtlasSlot>();
  m_pkGreyPlaceholder->width = m_pkGreyPlaceholder->height = m_kLayout.cellWidth;
  if (!ConvertIntoSlot(m_pkGreyPlaceholder.get(), pixels, true)) m_pkGreyPlaceholder.reset();
}

// Callers put the raw result into an NiPixelDataPtr at once, which then owns it.
NiPixelData* GeAtlasesImageset::LoadAtlasImageFile(const char* path) {
  if (!path) return nullptr;
  NiImageReaderTGA reader;  // its buffers come from the engine allocator: never kept past a call
  NiFile* file = NiFile::Create(path, NiFile::READ_ONLY, kFileBuffer);
  if (!file) return nullptr;
  NiPixelData* pixels = nullptr;
  uint32_t width = 0, height = 0, faces = 0;
  NiPixelFormatDesc format;
  bool mipmapped = false;
  // The header first: an icon claiming a huge size is refused before its pixels are allocated.
  if (file->IsGood() && reader.ReadHeader(*file, width, height, format, mipmapped, faces) &&
      width <= kMaxIconEdge && height <= kMaxIconEdge) {
    // ReadHeader has moved the file position, and ReadFile needs the header again from the start.
    file->Seek(0, NiFile::ms_iSeekSet);
    pixels = reader.ReadFile(*file, nullptr);
  }
  delete file;
  return pixels;
}

// The buffer is resized before the conversion, so a failure can leave it changed. Callers must not
// upload it then: LoadIntoSlot overwrites it with the placeholder, and LoadArrivedFile leaves the
// cell not ready.
bool GeAtlasesImageset::ConvertIntoSlot(AtlasSlot* slot, const NiPixelData* pixels, bool grey) {
  if (!slot || !pixels) return false;
  const uint32_t bytes = CellBytes();
  slot->pixels.resize(bytes);
  // The pixel data's own size: its buffer holds exactly that.
  return GeConvertPixels(slot->pixels.data(), m_kLayout.format, m_kLayout.cellWidth, m_kLayout.cellWidth,
                         pixels->GetPixelFormat(), pixels->GetPixels(0), pixels->GetWidth(0), pixels->GetHeight(0),
                         grey);
}

// The stored name keeps its '@', so the grey and the colour copy of a file are found as two
// different cells. Cached cells that nobody outside holds are found too.
AtlasSlot* GeAtlasesImageset::FindSlotByName(const char* name) {
  if (!name) return nullptr;
  for (AtlasSlot& slot : m_kSlots) {
    if (slot.inUse && GbkEqualNoCase(slot.name, name)) return &slot;
  }
  return nullptr;
}

// Takes the first match in index order: an idle cached cell 0 is reused before an unused cell 1.
AtlasSlot* GeAtlasesImageset::FindFreeSlot() {
  for (AtlasSlot& slot : m_kSlots) {
    if (!slot.inUse) return &slot;
    if (!slot.image || slot.image->GetRefCount() <= 1) {
      slot.inUse = false;
      // Taken out first: the image's end frees the slot's fields, never the slot's reference again.
      GeCountedPtr<GeAtlasesImage> image = std::move(slot.image);
      image.Release();
      slot.name.clear();
      return &slot;
    }
  }
  return nullptr;
}

// Runs from an image's destructor, after the slot's own reference has been moved out.
void GeAtlasesImageset::FreeSlot(int32_t index, const GeAtlasesImage* image) {
  if (index < 0 || size_t(index) >= m_kSlots.size()) return;
  AtlasSlot& slot = m_kSlots[size_t(index)];
  if (slot.image && slot.image.Get() != image) return;  // the slot serves another image now
  slot.inUse = false;
  slot.name.clear();
}

int32_t GeAtlasesImageset::AssignSlot(AtlasSlot& slot, const char* name, bool ready) {
  {
    // The old image must end before the fields below are set: its destructor calls FreeSlot, which
    // would otherwise clear the new name and the in-use mark.
    GeCountedPtr<GeAtlasesImage> previous = std::move(slot.image);
  }
  slot.inUse = true;
  slot.name = name ? name : "";
  slot.ready = ready;
  slot.image = GeCountedPtr<GeAtlasesImage>(new GeAtlasesImage(slot.index, this));
  if (slot.width != 0) WriteCell(slot);
  return slot.index;
}

// The slot is assigned as not ready, so DrawSlot shows the loading animation for it.
int32_t GeAtlasesImageset::FillWithPlaceholder(AtlasSlot& slot, const char* name, bool grey) {
  // Sized by the atlas format, not 4 bytes a texel.
  const uint32_t bytes = CellBytes();
  slot.pixels.resize(bytes);
  const AtlasSlot* placeholder = grey ? m_pkGreyPlaceholder.get() : m_pkColourPlaceholder.get();
  if (placeholder && placeholder->pixels.size() == bytes) {
    std::memcpy(slot.pixels.data(), placeholder->pixels.data(), bytes);
  } else {
    std::memset(slot.pixels.data(), 255, bytes);
  }
  return AssignSlot(slot, name, false);
}

int32_t GeAtlasesImageset::LoadIntoSlot(const char* name, const char* path, bool grey, int32_t& index) {
  if (!m_bSetUp) return 1;
  // The cell is found before the file is read, so a full atlas costs no disk access.
  AtlasSlot* slot = FindFreeSlot();
  if (!slot) return 1;
  NiPixelDataPtr pixels = LoadAtlasImageFile(path);
  // An unreadable file still counts as success: the caller gets an image, on a placeholder cell.
  if (!pixels || !ConvertIntoSlot(slot, pixels, grey)) {
    index = FillWithPlaceholder(*slot, name, grey);
    return 0;
  }
  index = AssignSlot(*slot, name, true);
  return 0;
}

GeCountedPtr<GeImage> GeAtlasesImageset::GetImage(const char* name) {
  if (!name || !*name || !m_bSetUp) return {};
  // A cell still waiting for its file is returned as well, so asking again takes no second cell.
  if (AtlasSlot* found = FindSlotByName(name)) return GeCountedPtr<GeImage>(found->image.Get());
  std::string file = name;
  // For "@sword.tga" the file is "sword.tga" and the cell is grey, while the slot keeps the full
  // name.
  const bool grey = file[0] == '@';
  if (grey) file.erase(0, 1);
  if (file.empty()) return {};
  const std::string path = GbkToLowerAscii(m_kPrefix + file);
  if (FileExists(path.c_str())) {
    int32_t index = -1;
    if (LoadIntoSlot(name, path.c_str(), grey, index) != 0) return {};
    return GeCountedPtr<GeImage>(m_kSlots[size_t(index)].image.Get());
  }
  // One request a file: the grey and the colour cell share its arrival.
  const std::string key = NormalizeFileNameBackslash(path);
  bool requested = false;
  for (const GeCountedPtr<GeFileSyncObj>& r : m_kRequests) requested = requested || r->GetEntries().count(key);
  if (!requested) {
    GeCountedPtr<GeFileSyncObj> request(new GeFileSyncObj(this));
    request->AddFile(path);
    m_kRequests.push_back(request);
  }
  // The request is already queued here, so the file is still fetched when no cell is free and the
  // caller gets null.
  AtlasSlot* slot = FindFreeSlot();
  if (!slot) return {};
  const int32_t index = FillWithPlaceholder(*slot, name, grey);
  return GeCountedPtr<GeImage>(m_kSlots[size_t(index)].image.Get());
}

void GeAtlasesImageset::OnFileSynced(GeFileSyncObj* request) {
  if (!request) return;
  // Copied before the erase below, which can destroy the request and its entries.
  const std::string path = request->GetEntries().empty() ? std::string() : request->GetEntries().begin()->first;
  for (auto it = m_kRequests.begin(); it != m_kRequests.end(); ++it) {
    if (it->Get() == request) {
      m_kRequests.erase(it);  // the last reference: the request goes
      break;
    }
  }
  // Keys are normalised file names: the prefix is compared in the same form, so a file elsewhere
  // never fills a cell.
  const std::string prefix = NormalizeFileNameBackslash(m_kPrefix);
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return;
  const std::string file = path.substr(prefix.size());
  // Cells are matched by their present name, so one reused for another file during the download is
  // left alone. The file "sword.tga" fills both "sword.tga" and "@sword.tga", read once for each.
  for (AtlasSlot& slot : m_kSlots) {
    if (!slot.inUse || slot.name.empty()) continue;
    if (NormalizeFileNameBackslash(std::string(WithoutAt(slot.name))) != file) continue;
    // On failure the cell stays not ready and goes on showing the animation.
    slot.ready = LoadArrivedFile(path.c_str(), slot, slot.name[0] == '@');
  }
}

// The slot keeps its image object, so holders see the new pixels without asking again.
bool GeAtlasesImageset::LoadArrivedFile(const char* path, AtlasSlot& slot, bool grey) {
  NiPixelDataPtr pixels = LoadAtlasImageFile(path);
  if (!pixels || !ConvertIntoSlot(&slot, pixels, grey)) return false;
  if (slot.width != 0) WriteCell(slot);
  return true;
}

void GeAtlasesImageset::DrawSlot(int32_t index, const GeRect& dest, const GeRect& clip, const GeColor& colour) {
  if (!m_bSetUp || index < 0 || size_t(index) >= m_kSlots.size() || GeScreenModuleImpl::IsDeviceLost()) return;
  const AtlasSlot& slot = m_kSlots[size_t(index)];
  GeScreenModuleImpl* module = GeScreenModuleImpl::Peek();
  if (!slot.ready) {
    if (GeDefaultTextureAnim* anim = module ? module->GetDefaultTextureAnim() : nullptr) anim->DrawFrame(dest);
    return;
  }
  if (module) module->MakeCurrentScreenObject(this);
  // The source rectangle is in atlas texels and leaves out the spare texels between cells.
  AddQuad(dest, clip, GeRect{float(slot.x), float(slot.y), float(slot.width), float(slot.height)}, colour, colour,
          0.0f, nullptr);
}
