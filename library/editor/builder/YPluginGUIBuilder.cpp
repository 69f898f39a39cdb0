/*
 * Builds a plug-in window's controls from its layout description and keeps the process-wide table
 * that leads from an element kind to its creating step. A build claims the plug-in's build flag,
 * picks the GUI variant, loads the window's own look and links the section switches, then walks
 * the "control" elements in order. For each one it finds the kind, resolves the target, runs the
 * step and applies the common keys to whatever the step left in the element. Sorting, the initial
 * size and the analyzer setup come after the walk because they need the full set of controls.
 */
#include "editor/builder/YPluginGUIBuilder.h"

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/image/YColorAdjustment.h"
#include "core/image/YImageVariantList.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/text/YFormat.h"
#include "core/threads/YDeferredCallQueue.h"
#include "editor/builder/YAnalysisDisplaySteps.h"
#include "editor/builder/YKeywordSteps.h"
#include "editor/builder/YParameterControlSteps.h"
#include "editor/window/YPluginWindow.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "model/base/YPluginConfiguration.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterControlBase.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YEditorAnalyzerBlock.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

// The editor mode "Title enable button" (index 17 of the editor-mode names): the switch that
// enables its section's controls.
constexpr int32_t kTitleEnableButtonMode = 17;
// The window's style kind "panel" ("controltype" 1).
constexpr int32_t kPanelControlType = 1;

struct YGUIElementType {
  const char* name;
  YGUICreateStep step;
};

// One row per YGUIElementKind before Unknown, in its order. The creating steps register themselves
// (SetGUICreateStep); a row without one skips its elements as an unknown type would.
YGUIElementType gElementTypes[] = {
    // The parameter controls (YParameterControlSteps.h).
    {"", &MakeKnobControl},       {"switch", &MakeSwitchControl}, {"menu", &MakeMenuControl},
    {"slider", &MakeSliderControl}, {"xypad", &MakeXYPadControl}, {"order", &MakeOrderControl},
    {"image", &MakeImageControl}, {"needle", &MakeNeedleControl}, {"meter", &MakeMeterControl},
    {"units", &MakeUnitsControl}, {"text", &MakeTextControl},   {"set", &MakeSetControl},
    {"lock", &MakeLockControl},
    // The live displays (YAnalysisDisplaySteps.h).
    {"analyzer", &MakeAnalyzerDisplay}, {"tuner", &MakeTunerDisplay},
    // The command buttons of keyword targets (YKeywordSteps.h).
    {"keyword", &MakeKeywordControl},
};
constexpr int32_t kElementTypeCount = static_cast<int32_t>(sizeof(gElementTypes) / sizeof(gElementTypes[0]));
// A kind is cast straight to a row index, so a new enumerator without its row stops the
// compilation here. The check sees only the count: two rows in swapped order would pass it.
static_assert(kElementTypeCount == static_cast<int32_t>(YGUIElementKind::Unknown));

bool IsTableKind(YGUIElementKind kind) noexcept {
  // The enum's underlying type is signed, so the lower bound keeps a negative kind from indexing
  // before the table.
  return static_cast<int32_t>(kind) >= 0 && static_cast<int32_t>(kind) < kElementTypeCount;
}

bool SameText(const YString& a, const YString& b) noexcept { return YXMLItem::NamesMatch(a, b); }

const YXMLAttribute* Find(const YXMLItem& item, const char* key) { return FindSkinAttribute(item, key); }

// Gives the build flag back on every way out of a build, errors included.
class BuildFlagHolder {
 public:
  explicit BuildFlagHolder(std::atomic<int32_t>& flag) noexcept : flag_(flag) {}
  BuildFlagHolder(const BuildFlagHolder&) = delete;
  BuildFlagHolder& operator=(const BuildFlagHolder&) = delete;
  // The release store pairs with the acquire in the build's compare-exchange, so the next build
  // sees what this one wrote.
  ~BuildFlagHolder() { flag_.store(0, std::memory_order_release); }

 private:
  std::atomic<int32_t>& flag_;
};

