// The default style through the textured style: it loads at size factors 1.0 and 1.5, and every
// style kind paints, inverts and measures in each state without an exception. The gallery of every
// kind normal, highlighted, clicked and disabled is compared with its two reference pictures.
#include "gui/style/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YVariant.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YTracker.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyleKnob.h"
#include "gui/style/YStyleTestDefinition.h"
#include "model/parameters/YSetting.h"

namespace textured_gallery_test {

// One row per kind, the four states side by side, in cells of the size the style scales: wide
// enough for a dial with its name and value beside it, and taller for the vertical slider and the dials.
constexpr int32_t kCellWidth = 136;
constexpr int32_t kStates = 4;
constexpr int32_t kMargin = 2;

constexpr int32_t CellHeight(int32_t kind) noexcept {
  return kind == kStyleKindRotator || kind == kStyleKindVTracker ? 84 : (kind == kStyleKindKnob ? 52 : 40);
}

class YTexturedStyleGalleryTest : public ::testing::Test {
 protected:
  void LoadDefault(double resize) {
    auto library = gui_test::TestStyleLibrary();
    library->SetAttribute(YHashedName(YString("Resize")), YVariant(resize));
    style_ = std::make_unique<YTexturedStyle>();
    style_->AdoptResources(library);
    style_->Load(nullptr);
  }
  // A control of kind as the controls make it, in a display panel for the kinds that ask for one.
  YControl& Make(int32_t kind, YControl& parent) {
    const YString name("g");
    YControl* c = nullptr;
    switch (kind) {
      case kStyleKindCheckBox: {
        auto* box = new YCheckBox(&parent, name, YCaptionRef(YString("Bypass"), 0));
        box->SetState(1);
        c = box;
        break;
      }
      case kStyleKindTracker:
        c = new YTracker(&parent, name, &value_, false);
        break;
      case kStyleKindVTracker:
        c = new YVerticalSlider(&parent, name, &value_, false);
        break;
      case kStyleKindRotator:
      case kStyleKindKnob: {
        auto* knob = new YKnob(&parent, name, &value_, false);
        knob->SetLabel(YCaptionRef(YString(kind == kStyleKindKnob ? "Gain" : "Drive"), 0));
        c = knob;
        break;
      }
      case kStyleKindHScrollBar:
      case kStyleKindVScrollBar:
        c = new YScrollBar(&parent, name, kind == kStyleKindHScrollBar ? YScrollBar::kHorizontal : 0, 0, 100, 30, 20);
        break;
      case kStyleKindProgressBar: {
        auto* bar = new YProgressBar(&parent, name);
        bar->SetValue(40.0);
        c = bar;
        break;
      }
      default:
        c = new YControl(&parent, name);
        break;
    }
    c->SetControlType(kind);
    c->SetSize({style_->ScaleX(kCellWidth) - 2 * kMargin, style_->ScaleY(CellHeight(kind)) - 2 * kMargin});
    return *c;
  }
  static void SetState(YControl& c, int32_t state) {
    c.SetFlag(YControlFlag::Enabled, state != 3);
    c.SetFlag(YControlFlag::ShowsHover, true);
    c.SetFlag(YControlFlag::MouseInside, state == 1 || state == 2);
    c.SetFlag(YControlFlag::ShowsPressed, true);
    c.SetFlag(YControlFlag::MousePressed, state == 2);
  }
  // The window lays its controls out with the style under test while it lives, so that the controls'
  // client areas (where knobs write their texts) are the style's own; the kit's style comes back
  // before the style goes.
  class YStyleInUse {
   public:
    YStyleInUse(gui_kit::YControlTestWindow& window, YStyle& style) : window_(window) { window_.Root().SetStyle(&style); }
    ~YStyleInUse() { window_.Root().SetStyle(&window_.Style()); }
    YStyleInUse(const YStyleInUse&) = delete;
    YStyleInUse& operator=(const YStyleInUse&) = delete;

   private:
    gui_kit::YControlTestWindow& window_;
  };

