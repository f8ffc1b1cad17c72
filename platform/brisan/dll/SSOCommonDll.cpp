// "Brisan\SSOCommon.dll": the sign-on component's shared part; the platform DLL expects it loaded.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t SSOCommonVersion() { return 1; }
