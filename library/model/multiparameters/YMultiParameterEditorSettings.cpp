// The editor block of a MultiParameter's stored form, between "Value" and "BankCount".
#include <algorithm>

#include "core/system/YColorConversion.h"
#include "core/text/YKeywordSets.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterStore.h"

using ymultiparameter_store::Key;
using ymultiparameter_store::Stored;
using ymultiparameter_store::StoreFlag;

namespace {

// These numbers are positions in gGUIEditorModeKeywords: LoadEditorMode returns them side by side
// with indices found in that table, and saving turns the mode back into text through Key(mode).
// Reordering the table means changing them too.
constexpr int32_t kEditorModeBig = 1;
constexpr int32_t kEditorModeCheckBoxes = 9;
constexpr int32_t kEditorModeXYPad1 = 18;
constexpr int32_t kEditorModeXYPad3 = 20;
// Red, green and blue 128 with alpha 0; any colour with alpha 0 means the same.
constexpr uint32_t kNoColor = 0x808080;

// An empty text gives 0 whatever the lookup answered, because callers run Find before this check.
// A negative index, meaning no match, also becomes 0.
int32_t FindOrZero(const YString& text, int32_t found) { return text.IsEmpty() || found < 0 ? 0 : found; }

// The current key, else the older "GUIEditorMode" (XY pads then had free names), else the oldest
// pair of "GUICheckBoxes" and "GUISize".
int32_t LoadEditorMode(const YXMLItem& item, bool sameRowDefault) {
  // The presence of a key decides which branch is used, not whether its text is known. An unknown
  // keyword here yields mode 0 and doesn't fall back to the older keys.
  if (const YXMLAttribute* current = item.FindAttribute(Key("GUIEditorMode2"))) {
    const YString text = current->GetValue().ToString();
    return FindOrZero(text, gGUIEditorModeKeywords.Find(text));
  }
  if (const YXMLAttribute* older = item.FindAttribute(Key("GUIEditorMode"))) {
    const YString text = older->GetValue().ToString();
    // The two leading capitals must match exactly; the rest ignores case and only the first ten
    // units count. "XY-pad big 2" agrees over those ten and gives 20, while "XY-pad small" differs
    // at the eighth and gives 18.
    if (text.Length() >= 2 && text.At(0) == u'X' && text.At(1) == u'Y') {
      const int32_t compared = std::min(text.Length(), 10);
      return text.CompareRangeNoCase(0, YString("XY-pad big"), 0, compared) == 0 ? kEditorModeXYPad3 : kEditorModeXYPad1;
    }
    return FindOrZero(text, gGUIEditorModeKeywords.Find(text));
  }
  // A true "GUICheckBoxes" wins over the size. If it is false or missing, "GUISize" decides, and
  // without that key the mode is big exactly when the same-row default is off.
  const YVariant* checkBoxes = Stored(item, "GUICheckBoxes");
  if (checkBoxes != nullptr && checkBoxes->ToBool()) return kEditorModeCheckBoxes;
  const YVariant* size = Stored(item, "GUISize");
  const bool big = size != nullptr ? size->ToBool() : !sameRowDefault;
  return big ? kEditorModeBig : 0;
}

// Saved as RRGGBBAA only when it is a colour; a missing key loads no colour.
void StoreColor(const YStoreContext& context, const char* key, uint32_t& color) {
  // The test is for the exact value kNoColor, so the caller must first bring other colours with
  // alpha 0 to it, or they would be written as real colours.
  if (context.IsSaving()) {
    if (color != kNoColor) context.item->SetAttribute(Key(key), YVariant(FormatColorHex(color)));
    return;
  }
  const YXMLAttribute* attribute = context.item->FindAttribute(Key(key));
  color = attribute != nullptr ? ParseColorHex(attribute->GetValue().ToString()) : kNoColor;
}

}  // namespace

