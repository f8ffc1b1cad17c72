#include "engine/screen/GeScreenObject.h"

#include <algorithm>

#include "engine/screen/GeScreenModule.h"

namespace {

std::vector<GeScreenDrawRecord>& DrawQueue() {
  static std::vector<GeScreenDrawRecord> queue;
  return queue;
}

}  // namespace

GeScreenObject::~GeScreenObject() {
  std::erase_if(DrawQueue(), [this](const GeScreenDrawRecord& r) { return r.object == this; });
  if (GeScreenModuleImpl* module = GeScreenModuleImpl::Peek()) module->ForgetScreenObject(this);
}

void GeScreenObject::FlushQuads() {
  const uint32_t used = GetQuadBytes();
  if (used <= FlushedBytes) return;
  if (QueueDrawRecords(used - FlushedBytes, FlushedBytes)) {
    QueuedThisFrame = true;
    FlushedBytes = used;
  }
}

bool GeScreenObject::QueueDrawRecords(uint32_t n, uint32_t start) {
  if (n == 0) return false;
  GeScreenDrawRecord r;
  r.object = this;
  r.srcBlend = SrcBlend;
  r.destBlend = DestBlend;
  r.zWrite = ZWrite ? 1 : 0;
  r.alphaTest = AlphaTest ? 1 : 0;
  while (n > 0) {
    r.byteOffset = start;
    r.byteCount = std::min(n, MAX_RECORD_BYTES);
    GeQueueScreenDrawRecord(r);
    start += r.byteCount;
    n -= r.byteCount;
  }
  return true;
}

void GeQueueScreenDrawRecord(const GeScreenDrawRecord& record) { DrawQueue().push_back(record); }

uint32_t GeScreenDrawRecordCount() { return uint32_t(DrawQueue().size()); }

const std::vector<GeScreenDrawRecord>& GeScreenDrawRecords() { return DrawQueue(); }

void GeResetScreenDrawQueue() {
  std::vector<GeScreenDrawRecord>& queue = DrawQueue();
  for (const GeScreenDrawRecord& r : queue) {
    GeScreenObject* o = r.object;
    if (!o || !o->QueuedThisFrame) continue;
    o->Quads.clear();
    o->FlushedBytes = 0;
    o->QueuedThisFrame = false;
  }
  queue.clear();
}
