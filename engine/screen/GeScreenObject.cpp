/*
 * Turns rectangles, texture areas and colours into four-vertex quads in each object's own byte
 * array, and those arrays into records of one shared draw queue. The adding methods work in
 * pixels, multiply by the reciprocal target size, fill the slot AppendQuad hands out and then
 * advance the used length. FlushQuads queues the bytes past the flushed mark. A record holds an
 * object pointer and a byte offset, not vertices, so the array must keep its contents until the
 * queue is drawn. GeResetScreenDrawQueue then empties the arrays for the next frame.
 */
#include "engine/screen/GeScreenObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/graphics/GeGraphicsModule.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeSaturate.h"

namespace {

// Built on first use, so static initialisation order does not matter. References to its records go
// stale when a push makes the vector grow.
std::vector<GeScreenDrawRecord>& DrawQueue() {
  static std::vector<GeScreenDrawRecord> queue;
  return queue;
}

float g_reciprocalSize[2] = {0.0f, 0.0f};

// Truncates rather than rounds: 0.5 gives 127.5 and so 127, while 1.0 gives 255.
uint32_t PackChannel(float value) { return uint32_t(TruncateToInt32(value * 255.0f)) & 0xFFu; }

// The factor scales alpha alone: opaque red with a factor of 0.5 becomes 0x7FFF0000.
uint32_t PackColour(const GeColor& c, float alphaFactor) {
  return PackChannel(c.a * alphaFactor) << 24 | PackChannel(c.r) << 16 | PackChannel(c.g) << 8 | PackChannel(c.b);
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The shared index buffer cuts this corner order into triangles 0-1-2 and 0-2-3, so the colour and
// texture helpers below must keep to the same order.
void SetPositions(GeScreenQuad& q, float x0, float y0, float x1, float y1, float z) {
  q.v[0].x = x0, q.v[0].y = y0;
  q.v[1].x = x0, q.v[1].y = y1;
  q.v[2].x = x1, q.v[2].y = y1;
  q.v[3].x = x1, q.v[3].y = y0;
  for (GeScreenVertex& v : q.v) v.z = z;
}

void SetColours(GeScreenQuad& q, uint32_t top, uint32_t bottom) {
  q.v[0].colour = q.v[3].colour = top;
  q.v[1].colour = q.v[2].colour = bottom;
}

void SetTexCoords(GeScreenQuad& q, float left, float top, float right, float bottom) {
  q.v[0].u = q.v[1].u = left;
  q.v[2].u = q.v[3].u = right;
  q.v[0].v = q.v[3].v = top;
  q.v[1].v = q.v[2].v = bottom;
}

// Away from zero to a whole number.
float RoundOutward(float value) { return value < 0.0f ? std::floor(value) : std::ceil(value); }

}  // namespace

// ---- process-wide helpers -----------------------------------------------------------------------

const float* GetTargetReciprocalSize() {
  // Worked out anew on each call, so a change of target is picked up at once. A target that gives
  // no size falls back to the screen; with neither, both values are 0.
  float width = 0.0f;
  float height = 0.0f;
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) {
    const float* size = nullptr;
    if (GeTarget* target = graphics->GetTarget()) size = target->GetSize();
    if (!size) size = graphics->GetScreenSize();
    if (size) width = size[0], height = size[1];
  }
  g_reciprocalSize[0] = width != 0.0f ? 1.0f / width : 0.0f;
  g_reciprocalSize[1] = height != 0.0f ? 1.0f / height : 0.0f;
  return g_reciprocalSize;
}

// The offset is scaled along with the distance from the origin. With origin 100, offset 10 and
// scale 2, an x of 120 becomes 100 + (120 - 100 + 10) * 2 = 160, and a width of 30 becomes 60.
void GeScaleRectAbout(const GeQuadTransform& t, GeRect& r) {
  r.w *= t.scale;
  r.h *= t.scale;
  r.x = t.originX + (r.x - t.originX + t.offsetX) * t.scale;
  r.y = t.originY + (r.y - t.originY + t.offsetY) * t.scale;
  r = GeRect::SnapToPixels(r);
}

// ---- the object ---------------------------------------------------------------------------------

GeScreenObject::GeScreenObject() : PixelFormat(NiPixelFormatDesc::RGBA32) {}

GeScreenObject::~GeScreenObject() {
  // Queued records must not outlive the quads they point at.
  std::erase_if(DrawQueue(), [this](const GeScreenDrawRecord& r) { return r.object == this; });
  if (GeScreenModuleImpl* module = GeScreenModuleImpl::Peek()) module->ForgetScreenObject(this);
  ClearPendingRegions();
  ReleaseTexture();
  std::free(Quads.data);
  Quads = GeQuadArray{};
}

