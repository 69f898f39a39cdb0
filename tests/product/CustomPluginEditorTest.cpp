// The product's editor on the headless window system, opened as a host opens it: the GUI settings
// item from the description's colours, the style from the embedded resources, the 41 pictures
// registered once per process and matching what the layout asks of them, the painted editor's
// sections, knobs and fader where the layout puts them, the style switches' panels and the bypass's
// hiding following every change at the editor's next idle tick, and the paths that give no editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YColorConversion.h"
#include "core/system/YModule.h"
#include "core/system/YSystem.h"
#include "editor/builder/YPluginGUIBuilder.h"
#include "editor/window/YPluginWindow.h"
#include "editor/window/YWindowCapture.h"
#include "gui/style/YStyle.h"
#include "core/system/YPrompts.h"
#include "gui/controls/entry/YNoteToFrequencyControl.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/skinned/YSkinnedSwitch.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YAudioPluginWithFX.h"
#include "plugin/presets/YPresetButton.h"
#include "product/CorvaneProductData.h"
#include "product/CustomPlugin.h"
#include "product/CustomPluginTestSupport.h"
#include "product/MultiParameterNames.h"
#include "product/ProductImages.h"
#include "render/YRenderHost.h"
#include "support/YTempDataFolders.h"
#include "hosts/Vst3TestHost.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"
#include "vst3/YAudioPluginVST3AdapterEditor.h"

namespace {

std::vector<std::string> gProductWarnings;
void RecordProductWarning(const YString& text) { gProductWarnings.push_back(text.ToUTF8()); }
void RecordWarningPrompt(void*, const YString& body, const YString&) { RecordProductWarning(body); }

const char kResourcesMessage[] =
    "Could not load the required resources. The software hasn't been installed correctly. Please reinstall the "
    "software and contact our support if that doesn't help.";

const ProductImageInfo* FindProductImage(const std::string& name) {
  for (const ProductImageInfo& image : kProductImages) {
    if (name == image.name) return &image;
  }
  return nullptr;
}

std::string Attribute(const YXMLItem& item, const char* key) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString(key)));
  return attribute != nullptr ? attribute->GetValue().ToString().ToUTF8() : std::string();
}

// The editor module "Corvane" on the headless window system, over temporary data folders, with the
// warning prompt recorded. The module opens on first use, so a test can change the start-up data.
class CustomPluginEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("CORVANE_WINDOW_SYSTEM", "headless", 1);
    gProductWarnings.clear();
    previousHook_ = SetSystemWarningBoxHook(&RecordProductWarning);
    prompts_.showWarningMessage = &RecordWarningPrompt;
    previousPrompts_ = SetPromptHooks(&prompts_);
  }
  void TearDown() override {
    for (auto& host : hosts_) {
      if (YAudioPlugin* plugin = host->GetPlugin()) plugin->DestroyPluginWindow();
    }
    hosts_.clear();
    if (module_ != nullptr) YModuleDecRef(module_);
    SetSystemWarningBoxHook(previousHook_);
    SetPromptHooks(previousPrompts_);
  }

  YModule* Module() {
    if (module_ == nullptr) {
      module_ = YModuleGetOrCreate(YString("Corvane"));
      YModuleIncRef(module_);
      // A screen the whole editor fits, so it is never shrunk to fit.
      if (auto* model = dynamic_cast<YWindowSystemModel*>(&YWindows::Get()->GetWindowSystem())) {
        if (auto* headless = dynamic_cast<YHeadlessWindowBackEnd*>(&model->GetBackEnd()))
          headless->SetScreens({{{0, 0, 2559, 1599}, {0, 0, 2559, 1559}, 96}});
      }
    }
    return module_;
  }
  YPluginCreateInfo Info() { return YPluginCreateInfo{Module(), YString("Corvane"), YString()}; }
  // A product instance with its description (the product's own when null), initialised by a host.
  CustomPlugin& Product(const std::vector<uint8_t>* description = nullptr) {
    RegisterCatalogueModules();
    auto* plugin = new CustomPlugin(Info());
    if (description != nullptr) plugin->LoadDescription(description->data(), static_cast<int64_t>(description->size()));
    hosts_.push_back(std::make_unique<YRenderHost>());
    hosts_.back()->Attach(plugin);
    return *plugin;
  }
  YPluginWindow& OpenEditor(CustomPlugin& plugin) {
    EXPECT_TRUE(plugin.CreateEditor());
    auto* window = dynamic_cast<YPluginWindow*>(plugin.GetPluginWindow());
    EXPECT_NE(window, nullptr);
    return *window;
  }
  YStyle* ModuleStyle() { return static_cast<YWindowsModule*>(Module())->GetStyle(); }

  test_support::YTempDataFolders folders_;
  YWarningBoxHook previousHook_ = nullptr;
  YPromptHooks prompts_;
  const YPromptHooks* previousPrompts_ = nullptr;
  YModule* module_ = nullptr;
  std::vector<std::unique_ptr<YRenderHost>> hosts_;
};

TEST_F(CustomPluginEditorTest, OpensOneEditorPerInstanceAndRegistersThePicturesOnce) {
  CustomPlugin& first = Product();
  // The module's start-up loaded the embedded resources.
  EXPECT_TRUE(GetSystem().GetResourceLibrary().HasResource(YString("ystyle")));
  EXPECT_TRUE(first.HasEditor());
  YPluginWindow& editor = OpenEditor(first);
  EXPECT_EQ(editor.GetAudioPlugin(), &first);
  EXPECT_FALSE(editor.IsEmbedded());
  EXPECT_EQ(editor.GetPlacementCount(), 70);
  YImageRegistry& images = GetSystem().GetImageRegistry();
  const int32_t registered = images.Count();
  EXPECT_GE(registered, kProductImageCount);
  for (const ProductImageInfo& image : kProductImages) EXPECT_NE(images.Find(YString(image.name)), nullptr) << image.name;

  OpenEditor(Product());
  EXPECT_EQ(images.Count(), registered);
  EXPECT_TRUE(gProductWarnings.empty());
}

TEST_F(CustomPluginEditorTest, GUISettingsCarryTheDescriptionsMainColours) {
  CustomPlugin& product = Product();
  YXMLItem settings(YString("D"));
  product.FillGUISettings(settings);
  EXPECT_EQ(Attribute(settings, "MainColor0"), "888888FF");
  EXPECT_EQ(Attribute(settings, "MainColor1"), "171717FF");
  EXPECT_EQ(Attribute(settings, "MainColor2"), "FFFFFFFF");
  EXPECT_EQ(Attribute(settings, "MainColor3"), "4D7F40FF");
  EXPECT_TRUE(Attribute(settings, "MainColor4").empty());
  OpenEditor(product);
  ASSERT_NE(ModuleStyle(), nullptr);
  EXPECT_EQ(ModuleStyle()->GetConfiguredMainColor(1), ParseColorHex(YString("171717FF")));
  EXPECT_EQ(ModuleStyle()->GetConfiguredMainColor(3), ParseColorHex(YString("4D7F40FF")));
}

TEST_F(CustomPluginEditorTest, OnlyTheColoursPresentReachTheStyle) {
  const std::vector<uint8_t> bare = CompileProductData("<plugin name=\"Corvane\" color1=\"102030FF\"/>");
  CustomPlugin plugin(Info());
  plugin.LoadDescription(bare.data(), static_cast<int64_t>(bare.size()));
  YXMLItem settings(YString("D"));
  plugin.FillGUISettings(settings);
  EXPECT_EQ(Attribute(settings, "MainColor1"), "102030FF");
  EXPECT_TRUE(Attribute(settings, "MainColor0").empty());
  ASSERT_TRUE(plugin.PrepareEditor());
  ASSERT_NE(ModuleStyle(), nullptr);
  EXPECT_EQ(ModuleStyle()->GetConfiguredMainColor(1), ParseColorHex(YString("102030FF")));
}

TEST_F(CustomPluginEditorTest, WithoutColoursTheStyleKeepsItsOwn) {
  CustomPlugin plugin(Info());
  const std::vector<uint8_t> none = CompileProductData("<plugin name=\"Corvane\"/>");
  plugin.LoadDescription(none.data(), static_cast<int64_t>(none.size()));
  YXMLItem empty(YString("D"));
  plugin.FillGUISettings(empty);
  EXPECT_EQ(empty.FindAttribute(YHashedName(YString("MainColor1"))), nullptr);
  ASSERT_TRUE(plugin.PrepareEditor());
  ASSERT_NE(ModuleStyle(), nullptr);
  // The default style's own first and fourth colours, not the product's.
  EXPECT_EQ(ModuleStyle()->GetConfiguredMainColor(0), ParseColorHex(YString("617C8AFF")));
  EXPECT_EQ(ModuleStyle()->GetConfiguredMainColor(3), ParseColorHex(YString("007F7DFF")));
}

