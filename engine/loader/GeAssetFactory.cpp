/*
 * Loads textures, pixel data, scene files and animated actors, and answers repeated requests from
 * timed caches. A request looks for its key first, loads on a miss and returns what the cache's
 * Insert gives back; a failed load is not stored, so the next request tries again. Models and
 * actors are normally handed out as clones of a cached original. The scene streams share one
 * texture palette, which works on the same named-texture cache as the factory's own named
 * textures. Sweeping passes one limit to all the caches, including those the actor cache creates
 * on demand.
 */
#include "engine/loader/GeAssetFactory.h"

#include <atomic>
#include <cstring>

#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/loader/GeLODData.h"
#include "engine/loader/GeTextureMap.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/PendingModules.h"
#include "engine/util/GeFormat.h"
#include "base/GeGbk.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/render/NiImageFileReader.h"

namespace {

// One switch for all factories, atomic so that it can be set and read from different threads.
std::atomic<bool> g_showCacheStatistics{false};

// Clamps to 0..255 and drops the fraction: 0.5 gives 127.5 and so 127. A NaN fails both
// comparisons and gives 0.
uint32_t ColourByte(float v) { return v >= 1.0f ? 255u : (v > 0.0f ? static_cast<uint32_t>(v * 255.0f) : 0u); }
// Alpha goes in the top byte, then red, green and blue: opaque r 1, g 0.5, b 0 gives 0xFFFF7F00.
uint32_t ToArgb(const GeColor& c) {
  return ColourByte(c.a) << 24 | ColourByte(c.r) << 16 | ColourByte(c.g) << 8 | ColourByte(c.b);
}

NiTexture::FormatPrefs Prefs(int32_t layout, int32_t alpha, int32_t mipmap) {
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = layout;
  prefs.m_eAlphaFmt = alpha;
  prefs.m_eMipMapped = mipmap;
  return prefs;
}

// Raw pixel kinds: 0 RGBA (4 bytes a pixel), 1 DXT1 (half a byte), 2 DXT5 (one byte).
struct RawKind {
  const NiPixelFormatDesc* format;
  int32_t layout;
  // Bytes per pixel as a fraction, because DXT1 needs half a byte.
  uint64_t numerator, denominator;
};
// An unknown kind leaves out untouched, so a caller passing a variable kind must check the answer
// before using it.
bool GetRawKind(int32_t kind, RawKind& out) {
  switch (kind) {
    case 0: out = {&NiPixelFormatDesc::RGBA32, NiTexture::TRUE_COLOR_32, 4, 1}; return true;
    case 1: out = {&NiPixelFormatDesc::DXT1, NiTexture::COMPRESSED, 1, 2}; return true;
    case 2: out = {&NiPixelFormatDesc::DXT5, NiTexture::COMPRESSED, 1, 1}; return true;
    default: return false;
  }
}

NiPointer<NiPixelData> MakePixelData(uint32_t width, uint32_t height, const uint8_t* pixels, const RawKind& kind) {
  NiPointer<NiPixelData> data = new NiPixelData(width, height, *kind.format, 1, 1);
  // Computed in 64 bits so that large sizes do not overflow, multiplying before dividing: 256 x
  // 256 in DXT1 is 65536 * 1 / 2 = 32768 bytes. The copy is limited to the room in the first mip
  // level, and the caller's buffer must hold the number of bytes copied. With null pixels nothing
  // is copied.
  const uint64_t wanted = uint64_t(width) * height * kind.numerator / kind.denominator;
  const uint64_t room = data->GetSizeInBytes(0);
  uint8_t* target = data->GetPixels(0, 0);
  if (pixels && target) std::memcpy(target, pixels, size_t(wanted < room ? wanted : room));
  return data;
}

NiPointer<NiTexture> MakeSourceTexture(NiPixelData* pixels, const NiTexture::FormatPrefs& prefs) {
  return NiPointer<NiTexture>(NiSourceTexture::Create(pixels, prefs, true));
}

}  // namespace

// ---- TexturePalette

NiObject* TexturePalette::GetTexture(const char* name, NiObject*) {
  if (!name) return nullptr;
  NiPointer<NiTexture> texture = m_pkCache->m_kNamedTextures.Find(name);
  // The cache keeps its own reference, so the object outlives this handle.
  return texture.Get();
}

