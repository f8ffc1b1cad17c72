// The base of every 2D drawable: one texture with its sampler stages and shader pair, and the quads
// drawn with it, collected in its own array and turned into records of the one process-wide draw
// queue.
#pragma once
#include <d3d9.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "scenegraph/core/render/NiTexture.h"

class GeScreenObject;
struct IDirect3DPixelShader9;
struct IDirect3DVertexShader9;

// x, y in target units (pixels times the reciprocal target size), colour as A8R8G8B8.
struct GeScreenVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  uint32_t colour = 0;
  float u = 0.0f;
  float v = 0.0f;
};
static_assert(sizeof(GeScreenVertex) == 24, "the screen vertex declaration");

// Top-left, bottom-left, bottom-right, top-right.
struct GeScreenQuad {
  GeScreenVertex v[4];
};
static_assert(sizeof(GeScreenQuad) == 96, "four screen vertices");

// The optional transform of a quad: scaled by scale about the origin after the offset, alpha
// multiplied by alphaFactor.
struct GeQuadTransform {
  float originX = 0.0f;
  float originY = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float alphaFactor = 1.0f;
  float scale = 1.0f;
};

// One entry of the draw queue.
struct GeScreenDrawRecord {
  GeScreenObject* object = nullptr;  // not owned
  uint32_t firstVertex = 0;          // set when the record is uploaded
  uint32_t vertexCount = 0;
  uint32_t srcBlend = 6;
  uint32_t destBlend = 7;
  uint32_t byteOffset = 0;  // in the object's quad array
  uint32_t byteCount = 0;   // at most GeScreenObject::MAX_RECORD_BYTES
  uint8_t zWrite = 1;
  uint8_t alphaTest = 0;
  uint32_t zFunc = 0;  // a D3DCMP value; 0 keeps the device's depth function
};

// One sampler stage of an object; a stage of -1 is skipped when drawn.
struct GeTextureStageEntry {
  int32_t stage = 0;
  NiTexturePtr texture;
  uint32_t mipFilter = D3DTEXF_LINEAR;
  uint32_t minFilter = D3DTEXF_LINEAR;
  uint32_t magFilter = D3DTEXF_LINEAR;
  uint32_t addressU = D3DTADDRESS_CLAMP;
  uint32_t addressV = D3DTADDRESS_CLAMP;
};

// Pixels waiting for the next upload: rows of (right - left) pixels, packed.
struct GePendingRegion {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;  // exclusive
  int32_t bottom = 0;
  uint8_t* pixels = nullptr;  // engine allocator, owned by the object's list
};

// A vertex and pixel shader made from pass 0 of an effect technique; cached by name for the
// process.
struct GeShaderPair {
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
};
std::map<std::string, GeShaderPair*>& GeShaderPairCache();
// Releases every pair's shaders, deletes the pairs and empties the cache.
void GeReleaseShaderPairs();
// The process's end: the pairs go and the map itself is freed.
void GeDestroyShaderPairCache();

// The object's quads: a byte buffer with its capacity and used length (a multiple of 96).
struct GeQuadArray {
  uint8_t* data = nullptr;
  uint32_t capacity = 0;
  uint32_t used = 0;
};

class GeScreenObject {
public:
  // 10922 quads of 96 bytes: what the shared vertex buffer holds.
  static constexpr uint32_t QUAD_BYTES = 96;
  static constexpr uint32_t MAX_RECORD_BYTES = 1048512;

  GeScreenObject();
  GeScreenObject(const GeScreenObject&) = delete;
  GeScreenObject& operator=(const GeScreenObject&) = delete;
  // Drops the object's queued records and stops it being the screen module's current object.
  virtual ~GeScreenObject();
  // Uploads the pending pixels, then queues the quads added since the last flush.
  virtual void FlushQuads();

  // ---- quads. The offset of the new quad in the array, or -1 when nothing was added.
  int32_t AddQuad(const GeRect& dest, const GeRect& clip, const GeRect& source, const GeColor& top,
                  const GeColor& bottom, float z, const GeQuadTransform* transform);
  int32_t AddPackedColourQuad(const GeRect& dest, const GeRect& clip, const GeRect& source, uint32_t top,
                              uint32_t bottom, float z, const GeQuadTransform* transform);
  // The pixel box of the turned quad.
  GeRect AddRotatedQuad(const GeRect& dest, const GeRect& source, float angle);
  void AddMirroredQuad(const GeRect& dest, const GeRect& source);
  // Extent below 1 in either direction: one texel per pixel; otherwise dest spans the extent.
  void AddTiledQuad(const GeRect& dest, const GeRect& clip, const GePoint& extent);
  // Queues records for n bytes of quads from start, none above MAX_RECORD_BYTES; false for 0.
  bool QueueDrawRecords(uint32_t n, uint32_t start);
  // A point in pixels, kept in target units.
  void SetDrawOffset(const GePoint& point);

