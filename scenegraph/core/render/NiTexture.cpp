/*
 * Implements textures that are loaded from files, read from NIF streams or rendered into, and the
 * error images that stand in for them. Live textures are chained in one list under a shared lock.
 * A source texture takes its image from a caller, an image file or a stream link, and the current
 * renderer turns that into renderer data. In a stream load, LoadBinary reads the fields and queues
 * the links, LinkObject consumes the links in the same order, and PostLinkObject may then create
 * the renderer data.
 */
#include "scenegraph/core/render/NiTexture.h"

#include <cstring>
#include <string>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/stream/NiPath.h"

NiImplementRTTI(NiTexture, NiObjectNET);
NiImplementRTTI(NiSourceTexture, NiTexture);
NiImplementCreate(NiSourceTexture)
NiImplementRTTI(NiSourceCubeMap, NiSourceTexture);
NiImplementCreate(NiSourceCubeMap)
NiImplementRTTI(NiRenderedTexture, NiTexture);
NiImplementRTTI(NiRenderedCubeMap, NiRenderedTexture);

namespace {

constexpr uint32_t V_FIXED_STRING = NiNifVersion(20, 1, 0, 1);
constexpr uint32_t V_LOAD_DIRECT = NiNifVersion(10, 1, 0, 103);
constexpr uint32_t V_PERSISTENT = NiNifVersion(20, 2, 0, 4);
constexpr uint32_t V_NEW_CUBE_MAP = NiNifVersion(10, 3, 0, 5);
// Size in bytes of the path buffers handed to the search path.
constexpr size_t CANDIDATE_CAPACITY = 260;

NiRecursiveLock& TextureListLock() {
  // Built on first use, so textures constructed during static initialisation find a ready lock.
  static NiRecursiveLock lock;
  return lock;
}

// ---- error images ----

NiPixelFormatDesc g_defaultTextureFormat = NiPixelFormatDesc::RGBA32;
// Filled on demand by CreateDefaultErrorImage. Each non-null entry holds one reference, dropped by
// ReleaseErrorImages.
NiPixelData* g_errorImages[NiTexture::ERROR_IMAGE_COUNT] = {};
NiTexture::ErrorImageGenerator g_errorImageGenerator = nullptr;

struct ErrorColor {
  float r, g, b, a;
};
constexpr ErrorColor kRed{1, 0, 0, 1};
constexpr ErrorColor kGreen{0, 1, 0, 1};
constexpr ErrorColor kBlue{0, 0, 1, 1};
constexpr ErrorColor kYellow{1, 1, 0, 1};
constexpr ErrorColor kMagenta{1, 0, 1, 1};
constexpr ErrorColor kCyan{0, 1, 1, 1};

// The two checker colours and the face count: 1 for a flat image, 6 for a cube.
struct ErrorKind {
  ErrorColor a;
  ErrorColor b;
  uint32_t faces;
};
// Indexed by the error kind with ERROR_KIND_BIT removed, so the order of the rows matters.
constexpr ErrorKind kErrorKinds[NiTexture::ERROR_IMAGE_COUNT] = {
    {kMagenta, kMagenta, 1}, {kBlue, kYellow, 1},   {kGreen, kRed, 6},       {kCyan, kYellow, 1},
    {kRed, kYellow, 1},      {kMagenta, kMagenta, 1}, {kCyan, kCyan, 1},     {kGreen, kYellow, 6},
    {kGreen, kMagenta, 6},   {kGreen, kCyan, 6},
};

// Scales a 0 to 1 value to 0 to 255, moves it to the component's position and masks it. With a
// shift of 8 and a mask of 0xFF00, 1.0 gives 0xFF00. The error colours use just 0 and 1, so a
// field narrower than eight bits still comes out as all zeros or all ones.
uint32_t PackComponent(const NiPixelFormatDesc& format, int32_t component, float value) {
  const uint32_t v = uint32_t(int32_t(value * 255.0f));
  const uint32_t shift = format.GetShift(component);
  // A shift of 32 or more would leave the 32-bit result anyway, and one of 64 or more is
  // undefined, so both give zero.
  const uint64_t shifted = shift < 32 ? uint64_t(v) << shift : 0;
  return uint32_t(shifted) & format.GetMask(component);
}

uint32_t PackColor(const NiPixelFormatDesc& format, const ErrorColor& c) {
  return PackComponent(format, NiPixelFormatDesc::COMP_RED, c.r) |
         PackComponent(format, NiPixelFormatDesc::COMP_GREEN, c.g) |
         PackComponent(format, NiPixelFormatDesc::COMP_BLUE, c.b) |
         PackComponent(format, NiPixelFormatDesc::COMP_ALPHA, c.a);
}

// Paints a 32 by 32 checker of four 16-pixel squares on each face, in the current default format.
// The caller owns the new image and must add the reference.
NiPixelData* MakeErrorImage(const ErrorKind& kind) {
  const NiPixelFormatDesc& format = g_defaultTextureFormat;
  NiPixelData* image = new NiPixelData(32, 32, format, 1, kind.faces);
  const uint32_t stride = format.GetBitsPerPixel() / 8u;
  const uint32_t packed[2] = {PackColor(format, kind.a), PackColor(format, kind.b)};
  const uint64_t need = uint64_t(32) * 32 * stride;
  // Formats under eight bits per pixel give a stride of 0, and the image may hold fewer bytes than
  // the loop would write. In both cases the image is returned unpainted.
  if (stride == 0 || need > image->GetSizeInBytes(0)) return image;
  for (uint32_t face = 0; face < image->GetNumFaces(); ++face) {
    uint8_t* out = image->GetPixels(0, face);
    for (uint32_t y = 0; y < 32; ++y) {
      for (uint32_t x = 0; x < 32; ++x) {
        // Pixel (3, 20) has x / 16 = 0 and y / 16 = 1, which differ, so it takes the second
        // colour; (20, 20) takes the first.
        const uint32_t value = packed[(y / 16 == x / 16) ? 0 : 1];
        // Bytes go out lowest first. Beyond the fourth byte the 32-bit value has nothing left and
        // the shift would be undefined, so wider pixels are filled with zeros.
        for (uint32_t i = 0; i < stride; ++i) *out++ = i < 4 ? uint8_t(value >> (8 * i)) : 0;
      }
    }
  }
  return image;
}

// Copies the name and standardises its separators in place. The final resize brings the string's
// length in line with the terminator the edit left. A null name gives an empty string.
void StandardizedCopy(const char* name, std::string& out) {
  out = name ? name : "";
  NiPath::StandardizeSeparators(out.data());
  out.resize(std::strlen(out.c_str()));
}

}  // namespace

