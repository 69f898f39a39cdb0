// The skinned image: its size from its pictures, and what it paints enabled, disabled and stretched,
// probed in the presented picture over a black backdrop.
#include "gui/skinned/YSkinnedImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YImageRegistry.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/skinned/YSkinnedTestSupport.h"
#include "support/YTeardownLog.h"

namespace {

using gui_kit::YControlTestWindow;

constexpr YColor kRed = 0xFFFF0000;
constexpr YColor kBlue = 0xFF0000FF;
constexpr YColor kGreen = 0xFF00FF00;
constexpr YColor kWhite = 0xFFFFFFFF;

// Every channel of pixel within 8 levels of colour's.
::testing::AssertionResult Near(uint32_t pixel, YColor colour) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t a = static_cast<int32_t>((pixel >> shift) & 0xFF);
    const int32_t b = static_cast<int32_t>((colour >> shift) & 0xFF);
    if (std::abs(a - b) > 8) return ::testing::AssertionFailure() << std::hex << pixel << " is not near " << colour;
  }
  return ::testing::AssertionSuccess();
}

// Paints its whole extent black, so a picture's opacity reads straight from a channel.
class YBlackBackdrop : public YControl {
 public:
  YBlackBackdrop(YControl* parent, YSize size) : YControl(parent, YString("Backdrop")) { SetSize(size); }
  bool PaintFrame(YDrawer& drawer) override {
    const YSize extent = GetEffectiveExtent();
    drawer.FillRectangle({0, 0, extent.width - 1, extent.height - 1}, 0xFF000000, kDrawCopy);
    return false;
  }
};

