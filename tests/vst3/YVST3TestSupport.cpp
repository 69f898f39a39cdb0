/*
 * Links a small product into the test program and drives the VST3 adapter around it in-process.
 * SetShape stores how the next plug-in should behave, and CreateProductInstance picks that up when
 * the dispatch entry asks for a product, so the shape must be set before the instance is made.
 * Warnings and reports raised meanwhile are collected through hooks until TakeRecords removes
 * them. The fixture's Make and Drop bracket one instance, and Initialize gives it a host context
 * and handler.
 */
#include "YVST3TestSupport.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "plugin/core/YProductIdentity.h"
#include "vst3/YVST3Entry.h"

// ---- the product this program links ----
const char ProductCompanyName[] = "Corvane Audio";

const YProductIdentity& GetProductIdentity() noexcept {
  static constexpr YProductIdentity kIdentity{"Corvane",        "CrvC", "1.9", ProductCompanyName, "https://corvane.audio",
                                              "support@corvane.audio"};
  return kIdentity;
}

namespace {
// Guards both the shape and the records; neither is touched without it.
std::mutex gMutex;
CorvaneTestShape gShape;
std::vector<std::string> gRecords;

void Record(const char* kind, const YString& text) {
  std::lock_guard<std::mutex> hold(gMutex);
  gRecords.push_back(std::string(kind) + ": " + text.ToUTF8());
}
void RecordWarning(const YString& text) { Record("warning", text); }
void RecordReport(const YString& text) { Record("report", text); }
// Drops the context and the last argument, so a prompt leaves the same "warning: text" record as a
// warning box.
void RecordWarningMessage(void*, const YString& body, const YString&) { Record("warning", body); }
}  // namespace

YAudioPlugin* CreateProductInstance(const YPluginCreateInfo& info) {
  CorvaneTestShape shape;
  {
    // The shape is copied and the lock dropped before the plug-in is built. A warning during
    // construction ends up in Record, which takes this non-recursive mutex and would deadlock if
    // it were still held.
    std::lock_guard<std::mutex> hold(gMutex);
    shape = gShape;
  }
  return CreateProductWith(info, [&] { return new CorvaneTestPlugin(info, shape); });
}

namespace vst3_test {

void SetShape(const CorvaneTestShape& shape) {
  // A static initialiser runs once, so later calls change just the shape. The prompt hooks are
  // static too, because their address is handed over and must outlive this call.
  static const bool installed = [] {
    SetSystemWarningBoxHook(&RecordWarning);
    SetSystemExceptionHook(&RecordReport);
    static YPromptHooks prompts = [] {
      YPromptHooks hooks;
      hooks.showWarningMessage = &RecordWarningMessage;
      return hooks;
    }();
    SetPromptHooks(&prompts);
    return true;
  }();
  (void)installed;
  std::lock_guard<std::mutex> hold(gMutex);
  gShape = shape;
}

std::vector<std::string> TakeRecords() {
  std::lock_guard<std::mutex> hold(gMutex);
  std::vector<std::string> records;
  records.swap(gRecords);
  return records;
}

vst3::tresult ChannelInfoList::getInt(AttrID id, int64_t& value) {
  if (!hasColour || id == nullptr || std::strcmp(id, vst3::kChannelColorKey) != 0) return vst3::kResultFalse;
  value = colour;
  return vst3::kResultOk;
}

vst3::tresult ChannelInfoList::getString(AttrID id, vst3::char16* text, uint32_t sizeInBytes) {
  if (!hasName || id == nullptr || std::strcmp(id, vst3::kChannelNameKey) != 0 || sizeInBytes < 2) {
    return vst3::kResultFalse;
  }
  // The size is in bytes and one character is kept for the terminator: 8 bytes give 8 / 2 - 1 = 3,
  // so "Drums" is cut to "Dru".
  const size_t n = std::min<size_t>(name.size(), sizeInBytes / 2 - 1);
  std::copy_n(name.data(), n, text);
  text[n] = 0;
  return vst3::kResultOk;
}

void AdapterFixture::Make(const CorvaneTestShape& shape) {
  // Lets a test call Make again with another shape without leaking the previous instance.
  Drop();
  SetShape(shape);
  unknown_ = YVST3DispatchCreateInstance(nullptr, GetProductIdentity().name, "");
  ASSERT_NE(unknown_, nullptr);
  ASSERT_EQ(unknown_->queryInterface(vst3::IComponent::iid.data, reinterpret_cast<void**>(&component_)), 0);
  ASSERT_EQ(unknown_->queryInterface(vst3::IAudioProcessor::iid.data, reinterpret_cast<void**>(&processor_)), 0);
  ASSERT_EQ(unknown_->queryInterface(vst3::IEditController::iid.data, reinterpret_cast<void**>(&controller_)), 0);
  // Borrowed without a reference of its own, so Drop merely clears it.
  adapter_ = static_cast<YAudioPluginVST3Adapter*>(processor_);
  adapter_->StopInterfaceTick();
  // Discards what creation and earlier tests recorded.
  TakeRecords();
}

// Terminates while the references are still held, then releases one per pointer. The null checks
// let it follow a Make that stopped halfway or never ran.
void AdapterFixture::Drop() {
  if (component_ != nullptr) component_->terminate();
  for (vst3::FUnknown* view : {static_cast<vst3::FUnknown*>(controller_), static_cast<vst3::FUnknown*>(processor_),
                               static_cast<vst3::FUnknown*>(component_), unknown_}) {
    if (view != nullptr) view->release();
  }
  unknown_ = nullptr;
  component_ = nullptr;
  processor_ = nullptr;
  controller_ = nullptr;
  adapter_ = nullptr;
}

void AdapterFixture::Initialize() {
  ASSERT_EQ(component_->initialize(&application_), vst3::kResultOk);
  ASSERT_EQ(controller_->setComponentHandler(&handler_), vst3::kResultOk);
}

std::u16string AdapterFixture::BusName(vst3::MediaType type, vst3::BusDirection dir, int32_t index) {
  vst3::BusInfo info{};
  if (component_->getBusInfo(type, dir, index, info) != vst3::kResultOk) return u"<none>";
  return std::u16string(info.name);
}

}  // namespace vst3_test
