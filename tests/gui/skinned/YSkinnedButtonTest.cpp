// The skinned push button: its frame height from "height" or half the strip, the one click a left
// release posts (through the queue, with the point in the button's coordinates), the press that
// does nothing and drags nothing, the events left to the standard handling, and a picture.
#include "gui/skinned/YSkinnedButton.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YImageRegistry.h"
#include "core/system/YInputEvent.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

class YClickProbe : public YEventReceiver {
 public:
  explicit YClickProbe(YSkinnedButton& button) { button.Clicked.AddCallback(this, &YClickProbe::OnClick); }
  ~YClickProbe() override { DisconnectAll(); }
  void OnClick(const YControlClickArgs& args) { clicks.push_back({args.control, {args.x, args.y}}); }
  std::vector<std::pair<YControl*, YPoint>> clicks;
};

class YSkinnedButtonTest : public ::testing::Test {
 protected:
  // A width x height strip: the top half (the normal look) face, the bottom half (pressed) lit.
  void Strip(const char* name, int32_t width, int32_t height, YColor face, YColor lit) {
    skinned_test::AddPicture(registry, name, width, height, [&](int32_t x, int32_t y) {
      const bool edge = x == 0 || x == width - 1 || y == 0 || y == height - 1 || y == height / 2 - 1 || y == height / 2;
      return edge ? 0xFF101010u : (y < height / 2 ? face : lit);
    });
  }
  YSkinnedButton* Make(const Attributes& attributes, YPoint at) {
    YXMLItem& element = layout.AppendSubitem(YString("control"));
    for (const auto& [key, text] : attributes) element.SetAttribute(YHashedName(YString(key)), YVariant(YString(text)));
    auto* button = new YSkinnedButton(&window.Root(), YString("Button"));
    button->SetPosition(at);
    button->ReadLook(element, &registry);
    return button;
  }

  YImageRegistry registry;
  YXMLItem layout{YString("layout")};
  gui_kit::YControlTestWindow window{{200, 100}};
};

TEST_F(YSkinnedButtonTest, TheFrameHeightIsHeightElseHalfTheStrip) {
  Strip("Button", 60, 120, 0xFF4060A0u, 0xFF80A0E0u);
  const struct {
    Attributes attributes;
    YSize size;
  } cases[] = {
      {{{"image", "Button"}}, {60, 60}},
      {{{"image", "Button"}, {"height", "40"}}, {60, 40}},
      {{{"image", "Button"}, {"count", "4"}}, {60, 60}},  // the strip's halves whatever the count
      {{{"size", "30,20"}}, {30, 20}},                     // no images: the knob's size
  };
  for (const auto& c : cases) {
    YSkinnedButton* button = Make(c.attributes, {0, 0});
    EXPECT_EQ(button->GetSize(), c.size) << c.attributes.back().first;
    if (button->GetImages().Count() > 0) {
      EXPECT_EQ(button->GetFrameHeight(), c.size.height);
    }
    delete button;
  }
}

TEST_F(YSkinnedButtonTest, ALeftReleasePostsOneClickRelativeToTheButton) {
  Strip("Button", 60, 120, 0xFF4060A0u, 0xFF80A0E0u);
  YSkinnedButton* button = Make({{"image", "Button"}}, {20, 30});
  YClickProbe probe(*button);
  window.Layout();
  window.Tick();

  window.Press(30, 40);
  EXPECT_FALSE(button->IsDragging());  // the press is taken and does nothing
  window.Move(45, 50);
  window.Release(45, 50);
  EXPECT_TRUE(probe.clicks.empty());  // not from inside the mouse handling: queued
  window.Tick();
  ASSERT_EQ(probe.clicks.size(), 1u);
  EXPECT_EQ(probe.clicks[0].first, button);
  EXPECT_EQ(probe.clicks[0].second, (YPoint{25, 20}));

  // A release over the button without its press (pressed elsewhere) still clicks.
  probe.clicks.clear();
  YInputEvent release;
  release.kind = YInputEvent::kLeftRelease;
  release.x = 21;
  release.y = 89;
  EXPECT_NE(button->HandleEvent(release), 0);
  window.Tick();
  ASSERT_EQ(probe.clicks.size(), 1u);
  EXPECT_EQ(probe.clicks[0].second, (YPoint{1, 59}));
}

TEST_F(YSkinnedButtonTest, WheelAndRightButtonGetTheStandardHandling) {
  Strip("Button", 60, 120, 0xFF4060A0u, 0xFF80A0E0u);
  YSkinnedButton* button = Make({{"image", "Button"}}, {20, 30});
  YClickProbe probe(*button);
  // A plain control of the same place answers the standard handling's way.
  YControl plain(&window.Root(), YString("Plain"));
  plain.SetPosition({20, 30});
  plain.SetSize({60, 60});
  for (const int32_t kind : {YInputEvent::kWheel, YInputEvent::kRightRelease, YInputEvent::kMiddlePress}) {
    YInputEvent event;
    event.kind = kind;
    event.x = 40;
    event.y = 50;
    event.wheelDelta = 120;
    YInputEvent same = event;
    EXPECT_EQ(button->HandleEvent(event), plain.HandleEvent(same)) << kind;
    EXPECT_EQ(event.kind, same.kind) << kind;
  }
  EXPECT_FALSE(button->IsDragging());
  window.Tick();
  EXPECT_TRUE(probe.clicks.empty());
}

TEST_F(YSkinnedButtonTest, NormalAndPressedFrames) {
  // Drawn by the pressed state, as the preset box's arrows are: frame 1 while the button is held.
  Strip("Button", 60, 120, 0xFF4060A0u, 0xFF80A0E0u);
  Make({{"image", "Button"}}, {10, 20})->SetUsePaintState(true);
  YSkinnedButton* held = Make({{"image", "Button"}}, {100, 20});
  held->SetUsePaintState(true);
  YClickProbe probe(*held);
  window.Layout();
  window.Tick();
  window.Press(130, 50);
  window.Tick();
  EXPECT_NE(window.Pixel(40, 50), window.Pixel(130, 50));
  window.ExpectMatchesReference("skinned-buttons");
  window.Release(130, 50);
  window.Tick();
  EXPECT_EQ(probe.clicks.size(), 1u);
}

}  // namespace