// ---- NiTexture --------------------------------------------------------------------------------

NiTexture::NiTexture() {
  // New textures go to the tail, so the list runs in order of construction.
  NiRecursiveLockGuard guard(TextureListLock());
  m_pkPrev = ms_pkTail;
  if (ms_pkTail) ms_pkTail->m_pkNext = this;
  else ms_pkHead = this;
  ms_pkTail = this;
}

NiTexture::~NiTexture() {
  // The renderer data is deleted before the list lock is taken, then the neighbours, or the head
  // and tail, are joined around this node.
  SetRendererData(nullptr);
  NiRecursiveLockGuard guard(TextureListLock());
  if (m_pkPrev) m_pkPrev->m_pkNext = m_pkNext;
  else ms_pkHead = m_pkNext;
  if (m_pkNext) m_pkNext->m_pkPrev = m_pkPrev;
  else ms_pkTail = m_pkPrev;
}

void NiTexture::SetRendererData(RendererData* data) {
  // The texture owns its renderer data. Without this test, setting the same pointer again would
  // delete the object and keep a dangling pointer to it.
  if (data == m_pkRendererData) return;
  delete m_pkRendererData;
  m_pkRendererData = data;
}

// Held by callers across a walk of the list. The lock is recursive, so the holding thread can
// still create or destroy textures, but destroying the current node invalidates the walk.
void NiTexture::LockTextureList() { TextureListLock().Lock(); }
void NiTexture::UnlockTextureList() { TextureListLock().Unlock(); }

void NiTexture::GetViewerStrings(NiViewerTextArray* strings) {
  NiObjectNET::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
}

