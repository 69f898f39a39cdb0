#include "plugin/core/YAudioPlugin.h"

#include <atomic>
#include <string>
#include <utility>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterStore.h"
#include "model/parameters/YParameterLock.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "model/base/YPluginConfiguration.h"
#include "model/parameters/YSetting.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
#include "model/midi/YArp.h"
#include "plugin/modulators/YLFO.h"

YAudioPlugin::YAudioPlugin() : YAudioPlugin(YPluginCreateInfo{}) {}

// The built-in parameters and the core callbacks of events 2 and 3; the rest of the fields start
// at their initial values where they are declared.
YAudioPlugin::YAudioPlugin(const YPluginCreateInfo& info) : YAudioPluginBase(info) {
  ReducedState = info.reducedState;
  // The process-wide switches are read by the first plug-in made (and again while "ACM" asks).
  YPluginConfiguration::EnsureLoaded();
  const auto notOffered = [](YParameter& parameter) {
    parameter.SetFlag(YParameterFlag::Automatable, false);
    parameter.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(parameter.GetFlagByte(YFlagByte::A) & ~0x80));
  };
  DefineListParameter(oversamplingNormal_, this, YString("Oversampling (normal)"), YString("Oversampling (normal)"),
                      YTinyString(), 0);
  notOffered(oversamplingNormal_);
  DefineListParameter(oversamplingOffline_, this, YString("Oversampling (offline)"), YString("Oversampling (offline)"),
                      YTinyString(), 0);
  notOffered(oversamplingOffline_);
  DefineBoolParameter(hqOversampling_, this, YString("HQ oversampling"), YString("HQ oversampling"), YTinyString(), true,
                      0, 0);
  hqOversampling_.SetFlag(YParameterFlag::Automatable, false);
  DefineBoolParameter(bypass_, this, YString("Bypass"), YString("Bypass"), YTinyString(), false, 0, 0);
  // A bypass is no edit of the plug-in's settings: it must not mark the plug-in modified.
  bypass_.SetFlag(YParameterFlag::MarksOwner, false);
  bypass_.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(bypass_.GetFlagByte(YFlagByte::A) & ~0x80));
  bypass_.ValueEvent().AddCallback(&coreReceiver_, &CoreReceiver::OnBypass);
  sleeping.store(true, std::memory_order_relaxed);
  // Undo records nothing until a top-level plug-in has finished Initialize.
  ExchangeUndoGroupDepth(1);
  ChangeEvent(kBlockSizeChanged).AddCallback(&coreReceiver_, &CoreReceiver::OnBlockSizeChanged);
  ChangeEvent(kLatencyChanged).AddCallback(&coreReceiver_, &CoreReceiver::OnLatencyChanged);
  ConnectOversamplingParameters();
}

YAudioPlugin::~YAudioPlugin() {
  // The receivers first: no event of a half-destroyed plug-in may reach its callbacks.
  coreReceiver_.DisconnectAll();
  oversamplingReceiver_.DisconnectAll();
  for (ChangeForwarder& forwarder : forwarders_) forwarder.DisconnectAll();
  editor_.DestroyWindow();
}

// ---- Deferred latency check ----

void YAudioPlugin::CancelLatencyCheck() noexcept { SetLatencyCheckCountdown(-1); }

Y_BLOCK_PATH
void YAudioPlugin::CountDownLatencyCheck(int32_t sampleCount) {
  if (!latencyCountdown_.CountDown(sampleCount)) return;
  if (!CheckLatencyChange(true, false)) {
    latencyCountdown_.Decline();
    return;
  }
  if (YAudioPluginInterface* host = GetHostInterface()) host->SetLatencyReportPending(1);
}

void YAudioPlugin::OnLatencyParameterChanged(const YParameterEventArgs& args) {
  (void)args;
  LatencyChangeEvent().ExecuteImmediately(YLatencyChangeArgs{nullptr, 0, 1});
}

void YAudioPlugin::ConnectLatencyParameter(YParameterInterface& parameter) {
  parameter.ValueEvent().AddCallback(&latencyParameterReceiver_, &LatencyParameterReceiver::OnValue);
}

