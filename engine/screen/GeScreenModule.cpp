/*
 * Owns the imagesets, fonts, canvases and title batches of the screen system and hands them out by
 * name, creating many of them at the first request. Callers get raw pointers that stay the
 * module's property until a Destroy method, a collection or the destructor deletes them. Drawing
 * is batched through one current screen object, whose quads are flushed when another object takes
 * over or a flush is asked for. Init must succeed before tables and the default title batch can be
 * used. Device callbacks mark cached drawing for rebuilding and renew the quad buffers around a
 * reset.
 */
#include "engine/screen/GeScreenModule.h"

#include <d3d9.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeAtlasesImageset.h"
#include "engine/screen/GeBatchScreenObject.h"
#include "engine/screen/GeFontFreeTypePiece.h"
#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeDefaultTextureAnim.h"
#include "engine/screen/GeDynamicImageset.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenObject.h"
#include "engine/screen/GeScreenQuads.h"
#include "engine/screen/GeTextureFormats.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"

namespace {

// Callers test the result for null, so the module can be constructed without a Direct3D 9
// renderer.
NiDX9Renderer* CurrentDX9Renderer() { return NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent()); }

bool Named(const char* name) { return name && *name; }

}  // namespace

GeScreenModule* GetGeScreenModule() { return GeScreenModuleImpl::Instance(); }

GeScreenModuleImpl::GeScreenModuleImpl()
    : m_pkSizeTables(std::make_unique<GeImagesetSizeTables>()),
      m_pkDefaultAnim(std::make_unique<GeDefaultTextureAnim>()) {
  UpdateScreenRect();
  RegisterDeviceCallbacks();
}

// The containers hold raw pointers, so their objects are deleted by hand here. The shared quad
// resources go last, after the canvases, imagesets, fonts and batches that may still refer to
// them.
GeScreenModuleImpl::~GeScreenModuleImpl() {
  m_pkDefaultAnim.reset();
  m_pkSizeTables.reset();
  UnregisterFontFiles();
  // Objects deleted here must not be flushed as the current one.
  m_pkCurrentScreenObject = nullptr;
  for (GeCanvas* canvas : m_kCanvases) delete canvas;
  m_kCanvases.clear();
  for (auto& [name, imageset] : m_kImagesets) delete imageset;
  m_kImagesets.clear();
  for (GeImageset* imageset : m_kUnregisteredImagesets) delete imageset;
  m_kUnregisteredImagesets.clear();
  for (GeFont* font : m_kFonts) delete font;
  m_kFonts.clear();
  for (GeFontFreeTypePiece* font : m_kPieceFonts) delete font;
  m_kPieceFonts.clear();
  delete m_pkDefaultTitleBatch;
  m_pkDefaultTitleBatch = nullptr;
  for (auto& [name, batch] : m_kTitleBatches) delete batch;
  m_kTitleBatches.clear();
  GeReleaseScreenQuadResources();
}

// The renderer keeps its callbacks; one renderer gets the pair once, however often the module is
// made again.
void GeScreenModuleImpl::RegisterDeviceCallbacks() {
  NiDX9Renderer* renderer = CurrentDX9Renderer();
  // The two callbacks are added together, so finding the lost-device one proves that both are
  // there. They carry no user data and look the module up when called, so they hold no pointer to
  // a deleted module.
  if (!renderer || renderer->HasLostDeviceNotificationFunc(&OnDeviceLost, nullptr)) return;
  renderer->AddLostDeviceNotificationFunc(&OnDeviceLost, nullptr);
  renderer->AddResetNotificationFunc(&OnDeviceReset, nullptr);
}

// ---- screen rectangle and scale ----------------------------------------------------------------

