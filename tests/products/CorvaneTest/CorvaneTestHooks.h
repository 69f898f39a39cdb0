// CorvaneTestHooks: the table only the CorvaneTest module exports beside its VST2 entry. A test host
// that loaded the module reaches the module's own copy of the framework through it: where its data
// folders are, what it showed the user, what the next instance looks like, and what an instance
// decided about its layout. Everything crosses the module boundary as plain data.
//
//   auto* hooks = static_cast<const CorvaneTestHookTable*>(dlsym(handle, "CorvaneTestHooks"));
//   hooks->setDataFolder("/tmp/case");
//   hooks->installRecorders();
//   CorvaneTestShape shape;
//   shape.channels = 6;
//   hooks->setShape(&shape);                     // the next instances
//   vst2::Effect* effect = entry(&HostCallback);
//   CorvaneTestInstanceInfo info;
//   hooks->inspect(effect, &info);
//
// Out-of-process hosts (scanners) cannot call the table; the module then takes the shape from the
// environment variable CORVANE_TEST_SHAPE, a list like "channels=6,inputs=1,outputs=2,midi-in=1,
// midi-out=0,latency=64".
#pragma once

#include <cstdint>

#include "plugin/core/YProductIdentity.h"
#include "vst2/VST2Interface.h"

inline constexpr char kCorvaneTestShapeVariable[] = "CORVANE_TEST_SHAPE";

// Where the next instance fails with a YException.
enum class CorvaneTestThrow : int32_t {
  None = 0,
  Creation,    // the product's constructor ("Could not create plugin ...")
  Initialize,  // YAudioPlugin::Initialize, after the base's work
  BusName,     // the bus-name query, inside the adapter's construction
};

struct CorvaneTestShape {
  int32_t channels = 2;  // per bus
  int32_t inputBuses = 1;
  int32_t outputBuses = 1;
  char inputBusName[32] = {};   // non-empty: every input bus has this name
  char outputBusName[32] = {};  // non-empty: every output bus has this name
  bool midiInput = false;       // takes MIDI (feature flags 1 bit 1)
  bool midiOutput = false;      // sends MIDI (feature flags 1 bit 2)
  int32_t latency = 0;          // samples
  CorvaneTestThrow throwAt = CorvaneTestThrow::None;
  char title[64] = {};     // non-empty: the plug-in's title instead of the product's
  char gainName[64] = {};  // non-empty: the name of the first parameter instead of "Gain"
  bool noParameters = false;  // neither parameter joins the host table
  // The gain follows the host's ramps between points. Off, it takes each host value exactly where it
  // lands (direct-apply): a value without a position for the whole coming block, a point from its sample.
  bool gainRamps = false;
  // The product's editor: a plain 400 x 300 window. Off: HasEditor answers false.
  bool editor = true;
};

inline constexpr int32_t kCorvaneTestMaxPins = 16;

// What an instance's adapter decided, read inside the module.
struct CorvaneTestInstanceInfo {
  bool attached = false;  // the adapter holds a plug-in
  bool useProcessLevel = false;
  bool arrangementExact = false;
  bool hasEditorObject = false;
  bool bitwigDetected = false;
  int32_t channelCount = 0;  // the plug-in's, after the adapter's rule
  int32_t hostInputTotal = 0;
  int32_t hostOutputTotal = 0;
  int32_t interfaceInputs = 0;
  int32_t interfaceOutputs = 0;
  int32_t reportedLatency = 0;  // YAudioPlugin::GetReportedLatency now
  int32_t automatableCount = 0;
  int32_t inputPinCount = 0;
  int32_t outputPinCount = 0;
  char hostName[260] = {};  // UTF-8
  char inputPins[kCorvaneTestMaxPins][32] = {};
  char outputPins[kCorvaneTestMaxPins][32] = {};
};

struct CorvaneTestHookTable {
  int32_t size;  // sizeof(CorvaneTestHookTable) as the module was built
  // Every special folder of the module's framework below root (created as needed), so nothing
  // touches the real home.
  void (*setDataFolder)(const char* root);
  // Warning boxes, system-exception reports and prompt messages go to the record list from now on.
  void (*installRecorders)();
  void (*clearRecords)();
  int32_t (*recordCount)();
  // Record i as "warning: text", "report: text", "error: text" or "information: text" (UTF-8, cut
  // to size - 1 bytes); answers the full length, or -1 for an index outside the list.
  int32_t (*recordText)(int32_t index, char* buffer, int32_t size);
  // The shape of the next instances; null goes back to the environment's or the default.
  void (*setShape)(const CorvaneTestShape* shape);
  // The process-wide "Surround" configuration switch.
  void (*setSurround)(bool on);
  // False when effect is not an instance of this module.
  bool (*inspect)(vst2::Effect* effect, CorvaneTestInstanceInfo* info);
  // The entry as it runs for another product's identity.
  vst2::Effect* (*createWithIdentity)(const YProductIdentity* identity, vst2::HostCallback host);
  // Modules in the module's registry (0 until an entry opened one).
  int32_t (*moduleCount)();

  // ---- parameters of an instance (false or 0 for a record that is not this module's) ----
  // Takes (hold) or releases the plug-in's parameter-table lock on the calling thread.
  bool (*lockParameters)(vst2::Effect* effect, bool hold);
  // The adapter's PerformEdit as the plug-in core calls it; false when an exception came through.
  bool (*performEdit)(vst2::Effect* effect, int32_t index, double value);
  int32_t (*rebuildCounter)(vst2::Effect* effect);
  int32_t (*automationState)(vst2::Effect* effect);

  // ---- VST3 instances ----
  // False when unknown (any interface view of an instance) is not a VST3 instance of this module.
  // Fills attached, bitwigDetected, channelCount, interfaceInputs/Outputs, reportedLatency, hostName.
  bool (*inspectVst3)(void* unknown, CorvaneTestInstanceInfo* info);
  // Plug-ins of this module destroyed so far.
  int32_t (*destroyedPlugins)();
  // Takes (hold) or releases the plug-in's ProcessingLock on the calling thread, as a running block
  // holds it.
  bool (*lockProcessing)(vst2::Effect* effect, bool hold);
};

extern "C" const CorvaneTestHookTable CorvaneTestHooks;
