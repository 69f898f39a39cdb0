// A meters panel's detached view on the kit's window: the control moves into a window of its own,
// the panel keeps feeding its meters while the editor's panel control is hidden, and dropping the
// view docks the control back into its layout.
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/panels/YPanel.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/meters/YMeterControlView.h"
#include "gui/meters/YMeterDetachedView.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"
#include "model/meters/YMeters.h"

namespace meter_detached_view_test {

TEST(YMeterDetachedViewTest, ADetachedViewKeepsThePanelFedAndDocksBackWhenDropped) {
  YMeters panel;
  auto* history = new YLevelHistory;
  auto* meter = new YLevelMeter(YString("Level"), history);
  panel.AddAnalyser(history);
  panel.AddMeterItem(meter);
  panel.SetInUse(true);
  panel.Setup(2, 48000.0);
  {
    gui_kit::YControlTestWindow window({300, 200});
    auto* host = new YPanel(&window.Root(), YString("Meters"), false);
    host->SetSize({100, 100});
    auto* layout = new YLinearLayout(window.Root(), YLinearLayout::kHorizontal);
    layout->AddControl(*host);
    auto* editorPanel = new YPanel(&window.Root(), YString("Editor"), false);
    YMeterControlView panelControl(*editorPanel);
    panel.SetPanelControl(&panelControl);
    window.Layout();
    window.Tick();

    editorPanel->SetVisible(false);
    panel.Update();
    EXPECT_FALSE(panel.IsMeterShown(*meter)) << "the editor's view is hidden";

    YMeterDetachedView& view = YMeterDetachedView::Detach(panel, *host, &window.Root(), YString("Meters"));
    EXPECT_TRUE(view.IsDetached());
    EXPECT_TRUE(host->IsWindow());
    EXPECT_TRUE(layout->GetControls().empty());
    panel.Update();
    EXPECT_TRUE(panel.IsMeterShown(*meter)) << "detached, it counts as visible";

    // Detached again: the first view docks its control before the second takes it.
    YMeterDetachedView& again = YMeterDetachedView::Detach(panel, *host, &window.Root(), YString("Meters"));
    EXPECT_TRUE(again.IsDetached());

    panel.SetDetachedView(nullptr);
    EXPECT_FALSE(host->IsWindow());
    EXPECT_EQ(layout->GetControls(), (std::vector<YControl*>{host}));
    EXPECT_FALSE(panel.IsMeterShown(*meter));
    panel.SetPanelControl(nullptr);
  }
}

}  // namespace meter_detached_view_test
