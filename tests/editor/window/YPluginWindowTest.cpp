// The plug-in window: its first size from the background, the DPI and a stored size, the zoom of
// every placement with the window, the embedded fit, the background's painting and the release of
// the MultiParameters' editors. The window lives in the kit's test window over a road plug-in whose
// image registry holds the background.
#include "editor/window/YPluginWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image/YColorAdjustment.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YImageRegistry.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YWindows.h"
#include "model/multiparameters/YMultiParameter.h"
#include "platform/YPlatformProcess.h"
#include "plugin/core/YSettingsBlock.h"
#include "plugin/YAudioPluginRoadTestSupport.h"

namespace {

constexpr YColor kBottomRows = 0xFF30C060;  // the background's last 20 rows
constexpr YColor kProbe = 0xFF123456;       // what a paint must leave alone

// The background's colour at (x, y) of a width x height picture: bands above its last 20 rows.
YColor BackgroundPixel(int32_t x, int32_t y, int32_t height) {
  if (y >= height - 20) return kBottomRows;
  const uint32_t red = static_cast<uint32_t>(40 + (x * 180) / 400) & 0xFFu;
  const uint32_t blue = static_cast<uint32_t>(60 + ((y / 25) % 2) * 120);
  return 0xFF000000u | (red << 16) | (0x20u << 8) | blue;
}

// A control with a look scale, as the skinned controls carry one.
class YScaledProbe : public YControl {
 public:
  explicit YScaledProbe(YControl* parent) : YControl(parent, YString("Probe")) {}
  YPointF lookScale{1.0, 1.0};
};

class YPluginWindowTest : public ::testing::Test {
 protected:
  YPluginWindowTest() {
    YModuleIncRef(&module_);
    plugin_ = new road_test::RoadPlugin(YPluginCreateInfo{&module_, YString("Road"), YString()});
    adapter_.SetPlugin(plugin_, YString("VST3"));
  }
  ~YPluginWindowTest() override {
    delete window_;  // before its plug-in
  }
  // A width x height background registered as "plugin".
  void Background(int32_t width, int32_t height) {
    auto* entry = new YImageEntry();
    entry->bitmap.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) entry->bitmap.Pixels()[y * width + x] = BackgroundPixel(x, y, height);
    entry->loaded = true;
    plugin_->GetImageRegistry().Add(YString("plugin"), entry);
  }
  YPluginWindow& Make(bool embedded, bool withBackground = true) {
    window_ = new YPluginWindow(&kit_.Root(), YString("Editor"), plugin_, embedded);
    if (withBackground) {
      LoadSkinImage(window_->background, YString("plugin"), &plugin_->GetImageRegistry(), YColorAdjustment(), YString());
    }
    return *window_;
  }
  // The window at size, its appearance updated (as after a resize).
  void Resize(YSize size) {
    window_->SetSize(size);
    window_->UpdateAppearanceTree();
  }
  // PaintContent into a bitmap of the window's size filled with kProbe.
  YBitmap Paint() {
    YBitmap target;
    target.SetSize(window_->GetSize().width, window_->GetSize().height);
    for (int64_t i = 0; i < int64_t{target.Width()} * target.Height(); ++i) target.Pixels()[i] = kProbe;
    YDrawerToYBitmap drawer(target);
    window_->PaintContent(drawer);
    return target;
  }
  static void Save(const YBitmap& bitmap, const std::string& name) {
    const char* out = std::getenv("CORVANE_TEST_OUTPUT");
    const std::filesystem::path folder = out != nullptr ? out : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(folder);
    bitmap.SavePNGFile(YString((folder / (name + ".png")).string().c_str()));
  }

  gui_kit::YControlTestWindow kit_{{1000, 800}};
  YModule module_;
  road_test::MIDIRecordingAdapter adapter_;
  road_test::RoadPlugin* plugin_ = nullptr;  // owned by the adapter
  YPluginWindow* window_ = nullptr;
};