TEST_F(CustomPluginEditorTest, EveryPictureDecodesToItsListedSize) {
  std::set<int32_t> kinds;
  std::set<std::string> names;
  for (const ProductImageInfo& image : kProductImages) {
    names.insert(image.name);
    ASSERT_GE(image.size, 36) << image.name;
    kinds.insert(image.bytes[16]);
    YBitmap picture;
    picture.LoadYIMGFromMemory(image.bytes, image.size);
    EXPECT_EQ(picture.Width(), image.width) << image.name;
    EXPECT_EQ(picture.Height(), image.height) << image.name;
    EXPECT_EQ(image.height % image.frames, 0) << image.name;
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kProductImageCount));
  EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2}));
  // The issue's fixed sizes of a few (the rest are in the table the tool writes).
  struct Expected {
    const char* name;
    int32_t width, height, frames;
  };
  for (const Expected& e : {Expected{"plugin", 1948, 1250, 1}, Expected{"KnobCRV", 154, 154 * 128, 128},
                            Expected{"MeterLED", 38, 800, 25}, Expected{"MetrRafUS", 185, 3672, 51},
                            Expected{"oversampling", 192, 200, 5}, Expected{"BRUSGE", 235, 204, 3}}) {
    const ProductImageInfo* image = FindProductImage(e.name);
    ASSERT_NE(image, nullptr) << e.name;
    EXPECT_EQ(image->width, e.width) << e.name;
    EXPECT_EQ(image->height, e.height) << e.name;
    EXPECT_EQ(image->frames, e.frames) << e.name;
  }
  // A cut container is refused, never read past its end.
  const ProductImageInfo& knob = *FindProductImage("KnobCRV");
  YBitmap cut;
  EXPECT_THROW(cut.LoadYIMGFromMemory(knob.bytes, knob.size / 2), YException);
}

TEST_F(CustomPluginEditorTest, TheLayoutsPicturesFitTheirControlsAndTheBackground) {
  CustomPlugin& product = Product();
  const YXMLItem& description = *product.GetSettingsBlock();
  YXMLSubitemIterator controls(description, YString("control"));
  int32_t count = 0;
  while (controls.Next()) {
    const YXMLItem& control = *controls.GetCurrent();
    ++count;
    const std::string name = Attribute(control, "image"), target = Attribute(control, "target");
    const ProductImageInfo* image = FindProductImage(name);
    ASSERT_NE(image, nullptr) << name;
    if (target == "31" || target == "32" || target == "33") {
      EXPECT_EQ(name, "KnobCRV");
    }
    int32_t frameHeight = image->height / image->frames;
    if (const std::string n = Attribute(control, "count"); !n.empty()) {
      EXPECT_EQ(image->frames, std::stoi(n)) << name;
    }
    if (const std::string h = Attribute(control, "height"); !h.empty() && Attribute(control, "type") != "slider") {
      EXPECT_EQ(image->height % std::stoi(h), 0) << name;
      EXPECT_EQ(image->height / std::stoi(h), image->frames) << name;
    }
    if (name.rfind("Knob", 0) == 0) {
      EXPECT_EQ(image->height, image->width * 128) << name;
    }
    if (Attribute(control, "autofillery") == "1") frameHeight = image->height;
    int32_t x = 0, y = 0;
    ASSERT_EQ(std::sscanf(Attribute(control, "pos").c_str(), "%d,%d", &x, &y), 2) << name;
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + image->width, 1948) << name << " " << target;
    EXPECT_LE(y + frameHeight, 1250) << name << " " << target;
  }
  EXPECT_EQ(count, 70);

  // What the editor shows at once: no two controls that take the mouse overlap.
  YPluginWindow& editor = OpenEditor(product);
  std::vector<YRect> shown;
  for (int32_t i = 0; i < editor.GetPlacementCount(); ++i) {
    const YControlPlacement& p = editor.GetPlacement(i);
    if (!p.control->IsShown() || p.control->HasFlag(YControlFlag::MouseTransparent)) continue;
    const YRect r{p.left, p.top, p.right, p.bottom};
    for (const YRect& other : shown) {
      const bool apart = r.right < other.left || other.right < r.left || r.bottom < other.top || other.bottom < r.top;
      EXPECT_TRUE(apart) << p.control->GetName().ToUTF8() << " at " << r.left << "," << r.top;
    }
    shown.push_back(r);
  }
  EXPECT_GT(shown.size(), 30u);
}

TEST_F(CustomPluginEditorTest, ThePaintedEditorShowsItsSectionsKnobsAndFader) {
  CustomPlugin& product = Product();
  ASSERT_TRUE(product.CreateEditor());
  product.CreateEditorWindow(false);
  YPluginWindowBase& editor = *product.GetPluginWindow();
  editor.Open();
  YBitmap shot;
  CaptureWindowToBitmap(editor, shot);
  // The product's size: the 1948 x 1250 background drawn for two device pixels per pixel.
  ASSERT_EQ(shot.Width(), 974);
  ASSERT_EQ(shot.Height(), 625);
  const auto brightness = [&](int32_t x, int32_t y) {
    const uint32_t p = shot.Pixel(x / 2, y / 2);
    return static_cast<int32_t>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3;
  };
  // Each section's panel (in background pixels) is lighter than the chassis gaps between them.
  for (const int32_t x : {60, 600, 1100, 1760}) {
    EXPECT_GT(brightness(x, 1100), brightness(360, 1100) + 12) << x;
    EXPECT_GT(brightness(x, 1100), brightness(1038, 1100) + 12) << x;
  }
  // Every knob shown has its disc at its centre: the picture there differs from the background's.
  YBitmap background;
  const ProductImageInfo& plugin = *FindProductImage("plugin");
  background.LoadYIMGFromMemory(plugin.bytes, plugin.size);
  auto& window = static_cast<YPluginWindow&>(editor);
  int32_t knobs = 0;
  for (int32_t i = 0; i < window.GetPlacementCount(); ++i) {
    const YControlPlacement& p = window.GetPlacement(i);
    if (!p.control->IsShown() || p.right - p.left != p.bottom - p.top || p.right - p.left < 80) continue;
    const int32_t cx = (p.left + p.right) / 2, cy = (p.top + p.bottom) / 2 + (p.bottom - p.top) / 5;
    const uint32_t a = shot.Pixel(cx / 2, cy / 2), b = background.Pixel(cx, cy);
    int32_t difference = 0;
    for (int32_t shift : {0, 8, 16})
      difference += std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF));
    EXPECT_GT(difference, 30) << p.control->GetName().ToUTF8() << " at " << cx << "," << cy;
    ++knobs;
  }
  EXPECT_GE(knobs, 17);
  // The fader's cap somewhere in its column: bright metal over the dark track.
  int32_t brightest = 0;
  for (int32_t y = 220; y < 1120; y += 2) brightest = std::max(brightest, brightness(1839, y));
  EXPECT_GT(brightest, 180);
}

// A strip's frames are shown one at a time, so nothing of one frame may reach into the rows of
// the next: the first and last rows of every frame look like those of frame 0 (the gain-reduction
// needles excepted, whose every row moves with the needle). Alpha is exact in every container kind;
// colour is compared loosely where it shows, for the JPEG kinds.
TEST_F(CustomPluginEditorTest, NoStripFrameReachesIntoItsNeighbours) {
  for (const ProductImageInfo& image : kProductImages) {
    if (image.frames < 2 || std::string(image.name).rfind("MetrRaf", 0) == 0) continue;
    YBitmap strip;
    strip.LoadYIMGFromMemory(image.bytes, image.size);
    const int32_t frameHeight = image.height / image.frames;
    for (int32_t f = 1; f < image.frames; ++f) {
      for (const int32_t row : {0, frameHeight - 1}) {
        for (int32_t x = 0; x < image.width; ++x) {
          const uint32_t a = strip.Pixel(x, row), b = strip.Pixel(x, f * frameHeight + row);
          ASSERT_EQ(a >> 24, b >> 24) << image.name << " frame " << f << " row " << row << " x " << x;
          if ((a >> 24) == 0) continue;
          for (const int32_t shift : {0, 8, 16}) {
            ASSERT_NEAR(static_cast<int32_t>((a >> shift) & 0xFF), static_cast<int32_t>((b >> shift) & 0xFF), 40)
                << image.name << " frame " << f << " row " << row << " x " << x;
          }
        }
      }
    }
  }
}

// The compressors' meters: a needle solid enough to read at half size in every frame, resting on
// the scale's "0" at the right in frame 0 (no gain reduction) and at "20" on the left in the last.
TEST_F(CustomPluginEditorTest, GainReductionNeedlesShowInEveryFrameAndRestOnZero) {
  for (const char* name : {"MetrRafBr", "MetrRafUS", "MetrRafGE"}) {
    const ProductImageInfo& image = *FindProductImage(name);
    YBitmap strip;
    strip.LoadYIMGFromMemory(image.bytes, image.size);
    const int32_t frameHeight = image.height / image.frames;
    std::vector<double> centres;
    for (int32_t f = 0; f < image.frames; ++f) {
      int32_t solid = 0;
      double sumX = 0;
      for (int32_t y = f * frameHeight; y < (f + 1) * frameHeight; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
          if ((strip.Pixel(x, y) >> 24) < 200) continue;
          ++solid;
          sumX += x;
        }
      }
      ASSERT_GE(solid, 2 * frameHeight) << name << " frame " << f;
      centres.push_back(sumX / solid);
    }
    EXPECT_GT(centres.front(), image.width * 0.6) << name;
    EXPECT_LT(centres.back(), image.width * 0.4) << name;
  }
}

// Before any audio the meters read silence: the level meters' LEDs all dark and every
// gain-reduction meter at no reduction.
TEST_F(CustomPluginEditorTest, AnIdleEditorShowsQuietMeters) {
  CustomPlugin& product = Product();
  const MultiParameterNames names = MultiParameterNames::Of(product);
  for (const char* meter : corvane_names::kMeters) {
    EXPECT_EQ(product.GetMultiParameter(names.Number(meter) - 1)->GetValueParameter().GetNormalized(), 0.0) << meter;
  }
  ASSERT_TRUE(product.CreateEditor());
  product.CreateEditorWindow(false);
  YPluginWindowBase& editor = *product.GetPluginWindow();
  editor.Open();
  YBitmap shot;
  CaptureWindowToBitmap(editor, shot);
  ASSERT_EQ(shot.Width(), 974);
  for (const int32_t column : {1750, 1890}) {
    for (int32_t led = 0; led < 25; ++led) {
      const uint32_t p = shot.Pixel((column + 19) / 2, (220 + led * 32 + 16) / 2);
      const int32_t brightness = static_cast<int32_t>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3;
      EXPECT_LT(brightness, 70) << "LED " << led << " of the column at " << column;
    }
  }
}

