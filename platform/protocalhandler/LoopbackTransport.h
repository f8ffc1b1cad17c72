// The transport of "ProtocalHandler.dll" over TCP (the wire of ProtocalWire.h).
//
// Connect and resume return at once; a reader thread per attempt connects, greets the server and
// reports by the sink: connected (hello-ack), connect failed (reject, refused = 10061, a drop
// before the ack), queue, resumed, resume failed (nak, refused, a drop before the ack), stopped
// (a stop frame, a peer close or a frame over 1 MiB; sends then return 0). Data frames wait in a
// queue that receive takes one whole frame at a time. Close and release never wait for a reader
// thread (it may be blocked in a sink call while the caller holds a lock the sink needs); no sink
// call starts once close, release or a null sink has returned.
#pragma once

#include "platform/protocalhandler/ProtocalHandler.h"

namespace platform::protocal {

Selvo::IGameServerProtocalHandler* CreateLoopbackTransport();

}  // namespace platform::protocal