// The GUI index reduced to 0 ... count - 1. A count below 1 counts as 1, and a negative index (a
// hand-edited configuration) still names one of the variants instead of a "GUI-1" that never
// exists.
int32_t ReduceGUIIndex(int32_t index, int32_t count) noexcept {
  if (count < 1) count = 1;
  // The remainder takes the sign of the index: with three variants, index 4 gives 1, while -1
  // leaves -1 and becomes 2.
  const int32_t remainder = index % count;
  return remainder < 0 ? remainder + count : remainder;
}

// "sortindex": the value's low byte as a signed number (a text is read as its decimal value).
int8_t ReadSortIndex(const YVariant& value) noexcept {
  // Only the low byte counts, so 200 reads as -56 and 300 as 44.
  return static_cast<int8_t>(static_cast<uint8_t>(value.ToInt32()));
}

[[noreturn]] void ThrowNoTarget(const YPoint& position) {
  YFormat message("Control at position {0} has no target.");
  message.AddPoint(position);
  throw YException::FromFormat(YString(), message);
}

[[noreturn]] void ThrowTargetOutOfRange(int32_t number, int32_t count, const YString& target) {
  YFormat message("Control attached to multiparameter {0} by specifying '{2}' (mp count is {1}).");
  // Targets count from 1 and the message shows the index from 0: target "5" with four
  // MultiParameters reports number 4 and count 4. The subtraction is done in 64 bits because a
  // parsed number can be the smallest 32-bit value.
  message.AddInteger(int64_t{number} - 1).AddInteger(count).AddString(target);
  throw YException::FromFormat(YString(), message);
}

[[noreturn]] void ThrowWrapped(const YGUIBuildElement& element, const YException& error) {
  YFormat message("Error loading control {0} of type {1}.\n\nError: {2}");
  message.AddString(element.target).AddString(element.type).AddString(error.GetMessage());
  // The error code of the inner exception is passed on, so callers can still tell errors apart by
  // code after the text was wrapped.
  throw YException::FromFormat(YString(), message, error.GetCode());
}

// None still lets the step run, with a null multiParameter; Keyword makes the builder switch to
// the keyword row.
enum class Resolution : uint8_t { None, MultiParameter, Keyword };

// The target of an element whose kind resolves one (not analyzer, tuner or lock).
Resolution ResolveTarget(YGUIBuildElement& element) {
  const bool text = element.kind == YGUIElementKind::Text;
  if (element.target.IsEmpty()) {
    if (!text) ThrowNoTarget(element.position);
    return Resolution::None;
  }
  int32_t number = 0;
  if (!ParseMultiParameterNumber(element.target, number)) return Resolution::Keyword;
  const int32_t count = element.plugin->GetMultiParameterCount();
  // "0" and "-3" parse as numbers and so end up here as range errors, not as keywords. A text is
  // let through without a MultiParameter, since it can stand as a plain label.
  if (number < 1 || number > count) {
    if (text) return Resolution::None;
    ThrowTargetOutOfRange(number, count, element.target);
  }
  element.multiParameter = element.plugin->GetMultiParameter(number - 1);
  if (element.multiParameter == nullptr) return Resolution::None;
  // An XY pad's step sets it again; any other control leaves the MultiParameter a single axis.
  element.multiParameter->xyPadPartner = nullptr;
  return Resolution::MultiParameter;
}

}  // namespace

YGUIElementKind FindGUIElementKind(const YString& type) noexcept {
  // Keyword is no type a layout writes: it is found by the target.
  for (int32_t i = 0; i < static_cast<int32_t>(YGUIElementKind::Keyword); ++i) {
    if (SameText(type, YString(gElementTypes[i].name))) return static_cast<YGUIElementKind>(i);
  }
  return YGUIElementKind::Unknown;
}

const char* GetGUIElementTypeName(YGUIElementKind kind) noexcept {
  return IsTableKind(kind) ? gElementTypes[static_cast<int32_t>(kind)].name : "unknown";
}

YGUICreateStep GetGUICreateStep(YGUIElementKind kind) noexcept {
  return IsTableKind(kind) ? gElementTypes[static_cast<int32_t>(kind)].step : nullptr;
}

YGUICreateStep SetGUICreateStep(YGUIElementKind kind, YGUICreateStep step) noexcept {
  if (!IsTableKind(kind)) return nullptr;
  // A null answer has two meanings: the kind is outside the table, or its row had no step before.
  YGUICreateStep& slot = gElementTypes[static_cast<int32_t>(kind)].step;
  const YGUICreateStep previous = slot;
  slot = step;
  return previous;
}