// Relative luminance of an sRGB colour (0xRRGGBB) and the contrast ratio of two, as accessibility
// guides measure text against its background.
double Luminance(uint32_t rgb) {
  const auto channel = [](uint32_t v) {
    const double c = static_cast<double>(v & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}
double Contrast(uint32_t a, uint32_t b) {
  const double x = Luminance(a), y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Every text painted into the pictures reads at 100 %, where a picture pixel is half an editor
// pixel: capitals 9 pixels high or more there, painted as high as the table says, in an ink of
// contrast 4.5 or more against every pixel around the text (a transparent picture's seen over the
// background where the layout puts it); units are written as engineers write them, and each
// section's style selector has "STYLE" under it.
TEST_F(CustomPluginEditorTest, EveryLabelReadsAtHundredPercent) {
  CustomPlugin& product = Product();
  std::map<std::string, std::pair<int32_t, int32_t>> placed;
  std::vector<std::pair<int32_t, int32_t>> selectors;
  YXMLSubitemIterator controls(*product.GetSettingsBlock(), YString("control"));
  while (controls.Next()) {
    int32_t x = 0, y = 0;
    ASSERT_EQ(std::sscanf(Attribute(*controls.GetCurrent(), "pos").c_str(), "%d,%d", &x, &y), 2);
    const std::string image = Attribute(*controls.GetCurrent(), "image");
    placed.emplace(image, std::pair{x, y});
    if (image == "BRUSGE") selectors.emplace_back(x, y);
  }
  const auto decode = [](const ProductImageInfo& image) {
    auto bitmap = std::make_unique<YBitmap>();
    bitmap->LoadYIMGFromMemory(image.bytes, image.size);
    return bitmap;
  };
  const std::unique_ptr<YBitmap> background = decode(*FindProductImage("plugin"));
  std::map<std::string, std::unique_ptr<YBitmap>> decoded;
  const std::regex wrongUnit(R"(\d ?(HZ|KHZ|KHz|khz|hz|DB|Db|db|MS|Ms)\b|\d(Hz|kHz|dB|ms)\b|\dX\b)");
  const std::regex unit(R"(\d( (Hz|kHz|dB|ms)|x)\b)");
  int32_t withUnits = 0;
  ASSERT_GT(kProductImageLabelCount, 60);
  for (int32_t i = 0; i < kProductImageLabelCount; ++i) {
    const ProductImageLabel& label = kProductImageLabels[i];
    const std::string what = std::string(label.image) + " \"" + label.text + "\"";
    const ProductImageInfo* image = FindProductImage(label.image);
    ASSERT_NE(image, nullptr) << what;
    std::unique_ptr<YBitmap>& picture = decoded[label.image];
    if (picture == nullptr) picture = decode(*image);
    EXPECT_GE(label.height / 2, 9.0) << what;
    EXPECT_FALSE(std::regex_search(label.text, wrongUnit)) << what;
    if (std::regex_search(label.text, unit)) ++withUnits;

    // The pixel shown at (x, y) of the label's frame, or none where the picture is transparent and
    // placed nowhere.
    const int32_t frameHeight = image->height / image->frames;
    const int32_t frameTop = static_cast<int32_t>(label.top) / frameHeight * frameHeight;
    const auto place = placed.find(label.image);
    const auto shown = [&](int32_t x, int32_t y, uint32_t& rgb) {
      const uint32_t p = picture->Pixel(x, y);
      const uint32_t alpha = p >> 24;
      if (alpha == 255 || place == placed.end()) {
        rgb = p & 0xFFFFFF;
        return alpha > 250;
      }
      const uint32_t under = background->Pixel(place->second.first + x, place->second.second + y - frameTop);
      rgb = 0;
      for (const int32_t shift : {0, 8, 16}) {
        const uint32_t over = (p >> shift) & 0xFF, below = (under >> shift) & 0xFF;
        rgb |= ((over * alpha + below * (255 - alpha) + 127) / 255) << shift;
      }
      return true;
    };
    // The background: every pixel 1 ... 3 pixels outside the strokes' box, inside the frame.
    const double half = label.stroke / 2;
    const double l = label.left - half, t = label.top - half;
    const double r = label.left + label.width + half, b = label.top + label.height + half;
    double worst = 1e9, backgroundLuminance = 0;
    int32_t ring = 0;
    for (int32_t y = static_cast<int32_t>(std::floor(t)) - 4; y <= static_cast<int32_t>(std::ceil(b)) + 4; ++y) {
      for (int32_t x = static_cast<int32_t>(std::floor(l)) - 4; x <= static_cast<int32_t>(std::ceil(r)) + 4; ++x) {
        const double outside = std::max({l - (x + 0.5), (x + 0.5) - r, t - (y + 0.5), (y + 0.5) - b});
        if (outside < 1 || outside > 3 || x < 0 || x >= image->width || y < frameTop || y >= frameTop + frameHeight)
          continue;
        uint32_t rgb = 0;
        if (!shown(x, y, rgb)) continue;
        worst = std::min(worst, Contrast(label.ink, rgb));
        backgroundLuminance += Luminance(rgb);
        ++ring;
      }
    }
    ASSERT_GT(ring, 20) << what;
    EXPECT_GE(worst, 4.5) << what;
    // Painted as high as listed: the rows holding ink, a pixel nearer the ink's luminance than the
    // background's.
    backgroundLuminance /= ring;
    const double inkLuminance = Luminance(label.ink);
    int32_t first = -1, last = -1;
    for (int32_t y = std::max(frameTop, static_cast<int32_t>(std::floor(t))); y < std::min(frameTop + frameHeight, static_cast<int32_t>(std::ceil(b))); ++y) {
      for (int32_t x = std::max(0, static_cast<int32_t>(std::floor(l))); x < std::min(image->width, static_cast<int32_t>(std::ceil(r))); ++x) {
        uint32_t rgb = 0;
        if (!shown(x, y, rgb)) continue;
        if ((Luminance(rgb) - backgroundLuminance) / (inkLuminance - backgroundLuminance) < 0.6) continue;
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
    EXPECT_GE(last - first + 1, label.height) << what;
  }
  EXPECT_GE(withUnits, 3);
  ASSERT_EQ(selectors.size(), 3u);
  const ProductImageInfo& selector = *FindProductImage("BRUSGE");
  for (const auto& [x, y] : selectors) {
    int32_t styles = 0;
    for (int32_t i = 0; i < kProductImageLabelCount; ++i) {
      const ProductImageLabel& label = kProductImageLabels[i];
      if (label.image != std::string("plugin") || label.text != std::string("STYLE")) continue;
      const double below = label.top - (y + selector.height / selector.frames);
      if (std::fabs(label.left + label.width / 2 - (x + selector.width / 2.0)) < 2 && below >= 0 && below < 12) ++styles;
    }
    EXPECT_EQ(styles, 1) << "the selector at " << x << "," << y;
  }
}

// The compressor's style switch shows that style's gain-reduction face and needle alone, once the
// engine has applied the switch (the chain sets the meters' visibility as it processes): the face
// is a plain picture, which follows its MultiParameter as the needle does.
TEST_F(CustomPluginEditorTest, TheCompressorStyleShowsItsOwnMeterOnly) {
  struct Case {
    double position;
    const char* meter;
  };
  for (const Case& c : {Case{0.0, corvane_names::kBritishReductionMeter}, Case{0.5, corvane_names::kAmericanReductionMeter},
                        Case{1.0, corvane_names::kGermanReductionMeter}}) {
    CustomPlugin& product = Product();
    const MultiParameterNames names = MultiParameterNames::Of(product);
    // The editor names a MultiParameter's control by its number.
    const auto control = [&names](const char* name) { return std::to_string(names.Number(name)); };
    const std::string meter = control(c.meter);
    const std::string meters[] = {control(corvane_names::kBritishReductionMeter), control(corvane_names::kAmericanReductionMeter),
                                  control(corvane_names::kGermanReductionMeter)};
    product.GetMultiParameter(names.Number(corvane_names::kCompressorStyle) - 1)->GetValueParameter().SetNormalized(c.position);
    YRenderHost& host = *hosts_.back();
    host.Prepare(YRenderHost::Setup{});
    std::vector<float> silence(1024, 0.0f), left(1024), right(1024);
    const float* inputs[] = {silence.data()};
    float* outputs[] = {left.data(), right.data()};
    host.Render(inputs, 1, 1024, outputs, nullptr);
    YPluginWindow& editor = OpenEditor(product);
    std::vector<std::string> shown;
    for (int32_t i = 0; i < editor.GetPlacementCount(); ++i) {
      const YControlPlacement& p = editor.GetPlacement(i);
      const std::string name = p.control->GetName().ToUTF8();
      if ((name == meters[0] || name == meters[1] || name == meters[2]) && p.control->IsShown()) shown.push_back(name);
    }
    // The face, then the needle over it.
    EXPECT_EQ(shown, (std::vector<std::string>{meter, meter})) << c.position;
    product.DestroyPluginWindow();
  }
}
// ---- the style switches ----

// A console section's style switch and the MultiParameters (by name) whose controls make up each
// style's panel: knobs, the panel picture and, for the compressor, the gain-reduction face and needle.
struct StyleSection {
  const char* name;
  const char* switchName;
  std::vector<const char*> panels[3];
};

const StyleSection kStyleSections[] = {
    {"equalizer",
     corvane_names::kEqualizerStyle,
     {{"British/High pass cut freq", "British/Low shelf gain", "British/Low shelf freq", "British/Peak  gain",
       "British/Peak freq", "British/High shelf gain"},
      {"American EQ/Low shelf gain", "American EQ/Low shelf freq", "American EQ/High shelf gain",
       "American EQ/High shelf freq", "American EQ/Peak 1 gain", "American EQ/Peak 1 freq", "American EQ/Peak 2 gain",
       "American EQ/Peak 2 freq", "American EQ/Peak 3 gain", "American EQ/Peak 3 freq", "American EQ/Peak 4 gain",
       "American EQ/Peak 4 freq", "American EQ/High pass freq", "American EQ/Low pass"},
      {"German/Low shelf gain 60 Hz", "German/High shelf 10 kHz", "German/Prasenz", "German/Prasenz kHz"}}},
    {"compressor",
     corvane_names::kCompressorStyle,
     {{"British Comp/Treshold", "British Comp/Ratio", "British Comp/Attack", "British Comp/Release", "British Comp/S/C HPF",
       corvane_names::kBritishReductionMeter},
      {"American Comp/Treshold", "American Comp/Release", "American Comp/S/C HPF", corvane_names::kAmericanReductionMeter},
      {"German Comp/Attack", "German Comp/Release", "German Comp/S/CHPF", corvane_names::kGermanReductionMeter}}},
};

const char* const kStyleNames[] = {"BR", "US", "GE"};

// Who moves the switch.
enum class SwitchPath { Editor, Host, StateLoad, Undo, CompareSlot };
const char* PathName(SwitchPath path) {
  switch (path) {
    case SwitchPath::Editor: return "editor";
    case SwitchPath::Host: return "host automation";
    case SwitchPath::StateLoad: return "state load";
    case SwitchPath::Undo: return "undo";
    case SwitchPath::CompareSlot: return "A/B";
  }
  return "";
}

// The product with its editor open in a host that keeps processing: one block of the host's audio
// thread after every change, and the editor's idle tick as the host's GUI thread gives it.
class CustomPluginEditorStyleTest : public CustomPluginEditorTest {
 protected:
  void SetUp() override {
    CustomPluginEditorTest::SetUp();
    previousClock_ = SetMillisecondTimerOverride(&Clock);
  }
  void TearDown() override {
    CustomPluginEditorTest::TearDown();
    SetMillisecondTimerOverride(previousClock_);
  }
  static uint32_t Clock() noexcept { return gNow; }
  static inline uint32_t gNow = 1000;
  YMillisecondTimer previousClock_ = nullptr;

  void Open() {
    product_ = &Product();
    host_ = hosts_.back().get();
    host_->Prepare(YRenderHost::Setup{});
    Block();
    ASSERT_TRUE(product_->CreateEditor());
    product_->CreateEditorWindow(false);
    editor_ = dynamic_cast<YPluginWindow*>(product_->GetPluginWindow());
    ASSERT_NE(editor_, nullptr);
    editor_->Open();
    Idle();
  }
  // One block of the host's audio thread, silent or loud.
  void Block(float level = 0.0f) {
    std::vector<float> input(512), left(512), right(512);
    for (size_t i = 0; i < input.size(); ++i) input[i] = level * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    const float* inputs[] = {input.data()};
    float* outputs[] = {left.data(), right.data()};
    host_->Render(inputs, 1, 512, outputs, nullptr);
  }
  static void Idle() { YWindows::Get()->OnTimer(); }
  static void DispatchInput() {
    YMessageQueue& queue = YMessageQueue::ForCurrentThread();
    YMessage message;
    while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
  }
  // The editor names a MultiParameter's control by its number.
  int32_t Number(const char* name) const { return MultiParameterNames::Of(*product_).Number(name); }
  std::vector<int32_t> Numbers(const std::vector<const char*>& names) const {
    std::vector<int32_t> numbers;
    for (const char* name : names) numbers.push_back(Number(name));
    return numbers;
  }
  YMultiParameter& Switch(const StyleSection& section) { return *product_->GetMultiParameter(Number(section.switchName) - 1); }
  static double Position(int32_t style) { return style / 2.0; }
  int32_t Style(const StyleSection& section) {
    return static_cast<int32_t>(std::lround(Switch(section).GetValueParameter().GetNormalized() * 2.0));
  }
  // Presses and releases on the switch's segment of the style, as a user's mouse gives them, a
  // second apart: a switch that selects by position takes one, one that steps on up to three.
  void ClickSegment(const StyleSection& section, int32_t style) {
    YControl* control = nullptr;
    for (int32_t i = 0; i < editor_->GetPlacementCount(); ++i) {
      const YControlPlacement& p = editor_->GetPlacement(i);
      if (p.control->GetName().ToUTF8() == std::to_string(Number(section.switchName))) control = p.control;
    }
    ASSERT_NE(control, nullptr);
    auto* model = dynamic_cast<YWindowSystemModel*>(&YWindows::Get()->GetWindowSystem());
    ASSERT_NE(model, nullptr);
    auto& backEnd = dynamic_cast<YHeadlessWindowBackEnd&>(model->GetBackEnd());
    const YWindowHandle handle = model->GetNativeHandle(*editor_);
    const YPoint at{control->GetPosition().x + control->GetSize().width * (2 * style + 1) / 6,
                    control->GetPosition().y + control->GetSize().height / 2};
    for (int32_t click = 0; click < 3 && Style(section) != style; ++click) {
      gNow += 1000;
      backEnd.InjectButton(handle, YMouseButton::Left, true, at);
      backEnd.InjectButton(handle, YMouseButton::Left, false, at);
      DispatchInput();
    }
  }
  void HostSet(const StyleSection& section, int32_t style) {
    product_->HostSetParameter(YAudioPluginBase::kEndOfBlock, Number(section.switchName) - 1, Position(style));
  }
  // Moves the switch from where it is to style by path (the host's block included).
  void Move(const StyleSection& section, int32_t style, SwitchPath path) {
    switch (path) {
      case SwitchPath::Editor:
        ClickSegment(section, style);
        break;
      case SwitchPath::Host:
        HostSet(section, style);
        break;
      case SwitchPath::StateLoad: {
        CustomPlugin& source = Product();
        hosts_.back()->Prepare(YRenderHost::Setup{});
        source.HostSetParameter(YAudioPluginBase::kEndOfBlock, Number(section.switchName) - 1, Position(style));
        std::vector<float> silence(512), left(512), right(512);
        const float* inputs[] = {silence.data()};
        float* outputs[] = {left.data(), right.data()};
        hosts_.back()->Render(inputs, 1, 512, outputs, nullptr);
        YXMLItem state(YString("Corvanesettings"));
        source.Store(YStoreContext{YStoreContext::kSaving, &state});
        product_->Store(YStoreContext{0, &state});
        break;
      }
      case SwitchPath::Undo:
        product_->Undo();
        break;
      case SwitchPath::CompareSlot:
        product_->ToggleCompareSlot();
        break;
    }
    Block();
  }
  // What the editor shows of the section: for each style, how many of its panel's controls are shown
  // and how many it has.
  std::string Shown(const StyleSection& section) {
    std::string text;
    for (int32_t style = 0; style < 3; ++style) {
      int32_t shown = 0, all = 0;
      for (int32_t i = 0; i < editor_->GetPlacementCount(); ++i) {
        const YControlPlacement& p = editor_->GetPlacement(i);
        const std::string name = p.control->GetName().ToUTF8();
        for (const int32_t number : Numbers(section.panels[style])) {
          if (name != std::to_string(number)) continue;
          ++all;
          if (p.control->IsShown()) ++shown;
        }
      }
      text += std::string(kStyleNames[style]) + " " + std::to_string(shown) + "/" + std::to_string(all) + " ";
    }
    return text;
  }
  std::string Expected(const StyleSection& section, int32_t style) {
    std::string text;
    for (int32_t s = 0; s < 3; ++s) {
      int32_t all = 0;
      for (int32_t i = 0; i < editor_->GetPlacementCount(); ++i) {
        const std::string name = editor_->GetPlacement(i).control->GetName().ToUTF8();
        for (const int32_t number : Numbers(section.panels[s])) all += name == std::to_string(number) ? 1 : 0;
      }
      text += std::string(kStyleNames[s]) + " " + std::to_string(s == style ? all : 0) + "/" + std::to_string(all) + " ";
    }
    return text;
  }

  CustomPlugin* product_ = nullptr;
  YRenderHost* host_ = nullptr;
  YPluginWindow* editor_ = nullptr;
};

// Every way a switch moves shows the chosen style's panel and hides the others' by the editor's next
// idle tick, and the compressor's shown needle reads that style's gain reduction. Each case starts
// from another style, shown, so that the move is a change; undo and A/B get there by recalling it.
TEST_F(CustomPluginEditorStyleTest, EveryWayOfMovingASwitchShowsThatStylesPanelAtTheNextIdle) {
  const SwitchPath paths[] = {SwitchPath::Editor, SwitchPath::Host, SwitchPath::StateLoad, SwitchPath::Undo,
                              SwitchPath::CompareSlot};
  for (const StyleSection& section : kStyleSections) {
    for (int32_t style = 0; style < 3; ++style) {
      for (const SwitchPath path : paths) {
        SCOPED_TRACE(std::string(section.name) + " to " + kStyleNames[style] + " by " + PathName(path));
        Open();
        const int32_t other = (style + 1) % 3;
        if (path == SwitchPath::Undo || path == SwitchPath::CompareSlot) {
          // The style first: two edits of the user's far enough apart to be two undo steps, or
          // slot A's value before B (a copy of A at first) takes the other.
          ClickSegment(section, style);
          Block();
          Idle();
          gNow += 5000;
          if (path == SwitchPath::CompareSlot) {
            product_->ToggleCompareSlot();
            Block();
          }
        }
        if (path == SwitchPath::Undo) {
          ClickSegment(section, other);
        } else {
          HostSet(section, other);
        }
        Block();
        Idle();
        ASSERT_EQ(Shown(section), Expected(section, other));

        Move(section, style, path);
        Idle();
        EXPECT_EQ(Style(section), style);
        EXPECT_EQ(Shown(section), Expected(section, style));
        if (std::string_view(section.switchName) == corvane_names::kCompressorStyle) {
          for (int32_t b = 0; b < 20; ++b) Block(0.5f);
          Idle();
          const int32_t needle = MultiParameterNames::Of(*product_).Number(corvane_names::kMeters[2 + style]);
          EXPECT_GT(product_->GetMultiParameter(needle - 1)->GetValueParameter().GetNormalized(), 0.05);
        }
        product_->DestroyPluginWindow();
      }
    }
  }
}

// One colour code in every equalizer style: around each shown knob of a band's gain the painted
// editor is red, around each frequency's blue (the caps, or the German scale's arc).
TEST_F(CustomPluginEditorStyleTest, EveryEqualizerStyleShowsGainRedAndFrequencyBlue) {
  const std::set<int32_t> gains = {8, 10, 12, 13, 15, 17, 19, 21, 23, 27, 28, 29};
  const StyleSection& equalizer = kStyleSections[0];
  for (int32_t style = 0; style < 3; ++style) {
    SCOPED_TRACE(kStyleNames[style]);
    Open();
    HostSet(equalizer, style);
    Block();
    Idle();
    YBitmap shot;
    CaptureWindowToBitmap(*editor_, shot);
    ASSERT_EQ(shot.Width(), 974);
    int32_t knobs = 0;
    for (int32_t i = 0; i < editor_->GetPlacementCount(); ++i) {
      const YControlPlacement& p = editor_->GetPlacement(i);
      int32_t number = 0;
      if (!p.control->IsShown() || !ParseMultiParameterNumber(p.control->GetName(), number)) continue;
      const std::vector<int32_t> panel = Numbers(equalizer.panels[style]);
      if (std::find(panel.begin(), panel.end(), number) == panel.end() || p.right - p.left != p.bottom - p.top) continue;
      ++knobs;
      // Layout pixels are two per window pixel; the arc lies just outside the knob's square.
      int32_t red = 0, blue = 0;
      for (int32_t y = (p.top - 8) / 2; y < (p.bottom + 8) / 2; ++y) {
        for (int32_t x = (p.left - 8) / 2; x < (p.right + 8) / 2; ++x) {
          const uint32_t c = shot.Pixel(x, y);
          const int32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
          if (r > g + 60 && r > b + 60) ++red;
          if (b > r + 50 && b > g + 20) ++blue;
        }
      }
      const bool gain = gains.count(number) != 0;
      EXPECT_GT(gain ? red : blue, 40) << number;
      EXPECT_LT(gain ? blue : red, (gain ? red : blue) / 10) << number;
    }
    EXPECT_EQ(knobs, static_cast<int32_t>(equalizer.panels[style].size()));
    product_->DestroyPluginWindow();
  }
}

// A bypassed strip keeps every control a user may edit: the bypass's visibility pass, which runs at
// the next idle whoever bypassed, hides none of them (the layout marks nothing to hide on bypass).
TEST_F(CustomPluginEditorStyleTest, BypassKeepsEveryShownControlAtTheNextIdle) {
  Open();
  std::vector<YControl*> shownBefore;
  for (int32_t i = 0; i < editor_->GetPlacementCount(); ++i) {
    YControl* control = editor_->GetPlacement(i).control;
    int32_t number = 0;
    if (!ParseMultiParameterNumber(control->GetName(), number) || number < 1) continue;
    if (control->IsShown()) shownBefore.push_back(control);
  }
  ASSERT_FALSE(shownBefore.empty());
  for (const bool bypassed : {true, false}) {
    product_->SetBypass(bypassed);
    Block();
    Idle();
    EXPECT_EQ(product_->IsBypassed(), bypassed);
    for (YControl* control : shownBefore) EXPECT_TRUE(control->IsShown()) << control->GetName().ToUTF8() << ", bypassed " << bypassed;
  }
}

// What each style paints, both sections set alike: a point of the section where no control lies
// shows that style's panel picture (the British style has none: the bare section), so no other
// style's panel shows there, and the four sections' title plates stay as the background draws them.
TEST_F(CustomPluginEditorStyleTest, EachStylePaintsItsOwnPanelAndLeavesEveryTitleShowing) {
  const auto picture = [](const char* name) {
    YBitmap bitmap;
    const ProductImageInfo& image = *FindProductImage(name);
    bitmap.LoadYIMGFromMemory(image.bytes, image.size);
    return bitmap;
  };
  const YBitmap background = picture("plugin");
  // The capture shows two background pixels a side per pixel: a picture's pixels there in the mean.
  const auto mean = [](const YBitmap& bitmap, int32_t x, int32_t y, int32_t shift) {
    int32_t sum = 0;
    for (const YPoint d : {YPoint{0, 0}, YPoint{1, 0}, YPoint{0, 1}, YPoint{1, 1}}) sum += (bitmap.Pixel(x + d.x, y + d.y) >> shift) & 0xFF;
    return sum / 4;
  };
  struct Panel {
    const char* image;  // null: the background
    YPoint at;          // where the layout puts it
  };
  struct Probe {
    YPoint point;  // in background pixels
    Panel panels[3];
  };
  const Probe probes[] = {
      {{700, 1000}, {{nullptr, {}}, {"BgEQUS", {402, 208}}, {"BgEQGE", {402, 209}}}},
      {{960, 1120}, {{nullptr, {}}, {"BgEQUS", {402, 208}}, {"BgEQGE", {402, 209}}}},
      {{1100, 700}, {{nullptr, {}}, {"BgCompUS", {1051, 216}}, {"BgCompGE", {1052, 217}}}},
  };
  // The title plates (left, right; every one spans rows 1188 to 1225).
  const std::pair<int32_t, int32_t> plates[] = {{32, 336}, {402, 996}, {1062, 1710}, {1758, 1916}};
  for (int32_t style = 0; style < 3; ++style) {
    SCOPED_TRACE(kStyleNames[style]);
    Open();
    for (const StyleSection& section : kStyleSections) HostSet(section, style);
    Block();
    Idle();
    YBitmap shot;
    CaptureWindowToBitmap(*editor_, shot);
    ASSERT_EQ(shot.Width() * 2, background.Width());
    for (const Probe& probe : probes) {
      const Panel& panel = probe.panels[style];
      const YBitmap source = panel.image != nullptr ? picture(panel.image) : background;
      const YPoint at{probe.point.x - panel.at.x, probe.point.y - panel.at.y};
      for (const int32_t shift : {0, 8, 16}) {
        const int32_t shown = static_cast<int32_t>((shot.Pixel(probe.point.x / 2, probe.point.y / 2) >> shift) & 0xFF);
        EXPECT_NEAR(shown, mean(source, at.x, at.y, shift), 24) << probe.point.x << "," << probe.point.y;
      }
    }
    for (const auto& [left, right] : plates) {
      int64_t difference = 0, count = 0;
      for (int32_t y = 1188; y < 1226; y += 2) {
        for (int32_t x = left; x < right; x += 2) {
          for (const int32_t shift : {0, 8, 16}) {
            difference += std::abs(static_cast<int32_t>((shot.Pixel(x / 2, y / 2) >> shift) & 0xFF) - mean(background, x, y, shift));
            ++count;
          }
        }
      }
      EXPECT_LT(static_cast<double>(difference) / static_cast<double>(count), 6.0) << "plate at " << left;
    }
    product_->DestroyPluginWindow();
  }
}


// A hand on the opened editor: pointer and key input through the headless display, on a stepped
// clock so that two clicks never make a double click. Points are the background's pixels (the
// editor shows them at half size).
class YEditorHand {
 public:
  explicit YEditorHand(YPluginWindow& editor) : editor_(editor) {
    model_ = dynamic_cast<YWindowSystemModel*>(&YWindows::Get()->GetWindowSystem());
    back_ = model_ != nullptr ? dynamic_cast<YHeadlessWindowBackEnd*>(&model_->GetBackEnd()) : nullptr;
    if (model_ != nullptr) handle_ = model_->GetNativeHandle(editor);
    gClock = 1000;
    previousClock_ = SetMillisecondTimerOverride(&Clock);
  }
  ~YEditorHand() { SetMillisecondTimerOverride(previousClock_); }
  bool Ready() const { return back_ != nullptr && handle_ != 0; }

  // The shown knob or fader of that name: a panel's static picture carries its group's first name
  // too, and is the larger of the two.
  const YControlPlacement* FindKnob(const char* name) const {
    const YControlPlacement* knob = nullptr;
    for (int32_t i = 0; i < editor_.GetPlacementCount(); ++i) {
      const YControlPlacement& p = editor_.GetPlacement(i);
      if (p.control->GetName().ToUTF8() != name || !p.control->IsShown() || dynamic_cast<YDragControl*>(p.control) == nullptr)
        continue;
      if (knob == nullptr || (p.right - p.left) < (knob->right - knob->left)) knob = &p;
    }
    return knob;
  }
  const YControlPlacement* Find(const char* name, bool switches) const {
    for (int32_t i = 0; i < editor_.GetPlacementCount(); ++i) {
      const YControlPlacement& p = editor_.GetPlacement(i);
      if (p.control->GetName().ToUTF8() != name || !p.control->IsShown()) continue;
      if ((dynamic_cast<YSkinnedSwitch*>(p.control) != nullptr) == switches) return &p;
    }
    return nullptr;
  }
  static YPoint Centre(const YControlPlacement& p) { return {(p.left + p.right) / 2, (p.top + p.bottom) / 2}; }
  void Click(YPoint at) {
    gClock += 1000;
    Button(true, at, YMouseButton::Left);
    Button(false, at, YMouseButton::Left);
  }
  void ShiftClick(YPoint at) {
    gClock += 1000;
    Key(kVkShift, true);
    Button(true, at, YMouseButton::Left);
    Button(false, at, YMouseButton::Left);
    Key(kVkShift, false);
  }
  // Two clicks on one tick of the clock: a double click.
  void DoubleClick(YPoint at) {
    gClock += 1000;
    for (int32_t i = 0; i < 2; ++i) {
      Button(true, at, YMouseButton::Left);
      Button(false, at, YMouseButton::Left);
    }
  }
  void CtrlRightClick(YPoint at) {
    gClock += 1000;
    Key(kVkControl, true);
    Button(true, at, YMouseButton::Right);
    Button(false, at, YMouseButton::Right);
    Key(kVkControl, false);
  }
  // A drag held: pressed at the point and moved up by `up` window pixels in one move, left down
  // until Release.
  void PressAndMoveUp(YPoint at, int32_t up) {
    gClock += 1000;
    Button(true, at, YMouseButton::Left);
    back_->InjectMove(handle_, {at.x / 2, at.y / 2 - up});
    Pump();
  }
  void Release(YPoint at) { Button(false, at, YMouseButton::Left); }
  // Presses at the point, moves up by `up` window pixels in moves of ten (each warped back to the
  // press, as a drag keeps the pointer in place) and releases.
  void DragUp(YPoint at, int32_t up, bool ctrl) {
    gClock += 1000;
    if (ctrl) Key(kVkControl, true);
    Button(true, at, YMouseButton::Left);
    const YPoint window{at.x / 2, at.y / 2};
    for (int32_t moved = 0; moved < up; moved += 10) {
      back_->InjectMove(handle_, {window.x, window.y - std::min(10, up - moved)});
      Pump();
    }
    Button(false, at, YMouseButton::Left);
    if (ctrl) Key(kVkControl, false);
  }

 private:
  static uint32_t Clock() noexcept { return gClock; }
  void Button(bool down, YPoint at, YMouseButton button) {
    back_->InjectButton(handle_, button, down, {at.x / 2, at.y / 2});
    Pump();
  }
  void Key(int32_t key, bool down) {
    back_->InjectKey(handle_, key, down);
    Pump();
  }
  static void Pump() {
    YMessageQueue& queue = YMessageQueue::ForCurrentThread();
    YMessage message;
    while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
  }

  static inline uint32_t gClock = 1000;
  YPluginWindow& editor_;
  YWindowSystemModel* model_ = nullptr;
  YHeadlessWindowBackEnd* back_ = nullptr;
  YWindowHandle handle_ = 0;
  YMillisecondTimer previousClock_ = nullptr;
};

YPluginWindow& OpenShownEditor(CustomPlugin& product) {
  EXPECT_TRUE(product.CreateEditor());
  product.CreateEditorWindow(false);
  YPluginWindowBase& editor = *product.GetPluginWindow();
  editor.Open();
  return static_cast<YPluginWindow&>(editor);
}

// A continuous knob sweeps about 0.4 of its range in a 100-pixel drag and a quarter of that with
// Ctrl: the British low shelf gain, and the fader.
TEST_F(CustomPluginEditorTest, A100PixelDragMovesAContinuousKnobAboutFourTenthsOfItsRange) {
  CustomPlugin& product = Product();
  YEditorHand hand(OpenShownEditor(product));
  ASSERT_TRUE(hand.Ready());
  for (const char* target : {"8", "47"}) {
    const YControlPlacement* knob = hand.Find(target, false);
    ASSERT_NE(knob, nullptr) << target;
    YParameter& value = product.GetMultiParameter(std::atoi(target) - 1)->GetValueParameter();
    value.GetSetting()->SetNormalized(0.3);
    hand.DragUp(YEditorHand::Centre(*knob), 100, false);
    const double coarse = value.GetNormalized() - 0.3;
    EXPECT_GE(coarse, 0.3) << target;
    EXPECT_LE(coarse, 0.5) << target;
    const double before = value.GetNormalized();
    hand.DragUp(YEditorHand::Centre(*knob), 100, true);
    EXPECT_NEAR(value.GetNormalized() - before, coarse / 4, 0.01) << target;
  }
}

// Typing a value, by Shift-click or double click on its knob, opens the value entry with the panel
// that fits its unit: the note lengths at the host's tempo for a time (the British attack, 10 ms),
// the piano for a frequency (the British low shelf, 100 Hz), none for a gain (the low shelf's, dB).
// The editor with each entry over it is written as a PNG.
TEST_F(CustomPluginEditorTest, TypingATimeOrAFrequencyOffersTheTempoSyncOrThePianoPanel) {
  enum class Panel { None, TempoSync, Piano };
  struct Case {
    const char* target;
    bool shift;  // else a double click
    Panel panel;
  };
  const Case cases[] = {{"38", true, Panel::TempoSync}, {"38", false, Panel::TempoSync}, {"9", true, Panel::Piano},
                        {"9", false, Panel::Piano},     {"8", true, Panel::None}};
  CustomPlugin& product = Product();
  YPluginWindow& editor = OpenShownEditor(product);
  YEditorHand hand(editor);
  ASSERT_TRUE(hand.Ready());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.shift ? " Shift-click" : " double click"));
    const YControlPlacement* placed = hand.Find(c.target, false);
    ASSERT_NE(placed, nullptr);
    auto* knob = dynamic_cast<YParameterControl*>(placed->control);
    ASSERT_NE(knob, nullptr);
    const YPoint at = YEditorHand::Centre(*placed);
    if (c.shift) {
      hand.ShiftClick(at);
    } else {
      hand.DoubleClick(at);
    }
    auto* entry = dynamic_cast<YEditDialog*>(knob->GetValueEntryDialog());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetEditor().GetText(), knob->GetValueObject()->GetText());
    int32_t tempoSync = 0, piano = 0;
    for (YControl* child : entry->GetPanel().GetChildren()) {
      const bool isTempoSync = dynamic_cast<YTempoSyncControl*>(child) != nullptr;
      const bool isPiano = dynamic_cast<YNoteToFrequencyControl*>(child) != nullptr;
      if (!isTempoSync && !isPiano) continue;
      tempoSync += isTempoSync ? 1 : 0;
      piano += isPiano ? 1 : 0;
      // Laid out with the entry, not left at no size below its keypad.
      EXPECT_GT(child->GetSize().width, entry->GetSize().width / 2);
      EXPECT_GT(child->GetSize().height, 40);
      if (isPiano) {
        EXPECT_EQ(child->GetClientControl()->GetSize().width, child->GetSize().width) << "the keyboard's width";
      }
    }
    EXPECT_EQ(tempoSync, c.panel == Panel::TempoSync ? 1 : 0) << entry->GetEditor().GetText().ToUTF8();
    EXPECT_EQ(piano, c.panel == Panel::Piano ? 1 : 0) << entry->GetEditor().GetText().ToUTF8();
    if (c.shift) {
      // The editor's picture with the entry's own over it, where the entry opened (it may reach
      // below the editor, as it does on a screen).
      YBitmap shot, popup;
      CaptureWindowToBitmap(editor, shot);
      CaptureWindowToBitmap(*entry, popup);
      ASSERT_GT(popup.Width(), 0);
      const YPoint offset{entry->GetPosition().x - editor.GetPosition().x, entry->GetPosition().y - editor.GetPosition().y};
      YBitmap both(YSize{std::max(shot.Width(), offset.x + popup.Width()), std::max(shot.Height(), offset.y + popup.Height())});
      both.Fill(0xFF000000u);
      const auto paste = [&both](const YBitmap& from, YPoint at) {
        for (int32_t y = 0; y < from.Height(); ++y) {
          for (int32_t x = 0; x < from.Width(); ++x) {
            if (at.x + x >= 0 && at.y + y >= 0) both.Pixels()[int64_t{at.y + y} * both.Width() + at.x + x] = from.Pixel(x, y);
          }
        }
      };
      paste(shot, {0, 0});
      paste(popup, offset);
      const char* out = std::getenv("CORVANE_TEST_OUTPUT");
      const std::filesystem::path folder = out != nullptr ? out : std::filesystem::temp_directory_path();
      std::filesystem::create_directories(folder);
      const std::string name = std::string("corvane-editor-entry-") + c.target + ".png";
      both.SavePNGFile(YString((folder / name).string().c_str()));
    }
    knob->SetValueEntryDialog(nullptr);
  }
}

// What a host hears of the product's edits, in order: 'b'egin, 'p'erform and 'e'nd with the
// parameter they name.
struct HostEdit {
  char kind;
  int32_t id;
  bool operator==(const HostEdit&) const = default;
};
void PrintTo(const HostEdit& edit, std::ostream* out) { *out << edit.kind << edit.id; }
std::vector<HostEdit> gVst2Edits;

intptr_t RecordVst2Edits(vst2::Effect*, int32_t opcode, int32_t index, intptr_t, void*, float) {
  if (opcode == vst2::kHostBeginEdit) gVst2Edits.push_back({'b', index});
  if (opcode == vst2::kHostAutomate) gVst2Edits.push_back({'p', index});
  if (opcode == vst2::kHostEndEdit) gVst2Edits.push_back({'e', index});
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

// A drag on the British low shelf gain (the MultiParameter at position 7, the host's row 7) is one
// gesture on that row in a VST3 host as in a VST2 host: beginEdit, the drag's values, endEdit. A
// host records automation and groups undo by it.
TEST_F(CustomPluginEditorTest, AKnobDragIsOneGestureOnItsRowInEitherHost) {
  RegisterCatalogueModules();
  std::vector<HostEdit> heard[2];
  for (const bool vst3 : {true, false}) {
    SCOPED_TRACE(vst3 ? "VST3" : "VST2");
    auto* plugin = new CustomPlugin(Info());
    Vst3TestHost::ComponentHandler handler;
    vst3::IComponent* component = nullptr;
    YAudioPluginVSTAdapter* vst2Adapter = nullptr;
    if (vst3) {
      auto* adapter = new YAudioPluginVST3Adapter(plugin);
      adapter->StopInterfaceTick();
      component = static_cast<vst3::IComponent*>(adapter);
      ASSERT_EQ(component->initialize(nullptr), vst3::kResultOk);
      adapter->setComponentHandler(&handler);
    } else {
      vst2Adapter = new YAudioPluginVSTAdapter(&RecordVst2Edits, plugin, 0x436f7276);
      vst2Adapter->StopInterfaceTick();
    }
    ASSERT_EQ(plugin->FindParameterIndexFast(&plugin->GetMultiParameter(7)->GetValueParameter()), 7);
    YEditorHand hand(OpenShownEditor(*plugin));
    ASSERT_TRUE(hand.Ready());
    const YControlPlacement* knob = hand.Find("8", false);
    ASSERT_NE(knob, nullptr);
    handler.Clear();
    gVst2Edits.clear();
    hand.DragUp(YEditorHand::Centre(*knob), 40, false);
    std::vector<HostEdit>& edits = heard[vst3 ? 0 : 1];
    if (vst3) {
      for (const Vst3TestHost::ComponentHandler::Call& call : handler.Calls()) {
        edits.push_back({call.kind, static_cast<int32_t>(call.id)});
      }
    } else {
      edits = gVst2Edits;
    }
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front(), (HostEdit{'b', 7}));
    EXPECT_EQ(edits.back(), (HostEdit{'e', 7}));
    for (size_t i = 1; i + 1 < edits.size(); ++i) EXPECT_EQ(edits[i], (HostEdit{'p', 7})) << i;
    plugin->DestroyPluginWindow();
    if (vst3) {
      static_cast<YAudioPluginVST3Adapter*>(component)->setComponentHandler(nullptr);
      component->terminate();
      component->release();
    } else {
      vst2::Effect* effect = vst2Adapter->GetEffect();
      effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
    }
  }
  EXPECT_EQ(heard[0], heard[1]);
}

// The console and oversampling selectors select the state under the pointer (a third of the strip
// each for the consoles); BYPASS toggles from a click anywhere, its centre included.
TEST_F(CustomPluginEditorTest, SelectorsSelectByPositionAndBypassTogglesOnAClick) {
  CustomPlugin& product = Product();
  YEditorHand hand(OpenShownEditor(product));
  ASSERT_TRUE(hand.Ready());
  for (const char* target : {"4", "5", "35"}) {
    const YParameter& value = product.GetMultiParameter(std::atoi(target) - 1)->GetValueParameter();
    for (const int32_t state : {2, 0, 1, 1}) {
      const YControlPlacement* selector = hand.Find(target, true);
      ASSERT_NE(selector, nullptr) << target;
      const int32_t third = (selector->right - selector->left + 1) / 3;
      hand.Click({selector->left + third * state + third / 2, YEditorHand::Centre(*selector).y});
      EXPECT_NEAR(value.GetNormalized(), state * 0.5, 1e-9) << target << " state " << state;
    }
  }
  const YControlPlacement* oversampling = hand.Find("oversampling", true);
  ASSERT_NE(oversampling, nullptr);
  const YValueSettingBase* factor = &product.GetSettingsBlock()->Oversampling;
  const int32_t fifth = (oversampling->right - oversampling->left + 1) / 5;
  hand.Click({oversampling->left + fifth / 2, YEditorHand::Centre(*oversampling).y});
  EXPECT_EQ(factor->GetNormalized(), 0.0);
  hand.Click({oversampling->right - fifth / 2, YEditorHand::Centre(*oversampling).y});
  EXPECT_EQ(factor->GetNormalized(), 1.0);

  const YControlPlacement* bypass = hand.Find("bypass", true);
  ASSERT_NE(bypass, nullptr);
  ASSERT_FALSE(product.GetBypassParameter().GetValue());
  hand.Click(YEditorHand::Centre(*bypass));
  EXPECT_TRUE(product.GetBypassParameter().GetValue());
  hand.Click(YEditorHand::Centre(*bypass));
  EXPECT_FALSE(product.GetBypassParameter().GetValue());
}

// A bypassed Corvane keeps its settings in reach: every equalizer knob of the shown style and the
// level meters stay, and a knob still turns.
TEST_F(CustomPluginEditorTest, BypassKeepsTheEqualizerKnobsVisibleAndEditable) {
  CustomPlugin& product = Product();
  YPluginWindow& editor = OpenShownEditor(product);
  YEditorHand hand(editor);
  ASSERT_TRUE(hand.Ready());
  const YControlPlacement* bypass = hand.Find("bypass", true);
  ASSERT_NE(bypass, nullptr);
  hand.Click(YEditorHand::Centre(*bypass));
  ASSERT_TRUE(product.GetBypassParameter().GetValue());
  const MultiParameterNames names = MultiParameterNames::Of(product);
  const std::string inMeter = std::to_string(names.Number(corvane_names::kInputMeter));
  const std::string outMeter = std::to_string(names.Number(corvane_names::kOutputMeter));
  for (const char* target : {"7", "8", "9", "10", "11", "12", inMeter.c_str(), outMeter.c_str()}) {
    const YControlPlacement* control = hand.Find(target, false);
    ASSERT_NE(control, nullptr) << target;
    EXPECT_TRUE(control->control->IsEnabled()) << target;
  }
  const YParameter& gain = product.GetMultiParameter(9)->GetValueParameter();
  const double before = gain.GetNormalized();
  hand.DragUp(YEditorHand::Centre(*hand.Find("10", false)), 20, false);
  EXPECT_GT(gain.GetNormalized(), before + 0.05);
  // Ctrl with a right click brings it back to its default; its value may be typed too.
  hand.CtrlRightClick(YEditorHand::Centre(*hand.Find("10", false)));
  EXPECT_NEAR(gain.GetNormalized(), before, 1e-9);
  auto* knob = dynamic_cast<YDragControl*>(hand.Find("10", false)->control);
  ASSERT_NE(knob, nullptr);
  EXPECT_NE(knob->GetParameterFlags() & YParameterControl::kTextEntry, 0);
}

// Every knob shows its value as text while a hand turns it, and only then: during the drag the
// knob's pixels differ from those of the same knob let go at the same value (its readout), after
// it they do not. Each style's knobs; the dragged pictures are written for a look.
TEST_F(CustomPluginEditorTest, EveryKnobShowsItsValueWhileItIsDragged) {
  CustomPlugin& product = Product();
  YPluginWindow& editor = OpenShownEditor(product);
  YEditorHand hand(editor);
  ASSERT_TRUE(hand.Ready());
  const auto capture = [&] {
    YWindows::Get()->OnTimer();
    YBitmap shot;
    CaptureWindowToBitmap(editor, shot);
    return shot;
  };
  // The pixels of the knob's place (background pixels, shown at half size) that differ clearly.
  const auto differing = [](const YBitmap& a, const YBitmap& b, const YControlPlacement& p) {
    int32_t count = 0;
    for (int32_t y = p.top / 2; y <= p.bottom / 2; ++y) {
      for (int32_t x = p.left / 2; x <= p.right / 2; ++x) {
        const uint32_t u = a.Pixel(x, y), v = b.Pixel(x, y);
        int32_t d = 0;
        for (int32_t shift : {0, 8, 16}) d += std::abs(static_cast<int32_t>((u >> shift) & 0xFF) - static_cast<int32_t>((v >> shift) & 0xFF));
        if (d > 60) ++count;
      }
    }
    return count;
  };
  // A click on the style's third of the equalizer's and the compressor's selector.
  const auto selectStyle = [&](int32_t style) {
    for (const char* selector : {"5", "35"}) {
      const YControlPlacement* p = hand.Find(selector, true);
      ASSERT_NE(p, nullptr) << selector;
      hand.Click({p->left + (p->right - p->left) * (2 * style + 1) / 6, (p->top + p->bottom) / 2});
    }
    capture();
  };
  struct Case {
    int32_t style;  // British, American, German
    std::vector<const char*> knobs;
  };
  const Case cases[] = {{0, {"1", "8", "7", "36", "31"}}, {1, {"13", "14", "41"}}, {2, {"27", "44"}}};
  for (const Case& c : cases) {
    selectStyle(c.style);
    for (const char* target : c.knobs) {
      SCOPED_TRACE(target);
      const YControlPlacement* knob = hand.FindKnob(target);
      ASSERT_NE(knob, nullptr);
      const YPoint at = YEditorHand::Centre(*knob);
      hand.PressAndMoveUp(at, 8);
      const YBitmap dragged = capture();
      hand.Release(at);
      const YBitmap released = capture();
      EXPECT_GT(differing(dragged, released, *knob), 40) << "no value text while dragging";
      EXPECT_EQ(differing(released, capture(), *knob), 0) << "the readout stays after the drag";
      const char* out = std::getenv("CORVANE_TEST_OUTPUT");
      const std::filesystem::path folder = out != nullptr ? out : std::filesystem::temp_directory_path();
      std::filesystem::create_directories(folder);
      dragged.SavePNGFile(YString((folder / ("corvane-editor-drag-" + std::string(target) + ".png")).string().c_str()));
    }
  }
}

// A host's size of another shape (1400 x 900, 1200 x 1100, and a wide 1600 x 900 whose width alone
// would push the bottom out): the whole layout at the largest scale inside both sides, centred with
// its aspect kept, so every section's title at the bottom of the picture is shown; the margin is
// the chassis colour.
TEST_F(CustomPluginEditorTest, AHostSizeOfAnotherShapeShowsTheWholeEditorCentred) {
  CustomPlugin& product = Product();
  ASSERT_TRUE(product.CreateEditor());
  product.CreateEditorWindow(false);
  auto& editor = static_cast<YPluginWindow&>(*product.GetPluginWindow());
  editor.Open();
  YBitmap background;
  const ProductImageInfo& plugin = *FindProductImage("plugin");
  background.LoadYIMGFromMemory(plugin.bytes, plugin.size);
  ASSERT_EQ(editor.GetBackgroundSize(), (YSize{1948, 1250}));
  const uint32_t chassis = background.Pixel(0, 625);
  // The four section titles' boxes in background pixels: PREAMP, EQUALIZER, COMPRESSOR, OUTPUT.
  const YRect titles[] = {
      {124, 1192, 244, 1220}, {604, 1192, 792, 1220}, {1282, 1192, 1490, 1220}, {1774, 1192, 1898, 1220}};
  const auto brightness = [](uint32_t p) {
    return static_cast<int32_t>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3;
  };
  struct Case {
    YSize size;
    YRect content;
  };
  for (const Case& c : {Case{{1400, 900}, {0, 1, 1399, 898}}, Case{{1200, 1100}, {0, 165, 1199, 934}},
                        Case{{1600, 900}, {99, 0, 1500, 899}}}) {
    SCOPED_TRACE(c.size.width);
    editor.SetSize(c.size);
    editor.UpdateAppearanceTree();
    ASSERT_EQ(editor.GetSize(), c.size);
    const YRect content = editor.GetContentRect();
    EXPECT_EQ(content, c.content);
    EXPECT_NEAR(static_cast<double>(content.Width()) / content.Height(), 1948.0 / 1250.0, 0.003);
    const double s = editor.GetContentScale().x;
    for (int32_t i = 0; i < editor.GetPlacementCount(); ++i) {
      const YControlPlacement& p = editor.GetPlacement(i);
      const YPoint at = p.control->GetPosition();
      const YSize size = p.control->GetSize();
      EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.width <= c.size.width && at.y + size.height <= c.size.height)
          << p.control->GetName().ToUTF8();
    }
    YBitmap shot;
    CaptureWindowToBitmap(editor, shot);
    ASSERT_EQ(shot.Width(), c.size.width);
    ASSERT_EQ(shot.Height(), c.size.height);
    const char* out = std::getenv("CORVANE_TEST_OUTPUT");
    const std::filesystem::path folder = out != nullptr ? out : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder);
    const std::string name =
        "corvane-editor-" + std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + ".png";
    shot.SavePNGFile(YString((folder / name).string().c_str()));
    // Each title where the scaled picture puts it, as bright as in the picture.
    for (const YRect& t : titles) {
      int64_t shown = 0, drawn = 0, count = 0;
      for (int32_t y = t.top; y <= t.bottom; y += 2) {
        for (int32_t x = t.left; x <= t.right; x += 2) {
          const int32_t wx = content.left + static_cast<int32_t>(x * s), wy = content.top + static_cast<int32_t>(y * s);
          ASSERT_LT(wy, c.size.height);
          shown += brightness(shot.Pixel(wx, wy));
          drawn += brightness(background.Pixel(x, y));
          ++count;
        }
      }
      EXPECT_NEAR(static_cast<double>(shown) / count, static_cast<double>(drawn) / count, 12.0) << t.left;
    }
    // The margin: the chassis colour, above and below the picture (at the sides none is left).
    const YColor margin = editor.GetMarginColor();
    for (const int32_t shift : {0, 8, 16}) {
      EXPECT_NEAR(static_cast<int32_t>((margin >> shift) & 0xFF), static_cast<int32_t>((chassis >> shift) & 0xFF), 3);
    }
    int32_t checked = 0;
    const YRect window{0, 0, c.size.width - 1, c.size.height - 1};
    for (const int32_t x : {0, content.left - 1, c.size.width / 2, content.right + 1, c.size.width - 1}) {
      for (const int32_t y : {0, content.top - 1, c.size.height / 2, content.bottom + 1, c.size.height - 1}) {
        if (!window.Contains({x, y}) || content.Contains({x, y})) continue;
        EXPECT_EQ(shot.Pixel(x, y) | 0xFF000000u, margin) << x << "," << y;
        ++checked;
      }
    }
    EXPECT_GE(checked, 6);
  }
}

