// AaxTestHost: the host side of our AAX layer, in process. It implements every interface the host
// implements (effect collection and descriptors, property maps, controller, automation delegate,
// view container), records each call, runs the module's description, creates instances through the
// description's create procedures, links them to its services and calls EffectInit.
//
//   AaxTestHost host;
//   ASSERT_EQ(host.Describe(), aax::kSuccess);            // DescribeAAXEffects of the linked product
//   host.controller.inputFormat = 0x00010002;             // what the next EffectInit reads
//   AaxTestInstance& instance = host.CreateInstance();    // create procedure 0, AttachHost, EffectInit
//   instance.effect->SetParameterNormalizedValue("0", 0.5);
//   host.SendNotification(instance, aax::kNotificationTrackName, "Vocals");
//
// Records are guarded by a mutex: the interface tick may report latency from the shared message
// thread. Further services (transport, MIDI nodes, context records) hang off HostLink.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "aax/AAXInterface.h"
#include "plugin/core/YProductIdentity.h"

namespace aax_test {

class PropertyMap final : public aax::PropertyMap {
 public:
  aax::Result AddProperty(int32_t id, uint32_t value) override;
  std::vector<std::pair<int32_t, uint32_t>> properties;  // in the order set
};

// One component: every call as a line of text ("AudioIn 0", "AuxOutputStem 0 0x00010002 Output 2",
// "DataInPort 4 4 1", "MIDINode 5 0 Corvane 0xffff", "PrivateData 7 8 0"), the context fields in
// the order added, its property maps and its process procedure.
class ComponentDescriptor final : public aax::ComponentDescriptor {
 public:
  aax::Result AddAudioIn(int32_t field) override;
  aax::Result AddSideChainIn(int32_t field) override;
  aax::Result AddAudioOut(int32_t field) override;
  aax::Result AddAuxOutputStem(int32_t fieldArgument, aax::StemFormat format, const char* name) override;
  aax::Result AddAudioBufferLength(int32_t field) override;
  aax::Result AddDataInPort(int32_t field, uint32_t packetSize, int32_t kind) override;
  aax::Result AddMIDINode(int32_t field, aax::MIDINodeKind kind, const char* name, uint32_t channelMask) override;
  aax::Result AddPrivateData(int32_t field, int32_t size, int32_t options) override;
  aax::PropertyMap* NewPropertyMap() override;
  aax::Result AddProcessProcedure(aax::ProcessProcedure procedure, aax::PropertyMap* properties) override;

  // The value of a property of the process procedure's map; fallback when not set.
  uint32_t Property(int32_t id, uint32_t fallback = 0) const;

  std::vector<std::string> calls;
  std::vector<int32_t> fields;
  std::vector<std::unique_ptr<PropertyMap>> maps;
  aax::ProcessProcedure process = nullptr;
  const PropertyMap* processProperties = nullptr;
};

class EffectDescriptor final : public aax::EffectDescriptor {
 public:
  aax::ComponentDescriptor* NewComponentDescriptor() override;
  aax::Result AddComponent(aax::ComponentDescriptor* component) override;
  aax::Result AddName(const char* name) override;
  aax::Result AddCreateProcedure(int32_t slot, aax::CreateProcedure procedure) override;

  bool giveComponents = true;  // false: NewComponentDescriptor answers null
  std::vector<std::unique_ptr<ComponentDescriptor>> made;
  std::vector<ComponentDescriptor*> components;  // as added
  std::vector<std::string> names;
  aax::CreateProcedure createEffect = nullptr;  // slot 0
  aax::CreateProcedure createView = nullptr;    // slot 1
};

class EffectCollection final : public aax::EffectCollection {
 public:
  aax::EffectDescriptor* NewDescriptor() override;
  aax::Result AddEffect(const char* name, aax::EffectDescriptor* effect) override;
  aax::Result SetManufacturerName(const char* name) override;
  aax::Result AddPackageName(const char* name) override;
  aax::Result SetPackageVersion(uint32_t version) override;