TEST_F(YPluginWindowTest, TheFirstOpeningIsTheBackgroundAtHalfTheDpiFactor) {
  Background(400, 300);
  YPluginWindow& window = Make(false);
  ASSERT_TRUE(window.EnsureScale());  // DPI 1
  EXPECT_FALSE(window.EnsureScale()) << "a second build keeps the scale";
  window.ApplyInitialSize();
  EXPECT_EQ(window.GetSize(), (YSize{200, 150}));
  EXPECT_EQ(window.GetMinimumSize(), (YSize{100, 75}));
  EXPECT_TRUE(window.HasFlag(YControlFlag::ResizableX) && window.HasFlag(YControlFlag::ResizableY));

  // DPI 2 (a factor of 2): the full background, its minimum half of it.
  window.SetScale({0.0, 0.0});
  const bool highDpiBefore = GUIOptions::HDPI.load();
  GUIOptions::HDPI.store(true);
  kit_.BackEnd().SetProcessDpiAwareness(2);
  kit_.BackEnd().SetWindowDpiAvailable(true);
  kit_.BackEnd().SetWindowDpi(kit_.Handle(), 192);
  kit_.System().RegisterWindowClass(YWindows::Get());
  kit_.System().UpdateScaleFactor(kit_.Root());
  ASSERT_DOUBLE_EQ(kit_.System().GetScaleFactor(window), 2.0);
  ASSERT_TRUE(window.EnsureScale());
  plugin_->SetStoredEditorSize(0, 0);  // every appearance update since stored the window's size
  window.ApplyInitialSize();
  EXPECT_EQ(window.GetSize(), (YSize{400, 300}));
  EXPECT_EQ(window.GetMinimumSize(), (YSize{200, 150}));
  GUIOptions::HDPI.store(highDpiBefore);
}

// A stored size is clamped to the work area, fitted to the background and stored, then scaled by
// the GUI scale; one with no height counts as none.
TEST_F(YPluginWindowTest, AStoredSizeIsClampedFittedStoredAndScaled) {
  Background(400, 300);
  kit_.BackEnd().SetScreens({{{0, 0, 1919, 1079}, {0, 0, 1919, 1079}, 96}});
  kit_.Style().SetResizeFactor(1.5);
  YPluginWindow& window = Make(false);
  window.SetScale({0.5, 0.5});
  ASSERT_EQ(window.GetWorkAreaSize(), (YSize{1920, 1080}));
  plugin_->SetStoredEditorSize(5000, 5000);
  window.ApplyInitialSize();
  EXPECT_EQ(plugin_->GetStoredEditorWidth(), 1920);
  EXPECT_EQ(plugin_->GetStoredEditorHeight(), 1440);
  EXPECT_EQ(window.GetSize(), (YSize{2880, 2160}));
  EXPECT_EQ(window.GetMinimumSize(), (YSize{100, 75}));

  for (const int32_t height : {0, -5}) {
    SCOPED_TRACE(height);
    plugin_->SetStoredEditorSize(800, height);
    window.ApplyInitialSize();
    EXPECT_EQ(window.GetSize(), (YSize{200, 150})) << "the natural size";
    EXPECT_EQ(plugin_->GetStoredEditorWidth(), 800) << "nothing stored back";
  }
}

TEST_F(YPluginWindowTest, FitToAspectKeepsTheLongerSideOfTheRequest) {
  const struct {
    YSize background;  // 0 x 0: no variant
    YSize requested;
    YSize expected;
  } cases[] = {
      {{400, 300}, {1000, 999}, {1000, 750}},  // wide: the width stays
      {{300, 400}, {999, 800}, {600, 800}},    // tall: the height stays
      {{400, 400}, {333, 999}, {333, 333}},    // square counts as wide
      {{0, 0}, {123, 45}, {123, 45}},          // no background: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background.width * 10000 + c.background.height);
    delete window_;
    window_ = nullptr;
    if (c.background.width > 0) {
      auto* entry = new YImageEntry();
      entry->bitmap.SetSize(c.background.width, c.background.height);
      entry->loaded = true;
      plugin_->GetImageRegistry().Add(YString("aspect") + YString(std::to_string(c.background.width).c_str()), entry);
    }
    YPluginWindow& window = Make(false, false);
    if (c.background.width > 0) {
      LoadSkinImage(window.background, YString("aspect") + YString(std::to_string(c.background.width).c_str()),
                    &plugin_->GetImageRegistry(), YColorAdjustment(), YString());
    }
    EXPECT_EQ(window.AdjustWindowSize(c.requested), c.expected);
  }
}

