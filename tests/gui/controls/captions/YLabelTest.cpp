// Labels: beside a stretching control a label keeps its natural width plus the style's
// "LabelSpace"; statics keep theirs unless told to stretch.
#include "gui/controls/captions/YLabel.h"

#include <gtest/gtest.h>

#include "gui/controls/captions/YStatic.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLinearLayout.h"

namespace {

using gui_kit::YControlTestWindow;

// The natural width of control's caption, measured as the control measures it.
int32_t CaptionWidthOf(YCaptionControl& control) {
  YMeasuringDrawer measuring(control);
  int32_t width = 0, height = 0;
  // The control's own reference is passed along with the caption it leads to, so the result can be
  // compared with the control's layout.
  control.GetCaptionRef().Get().GetSize(control.GetCaptionRef(), measuring.Get(), width, height);
  return width;
}

TEST(YLabelTest, ALabelBeforeAStretchingControlKeepsItsWidthPlusTheLabelSpace) {
  YControlTestWindow window({300, 40});
  // The style gets a known label space, so that the 9 in the checks does not depend on its
  // default.
  window.Style().SetMetric(YLabel::kMetricLabelSpace, 9);
  auto* row = new YLinearLayout(window.Root(), YLinearLayout::kHorizontal);
  // Alignment 24 combines vertical centring with the single-line bit. The caption cannot wrap, so
  // its minimum width is that of the whole line.
  auto* label = new YLabel(&window.Root(), YString("GainLabel"), YCaptionRef(YString("Gain"), 24));
  // Sized by its content and not kept at its aspect, as a description's label is.
  label->SetFlag(YControlFlag::AutoMinimumWidth, true);
  label->SetFlag(YControlFlag::AutoMinimumHeight, true);
  label->SetFlag(YControlFlag::LayoutSaveRatioX, false);
  label->SetFlag(YControlFlag::LayoutSaveRatioY, false);
  auto* field = new YControl(&window.Root(), YString("Gain"));
  // The field is the one that stretches; the label's ratio stays 0 in both directions, as checked
  // below.
  field->SetLayoutRatio({100, 100});
  row->AddControlNoSpace(*label);
  row->AddControlNoSpace(*field);
  // Brings the label's layout values up to date before the window lays out its tree and uses them.
  label->UpdateLayoutTreePass();
  window.Layout();
  const int32_t text = CaptionWidthOf(*label);
  // With a width of 0 the checks below would hold for a label that shows nothing.
  ASSERT_GT(text, 0);
  EXPECT_EQ(label->GetLayoutRatio(), (YSize{0, 0}));
  EXPECT_EQ(label->GetLayoutPlacement(), 1);
  YSize minimum, preferred;
  label->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum.width, text + 9);
  EXPECT_EQ(label->GetSize().width, text + 9);
  // The row adds no space of its own, so the whole distance between the text and the field is the
  // label space.
  EXPECT_EQ(field->GetPosition().x, text + 9);
  EXPECT_GT(field->GetSize().width, 200);
}

TEST(YLabelTest, StaticsKeepTheirNaturalWidthUnlessTheyStretch) {
  YControlTestWindow window({300, 40});
  // The last argument decides whether the static stretches, which gives a width ratio of 100 in
  // place of 0.
  auto* fixed = new YStatic(&window.Root(), YString("A"), YCaptionRef(YString("A"), 24), false);
  auto* stretching = new YStatic(&window.Root(), YString("B"), YCaptionRef(YString("B"), 24), true);
  EXPECT_EQ(fixed->GetLayoutRatio().width, 0);
  EXPECT_EQ(stretching->GetLayoutRatio().width, 100);
  for (YStatic* s : {fixed, stretching}) {
    EXPECT_EQ(s->GetOpacity(), YStatic::kOpacity);
    EXPECT_EQ(s->GetControlType(), YStatic::kControlType);
    EXPECT_FALSE(s->HasFlag(YControlFlag::TabStop));
    EXPECT_TRUE(s->HasFlag(YControlFlag::Passive));
  }
}

TEST(YLabelTest, TwoLabelledControlsOnAParentWithoutLayoutsShareOneTwoColumnGrid) {
  YControlTestWindow window({300, 80});
  YControl& parent = window.Root();
  auto* gain = new YControl(&parent, YString("Gain"));
  // Starts from 0 in both directions, so the check below can tell that only the width was changed.
  gain->SetLayoutRatio({0, 0});
  auto* pan = new YControl(&parent, YString("Pan"));
  YLabel* gainLabel = AddControlWithLabel(parent, YCaptionRef(YString("Gain"), 24), *gain);
  // The second call has to find the grid that the first one made and add a row to it, not a second
  // layout.
  YLabel* panLabel = AddControlWithLabel(parent, YCaptionRef(YString("Pan"), 24), *pan);
  ASSERT_EQ(parent.GetLayouts().size(), 1u);
  const auto* grid = dynamic_cast<const YGridLayout*>(parent.GetLayouts()[0]);
  // The cast gives null for any other kind of layout, so this stops the test before the grid is
  // used.
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnCount(), 2);
  // Reading order: label, control, label, control.
  EXPECT_EQ(grid->GetCell(0, 0).control, gainLabel);
  // Cells are addressed by row and then column, so each call fills one row.
  EXPECT_EQ(grid->GetCell(0, 1).control, gain);
  EXPECT_EQ(grid->GetCell(1, 0).control, panLabel);
  EXPECT_EQ(grid->GetCell(1, 1).control, pan);
  EXPECT_EQ(gainLabel->GetName().ToUTF8(), "GainLabel");
  EXPECT_EQ(gainLabel->GetParent(), &parent);
  EXPECT_EQ(gainLabel->GetLayoutRatio(), (YSize{0, 0}));
  EXPECT_EQ(gain->GetLayoutRatio(), (YSize{100, 0}));  // the spare width; the height as it was
  EXPECT_EQ(gain->GetAttachedLabel(), gainLabel);
  EXPECT_EQ(pan->GetAttachedLabel(), panLabel);
  delete panLabel;  // the link learns of it
  // The control must drop its pointer when the label is destroyed; otherwise it would keep the
  // address of a deleted object.
  EXPECT_EQ(pan->GetAttachedLabel(), nullptr);
}

}  // namespace
