// YAudioPlugin: the plug-in itself, above the model and GUI layers. It grows the model layer's
// YAudioPluginBase (host parameter table, components, MultiParameters) by what needs the layers
// above the model: stores of the plug-in's state, presets, the editor and the host adapters'
// interface.
//
//   YAudioPlugin plugin;
//   plugin.AddMultiParameter();
//
// Threads: as YAudioPluginBase; what each later member adds is said where it is declared.
#pragma once

#include "core/text/YString.h"
#include "model/YAudioPluginBase.h"

struct YStoreContext;

class YAudioPlugin : public YAudioPluginBase {
 public:
  YAudioPlugin() noexcept;
  ~YAudioPlugin() override;

  // ---- MultiParameter store ----
  // The MultiParameters' share of the plug-in's element (the context's item), both directions by
  // the context. Nothing without MultiParameters. The child "MultiParameters" holds one item
  // "MultiParameter"+k per MultiParameter at position k, filled in two passes:
  //   settings: StoreMultiParameter; saved only when IsUsed; on a load a missing item resets the
  //             MultiParameter (ResetComponent);
  //   parameters: YMultiParameter::StoreLinks, by the same rule.
  // Each pass has its own guard: a YException ends that pass quietly, anything else is reported as
  // "SYSTEM EXCEPTION! YAudioPlugin::StoreMultiParameters settings" (or "... parameters"); the next
  // pass runs either way. A "MultiParameters" child left without attributes and items is removed.
  // Then the dependant lists are rebuilt (RebuildMultiParameterDependants), so call it without
  // holding the plug-in lock. Runs on the thread that loads or saves the state, under the store
  // lock.
  void StoreMultiParameters(const YStoreContext& context);

  // ---- parameter replacement log ----
  // The text collected while a load maps stored parameters onto others; lines end with '\n'.
  // Touched by the thread that loads (under the store or the plug-in lock).
  const YString& GetParameterReplacementLog() const noexcept { return replacementLog_; }
  void ClearParameterReplacementLog() override;
  // Appends line (when given) and a line end. With Report, or while the process-wide echo is on,
  // a non-empty log goes to the viewer (when one is installed) titled "Parameter replacement log",
  // and the log is emptied.
  void LogParameterReplacement(YLogReport report, const YString* line) override;

  // The window that shows the log; the editor installs it while it is open and its option allows
  // (tests install a recorder). Null: the log is dropped unseen. Returns the previous viewer.
  using ReplacementLogViewer = void (*)(YAudioPlugin& plugin, const YString& title, const YString& text);
  static ReplacementLogViewer SetReplacementLogViewer(ReplacementLogViewer viewer) noexcept;
  // Process-wide: every appended line is shown (and the log emptied) at once, not only on Report.
  static void SetReplacementLogEcho(bool on) noexcept;

 private:
  YString replacementLog_;
};