// Twice the width: every placement moves and grows by the new content scale, halves rounding to
// even; the look scales, the stored size and the grip follow.
TEST_F(YPluginWindowTest, ResizingZoomsEveryPlacementAndItsLookScale) {
  Background(400, 300);
  YPluginWindow& window = Make(false);
  auto* knob = new YScaledProbe(&window);
  auto* odd = new YScaledProbe(&window);
  auto* plain = new YScaledProbe(&window);
  window.AddPlacement(knob, &knob->lookScale, {40, 20, 79, 59});
  window.AddPlacement(odd, &odd->lookScale, {5, 7, 9, 9});  // 5 x 3 at odd places
  window.AddPlacement(plain, nullptr, {100, 100, 199, 149});
  ASSERT_TRUE(window.EnsureScale());
  window.ApplyInitialSize();
  kit_.Layout();
  Resize({200, 150});
  EXPECT_DOUBLE_EQ(window.GetContentScale().x, 0.5);
  EXPECT_EQ(knob->GetPosition(), (YPoint{20, 10}));
  EXPECT_EQ(knob->GetSize(), (YSize{20, 20}));
  EXPECT_EQ(odd->GetPosition(), (YPoint{2, 4})) << "2.5 and 3.5 round to even";
  EXPECT_EQ(odd->GetSize(), (YSize{2, 2})) << "2.5 and 1.5 round to even";
  EXPECT_DOUBLE_EQ(knob->lookScale.x, 0.5);
  EXPECT_EQ(window.GetResizingBorderSize(), 12);

  Resize({400, 300});
  EXPECT_DOUBLE_EQ(window.GetContentScale().x, 1.0);
  EXPECT_EQ(window.GetContentRect(), (YRect{0, 0, 399, 299}));
  EXPECT_EQ(knob->GetPosition(), (YPoint{40, 20}));
  EXPECT_EQ(knob->GetSize(), (YSize{40, 40}));
  EXPECT_EQ(odd->GetPosition(), (YPoint{5, 7}));
  EXPECT_EQ(odd->GetSize(), (YSize{5, 3}));
  EXPECT_EQ(plain->GetPosition(), (YPoint{100, 100}));
  EXPECT_EQ(plain->GetSize(), (YSize{100, 50}));
  EXPECT_DOUBLE_EQ(knob->lookScale.x, 1.0);
  EXPECT_DOUBLE_EQ(odd->lookScale.y, 1.0);
  EXPECT_EQ(plugin_->GetStoredEditorWidth(), 400);
  EXPECT_EQ(plugin_->GetStoredEditorHeight(), 300);
  EXPECT_EQ(window.GetResizingBorderSize(), 24);
  EXPECT_TRUE(window.IsResizingBorderInWindowPixels());
}

TEST_F(YPluginWindowTest, EmbeddedTheContentFitsTheAreaItIsGiven) {
  Background(400, 300);
  YPluginWindow& window = Make(true);
  auto* knob = new YScaledProbe(&window);
  window.AddPlacement(knob, &knob->lookScale, {40, 20, 79, 59});
  Resize({1000, 600});
  EXPECT_DOUBLE_EQ(window.GetScale().x, 2.5);
  EXPECT_EQ(window.GetSize(), (YSize{1000, 750})) << "fixed to the content";
  EXPECT_EQ(window.GetMinimumSize(), (YSize{50, 37})) << "an eighth of the background";
  EXPECT_DOUBLE_EQ(knob->lookScale.x, 2.5);
  EXPECT_EQ(knob->GetPosition(), (YPoint{100, 50}));

  // Not enlarging: the smaller ratio; with a fill the window keeps the area and centres.
  window.allowEnlarging = false;
  window.bottomFill = 0xFF202020;
  Resize({1000, 600});
  EXPECT_DOUBLE_EQ(window.GetScale().x, 2.0);
  EXPECT_EQ(window.GetSize(), (YSize{1000, 600}));
  EXPECT_EQ(window.GetContentRect(), (YRect{100, 0, 899, 599}));
  EXPECT_EQ(knob->GetPosition(), (YPoint{180, 40}));
  EXPECT_TRUE(window.HasFlag(YControlFlag::ResizableFromContent));
  EXPECT_TRUE(window.HasFlag(YControlFlag::AutoMinimumWidth) && window.HasFlag(YControlFlag::AutoMinimumHeight));
  EXPECT_EQ(window.GetMinimumSize(), (YSize{50, 37}));

  // Without centring the content stays at the origin.
  window.allowCentering = false;
  Resize({1000, 600});
  EXPECT_EQ(window.GetContentRect(), (YRect{0, 0, 799, 599}));

  // With a stretched bottom the window takes the size its parent gives it.
  window.bottomFill = 0;
  window.bottomStretch = 20;
  window.allowEnlarging = true;
  Resize({900, 900});
  EXPECT_EQ(window.GetSize(), (YSize{900, 900}));
  EXPECT_DOUBLE_EQ(window.GetScale().x, 2.25);
  EXPECT_EQ(window.GetContentRect(), (YRect{0, 0, 899, 674}));
}