NiPixelData* NiTexture::GetErrorImage(NiTexture* texture, uint32_t kind) {
  // A value without the marker bit is no error kind and yields null.
  if (!(kind & ERROR_KIND_BIT)) return nullptr;
  if (!g_errorImageGenerator) g_errorImageGenerator = &CreateDefaultErrorImage;
  return g_errorImageGenerator(texture, kind);
}

// For ERROR_KIND_BIT | 2 the index is 2, the green and red six-face image. It is built on the
// first request and shared afterwards, so callers must not alter it. An index past the table gives
// null.
NiPixelData* NiTexture::CreateDefaultErrorImage(NiTexture*, uint32_t kind) {
  const uint32_t index = kind & ~ERROR_KIND_BIT;
  if (index >= ERROR_IMAGE_COUNT) return nullptr;
  if (!g_errorImages[index]) {
    g_errorImages[index] = MakeErrorImage(kErrorKinds[index]);
    // The cache's own reference, which keeps the image alive when a user's smart pointer lets go.
    g_errorImages[index]->AddReference();
  }
  return g_errorImages[index];
}

void NiTexture::SetErrorImageGenerator(ErrorImageGenerator generator) { g_errorImageGenerator = generator; }

void NiTexture::SetDefaultTextureFormat(const NiPixelFormatDesc& format) {
  g_defaultTextureFormat = format;
  // Cached images were packed in the old format; dropping them makes the next request build new
  // ones.
  ReleaseErrorImages();
}

const NiPixelFormatDesc& NiTexture::GetDefaultTextureFormat() { return g_defaultTextureFormat; }

void NiTexture::ResetTextureDefaults() {
  SetDefaultTextureFormat(NiPixelFormatDesc::RGBA32);
  g_errorImageGenerator = &CreateDefaultErrorImage;
}

void NiTexture::ReleaseErrorImages() {
  for (NiPixelData*& image : g_errorImages) {
    // Gives up the cache's reference alone, so an image still referenced elsewhere survives.
    if (image) image->Release();
    image = nullptr;
  }
}

// ---- NiSourceTexture ------------------------------------------------------------------------

NiSourceTexture::~NiSourceTexture() = default;

// Both names start out equal. Later the palette lookup may change the platform name to the path
// actually found, while m_kFilename stays as the name that is compared and saved. A null name
// clears both.
void NiSourceTexture::SetFilename(const char* name) {
  std::string standard;
  StandardizedCopy(name, standard);
  m_kFilename = name ? standard.c_str() : nullptr;
  m_kPlatformFilename = m_kFilename;
}

NiSourceTexture* NiSourceTexture::CreateFromFile(const char* fileName, const FormatPrefs& prefs, bool loadDirect,
                                                 bool persistent) {
  // Uses the class-wide preload setting as it stands at this call.
  return CreateFromFile(fileName, prefs, loadDirect, persistent, ms_bPreload.load());
}

NiSourceTexture* NiSourceTexture::CreateFromFile(const char* fileName, const FormatPrefs& prefs, bool loadDirect,
                                                 bool persistent, bool preload) {
  NiSourceTexture* texture = new NiSourceTexture;
  texture->m_kFormatPrefs = prefs;
  texture->m_bLoadDirectToRendererHint = loadDirect;
  texture->m_bSrcRendererDataIsPersistent = persistent;
  texture->SetFilename(fileName);
  // With preload, a renderer failure destroys the texture and returns null. Without a current
  // renderer CreateRendererData reports success, so the texture is still returned, with no
  // renderer data yet.
  if (preload && !texture->CreateRendererData()) {
    delete texture;
    return nullptr;
  }
  return texture;
}

NiSourceTexture* NiSourceTexture::Create(NiPixelData* pixels, const FormatPrefs& prefs) {
  return Create(pixels, prefs, ms_bPreload.load());
}

NiSourceTexture* NiSourceTexture::Create(NiPixelData* pixels, const FormatPrefs& prefs, bool preload) {
  NiSourceTexture* texture = new NiSourceTexture;
  texture->m_kFormatPrefs = prefs;
  texture->m_spSrcPixelData = pixels;
  if (preload && !texture->CreateRendererData()) {
    delete texture;
    return nullptr;
  }
  return texture;
}

