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
#include "gui/style/YStyleTestDefinition.h"
#include "model/parameters/YSetting.h"

namespace textured_gallery_test {

// One cell per kind and state; the four states side by side.
constexpr int32_t kCellWidth = 72;
constexpr int32_t kCellHeight = 40;
constexpr int32_t kStates = 4;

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
        auto* box = new YCheckBox(&parent, name, YCaptionRef());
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
      case kStyleKindKnob:
        c = new YKnob(&parent, name, &value_, false);
        break;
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
    c->SetSize({kCellWidth - 4, kCellHeight - 4});
    return *c;
  }
  static void SetState(YControl& c, int32_t state) {
    c.SetFlag(YControlFlag::Enabled, state != 3);
    c.SetFlag(YControlFlag::ShowsHover, true);
    c.SetFlag(YControlFlag::MouseInside, state == 1 || state == 2);
    c.SetFlag(YControlFlag::ShowsPressed, true);
    c.SetFlag(YControlFlag::MousePressed, state == 2);
  }
  // Every kind in every state: frames painted, inversion updated and sizes asked.
  YBitmap Gallery() {
    YBitmap target(YSize{kCellWidth * kStates, kCellHeight * kStyleKindTotal});
    target.Fill(0xFF303030);
    YDrawerToYBitmap bitmapDrawer(target);
    for (int32_t kind = 0; kind < kStyleKindTotal; ++kind) {
      YControl& c = Make(kind, window_.Root());
      for (int32_t state = 0; state < kStates; ++state) {
        SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(state));
        SetState(c, state);
        const YSize size = c.GetSize();
        const YPoint at{state * kCellWidth + 2, kind * kCellHeight + 2};
        YOffsetDrawer drawer(&bitmapDrawer, at, size, &c, c.GetPaintState(), style_.get());
        YRect frame, content;
        EXPECT_NO_THROW(style_->UpdateInversion(c));
        EXPECT_NO_THROW(style_->PaintFrame(c, drawer));
        EXPECT_NO_THROW(style_->GetClientRects(c, frame, content));
        EXPECT_NO_THROW((void)style_->GetSizeForContent(c, {10, 10}, 0));
        EXPECT_NO_THROW((void)style_->GetFrameExtent(c));
      }
      delete &c;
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

}  // namespace textured_gallery_test