// The embedded fit gives the window its size without starting another layout of the window it is
// in: the host's frame lays the editor out once per resize, and the fit's own size change does not
// run the editor's appearance update again from inside it. The window it is in lays out as before.
TEST_F(YPluginWindowTest, TheEmbeddedFitStartsNoLayoutOfItsWindowFromInside) {
  class YCountingWindow final : public YPluginWindow {
   public:
    using YPluginWindow::YPluginWindow;
    void UpdateAppearance() override {
      ++depth;
      deepest = std::max(deepest, depth);
      YPluginWindow::UpdateAppearance();
      --depth;
    }
    int32_t depth = 0;
    int32_t deepest = 0;
  };
  Background(400, 300);
  auto* counting = new YCountingWindow(&kit_.Root(), YString("Editor"), plugin_, true);
  window_ = counting;
  LoadSkinImage(window_->background, YString("plugin"), &plugin_->GetImageRegistry(), YColorAdjustment(), YString());
  // The editor fills its host frame, as a host's embedding gives it all of its area.
  kit_.Root().SetClientControl(counting);
  ASSERT_TRUE(kit_.Root().HasFlag(YControlFlag::WindowShown));
  // A resize of the editor, then one of the frame's own layouts.
  for (const bool frame : {false, true}) {
    counting->deepest = 0;
    if (frame) {
      kit_.Root().UpdateAppearanceTree();
    } else {
      Resize({800, 500});
    }
    EXPECT_EQ(counting->deepest, 1) << frame;
    EXPECT_DOUBLE_EQ(counting->GetScale().x, counting->GetSize().width / 400.0) << frame;
    EXPECT_TRUE(kit_.Root().HasFlag(YControlFlag::WindowShown)) << "restored";
  }
}

