/*
 * Exercises a Direct3D 9 device through its COM interfaces: creating textures, buffers and
 * surfaces, locking them, clearing them and copying between them. A test takes a device from the
 * fixture, makes a call, and checks both the HRESULT and the validation messages the call left
 * behind, which are two separate results: a call can succeed and still be reported. Messages are
 * checked right after the call they belong to, so that one case does not spill into the next. The
 * depth/stencil tests instead keep a second copy of the surface's bytes, apply the same clears to
 * it texel by texel, and compare it with the device's memory.
 */
#include <cstring>

#include "D3D9Fixture.h"
#include "platform/d3d9/D3D9Formats.h"

namespace {

using namespace d3d9test;

// Adds nothing to the base fixture but a suite name; device_ and d3d_, which some tests reset
// themselves, are inherited.
class PlatformD3D9Resource : public D3D9Test {};

// Reads one 32-bit texel as a number, 0xAARRGGBB for the A8R8G8B8 layout. The lock must start at
// the surface's origin and x and y are not checked. With a pitch of 32, texel (2, 2) is at byte 2
// * 32 + 2 * 4 = 72. memcpy avoids any demand on the pointer's alignment.
uint32_t TexelAt(const D3DLOCKED_RECT& locked, int x, int y) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
  return v;
}