  bool giveDescriptors = true;  // false: NewDescriptor answers null
  std::vector<std::unique_ptr<EffectDescriptor>> made;
  std::vector<std::pair<std::string, EffectDescriptor*>> effects;
  std::string manufacturer;
  std::vector<std::string> packageNames;
  uint32_t packageVersion = 0;
};

class Controller final : public aax::Controller {
 public:
  aax::Result GetSampleRate(float* rate) override;
  aax::Result GetInputStemFormat(aax::StemFormat* format) override;
  aax::Result GetOutputStemFormat(aax::StemFormat* format) override;
  aax::Result SetSignalLatency(int32_t samples) override;

  std::vector<int32_t> LatencyReports() const;
  void ClearRecords();

  float sampleRate = 48000.0f;
  aax::StemFormat inputFormat = 0x00010002u;
  aax::StemFormat outputFormat = 0x00010002u;
  aax::Result latencyAnswer = aax::kSuccess;

 private:
  mutable std::mutex mutex_;
  std::vector<int32_t> latencyReports_;
};

struct AutomationCall {
  enum Kind { Touch, Set, Release } kind;
  std::string id;
  double value;  // Set only
};

// Records gestures and values; a value set is echoed to the instance, as hosts do.
class Automation final : public aax::AutomationDelegate {
 public:
  aax::Result TouchParameter(const char* id) override;
  aax::Result SetParameterValue(const char* id, double value) override;
  aax::Result ReleaseParameter(const char* id) override;

  std::vector<AutomationCall> Calls() const;
  void ClearRecords();

  aax::AAX_CEffectParameters* echoTo = nullptr;
  std::vector<aax::Result> echoResults;  // what each echo's UpdateParameterNormalizedValue answered

 private:
  mutable std::mutex mutex_;
  std::vector<AutomationCall> calls_;
};

class ViewContainer final : public aax::ViewContainer {
 public:
  int32_t GetType() override { return type; }
  void* GetNativePointer() override { return nativePointer; }
  aax::Result GetModifiers(uint32_t* value) override;
  aax::Result HandleParameterMouseDown(const char* id, uint32_t value) override;
  aax::Result HandleParameterMouseUp(const char* id, uint32_t value) override;
  aax::Result SetViewSize(const aax::Point& size) override;

  int32_t type = aax::kViewContainerNativeWindow;
  void* nativePointer = nullptr;
  uint32_t modifiers = 0;
  std::vector<std::string> calls;  // "down 3 0x10", "up 3 0x0", "size 300x400" (vertical x horizontal)
};

struct AaxTestInstance {
  std::unique_ptr<aax::AAX_CEffectParameters> effect;  // null when the create procedure gave none
  std::unique_ptr<Automation> automation;
  aax::Result initResult = aax::kErrorNullObject;
};

class AaxTestHost {
 public:
  // Runs the description of the product linked into the test program (-20004 when it gave none).
  aax::Result Describe();
  aax::Result Describe(const YProductIdentity& identity);
  // The first described effect (null before Describe).
  EffectDescriptor* Effect() const;

  // Through the described create procedure 0 (Describe first): the instance, linked to the host's
  // services and, with init, initialised.
  AaxTestInstance& CreateInstance(bool init = true);
  aax::HostLink Link(AaxTestInstance& instance);

  // A notification as hosts send it: with text, an aax::String (what "AXtn" and "AXsp" carry);
  // without, no data. The second form reaches an instance made outside the harness.
  aax::Result SendNotification(AaxTestInstance& instance, uint32_t type, const char* text = nullptr);
  static aax::Result SendNotification(aax::AAX_CEffectParameters& effect, uint32_t type, const char* text = nullptr);

  EffectCollection collection;
  Controller controller;
  aax::Transport* transport = nullptr;  // handed to the instances made after it is set
  std::vector<std::unique_ptr<AaxTestInstance>> instances;
};

// "0x" and lower-case hex digits, as the records write values.
std::string Hex(uint32_t value);

}  // namespace aax_test