// A window of another shape than the picture (a host's size): the picture whole at the largest
// scale inside both sides, centred, the margin in the picture's chassis colour (its left edge half
// way down) or the layout's fill; stretched bottom rows take the extra height instead.
TEST_F(YPluginWindowTest, PaintingCentresThePictureAndFillsTheMargin) {
  Background(400, 300);
  YPluginWindow& window = Make(false);
  window.SetScale({1.0, 1.0});
  Resize({400, 400});
  ASSERT_EQ(window.GetContentRect(), (YRect{0, 50, 399, 349}));
  const YColor chassis = BackgroundPixel(0, 150, 300);
  EXPECT_EQ(window.GetMarginColor(), chassis);

  const YBitmap plain = Paint();
  Save(plain, "plugin-window-plain");
  EXPECT_EQ(plain.Pixels()[60 * 400 + 10], BackgroundPixel(10, 10, 300));
  EXPECT_EQ(plain.Pixels()[349 * 400 + 200], kBottomRows) << "the picture's last row at the content's bottom";
  for (const int32_t y : {0, 49, 350, 399}) EXPECT_EQ(plain.Pixels()[y * 400 + 200], chassis) << y;

  window.bottomStretch = 20;
  Resize({400, 400});
  EXPECT_EQ(window.GetContentRect(), (YRect{0, 0, 399, 399}));
  const YBitmap stretched = Paint();
  Save(stretched, "plugin-window-stretched");
  EXPECT_EQ(stretched.Pixels()[399 * 400 + 200], kBottomRows);
  EXPECT_EQ(stretched.Pixels()[10 * 400 + 10], BackgroundPixel(10, 10, 300));
  // Too wide for the stretch: the sides get the margin.
  Resize({600, 300});
  EXPECT_EQ(window.GetContentRect(), (YRect{100, 0, 499, 299}));
  const YBitmap sides = Paint();
  EXPECT_EQ(sides.Pixels()[150 * 600 + 50], chassis);
  EXPECT_EQ(sides.Pixels()[150 * 600 + 550], chassis);
  EXPECT_EQ(sides.Pixels()[10 * 600 + 110], BackgroundPixel(10, 10, 300));

  window.bottomStretch = 0;
  window.bottomFill = 0xFF4040A0;
  Resize({400, 400});
  const YBitmap filled = Paint();
  EXPECT_EQ(filled.Pixels()[399 * 400 + 200], 0xFF4040A0u);
  EXPECT_EQ(filled.Pixels()[200 * 400 + 200], BackgroundPixel(200, 150, 300));

  window.background.Clear();
  const YBitmap black = Paint();
  EXPECT_EQ(black.Pixels()[0], 0xFF000000u);
  EXPECT_EQ(black.Pixels()[399 * 400 + 399], 0xFF000000u);
}

// Sizes of another shape, wider and taller: the content keeps the picture's aspect inside both
// sides, centred, and every placement stays inside the window.
TEST_F(YPluginWindowTest, ASizeOfAnotherShapeFitsTheContentInsideBothSides) {
  Background(400, 300);
  YPluginWindow& window = Make(false);
  auto* corner = new YScaledProbe(&window);
  window.AddPlacement(corner, &corner->lookScale, {360, 260, 399, 299});  // the picture's last corner
  ASSERT_TRUE(window.EnsureScale());
  window.ApplyInitialSize();
  const struct {
    YSize size;
    YRect content;
    double scale;
  } cases[] = {
      {{1000, 300}, {300, 0, 699, 299}, 1.0},    // wide: the height decides, margins at the sides
      {{400, 900}, {0, 300, 399, 599}, 1.0},     // tall: the width decides, margins above and below
      {{801, 600}, {0, 0, 799, 599}, 2.0},       // one pixel wider: no centring by half a pixel
      {{200, 150}, {0, 0, 199, 149}, 0.5},       // the picture's own shape: no margin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.width * 10000 + c.size.height);
    Resize(c.size);
    EXPECT_EQ(window.GetContentRect(), c.content);
    EXPECT_DOUBLE_EQ(window.GetContentScale().x, c.scale);
    EXPECT_DOUBLE_EQ(corner->lookScale.x, c.scale);
    const YPoint at = corner->GetPosition();
    const YSize size = corner->GetSize();
    EXPECT_EQ(at.x + size.width - 1, c.content.right);
    EXPECT_EQ(at.y + size.height - 1, c.content.bottom);
  }
}

TEST_F(YPluginWindowTest, AHostsOfferIsAnsweredWithTheLargestSizeOfThePicturesShapeInsideIt) {
  Background(400, 300);
  YPluginWindow& window = Make(false);
  const struct {
    YSize offered, answer;
  } cases[] = {
      {{1000, 300}, {400, 300}}, {{400, 900}, {400, 300}}, {{1400, 900}, {1200, 900}},
      {{1201, 900}, {1200, 900}}, {{800, 600}, {800, 600}}, {{0, 500}, {0, 500}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window.FitHostSize(c.offered), c.answer) << c.offered.width << "x" << c.offered.height;
  }
  window.background.Clear();
  EXPECT_EQ(window.FitHostSize({1000, 300}), (YSize{1000, 300})) << "no picture, no shape";
}