TEST_F(PlatformD3D9Resource, TextureLevelsPitchesAndBlocks) {
  IDirect3DDevice9* device = Device();
  Com<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(64, 16, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  // Zero levels asks for the whole chain: the width goes 64, 32, 16, 8, 4, 2, 1, which makes
  // seven. The height reaches 1 at level 4 and stays there, so level 6 is 1 x 1.
  EXPECT_EQ(texture->GetLevelCount(), 7u);
  D3DSURFACE_DESC d{};
  ASSERT_EQ(texture->GetLevelDesc(6, &d), D3D_OK);
  EXPECT_EQ(d.Width, 1u);
  EXPECT_EQ(d.Height, 1u);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(locked.Pitch, 16 * 8);  // one row of sixteen 8-byte blocks
  std::memset(locked.pBits, 0xAB, size_t(locked.Pitch) * 4);  // all four block rows
  EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
  // A part of a compressed level can be locked when its edges fall on blocks. Here x 32 is block 8
  // and y 8 is block row 2, so the part begins 2 * 128 + 8 * 8 = 320 bytes into the level.
  RECT quarter{32, 8, 64, 16};
  ASSERT_EQ(texture->LockRect(0, &locked, &quarter, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[0], 0xAB);
  EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
  // The right and bottom edges are multiples of 4, but the left edge at 2 cuts through a block,
  // which is enough for a refusal.
  RECT unaligned{2, 0, 8, 4};
  EXPECT_EQ(texture->LockRect(0, &locked, &unaligned, 0), D3DERR_INVALIDCALL);
  ExpectOneValidation("whole 4x4 blocks");

  Com<IDirect3DTexture9> plain;
  ASSERT_EQ(device->CreateTexture(3, 5, 1, 0, D3DFMT_A8, D3DPOOL_SYSTEMMEM, &plain, nullptr), D3D_OK);
  ASSERT_EQ(plain->LockRect(0, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(locked.Pitch, 4);  // 3 bytes, rounded to 4
  plain->UnlockRect(0);
  // The alignment is changed before the second texture is created, so the same 3-byte row now
  // takes 64 bytes instead of 4.
  pt::SetD3D9PitchAlignment(64);
  Com<IDirect3DTexture9> wide;
  ASSERT_EQ(device->CreateTexture(3, 5, 1, 0, D3DFMT_A8, D3DPOOL_SYSTEMMEM, &wide, nullptr), D3D_OK);
  ASSERT_EQ(wide->LockRect(0, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(locked.Pitch, 64);
  wide->UnlockRect(0);
}

// Which locks a texture level allows, by pool and usage, and what they cost in the log.
TEST_F(PlatformD3D9Resource, TextureLockRules) {
  IDirect3DDevice9* device = Device();
  struct Case {
    const char* what;
    DWORD usage;
    D3DPOOL pool;
    DWORD flags;
    HRESULT expected;
    // Null where the lock must stay silent, otherwise a piece of the expected message. It is
    // independent of the result: a discard lock on a managed texture succeeds and is reported all
    // the same.
    const char* validation;
  } cases[] = {
      {"managed", 0, D3DPOOL_MANAGED, 0, D3D_OK, nullptr},
      {"managed read-only", 0, D3DPOOL_MANAGED, D3DLOCK_READONLY, D3D_OK, nullptr},
      {"system memory", 0, D3DPOOL_SYSTEMMEM, 0, D3D_OK, nullptr},
      {"dynamic discard", D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, D3DLOCK_DISCARD, D3D_OK, nullptr},
      {"static default texture", 0, D3DPOOL_DEFAULT, 0, D3DERR_INVALIDCALL, "cannot be locked"},
      {"render target", D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0, D3DERR_INVALIDCALL, "cannot be locked"},
      {"discard on managed", 0, D3DPOOL_MANAGED, D3DLOCK_DISCARD, D3D_OK, "not dynamic"},
      {"discard and read-only", D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, D3DLOCK_DISCARD | D3DLOCK_READONLY,
       D3DERR_INVALIDCALL, "both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Com<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, c.usage, D3DFMT_A8R8G8B8, c.pool, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, c.flags), c.expected);
    if (c.expected == D3D_OK) {
      EXPECT_NE(locked.pBits, nullptr);
      EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    } else {
      // The rectangle starts out zeroed, so this checks that a refused lock hands out no pointer.
      EXPECT_EQ(locked.pBits, nullptr);
    }
    if (c.validation) {
      ExpectOneValidation(c.validation);
    } else {
      EXPECT_EQ(Joined(TakeValidation()), "");
    }
  }
  // Twice locked, unlocked without a lock, written through a read-only lock.
  Com<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  // The surface is a view of the texture's level 0, not a copy, so the two share one lock state.
  Com<IDirect3DSurface9> level;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(level->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);  // the same memory
  ExpectOneValidation("locked already");
  // Unlocking through the surface ends the lock taken through the texture. That leaves the
  // texture's own unlock on the next line without a lock to end.
  EXPECT_EQ(level->UnlockRect(), D3D_OK);
  EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
  ExpectOneValidation("not locked");
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Flipping a bit changes the byte whatever it held, so the write can be noticed by comparing
  // contents. The unlock still succeeds; the write is reported as a message.
  static_cast<uint8_t*>(locked.pBits)[5] ^= 1;
  EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
  ExpectOneValidation("READONLY");
  // The level is unlocked at this point, so the refusal that follows comes from the switch alone.
  pt::D3D9FailNth(pt::D3D9Fail::Lock, 1);
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(Joined(TakeValidation()), "");  // a failure switch is not the caller's fault
}

TEST_F(PlatformD3D9Resource, BufferLockRules) {
  IDirect3DDevice9* device = Device();
  struct Case {
    const char* what;
    DWORD usage;
    // A size of 0 reaches to the end of the 64-byte buffer: offset 48 with size 0 locks the last
    // 16 bytes. Offset 32 with size 40 would end at 72, and offset 65 starts beyond the buffer, so
    // both are refused.
    UINT offset, size;
    DWORD flags;
    HRESULT expected;
    const char* validation;
  } cases[] = {
      {"whole", 0, 0, 0, 0, D3D_OK, nullptr},
      {"range", D3DUSAGE_WRITEONLY, 16, 32, 0, D3D_OK, nullptr},
      {"to the end", 0, 48, 0, 0, D3D_OK, nullptr},
      {"dynamic discard", D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, 0, D3DLOCK_DISCARD, D3D_OK, nullptr},
      {"dynamic no-overwrite", D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 32, 32, D3DLOCK_NOOVERWRITE, D3D_OK, nullptr},
      {"read-only", 0, 0, 0, D3DLOCK_READONLY, D3D_OK, nullptr},
      {"discard on a static buffer", 0, 0, 0, D3DLOCK_DISCARD, D3D_OK, "not dynamic"},
      {"read-only of write-only", D3DUSAGE_WRITEONLY, 0, 0, D3DLOCK_READONLY, D3D_OK, "write-only"},
      {"past the end", 0, 32, 40, 0, D3DERR_INVALIDCALL, "past the 64"},
      {"offset past the end", 0, 65, 0, 0, D3DERR_INVALIDCALL, "past the 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Direct3D 9 does not allow dynamic resources in the managed pool, so the pool has to follow
    // the usage or the creation would fail before the lock is tested.
    D3DPOOL pool = (c.usage & D3DUSAGE_DYNAMIC) ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    Com<IDirect3DVertexBuffer9> vb;
    ASSERT_EQ(device->CreateVertexBuffer(64, c.usage, 0, pool, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    EXPECT_EQ(vb->Lock(c.offset, c.size, &data, c.flags), c.expected);
    if (c.expected == D3D_OK) {
      EXPECT_NE(data, nullptr);
      EXPECT_EQ(vb->Unlock(), D3D_OK);
    }
    if (c.validation) {
      ExpectOneValidation(c.validation);
    } else {
      EXPECT_EQ(Joined(TakeValidation()), "");
    }
  }
  // No-overwrite keeps what was written; discard leaves nothing to rely on.
  Com<IDirect3DIndexBuffer9> ib;
  ASSERT_EQ(device->CreateIndexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                      &ib, nullptr),
            D3D_OK);
  uint8_t* bytes = nullptr;
  ASSERT_EQ(ib->Lock(0, 8, reinterpret_cast<void**>(&bytes), D3DLOCK_DISCARD), D3D_OK);
  std::memset(bytes, 7, 8);
  ib->Unlock();
  ASSERT_EQ(ib->Lock(8, 8, reinterpret_cast<void**>(&bytes), D3DLOCK_NOOVERWRITE), D3D_OK);
  // The pointer stands at offset 8 of the buffer, so index -8 is byte 0, written under the earlier
  // lock.
  EXPECT_EQ(bytes[-8], 7);
  ib->Unlock();
  ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&bytes), D3DLOCK_DISCARD), D3D_OK);
  // Direct3D 9 leaves discarded contents undefined; this check is stricter and wants the old 7 to
  // be gone.
  EXPECT_NE(bytes[0], 7);
  ib->Unlock();
  // The three locks above have all been matched, so this fourth unlock has nothing to end.
  EXPECT_EQ(ib->Unlock(), D3DERR_INVALIDCALL);
  ExpectOneValidation("not locked");
  D3DINDEXBUFFER_DESC desc{};
  ib->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
  EXPECT_EQ(desc.Size, 64u);
  EXPECT_EQ(desc.Type, D3DRTYPE_INDEXBUFFER);
}

TEST_F(PlatformD3D9Resource, CreationFollowsTheCaps) {
  struct Case {
    const char* profile;
    // A levels value of 0 asks for the full chain, which is 7 for 64 x 64 (64 down to 1), so 8 is
    // refused. Block-compressed sizes must be multiples of 4, hence no 6 x 6, yet 2 x 2 is
    // accepted. Under "nonpow2conditional" 100 x 60 works with a single level of an uncompressed
    // format, and fails with a full chain or with DXT5.
    UINT width, height, levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    HRESULT expected;
  } cases[] = {
      {"sm3", 100, 60, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK},
      {"sm2", 100, 60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"sm2", 128, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK},
      {"sm2", 4096, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"nonpow2conditional", 100, 60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK},
      {"nonpow2conditional", 100, 60, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"nonpow2conditional", 100, 60, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"smalltextures", 512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"nodynamictextures", 64, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
      {"noa8", 64, 64, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"sm3", 64, 64, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"sm3", 6, 6, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"sm3", 2, 2, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, D3D_OK},
      {"sm3", 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"sm3", 64, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"sm3", 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
      {"sm3", 64, 64, 2, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"sm3", 64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.profile << " " << c.width << "x" << c.height << " levels " << c.levels
                                      << " format " << c.format);
    // The old device and then the old Direct3D object are let go before D3D() gets the next
    // profile, so that a case runs on a device made under its own caps.
    device_.Reset();
    d3d_.Reset();
    D3D(c.profile);
    IDirect3DDevice9* device = Device();
    Com<IDirect3DTexture9> texture;
    EXPECT_EQ(device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture, nullptr),
              c.expected);
    // A refused creation must leave the pointer null and report exactly one message; an accepted
    // one reports none.
    EXPECT_EQ(bool(texture), c.expected == D3D_OK);
    EXPECT_EQ(TakeValidation().size(), c.expected == D3D_OK ? 0u : 1u);
  }
  // Levels the device makes itself: one level seen, the usage kept where the format allows it.
  device_.Reset();
  d3d_.Reset();
  D3D("sm3");
  IDirect3DDevice9* autoDevice = Device();
  struct AutoCase {
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    // The usage the texture should describe itself with afterwards. For R32F the creation succeeds
    // but the mipmap usage is dropped, so the caller can find out from the description that no
    // levels are generated.
    DWORD kept;
  } autoCases[] = {
      {D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
       D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP},
      {D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DUSAGE_AUTOGENMIPMAP},
      {D3DUSAGE_AUTOGENMIPMAP, D3DFMT_R32F, D3DPOOL_MANAGED, 0},
  };
  for (const AutoCase& c : autoCases) {
    SCOPED_TRACE(::testing::Message() << "usage " << c.usage << " format " << c.format);
    Com<IDirect3DTexture9> texture;
    ASSERT_EQ(autoDevice->CreateTexture(64, 32, 0, c.usage, c.format, c.pool, &texture, nullptr), D3D_OK);
    // Zero levels were asked for, which would otherwise give 7 for 64 x 32. With generated levels
    // just the top one is visible, and this holds for R32F too, where the usage is not kept.
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Usage, c.kept);
    EXPECT_TRUE(TakeValidation().empty());
  }
  // Cube maps without mipmapped cubes get one level.
  device_.Reset();
  d3d_.Reset();
  D3D("nomipcube");
  Com<IDirect3DCubeTexture9> cube;
  ASSERT_EQ(Device()->CreateCubeTexture(64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  // Zero leaves the number of levels to the device, which settles for one under these caps. Asking
  // for two outright is refused below rather than reduced.
  EXPECT_EQ(cube->GetLevelCount(), 1u);
  Com<IDirect3DCubeTexture9> mipped;
  EXPECT_EQ(device_->CreateCubeTexture(64, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mipped, nullptr),
            D3DERR_INVALIDCALL);
  ExpectOneValidation("levels");
  // One level is within the caps, so the failure comes from the switch, which reports a lack of
  // video memory here, unlike the invalid call of a failed lock.
  pt::D3D9FailNth(pt::D3D9Fail::CreateCubeTexture, 1);
  EXPECT_EQ(device_->CreateCubeTexture(64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mipped, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
}

TEST_F(PlatformD3D9Resource, CubeFacesAndVolumesHaveTheirOwnMemory) {
  IDirect3DDevice9* device = Device();
  Com<IDirect3DCubeTexture9> cube;
  ASSERT_EQ(device->CreateCubeTexture(8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  for (DWORD face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 1, &locked, nullptr, 0), D3D_OK);
    // Level 1 of an 8 x 8 face is 4 x 4, hence four rows. Each face gets its own value, 1 to 6; if
    // faces shared memory, the last fill would overwrite the earlier ones.
    std::memset(locked.pBits, int(face + 1), size_t(locked.Pitch) * 4);
    cube->UnlockRect(D3DCUBEMAP_FACES(face), 1);
  }
  Com<IDirect3DSurface9> negativeY;
  ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 1, &negativeY), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(negativeY->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // D3DCUBEMAP_FACE_NEGATIVE_Y is face 3, which was filled with 3 + 1.
  EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[0], 4);
  negativeY->UnlockRect();
  Com<IDirect3DCubeTexture9> container;
  // GetContainer hands out a reference of its own, which the smart pointer releases. The test
  // wants the very same object, not another wrapper around the same memory.
  ASSERT_EQ(negativeY->GetContainer(IID_IDirect3DCubeTexture9, reinterpret_cast<void**>(&container)), D3D_OK);
  EXPECT_EQ(container.get(), cube.get());

  Com<IDirect3DVolumeTexture9> volume;
  ASSERT_EQ(device->CreateVolumeTexture(4, 4, 4, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
  EXPECT_EQ(volume->GetLevelCount(), 3u);
  D3DLOCKED_BOX box{};
  // The order of the fields is left, top, right, bottom, front, back, so this box is the whole of
  // the last slice, z = 3.
  D3DBOX back{0, 0, 4, 4, 3, 4};
  ASSERT_EQ(volume->LockBox(0, &box, &back, 0), D3D_OK);
  EXPECT_EQ(box.RowPitch, 4);
  EXPECT_EQ(box.SlicePitch, 16);
  static_cast<uint8_t*>(box.pBits)[0] = 9;
  volume->UnlockBox(0);
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Slice 3 begins at 3 * 16 = 48 bytes, so the byte written at the start of the partial lock is
  // found here when the whole volume is locked.
  EXPECT_EQ(static_cast<uint8_t*>(box.pBits)[48], 9);
  volume->UnlockBox(0);
}

TEST_F(PlatformD3D9Resource, ClearActsOnTheViewportOfEveryTarget) {
  D3DPRESENT_PARAMETERS pp = Params(8, 8);
  // The test reads both targets through LockRect, which Direct3D 9 allows for a back buffer
  // created with this flag and for a depth format such as D3DFMT_D16_LOCKABLE.
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  pp.AutoDepthStencilFormat = D3DFMT_D16_LOCKABLE;
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp);
  D3DVIEWPORT9 vp{2, 2, 4, 4, 0.0f, 1.0f};
  ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
  // The viewport covers x and y from 2 up to 6 and the rectangle x from 0 up to 3, so what remains
  // is a single column: x = 2, y = 2 to 5.
  D3DRECT rect{0, 0, 3, 8};
  ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF112233, 0.5f, 0), D3D_OK);
  Com<IDirect3DSurface9> back;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(TexelAt(locked, 2, 2), 0x00112233u);  // X8R8G8B8: no alpha kept
  EXPECT_EQ(TexelAt(locked, 3, 2), 0u);            // right of the rectangle
  EXPECT_EQ(TexelAt(locked, 1, 2), 0u);            // left of the viewport
  EXPECT_EQ(TexelAt(locked, 2, 6), 0u);            // below the viewport
  back->UnlockRect();
  Com<IDirect3DSurface9> depth;
  device->GetDepthStencilSurface(&depth);
  ASSERT_EQ(depth->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  uint16_t z;
  // Texel (2, 2) again, now with 2 bytes per texel: two rows down and 4 bytes in.
  std::memcpy(&z, static_cast<uint8_t*>(locked.pBits) + 2 * locked.Pitch + 4, 2);
  // 0.5 * 65535 is 32767.5, which is rounded up to 32768.
  EXPECT_EQ(z, 32768);
  depth->UnlockRect();

  struct Case {
    DWORD count;
    const D3DRECT* rects;
    DWORD flags;
    float z;
    const char* validation;
  } bad[] = {
      {1, nullptr, D3DCLEAR_TARGET, 0.0f, "rectangles"},
      {0, nullptr, 0, 0.0f, "flags"},
      {0, nullptr, D3DCLEAR_STENCIL, 0.0f, "without stencil bits"},
      {0, nullptr, D3DCLEAR_ZBUFFER, 1.5f, "depth outside"},
  };
  for (const Case& c : bad) {
    EXPECT_EQ(device->Clear(c.count, c.rects, c.flags, 0, c.z, 0), D3DERR_INVALIDCALL);
    ExpectOneValidation(c.validation);
  }
}

// A depth/stencil clear of the 7 x 5 surface bound (rect.x2 == 0: all of it), sent to the device
// and written into `expected` texel by texel.
struct DepthClear {
  DWORD flags;
  D3DRECT rect;
  float z;
  DWORD stencil;
};

// Sends one clear to the device and repeats it in `expected`, which must hold the bound surface's
// bytes in the same format and pitch. It returns void because ASSERT_EQ needs that; a failed
// assertion leaves this helper but not the calling test.
void ClearDepth(IDirect3DDevice9* device, D3DFORMAT format, const DepthClear& c, std::vector<uint8_t>& expected,
               uint32_t pitch) {
  const bool whole = c.rect.x2 == 0;
  // A clear of everything is sent as no rectangles at all, not as a rectangle of full size.
  ASSERT_EQ(device->Clear(whole ? 0 : 1, whole ? nullptr : &c.rect, c.flags, 0, c.z, c.stencil), D3D_OK);
  const uint32_t bytes = platform::d3d9::DescribeFormat(format).bits / 8;
  // The loop bounds do the clipping for the model: the rectangle {6, 4, 9, 9} used below touches
  // just texel (6, 4). Right and bottom edges are exclusive.
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 7; ++x)
      if (whole || (x >= c.rect.x1 && x < c.rect.x2 && y >= c.rect.y1 && y < c.rect.y2))
        platform::d3d9::WriteDepthStencil(format, expected.data() + y * pitch + x * bytes,
                                          (c.flags & D3DCLEAR_ZBUFFER) != 0, c.z, (c.flags & D3DCLEAR_STENCIL) != 0,
                                          c.stencil);
}

// Clears of depth, stencil or both on parts of a surface leave the other bits and texels as
// they were: each format's memory against texels written one by one.
TEST_F(PlatformD3D9Resource, DepthStencilClearsWriteOnlyTheirBits) {
  const D3DFORMAT formats[] = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16_LOCKABLE};
  D3DPRESENT_PARAMETERS pp = Params(7, 5);
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp);
  Com<IDirect3DSurface9> automatic;
  // Held so that the device's own depth surface can be bound again after a format is done.
  ASSERT_EQ(device->GetDepthStencilSurface(&automatic), D3D_OK);
  for (D3DFORMAT format : formats) {
    SCOPED_TRACE(format);
    const platform::d3d9::FormatInfo info = platform::d3d9::DescribeFormat(format);
    Com<IDirect3DSurface9> surface;
    ASSERT_EQ(device->CreateDepthStencilSurface(7, 5, format, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr),
              D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(surface.get()), D3D_OK);
    // Zero for formats without stencil bits, because a clear asking for stencil on them is refused
    // as a whole.
    const DWORD stencilFlag = info.stencilBits ? DWORD(D3DCLEAR_STENCIL) : 0;
    // For D24S8 the second step writes stencil alone and the third depth alone, and they overlap.
    // Texel (2, 1) goes from 0.75 with 0xA5 to 0.75 with 0x3C, then to 0.25 with 0x3C, and the
    // last step does not reach it. The other formats clear depth in the second step instead.
    const DepthClear steps[] = {{D3DCLEAR_ZBUFFER | stencilFlag, {}, 0.75f, 0xA5},
                                {stencilFlag ? stencilFlag : DWORD(D3DCLEAR_ZBUFFER), {1, 1, 4, 3}, 0.5f, 0x3C},
                                {D3DCLEAR_ZBUFFER, {2, 0, 7, 2}, 0.25f, 0},
                                {D3DCLEAR_ZBUFFER | stencilFlag, {6, 4, 9, 9}, 1.0f, 0xFF}};  // clipped to the viewport
    uint32_t pitch = 0;
    // The model starts from the new surface's own bytes, so padding at the ends of rows and bits
    // no clear writes begin equal on both sides.
    std::vector<uint8_t> expected = platform::test::D3D9SurfaceMemory(surface.get(), pitch);
    for (const DepthClear& step : steps) {
      ClearDepth(device, format, step, expected, pitch);
      // The whole memory is compared after every step, not just the cleared part, so a clear that
      // strays into neighbouring texels or into the other component is caught at the step that did
      // it.
      EXPECT_EQ(platform::test::D3D9SurfaceMemory(surface.get(), pitch), expected);
    }
    // Takes the loop's surface off the device before the next format's is made.
    device->SetDepthStencilSurface(automatic.get());
  }
}

// Clears of the whole surface are kept as one value until the memory is used: several in a row
// (depth, stencil, both) read back as texels written one by one, a part cleared in between makes
// the next whole clear of stencil alone keep each texel's depth, and a fresh surface cleared to
// zero owes nothing.
TEST_F(PlatformD3D9Resource, WholeDepthStencilClearsWaitForTheMemory) {
  // D3DFMT_D16 cannot be locked through Direct3D 9, so the contents are fetched with the test
  // helper instead of LockRect.
  const D3DFORMAT formats[] = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16_LOCKABLE, D3DFMT_D16};
  D3DPRESENT_PARAMETERS pp = Params(7, 5);
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp);
  Com<IDirect3DSurface9> automatic;
  ASSERT_EQ(device->GetDepthStencilSurface(&automatic), D3D_OK);
  for (D3DFORMAT format : formats) {
    SCOPED_TRACE(format);
    const platform::d3d9::FormatInfo info = platform::d3d9::DescribeFormat(format);
    Com<IDirect3DSurface9> surface;
    ASSERT_EQ(device->CreateDepthStencilSurface(7, 5, format, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr),
              D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(surface.get()), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3D_OK);
    EXPECT_FALSE(platform::test::D3D9SurfaceFillOwed(surface.get()));  // zeros already
    const DWORD stencil = info.stencilBits ? DWORD(D3DCLEAR_STENCIL) : 0;
    // Steps that are not read let clears pile up. For D24S8 the first three must combine to depth
    // 0.25 with stencil 0x3C. The part cleared in the fourth gets 0.125, and the stencil clear in
    // the fifth must leave that depth in the part and 0.25 around it. Reading more often would
    // settle the clears one at a time and lose this.
    const struct Step {
      DepthClear clear;
      bool read;  // the memory read after the step
    } steps[] = {{{D3DCLEAR_ZBUFFER | stencil, {}, 0.75f, 0xA5}, false},
                 {{stencil ? stencil : DWORD(D3DCLEAR_ZBUFFER), {}, 0.5f, 0x3C}, false},
                 {{D3DCLEAR_ZBUFFER, {}, 0.25f, 0}, true},
                 {{D3DCLEAR_ZBUFFER | stencil, {1, 1, 4, 3}, 0.125f, 0x11}, false},
                 {{stencil ? stencil : DWORD(D3DCLEAR_ZBUFFER), {}, 1.0f, 0x5A}, true},
                 {{D3DCLEAR_ZBUFFER, {}, 0.5f, 0}, false},
                 {{D3DCLEAR_ZBUFFER | stencil, {}, 1.0f, 0xFF}, true}};
    uint32_t pitch = 0;
    // Taken after the clear to zero and before the steps, so the model begins with what that clear
    // left.
    std::vector<uint8_t> expected = platform::test::D3D9SurfaceMemory(surface.get(), pitch);
    for (const Step& step : steps) {
      ClearDepth(device, format, step.clear, expected, pitch);
      const bool whole = step.clear.rect.x2 == 0;
      // A whole clear of every bit waits for the memory; a part is written at once.
      const bool everyBit = step.clear.flags == (D3DCLEAR_ZBUFFER | stencil) && format != D3DFMT_D24X8;
      if (whole && everyBit) {
        EXPECT_TRUE(platform::test::D3D9SurfaceFillOwed(surface.get())) << &step - steps;
      }
      // This holds for the one partial step because it follows a read and brings a new value. A
      // partial clear to a value that is still owed may leave the fill owed, as the next test
      // shows.
      if (!whole) {
        EXPECT_FALSE(platform::test::D3D9SurfaceFillOwed(surface.get())) << &step - steps;
      }
      if (step.read) {
        EXPECT_EQ(platform::test::D3D9SurfaceMemory(surface.get(), pitch), expected) << &step - steps;
      }
    }
    device->SetDepthStencilSurface(automatic.get());
  }
}

// A part cleared to the value the whole surface was cleared to leaves the fill owed; another value
// writes it, and the memory reads back both.
TEST_F(PlatformD3D9Resource, PartClearsOfTheOwedValueTouchNoMemory) {
  D3DPRESENT_PARAMETERS pp = Params(7, 5);
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp);
  Com<IDirect3DSurface9> automatic;
  ASSERT_EQ(device->GetDepthStencilSurface(&automatic), D3D_OK);
  Com<IDirect3DSurface9> surface;
  ASSERT_EQ(device->CreateDepthStencilSurface(7, 5, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr),
            D3D_OK);
  ASSERT_EQ(device->SetDepthStencilSurface(surface.get()), D3D_OK);
  uint32_t pitch = 0;
  // Read before the first clear on purpose: from there until the last comparison the memory is not
  // fetched, since using it would end the waiting that the checks in between look for.
  std::vector<uint8_t> expected = platform::test::D3D9SurfaceMemory(surface.get(), pitch);
  const DWORD both = D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  ClearDepth(device, D3DFMT_D24S8, {both, {}, 1.0f, 0x22}, expected, pitch);
  // The stencil argument of 0 differs from the owed 0x22 but does not count, as the stencil flag
  // is not set. Just the depth is compared, and it is the same 1.0.
  ClearDepth(device, D3DFMT_D24S8, {D3DCLEAR_ZBUFFER, {1, 1, 4, 3}, 1.0f, 0}, expected, pitch);
  EXPECT_TRUE(platform::test::D3D9SurfaceFillOwed(surface.get())) << "the same depth";
  // A different depth can no longer be expressed as one value for the surface, so the owed fill
  // has to reach the memory first and the part after it. The result is 0.5 inside the rectangle
  // and 1.0 outside, with stencil 0x22 throughout.
  ClearDepth(device, D3DFMT_D24S8, {D3DCLEAR_ZBUFFER, {1, 1, 4, 3}, 0.5f, 0}, expected, pitch);
  EXPECT_FALSE(platform::test::D3D9SurfaceFillOwed(surface.get())) << "another depth";
  EXPECT_EQ(platform::test::D3D9SurfaceMemory(surface.get(), pitch), expected);
  device->SetDepthStencilSurface(automatic.get());
}

TEST_F(PlatformD3D9Resource, StretchRectCopiesAndConverts) {
  D3DPRESENT_PARAMETERS pp = Params(8, 8);
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp);
  // The back buffer becomes a uniform blue, so shrinking it from 8 x 8 to 4 x 4 must give the same
  // colour with either filter.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
  Com<IDirect3DSurface9> back;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  // The back buffer into a 4x4 render-target texture of another format, with point and linear filters.
  for (D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
    Com<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                    nullptr),
              D3D_OK);
    Com<IDirect3DSurface9> level;
    target->GetSurfaceLevel(0, &level);
    ASSERT_EQ(device->StretchRect(back.get(), nullptr, level.get(), nullptr, filter), D3D_OK);
    Com<IDirect3DSurface9> copy;
    // The target in D3DPOOL_DEFAULT cannot be locked, so its texels are fetched with
    // GetRenderTargetData, which needs a system-memory surface of the same size and format.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(level.get(), copy.get()), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(TexelAt(locked, 3, 3), 0xFF0000FFu) << filter;  // X8 becomes opaque A8
    copy->UnlockRect();
  }
  // The whole back buffer into an A8R8G8B8 target of its size: the same texels, opaque, a cleared
  // corner included.
  {
    const D3DRECT corner{6, 0, 8, 2};
    // The colour has an alpha of 0, so the 0xFF read back further down can come from the
    // conversion alone.
    ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0x0012AB34, 1.0f, 0), D3D_OK);
    Com<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                    nullptr),
              D3D_OK);
    Com<IDirect3DSurface9> level;
    target->GetSurfaceLevel(0, &level);
    ASSERT_EQ(device->StretchRect(back.get(), nullptr, level.get(), nullptr, D3DTEXF_LINEAR), D3D_OK);
    Com<IDirect3DSurface9> copy;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(level.get(), copy.get()), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(TexelAt(locked, 0, 7), 0xFF0000FFu);
    EXPECT_EQ(TexelAt(locked, 7, 1), 0xFF12AB34u);
    // The texel directly left of the corner keeps its blue: at equal sizes the linear filter must
    // not mix neighbours.
    EXPECT_EQ(TexelAt(locked, 5, 1), 0xFF0000FFu);
    copy->UnlockRect();
    // Makes the back buffer uniform again for the copies that follow.
    ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
  }
  // A part of the back buffer onto another part of a same-format target.
  Com<IDirect3DTexture9> same;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &same, nullptr),
            D3D_OK);
  Com<IDirect3DSurface9> sameLevel;
  same->GetSurfaceLevel(0, &sameLevel);
  RECT from{0, 0, 2, 2}, to{6, 6, 8, 8};
  EXPECT_EQ(device->StretchRect(back.get(), &from, sameLevel.get(), &to, D3DTEXF_NONE), D3D_OK);
  Com<IDirect3DSurface9> copy;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  ASSERT_EQ(device->GetRenderTargetData(sameLevel.get(), copy.get()), D3D_OK);
  D3DLOCKED_RECT locked{};
  copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  // The formats match, so nothing fills in the unused byte and it reads as 0, unlike the 0xFF of
  // the A8R8G8B8 copies above. Texel (5, 5) lies just outside the destination rectangle and stays
  // untouched.
  EXPECT_EQ(TexelAt(locked, 7, 7), 0x000000FFu);
  EXPECT_EQ(TexelAt(locked, 5, 5), 0u);
  copy->UnlockRect();

  // The rules, one validation line each.
  Com<IDirect3DTexture9> managed;
  device->CreateTexture(8, 8, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr);
  Com<IDirect3DSurface9> managedLevel;
  managed->GetSurfaceLevel(0, &managedLevel);
  Com<IDirect3DSurface9> depth;
  device->GetDepthStencilSurface(&depth);
  Com<IDirect3DSurface9> plainTarget;
  device->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &plainTarget, nullptr);
  // Ends at 12 on a surface 8 wide and high.
  RECT outside{4, 4, 12, 12};
  struct Case {
    // The table borrows its surfaces, so the smart pointers above have to outlive the loop. Both
    // ends of a copy must be in D3DPOOL_DEFAULT: the managed level breaks this as destination, the
    // system-memory copy as source.
    IDirect3DSurface9* source;
    const RECT* sourceRect;
    IDirect3DSurface9* destination;
    D3DTEXTUREFILTERTYPE filter;
    const char* validation;
  } cases[] = {
      {back.get(), nullptr, back.get(), D3DTEXF_NONE, "onto itself"},
      {back.get(), nullptr, managedLevel.get(), D3DTEXF_NONE, "D3DPOOL_DEFAULT"},
      {back.get(), nullptr, depth.get(), D3DTEXF_NONE, "depth/stencil surface and a colour"},
      {back.get(), &outside, sameLevel.get(), D3DTEXF_NONE, "leaves its surface"},
      {back.get(), nullptr, sameLevel.get(), D3DTEXF_ANISOTROPIC, "filter"},
      {back.get(), nullptr, plainTarget.get(), D3DTEXF_NONE, "off-screen plain"},
      {copy.get(), nullptr, sameLevel.get(), D3DTEXF_NONE, "D3DPOOL_DEFAULT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device->StretchRect(c.source, c.sourceRect, c.destination, nullptr, c.filter), D3DERR_INVALIDCALL);
    ExpectOneValidation(c.validation);
  }
}