// Pending pixels go up even when no quad was added. With 96 bytes flushed and 192 used, the second
// quad alone is queued. The frame flag is set just when something was queued, because it tells
// GeResetScreenDrawQueue which arrays to empty.
void GeScreenObject::FlushQuads() {
  UploadPendingRegions();
  if (Quads.used < FlushedBytes) return;
  if (QueueDrawRecords(Quads.used - FlushedBytes, FlushedBytes)) {
    QueuedThisFrame = true;
    FlushedBytes = Quads.used;
  }
}

// Blend, depth and alpha-test settings are copied into the record, so changing them later does not
// touch queued quads. Shaders, texture stages and the draw offset are read from the object at draw
// time, so a change to those before the draw does affect them.
bool GeScreenObject::QueueDrawRecords(uint32_t n, uint32_t start) {
  if (n == 0) return false;
  GeScreenDrawRecord r;
  r.object = this;
  r.srcBlend = SrcBlend;
  r.destBlend = DestBlend;
  r.zWrite = ZWrite ? 1 : 0;
  r.zFunc = ZFunc;
  r.alphaTest = AlphaTest ? 1 : 0;
  // Splits long runs: 11000 quads are 1056000 bytes and give one record of 1048512 bytes and one
  // of 7488.
  while (n > 0) {
    r.byteOffset = start;
    r.byteCount = std::min(n, MAX_RECORD_BYTES);
    GeQueueScreenDrawRecord(r);
    start += r.byteCount;
    n -= r.byteCount;
  }
  return true;
}

// The array grows geometrically; a failed growth adds nothing.
GeScreenQuad* GeScreenObject::AppendQuad() {
  // Keeps the sums below from overflowing 32 bits.
  if (Quads.used > UINT32_MAX - QUAD_BYTES - QUAD_BYTES) return nullptr;
  const uint32_t needed = Quads.used + QUAD_BYTES;
  if (needed > Quads.capacity) {
    // Doubling takes the capacity from 0 to 96, 192, 384 and so on. The cap on the next line is
    // the largest multiple of 96 that fits in 32 bits.
    uint64_t grown = std::max<uint64_t>(uint64_t(Quads.capacity) * 2, needed);
    grown = std::min<uint64_t>(grown, UINT32_MAX / QUAD_BYTES * QUAD_BYTES);
    auto* data = static_cast<uint8_t*>(std::realloc(Quads.data, size_t(grown)));
    // A failed realloc leaves the old block alone, so the quads already in it remain usable.
    if (!data) return nullptr;
    Quads.data = data;
    Quads.capacity = uint32_t(grown);
  }
  auto* quad = reinterpret_cast<GeScreenQuad*>(Quads.data + Quads.used);
  *quad = GeScreenQuad{};
  // The used length is not advanced here: the caller does that once the quad is filled. The
  // pointer holds until the next growth, which may move the array.
  return quad;
}

bool GeScreenObject::SetQuadCount(uint32_t n) {
  if (uint64_t(n) * QUAD_BYTES > UINT32_MAX) return false;
  const uint32_t bytes = n * QUAD_BYTES;
  if (bytes > Quads.capacity) {
    auto* data = static_cast<uint8_t*>(std::realloc(Quads.data, bytes));
    if (!data) return false;
    Quads.data = data;
    Quads.capacity = bytes;
  }
  // Capacity beyond the used length may hold quads of an earlier frame, so the newly counted part
  // is zeroed.
  if (bytes > Quads.used) std::memset(Quads.data + Quads.used, 0, bytes - Quads.used);
  Quads.used = bytes;
  // Without this, a shortened array would end before its flushed mark and FlushQuads would queue
  // nothing until it had grown past the mark again.
  if (FlushedBytes > bytes) FlushedBytes = bytes;
  return true;
}

int32_t GeScreenObject::AddQuad(const GeRect& dest, const GeRect& clip, const GeRect& source, const GeColor& top,
                                const GeColor& bottom, float z, const GeQuadTransform* transform) {
  const float alpha = transform ? transform->alphaFactor : 1.0f;
  return AddClippedQuad(dest, clip, source, PackColour(top, alpha), PackColour(bottom, alpha), z, transform);
}