void TexturePalette::SetTexture(const char* name, NiObject* texture) {
  // Only textures go in; the kind check is what makes the cast below valid.
  if (!name || !NiObject::IsKindOf(NiTexture::ms_RTTI, texture)) return;
  m_pkCache->m_kNamedTextures.Insert(name, static_cast<NiTexture*>(texture));
}

// ---- GeNifNodeCache

NiPointer<NiAVObject> GeNifNodeCache::Get(const std::string& name) {
  // The key is the name as requested, marker included, so "rock.nif" and "rock_mipmap.nif" are two
  // entries although both read the file "rock.nif".
  NiPointer<NiAVObject> hit = m_kCache.Find(name);
  if (hit) return hit;
  NiPointer<NiAVObject> root = Load(name);
  if (!root) return nullptr;
  // Done before the insert, so a root found in the cache already has its level-of-detail data, and
  // so do the clones made from it.
  GeLODData::InstallOn(root);
  return m_kCache.Insert(name, root);
}

NiPointer<NiAVObject> GeNifNodeCache::Load(const std::string& requested) {
  std::string name = requested;
  bool mipmap = false;
  // The marker is a request, not part of the file name: "tree_mipmap.nif" loses 7 characters and
  // loads "tree.nif" with mipmap set for the texture search path. The match is case-sensitive and
  // takes the last occurrence.
  const size_t marker = name.rfind("_mipmap");
  if (marker != std::string::npos) {
    name.erase(marker, 7);
    mipmap = true;
  }
  const size_t dot = name.rfind('.');
  // A name without an extension is refused before any file is opened; the case of the extension
  // does not matter.
  if (dot == std::string::npos || !GbkEqualNoCase(std::string_view(name).substr(dot + 1), "nif")) return nullptr;
  NiNifStream stream;
  stream.SetTextureSearchPath(new CTextureSearchPath(mipmap));
  stream.SetTexturePalette(m_spPalette);
  if (!stream.Load(name.c_str()) || stream.GetObjectCount() == 0) return nullptr;
  // Only the first object of the file is used, and it must be a scene object. The returned handle
  // takes its own reference before the local stream is destroyed.
  NiObject* top = stream.GetObjectAt(0);
  if (!NiObject::IsKindOf(NiAVObject::ms_RTTI, top)) return nullptr;
  return NiPointer<NiAVObject>(static_cast<NiAVObject*>(top));
}

// Each caller gets its own copy, so moving or changing it leaves the cached root as it was loaded.
NiPointer<NiAVObject> GeNifNodeCache::GetClone(const std::string& name) {
  NiPointer<NiAVObject> root = Get(name);
  if (!root) return nullptr;
  NiCloningProcess process(37);
  process.m_eCopyType = NiCloningProcess::COPY_EXACT;
  NiPointer<NiAVObject> clone(static_cast<NiAVObject*>(root->Clone(process)));
  if (!clone) return nullptr;
  // The clone is new to the scene, so its transforms and bounds are brought up to date at time 0
  // before the model bound is stored, followed by its property and effect state.
  clone->Update(0.0f, true);
  clone->StoreModelBound();
  clone->UpdateProperties();
  clone->UpdateEffects();
  return clone;
}

// ---- GeActorManagerCache

NiPointer<NiActorManager> GeActorManagerCache::Get(const std::string& kfmPath, const std::string& modelPath) {
  // Both paths are lowered so that spellings differing in case share one entry. The player names
  // were lowered by the factory's constructor, which the plain comparison below relies on.
  const std::string kfm = GbkToLowerAscii(kfmPath);
  const std::string model = GbkToLowerAscii(modelPath);
  // The KFM's base name: no folder, no extension.
  size_t start = 0;
  // Steps by whole characters because the second byte of a GBK character can equal the backslash,
  // and a bytewise scan would cut the name there. For "actor/hero.kfm" start becomes 6 and the
  // base name ends up as "hero".
  for (size_t i = 0; i < kfm.size(); i += GbkCharLength(kfm, i)) {
    if (kfm[i] == '\\' || kfm[i] == '/' || kfm[i] == ':') start = i + 1;
  }
  std::string base = kfm.substr(start);
  // A bytewise search is enough here: the second byte of a two-byte GBK character is never as low
  // as a dot.
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  bool player = false;
  for (const std::string& name : m_kPlayerNames) player = player || name == base;
  // Players and others have separate caches, both for the managers and for the models beneath
  // them.
  Part& part = player ? m_kPlayers : m_kOthers;

  // The model is part of the key, so one KFM used with two models gives two entries. An empty
  // model, meaning the KFM's own, is an entry of its own too.
  const std::string key = kfm + model;
  NiPointer<NiActorManager> cached = part.cache.Find(key);
  if (!cached) {
    NiPointer<NiActorManager> loaded = Load(kfm, model, part);
    if (loaded) cached = part.cache.Insert(key, loaded);
  }
  if (!cached) return nullptr;
  // The cached manager serves as a template; the caller gets a clone to animate.
  return NiPointer<NiActorManager>(cached->Clone());
}

