// YPluginControllers: the plug-in's MIDI controllers and note controllers (model/controllers/).
// It owns the two fixed lists made at set-up (N MIDI controllers, then N note controllers), the four
// switches kept in the plug-in's settings item, the sixteen "Main" source assignments, and what MIDI
// processing remembers for them: the channel of the last note-on, the notes held and the last note a
// pitch-following note controller heard.
//
//   YPluginControllers& controllers = plugin.Controllers();
//   controllers.SetControllersEnabled(true);
//   controllers.GetMIDIController(0)->GetSourceParameter().GetSetting()->SetValue(7);
//   plugin.ProcessMIDIController(0, 0.0, 0, 7, 0.5);   // moves that controller's target
//
// The plug-in (YAudioPlugin) owns it as a plain member and passes itself to every operation that
// reaches the host table, the MIDI queue or the store: the component keeps no reference back, so
// MIDI processing reads the lists at the same place in the plug-in's object as the plug-in's own
// fields would lie.
// Threads: MIDI processing reads and changes it on the audio thread (allocates nothing, takes no
// lock); set-up, loads and saves change it on the thread that loads, under the plug-in's store lock.
// It has no lock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class YAudioPlugin;
class YMIDIController;
class YNoteController;
class YParameterInterface;
class YXMLItem;
struct YMIDINoteEvent;
struct YStoreContext;

class YPluginControllers {
 public:
  static constexpr int32_t kDefaultControllerCount = 32;
  // Only the first 32 of each list show their parameters to the host.
  static constexpr int32_t kHostControllerCount = 32;
  static constexpr int32_t kMainAssignmentCount = 16;

  YPluginControllers();
  ~YPluginControllers();
  YPluginControllers(const YPluginControllers&) = delete;
  YPluginControllers& operator=(const YPluginControllers&) = delete;

  // ---- lists ----
  void SetControllerCount(int32_t count) noexcept { controllerCount_ = count < 0 ? 0 : count; }
  int32_t GetControllerCount() const noexcept { return controllerCount_; }
  // Both lists, made once for plugin (a plug-in nested in another one gets none: it hears MIDI
  // through its parent's controllers only).
  void CreateControllers(YAudioPlugin& plugin);
  // count more of each kind at the end of its list, numbered on from the last (none for 0 or less).
  void AddMIDIControllers(YAudioPlugin& plugin, int32_t count);
  void AddNoteControllers(YAudioPlugin& plugin, int32_t count);
  int32_t GetMIDIControllerCount() const noexcept { return static_cast<int32_t>(midiControllers_.size()); }
  YMIDIController* GetMIDIController(int32_t index) const noexcept {
    return index >= 0 && index < GetMIDIControllerCount() ? midiControllers_[static_cast<size_t>(index)].get()
                                                          : nullptr;
  }
  int32_t GetNoteControllerCount() const noexcept { return static_cast<int32_t>(noteControllers_.size()); }
  YNoteController* GetNoteController(int32_t index) const noexcept {
    return index >= 0 && index < GetNoteControllerCount() ? noteControllers_[static_cast<size_t>(index)].get()
                                                          : nullptr;
  }

  // ---- switches ----
  // "ControllersEnabled": off until a load turns it on.
  bool GetControllersEnabled() const noexcept { return controllersEnabled_; }
  void SetControllersEnabled(bool on) noexcept { controllersEnabled_ = on; }
  bool GetNoteControllersEnabled() const noexcept { return noteControllersEnabled_; }
  void SetNoteControllersEnabled(bool on) noexcept { noteControllersEnabled_ = on; }
  // On: loading a preset keeps the MIDI controllers.
  bool GetDoNotLoadControllersFromPresets() const noexcept { return doNotLoadFromPresets_; }
  void SetDoNotLoadControllersFromPresets(bool on) noexcept { doNotLoadFromPresets_ = on; }
  // On: controllers on any channel follow the channel of the last note-on.
  bool GetSingleChannel() const noexcept { return singleChannel_; }
  void SetSingleChannel(bool on) noexcept { singleChannel_ = on; }

  // ---- the "Main" sources ----
  // What the sources "Main 1" ... "Main 16" stand for: 1, 2, 11, then 135 (no source).
  int32_t GetMainControllerAssignment(int32_t k) const noexcept;
  void SetMainControllerAssignment(int32_t k, int32_t source) noexcept;
  // The incoming source a controller's source number matches: the assignment for 135 ... 150, the
  // number itself otherwise, -1 (matching nothing) past "Main 16".
  int32_t ResolveControllerSource(int32_t source) const noexcept;

