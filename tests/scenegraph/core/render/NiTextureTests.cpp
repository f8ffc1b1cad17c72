/*
 * Exercises textures from file block to device data. Most loading tests lay out a NIF file in
 * memory with the fixture's helpers, load it through a stream and compare the resulting texture,
 * often after saving it again; others create textures directly and watch what a recording renderer
 * is asked for. File lookups go through a hook that answers from a set of names, so a test decides
 * which images exist. The hook and the preloading and destroy switches are static state, which the
 * fixture puts back after each test. The last tests use real files and the engine's own image
 * reader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/stream/NiFile.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingRenderer.h"

using namespace rendertest;
using niftest::RecordingRenderer;

namespace {

// The access hook is a plain function pointer and carries no context, so the names it consults
// have to live in static storage. The set outlasts a test, which is why SetUp empties it.
std::set<std::string>& ExistingFiles() {
  static std::set<std::string> files;
  return files;
}

// The whole path must match character for character, including case and slash direction; the
// access mode is ignored.
bool TestAccess(const char* path, uint32_t) { return ExistingFiles().count(path) != 0; }

class TextureTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    ExistingFiles().clear();
    // From here on a file exists only if a test put its name in the set. Tests that touch real
    // files have to remove the hook first.
    NiFile::SetAccessHook(&TestAccess);
  }
  void TearDown() override {
    NiFile::SetAccessHook(nullptr);
    // Both switches are static, so a test that turned one off would otherwise change the outcome
    // of the tests that run after it.
    NiSourceTexture::SetUsePreloading(true);
    NiSourceTexture::SetDestroyAppDataFlag(true);
    RenderTest::TearDown();
  }

  // Source-texture fields after the named-object part in a file of the given version.
  static void SourceFields(NifBlockWriter& w, uint32_t v, bool external, int32_t nameIndex, const std::string& name,
                           int32_t pixelLink, bool persistent = false, bool isStatic = true) {
    w.U8(external ? 1 : 0);
    if (v >= Version(20, 1, 0, 1)) {
      w.I32(nameIndex);
    } else {
      w.Text(name);
    }
    // After the pixel link come the format preferences: pixel layout 2, mipmapped 1 and alpha
    // format 0, followed by the static byte.
    w.I32(pixelLink).U32(2).U32(1).U32(0).U8(isStatic ? 1 : 0);
    // The two trailing bytes arrived in different versions: first the hint to load directly to the
    // renderer, then the persistent data flag. A byte too many or too few would put the reader out
    // of step with the block.
    if (v >= Version(10, 1, 0, 103)) w.U8(1);
    if (v >= Version(20, 2, 0, 4)) w.U8(persistent ? 1 : 0);
  }
  // A file of external source textures, one block per name.
  static NifFileLayout ExternalFile(uint32_t v, const std::vector<std::string>& names) {
    NifFileLayout f;
    f.version = v;
    f.types = {"NiSourceTexture"};
    f.strings = names;
    for (size_t i = 0; i < names.size(); ++i) {
      NifBlockWriter w(f);
      w.NamedPart(-1, {});
      // The loop index serves as the string index too, so block i names names[i]. The link of -1
      // means that no pixel block belongs to the texture.
      SourceFields(w, v, true, int32_t(i), names[i], -1);
      f.blocks.push_back({0, false, w.Bytes(), -1});
      // Each block is a root, so GetObjectAt(i) returns the texture of names[i].
      f.roots.push_back(uint32_t(i));
    }
    return f;
  }
};

TEST_F(TextureTest, SourceTextureBlocksOfEveryVersion) {
  for (uint32_t v : {Version(10, 1, 0, 102), Version(10, 1, 0, 103), Version(20, 2, 0, 3), Version(20, 3, 0, 9)}) {
    SCOPED_TRACE(std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." +
                 std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF));
    NifFileLayout f = ExternalFile(v, {"Textures/Wall.dds"});
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
    auto* t = NiDynamicCast<NiSourceTexture>(in.GetObjectAt(0));
    ASSERT_NE(t, nullptr);
    // Loading keeps the spelling of the file, forward slash included, whereas CreateFromFile
    // rewrites the name with backslashes.
    EXPECT_STREQ(t->GetFilename().c_str(), "Textures/Wall.dds");
    EXPECT_EQ(t->GetFormatPreferences().m_ePixelLayout, 2);
    EXPECT_EQ(t->GetFormatPreferences().m_eMipMapped, 1);
    EXPECT_EQ(t->GetFormatPreferences().m_eAlphaFmt, 0);
    EXPECT_TRUE(t->GetStatic());
    EXPECT_EQ(t->GetLoadDirectToRendererHint(), v >= Version(10, 1, 0, 103));
    EXPECT_FALSE(t->GetPersistentSourceRendererDataFlag());
    EXPECT_EQ(t->GetSourcePixelData(), nullptr);
    NiPointer<NiObject> again = Resave(t);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(t->IsEqual(again));
  }
}

TEST_F(TextureTest, EmbeddedImagesLinkTheirPixelsOrPersistentData) {
  const uint32_t v = Version(20, 3, 0, 9);
  for (bool persistent : {false, true}) {
    NifFileLayout f;
    f.version = v;
    f.types = {"NiSourceTexture", persistent ? "NiPersistentSrcTextureRendererData" : "NiPixelData"};
    f.strings = {"inside.tga"};
    NifBlockWriter t(f);
    t.NamedPart(-1, {});
    // Not external, so the texture takes its image from block 1 through the link. The persistent
    // flag has to agree with the type chosen for that block above.
    SourceFields(t, v, false, 0, "", 1, persistent);
    NifBlockWriter p(f);
    p.U32(1).U8(32).U32(0xFFFFFFFF).U32(0).U8(1).U32(0).U8(0);
    for (uint32_t i = 0; i < 4; ++i) p.U32(i).U32(0).U8(8).U8(0);
    // One level of 4 x 2 pixels at 4 bytes each makes the 32 bytes written at the end.
    p.I32(-1).U32(1).U32(4).U32(4).U32(2).U32(0).U32(32);
    // The persistent form has an extra word on each side of the word 1 that follows.
    if (persistent) p.U32(32);
    p.U32(1);
    if (persistent) p.U32(0);
    for (int i = 0; i < 32; ++i) p.U8(uint8_t(i));
    f.blocks = {{0, false, t.Bytes(), -1}, {1, false, p.Bytes(), -1}};
    // Only the texture is a root; the pixel block is reached through its link.
    f.roots = {0};
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
    auto* texture = static_cast<NiSourceTexture*>(in.GetObjectAt(0));
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetHeight(), 2u);
    // The data lands in exactly one of the two places, and the size checks above hold for both.
    EXPECT_EQ(texture->GetSourcePixelData() != nullptr, !persistent);
    EXPECT_EQ(texture->GetPersistentSourceRendererData() != nullptr, persistent);
    NiPointer<NiObject> again = Resave(texture);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(texture->IsEqual(again));
  }
}

TEST_F(TextureTest, FilesNamingOneExternalImageShareOneTexture) {
  // This is the one path that exists. It is the folder of the NIF file joined with the image name,
  // with slashes turned: "models\house.nif" and "textures/wall.dds" give
  // "models\textures\wall.dds".
  ExistingFiles().insert("models\\textures\\wall.dds");
  NiPointer<NiDefaultTexturePalette> palette = new NiDefaultTexturePalette;
  const uint32_t v = Version(20, 3, 0, 9);
  NiNifStream first;
  // Both streams must get the same palette before they load, since it is the only thing that
  // connects them.
  first.SetTexturePalette(palette);
  first.SetSearchPath("models\\house.nif");
  ASSERT_TRUE(Load(first, BuildNif(ExternalFile(v, {"textures/wall.dds", "other.dds"}))));
  NiNifStream second;
  second.SetTexturePalette(palette);
  second.SetSearchPath("models\\tree.nif");
  ASSERT_TRUE(Load(second, BuildNif(ExternalFile(v, {"TEXTURES\\WALL.DDS", "textures/wall.dds"}))));
  NiObject* shared = first.GetObjectAt(0);
  EXPECT_STREQ(static_cast<NiSourceTexture*>(shared)->GetPlatformFilename().c_str(), "models\\textures\\wall.dds");
  // Block 1 of the second file spells the name as the first file did, so the texture already in
  // the palette takes the place of the one just read.
  EXPECT_EQ(second.GetObjectAt(1), shared);
  // Palette names match exactly: the name in other case has its own texture.
  EXPECT_NE(second.GetObjectAt(0), shared);
  // Nothing exists for the other name: it keeps its own texture and joins no palette.
  EXPECT_EQ(palette->GetTexture("other.dds", nullptr), nullptr);
  // A stand-in keeps its own links and flags.
  EXPECT_EQ(static_cast<NiSourceTexture*>(shared)->GetSourcePixelData(), nullptr);
}

TEST_F(TextureTest, TwoBlocksOfOneFileShareTheirImage) {
  ExistingFiles().insert("wall.dds");
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(ExternalFile(Version(20, 3, 0, 9), {"wall.dds", "wall.dds"}))));
  // No palette is handed to the stream here, yet the second block still ends up as the same object
  // as the first.
  EXPECT_EQ(in.GetObjectAt(0), in.GetObjectAt(1));
}

TEST_F(TextureTest, LoadedTexturesMakeDeviceDataWhenPreloading) {
  // Constructing the renderer is enough for textures to use it; nothing below passes it on.
  NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(ExternalFile(Version(20, 3, 0, 9), {"a.dds"}))));
  EXPECT_NE(static_cast<NiSourceTexture*>(in.GetObjectAt(0))->GetRendererData(), nullptr);
  NiSourceTexture::SetUsePreloading(false);
  NiNifStream later;
  ASSERT_TRUE(Load(later, BuildNif(ExternalFile(Version(20, 3, 0, 9), {"b.dds"}))));
  EXPECT_EQ(static_cast<NiSourceTexture*>(later.GetObjectAt(0))->GetRendererData(), nullptr);
  // The single call belongs to a.dds, which shows that loading b.dds did not ask the renderer at
  // all.
  EXPECT_EQ(renderer->Count("CreateSourceTextureData"), 1u);
}

TEST_F(TextureTest, CreationFollowsPreloadingAndTheDestroySwitch) {
  // Without a renderer textures are made and nothing else happens.
  NiSourceTexturePtr plain = NiSourceTexture::CreateFromFile("maps/town//wall.dds");
  ASSERT_NE(plain, nullptr);
  // Slashes become backslashes and a doubled one collapses, so "maps/town//wall.dds" reads
  // "maps\town\wall.dds".
  EXPECT_STREQ(plain->GetFilename().c_str(), "maps\\town\\wall.dds");
  EXPECT_STREQ(plain->GetPlatformFilename().c_str(), "maps\\town\\wall.dds");
  // With neither pixels nor device data there is nothing to take a size from, and the result is 0.
  EXPECT_EQ(plain->GetWidth(), 0u);

  NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
  NiPixelDataPtr pixels = new NiPixelData(8, 4, NiPixelFormatDesc::RGBA32);
  NiSourceTexturePtr dropped = NiSourceTexture::Create(pixels);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->GetSourcePixelData(), nullptr);  // static: pixels dropped for the device copy
  EXPECT_EQ(dropped->GetWidth(), 8u);                 // now from the device data

  NiSourceTexturePtr kept = new NiSourceTexture;
  // Only the static flag differs from the texture above: one that may change keeps its pixels even
  // though device data was made. The flag has to be set before CreateRendererData, which decides
  // about dropping them.
  kept->SetStatic(false);
  kept->SetSourcePixelData(pixels);
  ASSERT_TRUE(kept->CreateRendererData());
  EXPECT_EQ(kept->GetSourcePixelData(), pixels.Get());

  // With the switch off even a static texture keeps its pixels. The test's own pointer has kept
  // the image alive since the first texture let go of it.
  NiSourceTexture::SetDestroyAppDataFlag(false);
  NiSourceTexturePtr switchedOff = NiSourceTexture::Create(pixels);
  EXPECT_EQ(switchedOff->GetSourcePixelData(), pixels.Get());

  // With preloading on, a refusal by the renderer makes creation fail as a whole and return null.
  // With preloading off the renderer isn't asked, so the same refusal does not matter.
  renderer->createTextureResult = false;
  EXPECT_EQ(NiSourceTexture::CreateFromFile("refused.dds"), nullptr);
  NiSourceTexture::SetUsePreloading(false);
  // The smart pointer owns the new texture for the length of the check and then releases it.
  EXPECT_NE(NiSourceTexturePtr(NiSourceTexture::CreateFromFile("later.dds")), nullptr);
}

TEST_F(TextureTest, ATextureThatLostItsPixelsAndNamesNoFileIsNotSaved) {
  NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
  NiPixelDataPtr pixels = new NiPixelData(8, 4, NiPixelFormatDesc::RGBA32);
  NiSourceTexturePtr dropped = NiSourceTexture::Create(pixels);
  ASSERT_EQ(dropped->GetSourcePixelData(), nullptr);  // gone to the device
  NiSourceTexturePtr kept = new NiSourceTexture;
  // Nobody calls CreateRendererData on this texture, so its pixels stay although a renderer
  // exists.
  kept->SetSourcePixelData(pixels);
  NiSourceTexturePtr named = NiSourceTexture::CreateFromFile("maps\\wall.dds");
  NiPointer<NiNode> node = new NiNode;

  NiNifStream out;
  char* buffer = nullptr;
  uint32_t size = 0;
  // The node could be saved by itself, but one texture without an image fails the whole save and
  // no buffer is handed out.
  for (NiObject* top : {static_cast<NiObject*>(node), static_cast<NiObject*>(dropped)}) out.InsertObject(top);
  EXPECT_FALSE(out.SaveToBuffer(buffer, size));
  EXPECT_EQ(out.GetLastError(), uint32_t(NiNifStream::NIF_CANNOT_SAVE));
  EXPECT_EQ(buffer, nullptr);
  {
    TempDir dir;
    // This save goes to a real file in the temporary folder, so the hook that knows only listed
    // names must be out of the way.
    NiFile::SetAccessHook(nullptr);
    EXPECT_FALSE(out.Save("lost.nif")) << "a file save reports it as well";
  }

  // The same stream saves a texture holding its pixels, or naming its file, again.
  for (NiSourceTexture* good : {kept.Get(), named.Get()}) {
    // The texture that cannot be saved is still in the stream and would fail this save too.
    out.RemoveAllObjects();
    out.InsertObject(good);
    ASSERT_TRUE(out.SaveToBuffer(buffer, size));
    // The caller owns a buffer that was saved successfully and frees it with NiMemFree.
    NiMemFree(buffer);
    buffer = nullptr;
  }
}

TEST_F(TextureTest, RenderedTexturesNeedPowerOfTwoSizesUnlessAllowed) {
  struct Case {
    uint32_t width, height, flags;
    bool made;
  };
  // Flag 0x4 or 0x8 lifts the size rule, 0x2 does not. 1 counts as a power of two and 0 does not,
  // so 64 x 0 is refused, while 0 x 0 passes under 0x8 because sizes go unchecked there.
  const Case cases[] = {
      {128, 64, 0, true},  {100, 64, 0, false}, {100, 64, 0x4, true}, {100, 64, 0x8, true},
      {64, 0, 0, false},   {0, 0, 0x8, true},   {1, 1, 0, true},      {64, 96, 0x2, false},
  };
  NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
  for (const Case& c : cases) {
    renderer->flags = c.flags;
    NiRenderedTexturePtr t = NiRenderedTexture::Create(c.width, c.height, renderer);
    EXPECT_EQ(t != nullptr, c.made) << c.width << "x" << c.height << " flags " << c.flags;
    if (t) {
      EXPECT_EQ(t->GetWidth(), c.width);
      EXPECT_EQ(t->GetBuffer()->GetHeight(), c.height);
    }
  }
  // The size is fine in these two; a renderer that refuses and a missing renderer each give null.
  renderer->createRenderedResult = false;
  EXPECT_EQ(NiRenderedTexture::Create(64, 64, renderer), nullptr);
  EXPECT_EQ(NiRenderedTexture::Create(64, 64, nullptr), nullptr);
}

// Works only for images 32 pixels wide with 4 bytes per pixel, and reads the first level. The
// first byte in memory becomes the lowest byte of the result, whatever the byte order of the
// machine: FF 00 00 FF gives 0xFF0000FF.
uint32_t PixelAt(NiPixelData* image, uint32_t x, uint32_t y, uint32_t face = 0) {
  const uint8_t* p = image->GetPixels(0, face) + (y * 32 + x) * 4;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

TEST_F(TextureTest, ErrorImages) {
  // 4 without the high bit gives no image, while 0x80000004 below does. 0x8000000A has the high
  // bit but gives none either.
  EXPECT_EQ(NiTexture::GetErrorImage(nullptr, 4), nullptr);
  EXPECT_EQ(NiTexture::GetErrorImage(nullptr, 0x8000000A), nullptr);
  NiPixelData* red = NiTexture::GetErrorImage(nullptr, 0x80000004);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetWidth(0), 32u);
  EXPECT_EQ(red->GetHeight(0), 32u);
  EXPECT_EQ(PixelAt(red, 0, 0), 0xFF0000FFu);    // red, alpha in the highest byte
  // The probes at 0 and 16 fall into different quarters of the 32 x 32 image, whose two colours
  // alternate like a chessboard.
  EXPECT_EQ(PixelAt(red, 16, 0), 0xFF00FFFFu);   // yellow
  EXPECT_EQ(PixelAt(red, 16, 16), 0xFF0000FFu);  // bottom right is A again
  // The same pointer comes back, so the image is cached and not built again.
  EXPECT_EQ(NiTexture::GetErrorImage(nullptr, 0x80000004), red);
  NiPixelData* cube = NiTexture::GetErrorImage(nullptr, 0x80000009);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->GetNumFaces(), 6u);
  EXPECT_EQ(PixelAt(cube, 31, 0, 5), 0xFFFFFF00u);  // cyan on the last face

  // A new default format releases the cache; new images use it.
  NiPixelDataPtr held = red;
  NiTexture::SetDefaultTextureFormat(NiPixelFormatDesc::BGRA8888);
  NiPixelData* again = NiTexture::GetErrorImage(nullptr, 0x80000004);
  // The extra reference keeps the old image alive. Without it the new one could be allocated at
  // the same address and this comparison would mean nothing.
  EXPECT_NE(again, held.Get());
  // The bytes are now blue, green, red, alpha: 00 00 FF FF.
  EXPECT_EQ(PixelAt(again, 0, 0), 0xFFFF0000u);  // red now in the third byte

  // A replaced generator is called; null restores the default one.
  NiTexture::SetErrorImageGenerator([](NiTexture*, uint32_t) -> NiPixelData* { return nullptr; });
  EXPECT_EQ(NiTexture::GetErrorImage(nullptr, 0x80000004), nullptr);
  NiTexture::SetErrorImageGenerator(nullptr);
  // Swapping the generator leaves the cached images alone, so the default one returns the image
  // made before.
  EXPECT_EQ(NiTexture::GetErrorImage(nullptr, 0x80000004), again);
}

TEST_F(TextureTest, OldCubeMapsCombineTheirSixFaces) {
  const uint32_t v = Version(10, 3, 0, 5);
  NifFileLayout f;
  f.version = v;
  f.types = {"NiSourceCubeMap", "NiPixelData"};
  NifBlockWriter c(f);
  c.NamedPart(-1, {});
  c.U8(0);
  for (int i = 0; i < 6; ++i) c.U32(0);  // no face names
  // The six faces are separate blocks, 1 to 6, linked in face order.
  for (int i = 0; i < 6; ++i) c.I32(1 + i);
  c.U32(6).U32(2).U32(3).U8(1);
  f.blocks.push_back({0, false, c.Bytes(), -1});
  for (int face = 0; face < 6; ++face) {
    NifBlockWriter p(f);
    p.U32(1).U8(32).U32(0xFFFFFFFF).U32(0).U8(1).U32(0);
    for (uint32_t i = 0; i < 4; ++i) p.U32(i).U32(0).U8(8).U8(0);
    p.I32(-1).U32(1).U32(4).U32(2).U32(2).U32(0).U32(16);
    // The 96 bytes all differ, so a face in the wrong place would show: face 3 starts at 3 * 16 =
    // 48 and face 5 ends at 5 * 16 + 15 = 95.
    for (int i = 0; i < 16; ++i) p.U8(uint8_t(face * 16 + i));
    f.blocks.push_back({1, false, p.Bytes(), -1});
  }
  f.roots = {0};
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  auto* cube = NiDynamicCast<NiSourceCubeMap>(in.GetObjectAt(0));
  ASSERT_NE(cube, nullptr);
  NiPixelData* pixels = cube->GetSourcePixelData();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->GetNumFaces(), 6u);
  EXPECT_EQ(pixels->GetWidth(0), 2u);
  EXPECT_EQ(pixels->GetPixels(0, 3)[0], 48);
  EXPECT_EQ(pixels->GetPixels(0, 5)[15], 95);
  // Saved newest: the block of a source texture with the combined image.
  NiPointer<NiObject> again = Resave(cube);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(cube->IsEqual(again));
  EXPECT_EQ(static_cast<NiSourceCubeMap*>(again.Get())->GetSourcePixelData()->GetNumFaces(), 6u);
}

TEST_F(TextureTest, EngineReaderReadsNifImages) {
  TempDir dir;
  NiFile::SetAccessHook(nullptr);
  // A level argument of 0 asks for a mipmapped image, as the reader reports further down.
  NiPixelDataPtr image = new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32, 0);
  // The face size covers the smaller levels too, so the comparison after reading never meets unset
  // bytes.
  for (uint32_t i = 0; i < image->GetFaceSize(); ++i) image->GetPixels()[i] = uint8_t(i);
  {
    NiNifStream out;
    out.InsertObject(image);
    ASSERT_TRUE(out.Save("image.nif"));
    NiNifStream two;
    two.InsertObject(image);
    two.InsertObject(new NiPixelData(1, 1, NiPixelFormatDesc::RGBA32));
    ASSERT_TRUE(two.Save("two.nif"));
    NiNifStream node;
    node.InsertObject(new NiNode);
    ASSERT_TRUE(node.Save("node.nif"));
  }
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  ASSERT_NE(reader, nullptr);
  NiPixelDataPtr read = reader->ReadImageFile("image.nif", nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsEqual(image));
  NiPixelFormatDesc format;
  bool mipmapped = false;
  uint32_t width = 0, height = 0, faces = 0;
  // The name is in upper case on purpose: neither the extension check nor the file lookup depends
  // on case here.
  ASSERT_TRUE(reader->ReadImageFileInfo("IMAGE.NIF", format, mipmapped, width, height, faces));
  EXPECT_EQ(width, 4u);
  EXPECT_EQ(height, 4u);
  EXPECT_TRUE(mipmapped);
  EXPECT_EQ(faces, 1u);
  EXPECT_TRUE(format == NiPixelFormatDesc::RGBA32);
  // The reader wants a file whose only object is pixel data. Two images, a node, a missing file
  // and a different extension each give null.
  EXPECT_EQ(reader->ReadImageFile("two.nif", nullptr), nullptr);
  EXPECT_EQ(reader->ReadImageFile("node.nif", nullptr), nullptr);
  EXPECT_EQ(reader->ReadImageFile("missing.nif", nullptr), nullptr);
  EXPECT_EQ(reader->ReadImageFile("image.dds", nullptr), nullptr);
  EXPECT_FALSE(reader->ReadImageFileInfo("node.nif", format, mipmapped, width, height, faces));

  // A source texture reads its file through the engine reader.
  NiSourceTexture::SetUsePreloading(false);
  NiSourceTexturePtr texture = NiSourceTexture::CreateFromFile("image.nif");
  // With preloading off, creation only records the name; the pixels arrive with this call.
  texture->LoadPixelDataFromFile();
  ASSERT_NE(texture->GetSourcePixelData(), nullptr);
  EXPECT_EQ(texture->GetWidth(), 4u);
}

TEST_F(TextureTest, ConvertPixelDataOnlyCopiesEqualFormats) {
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  NiPixelDataPtr source = new NiPixelData(4, 4, NiPixelFormatDesc::PAL8, 2);
  const NiPalette::Entry entries[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  source->SetPalette(new NiPalette(false, 2, entries));
  // A mark in the second level, so that a copy of the first level alone would be noticed.
  source->GetPixels(1)[0] = 42;
  EXPECT_TRUE(reader->CanConvertPixelData(NiPixelFormatDesc::PAL8, NiPixelFormatDesc::PAL8));
  EXPECT_FALSE(reader->CanConvertPixelData(NiPixelFormatDesc::PAL8, NiPixelFormatDesc::RGBA32));
  EXPECT_EQ(reader->ConvertPixelData(*source, NiPixelFormatDesc::RGBA32, nullptr, false), nullptr);
  // A destination that is the source itself is simply returned.
  EXPECT_EQ(reader->ConvertPixelData(*source, NiPixelFormatDesc::PAL8, source, false), source.Get());
  NiPixelDataPtr dest = new NiPixelData(4, 4, NiPixelFormatDesc::PAL8, 2);
  // The destination has the same size, levels and format, so it is filled and returned, and it
  // receives the palette as well.
  EXPECT_EQ(reader->ConvertPixelData(*source, NiPixelFormatDesc::PAL8, dest, false), dest.Get());
  EXPECT_EQ(dest->GetPixels(1)[0], 42);
  ASSERT_NE(dest->GetPalette(), nullptr);
  EXPECT_TRUE(dest->GetPalette()->IsEqual(source->GetPalette()));
  NiPixelDataPtr smaller = new NiPixelData(2, 2, NiPixelFormatDesc::PAL8);
  NiPixelDataPtr copy = reader->ConvertPixelData(*source, NiPixelFormatDesc::PAL8, smaller, false);
  ASSERT_NE(copy, nullptr);
  // A 2 x 2 image cannot hold the 4 x 4 source, so a new image is made, which the caller has to
  // hold.
  EXPECT_NE(copy.Get(), smaller.Get());
  EXPECT_TRUE(copy->IsEqual(source));
}

}  // namespace