NiPointer<NiActorManager> GeActorManagerCache::Load(const std::string& kfmPath, const std::string& modelPath,
                                                    Part& part) {
  NiNifStream stream;
  stream.SetTexturePalette(m_spPalette);
  NiKFMToolPtr tool = new NiKFMTool("");
  if (tool->LoadFile(kfmPath.c_str()) != NiKFMTool::KFM_SUCCESS) return nullptr;
  NiPointer<NiActorManager> manager(NiActorManager::Create(tool, kfmPath.c_str(), false, false, &stream));
  if (!manager) return nullptr;
  // An empty path selects the model named inside the KFM, so the tool must have loaded its file by
  // now.
  const std::string model = modelPath.empty() ? std::string(tool->GetModelPath()) : modelPath;
  // A clone from this part's own node cache, since the manager takes the root for itself and the
  // cached one must stay unshared.
  NiPointer<NiAVObject> root = NifCache(part, true)->GetClone(model);
  if (!root || !manager->LoadModelRoot(root)) return nullptr;
  // Comes after the model root is in place, because the sequences animate its nodes.
  manager->LoadSequences(&stream);
  return manager;
}

// Creates the node cache on first use; the lock keeps two threads from both creating it. Sweeping
// and statistics pass create as false, so merely looking never makes one and they must handle
// null. The part keeps ownership of the result.
GeNifNodeCache* GeActorManagerCache::NifCache(Part& part, bool create) {
  std::lock_guard<std::mutex> lock(m_kLock);
  if (!part.nifCache && create) part.nifCache = std::make_unique<GeNifNodeCache>(m_spPalette);
  return part.nifCache.get();
}

// ---- GeAssetFactory

GeAssetFactory::GeAssetFactory(const char* name)
    : m_pkTextures(new GeTextureCache()),
      m_pkPixelData(new GeTimedCache<NiPixelData>(5000, 32)),
      m_spPalette(new TexturePalette(m_pkTextures)),
      m_kName(name ? name : "") {
  // Both caches take the palette, which was itself built on the texture cache. Members are
  // initialised in the order the class declares them, so m_pkTextures has to be declared before
  // m_spPalette.
  m_pkNifNodes = new GeNifNodeCache(m_spPalette);
  m_pkActorManagers = new GeActorManagerCache(m_spPalette);
  double count = 0;
  GeLuaCall("GetPlayerActorManagerCount").Invoke(&GeLuaReadNumber, &count);
  // Bounded: the count comes from a script.
  const int32_t n = count > 0 && count < 4096 ? static_cast<int32_t>(count) : 0;
  for (int32_t i = 0; i < n; ++i) {
    std::string text;
    GeLuaCall("GetPlayerActorManager").Invoke(&GeLuaReadText, &text, i);
    // Lowered to match the base names GeActorManagerCache::Get compares them with.
    m_pkActorManagers->m_kPlayerNames.push_back(GbkToLowerAscii(text));
  }
}

GeAssetFactory::~GeAssetFactory() {
  delete m_pkTextures;
  delete m_pkPixelData;
  delete m_pkNifNodes;
  delete m_pkActorManagers;
}

// Only the key changes: when "ui.dds" is not present it becomes "ui.dds.mipmap", while the loaders
// are still given the original name.
std::string GeAssetFactory::FileKey(const std::string& fileName) {
  return GeFileMgrNdls::Instance()->IsPresent(fileName) ? fileName : fileName + ".mipmap";
}

NiPointer<NiTexture> GeAssetFactory::CreateTextureFromPixels(uint32_t width, uint32_t height, const uint8_t* pixels,
                                                             bool hasAlpha) {
  RawKind kind;
  // The flag selects the layout the caller's bytes must already have: 64 x 64 takes 16384 bytes as
  // RGBA and 4096 as DXT5. Both kinds are known, so the answer needs no check.
  GetRawKind(hasAlpha ? 0 : 2, kind);
  NiPointer<NiPixelData> data = MakePixelData(width, height, pixels, kind);
  return MakeSourceTexture(data, Prefs(kind.layout, NiTexture::ALPHA_DEFAULT, NiTexture::MIP_NO));
}

