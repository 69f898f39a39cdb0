// YPluginCreateInfo: what every plug-in constructor is handed: the library module that owns the
// plug-in, the plug-in's name, a second text and the catalogue id it is created under. Constructors
// take it by reference and copy it; a plug-in keeps its copy (GetCreateInfo), and the modules a
// modular host places are created from a copy of their host's with their own name and id.
//
//   YPluginCreateInfo info{&module, YString("Corvane"), YString()};
//   YAudioPlugin plugin(info);
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YModule;

struct YPluginCreateInfo {
  YModule* owner = nullptr;  // not owned; data paths and resources of the library
  YString name;              // the plug-in's name as created ("Could not create plugin {0}.")
  YString secondText;
  YString creationId{};      // the catalogue module id the object is created under; empty otherwise
  // What a module engine placed in a slot takes as its own modulator (LFO) and MultiParameter
  // counts; a top-level engine keeps its constructor's.
  int32_t nestedModulatorCount = 4;
  int32_t nestedMultiParameterCount = 32;
  // A compressor-gate made from this record offers its custom transfer-shape parameters and its
  // side-chain equalizer's parameters.
  bool customShapeParameters = false;
  bool sideChainEqualizerParameters = false;
  // The plug-in starts with the reduced state (no modulators, inactive parts left out of its
  // stores): a factory that makes it so says it here, where the constructors already see it.
  bool reducedState = false;
};
