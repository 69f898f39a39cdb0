// YEqFilterTypeMenu: the equalizer editor's menu of band types, opened by a right click on a band's
// point (YEqEditorGraph posts OnPointMenu). Both equalizer instances use it, each with the types of
// its band kind.
//
//   YEqFilterTypeMenu typeMenu(equalizer, editor);   // lives as long as the editor shows the graph
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/menus/YPopupMenu.h"
#include "model/equalizer/YEqEditorGraph.h"

class YEqualizer;

// The menu of band types a right click on a band's point opens (the graph posts OnPointMenu): one
// row per type of the equalizer's band kind, in code order. The chosen type is written to
// the band under the equalizer's lock, the equalizer asked for an update, OnBandChanged raised and
// the editor repainted.
class YEqFilterTypeMenu : public YMenuProvider {
 public:
  YEqFilterTypeMenu(YEqualizer& equalizer, YControl& editor);
  ~YEqFilterTypeMenu() override;

  void FillMenu(YPopupMenu& menu) override;
  void MenuClosed(YPopupMenu& menu, int32_t chosenValue, YControl* control) override;
  // The band the open menu is for; -1 before the first.
  int32_t GetBand() const noexcept { return band_; }

 private:
  void OnPointMenu(const YEqEditorBandArgs& args);

  YEqualizer& equalizer_;
  YControl& editor_;
  int32_t band_ = -1;
};