int32_t GeScreenObject::AddPackedColourQuad(const GeRect& dest, const GeRect& clip, const GeRect& source, uint32_t top,
                                            uint32_t bottom, float z, const GeQuadTransform* transform) {
  return AddClippedQuad(dest, clip, source, top, bottom, z, transform);
}

int32_t GeScreenObject::AddClippedQuad(const GeRect& dest, const GeRect& clip, const GeRect& source, uint32_t top,
                                       uint32_t bottom, float z, const GeQuadTransform* transform) {
  const GeRect d = GeRect::SnapToPixels(dest);
  const GeRect r = GeRect::Intersect(d, GeRect::SnapToPixels(clip));
  if (r.w < 1.0f && r.h < 1.0f) return -1;
  const float* rs = GetTargetReciprocalSize();
  const float rx = rs[0], ry = rs[1];
  const uint32_t offset = Quads.used;
  // The offset is returned as a signed number with -1 for failure, so one above INT32_MAX could
  // not be reported.
  if (offset > uint32_t(INT32_MAX)) return -1;
  GeScreenQuad* q = AppendQuad();
  if (!q) return -1;

  // The transform moves a copy. The texture coordinates below still need the untransformed r and d
  // to find how much the clip cut away.
  GeRect p = r;
  if (transform) GeScaleRectAbout(*transform, p);
  const float x0 = rx * p.x, y0 = ry * p.y;
  SetPositions(*q, x0, y0, rx * p.w + x0, ry * p.h + y0, z);
  SetColours(*q, top, bottom);

  // From the unclipped destination, so a clip crops the texture in proportion; a destination
  // without width or height keeps that span at its start.
  const float u0 = TexelScaleX * source.x, v0 = TexelScaleY * source.y;
  // Texture units per destination pixel. A source 64 wide with a texel scale of 1/128, drawn 100
  // wide, gives 0.005; a clip that leaves pixels 50 to 100 then yields u from 0.25 to 0.5.
  const float du = d.w != 0.0f ? TexelScaleX * source.w / d.w : 0.0f;
  const float dv = d.h != 0.0f ? TexelScaleY * source.h / d.h : 0.0f;
  SetTexCoords(*q, u0 + (r.x - d.x) * du, v0 + (r.y - d.y) * dv, u0 + (r.x + r.w - d.x) * du,
               v0 + (r.y + r.h - d.y) * dv);
  Quads.used += QUAD_BYTES;
  return int32_t(offset);
}

// Turns the corners about the centre by an angle in radians, counter-clockwise on screen for
// positive values since y runs down. For a rectangle at 0, 0 of 100 by 50, a quarter turn takes
// the top-left corner to 25, 75 before rounding. The box is returned even when the array cannot
// grow.
GeRect GeScreenObject::AddRotatedQuad(const GeRect& dest, const GeRect& source, float angle) {
  const float cx = (dest.x + (dest.x + dest.w)) / 2.0f, cy = (dest.y + (dest.y + dest.h)) / 2.0f;
  const float corners[4][2] = {
      {dest.x, dest.y}, {dest.x, dest.y + dest.h}, {dest.x + dest.w, dest.y + dest.h}, {dest.x + dest.w, dest.y}};
  const float s = std::sin(angle), c = std::cos(angle);
  float turned[4][2];
  float minX = std::numeric_limits<float>::infinity(), minY = minX;
  float maxX = -minX, maxY = -minX;
  for (int i = 0; i < 4; ++i) {
    const float dx = corners[i][0] - cx, dy = corners[i][1] - cy;
    turned[i][0] = RoundOutward(cx + s * dy + c * dx);
    turned[i][1] = RoundOutward(cy + c * dy - s * dx);
    minX = std::min(minX, turned[i][0]);
    maxX = std::max(maxX, turned[i][0]);
    minY = std::min(minY, turned[i][1]);
    maxY = std::max(maxY, turned[i][1]);
  }
  const GeRect box{minX, minY, maxX - minX, maxY - minY};
  const float* rs = GetTargetReciprocalSize();
  const float rx = rs[0], ry = rs[1];
  GeScreenQuad* q = AppendQuad();
  if (!q) return box;
  for (int i = 0; i < 4; ++i) {
    q->v[i].x = turned[i][0] * rx;
    q->v[i].y = turned[i][1] * ry;
    q->v[i].z = 0.0f;
    q->v[i].colour = kWhite;
  }
  const float left = TexelScaleX * source.x, topV = TexelScaleY * source.y;
  // The width cancels out, leaving the source width in texture units. The test is there because a
  // width of 0 would produce NaN.
  const float right = dest.w != 0.0f ? dest.w * (TexelScaleX * source.w / dest.w) + left : left;
  const float bottomV = dest.h != 0.0f ? dest.h * (TexelScaleY * source.h / dest.h) + topV : topV;
  SetTexCoords(*q, left, topV, right, bottomV);
  Quads.used += QUAD_BYTES;
  return box;
}