TEST_F(PlatformD3D9Resource, UpdateTextureCopiesMatchingLevels) {
  IDirect3DDevice9* device = Device();
  Com<IDirect3DTexture9> staging, target;
  ASSERT_EQ(device->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging, nullptr), D3D_OK);
  // Dynamic usage is what makes this default-pool texture lockable, which the test needs to read
  // the result.
  ASSERT_EQ(device->CreateTexture(8, 8, 0, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  for (UINT level = 0; level < staging->GetLevelCount(); ++level) {
    D3DLOCKED_RECT locked{};
    staging->LockRect(level, &locked, nullptr, 0);
    // Marks the first texel of a level with the level's number plus one: 1 for the 16 x 16 level
    // up to 5 for the 1 x 1 level.
    std::memset(locked.pBits, int(level + 1), 4);
    staging->UnlockRect(level);
  }
  ASSERT_EQ(device->UpdateTexture(staging.get(), target.get()), D3D_OK);
  // The 8x8 target takes the source's levels from its second (8x8) one on.
  for (UINT level = 0; level < target->GetLevelCount(); ++level) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(target->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Target level n matches source level n + 1, which was marked n + 2, so the four target levels
    // read 2, 3, 4 and 5.
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[0], level + 2) << level;
    target->UnlockRect(level);
  }
  Com<IDirect3DTexture9> wrongFormat, tooBig;
  device->CreateTexture(8, 8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &wrongFormat, nullptr);
  // A 32 x 32 target has a top level that the 16 x 16 source has no match for, since source levels
  // can be skipped but not made up.
  device->CreateTexture(32, 32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tooBig, nullptr);
  EXPECT_EQ(device->UpdateTexture(staging.get(), wrongFormat.get()), D3DERR_INVALIDCALL);
  ExpectOneValidation("formats");
  EXPECT_EQ(device->UpdateTexture(staging.get(), tooBig.get()), D3DERR_INVALIDCALL);
  ExpectOneValidation("sizes");
  // The same pair that worked above is refused the other way round, because the pools give the
  // copy a direction.
  EXPECT_EQ(device->UpdateTexture(target.get(), staging.get()), D3DERR_INVALIDCALL);
  ExpectOneValidation("D3DPOOL_SYSTEMMEM into D3DPOOL_DEFAULT");
}

}  // namespace
