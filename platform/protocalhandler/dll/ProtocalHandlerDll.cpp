// ProtocalHandler.dll: hands out loopback transports.
#include "platform/protocalhandler/LoopbackTransport.h"
#include "platform/protocalhandler/ProtocalHandler.h"

extern "C" __attribute__((visibility("default"))) int Invoke(int id, void** object) {
  if (!object) return -1;
  *object = nullptr;
  if (id != kProtocalInvokeId) return -1;
  *object = platform::protocal::CreateLoopbackTransport();
  return 0;
}
