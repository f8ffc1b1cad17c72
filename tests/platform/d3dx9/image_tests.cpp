/*
 * Drives the D3DX image calls from end to end: image files are built in memory or saved from
 * surfaces, loaded into textures or surfaces, then locked and compared with what went in. The
 * helpers reduce a locked level to tightly packed bytes, the form the written DDS texels have, so
 * both sides can be compared directly. One table of DDS kinds feeds both the load test and the
 * truncation test. Results are checked by exact code, which keeps bad arguments
 * (D3DERR_INVALIDCALL) apart from bad file bytes (D3DXERR_INVALIDDATA). The image decoder is set
 * through a free function rather than on the device, so the fixture clears it after each test.
 */
#include <cmath>
#include <cstring>

#include "D3DXFixture.h"
#include "platform/d3d9/D3D9Formats.h"
#include "platform/d3dx9/D3DXImageDecoder.h"
#include "tests/support/DdsWriter.h"
#include "tests/support/PlatformTempDir.h"

namespace {

using namespace d3dxtest;
namespace d9 = platform::d3d9;

// The packed rows (rows of blocks for DXT) of a locked level.
std::vector<uint8_t> Packed(const void* bits, int pitch, D3DFORMAT format, uint32_t width, uint32_t height,
                            uint32_t depth = 1, int slicePitch = 0) {
  // The layout comes from the format and the size, not from the lock, so it gives the bytes a row
  // really holds. The lock's pitch may be larger and serves only to step from row to row.
  d9::SurfaceLayout layout;
  d9::LayoutSurface(format, width, height, 1, layout);
  std::vector<uint8_t> out;
  for (uint32_t z = 0; z < depth; ++z)
    for (uint32_t row = 0; row < layout.rows; ++row) {
      // The casts to size_t make the offset arithmetic wide before it is multiplied. For a 2D
      // level z stays 0, so the default slicePitch of 0 is not used to move anywhere.
      const uint8_t* p = static_cast<const uint8_t*>(bits) + size_t(z) * slicePitch + size_t(row) * pitch;
      // Only the row's own bytes are copied and any padding up to the lock's pitch is dropped. A
      // 16 x 16 DXT1 level gives 4 rows of 4 blocks at 8 bytes, 128 bytes in all.
      out.insert(out.end(), p, p + layout.pitch);
    }
  return out;
}

// Reads one mip level back as packed bytes. The size and format come from the level's own
// description, so the caller need not work out the mip extent.
std::vector<uint8_t> LevelOf(IDirect3DTexture9* t, UINT level) {
  D3DSURFACE_DESC d{};
  t->GetLevelDesc(level, &d);
  D3DLOCKED_RECT r{};
  // EXPECT is used because a gtest ASSERT returns without a value and so does not compile in a
  // function that returns a vector.
  EXPECT_EQ(t->LockRect(level, &r, nullptr, D3DLOCK_READONLY), D3D_OK);
  std::vector<uint8_t> out = Packed(r.pBits, r.Pitch, d.Format, d.Width, d.Height);
  t->UnlockRect(level);
  return out;
}

std::vector<uint8_t> SurfaceBytes(IDirect3DSurface9* s) {
  D3DSURFACE_DESC d{};
  s->GetDesc(&d);
  D3DLOCKED_RECT r{};
  EXPECT_EQ(s->LockRect(&r, nullptr, D3DLOCK_READONLY), D3D_OK);
  std::vector<uint8_t> out = Packed(r.pBits, r.Pitch, d.Format, d.Width, d.Height);
  s->UnlockRect();
  return out;
}

// Writes texel(x, y) to the whole surface as 32-bit words, so the surface must have a four-byte
// format such as A8R8G8B8 or X8R8G8B8. The plain function pointer accepts lambdas only if they
// capture nothing.
void FillSurface(IDirect3DSurface9* s, uint32_t (*texel)(uint32_t x, uint32_t y)) {
  D3DSURFACE_DESC d{};
  s->GetDesc(&d);
  D3DLOCKED_RECT r{};
  // A failure here leaves this helper but not the test that called it; the test goes on with a
  // surface that was not filled.
  ASSERT_EQ(s->LockRect(&r, nullptr, 0), D3D_OK);
  for (uint32_t y = 0; y < d.Height; ++y)
    for (uint32_t x = 0; x < d.Width; ++x) {
      uint32_t v = texel(x, y);
      std::memcpy(static_cast<uint8_t*>(r.pBits) + size_t(y) * r.Pitch + x * 4, &v, 4);
    }
  s->UnlockRect();
}

// A test picture for surfaces of up to 16 x 8 texels: there each channel stays within a byte and
// alpha runs from 255 down to 143, so no texel is close to transparent.
uint32_t Gradient(uint32_t x, uint32_t y) {
  return D3DCOLOR_ARGB(255 - y * 16, x * 15, y * 30, (x + y) * 7);
}

// Describes one DDS file and, at the same time, what D3DX must report for it. At most one of cube
// and volume is set, and depth is 1 unless volume is set.
struct DdsKind {
  const char* name;
  D3DFORMAT format;
  uint32_t width, height, depth, levels;
  bool cube, volume;
};

// The rows cover partial and full mip chains, sizes that are odd or not square, and block formats
// smaller than a block. For example, 8 x 4 with 3 levels stops at 2 x 1, short of the full chain
// of 4, and the 2 x 1 DXT1 image still takes a whole 8-byte block per level.
const DdsKind kDdsKinds[] = {
    {"A8R8G8B8 with mips", D3DFMT_A8R8G8B8, 8, 4, 1, 3, false, false},
    {"X8R8G8B8", D3DFMT_X8R8G8B8, 4, 4, 1, 1, false, false},
    {"R5G6B5 with mips", D3DFMT_R5G6B5, 4, 4, 1, 3, false, false},
    {"L8 of odd size", D3DFMT_L8, 5, 3, 1, 1, false, false},
    {"A8", D3DFMT_A8, 4, 2, 1, 2, false, false},
    {"DXT1 full chain", D3DFMT_DXT1, 16, 16, 1, 5, false, false},
    {"DXT3", D3DFMT_DXT3, 8, 8, 1, 2, false, false},
    {"DXT5 not square", D3DFMT_DXT5, 12, 4, 1, 3, false, false},
    {"DXT1 of two texels", D3DFMT_DXT1, 2, 1, 1, 2, false, false},
    {"A16B16G16R16F", D3DFMT_A16B16G16R16F, 2, 2, 1, 1, false, false},
    {"cube A8R8G8B8", D3DFMT_A8R8G8B8, 4, 4, 1, 3, true, false},
    {"cube DXT1", D3DFMT_DXT1, 8, 8, 1, 1, true, false},
    {"volume A8R8G8B8", D3DFMT_A8R8G8B8, 4, 4, 2, 2, false, true},
};

DdsFile MakeDds(const DdsKind& k) {
  DdsFile f;
  f.format = k.format;
  f.width = k.width;
  f.height = k.height;
  f.depth = k.depth;
  f.levels = k.levels;
  f.cube = k.cube;
  f.volume = k.volume;
  // The pattern is filled in last because the amount of texel data follows from the format, size,
  // level count and flags set above.
  FillDdsPattern(f);
  return f;
}

class PlatformD3DXImage : public D3DXTest {
 protected:
  // Takes out a decoder that a test may have put in. Without this, a later test that expects TGA
  // bytes to be refused would find the decoder still there.
  void TearDown() override {
    platform::d3dx9::SetImageDecoder(nullptr);
    D3DXTest::TearDown();
  }
};

// Loads each kind with the FROM_FILE values, which ask for the file's own size, level count and
// format, so no scaling, conversion or mip generation may touch the texels.
TEST_F(PlatformD3DXImage, DdsKindsLoadAsTheyAre) {
  IDirect3DDevice9* device = Device();
  for (const DdsKind& k : kDdsKinds) {
    DdsFile f = MakeDds(k);
    std::string file = WriteDds(f);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), D3D_OK) << k.name;
    EXPECT_EQ(info.Width, k.width) << k.name;
    EXPECT_EQ(info.Height, k.height) << k.name;
    EXPECT_EQ(info.Depth, k.depth) << k.name;
    EXPECT_EQ(info.MipLevels, k.levels) << k.name;
    EXPECT_EQ(info.Format, k.format) << k.name;
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS) << k.name;
    EXPECT_EQ(info.ResourceType, k.cube ? D3DRTYPE_CUBETEXTURE : k.volume ? D3DRTYPE_VOLUMETEXTURE : D3DRTYPE_TEXTURE);

    // Taken as the file has it, every level's bytes arrive unchanged.
    size_t faceBytes = DdsFaceBytes(f);
    size_t offset = 0;
    // Finds where a level lies in the written texels and compares it there. Faces follow one
    // another, each with its whole mip chain. For the 4 x 4 A8R8G8B8 cube with 3 levels a face
    // takes 64 + 16 + 4 = 84 bytes, so face 2, level 1 starts at 2 * 84 + 64 = 232.
    auto expectLevel = [&](const std::vector<uint8_t>& got, uint32_t face, uint32_t level) {
      size_t at = face * faceBytes;
      for (uint32_t l = 0; l < level; ++l) {
        d9::SurfaceLayout layout;
        d9::LayoutSurface(k.format, d9::LevelExtent(k.width, l), d9::LevelExtent(k.height, l), 1, layout);
        // Only a volume has several slices per level, and their number halves with the level like
        // the other sizes. The 4 x 4 x 2 volume's level 0 takes 64 * 2 = 128 bytes, so level 1
        // starts at 128.
        at += layout.bytes * d9::LevelExtent(k.volume ? k.depth : 1, l);
      }
      // Checked before memcmp so that a level larger than expected fails the test instead of
      // reading past the end of the texels.
      ASSERT_LE(at + got.size(), f.texels.size());
      EXPECT_EQ(std::memcmp(got.data(), f.texels.data() + at, got.size()), 0) << k.name << " face " << face << " level "
                                                                              << level;
    };
    (void)offset;
    if (k.cube) {
      Com<IDirect3DCubeTexture9> cube;
      ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_FROM_FILE,
                                                        D3DX_FROM_FILE, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED,
                                                        D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &cube),
                D3D_OK)
          << k.name;
      EXPECT_EQ(cube->GetLevelCount(), k.levels);
      for (UINT face = 0; face < 6; ++face)
        for (UINT level = 0; level < k.levels; ++level) {
          D3DSURFACE_DESC d{};
          cube->GetLevelDesc(level, &d);
          D3DLOCKED_RECT r{};
          ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), level, &r, nullptr, D3DLOCK_READONLY), D3D_OK);
          // The bytes are copied out before the unlock, since r.pBits may not be used after it.
          expectLevel(Packed(r.pBits, r.Pitch, d.Format, d.Width, d.Height), face, level);
          cube->UnlockRect(D3DCUBEMAP_FACES(face), level);
        }
    } else if (k.volume) {
      Com<IDirect3DVolumeTexture9> volume;
      ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_FROM_FILE,
                                                          D3DX_FROM_FILE, D3DX_FROM_FILE, D3DX_FROM_FILE, 0,
                                                          D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                          D3DX_DEFAULT, 0, nullptr, nullptr, &volume),
                D3D_OK)
          << k.name;
      for (UINT level = 0; level < k.levels; ++level) {
        D3DVOLUME_DESC d{};
        volume->GetLevelDesc(level, &d);
        D3DLOCKED_BOX b{};
        ASSERT_EQ(volume->LockBox(level, &b, nullptr, D3DLOCK_READONLY), D3D_OK);
        // The depth and slice pitch of the locked box let Packed walk the slices as well as the
        // rows. A volume has no faces, hence face 0.
        expectLevel(Packed(b.pBits, b.RowPitch, d.Format, d.Width, d.Height, d.Depth, b.SlicePitch), 0, level);
        volume->UnlockBox(level);
      }
    } else {
      Com<IDirect3DTexture9> texture;
      ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_FROM_FILE,
                                                    D3DX_FROM_FILE, D3DX_FROM_FILE, 0, D3DFMT_FROM_FILE,
                                                    D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                    &texture),
                D3D_OK)
          << k.name;
      EXPECT_EQ(texture->GetLevelCount(), k.levels) << k.name;
      for (UINT level = 0; level < k.levels; ++level) expectLevel(LevelOf(texture.get(), level), 0, level);
    }
  }
}

