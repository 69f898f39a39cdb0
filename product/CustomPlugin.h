// CustomPlugin: the Corvane plug-in: the product's six-bus module engine (YQRS1Plugin) named
// "Corvane", with a settings block of its own for the product description, the preset groups and
// the comparison slots. Everything the description and the signal chain decide (engine sizes,
// channels, modules) takes effect when the host initialises it.
//
//   std::unique_ptr<YAudioPlugin> plugin(CreateProductInstance(info));   // a CustomPlugin
//
// It adds no destructor: the ceiling parameter is not owned and the plug-in core destroys the
// settings block. Threads: constructed on the host thread that asks for an instance, before any
// other thread can reach it; otherwise as the modular layer.
#pragma once

#include "model/parameters/YParameter.h"
#include "plugin/modular/YQRS1Plugin.h"

class CustomPlugin : public YQRS1Plugin {
 public:
  // The engine, then the name "Corvane" (the module identifier stays "YQRS1"), a fresh settings
  // block and the comparison switches in line with its current slot (A).
  explicit CustomPlugin(const YPluginCreateInfo& info);

  // The parameter the description's "CeilingParam" names, read by the output ceiling; not owned,
  // null until the signal chain is loaded.
  YParameter* CeilingParameter = nullptr;
};
