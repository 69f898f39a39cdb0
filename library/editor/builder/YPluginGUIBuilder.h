// YPluginGUIBuilder: what the plug-in window's GUI builder (YPluginWindow::YPluginGUIBuilder) hands
// to the steps that create one control per "control" element of the layout description, the table
// of element types those steps are found in, and the section-switch links it makes before building.
//
//   void MakeKnob(YGUIBuildElement& element, YGUIBuildSession& session) {
//     auto* knob = new YSkinnedKnob(element.window);           // reads its look from element.item
//     element.placedControl = element.currentControl = knob;
//     element.size = knob->GetSize();
//   }
//   SetGUICreateStep(YGUIElementKind::Knob, &MakeKnob);        // the previous step comes back
//   window->YPluginGUIBuilder(nullptr);                         // the plug-in's own description
//
// Element types, compared without case and accents: "" knob, "switch", "menu", "slider", "xypad",
// "order", "image", "needle", "meter", "units", "text", "set", "lock", "analyzer", "tuner"; a target
// that is neither empty nor a number is a keyword, whose step makes its command button whatever the
// type says. A type without a step, like one the table does not know, skips its element.
//
// GUI thread only: the step table is process-wide and is read by every build.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"  // YPointF
#include "core/image/YRect.h"
#include "core/text/YString.h"

class YAudioPlugin;
class YAudioPluginBase;
class YControl;
class YEditorAnalyzerBlock;
class YMultiParameter;
class YPluginWindow;
class YXMLItem;

// The table's rows, in the order of the layout description's type list; Keyword is the step of
// keyword targets (command buttons).
enum class YGUIElementKind : int8_t {
  Knob,
  Switch,
  Menu,
  Slider,
  XYPad,
  Order,
  Image,
  Needle,
  Meter,
  Units,
  Text,
  Set,
  Lock,
  Analyzer,
  Tuner,
  Keyword,
  Unknown,  // not in the table: the element is skipped
};

// One element while it is built. The builder fills the first block; the creating step leaves the
// second (all of it optional: an element that made nothing to place adds no placement).
struct YGUIBuildElement {
  YPluginWindow* window = nullptr;
  YAudioPlugin* plugin = nullptr;
  const YXMLItem* item = nullptr;  // the "control" element; look loaders read their keys from it
  YGUIElementKind kind = YGUIElementKind::Unknown;
  YString type;    // "type" as written
  YString target;  // "target" as written
  YPoint position{0, 0};  // "pos", background pixels
  // The resolved numeric target (null for keywords, an empty target and the kinds that do not
  // resolve one: analyzer, tuner, lock).
  YMultiParameter* multiParameter = nullptr;

  YControl* placedControl = nullptr;   // recorded in the window's placements
  YControl* currentControl = nullptr;  // receives the common keys
  YPointF* lookScale = nullptr;        // two doubles inside the control, set on every placement
  YSize size{0, 0};                    // after the look loaded; a framed control: its larger width
  bool followsPreviousKnob = false;    // a knob or slider continuing the previous one takes no help text
};

// What lasts over the elements of one build.
class YGUIBuildSession {
 public:
  explicit YGUIBuildSession(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}

  // The knob or slider the previous element made, for one of the same kind that continues it
  // ("followprevctrl"); the builder clears it after any element that made something else, a
  // skipped element leaves it.
  YControl* previousKnob = nullptr;
  // An analyzer or tuner display was made: the builder then sets the analyzers up and switches the
  // block on.
  bool displaysMade = false;

  // The plug-in's editor analyzer block, made and handed to the plug-in by the first display that
  // asks. A plug-in that holds a block of another class gets a fresh editor block in its place.
  YEditorAnalyzerBlock& GetAnalyzerBlock();

 private:
  YAudioPlugin& plugin_;
};

using YGUICreateStep = void (*)(YGUIBuildElement& element, YGUIBuildSession& session);

// The row of a type text (compared without case and accents), Unknown when none matches.
YGUIElementKind FindGUIElementKind(const YString& type) noexcept;
// The row's type text ("" for the knob, "keyword" for Keyword).
const char* GetGUIElementTypeName(YGUIElementKind kind) noexcept;
// The row's creating step (null: none yet).
YGUICreateStep GetGUICreateStep(YGUIElementKind kind) noexcept;
// Sets the row's step and answers the one it replaces; Unknown has none and stays so.
YGUICreateStep SetGUICreateStep(YGUIElementKind kind, YGUICreateStep step) noexcept;

// A target read as a MultiParameter number: true when every unit is a decimal digit or '-' (the
// empty text is not a number); number is then an optional leading '-' and the digits up to the
// next other unit ("3-1" is 3), saturated at the 32-bit range.
bool ParseMultiParameterNumber(const YString& target, int32_t& number) noexcept;

// A MultiParameter's group key: its "Group" after the first '#'.
YString GetMultiParameterGroupKey(const YMultiParameter& multiParameter);
// Clears every MultiParameter's controllerMultiParameter, then gives each "Title enable button"
// MultiParameter S to its neighbours before and after it: unnamed ones join and the walk goes on, a
// named one joins when its group key equals S's (without case and accents), else the walk stops.
void LinkSectionSwitches(YAudioPluginBase& plugin);