// Nothing is cached here: each call makes a new texture. Kinds other than 0, 1 and 2 give null.
NiPointer<NiTexture> GeAssetFactory::CreateTexture(uint32_t width, uint32_t height, const uint8_t* pixels,
                                                   int32_t kind) {
  if (kind == 0) return CreateTextureFromPixels(width, height, pixels, true);
  if (kind == 2) return CreateTextureFromPixels(width, height, pixels, false);
  if (kind != 1) return nullptr;
  RawKind raw;
  GetRawKind(1, raw);
  NiPointer<NiPixelData> data = MakePixelData(width, height, pixels, raw);
  return MakeSourceTexture(data, Prefs(raw.layout, NiTexture::ALPHA_DEFAULT, NiTexture::MIP_NO));
}

NiPointer<NiTexture> GeAssetFactory::GetTexture(const char* fileName, bool preload) {
  if (!fileName || !*fileName) return nullptr;
  const std::string key = FileKey(fileName);
  NiPointer<NiTexture> hit = m_pkTextures->m_kFileTextures.Find(key);
  if (hit) return hit;
  NiPointer<NiSourceTexture> texture;
  // The choice is this call's: the loader thread's terrain textures leave the interface's alone.
  texture = NiSourceTexture::CreateFromFile(
      fileName, Prefs(NiTexture::TRUE_COLOR_32, NiTexture::ALPHA_SMOOTH, NiTexture::MIP_NO), preload, false, preload);
  // Without preload the pixels are read now, before the insert, so the read comes before others
  // can find the texture.
  if (!preload && texture) texture->LoadPixelDataFromFile();
  if (!texture) return nullptr;
  return m_pkTextures->m_kFileTextures.Insert(key, texture);
}

NiPointer<NiTexture> GeAssetFactory::CreateNamedTexture(const char* name, NiPixelData* pixels,
                                                        const NiTexture::FormatPrefs& prefs) {
  if (!name) return nullptr;
  // The first texture under a name wins; on a hit the given pixels and preferences are ignored.
  NiPointer<NiTexture> hit = m_pkTextures->m_kNamedTextures.Find(name);
  if (hit) return hit;
  NiPointer<NiTexture> texture = MakeSourceTexture(pixels, prefs);
  if (!texture) return nullptr;
  // Only source textures have a file name to set, hence the kind check before the cast.
  if (NiObject::IsKindOf(NiSourceTexture::ms_RTTI, texture)) static_cast<NiSourceTexture*>(texture.Get())->SetFilename(name);
  return m_pkTextures->m_kNamedTextures.Insert(name, texture);
}

NiPointer<NiTexture> GeAssetFactory::CreateNamedTextureFromPixels(const char* name, uint32_t width, uint32_t height,
                                                                  const uint8_t* pixels, int32_t kind) {
  if (!name) return nullptr;
  // Looked up before the pixels are copied, to spare that work on a hit. The kind is therefore
  // checked only on a miss, and a known name is returned even with an unknown kind.
  NiPointer<NiTexture> hit = m_pkTextures->m_kNamedTextures.Find(name);
  if (hit) return hit;
  RawKind raw;
  if (!GetRawKind(kind, raw)) return nullptr;
  NiPointer<NiPixelData> data = MakePixelData(width, height, pixels, raw);
  return CreateNamedTexture(name, data, Prefs(raw.layout, NiTexture::ALPHA_DEFAULT, NiTexture::MIP_NO));
}

NiPointer<NiTexture> GeAssetFactory::FindNamedTexture(const char* name) {
  return name ? m_pkTextures->m_kNamedTextures.Find(name) : nullptr;
}

NiPointer<NiPixelData> GeAssetFactory::GetPixelData(const char* fileName) {
  if (!fileName || !*fileName) return nullptr;
  const std::string key = FileKey(fileName);
  NiPointer<NiPixelData> hit = m_pkPixelData->Find(key);
  if (hit) return hit;
  // There may be no image reader, in which case the answer is null and nothing is cached.
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  NiPointer<NiPixelData> data = reader ? reader->ReadImageFile(fileName, nullptr) : nullptr;
  if (!data) return nullptr;
  return m_pkPixelData->Insert(key, data);
}

