// Whole-state loads and saves of the plug-in: the locks and holds around the store, what follows a
// load (set-up, host notification, editor size) and the report of missing resources.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "model/base/YParameterTableRebuildGuard.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

const char* const kMissingResourcesText =
    "Could not find following resources. Please make sure the plugin and resources are properly installed and "
    "paths to samples and other resources are set correctly. The engine will now search for the missing "
    "files, just in case you moved them manually.\n\n";

// The root flag that marks a preset tree, and the one of trees the preset randomizer hands over as
// they are.
constexpr uint8_t kPresetMark = YXMLItem::kFlagPresetTree;
constexpr uint8_t kHandOverMark = YXMLItem::kFlagRandomizing;

// Pairs BeginRebuild with EndRebuild and the parameter lock's holds with their release, so that a
// store that throws still gives the host its changes back and the locked values their place.
class StoreHolds {
 public:
  explicit StoreHolds(YAudioPlugin& plugin) : plugin_(plugin) {
    plugin_.BeginRebuild();
    try {
      plugin_.BeginParameterLockHolds();
    } catch (...) {
      plugin_.EndRebuild();
      throw;
    }
  }
  ~StoreHolds() {
    YGuarded("StoreLock", [&] { plugin_.ReleaseParameterLockHolds(); });
    plugin_.EndRebuild();
  }
  StoreHolds(const StoreHolds&) = delete;
  StoreHolds& operator=(const StoreHolds&) = delete;

 private:
  YAudioPlugin& plugin_;
};

}  // namespace

YAudioPlugin& YAudioPlugin::GetTopLevelPlugin() noexcept {
  YAudioPlugin* top = this;
  while (top->GetParent() != nullptr) top = top->GetParent();
  return *top;
}

void YAudioPlugin::NoteStoreFailure(const YString& message) noexcept {
  GetTopLevelPlugin().stateLoads_.NoteFailure(message);
}

void YAudioPlugin::CheckStateTree(const YXMLItem& root) {
  // The compact form reads its values whole, after the plug-in-wide keys: a short value would stop
  // it half way.
  if (Features.presetsOnlyMultiParameters) {
    if (const YXMLItem* values = root.FindSubitem(YString("MP"))) {
      if (GetMultiParameterCount() > 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(GetMultiParameterCount()) * 8);
        (void)values->GetBinaryValue(bytes.data(), static_cast<int32_t>(bytes.size()), false, YXMLItem::kBinaryExact);
      }
      return;
    }
  }
  // Links load in the second pass, after every component's settings changed: a list refused there
  // would leave them half loaded.
  const YString parameter("Parameter");
  for (const char* container : {"MultiParameters", "LFOs"}) {
    const YXMLItem* items = root.FindSubitem(YString(container));
    if (items == nullptr) continue;
    for (const YXMLItem* item = items; item != nullptr; item = YXMLItem::NextInTree(item, items)) {
      (void)CountStoredLinks(*item, parameter);
    }
  }
}