bool ParseMultiParameterNumber(const YString& target, int32_t& number) noexcept {
  const int32_t length = target.Length();
  if (length == 0) return false;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = target.At(i);
    // A '-' is accepted at any place, so "-" and "--5" count as numbers too; both come out as 0,
    // because the digit loop below stops at once.
    if (unit != u'-' && (unit < u'0' || unit > u'9')) return false;
  }
  int32_t i = 0;
  const bool negative = target.At(0) == u'-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < length && target.At(i) >= u'0' && target.At(i) <= u'9'; ++i) {
    // Growth stops once the value has passed the 32-bit maximum, while the remaining digits are
    // still consumed. The value therefore stays below 21474836480 however long the text is, and
    // "99999999999" ends as 2147483647.
    if (value <= INT32_MAX) value = value * 10 + (target.At(i) - u'0');
  }
  // The sign is applied before the clamp so that "-2147483648" keeps its exact value.
  if (negative) value = -value;
  number = value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value));
  return true;
}

YString GetMultiParameterGroupKey(const YMultiParameter& multiParameter) { return multiParameter.GetGroupTitle(); }

void LinkSectionSwitches(YAudioPluginBase& plugin) {
  const int32_t count = plugin.GetMultiParameterCount();
  // Links of an earlier build are cleared first, since the walks below only ever set them.
  for (int32_t i = 0; i < count; ++i) {
    if (YMultiParameter* each = plugin.GetMultiParameter(i)) each->controllerMultiParameter = nullptr;
  }
  // With a switch of group A at 2, group A at 1 and 4, an unnamed one at 3 and group B at 0 and 5,
  // the switch gets 1, 3 and 4, and both walks stop at B. The switch is not linked to itself by
  // its own walks. Where the walks of two switches overlap, the one later in the list wins.
  for (int32_t s = 0; s < count; ++s) {
    YMultiParameter* sectionSwitch = plugin.GetMultiParameter(s);
    if (sectionSwitch == nullptr || sectionSwitch->editor.editorMode != kTitleEnableButtonMode) continue;
    const YString key = GetMultiParameterGroupKey(*sectionSwitch);
    // True while the walk goes on past the MultiParameter at position i.
    const auto join = [&](int32_t i) {
      YMultiParameter* each = plugin.GetMultiParameter(i);
      if (each == nullptr) return true;
      if (each->name.IsEmpty()) {
        each->controllerMultiParameter = sectionSwitch;
        return true;
      }
      if (!SameText(GetMultiParameterGroupKey(*each), key)) return false;
      each->controllerMultiParameter = sectionSwitch;
      return true;
    };
    // The linking happens inside the condition, so the bodies stay empty; the bounds test must
    // come first because join reads the position.
    for (int32_t i = s - 1; i >= 0 && join(i); --i) {
    }
    for (int32_t i = s + 1; i < count && join(i); ++i) {
    }
  }
}

YEditorAnalyzerBlock& YGUIBuildSession::GetAnalyzerBlock() {
  if (auto* block = dynamic_cast<YEditorAnalyzerBlock*>(plugin_.GetAnalyzerBlock())) return *block;
  auto made = std::make_unique<YEditorAnalyzerBlock>();
  // The reference is taken before the move, as made is empty afterwards.
  YEditorAnalyzerBlock& block = *made;
  plugin_.SetAnalyzerBlock(std::move(made));
  return block;
}

// ---- the build ----

void YPluginWindow::OnBypassChanged(const YParameterEventArgs&) {
  // Nothing is posted while a call is still pending, so a run of bypass changes costs one pass
  // over the MultiParameters.
  if (bypassHiding_.GetPendingCount() == 0) bypassHiding_.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}

void YPluginWindow::OnBypassHiding(const YControlArgs&) {
  // This runs later from the queue, so the plug-in pointer is tested again here.
  if (audioPlugin_ == nullptr) return;
  const int32_t count = audioPlugin_->GetMultiParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    YMultiParameter* each = audioPlugin_->GetMultiParameter(i);
    if (each != nullptr && each->hideOnBypass != 0) each->UpdateControls();
  }
}