void GeScreenModuleImpl::UpdateScreenRect() {
  // Without a renderer or back buffer both sizes stay 0, and the script is still asked with 0 and
  // 0.
  uint32_t width = 0;
  uint32_t height = 0;
  if (NiRenderer* renderer = NiRenderer::GetCurrent()) {
    if (Ni2DBuffer* back = renderer->GetDefaultBackBuffer()) {
      width = back->GetWidth();
      height = back->GetHeight();
    }
  }
  m_kScreenRect = GeRect{0.0f, 0.0f, float(width), float(height)};
  // The scale is 1 while the script function runs, so the previous value cannot feed into the new
  // one.
  m_fScreenScale = 1.0f;
  // A failed call, no function and any result that is not a number read as 0 (and so 0.5).
  float scale = GeLuaCall("GetScreenScaleValue").CallForNumberWithTwoUInts(width, height);
  // The scale is kept within 0.5 to 2: a result of 3 becomes 2, and 0.2 becomes 0.5. It is stored
  // before the fonts drop their glyphs, so glyphs made afterwards meet the new value.
  if (scale > 2.0f) scale = 2.0f;
  if (scale < 0.5f) scale = 0.5f;
  m_fScreenScale = scale;
  for (GeFont* font : m_kFonts) {
    if (font) font->ResetGlyphs();
  }
  for (GeFontFreeTypePiece* font : m_kPieceFonts) font->ResetGlyphs();
  // Piece fonts that dropped their glyphs place them again, and the titles' quads follow.
  for (GeBatchScreenObject* batch : TitleBatches()) {
    batch->GetDrawer().ClearPlacement();
    batch->SetRebuild();
  }
}

// ---- imagesets ---------------------------------------------------------------------------------

GeImageset* GeScreenModuleImpl::FindImageset(const char* name) {
  if (!name) return nullptr;
  auto it = m_kImagesets.find(name);
  return it == m_kImagesets.end() ? nullptr : it->second;
}

GeImageset* GeScreenModuleImpl::GetImageset(const char* name, bool textureFlag) {
  if (!name) return nullptr;
  if (GeImageset* found = FindImageset(name)) return found;
  // A dot anywhere in the name, or the flag, selects a texture file: "icons.dds" goes to
  // CreateTextureImageset, "icons" to the imageset documents unless the flag is set. A failure is
  // not remembered, so the next request for that name tries again.
  GeImageset* created = !textureFlag && !std::strchr(name, '.') ? LoadImagesetFromConfig(name)
                                                                 : CreateTextureImageset(name);
  return created ? RegisterImageset(created) : nullptr;
}

GeFont* GeScreenModuleImpl::RegisterFont(GeFont* font) {
  if (font) m_kFonts.push_back(font);
  return font;
}

// Piece fonts live in a list of their own, where FindFont does not look and DestroyFont does not
// reach. They are deleted with the module.
void GeScreenModuleImpl::AdoptPieceFont(GeFontFreeTypePiece* font) {
  if (font) m_kPieceFonts.push_back(font);
}

GeImageset* GeScreenModuleImpl::RegisterImageset(GeImageset* imageset) {
  if (!imageset) return nullptr;
  // When the name is taken, the earlier imageset stays the one found by name. The newcomer is
  // still returned and is kept in the second list, so that the module can delete it later;
  // CollectUnusedImagesets does not visit that list.
  if (!m_kImagesets.emplace(imageset->GetName(), imageset).second) m_kUnregisteredImagesets.push_back(imageset);
  return imageset;
}

void GeScreenModuleImpl::DestroyImageset(GeImageset* imageset) {
  if (!imageset) return;
  auto it = m_kImagesets.find(imageset->GetName());
  // The pointer is compared as well as the name, because an imageset in the second list shares its
  // name with a registered one. Erasing by name alone would drop the wrong entry and leave a
  // deleted imageset in the list.
  if (it != m_kImagesets.end() && it->second == imageset) {
    m_kImagesets.erase(it);
  } else {
    auto kept = std::find(m_kUnregisteredImagesets.begin(), m_kUnregisteredImagesets.end(), imageset);
    if (kept == m_kUnregisteredImagesets.end()) return;  // not one of ours
    m_kUnregisteredImagesets.erase(kept);
  }
  delete imageset;
}

// Makes a new atlas on each call without looking the name up first. A second atlas of the same
// name ends up in the unregistered list, and only the returned pointer leads to it.
GeImageset* GeScreenModuleImpl::CreateAtlasImageset(const char* name, uint32_t textureWidth,
                                                    uint32_t textureHeight, uint32_t cellWidth,
                                                    uint32_t cellHeight, const NiPixelFormatDesc& format,
                                                    const char* text) {
  if (!name) return nullptr;
  auto* atlas = new GeAtlasesImageset(name);
  GeAtlasLayout layout;
  layout.textureWidth = textureWidth;
  layout.textureHeight = textureHeight;
  layout.cellWidth = cellWidth;
  layout.cellHeight = cellHeight;
  layout.format = format;
  atlas->Setup(layout, text);
  return RegisterImageset(atlas);
}

