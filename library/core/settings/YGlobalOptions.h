// The framework's process-wide GUI options: GPU drawing, DPI handling, the GUI timer rate, keyboard
// handling of plug-in windows, sleep on silence, sample loading limits, the settings-tree form and a
// few more. They are read once from "GPU.xml" in the per-user data folder of the main module (the
// window system does so; for the product ~/.local/share/Corvane Audio/GPU.xml, docs/gui.md) and
// written back when the editor's settings menu changes one of them.
//
//   GUIOptions::Enable.store(0);          // the menu switched GPU drawing off
//   YWindows::Get()->SaveGUIOptions();    // the file now holds Enable="0"
#pragma once

#include <atomic>
#include <cstdint>

class YXMLItem;
class YString;

// The one store routine: loads the options from the item's attributes, or saves them into it when
// the item is in saving mode (bit 0 of its flags). Each option in turn:
// - loading: an attribute present gives its value (32-bit integer, bool or text; of an attribute
//   given twice, the first copy), a missing one gives the option's default (which is not always its
//   initial value: see below);
// - saving: an option equal to its default removes every copy of its attribute, any other value is
//   set in place of the first copy (the others removed) or appended, so a tree written from scratch
//   holds the attributes in the options' order.
// Attributes and children it does not know are left alone. "SampleRoot" is compared with its
// default without case and accents, made absolute in both directions, and on loading a value that
// is not an existing folder becomes the default.
void StoreGUIOptions(YXMLItem& options);

// The options the window system and the editor read. Written on the GUI thread; other threads may
// read them at any time, so each is a lock-free atomic. Initial values (in force until "GPU.xml" is
// read, and for the whole run when it is missing) and, after the arrow, the default of a missing
// attribute:
namespace GUIOptions {
// The drawer: 0 the software drawer (the user switched GPU acceleration off); 1 automatic, the
// default, never written: OpenGL with the off-screen frame buffer unless the OpenGL renderer is a
// software rasterizer, where the software drawer is the cheaper one; 2 OpenGL whatever the renderer
// (the user switched it on), without the off-screen frame buffer. 1 -> 1. A failed OpenGL start
// sets 0 without saving.
inline constinit std::atomic<int32_t> Enable{1};
inline constinit std::atomic<bool> HDPI{true};  // true -> true
// Ticks per second of the window system's timer; see GetGUITimerPeriod. 40 -> 40. Kept as read.
inline constinit std::atomic<int32_t> FPS{40};
inline constinit std::atomic<bool> EnablePluginKeyboardInput{false};  // false -> true
inline constinit std::atomic<bool> ForwardPluginKeyboardInput{true};  // true -> true
inline constinit std::atomic<bool> CheckForUpdates{true};             // true -> true; stored only
inline constinit std::atomic<int32_t> SamplePreloadingLength{1};      // 1 -> 1; stored only
inline constinit std::atomic<int32_t> SampleMaxMemory{10000};         // 10000 -> 4000; stored only
inline constinit std::atomic<bool> SampleMinimizeSize{true};          // true -> true; stored only
inline constinit std::atomic<int32_t> ParallelLoadingThreads{4};      // 4 -> 4; stored only
inline constinit std::atomic<bool> TabletMode{false};                 // false -> false
// Set by the plug-in interface for hosts that cannot live with a moved pointer; never stored. While
// it (or TabletMode) is set, no control moves the pointer.
inline constinit std::atomic<bool> HostKeepsPointer{false};
// The one right-click switch of every value control, false at load and never stored: clear, a plain
// right click opens the control's menu and a Ctrl right click resets the value to its default; set,
// the two are exchanged (a plain right click resets).
inline constinit std::atomic<bool> RightClickResetsValue{false};
}  // namespace GUIOptions

// Puts every option, including the ones below and "DisableYBX", back to its initial value: the
// state of a process that found no "GPU.xml".
void ResetGUIOptions();

// The period of the window system's timer in milliseconds: 1000 / FPS. An FPS of 0 or below falls
// back to the default rate (25 ms) and one above 1000 to 1 ms, so the timer neither divides by zero
// nor spins; the stored FPS stays as it was read.
uint32_t GetGUITimerPeriod() noexcept;

// "GPU.xml" itself. Reading accepts every form the settings-tree loader knows and never reports a
// missing, unreadable or cut file (one that is not a whole tree): its YException is dropped and the
// options stay as they are. Answers whether it was read.
bool LoadGUIOptionsFile(const YString& path);
// Keeps what an existing file holds besides the options (any form; a file that cannot be read or is
// cut is replaced by a fresh tree whose root is "GPU"), stores the options into its root and writes it as
// text XML. A write failure throws the stream's YException.
void SaveGUIOptionsFile(const YString& path);

// "SaturationAntialiasing": waveshapers use their anti-aliased forms only while it is on (the
// default). The audio thread reads it at every waveshaper set-up, so it is a lock-free atomic byte;
// any thread may change it, and a change takes effect at each waveshaper's next set-up.
bool IsSaturationAntialiasingOn() noexcept;
void SetSaturationAntialiasing(bool on) noexcept;

// "PluginSleepOnSilence": plug-ins may sleep on silent input only while it is on (the default).
// Read by the audio thread at every block, so it is a lock-free atomic byte like the one above.
bool IsPluginSleepOnSilenceOn() noexcept;
void SetPluginSleepOnSilence(bool on) noexcept;

// "SampleRoot": the folder in which samples are looked for. Empty until set, which stands for the
// default folder; loading the options always sets it. Any thread may read or set it (a copy is
// returned).
YString GetSampleRoot();
void SetSampleRoot(const YString& folder);
// The folder "Samples" beside the documents folder, that is in the home folder: the value offered
// when "SampleRoot" is empty. Worked out at each call from the special folders, so it follows a
// table the tests put in place after the library loaded.
YString GetDefaultSampleRoot();