// Uses the short call, which takes no size, level or format, and checks what it chooses: a full
// mip chain in the file's own format. The expected colours are worked out from a picture with a
// red half and a blue half.
TEST_F(PlatformD3DXImage, DefaultsGiveFullMipChainsAndKeepDxt) {
  IDirect3DDevice9* device = Device();
  // One DXT5 level of two flat halves: the generated levels stay DXT5 and average the halves.
  DdsFile f;
  f.format = D3DFMT_DXT5;
  f.width = f.height = 8;
  std::vector<float> texels(8 * 8 * 4);
  Com<IDirect3DTexture9> source;
  // This scratch texture only serves to encode the picture: its level is filled from A8R8G8B8 and
  // its DXT5 bytes become the texels of the DDS file.
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT5, D3DPOOL_SCRATCH, &source, nullptr), D3D_OK);
  Com<IDirect3DSurface9> level0;
  ASSERT_EQ(source->GetSurfaceLevel(0, &level0), D3D_OK);
  std::vector<uint32_t> argb(64);
  // The left four columns are opaque red and the right four are blue with alpha 128. The edge
  // falls between two 4 x 4 blocks, so each block has a single colour and the encoding adds little
  // error of its own.
  for (uint32_t i = 0; i < 64; ++i) argb[i] = (i % 8) < 4 ? 0xFFFF0000u : 0x800000FFu;
  RECT all{0, 0, 8, 8};
  // The source pitch is 32 because a row is 8 texels of 4 bytes. Source and target have the same
  // size, so D3DX_FILTER_NONE is enough.
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(level0.get(), nullptr, nullptr, argb.data(), D3DFMT_A8R8G8B8, 32, nullptr, &all,
                                      D3DX_FILTER_NONE, 0),
            D3D_OK);
  f.texels = SurfaceBytes(level0.get());
  std::string file = WriteDds(f);
  Com<IDirect3DTexture9> texture;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, file.data(), UINT(file.size()), &texture), D3D_OK);
  // The levels are 8, 4, 2 and 1 texels wide, so the chain has 4 and level 3 is the last.
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  D3DSURFACE_DESC d{};
  texture->GetLevelDesc(3, &d);
  EXPECT_EQ(d.Format, D3DFMT_DXT5);
  EXPECT_EQ(d.Width, 1u);
  // Level 0 must match the file byte for byte, which shows that it was copied rather than decoded
  // and encoded again.
  EXPECT_EQ(LevelOf(texture.get(), 0), f.texels);
  // The 1x1 level, read back as A8R8G8B8: half red, half blue, alpha between 255 and 128.
  Com<IDirect3DSurface9> last, readBack;
  ASSERT_EQ(texture->GetSurfaceLevel(3, &last), D3D_OK);
  ASSERT_EQ(device->CreateOffscreenPlainSurface(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &readBack, nullptr), D3D_OK);
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(readBack.get(), nullptr, nullptr, last.get(), nullptr, nullptr,
                                       D3DX_FILTER_NONE, 0),
            D3D_OK);
  std::vector<uint8_t> px = SurfaceBytes(readBack.get());  // B, G, R, A
  // The averages are (255 + 0) / 2 = 127.5 for red and blue and (255 + 128) / 2 = 191.5 for alpha.
  // The margins leave room for the colour steps of DXT5, whose endpoints have only 5 or 6 bits per
  // channel.
  EXPECT_NEAR(px[2], 128, 12);
  EXPECT_NEAR(px[0], 128, 12);
  EXPECT_NEAR(px[1], 0, 8);
  EXPECT_NEAR(px[3], 192, 6);

  // A block-format file whose sizes are neither whole blocks nor powers of two is widened to blocks.
  DdsFile odd;
  odd.format = D3DFMT_DXT5;
  odd.width = 6;
  odd.height = 10;
  FillDdsPattern(odd);
  std::string oddFile = WriteDds(odd);
  Com<IDirect3DTexture9> widened;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, oddFile.data(), UINT(oddFile.size()), D3DX_FROM_FILE,
                                                D3DX_FROM_FILE, D3DX_FROM_FILE, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED,
                                                D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &widened),
            D3D_OK);
  widened->GetLevelDesc(0, &d);
  // The width goes from 6 to 8 and the height from 10 to 12, the next multiples of 4. The 12 shows
  // that the size is not rounded to a power of two.
  EXPECT_EQ(d.Width, 8u);
  EXPECT_EQ(d.Height, 12u);
  EXPECT_EQ(d.Format, D3DFMT_DXT5);
}

