// CustomPlugin: the Corvane plug-in: the product's six-bus module engine (YQRS1Plugin) named
// "Corvane", with a settings block of its own holding the product description (compiled into the
// library, see product/data/), the preset groups and the comparison slots. Everything the
// description and the signal chain decide (engine sizes, channels, modules) takes effect when the
// host initialises it.
//
//   std::unique_ptr<YAudioPlugin> plugin(CreateProductInstance(info));   // a CustomPlugin
//   plugin->Initialize();   // 52 MultiParameters, 47 of them automatable, 2 modulators, 1 input bus
//
// It adds no destructor: the ceiling parameter is not owned and the plug-in core destroys the
// settings block. Threads: constructed on the host thread that asks for an instance, before any
// other thread can reach it; otherwise as the modular layer.
#pragma once

#include <cstdint>

#include "model/parameters/YParameter.h"
#include "plugin/modular/YQRS1Plugin.h"

class CustomPlugin : public YQRS1Plugin {
 public:
  // The engine, then the name "Corvane" (the module identifier stays "YQRS1"), a fresh settings
  // block, the comparison switches in line with its current slot (A), and the product's
  // description with its automation switches.
  explicit CustomPlugin(const YPluginCreateInfo& info);

  // Replaces the description in the settings block with the tree in data (any form the settings
  // loader reads; the product's is compressed YBX) and reads the automation switches from it. Data
  // that is no tree leaves an empty description, so every key takes its default; a failing stream
  // throws. The bytes are only borrowed while loading. Before Initialize only.
  void LoadDescription(const void* data, int64_t size);

  // The engine sizes from the description: "multi" MultiParameters, "mod" modulators, "midi" MIDI
  // controllers (0 each when missing), "resetonpreset", one input bus or two with a non-zero
  // "sidechain", the preset options (YAudioPlugin::ReadPluginOptions), 1 to 2 channels and both
  // modulator block sizes from "smartinterpolation" (32 when missing).
  void CreateParameters() override;
  // The engine's channel set-up; then, with an "ignoremultiparameters" item, every MultiParameter
  // storable except those its comma-separated 1-based numbers name, which are stored neither in the
  // state nor in presets. A number outside 1 ... the MultiParameter count (an empty piece reads as
  // 0) throws "Incorrect ignore multiparameters settings."; those before it keep their change.
  void SetupChannels() override;
  // The core's pass; then exactly the first "publicmulti" MultiParameters are automatable.
  void UpdateAutomatableFlags() override;

  // The parameter the description's "CeilingParam" names, read by the output ceiling; not owned,
  // null until the signal chain is loaded.
  YParameter* CeilingParameter = nullptr;
};