  // The used length of the quad array in bytes.
  uint32_t GetQuadBytes() const { return Quads.used; }
  const uint8_t* GetQuadData() const { return Quads.data; }
  const GeScreenQuad* GetQuad(uint32_t offset) const {
    return offset + QUAD_BYTES <= Quads.used ? reinterpret_cast<const GeScreenQuad*>(Quads.data + offset) : nullptr;
  }
  uint32_t GetQuadCapacity() const { return Quads.capacity; }
  // Makes the used length n quads (new ones zero); false when the array cannot grow.
  bool SetQuadCount(uint32_t n);
  // Empties the array (the end of the frame); it keeps its memory.
  void EmptyQuads() {
    Quads.used = 0;
    FlushedBytes = 0;
  }

  // ---- texture, stages, shader and pixels
  bool LoadTextureFile(int32_t pixelLayout, const char* path, bool loadAtOnce, uint32_t addressU, uint32_t addressV);
  bool CreateTexture(const NiPixelFormatDesc& format, uint32_t width, uint32_t height, bool clear);
  // An image file's bytes into level 0 of the texture; false without a device texture.
  bool LoadTextureFromMemory(const void* bytes, uint32_t count);
  void ReleaseTexture();
  // Resolves the name to a cached shader pair once per texture.
  void SetShader(const char* name);
  void SetTextureStage(const GeTextureStageEntry& entry);
  void UpdateTexelScale();
  // Copies the pixels (rows of width pixels in PixelFormat) into a pending region.
  void WritePixels(int32_t x, int32_t y, uint32_t width, uint32_t height, const void* pixels);
  // Writes 32-bit pixels given as R, G, B, A bytes; a texture that keeps blue first gets red and
  // blue swapped on the way.
  void WriteRGBAPixels(int32_t x, int32_t y, uint32_t width, uint32_t height, const uint8_t* bytes);
  // Writes every pending region inside the texture through one lock of their union.
  void UploadPendingRegions();
  RECT GetPendingBounds() const;
  void ClearPendingRegions();
  uint32_t GetTextureByteSize() const;

  std::vector<GeTextureStageEntry> TextureStages;
  float TexelScaleX = 0.0f;
  float TexelScaleY = 0.0f;
  uint32_t FlushedBytes = 0;
  GeQuadArray Quads;
  GeShaderPair* Shaders = nullptr;  // from the cache, not owned
  bool QueuedThisFrame = false;
  bool AlphaTest = false;
  uint32_t SrcBlend = 6;
  uint32_t DestBlend = 7;
  bool ZWrite = true;
  // The depth function its quads are tested with (D3DCMP); 0 draws them with whatever the
  // device holds.
  uint32_t ZFunc = 0;
  NiPixelFormatDesc PixelFormat;
  NiTexturePtr Texture;
  std::string AppliedShaderName;
  float DrawOffset[2] = {0.0f, 0.0f};
  std::string SourceName;
  std::string ShaderName = "GeImageSharpen";
  std::vector<GePendingRegion> PendingRegions;

private:
  // Room for one more quad at the end of the array; null when it cannot grow.
  GeScreenQuad* AppendQuad();
  int32_t AddClippedQuad(const GeRect& dest, const GeRect& clip, const GeRect& source, uint32_t top, uint32_t bottom,
                         float z, const GeQuadTransform* transform);
};

// 1 / width and 1 / height of the bound render target, else of the screen (0 for a side of 0); one
// process-wide pair, overwritten by the next call.
const float* GetTargetReciprocalSize();
// The Direct3D texture of a source texture's data, or null.
IDirect3DTexture9* GeSourceD3DTexture(NiTexture* texture);
// Moves and scales the rectangle by the transform, then snaps it to whole pixels.
void GeScaleRectAbout(const GeQuadTransform& transform, GeRect& rect);
// The format preferences of one of the supported pixel formats; false (prefs untouched) for others.
bool GePrefsForPixelFormat(const NiPixelFormatDesc& format, NiTexture::FormatPrefs& prefs);

// The draw queue, in the order the records were queued.
void GeQueueScreenDrawRecord(const GeScreenDrawRecord& record);
uint32_t GeScreenDrawRecordCount();
std::vector<GeScreenDrawRecord>& GeScreenDrawRecords();
// End of the frame: every object that queued this frame starts an empty quad array; the queue is
// emptied.
void GeResetScreenDrawQueue();