// Cuts each file to every length short of its own and loads what is left. A cut DDS file must
// always be refused, while a cut PNG or JPEG may load only if its picture is still complete.
TEST_F(PlatformD3DXImage, EveryTruncationOfEachKindIsRefused) {
  IDirect3DDevice9* device = Device();
  std::vector<std::pair<std::string, std::string>> files;
  for (const DdsKind& k : kDdsKinds) files.emplace_back(k.name, WriteDds(MakeDds(k)));
  // PNG and JPEG of a small surface.
  Com<IDirect3DSurface9> surface;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr), D3D_OK);
  FillSurface(surface.get(), Gradient);
  for (D3DXIMAGE_FILEFORMAT format : {D3DXIFF_PNG, D3DXIFF_JPG}) {
    Com<ID3DXBuffer> saved;
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&saved, format, surface.get(), nullptr, nullptr), D3D_OK);
    std::vector<uint8_t> bytes = BytesOf(saved.get());
    files.emplace_back(format == D3DXIFF_PNG ? "PNG" : "JPEG", std::string(bytes.begin(), bytes.end()));
  }
  for (const auto& [name, whole] : files) {
    // The uncut file loaded in the same way gives the picture that a successful load of a cut file
    // must equal. Cube and volume files are loaded here as plain 2D textures too, and only one
    // level is asked for.
    Com<IDirect3DTexture9> reference;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, whole.data(), UINT(whole.size()), D3DX_FROM_FILE,
                                                  D3DX_FROM_FILE, 1, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &reference),
              D3D_OK)
        << name;
    std::vector<uint8_t> expected = LevelOf(reference.get(), 0);
    for (size_t n = 0; n < whole.size(); ++n) {
      // The copy has its own buffer, so a read past the cut leaves that buffer instead of quietly
      // finding the rest of the real file.
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(n));  // exactly n bytes
      D3DXIMAGE_INFO info{};
      HRESULT infoResult = D3DXGetImageInfoFromFileInMemory(cut.data(), UINT(n), &info);
      Com<IDirect3DTexture9> texture;
      HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device, cut.data(), UINT(n), D3DX_FROM_FILE, D3DX_FROM_FILE, 1,
                                                       0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                       D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
      // No bytes at all count as a bad argument, not as a damaged file, so this length has its own
      // error code.
      if (n == 0) {
        EXPECT_EQ(hr, D3DERR_INVALIDCALL) << name;
        continue;
      }
      if (SUCCEEDED(hr)) {
        // Only the bytes after the image may go (a PNG's closing chunk): the image is whole.
        EXPECT_EQ(LevelOf(texture.get(), 0), expected) << name << " cut to " << n;
      } else {
        EXPECT_EQ(hr, D3DXERR_INVALIDDATA) << name << " cut to " << n;
        EXPECT_FALSE(texture);
      }
      // For a DDS file the header says how many bytes must follow, so even a cut in a level that
      // was not asked for is an error, for the info call as well. The info result is not checked
      // for PNG and JPEG, whose size and format stand near the start of the file and may survive a
      // cut.
      if (name != "PNG" && name != "JPEG") {
        EXPECT_EQ(infoResult, D3DXERR_INVALIDDATA) << name << " cut to " << n;
        EXPECT_EQ(hr, D3DXERR_INVALIDDATA) << name << " cut to " << n;
      }
    }
  }
}

