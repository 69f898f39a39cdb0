#include "editor/builder/YAnalysisDisplaySteps.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "analysis/tuner/YTuner.h"
#include "core/containers/YStringArray.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "editor/builder/YPluginTunerDisplay.h"
#include "editor/window/YPluginWindow.h"
#include "gui/controls/tuner/YTunerDisplay.h"
#include "gui/graph/YSpectrumAnalyzerEditor.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YEditorAnalyzerBlock.h"

namespace {

// The window's style kind "panel" ("controltype" 1), which the displays take too.
constexpr int32_t kDisplayPanelType = 1;

// The editor display's source flags: input and output offered (the feed hands both), the source
// menu's second display choice; the side chain and the first choice are not.
constexpr uint32_t kDisplaySetFlags = YSpectrumAnalyzerSettings::kInputOffered | YSpectrumAnalyzerSettings::kSourceMenuFlag20;
constexpr uint32_t kDisplayClearFlags =
    YSpectrumAnalyzerSettings::kSideChainOffered | YSpectrumAnalyzerSettings::kSourceMenuFlag10;
// The note labels of the frequency axis: a layout's graph has no room for two-line labels.
constexpr uint32_t kNoteLabelFlag = 0x40;

constexpr int32_t kDisplaySource = 2;
constexpr float kDisplayAlpha = 0.75f;

// The tuner display's two-bit display mode (its column and font bits) a layout shows.
constexpr uint8_t kDisplayModeMask = YTunerDisplay::kColumns | YTunerDisplay::kOwnFonts;
constexpr uint8_t kLayoutDisplayMode = 2;

// "source" as a slot index 0 ... 15; message for a number outside 1 ... 16.
int32_t ReadSlotIndex(const YXMLItem& item, const char* message) {
  static const YHashedName kSource(YString("source"));
  const int32_t source = RequireSkinAttribute(item, kSource).ToInt32();
  if (source < 1 || source > YAnalyzerBlock::kSlotCount) throw YException(YString(message), kErrorInvalidArgument);
  return source - 1;
}

// The displays have no natural size: the layout gives it.
YSize ReadDisplaySize(const YXMLItem& item) {
  static const YHashedName kSize(YString("size"));
  const YPoint size = ReadRequiredPoint(item, kSize);
  return {size.x, size.y};
}

void PlaceDisplay(YGUIBuildElement& element, YControl& control, YSize size) {
  control.SetSize(size);
  element.placedControl = &control;
  // The common keys (help, "static", "sortindex") are not for displays.
  element.currentControl = nullptr;
  element.lookScale = nullptr;
  element.size = size;
}

// A new object for a slot the audio thread may be feeding already is set up before it goes in: a
// feed must not meet an analysis without its buffers.
void SetUpIfFed(YAnalyzerSlot& slot, YAnalyzerBlock& block, YAudioPlugin& plugin) {
  if (block.IsActive() && plugin.GetSampleRate() >= 1.0) slot.Setup(plugin.GetPluginLock(), plugin.GetSampleRate());
}

}  // namespace

void LoadEncodedAnalyzerSettings(YSpectrumAnalyzer& analyzer, const YString& text) {
  if (text.IsEmpty()) return;
  YMemoryStream bytes;
  DecodeBinaryText(bytes, text, true);
  bytes.Seek(0, kSeekStart);
  YXMLItem tree;
  if (!tree.LoadFromStream(bytes)) {
    throw YException(YString("Analyzer settings could not be loaded."), kErrorInvalidData);
  }
  StoreAnalyzerSettings(analyzer, YStoreContext{0, &tree});
}

int32_t ParseTunerNotes(const YString& text, int32_t* notes, int32_t capacity) {
  YStringArray pieces;
  text.Split(u',', pieces, YString());
  const int32_t count = std::min(pieces.Count(), capacity);
  for (int32_t p = 0; p < count; ++p) {
    const YString& piece = pieces[p];
    const int32_t length = piece.Length();
    int32_t i = 0;
    const bool negative = length > 0 && piece.At(0) == u'-';
    if (negative) ++i;
    int64_t value = 0;
    for (; i < length && piece.At(i) >= u'0' && piece.At(i) <= u'9'; ++i) {
      if (value <= INT32_MAX) value = value * 10 + (piece.At(i) - u'0');
    }
    if (negative) value = -value;
    notes[p] = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  }
  return count;
}

void MakeAnalyzerDisplay(YGUIBuildElement& element, YGUIBuildSession& session) {
  const YXMLItem& item = *element.item;
  const int32_t slot = ReadSlotIndex(item, "Analyzer has invalid source.");
  const YSize size = ReadDisplaySize(item);

  auto analyzer = std::make_unique<YSpectrumAnalyzer>();
  YSpectrumAnalyzerSettings& settings = analyzer->settings;
  settings.source = kDisplaySource;
  settings.SetAlpha(kDisplayAlpha);
  settings.sourceFlags = (settings.sourceFlags | kDisplaySetFlags) & ~kDisplayClearFlags;
  LoadEncodedAnalyzerSettings(*analyzer, item.GetValue().ToString());

  // CreateAnalyzerGraph: the window owns the editor from here on, also when a later step throws.
  settings.sourceFlags &= ~kNoteLabelFlag;
  auto* graph = new YSpectrumAnalyzerEditor(element.window, YString("Graph"));
  graph->SetControlType(kDisplayPanelType);
  graph->SetFlag(YControlFlag::MouseTransparent, true);
  graph->ShowAnalyzer(*analyzer);
  PlaceDisplay(element, *graph, size);
  graph->Refresh();

  YEditorAnalyzerBlock& block = session.GetAnalyzerBlock();
  SetUpIfFed(*analyzer, block, *element.plugin);
  // The previous analyzer is destroyed here, after the swap let go of the block's lock.
  std::unique_ptr<YSpectrumAnalyzer> previous = block.SwapSpectrumAnalyzer(slot, std::move(analyzer));
  previous.reset();
  session.displaysMade = true;
}

void MakeTunerDisplay(YGUIBuildElement& element, YGUIBuildSession& session) {
  const YXMLItem& item = *element.item;
  const int32_t slot = ReadSlotIndex(item, "Tuner has invalid source.");
  const YSize size = ReadDisplaySize(item);

  auto tuner = std::make_unique<YTuner>();
  if (const YXMLAttribute* notes = FindSkinAttribute(item, "notes")) {
    ParseTunerNotes(notes->GetValue().ToString(), tuner->settings.Notes, kLayoutTunerNoteCount);
    tuner->poly.UpdateFactors();
  }
  const YXMLAttribute* poly = FindSkinAttribute(item, "polytuner");
  tuner->singlePitchOnly = poly != nullptr && poly->GetValue().ToInt32() == 0;

  // The display owns the tuner from here on: the slot only refers to it.
  auto* display = new YPluginTunerDisplay(element.window, YString(), std::move(tuner), *element.plugin);
  YTuner& shown = display->GetTuner();
  display->SetFlags(shown.singlePitchOnly ? YTunerDisplay::kSinglePitchOnly : 0,
                    shown.singlePitchOnly ? 0 : YTunerDisplay::kSinglePitchOnly);
  display->SetFlags(kLayoutDisplayMode, kDisplayModeMask);
  display->SetControlType(kDisplayPanelType);
  PlaceDisplay(element, *display, size);

  YEditorAnalyzerBlock& block = session.GetAnalyzerBlock();
  SetUpIfFed(shown, block, *element.plugin);
  // A tuner this slot held before stays with its own display, which keeps showing it unfed.
  block.SwapTuner(slot, &shown);
  session.displaysMade = true;
}
