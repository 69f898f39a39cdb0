// CustomPlugin: the Corvane plug-in: the product's six-bus module engine (YQRS1Plugin) named
// "Corvane", with a settings block of its own holding the product description (compiled into the
// library, see product/data/), the preset groups and the comparison slots. Everything the
// description and the signal chain decide (engine sizes, channels, modules) takes effect when the
// host initialises it.
//
//   std::unique_ptr<YAudioPlugin> plugin(CreateProductInstance(info));   // a CustomPlugin
//   plugin->Initialize();   // 52 MultiParameters, 47 of them automatable, 2 modulators, 1 input bus
//
// The host chunk and presets keep only the product's own state (Store): bypass, oversampling, the
// comparison slots with the public MultiParameters' values, the editor size, each preset group's
// current folder and name and the modules the description lists; the network itself comes from the
// signal chain. StoreModular is the whole engine's store.
//
// It adds no destructor: the ceiling parameter is not owned and the plug-in core destroys the
// settings block. Threads: constructed on the host thread that asks for an instance, before any
// other thread can reach it; the ceiling is read on the audio thread; otherwise as the modular
// layer.
#pragma once

#include <atomic>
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
  // The signal chain the next Initialize loads (any form the settings loader reads), in place of
  // the product's own. The bytes are borrowed until then.
  void UseSignalChain(const void* data, int64_t size) noexcept {
    chainData_ = data;
    chainSize_ = size;
  }

  // The engine from the description (the core's Initialize), then, with host-table rebuilds held
  // back until one at the end: the signal chain into the modular engine, bypass off, the
  // description's "latencyreporting" (when present), its "storemodule" items as the stored-module
  // list (rebuilt, never appended; "Module with id {0} has not been found." for an unknown one)
  // and its preset groups; once the table is rebuilt, "CeilingParam" (when present) names the
  // output ceiling ("Ceiling parameter has not been found." otherwise). A failure leaves what was
  // loaded before it, and the table rebuilt.
  void Initialize() override;
  // The ceiling parameter's block-ramp start for one sample (a decibel parameter's linear
  // amplitude); without one the core's level (-1: no clipping).
  double GetOutputClipLevel() const override;

  // The product's state, both directions by the context, as attributes and children of its item:
  // "Bypass", "Oversampling" (loaded within the block's range), "AB", "EditorSize2" (resizable
  // editors only), "PresetFolderA/B" and "PresetNameA/B" + group id per preset group (folders only
  // with "presetfolders"), the stored modules and the comparison slots' values "a" and "b". A load
  // recalls the current slot and applies the oversampling. Never throws: a YException ends it
  // quietly with what was done kept, anything else is reported as "SYSTEM EXCEPTION!
  // CustomPlugin::Store".
  void Store(const YStoreContext& context) override;
  // The modular engine's whole store (network, MultiParameters, modulators, engine state). A load
  // drops the output ceiling while the modules change and finds it again afterwards.
  virtual void StoreModular(const YStoreContext& context);
  // One comparison slot's values as the binary value of the child name: saved as their 8-byte
  // doubles; loaded as far as the value reaches (cut to the slot's size), the rest from the
  // MultiParameters' defaults.
  void StoreABValues(const YStoreContext& context, const YString& name, int32_t slot);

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

  // ---- the editor (GUI thread) ----
  bool HasEditor() const override { return true; }
  // The owning windows module's GUI from an item "D" with the description's "color0" ... "color3"
  // as "MainColor0" ... "MainColor3" (only those present), so the style's main colours are the
  // product's: true. A YException shows "Could not load the required resources. ..." through the
  // warning prompt and answers false (the host then gets no editor).
  bool PrepareEditor() override;
  // The product's pictures registered (once per process), then a plug-in window (not embedded)
  // built from the description's layout, with the plain window operations.
  YPluginWindowBase* CreatePluginWindow(YControl* owner, const YString& name,
                                        YPluginWindowOperations*& operations) override;
  // The attributes of the GUI settings item PrepareEditor hands to the windows module, into settings.
  void FillGUISettings(YXMLItem& settings) const;

  // The parameter the description's "CeilingParam" names, read by the output ceiling; not owned,
  // null until the signal chain is loaded.
  YModulatableParameter* GetCeilingParameter() const noexcept { return ceilingParameter_.load(std::memory_order_acquire); }

 private:
  void StoreProductState(const YStoreContext& context);
  // Both modulator block sizes from "smartinterpolation" (32 when missing), within 1 ... the limit.
  void ApplyDescriptionBlockSizes();
  // "ignoremultiparameters" (see SetupChannels).
  void ApplyIgnoredMultiParameters();
  // The row "CeilingParam" names, or null when the description names none; throws when the name
  // finds no parameter.
  YModulatableParameter* FindCeilingParameter();

  std::atomic<YModulatableParameter*> ceilingParameter_{nullptr};
  const void* chainData_;
  int64_t chainSize_;
};