uint32_t NiSourceTexture::GetWidth() const {
  // The renderer's size comes first, so a texture whose application pixels were dropped still
  // reports one. With no image at all the size is 0; nothing is loaded just to answer.
  if (m_pkRendererData) return m_pkRendererData->GetWidth();
  if (m_spPersistentSrcRendererData) return m_spPersistentSrcRendererData->GetWidth(0);
  if (m_spSrcPixelData) return m_spSrcPixelData->GetWidth(0);
  return 0;
}

uint32_t NiSourceTexture::GetHeight() const {
  if (m_pkRendererData) return m_pkRendererData->GetHeight();
  if (m_spPersistentSrcRendererData) return m_spPersistentSrcRendererData->GetHeight(0);
  if (m_spSrcPixelData) return m_spSrcPixelData->GetHeight(0);
  return 0;
}

void NiSourceTexture::LoadPixelDataFromFile() {
  // An image already present is kept. After DestroyAppPixelData the file can be read again,
  // provided there is a name and no persistent data.
  if (!m_kFilename.Exists() || m_spSrcPixelData || m_spPersistentSrcRendererData) return;
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  if (reader) m_spSrcPixelData = reader->ReadImageFile(m_kPlatformFilename.c_str(), nullptr);
}

void NiSourceTexture::DestroyAppPixelData() { m_spSrcPixelData = nullptr; }

// Having no renderer counts as success, so textures can be loaded without a device.
bool NiSourceTexture::CreateRendererData() {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return true;
  if (!renderer->CreateSourceTextureData(this)) return false;
  // The pixels are released only once renderer data exists, and only for static textures; others
  // keep their copy.
  if (ms_bDestroyAppData && m_pkRendererData && m_bStatic) DestroyAppPixelData();
  return true;
}

// Searches the live list by m_kFilename, not the platform name, ignoring case. The first match in
// construction order wins, and except lets a texture leave itself out.
NiObject* NiSourceTexture::FindLiveTexture(const char* name, NiObject* except) {
  if (!name) return nullptr;
  NiRecursiveLockGuard guard(TextureListLock());
  for (NiTexture* t = GetListHead(); t; t = t->GetListNext()) {
    if (t == except || !t->IsKindOf(ms_RTTI)) continue;
    const NiInternedString& file = static_cast<NiSourceTexture*>(t)->m_kFilename;
    if (file.Exists() && file.EqualsTextNoCase(name)) return t;
  }
  return nullptr;
}

// Lets blocks that name the same image share one object. An internal texture is looked up by its
// name as it stands; an external one is tried against each path the search path offers. The first
// texture of a name registers itself for later blocks to find.
void NiSourceTexture::ResolveThroughPalette(NiNifStream& stream, bool external) {
  auto sameKind = [this](NiObject* found) {
    // The class must match exactly, so a cube map never replaces a plain source texture or the
    // reverse.
    return found && found != this && found->GetClassInfo() == GetClassInfo();
  };
  if (!external) {
    if (!m_kPlatformFilename.Exists()) return;
    NiObject* found = stream.FindTexture(m_kPlatformFilename.c_str(), this);
    if (sameKind(found)) {
      stream.ReplaceCurrentObject(found);
    } else {
      stream.RegisterTexture(m_kPlatformFilename.c_str(), this);
    }
    return;
  }
  NiSearchPath* search = stream.GetTextureSearchPath();
  if (!search || !m_kPlatformFilename.Exists()) return;
  char candidate[CANDIDATE_CAPACITY];
  search->SetTargetFile(m_kPlatformFilename.c_str());
  search->Restart();
  // First pass: look for a texture already loaded under some candidate path. It runs to the end
  // before the disk is tried, so a loaded texture wins even if an earlier candidate exists as a
  // file.
  while (search->NextCandidate(candidate, sizeof candidate)) {
    NiObject* found = stream.FindTexture(candidate, this);
    if (sameKind(found)) {
      m_kPlatformFilename = candidate;
      stream.ReplaceCurrentObject(found);
      return;
    }
  }
  // Second pass, from the first candidate again: take the first readable file and register under
  // its path. If there is none, the platform name stays as read and nothing is registered.
  search->Restart();
  while (search->NextCandidate(candidate, sizeof candidate)) {
    if (NiFile::Access(candidate, NiFile::READ_ONLY)) {
      m_kPlatformFilename = candidate;
      stream.RegisterTexture(candidate, this);
      return;
    }
  }
}

