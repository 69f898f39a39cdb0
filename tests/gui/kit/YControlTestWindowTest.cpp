// The controls' test kit itself: input reaches a control through the window procedure and the
// routing, ticks run the deferred calls and paint, the prompts and the clipboard are scripted.
#include "gui/kit/YControlTestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/system/YPrompts.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/system/YInputEvent.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YInputProbe;
using gui_kit::YKitStyle;

// The kinds of the presses, releases and double clicks, in order.
std::vector<int32_t> ButtonKinds(const YInputProbe& probe) {
  std::vector<int32_t> kinds = probe.Kinds();
  std::erase_if(kinds, [](int32_t kind) { return kind > YInputEvent::kMiddleDoubleClick; });
  return kinds;
}

TEST(YControlTestWindowTest, AScriptedDoubleClickReachesAProbeAsKindSix) {
  YControlTestWindow window({120, 80});
  auto* probe = new YInputProbe(&window.Root(), {10, 10}, {50, 30});
  window.Layout();
  window.DoubleClick(20, 20);
  // The probe leaves the double click alone, so it comes again as a press.
  EXPECT_EQ(ButtonKinds(*probe),
            (std::vector<int32_t>{YInputEvent::kLeftPress, YInputEvent::kLeftRelease, YInputEvent::kLeftDoubleClick,
                                  YInputEvent::kLeftPress, YInputEvent::kLeftRelease}));
  window.Advance(1000);  // long after: a single press again
  window.Press(20, 20, YMouseButton::Right, 0x40);
  const auto found = std::find_if(probe->events.rbegin(), probe->events.rend(),
                                  [](const YInputEvent& e) { return e.kind <= YInputEvent::kMiddleDoubleClick; });
  ASSERT_NE(found, probe->events.rend());
  const YInputEvent& press = *found;
  EXPECT_EQ(press.kind, YInputEvent::kRightPress);
  EXPECT_EQ(press.modifiers & 0x74, 0x44);  // Shift and the right button, nothing else
  EXPECT_EQ(press.x, 20);
}

TEST(YControlTestWindowTest, TicksPaintTheFlatLookAndRunDeferredChanges) {
  YControlTestWindow window({60, 40});
  auto* probe = new YInputProbe(&window.Root(), {10, 10}, {20, 10});
  probe->SetEnabled(false);
  window.Layout();
  window.Tick();
  EXPECT_EQ(window.Pixel(5, 5), YKitStyle::kColorFace);
  EXPECT_EQ(window.Pixel(15, 15), YKitStyle::kColorFaceDisabled);
  EXPECT_GE(window.Style().GetFramePaintCount(probe->GetControlType()), 1);
  window.ExpectMatchesReference("kit-disabled-probe");

  gui_kit::YChangeProbe changes(*probe);
  ExecuteOnChange(*probe);
  PostControlChangeEvent(*probe);
  EXPECT_EQ(changes.Immediate(), 1);
  EXPECT_EQ(changes.Deferred(), 0);
  window.Tick();
  EXPECT_EQ(changes.Deferred(), 1);
}

TEST(YControlTestWindowTest, PromptsAnswerFromTheScriptAndTheClipboardIsTheTestsOwn) {
  YControlTestWindow window({40, 40});
  gui_kit::YScriptedPrompts prompts;
  prompts.Answer({"yes", "2", "typed", "<cancel>"});
  EXPECT_TRUE(AskQuestion(nullptr, YString("Close?"), false));
  EXPECT_EQ(AskChoice(nullptr, YString("Which?"), YString("a"), YString("b"), YString("c"), 0), 2);
  YString text("old");
  EXPECT_TRUE(ShowEditDialog(nullptr, YString("Name"), text, true));
  EXPECT_TRUE(text == YString("typed"));
  EXPECT_FALSE(ShowEditDialog(nullptr, YString("Name"), text, true));
  EXPECT_FALSE(AskQuestion(nullptr, YString("Again?"), true));  // the script ran out: No
  EXPECT_EQ(prompts.Log(), (std::vector<std::string>{"question: Close?", "choice: Which?", "edit: Name", "edit: Name",
                                                     "question: Again?"}));

  yplatform::YPlatformClipboard& clipboard = yplatform::GetClipboard();
  ASSERT_TRUE(clipboard.Open());
  const char16_t units[] = u"ab";
  clipboard.Empty();
  clipboard.SetData(yplatform::kClipboardFormatUnicodeText, units, sizeof units);
  clipboard.Close();
  const std::vector<uint8_t> stored = window.Clipboard().Contents(yplatform::kClipboardFormatUnicodeText);
  ASSERT_EQ(stored.size(), sizeof units);
  EXPECT_EQ(std::memcmp(stored.data(), units, sizeof units), 0);
}

}  // namespace
