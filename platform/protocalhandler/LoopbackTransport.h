// The transport of "ProtocalHandler.dll" over TCP (the wire of ProtocalWire.h).
//
// Connect and resume return at once; a reader thread per attempt connects, greets the server and
// reports by the sink: connected (hello-ack), connect failed (reject, refused = 10061, a drop
// before the ack), queue, resumed, resume failed (nak, refused, a drop before the ack), stopped
// (a stop frame, a peer close or a frame over 1 MiB; sends then return 0). Data frames wait in a
// queue that receive takes one whole frame at a time. Only the current link reports: a closed or
// replaced one is silent. Close, release and setting the sink wait for the sink calls already
// running (but a call the caller itself is inside), so once they return no sink call runs or
// starts; a caller must not hold a lock that a sink call waits for.
#pragma once

#include "platform/protocalhandler/ProtocalHandler.h"

namespace platform::protocal {

Selvo::IGameServerProtocalHandler* CreateLoopbackTransport();

}  // namespace platform::protocal