// Reads the fields in file order. The link count pushed here is taken back by LinkSourceFields.
void NiSourceTexture::LoadSourceFields(NiNifStream& stream) {
  const uint32_t version = stream.GetFileVersion();
  bool external = false;
  stream.ReadBool(external);
  NiInternedString name;
  stream.LoadFixedString(name);
  // An external texture still has a link ID in the file, but a count of 0 tells the linking step
  // to ignore it.
  m_uiPixelLinkCount = external ? 0 : 1;
  stream.PushLinkCount(m_uiPixelLinkCount);
  stream.ReadLinkID();
  if (name.Exists()) {
    m_kFilename = name;
    m_kPlatformFilename = name;
  }
  // Even when this texture has just been replaced, the fields below must be read, or the stream
  // would stand at the wrong place for the next block.
  if (!stream.IsCorrupt()) ResolveThroughPalette(stream, external);
  uint32_t layout = 0;
  uint32_t mipmap = 0;
  uint32_t alpha = 0;
  stream.ReadValue(layout);
  stream.ReadValue(mipmap);
  stream.ReadValue(alpha);
  m_kFormatPrefs.m_ePixelLayout = int32_t(layout);
  m_kFormatPrefs.m_eMipMapped = int32_t(mipmap);
  m_kFormatPrefs.m_eAlphaFmt = int32_t(alpha);
  stream.ReadBool(m_bStatic);
  // Files older than these limits lack the two flags; the members then keep the values they had.
  if (version >= V_LOAD_DIRECT) stream.ReadBool(m_bLoadDirectToRendererHint);
  if (version >= V_PERSISTENT) stream.ReadBool(m_bSrcRendererDataIsPersistent);
  // Marks that links read for this very object are waiting. LinkObject uses it to tell its own
  // block from one it stands in for.
  m_bLinkPending = true;
}

void NiSourceTexture::LoadBinary(NiNifStream& stream) {
  // Being replaced by a palette texture must not destroy this one half-read.
  NiSourceTexturePtr keep(this);
  NiTexture::LoadBinary(stream);
  LoadSourceFields(stream);
}

void NiSourceTexture::LinkSourceFields(NiNifStream& stream) {
  // The count and the link are both taken before the early return. Skipping either would hand this
  // block's entries to the next object.
  const uint32_t count = stream.NextLinkCount();
  NiObject* linked = stream.ResolveNextLink();
  if (count == 0) return;
  // The persistent flag decides which type the link must have. A null link is accepted, while an
  // object of the wrong type marks the stream corrupt. The other image pointer is cleared, so just
  // one source remains.
  if (stream.GetFileVersion() >= V_PERSISTENT && m_bSrcRendererDataIsPersistent) {
    auto* data = NiDynamicCast<NiPersistentSrcTextureRendererData>(linked);
    if (linked && !data) stream.SetCorrupt();
    m_spPersistentSrcRendererData = data;
    m_spSrcPixelData = nullptr;
  } else {
    auto* pixels = NiDynamicCast<NiPixelData>(linked);
    if (linked && !pixels) stream.SetCorrupt();
    m_spSrcPixelData = pixels;
    m_spPersistentSrcRendererData = nullptr;
  }
}

void NiSourceTexture::LinkObject(NiNifStream& stream) {
  if (!m_bLinkPending) {
    // Standing in for another block: that block's links go to a scratch texture.
    NiSourceTexturePtr scratch = new NiSourceTexture;
    // Makes the nested call take the normal path below; otherwise it would create another scratch
    // texture without end.
    scratch->m_bLinkPending = true;
    scratch->LinkObject(stream);
    return;
  }
  // Cleared before linking, so a further call on this object is recognised as belonging to a
  // replaced block.
  m_bLinkPending = false;
  NiTexture::LinkObject(stream);
  LinkSourceFields(stream);
}