  // ---- targets, loads and saves ----
  // True when a controller or note controller (enabled or not) targets parameter in plugin's table.
  bool TargetsParameter(const YAudioPlugin& plugin, const YParameterInterface* parameter) const;
  // Every controller's and note controller's target index from its name (-1 without a name).
  void ResolveParameterTargets(YAudioPlugin& plugin);
  // Before a load of the tree whose root is root: every MIDI controller is reset unless the tree is
  // a preset and presets keep the controllers; every note controller is reset.
  void ResetControllersBeforeLoad(const YXMLItem& root);
  // Loads or saves both lists and the four switches in the context's item (the plug-in's settings
  // item), in plugin's store guard "YAudioPlugin::StoreControllers".
  void StoreControllers(YAudioPlugin& plugin, const YStoreContext& context);
  // The controllers' share of plugin's host table (not automatable).
  void RegisterControllerParameters(YAudioPlugin& plugin);

  // ---- values (audio thread; allocate nothing) ----
  // One value of a controller's source: x in 0 ... 1, the event's channel 0 ... 15 and the source
  // number as delivered. Moves the target continuously, as a trigger or as a toggle.
  void ApplyControllerValue(YAudioPlugin& plugin, YMIDIController& controller, double x, int32_t channel,
                            int32_t source);
  // One performed note (velocity 0 ... 1, the current pitch bend -1 ... 1) for a note controller:
  // the target moves when the mode asks. A note-on reaching a pitch-following mode becomes the last
  // note.
  void ApplyNoteController(YAudioPlugin& plugin, YNoteController& controller, int32_t key, bool on, double velocity,
                           double pitchBend);
  int32_t GetLastNote() const noexcept { return lastNote_; }
  // The channel (0 ... 15) of the last note-on since set-up, -1 before any.
  int32_t GetLastNoteOnChannel() const noexcept { return lastNoteOnChannel_; }
  // +1 per note-on, -1 per note-off while note controllers are enabled (it can go negative).
  int32_t GetHeldNotes() const noexcept { return heldNotes_; }
  // The set-up's share: no note-on seen, no note held.
  void ForgetNotes() noexcept {
    lastNoteOnChannel_ = -1;
    heldNotes_ = 0;
  }

  // ---- MIDI events (audio thread; allocate nothing) ----
  // What the plug-in's MIDI processing hands on, each inside the plug-in's guard of the event.
  // A controller-like event (control change, aftertouch, pitch bend as 0 ... 1): every enabled
  // controller of the effective source that hears the channel gets x; nothing while off.
  void ProcessControllerValue(YAudioPlugin& plugin, int32_t source, double x, int32_t channel) {
    if (controllersEnabled_) ApplyToControllers(plugin, source, x, channel);
  }
  // A pitch bend (-1 ... 1) for the pitch-following note controllers while notes are held.
  void ProcessPitchBend(YAudioPlugin& plugin, int32_t channel, double value);
  // A note: the controllers whose source is a note property, then the note controllers.
  void ProcessNote(YAudioPlugin& plugin, const YMIDINoteEvent& event);

 private:
  // Whether a controller on channel (0: any, 1 ... 16) hears a controller-like event of the event's
  // channel, narrowed to the last note-on's channel under single channel.
  bool PassesChannelTestA(int32_t controllerChannel, int32_t eventChannel) const noexcept {
    if (controllerChannel == eventChannel + 1) return true;
    return controllerChannel == 0 && (!singleChannel_ || lastNoteOnChannel_ < 0 || eventChannel == lastNoteOnChannel_);
  }
  static bool PassesChannelTestB(int32_t controllerChannel, int32_t eventChannel) noexcept {
    return controllerChannel == 0 || controllerChannel == eventChannel + 1;
  }
  void ApplyToControllers(YAudioPlugin& plugin, int32_t source, double x, int32_t channel);

  int32_t controllerCount_ = kDefaultControllerCount;
  int32_t lastNote_ = -1;
  std::vector<std::unique_ptr<YMIDIController>> midiControllers_;
  std::vector<std::unique_ptr<YNoteController>> noteControllers_;
  bool controllersEnabled_ = false;
  bool noteControllersEnabled_ = false;
  bool doNotLoadFromPresets_ = false;
  bool singleChannel_ = true;
  std::array<int32_t, kMainAssignmentCount> mainAssignments_{1, 2, 11, 135, 135, 135, 135, 135,
                                                             135, 135, 135, 135, 135, 135, 135, 135};
  int32_t lastNoteOnChannel_ = -1;
  int32_t heldNotes_ = 0;
};
