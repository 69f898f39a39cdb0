// Which axes the standard controls grow along when their window is resized from its content.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YPiano.h"
#include "gui/controls/values/YTracker.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"

namespace {

using gui_kit::YControlTestWindow;

TEST(YControlTest, StandardControlsGrowAlongTheAxesTheirKindAllows) {
  YControlTestWindow window({400, 300});
  YControl* root = &window.Root();
  // The setting is given this variable's address, so the variable has to outlive it.
  double value = 0.5;
  YValueSetting setting(&value, 0.0, 1.0);
  const YString name("C");
  const struct {
    const char* kind;
    // Each factory runs inside the loop, so only one of these controls exists at a time. The
    // lambdas capture the locals above by reference and must not outlive this test.
    std::function<YControl*()> make;
    // A bit mask: 1 is the width alone, and 3 (1 | 2) is both axes.
    uint8_t axes;
  } cases[] = {
      {"progress bar", [&] { return new YProgressBar(root, name); }, 1},
      {"switcher", [&] { return new YSwitcher(root, name, &setting, false, true); }, 1},
      {"tracker", [&] { return new YTracker(root, name, &setting, false); }, 1},
      {"knob", [&] { return new YKnob(root, name, &setting, false); }, 1},
      {"value button", [&] { return new YValueButton(root, name, &setting, false); }, 1},
      {"vertical slider", [&] { return new YVerticalSlider(root, name, &setting, false); }, 1},
      {"piano", [&] { return new YPiano(root, name, 2); }, 1},
      {"graph editor", [&] { return new YGraphEditor(root, name); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Deleted at the end of each pass, while the window and the setting are still alive.
    std::unique_ptr<YControl> control(c.make());
    EXPECT_EQ(control->GetResizableAxes(), c.axes);
  }
}

// A plain control answers for its children together: nothing alone, a knob's width, and both axes
// once a graph editor is among them.
TEST(YControlTest, APlainControlGrowsAlongTheUnionOfItsChildrensAxes) {
  // Declared before the window, so destroyed after it: the knob below is not deleted here and
  // still refers to the setting.
  double value = 0.5;
  YValueSetting setting(&value, 0.0, 1.0);
  YControlTestWindow window({400, 300});
  auto* plain = new YControl(&window.Root(), YString("Plain"));
  EXPECT_EQ(plain->GetResizableAxes(), 0);
  new YKnob(plain, YString("Knob"), &setting, false);
  new YPiano(plain, YString("Piano"), 2);
  // Two children with 1 each give 1 | 1 = 1, a union and not a sum.
  EXPECT_EQ(plain->GetResizableAxes(), 1);
  new YGraphEditor(plain, YString("Graph"));
  // 1 | 1 | 3 = 3, so a child added after an earlier query still counts.
  EXPECT_EQ(plain->GetResizableAxes(), 3);
}

}  // namespace
