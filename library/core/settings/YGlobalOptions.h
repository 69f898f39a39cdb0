// The framework's process-wide options, loaded from and saved into the global options item. Only
// the switch of the settings-tree writers lives here for now; the window system adds its own.
#pragma once

class YXMLItem;

// Loads the options from the item, or saves them into it when the item is in saving mode (bit 0
// of its flags). "DisableYBX" (a boolean attribute) is the switch of YSettingsFile and
// "PluginSleepOnSilence" the plug-ins' sleep switch; a missing attribute leaves its switch as it is.
void StoreGlobalOptions(YXMLItem& options);

// "SaturationAntialiasing": waveshapers use their anti-aliased forms only while it is on (the
// default). The audio thread reads it at every waveshaper set-up, so it is a lock-free atomic byte;
// any thread may change it, and a change takes effect at each waveshaper's next set-up.
bool IsSaturationAntialiasingOn() noexcept;
void SetSaturationAntialiasing(bool on) noexcept;

// "PluginSleepOnSilence": plug-ins may sleep on silent input only while it is on (the default).
// Read by the audio thread at every block, so it is a lock-free atomic byte like the one above.
bool IsPluginSleepOnSilenceOn() noexcept;
void SetPluginSleepOnSilence(bool on) noexcept;

// "SampleRoot": the folder in which samples are looked for. Empty until set; any thread may read
// or set it (a copy is returned).
class YString;
YString GetSampleRoot();
void SetSampleRoot(const YString& folder);
// The folder "Samples" beside the documents folder, that is in the home folder: the value offered
// when "SampleRoot" is empty. Worked out at each call from the special folders, so it follows a
// table the tests put in place after the library loaded.
YString GetDefaultSampleRoot();