TEST_F(PlatformD3DXImage, DamagedHeadersAreRefused) {
  // Takes the file description by value, so the damage done for one case does not reach the next.
  // The damage is applied to the finished bytes, after a well-formed file has been written.
  auto dds = [](DdsFile f, void (*damage)(std::string&)) {
    FillDdsPattern(f);
    std::string s = WriteDds(f);
    damage(s);
    return s;
  };
  auto setWord = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  };
  DdsFile base;
  base.width = base.height = 16;
  // Five levels are the full chain for 16 texels: 16, 8, 4, 2, 1. A count of 6 is therefore the
  // smallest one that is too large.
  base.levels = 5;
  // Offsets count from the start of the file, so they include the four magic bytes: the header
  // size is at 4, the width at 16, the level count at 28 and the red mask at 92. Values are
  // little-endian, so the bytes 0x20, 0x4E read as 0x4E20 = 20000.
  const struct {
    const char* name;
    // The JPEG and PNG strings are built with an explicit length. The JPEG one holds a zero byte
    // at which a constructor without a length would stop.
    std::string bytes;
  } cases[] = {
      {"zero width", dds(base, [](std::string& s) { s[16] = s[17] = 0; })},
      {"oversized", dds(base, [](std::string& s) { s[16] = 0x20; s[17] = 0x4E; })},  // 20000 wide
      {"mips past log2 + 1", dds(base, [](std::string& s) { s[28] = 6; })},
      {"DX10 header", dds(base, [](std::string& s) {
         // Eight bytes replace the pixel format's flags and its four-character code. The flag
         // value 4 says that the code is the one to read.
         const char dx10[] = {0x04, 0, 0, 0, 'D', 'X', '1', '0'};
         s.replace(80, 8, dx10, 8);
       })},
      {"unknown masks", dds(base, [](std::string& s) { s[92] = 0x0F; })},
      {"header size", dds(base, [](std::string& s) { s[4] = 100; })},
      {"cube without all faces", dds(base, [](std::string& s) {
         // The two bytes read as 0x0600: 0x0200 marks a cube map and 0x0400 is its +x face. The
         // other five face bits are missing, and the loader takes only complete cubes.
         s[112] = 0x00;
         s[113] = 0x06;  // cube map with +x only
       })},
      {"JPEG garbage", std::string("\xFF\xD8\xFF\x00garbage after the start of image", 36)},
      {"PNG signature only", std::string("\x89PNG\r\n\x1A\n", 8)},
      {"no image at all", std::string("just some text that is not an image")},
  };
  (void)setWord;
  IDirect3DDevice9* device = Device();
  for (const auto& c : cases) {
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(c.bytes.data(), UINT(c.bytes.size()), &info), D3DXERR_INVALIDDATA)
        << c.name;
    Com<IDirect3DTexture9> texture;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, c.bytes.data(), UINT(c.bytes.size()), &texture),
              D3DXERR_INVALIDDATA)
        << c.name;
  }
  // Null data is an error of the caller, so it gives D3DERR_INVALIDCALL even though a size is
  // passed.
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(nullptr, 10, nullptr), D3DERR_INVALIDCALL);
  // A 2D image makes no cube map.
  std::string plain = dds(base, [](std::string&) {});
  Com<IDirect3DCubeTexture9> cube;
  EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemory(device, plain.data(), UINT(plain.size()), &cube), D3DXERR_INVALIDDATA);
}