// The whole window as the kit's window presents it: at three quarters of the background, the
// picture zoomed and the placed controls (the kit's flat faces) zoomed over it.
TEST_F(YPluginWindowTest, TheWindowPresentsItsZoomedPictureAndControls) {
  Background(400, 300);
  YPluginWindow& window = Make(false);
  auto* knob = new YScaledProbe(&window);
  auto* wide = new YScaledProbe(&window);
  window.AddPlacement(knob, &knob->lookScale, {40, 40, 119, 119});
  window.AddPlacement(wide, &wide->lookScale, {200, 200, 359, 239});
  ASSERT_TRUE(window.EnsureScale());
  window.ApplyInitialSize();
  window.SetSize({300, 225});
  kit_.Layout();
  kit_.Tick(2);
  const YBitmap shown = kit_.Capture();
  Save(shown, "plugin-window-zoomed");
  EXPECT_DOUBLE_EQ(knob->lookScale.x, 0.75);
  EXPECT_EQ(knob->GetPosition(), (YPoint{30, 30}));
  EXPECT_EQ(knob->GetSize(), (YSize{60, 60}));
  // The zoom filters the picture: its colours are compared by their dominant channel.
  const auto green = [](uint32_t c) { return ((c >> 8) & 0xFF) > ((c >> 16) & 0xFF) && ((c >> 8) & 0xFF) > (c & 0xFF); };
  EXPECT_EQ(kit_.Pixel(60, 60), gui_kit::YKitStyle::kColorFace);
  EXPECT_NE(kit_.Pixel(10, 10), gui_kit::YKitStyle::kColorFace);
  EXPECT_FALSE(green(kit_.Pixel(10, 10)));
  EXPECT_TRUE(green(kit_.Pixel(200, 223))) << "the last rows at the bottom";
  EXPECT_EQ(kit_.Pixel(350, 100), gui_kit::YKitStyle::kColorFace) << "the test window's own face beside it";
}

TEST_F(YPluginWindowTest, DestructionReleasesEveryMultiParametersEditor) {
  for (int i = 0; i < 3; ++i) plugin_->AddMultiParameter();
  ASSERT_EQ(plugin_->GetMultiParameterCount(), 3);
  Make(false);
  // Stand-ins for the controls an editor builder attaches (never touched: the release only drops them).
  static YParameterControlBase* const kAttached = reinterpret_cast<YParameterControlBase*>(uintptr_t{0x40});
  for (int32_t i = 0; i < 3; ++i) {
    plugin_->GetMultiParameter(i)->controls.push_back(kAttached);
    plugin_->GetMultiParameter(i)->hideOnBypass = 1;
  }
  delete window_;
  window_ = nullptr;
  int32_t released = 0;
  for (int32_t i = 0; i < 3; ++i) {
    if (plugin_->GetMultiParameter(i)->controls.empty() && plugin_->GetMultiParameter(i)->hideOnBypass == 0) ++released;
  }
  EXPECT_EQ(released, 3);
}

// What the desktop's opener was handed while a test records it.
std::vector<std::string>& OpenedWebPages() {
  static std::vector<std::string> opened;
  return opened;
}
int32_t RecordWebPage(const char* target, const char*, bool) {
  OpenedWebPages().push_back(target);
  return 0;
}

TEST_F(YPluginWindowTest, TheWebPageButtonOpensTheDescriptionsAddressOrNothing) {
  const yplatform::DesktopOpener previous = yplatform::SetDesktopOpenerForTest(&RecordWebPage);
  OpenedWebPages().clear();
  YPluginWindow& window = Make(false);
  window.OpenWebPage();
  EXPECT_TRUE(OpenedWebPages().empty()) << "no \"www\": nothing is started";

  YXMLItem& root = *plugin_->GetSettingsBlock();
  root.SetAttribute(YHashedName(YString("www")), YVariant(YString("https://www.example.com/road")));
  window.OpenWebPage();
  EXPECT_EQ(OpenedWebPages(), (std::vector<std::string>{"https://www.example.com/road"}));

  // Only what the opener may show is handed on.
  OpenedWebPages().clear();
  root.SetAttribute(YHashedName(YString("www")), YVariant(YString("relative/page.html")));
  window.OpenWebPage();
  EXPECT_TRUE(OpenedWebPages().empty());
  yplatform::SetDesktopOpenerForTest(previous);
}

}  // namespace