// The preset box shows the current preset's name at the size it opened at, after a resize to that
// same size and at other sizes. The tests' data folders hold no font at all, as a machine without
// Roboto installed: the text comes from the face the product's style carries.
TEST_F(CustomPluginEditorTest, ThePresetBoxShowsThePresetsNameAtEverySize) {
  CustomPlugin& product = Product();
  ASSERT_TRUE(product.CreateEditor());
  product.CreateEditorWindow(false);
  auto& editor = static_cast<YPluginWindow&>(*product.GetPluginWindow());
  editor.Open();
  YPresetButton* box = nullptr;
  for (int32_t i = 0; i < editor.GetPlacementCount() && box == nullptr; ++i) {
    box = dynamic_cast<YPresetButton*>(editor.GetPlacement(i).control);
  }
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetLabel().ToUTF8(), "INIT");
  // The box's pixels, and how many of them are the light text on its dark face.
  const auto Shoot = [&](std::vector<uint32_t>& pixels) {
    YBitmap shot;
    CaptureWindowToBitmap(editor, shot);
    const YPoint at = box->GetPosition();
    const YSize size = box->GetSize();
    pixels.clear();
    int32_t light = 0;
    for (int32_t y = at.y; y < at.y + size.height; ++y) {
      for (int32_t x = at.x; x < at.x + size.width; ++x) {
        const uint32_t p = shot.Pixel(x, y);
        pixels.push_back(p);
        if (((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3 > 150) ++light;
      }
    }
    return light;
  };
  const YSize own = editor.GetSize();
  std::vector<uint32_t> opened, again;
  EXPECT_GE(Shoot(opened), 40);
  editor.SetSize(own);
  editor.UpdateAppearanceTree();
  EXPECT_GE(Shoot(again), 40);
  EXPECT_EQ(opened, again);
  for (const YSize size : {YSize{1400, 900}, YSize{1200, 1100}, own}) {
    editor.SetSize(size);
    editor.UpdateAppearanceTree();
    EXPECT_GE(Shoot(again), 40) << size.width;
  }
  EXPECT_EQ(opened, again);
}

// A VST3 host that asks before it resizes is answered the editor's own shape inside its offer.
TEST_F(CustomPluginEditorTest, TheVst3ViewAnswersTheAspectKeptSize) {
  RegisterCatalogueModules();
  auto* plugin = new CustomPlugin(Info());
  auto* adapter = new YAudioPluginVST3Adapter(plugin);
  adapter->StopInterfaceTick();
  auto* component = static_cast<vst3::IComponent*>(adapter);
  ASSERT_EQ(component->initialize(nullptr), vst3::kResultOk);
  vst3::IPlugView* view = adapter->createView("editor");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(plugin->CreateEditor());
  struct Row {
    vst3::ViewRect offered, answer;
  };
  for (const Row& row : {Row{{0, 0, 1400, 900}, {0, 0, 1400, 898}}, Row{{0, 0, 1200, 1100}, {0, 0, 1200, 770}},
                         Row{{10, 20, 2010, 1020}, {10, 20, 1568, 1020}}, Row{{0, 0, 974, 625}, {0, 0, 974, 625}}}) {
    vst3::ViewRect rect = row.offered;
    EXPECT_EQ(view->checkSizeConstraint(&rect), vst3::kResultOk);
    EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<int32_t>{row.answer.left, row.answer.top, row.answer.right, row.answer.bottom}));
  }
  view->release();
  plugin->DestroyPluginWindow();
  component->terminate();
  component->release();
}