// One function serves both directions, with the context choosing between them. multi.group must
// already hold its loaded value on entry, since it decides whether the selected tab is read.
// Without an item nothing changes.
void StoreMultiParameterEditorSettings(YMultiParameter& multi, const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  YMultiParameterEditorOptions& editor = multi.editor;
  const YAudioPluginBase* plugin = multi.GetOwner();
  const bool sameRowDefault = plugin != nullptr && plugin->GetMultiParametersSameRow();

  if (saving) {
    // An out-of-range mode is written as keyword 0, which keeps Key inside its table; the editor's
    // own field keeps its value.
    const int32_t mode = editor.editorMode >= 0 && editor.editorMode < gGUIEditorModeKeywords.Count() ? editor.editorMode : 0;
    item.SetAttribute(Key("GUIEditorMode2"), YVariant(YString::FromStaticText(gGUIEditorModeKeywords.Key(mode))));
    // Written even when it equals the default, because that default comes from the owning plug-in
    // and may differ where the form is loaded.
    item.SetAttribute(Key("GUISameRow"), YVariant(editor.sameRow));
  } else {
    editor.editorMode = LoadEditorMode(item, sameRowDefault);
    const YVariant* sameRow = Stored(item, "GUISameRow");
    editor.sameRow = sameRow != nullptr ? sameRow->ToBool() : sameRowDefault;
  }
  StoreFlag(context, "GUISeparateCollapse", editor.separateCollapse, false);
  YBoolParameter::StoreValue(multi.GetVisibleParameter(), context, YString("GUIVisible"), true);
  StoreFlag(context, "GUICollapsed", editor.collapsed, false);
  StoreFlag(context, "GUIResizable", editor.resizable, true);
  StoreFlag(context, "GUIResizableY", editor.resizableY, false);
  StoreFlag(context, "GUIShowName", editor.showName, true);
  StoreFlag(context, "GUIAllowSteppedContinous", editor.allowSteppedContinous, false);
  StoreFlag(context, "GUIFineControl", editor.fineControl, false);
  StoreFlag(context, "GUIAdvanced", editor.advanced, false);
  // Runs when saving as well as loading, after the flags above have been handled and before those
  // below.
  multi.UpdateValueSteps();
  StoreFlag(context, "GUIRandomizable", editor.randomizable, true);
  StoreFlag(context, "GUIFuncDisabled", editor.funcDisabled, false);
  StoreFlag(context, "MachineLearningEnable", editor.machineLearningEnable, true);
  StoreFlag(context, "Storable", editor.storable, true);
  StoreFlag(context, "StorableInPresets", editor.storableInPresets, true);
  StoreFlag(context, "ControlsMPs", editor.controlsMPs, false);
  StoreFlag(context, "GenerateDoc", editor.generateDoc, true);

  if (saving) {
    for (uint32_t* color : {&editor.color, &editor.groupColor}) {
      // This changes the live settings, not a copy: 0x00FF0000 has alpha 0, becomes 0x808080, and
      // StoreColor then leaves its key out.
      if ((*color >> 24) == 0) *color = kNoColor;
    }
  }
  StoreColor(context, "GUIColor", editor.color);
  StoreColor(context, "GUIGroupColor", editor.groupColor);

  // Only a tabbed group ("Tab#Title": a "#" after the first character) remembers its tab.
  if (multi.group.FindNoCase(YString("#")) >= 1) {
    if (saving) {
      // Tab 0 is left out, and loading reads a missing key as 0, so the two sides agree. For a
      // group without tabs, loading leaves selectedTab as it was.
      if (editor.selectedTab != 0) item.SetAttribute(Key("GUISelectedTab"), YVariant(editor.selectedTab));
    } else {
      const YVariant* tab = Stored(item, "GUISelectedTab");
      editor.selectedTab = tab != nullptr ? tab->ToInt32() : 0;
    }
  }

  if (saving) {
    // Type 0 and out-of-range types write no key; on loading, the missing key becomes an empty
    // text, which FindOrZero turns into 0.
    if (editor.panelType > 0 && editor.panelType < gGUIPanelTypeKeywords.Count()) {
      item.SetAttribute(Key("GUIPanelType"), YVariant(YString::FromStaticText(gGUIPanelTypeKeywords.Key(editor.panelType))));
    }
  } else {
    const YXMLAttribute* attribute = item.FindAttribute(Key("GUIPanelType"));
    const YString text = attribute != nullptr ? attribute->GetValue().ToString() : YString();
    editor.panelType = FindOrZero(text, gGUIPanelTypeKeywords.Find(text));
  }
}