// Saves a surface, loads the file into a second surface of the same format and compares the bytes.
// PNG has to return them exactly, and JPEG may differ by up to 24 per channel.
TEST_F(PlatformD3DXImage, PngAndJpegRoundTrips) {
  IDirect3DDevice9* device = Device();
  Com<IDirect3DSurface9> argb, xrgb;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &argb, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &xrgb, nullptr), D3D_OK);
  FillSurface(argb.get(), Gradient);
  FillSurface(xrgb.get(), [](uint32_t x, uint32_t y) { return D3DCOLOR_XRGB(x * 16, y * 32, 128); });
  const struct {
    const char* name;
    IDirect3DSurface9* surface;
    D3DXIMAGE_FILEFORMAT format;
    // The format reported for the file, which need not be the surface's own: X8R8G8B8 has no alpha
    // to keep, so its files are reported as 24-bit R8G8B8.
    D3DFORMAT infoFormat;
    int tolerance;  // per channel
  } cases[] = {
      {"PNG with alpha", argb.get(), D3DXIFF_PNG, D3DFMT_A8R8G8B8, 0},
      {"PNG without alpha", xrgb.get(), D3DXIFF_PNG, D3DFMT_R8G8B8, 0},
      {"JPEG", xrgb.get(), D3DXIFF_JPG, D3DFMT_R8G8B8, 24},
  };
  for (const auto& c : cases) {
    Com<ID3DXBuffer> file;
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&file, c.format, c.surface, nullptr, nullptr), D3D_OK) << c.name;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file->GetBufferPointer(), file->GetBufferSize(), &info), D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, c.format) << c.name;
    EXPECT_EQ(info.Format, c.infoFormat) << c.name;
    EXPECT_EQ(info.Width, 16u);
    EXPECT_EQ(info.Height, 8u);
    EXPECT_EQ(info.MipLevels, 1u);
    D3DSURFACE_DESC d{};
    c.surface->GetDesc(&d);
    Com<IDirect3DSurface9> back;
    // The second surface takes the format of the first, so the bytes can be compared one by one
    // with no conversion in the test.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 8, d.Format, D3DPOOL_SYSTEMMEM, &back, nullptr), D3D_OK);
    D3DXIMAGE_INFO loadInfo{};
    ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(back.get(), nullptr, nullptr, file->GetBufferPointer(),
                                              file->GetBufferSize(), nullptr, D3DX_FILTER_NONE, 0, &loadInfo),
              D3D_OK)
        << c.name;
    EXPECT_EQ(loadInfo.Width, 16u);
    std::vector<uint8_t> a = SurfaceBytes(c.surface), b = SurfaceBytes(back.get());
    ASSERT_EQ(a.size(), b.size());
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      if (d.Format == D3DFMT_X8R8G8B8 && i % 4 == 3) continue;  // the unused byte
      worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    EXPECT_LE(worst, c.tolerance) << c.name;
  }
  // A rectangle of the surface.
  RECT part{4, 2, 12, 6};
  Com<ID3DXBuffer> file;
  ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_PNG, argb.get(), nullptr, &part), D3D_OK);
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file->GetBufferPointer(), file->GetBufferSize(), &info), D3D_OK);
  EXPECT_EQ(info.Width, 8u);
  EXPECT_EQ(info.Height, 4u);
  // Before this call file still holds the PNG of the rectangle. After the refusal it must be
  // empty, so a caller cannot take the earlier picture for the result.
  EXPECT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_BMP, argb.get(), nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_FALSE(file);
}

