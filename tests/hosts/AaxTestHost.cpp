/*
 * Plays the AAX host in process: it answers the plug-in's calls with preset values and stores what
 * the plug-in hands over. Describe passes the collection to DescribeAAXEffects, which fills it
 * through the descriptor classes. CreateInstance then uses the create procedure of the first
 * effect added, so Describe has to come first for an instance to hold an effect. Descriptors,
 * components and property maps belong to the object that handed them out, and the lists of added
 * ones merely point at them. Controller and Automation lock a mutex around their private records;
 * the descriptors and the view container take no lock.
 */
#include "AaxTestHost.h"

#include <cstdio>

#include "aax/YAAXEntry.h"

namespace aax_test {

std::string Hex(uint32_t value) {
  // The longest text is "0x", eight digits and the terminator, 11 bytes. Digits aren't padded, so
  // 0x00010002 gives "0x10002" and 0 gives "0x0".
  char text[16];
  std::snprintf(text, sizeof(text), "0x%x", value);
  return text;
}

aax::Result PropertyMap::AddProperty(int32_t id, uint32_t value) {
  // A repeated id is appended, not replaced, and ComponentDescriptor::Property then finds the
  // earlier entry.
  properties.emplace_back(id, value);
  return aax::kSuccess;
}

aax::Result ComponentDescriptor::AddAudioIn(int32_t field) {
  calls.push_back("AudioIn " + std::to_string(field));
  fields.push_back(field);
  return aax::kSuccess;
}

aax::Result ComponentDescriptor::AddSideChainIn(int32_t field) {
  calls.push_back("SideChainIn " + std::to_string(field));
  fields.push_back(field);
  return aax::kSuccess;
}

aax::Result ComponentDescriptor::AddAudioOut(int32_t field) {
  calls.push_back("AudioOut " + std::to_string(field));
  fields.push_back(field);
  return aax::kSuccess;
}

// The first argument goes into the text but not into fields, so a stem leaves the list of context
// fields unchanged. name must not be null, since a std::string is built from it.
aax::Result ComponentDescriptor::AddAuxOutputStem(int32_t fieldArgument, aax::StemFormat format, const char* name) {
  calls.push_back("AuxOutputStem " + std::to_string(fieldArgument) + " " + Hex(format) + " " + std::string(name));
  return aax::kSuccess;
}

aax::Result ComponentDescriptor::AddAudioBufferLength(int32_t field) {
  calls.push_back("AudioBufferLength " + std::to_string(field));
  fields.push_back(field);
  return aax::kSuccess;
}

aax::Result ComponentDescriptor::AddDataInPort(int32_t field, uint32_t packetSize, int32_t kind) {
  calls.push_back("DataInPort " + std::to_string(field) + " " + std::to_string(packetSize) + " " +
                  std::to_string(kind));
  fields.push_back(field);
  return aax::kSuccess;
}

aax::Result ComponentDescriptor::AddMIDINode(int32_t field, aax::MIDINodeKind kind, const char* name,
                                             uint32_t channelMask) {
  // The kind is written as its number and the mask in hex: field 5, kind 0, name "In" and mask
  // 0xffff give "MIDINode 5 0 In 0xffff".
  calls.push_back("MIDINode " + std::to_string(field) + " " + std::to_string(static_cast<int32_t>(kind)) + " " +
                  std::string(name) + " " + Hex(channelMask));
  fields.push_back(field);
  return aax::kSuccess;
}

aax::Result ComponentDescriptor::AddPrivateData(int32_t field, int32_t size, int32_t options) {
  calls.push_back("PrivateData " + std::to_string(field) + " " + std::to_string(size) + " " + std::to_string(options));
  fields.push_back(field);
  return aax::kSuccess;
}

aax::PropertyMap* ComponentDescriptor::NewPropertyMap() {
  // When the vector grows, it moves the unique_ptrs and not the maps, so pointers handed out
  // earlier stay valid.
  maps.push_back(std::make_unique<PropertyMap>());
  return maps.back().get();
}

aax::Result ComponentDescriptor::AddProcessProcedure(aax::ProcessProcedure procedure, aax::PropertyMap* properties) {
  calls.push_back("ProcessProcedure");
  process = procedure;
  // The cast is unchecked: the map has to be one of this harness's own, or null. A second call
  // replaces both procedure and map, while calls gains a line for each.
  processProperties = static_cast<const PropertyMap*>(properties);
  return aax::kSuccess;
}

// Scans in insertion order and returns the first match. A property stored as 0 answers 0, not
// fallback; fallback is for a missing id, or for a procedure that is absent or was added without a
// map.
uint32_t ComponentDescriptor::Property(int32_t id, uint32_t fallback) const {
  if (processProperties == nullptr) return fallback;
  for (const auto& [key, value] : processProperties->properties) {
    if (key == id) return value;
  }
  return fallback;
}

aax::ComponentDescriptor* EffectDescriptor::NewComponentDescriptor() {
  if (!giveComponents) return nullptr;
  // made holds each component from the moment it is handed out, so one that is never passed to
  // AddComponent shows up here but not in components.
  made.push_back(std::make_unique<ComponentDescriptor>());
  return made.back().get();
}

aax::Result EffectDescriptor::AddComponent(aax::ComponentDescriptor* component) {
  components.push_back(static_cast<ComponentDescriptor*>(component));
  return aax::kSuccess;
}

aax::Result EffectDescriptor::AddName(const char* name) {
  names.emplace_back(name);
  return aax::kSuccess;
}

// Other slots also get kSuccess but leave no trace, and a repeated slot keeps the later procedure.
aax::Result EffectDescriptor::AddCreateProcedure(int32_t slot, aax::CreateProcedure procedure) {
  if (slot == aax::kCreateEffectParameters) createEffect = procedure;
  if (slot == aax::kCreateEffectGUI) createView = procedure;
  return aax::kSuccess;
}

aax::EffectDescriptor* EffectCollection::NewDescriptor() {
  if (!giveDescriptors) return nullptr;
  made.push_back(std::make_unique<EffectDescriptor>());
  return made.back().get();
}

aax::Result EffectCollection::AddEffect(const char* name, aax::EffectDescriptor* effect) {
  // Order matters here: Effect() returns the first entry, whatever its name.
  effects.emplace_back(name, static_cast<EffectDescriptor*>(effect));
  return aax::kSuccess;
}

aax::Result EffectCollection::SetManufacturerName(const char* name) {
  manufacturer = name;
  return aax::kSuccess;
}

aax::Result EffectCollection::AddPackageName(const char* name) {
  packageNames.emplace_back(name);
  return aax::kSuccess;
}

aax::Result EffectCollection::SetPackageVersion(uint32_t version) {
  packageVersion = version;
  return aax::kSuccess;
}

aax::Result Controller::GetSampleRate(float* rate) {
  *rate = sampleRate;
  return aax::kSuccess;
}

aax::Result Controller::GetInputStemFormat(aax::StemFormat* format) {
  *format = inputFormat;
  return aax::kSuccess;
}

aax::Result Controller::GetOutputStemFormat(aax::StemFormat* format) {
  *format = outputFormat;
  return aax::kSuccess;
}

// The report is stored before the answer is given, so a latencyAnswer set to an error still leaves
// its entry in LatencyReports.
aax::Result Controller::SetSignalLatency(int32_t samples) {
  std::lock_guard<std::mutex> hold(mutex_);
  latencyReports_.push_back(samples);
  return latencyAnswer;
}

// Returns a copy made under the lock, so a test can walk it while another thread goes on
// reporting.
std::vector<int32_t> Controller::LatencyReports() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return latencyReports_;
}