  // Every kind in every state: frames painted, inversion updated and sizes asked.
  YBitmap Gallery() {
    const YStyleInUse inUse(window_, *style_);
    const int32_t cellWidth = style_->ScaleX(kCellWidth);
    int32_t height = 0;
    for (int32_t kind = 0; kind < kStyleKindTotal; ++kind) height += style_->ScaleY(CellHeight(kind));
    YBitmap target(YSize{cellWidth * kStates, height});
    target.Fill(0xFF303030);
    YDrawerToYBitmap bitmapDrawer(target);
    int32_t top = 0;
    for (int32_t kind = 0; kind < kStyleKindTotal; ++kind) {
      YControl& c = Make(kind, window_.Root());
      for (int32_t state = 0; state < kStates; ++state) {
        SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(state));
        SetState(c, state);
        c.UpdateGeometry();
        const YSize size = c.GetSize();
        const YPoint at{state * cellWidth + kMargin, top + kMargin};
        YOffsetDrawer drawer(&bitmapDrawer, at, size, &c, c.GetPaintState(), style_.get());
        YRect frame, content;
        EXPECT_NO_THROW(style_->UpdateInversion(c));
        EXPECT_NO_THROW(style_->PaintFrame(c, drawer));
        EXPECT_NO_THROW(style_->GetClientRects(c, frame, content));
        EXPECT_NO_THROW((void)style_->GetSizeForContent(c, {10, 10}, 0));
        EXPECT_NO_THROW((void)style_->GetFrameExtent(c));
      }
      delete &c;
      top += style_->ScaleY(CellHeight(kind));
    }
    return target;
  }

  const gui_test::YFontEngineHold engine_;
  gui_kit::YControlTestWindow window_{{400, 300}};
  double number_ = 0.6;
  YValueSetting value_{&number_, 0.0, 1.0};
  std::unique_ptr<YTexturedStyle> style_;
};

TEST_F(YTexturedStyleGalleryTest, TheDefaultStyleLoadsWithEveryLook) {
  LoadDefault(1.0);
  // The quoted values of the definition.
  EXPECT_EQ(style_->GetItemLooks().iconAlpha, 200);
  EXPECT_EQ(style_->GetItemLooks().parentCrossOffset, 2);
  EXPECT_EQ(style_->GetItemLooks().button.image.borderX, 9 / 2);  // oversampled 2: drawn at half
  // "knobindisplay" is there but not enabled: every knob takes the plain look.
  EXPECT_EQ(&style_->GetKnobLookFor(kStyleKindDisplay), &style_->GetKnobLook());
  EXPECT_EQ(&style_->GetKnobLookFor(kStyleKindControl), &style_->GetKnobLook());
  EXPECT_EQ(style_->GetKindRecord(kStyleKindButton).lookSet, &style_->GetItemLooks().button.image);
  // Knobs and rotators have a dial: a cap turned by the value over its track, and the value arc.
  for (YStyleKnob* look : {&style_->GetKnobLook(), &style_->GetRotatorLook()}) {
    EXPECT_EQ(look->hasArc, 1);
    EXPECT_EQ(look->hasBackground, 1);
    const YStyleState& cap = look->image.states[YStyleStateSet::kNormal];
    ASSERT_EQ(cap.images.Count(), 1);
    EXPECT_NE(cap.rotation, 0);
  }
  EXPECT_EQ(style_->GetKnobLook().image.states[YStyleStateSet::kNormal].firstImageSize.width / 2, 44);
  for (int32_t kind = 2; kind < kStyleKindTotal; ++kind)
    if (kind != kStyleKindStatic) {
      EXPECT_NE(style_->GetKindRecord(kind).lookSet, nullptr) << kind;
    }
}

TEST_F(YTexturedStyleGalleryTest, EveryKindPaintsInEveryStateAtBothFactors) {
  const struct Case {
    double resize;
    const char* reference;
  } cases[] = {{1.0, "textured-style-gallery-100"}, {1.5, "textured-style-gallery-150"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resize);
    LoadDefault(c.resize);
    const YBitmap gallery = Gallery();
    gui_kit::YControlTestWindow::ExpectBitmapMatchesReference(gallery, c.reference, 2, 0);
  }
}

// A knob's value text starts where the style's client area does, right after the 44-pixel dial and
// well inside the knob's height: the client area alone decides.
TEST_F(YTexturedStyleGalleryTest, AKnobsValueTextIsWhereTheClientAreaPutsIt) {
  LoadDefault(1.0);
  const YStyleInUse inUse(window_, *style_);
  YControl& c = Make(kStyleKindKnob, window_.Root());
  c.UpdateGeometry();
  auto& knob = static_cast<YKnob&>(c);
  const YRect client = knob.GetClientArea();
  EXPECT_GE(client.left, 43);  // the dial's columns are 0 to 43
  EXPECT_LT(client.left, knob.GetSize().height);
  EXPECT_TRUE(knob.IsOnValueText({client.left, client.top}));
  EXPECT_TRUE(knob.IsOnValueText({client.right, client.bottom}));
  EXPECT_FALSE(knob.IsOnValueText({client.left - 1, client.top}));
  EXPECT_FALSE(knob.IsOnValueText({client.left, client.bottom + 1}));
  delete &c;
}

}  // namespace textured_gallery_test