void GeScreenObject::AddMirroredQuad(const GeRect& dest, const GeRect& source) {
  const float* rs = GetTargetReciprocalSize();
  const float rx = rs[0], ry = rs[1];
  GeScreenQuad* q = AppendQuad();
  if (!q) return;
  SetPositions(*q, rx * dest.x, ry * dest.y, rx * (dest.x + dest.w), ry * (dest.y + dest.h), 0.0f);
  SetColours(*q, kWhite, kWhite);
  const float left = TexelScaleX * source.x, top = TexelScaleY * source.y;
  const float right = dest.w != 0.0f ? dest.w * (TexelScaleX * source.w / dest.w) + left : left;
  const float bottom = dest.h != 0.0f ? dest.h * (TexelScaleY * source.h / dest.h) + top : top;
  // Left and right are swapped while the positions are not, which mirrors the picture
  // horizontally.
  SetTexCoords(*q, right, top, left, bottom);
  Quads.used += QUAD_BYTES;
}

void GeScreenObject::AddTiledQuad(const GeRect& dest, const GeRect& clip, const GePoint& extent) {
  const GeRect r = GeRect::Intersect(dest, clip);
  const float* rs = GetTargetReciprocalSize();
  const float rx = rs[0], ry = rs[1];
  GeScreenQuad* q = AppendQuad();
  if (!q) return;
  SetPositions(*q, rx * r.x, ry * r.y, rx * (r.w + r.x), ry * (r.h + r.y), 0.0f);
  SetColours(*q, kWhite, kWhite);
  // Pixels the clip cuts from the left and top, 0 where it starts outside the destination.
  const float a = clip.x - dest.x > 0.0f ? clip.x - dest.x : 0.0f;
  const float b = clip.y - dest.y > 0.0f ? clip.y - dest.y : 0.0f;
  if (extent.x < 1.0f || extent.y < 1.0f) {
    SetTexCoords(*q, TexelScaleX * a, TexelScaleY * b, TexelScaleX * (a + r.w), TexelScaleY * (b + r.h));
  } else {
    // Share of dest; a destination without width or height keeps that span at its start.
    auto share = [](float part, float whole) { return whole != 0.0f ? part / whole : 0.0f; };
    // With dest 200 wide, extent 400, texel scale 1/100 and 50 pixels clipped off the left, u
    // starts at 4 * 0.25 = 1 and ends at 4 * 0.75 + 1 = 4. Values past 1 repeat the texture just
    // where the stage's address mode is wrap; the default mode clamps.
    const float left = TexelScaleX * extent.x * share(a, dest.w), top = TexelScaleY * extent.y * share(b, dest.h);
    SetTexCoords(*q, left, top, TexelScaleX * extent.x * share(r.w, dest.w) + left,
                 TexelScaleY * extent.y * share(r.h, dest.h) + top);
  }
  Quads.used += QUAD_BYTES;
}

void GeScreenObject::SetDrawOffset(const GePoint& point) {
  const float* rs = GetTargetReciprocalSize();
  // The small addition keeps a value just under a whole pixel from dropping one: 11.9995 becomes
  // 12, while 12.7 also becomes 12. The result is tied to the target size at the time of this
  // call.
  DrawOffset[0] = std::floor(point.x + 0.001f) * rs[0];
  DrawOffset[1] = std::floor(point.y + 0.001f) * rs[1];
}

// ---- the draw queue -----------------------------------------------------------------------------

void GeQueueScreenDrawRecord(const GeScreenDrawRecord& record) { DrawQueue().push_back(record); }

uint32_t GeScreenDrawRecordCount() { return uint32_t(DrawQueue().size()); }

std::vector<GeScreenDrawRecord>& GeScreenDrawRecords() { return DrawQueue(); }

void GeResetScreenDrawQueue() {
  std::vector<GeScreenDrawRecord>& queue = DrawQueue();
  for (const GeScreenDrawRecord& r : queue) {
    GeScreenObject* o = r.object;
    // An object with several records is emptied at its first one; the cleared flag skips the rest.
    if (!o || !o->QueuedThisFrame) continue;
    o->EmptyQuads();
    o->QueuedThisFrame = false;
  }
  queue.clear();
}
