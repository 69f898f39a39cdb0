// In-process VST3 instances for the adapter tests: the program links the CorvaneTest plug-in under
// Corvane's identity ("Corvane", "CrvC", "1.9"), so YVST3DispatchCreateInstance and the factory
// run here exactly as inside a module, and tests reach the adapter and its plug-in directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CorvaneTestHooks.h"
#include "CorvaneTestPlugin.h"
#include "hosts/Vst3TestHost.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace vst3_test {

// The shape of the next in-process instances.
void SetShape(const CorvaneTestShape& shape);
// Warning boxes and system-exception reports since the last call, then cleared.
std::vector<std::string> TakeRecords();

// An attribute list with at most a channel name and a channel colour.
class ChannelInfoList : public Vst3TestHost::Counted<vst3::IAttributeList> {
 public:
  vst3::tresult setInt(AttrID, int64_t) override { return vst3::kResultFalse; }
  vst3::tresult getInt(AttrID id, int64_t& value) override;
  vst3::tresult setFloat(AttrID, double) override { return vst3::kResultFalse; }
  vst3::tresult getFloat(AttrID, double&) override { return vst3::kResultFalse; }
  vst3::tresult setString(AttrID, const vst3::char16*) override { return vst3::kResultFalse; }
  vst3::tresult getString(AttrID id, vst3::char16* text, uint32_t sizeInBytes) override;
  vst3::tresult setBinary(AttrID, const void*, uint32_t) override { return vst3::kResultFalse; }
  vst3::tresult getBinary(AttrID, const void*&, uint32_t&) override { return vst3::kResultFalse; }

  bool hasName = false;
  std::u16string name;
  bool hasColour = false;
  int64_t colour = 0;
};

// One instance made through YVST3DispatchCreateInstance, its views, and the host pieces.
class AdapterFixture : public ::testing::Test {
 protected:
  void SetUp() override { Make(CorvaneTestShape{}); }
  void TearDown() override { Drop(); }

  // A new instance of the shape (the old one released); its tick stopped, so the only host calls
  // are the ones a test causes.
  void Make(const CorvaneTestShape& shape);
  void Drop();
  // initialize with the host application, then the handler.
  void Initialize();
  YAudioPlugin* Plugin() const { return adapter_->GetPlugin(); }
  std::u16string BusName(vst3::MediaType type, vst3::BusDirection dir, int32_t index);

  Vst3TestHost::HostApplication application_;
  Vst3TestHost::ComponentHandler handler_;
  vst3::FUnknown* unknown_ = nullptr;
  vst3::IComponent* component_ = nullptr;
  vst3::IAudioProcessor* processor_ = nullptr;
  vst3::IEditController* controller_ = nullptr;
  YAudioPluginVST3Adapter* adapter_ = nullptr;
};

}  // namespace vst3_test
