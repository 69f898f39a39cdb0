// The border layout: margins read from a description, never a negative rest.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YBorderLayout.h"

namespace {

using gui_test::Plain;
using gui_test::YControlWorld;

TEST(YBorderLayoutTest, ReadsTheMarginsAndNeverLeavesANegativeRest) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> attributes;
    int32_t left, top, right, bottom;
    YRect rest;  // of (0, 0, 14, 14)
  };
  const Case cases[] = {
      {{{"x1", "10"}, {"x2", "10"}}, 10, 0, 10, 0, {10, 0, 10, 14}},
      {{{"y1", "5"}}, 0, 5, 0, 5, {0, 5, 14, 9}},
      {{{"y1", "5"}, {"y2", "9"}}, 0, 5, 0, 9, {0, 5, 14, 5}},
      {{{"y1", "20"}}, 0, 20, 0, 20, {0, 20, 14, 20}},
  };
  for (const Case& c : cases) {
    YControlWorld world;
    std::unique_ptr<YControl> owner(Plain(new YControl(&world.Root(), YString("Owner"))));
    auto* border = new YBorderLayout(*owner, 0, 0, 0, 0);
    YXMLItem element;
    for (const auto& [name, value] : c.attributes)
      element.SetAttribute(YHashedName(YString::FromUTF8(name)), YVariant(YString::FromUTF8(value)));
    border->ReadProperties(element);
    EXPECT_EQ((std::vector<int32_t>{border->GetLeft(), border->GetTop(), border->GetRight(), border->GetBottom()}),
              (std::vector<int32_t>{c.left, c.top, c.right, c.bottom}));
    YRect rect{0, 0, 14, 14};
    EXPECT_EQ(border->Arrange(rect, *owner), c.rest);
  }
}

TEST(YBorderLayoutTest, ReadsTheBaseAttributesAndPlacesNoChild) {
  YControlWorld world;
  std::unique_ptr<YControl> owner(Plain(new YControl(&world.Root(), YString("Owner"))));
  auto* border = new YBorderLayout(*owner, 2, 3, 4, 5);
  YXMLItem element;
  element.SetAttribute(YHashedName(YString("layoutspace")), YVariant(YString("6")));
  element.SetAttribute(YHashedName(YString("deflayoutborderx")), YVariant(YString("3")));
  border->ReadProperties(element);
  EXPECT_EQ(border->GetSpace(), 6);
  EXPECT_EQ(border->GetDefaultBorder(), (YSize{3, -1}));
  EXPECT_EQ(border->GetBottom(), 3);  // a description's bottom follows its top

  YControl* child = Plain(new YControl(owner.get(), YString("Child")));
  border->AddControlNoSpace(*child);
  EXPECT_TRUE(border->GetControls().empty());
  EXPECT_FALSE(child->HasFlag(YControlFlag::IsClientControl));

  MeasureTotals totals;
  border->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.usedX, 2 + 4);
  EXPECT_EQ(totals.usedY, 3 + 3);
  EXPECT_EQ(totals.needX, 0);
  EXPECT_EQ(totals.needY, 6);
}

}  // namespace