TEST_F(CustomPluginEditorTest, MissingResourcesGiveNoEditor) {
  YStartupData& startup = GetStartupData();
  const void* block = startup.resourceBlock;
  const int64_t size = startup.resourceBlockSize;
  startup.resourceBlock = nullptr;
  startup.resourceBlockSize = 0;
  CustomPlugin& product = Product();
  const bool prepared = product.PrepareEditor();
  const bool created = product.CreateEditor();
  startup.resourceBlock = block;
  startup.resourceBlockSize = size;
  EXPECT_FALSE(prepared);
  EXPECT_FALSE(created);
  EXPECT_EQ(product.GetPluginWindow(), nullptr);
  ASSERT_FALSE(gProductWarnings.empty());
  EXPECT_EQ(gProductWarnings.back(), kResourcesMessage);
}

TEST_F(CustomPluginEditorTest, NestedModulesNeverOpenAnEditor) {
  CustomPlugin& product = Product();
  hosts_.back()->Prepare(YRenderHost::Setup{});
  ASSERT_GT(product.GetModuleCount(), 0);
  for (int32_t i = 0; i < product.GetModuleCount(); ++i) {
    YAudioPlugin& module = *product.GetModule(i)->Module;
    EXPECT_FALSE(module.CreateEditor());
    EXPECT_EQ(module.GetPluginWindow(), nullptr);
  }
  // The modular layer's own answer, which the product overrides.
  EXPECT_FALSE(product.YAudioPluginModular::PrepareEditor());
}

}  // namespace