NiPointer<NiAVObject> GeAssetFactory::GetNifNodeClone(const char* fileName) {
  return fileName ? m_pkNifNodes->GetClone(fileName) : nullptr;
}

NiPointer<NiAVObject> GeAssetFactory::GetNifNode(const char* fileName) {
  // This is the shared cached root, not a copy: a change made to it shows in later clones of the
  // same name.
  return fileName ? m_pkNifNodes->Get(fileName) : nullptr;
}

NiPointer<NiActorManager> GeAssetFactory::GetActorManager(const char* kfmPath, const char* modelPath) {
  if (!kfmPath) return nullptr;
  // A null model path becomes the empty one, which selects the KFM's own model.
  return m_pkActorManagers->Get(kfmPath, modelPath ? modelPath : "");
}

void GeAssetFactory::AddComposedSkinGeometry(const char* name, NiRefObject* object) {
  // The first object under a name stays; a later one is ignored until the entry has left the
  // cache.
  if (!name || FindComposedSkinGeometry(name)) return;
  m_kComposedSkin.Insert(name, object);
}

NiPointer<NiRefObject> GeAssetFactory::FindComposedSkinGeometry(const char* name) {
  return name ? m_kComposedSkin.Find(name) : nullptr;
}

void GeAssetFactory::Sweep(uint32_t limit) {
  m_pkTextures->m_kFileTextures.Sweep(limit);
  m_pkTextures->m_kNamedTextures.Sweep(limit);
  m_pkPixelData->Sweep(limit);
  m_pkNifNodes->m_kCache.Sweep(limit);
  for (GeActorManagerCache::Part* part : {&m_pkActorManagers->m_kOthers, &m_pkActorManagers->m_kPlayers}) {
    // Asks without creating, so a part that has loaded no models is passed over.
    if (GeNifNodeCache* nifs = m_pkActorManagers->NifCache(*part, false)) nifs->m_kCache.Sweep(limit);
    part->cache.Sweep(limit);
  }
  m_kComposedSkin.Sweep(limit);
}

void GeAssetFactory::SweepCaches() { Sweep(GeTimedCache<NiTexture>::kSweepLimit); }
void GeAssetFactory::PurgeCaches() { Sweep(GeTimedCache<NiTexture>::kUnlimited); }

std::string GeAssetFactory::FormatStatistics(const char* label) {
  GeActorManagerCache& actors = *m_pkActorManagers;
  size_t nifNodes = 0;
  for (GeActorManagerCache::Part* part : {&actors.m_kOthers, &actors.m_kPlayers}) {
    // Counts only the nodes held for actors; the factory's own node cache has its separate line in
    // the text.
    if (GeNifNodeCache* nifs = actors.NifCache(*part, false)) nifNodes += nifs->m_kCache.GetCount();
  }
  std::string text = std::string(label ? label : "") + " \n Texture Cache Count: " +
                     std::to_string(m_pkTextures->m_kFileTextures.GetCount() + m_pkTextures->m_kNamedTextures.GetCount()) +
                     " \n PixelData Cache Count: " + std::to_string(m_pkPixelData->GetCount()) +
                     " \n NifNode Cache Count: " + std::to_string(m_pkNifNodes->m_kCache.GetCount()) +
                     " \n ActorManager Cache Count: " +
                     std::to_string(actors.m_kOthers.cache.GetCount() + actors.m_kPlayers.cache.GetCount()) +
                     " \n Sequence Cache Count: 0 \n ActorManager Node Count: " + std::to_string(nifNodes) +
                     " \n ComposedSkinGeometry Count: " + std::to_string(m_kComposedSkin.GetCount()) + " \n";
  // The text is drawn from a 512-byte buffer.
  return std::string(GbkCut(text, 511));
}

void GeAssetFactory::DrawStatistics(const char* label, float x, float y, const GeColor& colour) {
  // Tested first, so no text is built while the display is off.
  if (!g_showCacheStatistics.load()) return;
  DrawDebugText(FormatStatistics(label).c_str(), x, y, ToArgb(colour));
}

void GeAssetFactory::SetShowCacheStatistics(bool show) { g_showCacheStatistics.store(show); }
bool GeAssetFactory::GetShowCacheStatistics() { return g_showCacheStatistics.load(); }