void YPluginWindow::YPluginGUIBuilder(const YXMLItem* layoutRoot) {
  if (audioPlugin_ == nullptr) throw YException(YString("The editor window has no plug-in to build from."));
  YAudioPlugin& plugin = *audioPlugin_;
  int32_t idle = 0;
  // A build that finds another one running returns without touching the window. The holder is made
  // only after the flag was won; made earlier, it would clear the flag of the running build.
  if (!plugin.buildFlag.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return;
  const BuildFlagHolder flagHolder(plugin.buildFlag);

  if (plugin.GetSettingsBlock() == nullptr) plugin.ReplaceSettingsBlock(nullptr);
  YSettingsBlock& block = *plugin.GetSettingsBlock();
  {
    YXMLItem configuration;
    if (const YModule* module = plugin.GetOwnerModule()) YPluginConfiguration::ReadGlobalConfiguration(configuration, *module);
    // The index is read anew on each build and overwrites the block's value; without an owner
    // module or a "GUI" key it is 0.
    block.GUIIndex = ReadIntAttribute(configuration, "GUI", 0);
  }

  const YXMLItem& root = layoutRoot != nullptr ? *layoutRoot : static_cast<const YXMLItem&>(block);
  // The count and the variants come from the root. A "GUI" of 5 with a "GUICount" of 3 picks
  // "GUI2"; if that subitem does not exist, the root itself serves as the layout.
  const int32_t index = ReduceGUIIndex(block.GUIIndex, ReadIntAttribute(root, "GUICount", 1));
  YFormat variantName("GUI{0}");
  variantName.AddInteger(index);
  const YXMLItem* variant = root.FindSubitem(variantName.GetResult());
  const YXMLItem& layout = variant != nullptr ? *variant : root;

  // Cleared before loading, so the count tested below speaks for this load and not for an earlier
  // build's image.
  background.Clear();
  const YXMLAttribute* backgroundName = Find(layout, "Background");
  LoadSkinImage(background, backgroundName != nullptr ? backgroundName->GetValue().ToString() : YString("plugin"),
                &plugin.GetImageRegistry(), YColorAdjustment(), YString());
  if (background.Count() == 0) throw YException(YString("Main image is not available."));

  bottomStretch = ReadIntAttribute(layout, "BottomStretch", 0);
  height = ReadIntAttribute(layout, "Height", 0);
  bottomFill = ReadColorAttribute(layout, "BottomColor", 0);
  allowEnlarging = ReadIntAttribute(layout, "AllowEnlarging", 1) != 0;
  allowCentering = ReadIntAttribute(layout, "AllowCentering", 0) != 0;
  // Read from the root, so all variants share it; without the key the window keeps its present
  // border size.
  if (const YXMLAttribute* border = Find(root, "ResizingBorderSize")) {
    SetResizingBorderSize(static_cast<uint8_t>(border->GetValue().ToInt32()));
  }
  SetControlType(kPanelControlType);

  const bool firstBuild = EnsureScale();
  if (!embedded_) LinkSectionSwitches(plugin);

  // The session lives for one build, so a "followprevctrl" knob cannot continue a knob of an
  // earlier build.
  YGUIBuildSession session(plugin);
  for (const YXMLItem* item = layout.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (!SameText(item->GetName(), YString("control"))) continue;
    // Declared outside the try block because the handler needs its target and type for the
    // message.
    YGUIBuildElement element;
    element.window = this;
    element.plugin = &plugin;
    element.item = item;
    element.type = ReadTextAttribute(*item, "type");
    element.target = ReadTextAttribute(*item, "target");
    element.position = ReadPointAttribute(*item, "pos", {0, 0});
    try {
      element.kind = FindGUIElementKind(element.type);
      const YGUIElementKind kind = element.kind;
      const bool display = kind == YGUIElementKind::Analyzer || kind == YGUIElementKind::Tuner;
      if (!display && kind != YGUIElementKind::Lock) {
        const Resolution resolution = ResolveTarget(element);
        if (resolution == Resolution::Keyword) {
          // An embedded editor has no command buttons.
          if (embedded_) continue;
          // Only element.kind changes; the local kind keeps what the type said. The tests after
          // the step read element.kind, so an "image" with a keyword target is treated as a
          // keyword there.
          element.kind = YGUIElementKind::Keyword;
        } else if (kind == YGUIElementKind::Unknown) {
          // The type is judged only after the target was resolved, which lets an unknown type with
          // a keyword target still get its command button.
          continue;
        }
      }
      const YGUICreateStep step = GetGUICreateStep(element.kind);
      if (step == nullptr) continue;
      step(element, session);
      if (element.kind != YGUIElementKind::Knob && element.kind != YGUIElementKind::Slider) session.previousKnob = nullptr;

      YMultiParameter* multiParameter = element.multiParameter;
      YControl* control = element.currentControl;
      if (multiParameter != nullptr && control != nullptr && !display) {
        bool showHelp = ReadIntAttribute(*item, "ShowHelp", 1) != 0;
        if (element.kind == YGUIElementKind::Image || element.kind == YGUIElementKind::Text ||
            element.kind == YGUIElementKind::Set || element.followsPreviousKnob) {
          showHelp = false;
        }
        if (showHelp) {
          control->SetHelp(multiParameter->GetHelpText());
          // Whether the manual gives the control a section of its own.
          control->SetFlag(YControlFlag::ManualSection, multiParameter->editor.generateDoc);
        }
        if (ReadIntAttribute(*item, "hideonbypass", 0) != 0) {
          // One element with the key marks the whole MultiParameter. The callbacks are added as
          // unique ones, so several such elements or a rebuild do not multiply the calls.
          multiParameter->hideOnBypass = 1;
          bypassHiding_.AddUniqueCallback(this, &YPluginWindow::OnBypassHiding);
          plugin.GetBypassParameter().ValueEvent().AddUniqueCallback(this, &YPluginWindow::OnBypassChanged);
        }
      }
      if (control != nullptr) {
        if (ReadIntAttribute(*item, "static", 0) != 0) control->SetFlag(YControlFlag::MouseTransparent, true);
        if (const YXMLAttribute* sortIndex = Find(*item, "sortindex")) control->SetSortIndex(ReadSortIndex(sortIndex->GetValue()));
        // A section's switch greys or enables the section's controls whenever its value moves (the
        // edited event reaches the GUI thread whichever thread moved it).
        if (multiParameter != nullptr && multiParameter->editor.editorMode == kTitleEnableButtonMode) {
          multiParameter->GetValueParameter().EditedEvent().AddUniqueCallback(this, &YPluginWindow::OnSectionSwitchChanged);
        }
      }
      // An explicit size replaces the one the step left, and only for the placement below; the
      // control itself is not resized here.
      if (Find(*item, "size") != nullptr) {
        const YPoint size = ReadPointAttribute(*item, "size", {0, 0});
        element.size = {size.x, size.y};
      }
      if (multiParameter != nullptr && element.placedControl != nullptr) {
        // Attached before the update, so the new control is already in the list when the
        // MultiParameter brings its controls up to date.
        multiParameter->AttachControl(&GetParameterControl(*element.placedControl));
        multiParameter->UpdateControls();
      }
      if (element.placedControl != nullptr || element.lookScale != nullptr) {
        const YPoint& at = element.position;
        // The corners are inclusive: x 10 with width 50 ends at 59. The sums are made in 64 bits
        // so that large layout values do not overflow on the way.
        AddPlacement(element.placedControl, element.lookScale,
                     {at.x, at.y, static_cast<int32_t>(int64_t{at.x} + element.size.width - 1),
                      static_cast<int32_t>(int64_t{at.y} + element.size.height - 1)});
      }
    } catch (const YException& error) {
      // The first failing element ends the build: later elements, the sorting and the analyzer
      // setup are not reached, while the flag holder still gives the flag back.
      ThrowWrapped(element, error);
    }
  }

  // Sorting waits until the sort indexes of all elements have been set.
  SortChildren();
  if (firstBuild && !embedded_ && plugin.resizableEditor) ApplyInitialSize();
  if (session.displaysMade) {
    // Done once after the walk, so a layout with several displays has them all made before the
    // analyzers are set up and switched on.
    plugin.SetupAnalyzers(true);
    if (YAnalyzerBlock* analyzers = plugin.GetAnalyzerBlock()) analyzers->SetActive(true);
  }
}
