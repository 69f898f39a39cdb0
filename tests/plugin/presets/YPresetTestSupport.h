// A plug-in built from a description for the preset-group tests: six MultiParameters (the first
// "publicmulti" of them public), two modules it finds by id ("EqMod" keeps its state in presets,
// "DynMod" does not) and a journal of what an apply does, in order.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/presets/YPresetManager.h"
#include "plugin/core/YAudioPlugin.h"

namespace preset_test {

using Journal = std::vector<std::string>;

// An attribute's text, "-" when missing.
inline std::string Attribute(const YXMLItem& item, const char* name) {
  return item.GetAttributeText(YHashedName(YString(name)), YString("-")).ToUTF8();
}

// A module whose whole state is one number, stored as the attribute "v" of its item.
class ModulePlugin : public YAudioPlugin {
 public:
  ModulePlugin(Journal& journal, const char* name) : journal_(journal), name_(name) {}
  void Store(const YStoreContext& context) override {
    if (context.IsSaving()) {
      context.item->SetAttribute(YHashedName(YString("v")), YVariant(state));
    } else {
      state = context.item->GetAttributeText(YHashedName(YString("v")), YString("0")).ToDouble();
      journal_.push_back("load " + name_);
    }
    if (onStore) onStore();
  }
  double state = 0.0;
  std::function<void()> onStore;

 private:
  Journal& journal_;
  std::string name_;
};

class PresetPlugin : public YAudioPlugin {
 public:
  static constexpr int32_t kMultiParameters = 6;

  PresetPlugin() {
    multiParameterCount = 0;
    SetControllerCount(0);
    for (int32_t i = 0; i < kMultiParameters; ++i) AddMultiParameter();
  }
  YAudioPlugin* GetModuleById(const YString& id) override {
    if (id == YString("EqMod")) return &eq;
    if (id == YString("DynMod")) return &dyn;
    return YAudioPlugin::GetModuleById(id);
  }
  void UndoStoreSettings() override { journal.push_back("undo"); }
  void ResetProcessing() override {
    journal.push_back("reset");
    if (onReset) onReset();
    YAudioPlugin::ResetProcessing();
  }
  YSettingsBlock& Block() { return *GetSettingsBlock(); }
  YMultiParameter& MP(int32_t position) { return *GetMultiParameter(position); }
  double Value(int32_t position) { return MP(position).GetValueParameter().GetCurrentValue(); }
  void SetValue(int32_t position, double v) { MP(position).GetValueParameter().WriteLoaded(v); }
  // A "presetid" item of the description.
  void AddGroup(const char* name, const char* positions, const char* modules = nullptr) {
    YXMLItem& item = Block().AppendSubitem(YString("presetid"));
    if (name != nullptr) item.SetAttribute(YHashedName(YString("name")), YVariant(name));
    item.SetValue(YVariant(positions));
    if (modules != nullptr) item.SetAttribute(YHashedName(YString("Modules")), YVariant(modules));
  }
  // "publicmulti" and the options read from it.
  void SetPublic(int32_t count) {
    Block().SetAttribute(YHashedName(YString("publicmulti")), YVariant(count));
    ReadPluginOptions();
  }

  Journal journal;
  ModulePlugin eq{journal, "eq"};
  ModulePlugin dyn{journal, "dyn"};
  std::function<void()> onReset;
};

// A plug-in with three public MultiParameters, the whole plug-in storing both modules under "Eq"
// and "Dyn" (Dyn not in presets), and the named group "Eq/Dyn" of MultiParameters 2 and 5 with the
// module EqMod.
class PresetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin.SetPublic(3);
    plugin.Block().PluginModules = {{YString("Eq"), &plugin.eq, true}, {YString("Dyn"), &plugin.dyn, false}};
    plugin.AddGroup("Eq/Dyn", "2, 5", "EqMod");
    plugin.ReadPresetGroups();
  }
  static void MarkAsPreset(YXMLItem& root) { root.SetFlags(static_cast<uint8_t>(root.GetFlags() | YPresetManager::PresetFlag)); }

  PresetPlugin plugin;
};

}  // namespace preset_test