// Saves the back buffer by file name and loads it again, with names whose case and slashes differ
// from those on disk.
TEST_F(PlatformD3DXImage, ScreenshotsOfTheBackBufferGoToFiles) {
  TempDir dir;
  ASSERT_EQ(mkdir("screenshots", 0755), 0);
  IDirect3DDevice9* device = Device();
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(10, 200, 30), 1.0f, 0), D3D_OK);
  Com<IDirect3DSurface9> back;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  // The folder was made in lower case, yet the name has capitals and a backslash. The checks below
  // look for the lower-case name with a forward slash, so both are converted on the way to the
  // disk.
  ASSERT_EQ(D3DXSaveSurfaceToFileA("Screenshots\\Shot1.png", D3DXIFF_PNG, back.get(), nullptr, nullptr), D3D_OK);
  ASSERT_EQ(D3DXSaveSurfaceToFileA("Screenshots\\Shot1.jpg", D3DXIFF_JPG, back.get(), nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(TempDir::Exists("screenshots/shot1.png"));
  // No temporary file of this name may remain beside the finished picture.
  EXPECT_FALSE(TempDir::Exists("screenshots/shot1.png.tmp"));
  // The folder does not exist and is not created for the caller: the save fails with E_FAIL.
  EXPECT_EQ(D3DXSaveSurfaceToFileA("missing\\Shot2.png", D3DXIFF_PNG, back.get(), nullptr, nullptr), E_FAIL);
  // Read back through the file call.
  Com<IDirect3DTexture9> texture;
  D3DXIMAGE_INFO info{};
  // The name is written in yet another case and must still find the same file.
  // D3DX_DEFAULT_NONPOW2 keeps the picture's own size, and no filter is needed.
  ASSERT_EQ(D3DXCreateTextureFromFileExA(device, "screenshots\\SHOT1.PNG", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                         1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0,
                                         &info, nullptr, &texture),
            D3D_OK);
  EXPECT_EQ(info.Width, 64u);
  std::vector<uint8_t> px = LevelOf(texture.get(), 0);
  // X8R8G8B8 lies in memory as B, G, R, X, so the clear colour (10, 200, 30) reads back as 30,
  // 200, 10. PNG is lossless, so the values are exact.
  EXPECT_EQ(px[0], 30);
  EXPECT_EQ(px[1], 200);
  EXPECT_EQ(px[2], 10);
  // A file that cannot be found has its own code, different from the one for a file that holds bad
  // data.
  EXPECT_EQ(D3DXCreateTextureFromFileExA(device, "screenshots\\none.png", 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                         D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3DERR_NOTAVAILABLE);
}

TEST_F(PlatformD3DXImage, SurfaceCopiesConvertFilterAndExtractAlpha) {
  IDirect3DDevice9* device = Device();
  Com<IDirect3DTexture9> source;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &source, nullptr), D3D_OK);
  Com<IDirect3DSurface9> src;
  ASSERT_EQ(source->GetSurfaceLevel(0, &src), D3D_OK);
  // Alpha is x * 60 + y * 5, which runs from 0 to 195 and differs for each of the 16 texels, so a
  // misplaced texel shows up. The colour is the same everywhere.
  FillSurface(src.get(), [](uint32_t x, uint32_t y) { return D3DCOLOR_ARGB(x * 60 + y * 5, 255, 0, 0); });

  // The alpha mask of an imageset: an A8 copy in system memory.
  Com<IDirect3DTexture9> mask;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8, D3DPOOL_SYSTEMMEM, &mask, nullptr), D3D_OK);
  Com<IDirect3DSurface9> dst;
  ASSERT_EQ(mask->GetSurfaceLevel(0, &dst), D3D_OK);
  RECT whole{0, 0, 4, 4};
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(dst.get(), nullptr, &whole, src.get(), nullptr, &whole, D3DX_FILTER_NONE, 0),
            D3D_OK);
  std::vector<uint8_t> alpha = SurfaceBytes(dst.get());
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(alpha[y * 4 + x], x * 60 + y * 5);

  // Scaled: TRIANGLE averages 2x2 footprints, POINT repeats texels.
  Com<IDirect3DSurface9> small, big;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8, D3DPOOL_SYSTEMMEM, &small, nullptr), D3D_OK);
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(small.get(), nullptr, nullptr, src.get(), nullptr, nullptr, D3DX_FILTER_TRIANGLE,
                                       0),
            D3D_OK);
  std::vector<uint8_t> averaged = SurfaceBytes(small.get());
  EXPECT_EQ(averaged[0], (0 + 60 + 5 + 65) / 4 + 1);  // 32.5 rounds up
  // The four alphas add up to 650, and adding 2 before the division rounds 162.5 up to 163.
  EXPECT_EQ(averaged[3], (130 + 190 + 135 + 195 + 2) / 4);
  ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8, D3DPOOL_SYSTEMMEM, &big, nullptr), D3D_OK);
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(big.get(), nullptr, nullptr, src.get(), nullptr, nullptr, D3DX_FILTER_POINT, 0),
            D3D_OK);
  std::vector<uint8_t> repeated = SurfaceBytes(big.get());
  // Doubling the size makes each source texel cover 2 x 2 targets, so target (7, 7) comes from
  // source (3, 3), and targets 1 and 2 of the first row come from sources 0 and 1.
  EXPECT_EQ(repeated[8 * 7 + 7], 3 * 60 + 3 * 5);
  EXPECT_EQ(repeated[1], 0);
  EXPECT_EQ(repeated[2], 60);

  // A colour key turns its texels transparent black.
  Com<IDirect3DSurface9> keyed;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &keyed, nullptr), D3D_OK);
  // The key has alpha 1 * 60 + 1 * 5 = 65, which only texel (1, 1) has. The texels share one
  // colour, so the alpha must take part in the comparison or the whole picture would be cleared.
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(keyed.get(), nullptr, nullptr, src.get(), nullptr, nullptr, D3DX_FILTER_NONE,
                                       D3DCOLOR_ARGB(65, 255, 0, 0)),
            D3D_OK);
  std::vector<uint8_t> k = SurfaceBytes(keyed.get());
  uint32_t texel;
  std::memcpy(&texel, &k[(1 * 4 + 1) * 4], 4);
  EXPECT_EQ(texel, 0u);
  // Texel (2, 1) has the key's colour but alpha 2 * 60 + 5 = 125, so it must come through
  // unchanged.
  std::memcpy(&texel, &k[(1 * 4 + 2) * 4], 4);
  EXPECT_EQ(texel, D3DCOLOR_ARGB(125, 255, 0, 0));

  // Surfaces D3DX cannot touch are refused without a call the device would complain about.
  Com<IDirect3DTexture9> unlockable;
  // A texture in the default pool that is not dynamic cannot be locked, so its texels can be
  // neither written nor read. It is tried below as the target and then as the source.
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &unlockable, nullptr), D3D_OK);
  Com<IDirect3DSurface9> fixed;
  ASSERT_EQ(unlockable->GetSurfaceLevel(0, &fixed), D3D_OK);
  EXPECT_EQ(D3DXLoadSurfaceFromSurface(fixed.get(), nullptr, nullptr, src.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXLoadSurfaceFromSurface(dst.get(), nullptr, nullptr, fixed.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0),
            D3DERR_INVALIDCALL);
  // One column wider than the 4 x 4 target. The rectangle is refused, not clipped.
  RECT outside{0, 0, 5, 4};
  EXPECT_EQ(D3DXLoadSurfaceFromSurface(dst.get(), nullptr, &outside, src.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0),
            D3DERR_INVALIDCALL);
  // Here 9 stands in the place of the filter, and it is not one of the D3DX filter values.
  EXPECT_EQ(D3DXLoadSurfaceFromSurface(dst.get(), nullptr, nullptr, src.get(), nullptr, nullptr, 9, 0),
            D3DERR_INVALIDCALL);
}

// Largest difference per channel between two A8R8G8B8 images (colour of opaque texels only when asked).
int WorstChannelError(const std::vector<uint32_t>& a, const std::vector<uint8_t>& bBytes, bool withAlpha,
                      bool opaqueOnly = false) {
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // Texels with alpha below 128 become transparent black in DXT1, so their colour cannot be
    // compared with the source.
    if (opaqueOnly && (a[i] >> 24) < 128) continue;
    for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
      // Shifting by 8 * c gives blue, green, red and then alpha, the same order in which bBytes
      // holds them. Stopping at 3 therefore leaves out alpha.
      int x = int((a[i] >> (8 * c)) & 0xFF);
      int y = bBytes[i * 4 + size_t(c)];
      worst = std::max(worst, std::abs(x - y));
    }
  }
  return worst;
}