// Drops the reports only; sample rate, formats and latencyAnswer keep what the test set.
void Controller::ClearRecords() {
  std::lock_guard<std::mutex> hold(mutex_);
  latencyReports_.clear();
}

aax::Result Automation::TouchParameter(const char* id) {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.push_back(AutomationCall{AutomationCall::Touch, id, 0.0});
  return aax::kSuccess;
}

aax::Result Automation::SetParameterValue(const char* id, double value) {
  {
    // The inner block releases the lock before the echo. std::mutex is not recursive, so an effect
    // that called back into this delegate during the update would otherwise block on its own
    // thread.
    std::lock_guard<std::mutex> hold(mutex_);
    calls_.push_back(AutomationCall{AutomationCall::Set, id, value});
  }
  // The echo comes back on the calling thread, inside the set, as hosts deliver it.
  if (echoTo != nullptr) echoResults.push_back(echoTo->UpdateParameterNormalizedValue(id, value, aax::UpdateSource::Host));
  return aax::kSuccess;
}

aax::Result Automation::ReleaseParameter(const char* id) {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.push_back(AutomationCall{AutomationCall::Release, id, 0.0});
  return aax::kSuccess;
}

std::vector<AutomationCall> Automation::Calls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return calls_;
}

void Automation::ClearRecords() {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.clear();
  echoResults.clear();
}