// ---- MultiParameter store ----

namespace {

const char* const kMultiParametersItem = "MultiParameters";

YString MultiParameterItemName(int32_t position) {
  return YString("MultiParameter") + YString(std::to_string(position).c_str());
}

// One pass over every MultiParameter: store runs on the item of each one that has it (loading) or
// must have it (saving, IsUsed); a load resets the MultiParameters whose item is missing.
template <typename Store>
void StorePass(YAudioPlugin& plugin, const YStoreContext& context, Store&& store) {
  YXMLItem& container = context.item->GetSubitem(YString(kMultiParametersItem));
  const int32_t count = plugin.GetMultiParameterCount();
  for (int32_t k = 0; k < count; ++k) {
    YMultiParameter& multi = *plugin.GetMultiParameter(k);
    const YString name = MultiParameterItemName(k);
    if (context.IsSaving()) {
      if (multi.IsUsed()) store(multi, context.NestedFor(&container.GetSubitem(name)));
    } else if (YXMLItem* item = container.FindSubitem(name)) {
      store(multi, context.NestedFor(item));
    } else {
      multi.ResetComponent();
    }
  }
}

}  // namespace

void YAudioPlugin::StoreMultiParameters(const YStoreContext& context) {
  StoreMultiParameterSettings(context);
  // The links come second, in a guard of their own: a failed settings pass must not cost the
  // targets of every MultiParameter, and the links look their targets up in a host table that the
  // whole-state store rebuilds after the settings (which decide the link parameters).
  StoreMultiParameterLinks(context);
}

void YAudioPlugin::StoreMultiParameterSettings(const YStoreContext& context) {
  if (GetMultiParameterCount() <= 0 || context.item == nullptr) return;
  StoreGuarded("YAudioPlugin::StoreMultiParameters settings", [&] {
    StorePass(*this, context, [](YMultiParameter& multi, const YStoreContext& nested) { StoreMultiParameter(multi, nested); });
  });
}

void YAudioPlugin::StoreMultiParameterLinks(const YStoreContext& context) {
  if (GetMultiParameterCount() <= 0 || context.item == nullptr) return;
  StoreGuarded("YAudioPlugin::StoreMultiParameters parameters", [&] {
    StorePass(*this, context, [](YMultiParameter& multi, const YStoreContext& nested) { multi.StoreLinks(nested); });
  });
  // A load leaves the container behind even where the tree had none, and a save of unused
  // MultiParameters leaves it empty: neither belongs in the tree.
  if (YXMLItem* container = context.item->FindSubitem(YString(kMultiParametersItem));
      container != nullptr && container->GetAttributeCount() == 0 && container->GetSubitemCount() == 0) {
    context.item->RemoveSubitem(container, YSubitemRemoval::Destroy);
  }
  RebuildMultiParameterDependants();
}

// ---- parameter replacement log ----

namespace {
std::atomic<bool> gReplacementLogEcho{false};
}  // namespace

void YAudioPlugin::SetReplacementLogEcho(bool on) noexcept { gReplacementLogEcho.store(on, std::memory_order_relaxed); }

void YAudioPlugin::ClearParameterReplacementLog() { GetEngineSettings().Texts[kReplacementLogText] = YString(); }

void YAudioPlugin::LogParameterReplacement(YLogReport report, const YString* text) {
  YString& log = GetEngineSettings().Texts[kReplacementLogText];
  if (text != nullptr) log += *text;
  if (log.IsEmpty()) return;
  // Taken out before it is shown, so a dialog that fails cannot leave the notes for the next load.
  const YString shown = std::move(log);
  log = YString();
  const bool wanted = report == YLogReport::Report || gReplacementLogEcho.load(std::memory_order_relaxed);
  if (wanted && GetPluginWindow() != nullptr && GetEngineSettings().EditorShown != 0 && SleepSetup.showReplacementLog) {
    ShowEditDialogMultiLine(GetPluginWindow(), YString("Parameter replacement log"), shown);
  }
}
