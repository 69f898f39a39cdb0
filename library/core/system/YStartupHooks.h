// Start-up and shutdown steps that belong to libraries above core (the DSP library's scratch pools
// and floating-point modes, the GUI's font engine and window system). Core cannot call them, so each
// library registers its steps while it is loaded, and YModule runs them at their place in its
// start-up and shutdown sequence, ordered by the step numbers below.
//
//   // in a library above core, at load:
//   static const bool registered = [] {
//     RegisterModuleStartHook(kModuleStartFloatingPoint, "flush to zero", [] { ... });
//     return true;
//   }();
//
// Registration is meant for load time (static initialisers, one thread); the tables are fixed-size
// arrays that need no construction, so a registration may run before any other static of core.
// Registering the same function twice for the same table is ignored.
#pragma once

#include <cstdint>

class YModule;

// Steps of the module constructor, run in ascending order after YSystem::Start and the main-thread
// id. kModuleStartFloatingPoint steps run on the constructing thread and may throw (the construction
// then fails); kModuleStartSubSystems steps run inside the guard "InitYLibrarySubSystems", which
// drops their failures.
inline constexpr int kModuleStartFloatingPoint = 700;
inline constexpr int kModuleStartSubSystems = 800;

// Steps of the module destructor, run in ascending order inside the guard "YModule::YModule" after
// the network shutdown: core's own release of the font engine comes at kModuleStopFontEngine (before
// the hooks of that order), then the scratch-buffer pools; core's own release of the code-page tables
// (order 400) follows them.
inline constexpr int kModuleStopFontEngine = 200;
inline constexpr int kModuleStopTempBuffers = 300;
inline constexpr int kModuleStopCodePages = 400;

// Steps of the load-time construction, run by the one static constructor of the library in
// ascending order after core's own (1 system, 2 module map and deferred calls, 3 code pages, 4
// file-type filters, 45 start-up values); their destroy functions run in reverse order at exit.
inline constexpr int kLoadStepTempBuffers = 500;      // the five size classes of the scratch pool
inline constexpr int kLoadStepLargeTempBlocks = 600;  // the list of large scratch blocks

using YHookFunction = void (*)();

// Each returns false (and registers nothing) when its table is full (32 entries).
bool RegisterModuleStartHook(int order, const char* name, YHookFunction function) noexcept;
bool RegisterModuleShutdownHook(int order, const char* name, YHookFunction function) noexcept;
// construct runs at load in step order, destroy (may be null) at exit in the reverse order.
bool RegisterLoadStep(int order, const char* name, YHookFunction construct, YHookFunction destroy) noexcept;

// The product's module class (the GUI library registers one that builds YWindowsModule). Without
// one the registry builds a plain YModule. The factory gets no name: the registry sets it.
using YModuleFactory = YModule* (*)();
void SetModuleFactory(YModuleFactory factory) noexcept;
YModuleFactory GetModuleFactory() noexcept;

// True while ShowSystemWarningBox has its box open; the GUI timer tick stays idle then.
bool IsSystemWarningBoxOpen() noexcept;

// Runs the registered hooks of one table in order (used by YModule; tests may call them).
void RunModuleStartHooks(int fromOrder, int toOrder);
void RunModuleShutdownHooks(int fromOrder, int toOrder);
