// A stand-in plug-in library file for the module tests: they load it with dlopen and hand the
// module registry an address inside it, as the library's load notification would.
extern "C" __attribute__((visibility("default"))) int CorvaneTestModuleMarker() { return 17; }
