// Loaded by the DLL tests.
extern "C" __attribute__((visibility("default"))) int Answer() { return 42; }
