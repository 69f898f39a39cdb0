// YParameterMenu: the context menu the plug-in core offers for a row of its host table: the
// entries ("Default value", then "Help" unless the row's parameter has no help text), the two
// commands, the mark-up put before a help text, and the process-wide hook through which the editor
// shows a menu. The menu keeps nothing of its own per plug-in: each operation works on the plug-in
// it is given, whose table, window and parameters it uses (YAudioPlugin's FillParameterMenu,
// ShowParameterMenu and ExecuteParameterMenuCommand hand their calls here).
//
//   YMenuEntryArray entries;
//   YParameterMenu::Fill(plugin, row, entries);                 // a host's own menu shows them
//   YParameterMenu::Execute(plugin, row, chosen);                // the command picked from them
//
// Threads: the GUI thread. The hook is an atomic: installing it from another thread is safe, a
// menu shown meanwhile uses the one it loaded.
#pragma once

#include <cstdint>

class YAudioPlugin;
class YControl;
class YMenuEntryArray;
class YString;

class YParameterMenu {
 public:
  // The commands of the core's entries.
  static constexpr int32_t kCommandDefaultValue = 1;
  static constexpr int32_t kCommandHelp = 4;

  // The mark-up put before every help text before it is laid out: the tag sets help texts use.
  static YString GetHelpPrelude();

  // Shows the entries as a menu at anchor and answers the chosen command (0: none). The editor
  // installs its popup; without a hook no menu shows and nothing is chosen. Returns the previous.
  using Hook = int32_t (*)(YAudioPlugin& plugin, YControl* anchor, const YMenuEntryArray& entries);
  static Hook SetHook(Hook hook) noexcept;

  // Appends the entries for row index (an index outside the table gets "Help" too).
  static void Fill(const YAudioPlugin& plugin, int32_t index, YMenuEntryArray& entries);
  // Hands the row's entries to the hook with the clicked control, then runs the command it answers.
  static void Show(YAudioPlugin& plugin, int32_t index, YControl* control);
  // Help: the row's help text after GetHelpPrelude ("0" for an index outside the table) in the
  // message window titled "Help" over the editor window. Default value, for a row of the table:
  // the row's parameter and every parameter of its linked ring that has a row go to their
  // defaults, each notified once (ChangeEvent). Other commands change nothing.
  static void Execute(YAudioPlugin& plugin, int32_t index, int32_t command);
};