aax::Result ViewContainer::GetModifiers(uint32_t* value) {
  *value = modifiers;
  return aax::kSuccess;
}

aax::Result ViewContainer::HandleParameterMouseDown(const char* id, uint32_t value) {
  calls.push_back("down " + std::string(id) + " " + Hex(value));
  return aax::kSuccess;
}

aax::Result ViewContainer::HandleParameterMouseUp(const char* id, uint32_t value) {
  calls.push_back("up " + std::string(id) + " " + Hex(value));
  return aax::kSuccess;
}

aax::Result ViewContainer::SetViewSize(const aax::Point& size) {
  // Height comes first, and the casts drop any fraction, so the text holds whole numbers.
  calls.push_back("size " + std::to_string(static_cast<int32_t>(size.vertical)) + "x" +
                  std::to_string(static_cast<int32_t>(size.horizontal)));
  return aax::kSuccess;
}

aax::Result AaxTestHost::Describe() { return DescribeAAXEffects(&collection); }

aax::Result AaxTestHost::Describe(const YProductIdentity& identity) { return DescribeAAXEffects(identity, &collection); }

EffectDescriptor* AaxTestHost::Effect() const {
  return collection.effects.empty() ? nullptr : collection.effects.front().second;
}

// The controller is shared by all instances of this host, while each has its own automation, so an
// echo returns to the instance that set the value. The transport may be null.
aax::HostLink AaxTestHost::Link(AaxTestInstance& instance) {
  aax::HostLink link;
  link.controller = &controller;
  link.automation = instance.automation.get();
  link.transport = transport;
  return link;
}

// The instance is returned even when no effect could be made; effect is then null and initResult
// stays kErrorNullObject. With init false, initResult keeps that value too, although the effect
// exists.
AaxTestInstance& AaxTestHost::CreateInstance(bool init) {
  auto instance = std::make_unique<AaxTestInstance>();
  instance->automation = std::make_unique<Automation>();
  EffectDescriptor* effect = Effect();
  if (effect != nullptr && effect->createEffect != nullptr) {
    // The instance takes ownership of the created object. The cast is unchecked, so the
    // procedure's pointer must really lead to an AAX_CEffectParameters.
    instance->effect.reset(static_cast<aax::AAX_CEffectParameters*>(effect->createEffect()));
  }
  if (instance->effect != nullptr) {
    // The echo target and the host link are set before EffectInit, so the effect can already query
    // formats or set parameters while it initialises.
    instance->automation->echoTo = instance->effect.get();
    instance->effect->AttachHost(Link(*instance));
    if (init) instance->initResult = instance->effect->EffectInit();
  }
  // The move transfers the pointer and not the object, so the returned reference stays good as
  // further instances are added.
  instances.push_back(std::move(instance));
  return *instances.back();
}

aax::Result AaxTestHost::SendNotification(AaxTestInstance& instance, uint32_t type, const char* text) {
  // Dereferences the effect, so the instance must have one; check it when the create procedure may
  // have answered null.
  return SendNotification(*instance.effect, type, text);
}

aax::Result AaxTestHost::SendNotification(aax::AAX_CEffectParameters& effect, uint32_t type, const char* text) {
  // Null and "" differ: null sends no data and size 0, while an empty text still sends a String
  // object.
  if (text == nullptr) return effect.NotificationReceived(type, nullptr, 0);
  const aax::String data(text);
  // The size is that of the String object, not the length of the text. data lives on this stack
  // frame, so the receiver can use the pointer only during the call.
  return effect.NotificationReceived(type, &data, static_cast<uint32_t>(sizeof(data)));
}

}  // namespace aax_test
