// The stored view range of a graph: what saving writes (only what differs from the whole range),
// how loading repairs inverted, too large and non-finite values, and that no empty item is left.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "model/graph/YGraphRange.h"

namespace {

const YXMLItem* ZoomItem(const YXMLItem& root) { return root.FindSubitem(YString("Zoom")); }

bool HasRangeKey(const YXMLItem& item, const char* key) {
  return item.FindAttribute(YHashedName(YString(key))) != nullptr;
}

}  // namespace

TEST(YGraphRangeTest, SavingWritesOnlyWhatDiffersFromTheWholeRange) {
  {
    YXMLItem root(YString("Settings"));
    YGraphRange whole;
    StoreGraphRange(whole, YStoreContext{YStoreContext::kSaving, &root}, "Zoom");
    EXPECT_EQ(ZoomItem(root), nullptr);
  }
  YXMLItem root(YString("Settings"));
  YGraphRange range{0.25, 1.0, 0.0, 0.5, false, true};
  StoreGraphRange(range, YStoreContext{YStoreContext::kSaving, &root}, "Zoom");
  const YXMLItem* zoom = ZoomItem(root);
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(HasRangeKey(*zoom, "MinX"));
  EXPECT_FALSE(HasRangeKey(*zoom, "MaxX"));
  EXPECT_FALSE(HasRangeKey(*zoom, "MinY"));
  EXPECT_TRUE(HasRangeKey(*zoom, "MaxY"));
  EXPECT_FALSE(HasRangeKey(*zoom, "LX"));
  ASSERT_TRUE(HasRangeKey(*zoom, "LY"));
  EXPECT_EQ(zoom->FindAttribute(YHashedName(YString("LY")))->GetValue().ToInt32(), 1);

  YGraphRange read{0.5, 0.6, 0.5, 0.6, true, false};
  StoreGraphRange(read, YStoreContext{0, &root}, "Zoom");
  EXPECT_EQ(read.MinX, 0.25);
  EXPECT_EQ(read.MaxX, 1.0);
  EXPECT_EQ(read.MinY, 0.0);
  EXPECT_EQ(read.MaxY, 0.5);
  EXPECT_FALSE(read.LX);
  EXPECT_TRUE(read.LY);
}

TEST(YGraphRangeTest, LoadingRepairsWhatNoViewCanShow) {
  const struct {
    const char* xml;
    double minX, maxX, minY, maxY;
  } cases[] = {
      {"<Settings/>", 0.0, 1.0, 0.0, 1.0},
      {"<Settings><Zoom MinX=\"0.6\" MaxX=\"0.2\"/></Settings>", 0.6, 0.6 + 1e-10, 0.0, 1.0},
      // The minimum is capped first; the maximum then stays at 1, however little that leaves.
      {"<Settings><Zoom MinX=\"1\" MaxY=\"3\" MinY=\"0.5\"/></Settings>", 0.9999999999, 1.0, 0.5, 1.0},
      // A view left of the data starts at it; a huge maximum is capped, never raises the minimum.
      {"<Settings><Zoom MinX=\"-5\" MaxX=\"0.5\" MinY=\"1e300\"/></Settings>", 0.0, 0.5, 0.9999999999, 1.0},
      {"<Settings><Zoom MaxX=\"1e300\" MinY=\"-5\" MaxY=\"-3\"/></Settings>", 0.0, 1.0, 0.0, 1e-10},
  };
  for (const auto& c : cases) {
    YXMLItem root;
    settings_test::ParseInto(root, c.xml);
    YGraphRange range{0.3, 0.4, 0.3, 0.4, true, true};
    StoreGraphRange(range, YStoreContext{0, &root}, "Zoom");
    EXPECT_EQ(range.MinX, c.minX) << c.xml;
    EXPECT_EQ(range.MaxX, c.maxX) << c.xml;
    EXPECT_EQ(range.MinY, c.minY) << c.xml;
    EXPECT_EQ(range.MaxY, c.maxY) << c.xml;
    EXPECT_FALSE(range.LX || range.LY) << c.xml;
    // A missing item is made to be read and removed again.
    if (std::string(c.xml) == "<Settings/>") {
      EXPECT_EQ(ZoomItem(root), nullptr);
    }
  }
}

TEST(YGraphRangeTest, NumbersThatAreNotFiniteLoadAsTheWholeRange) {
  const double inf = std::numeric_limits<double>::infinity();
  YXMLItem root(YString("Settings"));
  YXMLItem& zoom = root.GetSubitem(YString("Zoom"));
  zoom.SetAttribute(YHashedName(YString("MinX")), YVariant(std::nan("")));
  zoom.SetAttribute(YHashedName(YString("MaxX")), YVariant(inf));
  zoom.SetAttribute(YHashedName(YString("MinY")), YVariant(-inf));
  zoom.SetAttribute(YHashedName(YString("MaxY")), YVariant(0.25));
  YGraphRange range{0.3, 0.4, 0.3, 0.4, false, false};
  StoreGraphRange(range, YStoreContext{0, &root}, "Zoom");
  EXPECT_EQ(range.MinX, 0.0);
  EXPECT_EQ(range.MaxX, 1.0);
  EXPECT_EQ(range.MinY, 0.0);
  EXPECT_EQ(range.MaxY, 0.25);
}