GeImageset* GeScreenModuleImpl::GetDynamicImageset(const char* name) {
  if (!name) return nullptr;
  // An imageset of any kind that already has this name is returned, so the result need not be a
  // dynamic one.
  if (GeImageset* found = FindImageset(name)) return found;
  return RegisterImageset(new GeDynamicImageset(name));
}

GeCountedPtr<GeImage> GeScreenModuleImpl::GetDynamicImageFromMemory(const char* key, const void* bytes,
                                                                     uint32_t count) {
  GeCountedPtr<GeImage> image = GeImageFromName(GeMakeDynamicImageName(key ? key : ""));
  // The name lookup can yield another kind of image or none; both give an empty pointer.
  auto* dynamic = dynamic_cast<GeDynamicImage*>(image.Get());
  if (!dynamic) return {};
  const GeSize size = dynamic->GetSize();
  // A width or height below 1 means nothing has been loaded yet. Once the image has a size, later
  // calls with the same key return it and ignore their bytes.
  if (size.w < 1.0f || size.h < 1.0f) dynamic->LoadFileData(bytes, count);
  return image;
}

int64_t GeScreenModuleImpl::CollectUnusedImagesets() {
  // With the option off nothing is released and no imageset is deleted.
  if (!m_bOptionFlag) return 0;
  int64_t total = 0;
  std::vector<std::string> removals;
  for (auto& [name, imageset] : m_kImagesets) {
    // The sign carries the answer: results of 4096, 0 and -1 add 4096 to the total and mark the
    // third imageset for deletion. The 64-bit total has room for many 32-bit counts.
    const int32_t bytes = imageset->ReleaseUnusedTexture();
    if (bytes > 0) total += bytes;
    if (bytes < 0) removals.push_back(name);
  }
  // Deletion waits until the walk is over, since erasing the current entry would break the range
  // loop. Each entry leaves the map before its imageset is deleted, so the map never holds a
  // dangling pointer.
  for (const std::string& name : removals) {
    auto it = m_kImagesets.find(name);
    if (it == m_kImagesets.end()) continue;
    GeImageset* imageset = it->second;
    m_kImagesets.erase(it);
    delete imageset;
  }
  return total;
}

// Returns a reference, hence the static empty string for the case without a folder entry.
// Otherwise it refers into the size tables and lasts only until they are loaded again.
const std::string& GeScreenModuleImpl::GetDefaultImageTexture(const char* textureFile) const {
  static const std::string kNone;
  const GeImagesetFolderDefault* folder = textureFile ? m_pkSizeTables->FindFolderDefault(textureFile) : nullptr;
  return folder ? folder->texture : kNone;
}

// ---- fonts -------------------------------------------------------------------------------------

GeFont* GeScreenModuleImpl::FindFont(const char* name) {
  if (!name) return nullptr;
  for (GeFont* font : m_kFonts) {
    if (font && std::strcmp(font->GetName(), name) == 0) return font;
  }
  return nullptr;
}

GeFont* GeScreenModuleImpl::GetFont(const char* name) {
  if (!name) return nullptr;
  if (GeFont* found = FindFont(name)) return found;
  GeFont* created = LoadFontFromConfig(name);
  // The cast also copes with a null result of the load, which then falls through and is returned
  // as null.
  if (dynamic_cast<GeFontFreeTypePiece*>(created)) {
    // Piece fonts belong to title batches only: they have no Latin glyphs to draw other text.
    delete created;
    return nullptr;
  }
  if (created) m_kFonts.push_back(created);
  return created;
}

void GeScreenModuleImpl::DestroyFont(GeFont* font) {
  if (!font) return;
  // Only a font found in the list is deleted. The search compares addresses without touching the
  // object, so an unknown pointer is ignored.
  const auto removed = std::erase(m_kFonts, font);
  if (removed) delete font;
}

