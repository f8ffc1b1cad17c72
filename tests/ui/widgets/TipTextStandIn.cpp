// The widgets' tests run without the hypertext library: their tooltips use the stand-in.
#include "tests/support/TipTextStandIn.h"

namespace {
[[maybe_unused]] const bool kTipTextStandIn = uitest::InstallTipTextStandIn();
}  // namespace
