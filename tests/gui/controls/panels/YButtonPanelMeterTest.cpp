// A button panel showing a meter graph, as the layout's "meter" element makes it: the bar in the
// first colour from the fixed end, the closing line in the second, over the panel's background.
#include <gtest/gtest.h>

#include "core/system/YException.h"
#include "gui/controls/panels/YButtonPanel.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/graph/YMeterGraph.h"
#include "model/parameters/YParameter.h"

// Named: the panel tests share the unity batch.
namespace button_panel_meter_test {

constexpr YPoint kAt{10, 10};
constexpr YColor kBar = 0xFFFF0000u;
constexpr YColor kLine = 0xFF00FF00u;

TEST(YButtonPanelTest, AMeterGraphPaintsItsBarAndLineFromItsFixedEnd) {
  for (const bool down : {false, true}) {
    SCOPED_TRACE(down ? "down" : "up");
    gui_kit::YControlTestWindow window({60, 140});
    YRangeParameterOf<> value;
    value.GetSetting()->SetNormalized(0.5);
    YMeterGraph meter(down);
    meter.SetSource(&value);
    meter.SetColors(kBar, kLine);
    auto* panel = new YButtonPanel(&window.Root(), YString("Meter"), false, false, 0, 0, 0);
    panel->SetPosition(kAt);
    panel->SetSize({10, 100});
    panel->SetLineSize(2);
    panel->AddGraphObject(&meter);
    window.Layout();
    window.Tick();
    const YRect area = panel->GetChildArea();
    const YRect bar = meter.GetBarRect(area, 2);
    const YRect line = meter.GetLineRect(area, 2);
    ASSERT_FALSE(bar.IsEmpty());
    const YPoint origin = panel->GetWindowOrigin();
    const int32_t x = origin.x + (area.left + area.right) / 2;
    // The bar's fixed end, its line, and the far end the value leaves empty.
    const int32_t fixedY = origin.y + (down ? bar.top : bar.bottom);
    const int32_t lineY = origin.y + (down ? line.bottom : line.top);
    const int32_t emptyY = origin.y + (down ? area.bottom : area.top);
    EXPECT_EQ(window.Pixel(x, fixedY), kBar);
    EXPECT_EQ(window.Pixel(x, lineY), kLine);
    EXPECT_NE(window.Pixel(x, emptyY), kBar);
    EXPECT_NE(window.Pixel(x, emptyY), kLine);
    EXPECT_THROW(panel->AddGraphObject(nullptr), YException);
  }
}

}  // namespace button_panel_meter_test