// Encodes a smooth picture into each DXT format, decodes it through a surface copy and bounds the
// largest error. DXT1 is checked in its own way, as it keeps only one bit of alpha.
TEST_F(PlatformD3DXImage, DxtEncodingStaysWithinTolerance) {
  IDirect3DDevice9* device = Device();
  // The terrain's specular composite: 256 x 256 A8R8G8B8 rows of 1024 bytes into a block format.
  std::vector<uint32_t> argb(256 * 256);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) argb[y * 256 + x] = D3DCOLOR_ARGB(x, y, (x + y) / 2, 255 - y);
  RECT all{0, 0, 256, 256};
  const struct {
    D3DFORMAT format;
    // DXT3 stores alpha in 4 bits, so its values are 17 apart and the nearest is at most 8 away,
    // within the 9 allowed. DXT5 interpolates between two 8-bit alphas per block and gets a
    // tighter limit. The DXT1 alpha value is not read.
    int colorTolerance, alphaTolerance;
  } cases[] = {{D3DFMT_DXT5, 12, 4}, {D3DFMT_DXT3, 12, 9}, {D3DFMT_DXT1, 12, 0}};
  for (const auto& c : cases) {
    Com<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(256, 256, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    Com<IDirect3DSurface9> level, back;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(level.get(), nullptr, nullptr, argb.data(), D3DFMT_A8R8G8B8, 1024, nullptr,
                                        &all, D3DX_DEFAULT, 0),
              D3D_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(256, 256, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &back, nullptr), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(back.get(), nullptr, nullptr, level.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    std::vector<uint8_t> decoded = SurfaceBytes(back.get());
    EXPECT_LE(WorstChannelError(argb, decoded, false, c.format == D3DFMT_DXT1), c.colorTolerance) << c.format;
    if (c.format != D3DFMT_DXT1) {
      int worstAlpha = 0;
      for (size_t i = 0; i < argb.size(); ++i) worstAlpha = std::max(worstAlpha, std::abs(int(argb[i] >> 24) - decoded[i * 4 + 3]));
      EXPECT_LE(worstAlpha, c.alphaTolerance) << c.format;
    } else {
      // Punch-through: alpha below one half is transparent black, the rest opaque.
      for (size_t i = 0; i < argb.size(); ++i) {
        bool opaque = (argb[i] >> 24) >= 128;
        ASSERT_EQ(decoded[i * 4 + 3], opaque ? 255 : 0) << i;
        // The source red is y, so on all rows but the first a zero here shows that the colour
        // really was cleared along with the alpha.
        if (!opaque) {
          ASSERT_EQ(decoded[i * 4 + 2], 0) << i;
        }
      }
    }
  }
  // Flat 5:6:5 colours come back exactly.
  std::vector<uint32_t> flat(16, D3DCOLOR_XRGB(255, 0, 255));
  Com<IDirect3DSurface9> block;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, &block, nullptr), D3D_OK);
  RECT four{0, 0, 4, 4};
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(block.get(), nullptr, nullptr, flat.data(), D3DFMT_X8R8G8B8, 16, nullptr, &four,
                                      D3DX_FILTER_NONE, 0),
            D3D_OK);
  Com<IDirect3DSurface9> back;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &back, nullptr), D3D_OK);
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(back.get(), nullptr, nullptr, block.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0),
            D3D_OK);
  EXPECT_EQ(WorstChannelError(flat, SurfaceBytes(back.get()), false), 0);
  // DXT rectangles lie on blocks.
  RECT unaligned{0, 0, 3, 3};
  EXPECT_EQ(D3DXLoadSurfaceFromMemory(block.get(), nullptr, &unaligned, flat.data(), D3DFMT_X8R8G8B8, 16, nullptr,
                                      &four, D3DX_FILTER_NONE, 0),
            D3DERR_INVALIDCALL);
}

// A stand-in for the engine's reader: "GETGA" + width + height bytes + B, G, R, A texels.
bool FakeTgaDecoder(const void* bytes, size_t size, platform::d3dx9::DecodedImage& out) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  // The size is tested first so that neither memcmp nor the two size bytes read past the input.
  // With exactly 7 bytes the texels are simply empty.
  if (size < 7 || std::memcmp(p, "GETGA", 5) != 0) return false;
  out.fileFormat = D3DXIFF_TGA;
  out.format = D3DFMT_A8R8G8B8;
  out.width = p[5];
  out.height = p[6];
  out.texels.assign(p + 7, p + size);
  return true;
}

// Accepts any input and reports success with fewer bytes than its own width, height and format
// call for, so only a check made by the caller can stop it.
bool LyingDecoder(const void*, size_t, platform::d3dx9::DecodedImage& out) {
  out.format = D3DFMT_A8R8G8B8;
  out.width = 4;
  out.height = 4;
  out.texels.assign(10, 0);  // 64 bytes are due
  return true;
}

