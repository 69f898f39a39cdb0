// YAutomationSwitches: what a product's description decides for the module families it hosts:
// which of their shapes and ranges the host may automate, and how many modulators and
// MultiParameters some of them make. The record sits in the engine settings of the top-level
// plug-in, so every module nested in it reads the same choices (YPluginComponentHost::GetEngineSettings).
//
//   ReadAutomationSwitches(plugin.GetEngineSettings().AutomationSwitches, description);
//   if (GetEngineSettings().AutomationSwitches.ExposeFollowerSideChainEqualizers) ...
//
// A plug-in without a description keeps the initial values below (every switch on); a description
// read with ReadAutomationSwitches sets every field, missing attributes to kMissingDefaults.
// Threads: written on the host thread while the plug-in is built, read when modules make their
// parameters.
#pragma once

#include <cstdint>

class YXMLItem;

struct YAutomationSwitches {
  uint8_t OscillatorStepSequencerAutomation = 1;
  uint8_t OscillatorCustomShapeAutomation = 1;
  uint8_t OscillatorTransformAutomation = 1;
  uint8_t OscillatorShapeHarmonicsAutomation = 1;
  uint8_t OscillatorHarmonicsAutomation = 1;
  uint8_t ModulatorShapeAutomation = 1;
  // The modulators and MultiParameters of the extended modular engine.
  int32_t ExtendedModulatorCount = 4;
  int32_t ExtendedMultiParameterCount = 32;
  uint8_t EqualizerShapeAutomation = 1;
  uint8_t DynamicsCustomShapeAutomation = 1;
  uint8_t DynamicsEqualizerAutomation = 1;
  uint8_t ReverbTapsAutomation = 1;
  uint8_t ReverbMultiParameterRangeAutomation = 1;
  uint8_t CompressorMultiParameterRangeAutomation = 1;
  // A multi-follower compressor shows each follower's side-chain equalizer bands, and the points of
  // its two transformation shapes, as host parameters.
  uint8_t ExposeFollowerSideChainEqualizers = 1;
  uint8_t ExposeFollowerTransformations = 1;
  int32_t CompressorModulatorCount = 8;
  int32_t ReverbModulatorCount = 8;
  uint8_t SpectralDynamicsShapesAutomation = 1;
  uint8_t TransientShaperShapesAutomation = 1;
  uint8_t TransformerShapesAutomation = 1;

  bool operator==(const YAutomationSwitches&) const = default;

  static constexpr int32_t kFieldCount = 21;
  // What a description without the attribute gives: every switch off, one modulator and no
  // MultiParameters for the extended engine, no modulators for compressors and reverbs.
  static YAutomationSwitches MissingDefaults() noexcept;
};

// The root attribute that sets field `field` (0-based, in the order above), e.g.
// "CompressorFollowerEqualizerAutomation" for ExposeFollowerSideChainEqualizers; null outside 0 to 20.
const char* GetAutomationSwitchName(int32_t field) noexcept;

// Every field from description's attribute of its name (YVariant::ToInt32, cut to the field's
// width), or its missing default. A value that is no number reads as ToInt32 reads it.
void ReadAutomationSwitches(YAutomationSwitches& switches, const YXMLItem& description);