void GeScreenModuleImpl::RegisterFontFile(const char* fileName) {
  if (!fileName) return;
  // Windows counts each AddFontResource call and wants one removal for each. Adding a name once
  // keeps the single removal in UnregisterFontFiles balanced; names are compared exactly, so two
  // spellings count as two files.
  if (std::find(m_kFontFiles.begin(), m_kFontFiles.end(), fileName) != m_kFontFiles.end()) return;
  AddFontResourceA(fileName);
  m_kFontFiles.emplace_back(fileName);
}

void GeScreenModuleImpl::UnregisterFontFiles() {
  for (const std::string& name : m_kFontFiles) RemoveFontResourceA(name.c_str());
  m_kFontFiles.clear();
}

void GeRegisterFontFile(const char* fileName) {
  if (GeScreenModuleImpl* module = GeScreenModuleImpl::Peek()) module->RegisterFontFile(fileName);
}

void GeUnregisterFontFiles() {
  if (GeScreenModuleImpl* module = GeScreenModuleImpl::Peek()) module->UnregisterFontFiles();
}

// ---- canvases ----------------------------------------------------------------------------------

GeCanvas* GeScreenModuleImpl::CreateCanvas() {
  auto* canvas = new GeCanvasImpl(this);
  m_kCanvases.push_back(canvas);
  return canvas;
}

GeCanvas* GeScreenModuleImpl::FindCanvas(const char* name) {
  // An empty name finds nothing, so canvases without a name cannot be mistaken for one another.
  if (!Named(name)) return nullptr;
  for (GeCanvas* canvas : m_kCanvases) {
    if (canvas && std::strcmp(canvas->GetName(), name) == 0) return canvas;
  }
  return nullptr;
}

void GeScreenModuleImpl::DestroyCanvas(GeCanvas* canvas) {
  if (!canvas) return;
  const auto removed = std::erase(m_kCanvases, canvas);
  if (removed) delete canvas;
}

void GeScreenModuleImpl::InvalidateCanvases() {
  for (GeCanvas* canvas : m_kCanvases) {
    if (canvas) canvas->MarkForRedraw();
  }
}

// ---- screen objects and drawing ----------------------------------------------------------------

void GeScreenModuleImpl::MakeCurrentScreenObject(GeScreenObject* object) {
  // Quads gather in the current object until another takes its place: for the sequence A, A, B,
  // the quads of A are flushed once, when B arrives. Flushing at the switch keeps the drawing
  // order of the objects.
  if (m_pkCurrentScreenObject && m_pkCurrentScreenObject != object) m_pkCurrentScreenObject->FlushQuads();
  m_pkCurrentScreenObject = object;
}

void GeScreenModuleImpl::FlushScreenObjectNow() {
  if (GeScreenObject* current = m_pkCurrentScreenObject) {
    // The pointer is cleared before the flush, so code that runs inside FlushQuads and asks for
    // another flush finds no current object and does not repeat this one.
    m_pkCurrentScreenObject = nullptr;
    current->FlushQuads();
  }
}

void GeScreenModuleImpl::ForgetScreenObject(GeScreenObject* object) {
  // Drops the object without flushing it. An object that is going away must be forgotten here, or
  // the next switch would call into freed memory.
  if (m_pkCurrentScreenObject == object) m_pkCurrentScreenObject = nullptr;
}

void GeScreenModuleImpl::FlushScreenQuads() {
  // The current object goes first, so that whatever its flush adds to the queue is drawn by the
  // same call.
  FlushScreenObjectNow();
  GeDrawScreenQuadQueue();
}

void GeScreenModuleImpl::InvalidateCachedDrawing() {
  for (GeBatchScreenObject* batch : TitleBatches()) batch->SetRebuild();
  InvalidateCanvases();
}

// ---- title batches -----------------------------------------------------------------------------

void GeScreenModuleImpl::CreateDefaultTitleBatch() {
  if (m_pkDefaultTitleBatch) return;
  m_pkDefaultTitleBatch = new GeBatchScreenObject;
  m_pkDefaultTitleBatch->SetTitleFont(nullptr);
}

GeBatchScreenObject* GeScreenModuleImpl::GetTitleTextBatch(const char* fontName) {
  // A null or empty name means the default batch, which is null until Init has created it. A batch
  // for a named font is made at the first request and lives as long as the module.
  if (!Named(fontName)) return m_pkDefaultTitleBatch;
  auto it = m_kTitleBatches.find(fontName);
  if (it != m_kTitleBatches.end()) return it->second;
  auto* batch = new GeBatchScreenObject;
  batch->SetTitleFont(fontName);
  m_kTitleBatches.emplace(fontName, batch);
  return batch;
}

