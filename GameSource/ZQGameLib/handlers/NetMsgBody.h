// The message-body reader lives with the net layer, so that every game library can read bodies.
#pragma once
#include "net/NetMsgBody.h"