void NiSourceTexture::PostLinkObject(NiNifStream& stream) {
  NiTexture::PostLinkObject(stream);
  // Skipped without preload or a renderer, and when renderer data exists, as on a repeated call
  // for a shared texture.
  if (!ms_bPreload || m_pkRendererData || !NiRenderer::GetCurrent()) return;
  NiRecursiveLockGuard guard(NiNifStream::GetObjectLock());
  CreateRendererData();
}

bool NiSourceTexture::RegisterStreamables(NiNifStream& stream) {
  if (!NiTexture::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kFilename);
  // Persistent data takes precedence over pixels; only one of them is registered.
  if (m_spPersistentSrcRendererData) {
    m_spPersistentSrcRendererData->RegisterStreamables(stream);
  } else if (m_spSrcPixelData) {
    m_spSrcPixelData->RegisterStreamables(stream);
  }
  return true;
}

void NiSourceTexture::SaveBinary(NiNifStream& stream) {
  NiTexture::SaveBinary(stream);
  // External means that no image is held, so the file name is all that can lead back to one.
  const bool external = !m_spSrcPixelData && !m_spPersistentSrcRendererData;
  // A texture whose pixels went to the device (and that names no file), or whose link would
  // name the image it does not hold, would load back as no image at all.
  const NiObject* linked = m_bSrcRendererDataIsPersistent ? static_cast<const NiObject*>(m_spPersistentSrcRendererData)
                                                          : static_cast<const NiObject*>(m_spSrcPixelData);
  if (external ? m_kFilename.GetLength() == 0 : !linked) stream.SetSaveFailed("Texture has neither its image nor a file name.");
  stream.WriteBool(external);
  stream.SaveFixedString(m_kFilename);
  // Must follow the same flag as LinkSourceFields, which expects the link's type to match it.
  if (m_bSrcRendererDataIsPersistent) {
    stream.SaveLinkID(m_spPersistentSrcRendererData);
  } else {
    stream.SaveLinkID(m_spSrcPixelData);
  }
  stream.WriteValue(uint32_t(m_kFormatPrefs.m_ePixelLayout));
  stream.WriteValue(uint32_t(m_kFormatPrefs.m_eMipMapped));
  stream.WriteValue(uint32_t(m_kFormatPrefs.m_eAlphaFmt));
  stream.WriteBool(m_bStatic);
  stream.WriteBool(m_bLoadDirectToRendererHint);
  stream.WriteBool(m_bSrcRendererDataIsPersistent);
}

bool NiSourceTexture::IsEqual(NiObject* other) {
  if (!NiTexture::IsEqual(other)) return false;
  auto* o = static_cast<NiSourceTexture*>(other);
  // Two nulls are equal and one null is unequal; otherwise the contents are compared, not the
  // addresses. The platform file name takes no part in the comparison.
  auto same = [](NiObject* a, NiObject* b) { return (a == nullptr) == (b == nullptr) && (!a || a->IsEqual(b)); };
  return m_kFilename == o->m_kFilename && same(m_spSrcPixelData, o->m_spSrcPixelData) &&
         same(m_spPersistentSrcRendererData, o->m_spPersistentSrcRendererData) &&
         m_kFormatPrefs == o->m_kFormatPrefs && m_bStatic == o->m_bStatic &&
         m_bLoadDirectToRendererHint == o->m_bLoadDirectToRendererHint &&
         m_bSrcRendererDataIsPersistent == o->m_bSrcRendererDataIsPersistent;
}

void NiSourceTexture::GetViewerStrings(NiViewerTextArray* strings) {
  NiTexture::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
}

// ---- NiSourceCubeMap ------------------------------------------------------------------------