void GeScreenModuleImpl::DrawTitleBatches() {
  // Quads still waiting go out before the titles, so the titles follow them in drawing order.
  if (GeScreenObject* current = m_pkCurrentScreenObject) {
    m_pkCurrentScreenObject = nullptr;
    current->FlushQuads();
  }
  for (GeBatchScreenObject* batch : TitleBatches()) batch->Update();
}

void GeScreenModuleImpl::ResetTitleBatches() {
  for (GeBatchScreenObject* batch : TitleBatches()) batch->SetUpdateCount(0);
}

// Returns a fresh list, the default batch first. Loops over it are not disturbed when a batch is
// added to the map meanwhile.
std::vector<GeBatchScreenObject*> GeScreenModuleImpl::TitleBatches() const {
  std::vector<GeBatchScreenObject*> batches;
  if (m_pkDefaultTitleBatch) batches.push_back(m_pkDefaultTitleBatch);
  for (const auto& [name, batch] : m_kTitleBatches) batches.push_back(batch);
  return batches;
}

// ---- start-up and frames -----------------------------------------------------------------------

bool GeScreenModuleImpl::Init() {
  // Either load failing ends the start-up here, before the format query, the quad buffers and the
  // default title batch.
  if (!m_pkSizeTables->Load()) return false;
  if (!m_pkDefaultAnim->Load()) return false;
  m_iUITextureFormat = ParseTextureFormatPreference(GeLuaCall("GetUITextureFormat").CallForString().c_str());
  NiDX9Renderer* renderer = CurrentDX9Renderer();
  IDirect3D9* d3d = renderer ? NiDX9Renderer::GetDirect3D() : nullptr;
  if (d3d) {
    const HRESULT hr = d3d->CheckDeviceFormat(renderer->GetAdapter(), renderer->GetDevType(),
                                              renderer->GetAdapterFormat(), 0, D3DRTYPE_TEXTURE,
                                              NiDX9PixelFormat::ToD3DFormat(NiPixelFormatDesc::A8));
    // The flag is only raised here: without a Direct3D 9 renderer, or when the device refuses the
    // format, it keeps its earlier value.
    if (SUCCEEDED(hr)) m_bAlphaTextures = true;
  }
  // The buffers are shared beyond one module, so they are made only when at least one of the three
  // is absent.
  if (!GeScreenVertexBuffer() || !GeScreenIndexBuffer() || !GeScreenVertexDeclaration()) {
    GeCreateScreenQuadBuffers();
  }
  CreateDefaultTitleBatch();
  return true;
}

void GeScreenModuleImpl::Update(float seconds) { m_pkDefaultAnim->Advance(seconds); }

// ---- device loss -------------------------------------------------------------------------------

Event<void()>& GeScreenModuleImpl::GetDisplayResetEvent() {
  // The event is a function static and so outlives any single module; its subscribers stay when
  // the module is made again.
  static Event<void()> event;
  return event;
}

bool GeScreenModuleImpl::OnDeviceLost(void*) {
  // The flag is set even when no module exists, and stays set until the second OnDeviceReset call
  // clears it.
  ms_ucDeviceLost = 1;
  if (GeScreenModuleImpl* module = Peek()) module->InvalidateCachedDrawing();
  return true;
}

bool GeScreenModuleImpl::OnDeviceReset(bool beforeReset, void*) {
  // The renderer calls this twice for each reset. Direct3D 9 refuses a reset while default-pool
  // resources are held, so the vertex buffer is released in the first call and made again in the
  // second.
  if (beforeReset) {
    GeReleaseScreenVertexBuffer();
    return true;
  }
  GeScreenModuleImpl* module = Peek();
  if (module) module->InvalidateCachedDrawing();
  ms_ucDeviceLost = 0;
  // Without a module nothing would release the buffers again.
  if (module) GeCreateScreenQuadBuffers();
  // Raised last, when the lost flag is clear and a present module has its buffers back, so
  // subscribers can draw or rebuild at once.
  GetDisplayResetEvent().Raise();
  return true;
}
