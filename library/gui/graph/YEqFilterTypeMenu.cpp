#include "gui/graph/YEqFilterTypeMenu.h"

#include "core/threads/YLock.h"
#include "gui/controls/menus/YMenuItem.h"
#include "model/equalizer/YEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"

// Menu values are the type codes plus one: a value of 0 is what a separator carries.

YEqFilterTypeMenu::YEqFilterTypeMenu(YEqualizer& equalizer, YControl& editor) : equalizer_(equalizer), editor_(editor) {
  equalizer_.editorGraph.OnPointMenu.AddCallback(this, &YEqFilterTypeMenu::OnPointMenu);
}

YEqFilterTypeMenu::~YEqFilterTypeMenu() { DisconnectAll(); }

void YEqFilterTypeMenu::OnPointMenu(const YEqEditorBandArgs& args) {
  if (args.band < 0 || args.band >= equalizer_.bands.Count()) return;
  band_ = args.band;
  YPopupMenu::ShowProviderMenu(*this, editor_);
}

void YEqFilterTypeMenu::FillMenu(YPopupMenu& menu) {
  const YBandKind kind = equalizer_.bands.Kind();
  const int32_t count = YEqualizerBand::TypeCountOf(kind);
  for (int32_t type = 0; type < count; ++type)
    new YMenuItem(menu, YString(YEqualizerBand::TypeNameOf(kind, type)), YString(), YMenuItem::kNoIcon, type + 1);
}

void YEqFilterTypeMenu::MenuClosed(YPopupMenu&, int32_t chosenValue, YControl*) {
  const int32_t type = chosenValue - 1;
  // The band list may have changed while the menu was open: a band that went is left alone.
  if (type < 0 || type >= YEqualizerBand::TypeCountOf(equalizer_.bands.Kind())) return;
  if (band_ < 0 || band_ >= equalizer_.bands.Count()) return;
  YEqEditorGraph& graph = equalizer_.editorGraph;
  {
    YScopedLock hold = YScopedLock::AcquireOptional(graph.Lock, true, 1);
    StoreBandField(equalizer_.bands[band_].Type, type);
  }
  equalizer_.updatePending.store(true);
  graph.OnBandChanged.ExecuteImmediately({nullptr, &graph, 0, band_});
  editor_.InvalidateSelf();
}