bool YAudioPlugin::StoreUnderLock(const YStoreContext& context) noexcept {
  const bool loading = !context.IsSaving();
  YAudioPlugin& top = GetTopLevelPlugin();
  bool wasStoring = Features.storeUnderWay;
  bool loadCounted = false;
  bool whole = false;
  YStateLoads& loads = top.stateLoads_;
  const bool outermost = loads.GetDepth() == 0;
  if (outermost) loads.ClearFailures();
  const int32_t failuresBefore = loads.GetFailureCount();
  // The first steps only touch texts and flags; a failure there (no memory for a text) must not
  // leave a load half-begun, so they share the store's guard.
  YGuarded("StoreLock", [&] {
    ClearParameterReplacementLog();
    SleepSetup.oversamplingChosen = true;
    if (loading) {
      if (!Features.loadsSkipEditorClosing) EditorClosing();
      if (GetParent() == nullptr) GetEngineSettings().Texts[0] = YString();
    }
    wasStoring = Features.storeUnderWay;
    Features.storeUnderWay = true;
    if (loading) {
      loads.Enter();
      loadCounted = true;
    }

    YAudioPlugin& holder = lockTopLevelOnLoad ? top : *this;
    // A save reads values while the audio thread runs; only a load shuts it out.
    std::optional<YScopedLock> processing;
    std::optional<YScopedLock> plugin;
    std::optional<YScopedLock> table;
    if (loading) {
      processing.emplace(holder.GetProcessingLock());
      plugin.emplace(holder.GetPluginLock());
      if (lockTopLevelOnLoad) table.emplace(holder.GetParameterTableLock());
      // Host values set before the load and still queued for a block go in before it, as they
      // would have without the queue; the load then has the last word.
      SettleHostSets(YHostSetSettle::Now);
    }
    {
      // A load changes every parameter: the table is rebuilt once, when it is over.
      YParameterTableRebuildGuard rebuildOnce(loading ? this : nullptr);
      StoreHolds holds(*this);
      SetProcessingUpdatePending(true);
      // What a failed load returns to: the full form, since a full-form tree may reach a plug-in
      // whose own form is the compact one, and then that form too (it alone keeps the values of
      // MultiParameters the full form leaves out). A nested load's failure counts on the top-level
      // plug-in, whose outermost load undoes everything at once.
      std::unique_ptr<YXMLItem> before;
      std::unique_ptr<YXMLItem> beforeValues;
      bool ready = true;
      if (loading && outermost) {
        ready = false;
        YGuarded("StoreLock", [&] {
          before = std::make_unique<YXMLItem>(YString("settings"));
          Store(YStoreContext{YStoreContext::kSaving, before.get()});
          if (Features.presetsOnlyMultiParameters) {
            beforeValues = std::make_unique<YXMLItem>(YString("settings"));
            StorePreset(YStoreContext{YStoreContext::kSaving, beforeValues.get()});
          }
          ready = true;
        }, [&](const YException& e) { NoteStoreFailure(e.GetMessage()); });
      }
      bool stored = false;
      if (ready) {
        StoreGuarded("StoreLock", [&] {
          // The tree's key form is known before any store routine runs, so that a derived store
          // that adds its own parameters after the base's reads the keys the save wrote.
          YStoreContext store = context;
          if (loading) store.MarkKeyForm();
          StorePreset(store);
          stored = true;
        });
      }
      stored = stored && loads.GetFailureCount() == failuresBefore;
      if (!stored && before != nullptr) {
        YGuarded("StoreLock", [&] {
          YStoreContext restore{0, before.get()};
          restore.MarkKeyForm();
          Store(restore);
          if (beforeValues != nullptr) {
            YStoreContext values{0, beforeValues.get()};
            values.MarkKeyForm();
            StorePreset(values);
          }
        });
      }
      whole = stored;
      if (stored && loading) {
        YGuarded("StoreLock", [&] {
          // Notes held before the load would hang on settings that no longer play them.
          static_cast<YMIDIProcessorBase&>(*this).Reset();
          ClearUndoHistory();
          if (ShouldNotifyAfterLoad()) {
            AfterSettingsLoaded();
            ApplyPendingEditorSize();
          }
        });
      }
    }
  });
  if (loadCounted) loads.Leave();
  YGuarded("StoreLock", [&] { ReportMissingResources(); });
  Features.storeUnderWay = wasStoring;
  YGuarded("StoreLock", [&] { LogParameterReplacement(YLogReport::Collect, nullptr); });
  return whole;
}

bool YAudioPlugin::ShouldNotifyAfterLoad() noexcept {
  YAudioPlugin& top = GetTopLevelPlugin();
  if (!top.Features.initialised) return false;
  // The outermost store notifies once, after every nested plug-in it loads has its settings.
  for (YAudioPlugin* above = GetParent(); above != nullptr; above = above->GetParent()) {
    if (above->Features.storeUnderWay) return false;
  }
  return true;
}

void YAudioPlugin::LoadStateFromTree(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& root = const_cast<YXMLItem&>(context.item->GetRoot());
  const uint8_t flags = root.GetFlags();
  if ((flags & kHandOverMark) != 0) {
    StoreUnderLock(context);
    return;
  }
  root.SetFlags(static_cast<uint8_t>(flags & ~kPresetMark));
  StoreUnderLock(context);
  root.SetFlags(static_cast<uint8_t>((root.GetFlags() & ~kPresetMark) | (flags & kPresetMark)));
}

void YAudioPlugin::AfterSettingsLoaded() {
  if (!GetTopLevelPlugin().Features.initialised) return;
  Setup();
  ChangeEvent(kSetupGUI).ExecutePendingEvent();
  if (YAudioPluginInterface* host = GetHostInterface()) host->SetLatencyReportPending(2);
  // A nested plug-in has no interface of its own: the top-level one fires its rows' events, which
  // the outer rows showing them send.
  if (YAudioPluginInterface* host = GetTopLevelPlugin().GetHostInterface()) host->SendAllAutomation(*this);
  const int32_t count = GetHostParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    Parameter& row = GetRow(i);
    row.SetLastValue(row.GetParameter()->GetNormalized());
  }
}

void YAudioPlugin::ApplyPendingEditorSize() {
  if (IsEditorShown() && storedEditorSize_.IsPending()) {
    ApplyEditorSize(false);
    storedEditorSize_.SetPending(false);
  }
}

void YAudioPlugin::ApplyEditorSize(bool growOnly) {
  if (YPluginWindowBase* editor = GetPluginWindow()) storedEditorSize_.ApplyTo(*editor, growOnly);
}

void YAudioPlugin::ReportMissingResources() {
  const std::vector<YString> missing = GetTopLevelPlugin().stateLoads_.TakeMissingResources();
  if (missing.empty()) return;
  YString text(kMissingResourcesText);
  for (size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) text += YString("\n");
    text += missing[i];
  }
  (void)HasEditor();
  void* owner = GetPluginWindow() != nullptr ? static_cast<void*>(GetPluginWindow())
                                             : static_cast<void*>(GetSecondPluginWindow());
  const YDialogButton find{YString("Find"), 121, 1};
  (void)ShowMessageDialog(owner, text, YString("Errors"), true, find, YString());
}
