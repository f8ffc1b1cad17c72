// D3DX images: file information, textures and surfaces from image files, surface copies with
// format conversion and filtering, and surfaces saved as PNG or JPEG. DDS is read natively (2D,
// cube and volume; mip chains; DXT kept as it is), PNG and JPEG through libpng and libjpeg; TGA and
// BMP only through the decoder the engine installs (D3DXImageDecoder.h).
#pragma once
#include "d3dx9core.h"

#define D3DX_DEFAULT (static_cast<UINT>(-1))
#define D3DX_DEFAULT_NONPOW2 (static_cast<UINT>(-2))
#define D3DX_FROM_FILE (static_cast<UINT>(-3))
#define D3DFMT_FROM_FILE (static_cast<D3DFORMAT>(-3))

#define D3DX_FILTER_NONE (1u << 0)
#define D3DX_FILTER_POINT (2u << 0)
#define D3DX_FILTER_LINEAR (3u << 0)
#define D3DX_FILTER_TRIANGLE (4u << 0)
#define D3DX_FILTER_BOX (5u << 0)
#define D3DX_FILTER_MIRROR_U (1u << 16)
#define D3DX_FILTER_MIRROR_V (2u << 16)
#define D3DX_FILTER_MIRROR_W (4u << 16)
#define D3DX_FILTER_MIRROR (7u << 16)
#define D3DX_FILTER_DITHER (1u << 19)
#define D3DX_FILTER_DITHER_DIFFUSION (2u << 19)
#define D3DX_FILTER_SRGB_IN (1u << 21)
#define D3DX_FILTER_SRGB_OUT (2u << 21)
#define D3DX_FILTER_SRGB (3u << 21)

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3, D3DXIFF_DDS = 4, D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6, D3DXIFF_HDR = 7, D3DXIFF_PFM = 8
};

struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;  // D3DRTYPE_TEXTURE, _CUBETEXTURE or _VOLUMETEXTURE
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT bytes, D3DXIMAGE_INFO* info);

// Textures from image files. Sizes: D3DX_DEFAULT (or 0) takes the file's rounded up to powers of two,
// D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE the file's as they are; the device's limits then apply.
// Levels: D3DX_DEFAULT (or 0) a full chain, D3DX_FROM_FILE the file's. Format: D3DFMT_UNKNOWN or
// D3DFMT_FROM_FILE the file's, or the nearest the device takes. Filters: D3DX_DEFAULT is TRIANGLE for
// the image and BOX for the mip levels. colorKey (A8R8G8B8, 0 for none) becomes transparent black.
// The plain forms use every default.
HRESULT D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes,
                                          LPDIRECT3DTEXTURE9* texture);
HRESULT D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, LPDIRECT3DTEXTURE9* texture);
HRESULT D3DXCreateCubeTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes,
                                              LPDIRECT3DCUBETEXTURE9* texture);
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes, UINT size,
                                                UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                                D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                                LPDIRECT3DCUBETEXTURE9* texture);
HRESULT D3DXCreateVolumeTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes,
                                                LPDIRECT3DVOLUMETEXTURE9* texture);
HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes, UINT width,
                                                  UINT height, UINT depth, UINT levels, DWORD usage,
                                                  D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                                  D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                                  LPDIRECT3DVOLUMETEXTURE9* texture);
// The same from a file, read through the platform's file names.
HRESULT D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR file, UINT width, UINT height, UINT levels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                     D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                     LPDIRECT3DTEXTURE9* texture);
HRESULT D3DXCreateCubeTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR file, UINT size, UINT levels, DWORD usage,
                                         D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                         D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                         LPDIRECT3DCUBETEXTURE9* texture);
HRESULT D3DXCreateVolumeTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR file, UINT width, UINT height,
                                           UINT depth, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                           PALETTEENTRY* palette, LPDIRECT3DVOLUMETEXTURE9* texture);

// Surface loads: rectangles null mean whole; the source is converted to the destination's format
// (DXT destinations are encoded) and scaled with the filter (D3DX_DEFAULT: TRIANGLE). Surfaces in
// D3DPOOL_DEFAULT that are not render targets or dynamic cannot be read or written; a render
// target source is read through a system-memory copy. DXT destination rectangles lie on 4x4 blocks.
HRESULT D3DXLoadSurfaceFromFileInMemory(LPDIRECT3DSURFACE9 destination, const PALETTEENTRY* destinationPalette,
                                        const RECT* destinationRect, LPCVOID data, UINT bytes,
                                        const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey,
                                        D3DXIMAGE_INFO* info);
HRESULT D3DXLoadSurfaceFromSurface(LPDIRECT3DSURFACE9 destination, const PALETTEENTRY* destinationPalette,
                                   const RECT* destinationRect, LPDIRECT3DSURFACE9 source,
                                   const PALETTEENTRY* sourcePalette, const RECT* sourceRect, DWORD filter,
                                   D3DCOLOR colorKey);
HRESULT D3DXLoadSurfaceFromMemory(LPDIRECT3DSURFACE9 destination, const PALETTEENTRY* destinationPalette,
                                  const RECT* destinationRect, LPCVOID source, D3DFORMAT sourceFormat,
                                  UINT sourcePitch, const PALETTEENTRY* sourcePalette, const RECT* sourceRect,
                                  DWORD filter, D3DCOLOR colorKey);

// Saves a surface (or a rectangle of it) as D3DXIFF_PNG or D3DXIFF_JPG; other formats are refused.
// The file is written whole under a temporary name, then renamed.
HRESULT D3DXSaveSurfaceToFileA(LPCSTR file, D3DXIMAGE_FILEFORMAT format, LPDIRECT3DSURFACE9 surface,
                               const PALETTEENTRY* palette, const RECT* rect);
HRESULT D3DXSaveSurfaceToFileInMemory(LPD3DXBUFFER* buffer, D3DXIMAGE_FILEFORMAT format,
                                      LPDIRECT3DSURFACE9 surface, const PALETTEENTRY* palette, const RECT* rect);