NiPixelData* NiSourceCubeMap::CombineFaces(NiPixelData* const faces[FACE_COUNT]) {
  // Face 0 is the pattern for the rest. A missing or empty face 0 gives null, and so does a later
  // face that differs in format, level count, face size or dimensions.
  NiPixelData* first = faces[0];
  if (!first || first->IsEmpty()) return nullptr;
  for (uint32_t i = 1; i < FACE_COUNT; ++i) {
    NiPixelData* f = faces[i];
    if (!f || f->GetPixelFormat() != first->GetPixelFormat() || f->GetNumMipmapLevels() != first->GetNumMipmapLevels() ||
        f->GetFaceSize() != first->GetFaceSize() || f->GetWidth(0) != first->GetWidth(0) ||
        f->GetHeight(0) != first->GetHeight(0)) {
      return nullptr;
    }
  }
  NiPixelData* cube = new NiPixelData(first->GetWidth(0), first->GetHeight(0), first->GetPixelFormat(),
                                      first->GetNumMipmapLevels(), FACE_COUNT);
  // The sizes must agree before copying, since the cube's layout is computed separately from that
  // of the sources.
  if (cube->IsEmpty() || cube->GetFaceSize() != first->GetFaceSize()) {
    delete cube;
    return nullptr;
  }
  for (uint32_t i = 0; i < FACE_COUNT; ++i) {
    for (uint32_t level = 0; level < first->GetNumMipmapLevels(); ++level) {
      // Each source image is single: its face 0 goes to face i of the cube, level by level.
      std::memcpy(cube->GetPixels(level, i), faces[i]->GetPixels(level, 0), faces[i]->GetSizeInBytes(level));
    }
  }
  if (first->GetPalette()) cube->SetPalette(first->GetPalette());
  return cube;
}

void NiSourceCubeMap::LoadPixelDataFromFile() { NiSourceTexture::LoadPixelDataFromFile(); }

bool NiSourceCubeMap::CreateRendererData() {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return true;
  if (!renderer->CreateSourceCubeMapData(this)) return false;
  if (GetDestroyAppDataFlag() && m_pkRendererData && m_bStatic) DestroyAppPixelData();
  return true;
}

void NiSourceCubeMap::LoadBinary(NiNifStream& stream) {
  // Newer files store a cube map like any source texture. The limit version itself and older ones
  // take the path below, with six names and six links.
  if (stream.GetFileVersion() > V_NEW_CUBE_MAP) {
    m_bOldForm = false;
    NiSourceTexture::LoadBinary(stream);
    return;
  }
  NiSourceCubeMapPtr keep(this);
  NiTexture::LoadBinary(stream);
  m_bOldForm = true;
  bool external = false;
  stream.ReadBool(external);
  for (NiInternedString& name : m_akFaceNames) stream.ReadString(name);
  // All six link IDs are present even for an external cube map, and LinkObject resolves the same
  // number.
  for (uint32_t i = 0; i < FACE_COUNT; ++i) stream.ReadLinkID();
  uint32_t layout = 0;
  uint32_t mipmap = 0;
  uint32_t alpha = 0;
  stream.ReadValue(layout);
  stream.ReadValue(mipmap);
  stream.ReadValue(alpha);
  m_kFormatPrefs.m_ePixelLayout = int32_t(layout);
  m_kFormatPrefs.m_eMipMapped = int32_t(mipmap);
  m_kFormatPrefs.m_eAlphaFmt = int32_t(alpha);
  stream.ReadBool(m_bStatic);
  m_bLinkPending = true;
  // With internal faces the image arrives later, through the links.
  if (!external || stream.IsCorrupt()) return;
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  NiSearchPath* search = stream.GetTextureSearchPath();
  if (!reader || !search) return;
  NiPixelDataPtr images[FACE_COUNT];
  for (uint32_t i = 0; i < FACE_COUNT; ++i) {
    std::string face;
    StandardizedCopy(m_akFaceNames[i].c_str(), face);
    // One unnamed face abandons the load, as a cube needs all six.
    if (face.empty()) return;
    char candidate[CANDIDATE_CAPACITY];
    search->SetTargetFile(face.c_str());
    search->Restart();
    while (search->NextCandidate(candidate, sizeof candidate)) {
      // The first readable candidate ends the search for this face, even if the reader then
      // returns null.
      if (NiFile::Access(candidate, NiFile::READ_ONLY)) {
        images[i] = reader->ReadImageFile(candidate, nullptr);
        break;
      }
    }
  }
  // CombineFaces takes plain pointers; the smart pointers in images keep the faces alive until the
  // copy is done. One face not found makes the result null.
  NiPixelData* faces[FACE_COUNT];
  for (uint32_t i = 0; i < FACE_COUNT; ++i) faces[i] = images[i];
  m_spSrcPixelData = CombineFaces(faces);
}