TEST_F(PlatformD3DXImage, TgaAndBmpNeedTheEngineDecoder) {
  IDirect3DDevice9* device = Device();
  // The header gives 2 x 2 texels, so 2 * 2 * 4 = 16 bytes follow it. The first info call runs
  // with no decoder set and must refuse the same bytes that are accepted afterwards.
  std::string tga = std::string("GETGA\x02\x02", 7) + std::string(16, '\x7F');
  D3DXIMAGE_INFO info{};
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(tga.data(), UINT(tga.size()), &info), D3DXERR_INVALIDDATA);
  platform::d3dx9::SetImageDecoder(FakeTgaDecoder);
  ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(tga.data(), UINT(tga.size()), &info), D3D_OK);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
  EXPECT_EQ(info.Width, 2u);
  Com<IDirect3DTexture9> texture;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, tga.data(), UINT(tga.size()), &texture), D3D_OK);
  // No level count was given, so the chain is full: 2 x 2 and 1 x 1. The decoder supplied only the
  // first of them.
  EXPECT_EQ(texture->GetLevelCount(), 2u);
  EXPECT_EQ(LevelOf(texture.get(), 0), std::vector<uint8_t>(16, 0x7F));
  // The decoder's answer is checked before it is used.
  std::string wrongSize = std::string("GETGA\x02\x02", 7) + std::string(15, '\x7F');
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(wrongSize.data(), UINT(wrongSize.size()), &info), D3DXERR_INVALIDDATA);
  // The width byte is 0, so the explicit length is needed to keep the bytes from there on. No
  // texel data is due for an empty image, so it is the size itself that must be refused.
  std::string empty = std::string("GETGA\x00\x02", 7);
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(empty.data(), UINT(empty.size()), &info), D3DXERR_INVALIDDATA);
  platform::d3dx9::SetImageDecoder(LyingDecoder);
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(tga.data(), UINT(tga.size()), &info), D3DXERR_INVALIDDATA);
}

TEST_F(PlatformD3DXImage, TextureSizesFormatsAndPoolsFollowTheRequestAndTheDevice) {
  // A 12 x 6 PNG.
  IDirect3DDevice9* device = Device();
  Com<IDirect3DSurface9> surface;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(12, 6, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr), D3D_OK);
  FillSurface(surface.get(), Gradient);
  Com<ID3DXBuffer> png;
  ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&png, D3DXIFF_PNG, surface.get(), nullptr, nullptr), D3D_OK);
  // The bytes belong to png, which lives until the end of the test, so they stay valid while the
  // devices below are replaced.
  const void* data = png->GetBufferPointer();
  UINT size = png->GetBufferSize();

  // D3DX_DEFAULT rounds 12 x 6 up to 16 x 8, with 5 levels (16, 8, 4, 2, 1), while the NONPOW2
  // value keeps 12 x 6, with 4 (12, 6, 3, 1). Sizes given as numbers are not rounded. The adapter
  // can overrule a request: sm2 rounds up anyway, nonpow2conditional keeps 12 x 6 for one level
  // but not for a chain, and noa8 gets A8R8G8B8 in place of A8.
  const struct {
    const char* adapter;
    UINT width, levels;
    D3DFORMAT format;
    UINT expectWidth, expectHeight, expectLevels;
    D3DFORMAT expectFormat;
  } cases[] = {
      {"sm3", D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_UNKNOWN, 16, 8, 5, D3DFMT_A8R8G8B8},
      {"sm3", D3DX_DEFAULT_NONPOW2, 0, D3DFMT_UNKNOWN, 12, 6, 4, D3DFMT_A8R8G8B8},
      {"sm3", D3DX_FROM_FILE, D3DX_FROM_FILE, D3DFMT_FROM_FILE, 12, 6, 1, D3DFMT_A8R8G8B8},
      {"sm3", 32, 1, D3DFMT_R5G6B5, 32, 6, 1, D3DFMT_R5G6B5},
      {"sm2", D3DX_DEFAULT_NONPOW2, 1, D3DFMT_UNKNOWN, 16, 8, 1, D3DFMT_A8R8G8B8},
      {"nonpow2conditional", D3DX_DEFAULT_NONPOW2, 1, D3DFMT_UNKNOWN, 12, 6, 1, D3DFMT_A8R8G8B8},
      {"nonpow2conditional", D3DX_DEFAULT_NONPOW2, 0, D3DFMT_UNKNOWN, 16, 8, 5, D3DFMT_A8R8G8B8},
      {"noa8", D3DX_DEFAULT, 1, D3DFMT_A8, 16, 8, 1, D3DFMT_A8R8G8B8},
  };
  for (const auto& c : cases) {
    // The device is dropped before the D3D object it was made from, and then both are made anew
    // for this row's adapter. The old device pointer must not be used after this, so it is fetched
    // again.
    device_.Reset();
    d3d_.Reset();
    D3D(c.adapter);
    device = Device();
    Com<IDirect3DTexture9> texture;
    D3DXIMAGE_INFO info{};
    // The special values are passed for the height as well as the width. With a width given as a
    // number, the height is the picture's own 6.
    UINT height = c.width == D3DX_DEFAULT || c.width == D3DX_DEFAULT_NONPOW2 || c.width == D3DX_FROM_FILE ? c.width : 6;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, data, size, c.width, height, c.levels, 0, c.format,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr,
                                                  &texture),
              D3D_OK)
        << c.adapter << " " << c.width;
    D3DSURFACE_DESC d{};
    texture->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Width, c.expectWidth) << c.adapter << " " << c.width;
    EXPECT_EQ(d.Height, c.expectHeight) << c.adapter << " " << c.width;
    EXPECT_EQ(texture->GetLevelCount(), c.expectLevels) << c.adapter << " " << c.width;
    EXPECT_EQ(d.Format, c.expectFormat) << c.adapter << " " << c.width;
    // The info describes the file, so it stays 12 even where the texture became 16 or 32 wide.
    EXPECT_EQ(info.Width, 12u);
  }
  // The default pool is filled through a copy in system memory; a volume from a 2D image is one
  // slice deep.
  Com<IDirect3DTexture9> inDefault;
  // A width and height of 0 ask for the default sizes. This runs on the device left by the last
  // row of the table.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, data, size, 0, 0, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT,
                                                D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &inDefault),
            D3D_OK);
  D3DSURFACE_DESC d{};
  inDefault->GetLevelDesc(0, &d);
  EXPECT_EQ(d.Pool, D3DPOOL_DEFAULT);
  Com<IDirect3DVolumeTexture9> volume;
  ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemory(device, data, size, &volume), D3D_OK);
  D3DVOLUME_DESC vd{};
  volume->GetLevelDesc(0, &vd);
  EXPECT_EQ(vd.Depth, 1u);
  // The volume call without sizes also rounds the width of 12 up to 16.
  EXPECT_EQ(vd.Width, 16u);
}

}  // namespace
