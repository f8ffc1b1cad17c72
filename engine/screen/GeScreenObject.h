// The base of every 2D drawable: it collects the quads drawn with its texture and turns them into
// records of the one process-wide draw queue. So far the quad array's length, the record fields
// and the flush; the quad builders and the texture side come with the screen-quad drawing.
#pragma once
#include <cstdint>
#include <vector>

class GeScreenObject;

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
};

class GeScreenObject {
public:
  // 10922 quads of 96 bytes: what the shared vertex buffer holds.
  static constexpr uint32_t QUAD_BYTES = 96;
  static constexpr uint32_t MAX_RECORD_BYTES = 1048512;

  GeScreenObject() = default;
  GeScreenObject(const GeScreenObject&) = delete;
  GeScreenObject& operator=(const GeScreenObject&) = delete;
  // Drops the object's queued records and stops it being the screen module's current object.
  virtual ~GeScreenObject();
  // Queues the quads added since the last flush.
  virtual void FlushQuads();

  // Queues records for n bytes of quads from start, none above MAX_RECORD_BYTES; false for 0.
  bool QueueDrawRecords(uint32_t n, uint32_t start);
  // The used length of the quad array in bytes (a multiple of QUAD_BYTES).
  uint32_t GetQuadBytes() const { return uint32_t(Quads.size()); }
  // Makes the used length n quads (their bytes zero).
  void SetQuadCount(uint32_t n) { Quads.resize(size_t(n) * QUAD_BYTES); }

  uint32_t FlushedBytes = 0;
  std::vector<uint8_t> Quads;
  bool QueuedThisFrame = false;
  bool AlphaTest = false;
  uint32_t SrcBlend = 6;
  uint32_t DestBlend = 7;
  bool ZWrite = true;
};

// The draw queue, in the order the records were queued.
void GeQueueScreenDrawRecord(const GeScreenDrawRecord& record);
uint32_t GeScreenDrawRecordCount();
const std::vector<GeScreenDrawRecord>& GeScreenDrawRecords();
// End of the frame: every object that queued this frame starts an empty quad array; the queue is
// emptied.
void GeResetScreenDrawQueue();