class YSkinnedImageTest : public ::testing::Test {
 protected:
  // An opaque width x height picture registered under name: left half left, right half right.
  void Register(const char* name, int32_t width, int32_t height, YColor left, YColor right) {
    skinned_test::AddPicture(registry, name, width, height,
                             [&](int32_t x, int32_t) { return x < width / 2 ? left : right; });
  }
  // A "control" element under the layout root, every value a text.
  YXMLItem& Element(const std::vector<std::pair<const char*, const char*>>& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  YSkinnedImage* Make(const YXMLItem& element, YPoint at = {10, 10}) {
    auto* image = new YSkinnedImage(backdrop, YString("Picture"));
    image->ReadLook(element, &registry);
    image->SetPosition(at);
    return image;
  }
  void Show() {
    window.Layout();
    window.Tick();
  }
  // The red channel presented at (x, y).
  int32_t Red(int32_t x, int32_t y) const { return static_cast<int32_t>((window.Pixel(x, y) >> 16) & 0xFF); }

  YImageRegistry registry;
  YXMLItem layout{YString("layout")};
  YControlTestWindow window{{200, 120}};
  YBlackBackdrop* backdrop = new YBlackBackdrop(&window.Root(), {200, 120});
};

TEST_F(YSkinnedImageTest, ReadLookTakesTheLargestVariantsSize) {
  Register("Meter", 40, 20, kRed, kBlue);
  Register("Meter2", 20, 10, kGreen, kGreen);
  Register("MeterOff", 30, 12, kWhite, kWhite);
  const struct {
    const char* image;
    const char* disabled;
    YSize size;
    int32_t images;
    int32_t disabledImages;
  } cases[] = {
      {"Meter", "MeterOff", {40, 20}, 2, 1},
      {"", "MeterOff", {30, 12}, 0, 1},
      {"Missing", "", {0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    YSkinnedImage* image = Make(Element({{"image", c.image}, {"imagedisabled", c.disabled}}));
    EXPECT_EQ(image->GetSize(), c.size) << c.image;
    EXPECT_EQ(image->GetImages().Count(), c.images) << c.image;
    EXPECT_EQ(image->GetDisabledImages().Count(), c.disabledImages) << c.image;
    EXPECT_EQ(image->GetControlType(), YStatic::kControlType);
    EXPECT_EQ(image->GetBitmapAlpha(), 255);
    EXPECT_EQ(image->GetDisabledAlpha(), 30);
    delete image;
  }
}

TEST_F(YSkinnedImageTest, OnlyADisabledPictureDrawsNothingWhileEnabled) {
  Register("MeterOff", 30, 12, kWhite, kWhite);
  YSkinnedImage* image = Make(Element({{"imagedisabled", "MeterOff"}}));
  Show();
  EXPECT_EQ(window.Pixel(20, 15), 0xFF000000u);
  backdrop->SetEnabled(false);  // the tree's state is the picture's
  window.Tick();
  EXPECT_FALSE(image->IsEnabled());
  EXPECT_EQ(window.Pixel(20, 15), kWhite);
  EXPECT_EQ(window.Pixel(10 + 30, 15), 0xFF000000u);
}

TEST_F(YSkinnedImageTest, OpacityOfTheEnabledAndDisabledPicture) {
  Register("Lamp", 20, 10, kWhite, kWhite);
  Register("LampOff", 20, 10, kGreen, kGreen);
  const struct {
    std::vector<std::pair<const char*, const char*>> attributes;
    const char* parentAlpha;
    bool enabled;
    int32_t red;
  } cases[] = {
      {{{"image", "Lamp"}}, nullptr, true, 255},
      {{{"image", "Lamp"}, {"alpha", "128"}}, nullptr, true, 127},  // ((128 + 1) x 255) >> 8 = 128
      {{{"image", "Lamp"}, {"alpha", "384"}}, nullptr, true, 127},  // the low byte
      {{{"image", "Lamp"}}, nullptr, false, 29},                   // the default 30
      {{{"image", "Lamp"}, {"disabledalpha", "100"}}, nullptr, false, 99},
      {{{"image", "Lamp"}}, "60", false, 59},
      {{{"image", "Lamp"}, {"disabledalpha", "100"}}, "60", false, 99},
      {{{"image", "Lamp"}, {"alpha", "128"}}, nullptr, false, 14},  // (129 x 30) >> 8 = 15
      {{{"image", "Lamp"}, {"imagedisabled", "LampOff"}}, nullptr, false, 0},
  };
  for (const auto& c : cases) {
    if (c.parentAlpha != nullptr) layout.SetAttribute(YHashedName(YString("disabledalpha")), YVariant(YString(c.parentAlpha)));
    YSkinnedImage* image = Make(Element(c.attributes));
    layout.RemoveAttribute(YHashedName(YString("disabledalpha")));
    image->SetEnabled(c.enabled);
    Show();
    // White over black reads the weight: w x 255 >> 8, one below w for any w under 255.
    EXPECT_EQ(Red(15, 15), c.red) << c.attributes.back().first << " " << c.attributes.back().second << " enabled "
                                  << c.enabled;
    if (!c.enabled && c.red == 0) {
      EXPECT_EQ(window.Pixel(15, 15), kGreen);
    }
    delete image;
  }
}

TEST_F(YSkinnedImageTest, AStretchedControlPaintsTheVariantForItsWidth) {
  Register("Meter", 40, 20, kRed, kBlue);
  Register("Meter2", 20, 10, kGreen, kGreen);
  YSkinnedImage* image = Make(Element({{"image", "Meter"}}), {0, 0});
  Show();
  EXPECT_EQ(window.Pixel(5, 5), kRed);
  EXPECT_EQ(window.Pixel(35, 15), kBlue);
  EXPECT_EQ(window.Pixel(40, 5), 0xFF000000u);

  // Narrow: the small variant. Wide: the large one stretched over the whole control.
  image->ApplySizePolicy({0, 0, 19, 9});
  backdrop->Invalidate();
  window.Tick();
  EXPECT_EQ(window.Pixel(2, 2), kGreen);
  EXPECT_EQ(window.Pixel(17, 7), kGreen);
  EXPECT_EQ(window.Pixel(25, 5), 0xFF000000u);
  image->ApplySizePolicy({0, 0, 159, 79});
  backdrop->Invalidate();
  window.Tick();
  // Scaled up, the blit's bilinear weights leave a few levels off the full channel.
  EXPECT_TRUE(Near(window.Pixel(5, 5), kRed));
  EXPECT_TRUE(Near(window.Pixel(75, 70), kRed));
  EXPECT_TRUE(Near(window.Pixel(85, 70), kBlue));
  EXPECT_TRUE(Near(window.Pixel(159, 79), kBlue));
  EXPECT_EQ(window.Pixel(160, 79), 0xFF000000u);
  EXPECT_EQ(window.Pixel(159, 80), 0xFF000000u);
}

TEST_F(YSkinnedImageTest, APictureThatFailsToDecodePaintsNothingAndSparesTheOthers) {
  // A YIMG header of a 30 x 12 picture whose packed pixels are no zlib stream.
  std::vector<uint8_t> bytes{'Y', 'I', 'M', 'G'};
  for (int32_t field : {30, 12, 0, 0, 16, 0, -1, -1})
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(field) >> (8 * i)));
  bytes.insert(bytes.end(), 16, 0xEE);
  registry.RegisterEmbeddedImage(bytes.data(), YString("Broken"), static_cast<int32_t>(bytes.size()));
  Register("Lamp", 20, 10, kWhite, kWhite);
  YSkinnedImage* broken = Make(Element({{"image", "Broken"}}), {10, 10});
  Make(Element({{"image", "Lamp"}}), {60, 10});
  EXPECT_EQ(broken->GetSize(), (YSize{30, 12}));  // known from the header alone
  Show();
  EXPECT_EQ(window.Pixel(20, 15), 0xFF000000u);
  EXPECT_EQ(window.Pixel(65, 15), kWhite);
  window.Root().Invalidate();
  window.Tick();  // the failed load is not retried
  EXPECT_EQ(window.Pixel(65, 15), kWhite);
}

TEST_F(YSkinnedImageTest, StatesSideBySide) {
  Register("Meter", 40, 20, kRed, kBlue);
  Register("MeterOff", 40, 20, kWhite, kGreen);
  Make(Element({{"image", "Meter"}}), {10, 10});
  Make(Element({{"image", "Meter"}, {"alpha", "128"}}), {60, 10});
  Make(Element({{"image", "Meter"}}), {110, 10})->SetEnabled(false);
  Make(Element({{"image", "Meter"}, {"imagedisabled", "MeterOff"}}), {150, 10})->SetEnabled(false);
  Make(Element({{"image", "Meter"}}), {10, 40})->ApplySizePolicy({10, 40, 189, 109});
  Show();
  window.ExpectMatchesReference("skinned-image-states");
}

// The picture lists go with the image's own part, before the control base, each once.
TEST_F(YSkinnedImageTest, TeardownReleasesThePictureListsBeforeTheControlBase) {
  Register("Meter", 40, 20, kRed, kBlue);
  Register("MeterOff", 30, 12, kWhite, kWhite);
  YSkinnedImage* picture = Make(Element({{"image", "Meter"}, {"imagedisabled", "MeterOff"}}));
  ASSERT_GT(picture->GetImages().Count(), 0);
  ASSERT_GT(picture->GetDisabledImages().Count(), 0);
  test_support::YTeardownLog trace;
  delete picture;
  EXPECT_EQ(trace.Only({"YSkinnedImage", "YControl"}), (std::vector<std::string>{"YSkinnedImage", "YControl"}));
}

}  // namespace
