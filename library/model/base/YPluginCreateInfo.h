// YPluginCreateInfo: what every plug-in constructor is handed: the library module that owns the
// plug-in, the plug-in's name, a second text and the catalogue id it is created under. Constructors take it by reference and copy it.
//
//   YPluginCreateInfo info{&module, YString("Corvane"), YString()};
//   YAudioPlugin plugin(info);
#pragma once

#include "core/text/YString.h"

class YModule;

struct YPluginCreateInfo {
  YModule* owner = nullptr;  // not owned; data paths and resources of the library
  YString name;              // the plug-in's name as created ("Could not create plugin {0}.")
  YString secondText;
  YString creationId{};      // the catalogue module id the object is created under; empty otherwise
};