void NiSourceCubeMap::LinkObject(NiNifStream& stream) {
  if (stream.GetFileVersion() > V_NEW_CUBE_MAP) {
    NiSourceTexture::LinkObject(stream);
    return;
  }
  if (!m_bLinkPending) {
    NiSourceCubeMapPtr scratch = new NiSourceCubeMap;
    scratch->m_bLinkPending = true;
    scratch->LinkObject(stream);
    return;
  }
  m_bLinkPending = false;
  NiTexture::LinkObject(stream);
  NiPixelData* faces[FACE_COUNT] = {};
  bool any = false;
  // All six links are resolved even after a bad one, which keeps the link queue in step for the
  // following objects.
  for (NiPixelData*& face : faces) {
    NiObject* linked = stream.ResolveNextLink();
    face = NiDynamicCast<NiPixelData>(linked);
    if (linked && !face) stream.SetCorrupt();
    any = any || face;
  }
  // An image already combined from files in LoadBinary is kept.
  if (any && !m_spSrcPixelData) m_spSrcPixelData = CombineFaces(faces);
}

bool NiSourceCubeMap::RegisterStreamables(NiNifStream& stream) { return NiSourceTexture::RegisterStreamables(stream); }

void NiSourceCubeMap::SaveBinary(NiNifStream& stream) { NiSourceTexture::SaveBinary(stream); }

bool NiSourceCubeMap::IsEqual(NiObject* other) { return NiSourceTexture::IsEqual(other); }

void NiSourceCubeMap::GetViewerStrings(NiViewerTextArray* strings) {
  NiSourceTexture::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
}

// ---- NiRenderedTexture ----------------------------------------------------------------------

bool NiTexture::RendererTakesSize(const NiRenderer* renderer, uint32_t width, uint32_t height) {
  // A power of two has a single bit set: 64 & 63 is 0, while 96 & 95 is 64. Zero would pass the
  // bit test and is excluded separately.
  auto powerOfTwo = [](uint32_t v) { return v != 0 && (v & (v - 1)) == 0; };
  if (powerOfTwo(width) && powerOfTwo(height)) return true;
  // Other sizes need one of the two capability flags. A null renderer accepts powers of two only.
  return renderer &&
         (renderer->GetFlags() & (NiRenderer::CAPS_NONPOW2_TEXT | NiRenderer::CAPS_NONPOW2_CONDITIONAL_TEXT)) != 0;
}

NiRenderedTexture* NiRenderedTexture::Create(uint32_t width, uint32_t height, NiRenderer* renderer,
                                             const FormatPrefs& prefs, uint32_t createArg) {
  if (!renderer || !RendererTakesSize(renderer, width, height)) return nullptr;
  NiRenderedTexture* texture = new NiRenderedTexture;
  texture->m_kFormatPrefs = prefs;
  texture->m_spBuffer = Ni2DBuffer::Create(width, height);
  // On failure the texture is deleted, and its buffer goes with the last reference.
  if (!renderer->CreateRenderedTextureData(texture, createArg)) {
    delete texture;
    return nullptr;
  }
  return texture;
}

void NiRenderedTexture::GetViewerStrings(NiViewerTextArray* strings) {
  NiTexture::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
}

// ---- NiRenderedCubeMap -----------------------------------------------------

NiRenderedCubeMap* NiRenderedCubeMap::Create(uint32_t size, NiRenderer* renderer, const FormatPrefs& prefs) {
  if (!renderer || size == 0) return nullptr;
  NiRenderedCubeMap* texture = new NiRenderedCubeMap;
  texture->m_kFormatPrefs = prefs;
  for (Ni2DBufferPtr& face : texture->m_aspFaces) face = Ni2DBuffer::Create(size, size);
  // Face 0 also serves as the buffer of the base class, so both pointers refer to the same object.
  texture->m_spBuffer = texture->m_aspFaces[0];
  if (!renderer->CreateRenderedCubeMapData(texture)) {
    delete texture;
    return nullptr;
  }
  return texture;
}

// Clears the renderer data of the face buffers and keeps the buffers themselves, with their sizes.
void NiRenderedCubeMap::DropFaceBufferData() {
  for (Ni2DBufferPtr& face : m_aspFaces) {
    if (face) face->SetRendererData(nullptr);
  }
}
