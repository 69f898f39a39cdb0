// The envelope graph as a preset target: the saved element with its range, loading under the lock
// with one change event after it, the preset picture and the thumbnail painter behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YEnvelopeThumbnail.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/presets/YPresetManager.h"

namespace envelope_graph_presets_test {

using gui_kit::YControlTestWindow;

// A missing attribute comes back as NaN, which equals nothing, so an expected 0.0 such as "minx"
// cannot be met by an attribute that was never written.
double Attribute(const YXMLItem& item, const char* name) {
  const YXMLAttribute* a = item.FindAttribute(YHashedName(YString(name)));
  return a != nullptr ? a->GetValue().ToDouble() : std::nan("");
}

// Keeps the vertices of its line strips; a fixed size and opaque white style colours.
class YThumbnailRecorder : public drawer_test::YRecordingDrawer {
 public:
  int32_t GetWidth() const override { return 48; }
  int32_t GetHeight() const override { return 48; }
  // The style index is ignored, so whichever colour the painter asks for is opaque and a line
  // cannot be skipped as transparent.
  YColor& GetColor(YColor& out, int32_t) override { return out = 0xFFFFFFFFu; }
  // The overload with a point adds a vertex; the one without arguments ends the strip and is what
  // strips counts. The mode is overwritten per vertex, so the last one is kept.
  void LineToF(const YPointF& point, const YLineStyle& style) override {
    vertices.push_back(point);
    mode = style.mode;
  }
  void LineToF() override { ++strips; }
  std::vector<YPointF> vertices;
  int32_t strips = 0;
  YDrawMode mode = 0;
};

// Every PointsChanged: its index and whether the envelope's lock was held then.
struct YLoadLog : YEventReceiver {
  void On(const YEnvelopePointsChangedArgs& args) {
    indices.push_back(args.index);
    heldDuring.push_back(lock->IsHeldByCaller());
  }
  // Must be set before the callback is registered, because On dereferences it without a check.
  YLock* lock = nullptr;
  std::vector<int32_t> indices;
  std::vector<bool> heldDuring;
};

TEST(YEnvelopeGraphPresetsTest, SavedPresetCarriesTheRangeAndLoadsIntoAnotherGraph) {
  YEnvelopeGraph source;
  source.GetEnvelope()->AddPoint(0.0, 0.25);
  source.GetEnvelope()->AddPoint(1.0, 0.75).Type = 3;
  YXMLItem element;
  // The name passed is empty, and the element then carries neither a "name" nor an "info"
  // attribute, as the last two expectations require.
  ASSERT_TRUE(source.SavePreset(element, 0, nullptr, false, YString()));
  EXPECT_EQ(Attribute(element, "minx"), 0.0);
  EXPECT_EQ(Attribute(element, "maxx"), 1.0);
  EXPECT_EQ(Attribute(element, "miny"), 0.0);
  EXPECT_EQ(Attribute(element, "maxy"), 1.0);
  EXPECT_EQ(element.FindAttribute(YHashedName(YString("name"))), nullptr);
  EXPECT_EQ(element.FindAttribute(YHashedName(YString("info"))), nullptr);

  // Another graph showing an envelope of its owner, guarded by the owner's lock.
  YLock lock;
  YEnvelope shown;
  shown.OwnerLock = &lock;
  // This point has to disappear: loading replaces the content, so two points remain afterwards and
  // not three.
  shown.AddPoint(0.5, 0.5);
  YEnvelopeGraph target(&shown);
  YLoadLog log;
  log.lock = &lock;
  shown.PointsChanged.AddCallback(&log, &YLoadLog::On);
  ASSERT_TRUE(target.LoadPreset(element, nullptr));
  ASSERT_EQ(shown.GetPointCount(), 2);
  EXPECT_EQ(shown.GetPoint(1).Y, 0.75);
  EXPECT_EQ(shown.GetPoint(1).Type, 3);
  // Index -1 stands for the whole envelope, so two loaded points still give a single event. It
  // arrives with the lock released, which lets a receiver take the lock itself.
  EXPECT_EQ(log.indices, (std::vector<int32_t>{-1}));
  EXPECT_EQ(log.heldDuring, (std::vector<bool>{false}));
}

TEST(YEnvelopeGraphPresetsTest, PictureIsTheShapeInAFramedSquare) {
  YControlTestWindow window{{100, 100}};
  const struct {
    double y;
    int32_t row;  // where the flat line lies in a 48 x 48 picture
  } cases[] = {{0.0, 46}, {1.0, 0}};
  for (const auto& c : cases) {
    YEnvelopeGraph source;
    // Equal start and end values give a flat line. The 46 inner rows map y to 46 * (1 - y), so 0.0
    // lands in row 46 and 1.0 in row 0, on top of the frame.
    source.GetEnvelope()->ClearToPoint(c.y, c.y);
    YXMLItem element;
    source.SavePreset(element, 0, nullptr, false, YString());
    YEnvelopeGraph shown;
    YCaptionRef caption;
    // The element is both read and changed here: the call puts the picture into the caption and
    // sets the preset tree flag on the element.
    ASSERT_TRUE(shown.GetPresetName(element, caption, window.Root()));
    EXPECT_NE(element.GetFlags() & YXMLItem::kFlagPresetTree, 0);
    auto bitmap = std::static_pointer_cast<YBitmap>(caption.Get().GetOwnedObject());
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->Width(), 48);
    ASSERT_EQ(bitmap->Height(), 48);
    const YColor base = window.Root().GetStyleColor(4);
    // The background is the style colour with its top byte cleared. The frame has the same lower
    // 24 bits and about an eighth of the top byte: 255 gives (255 + 1) / 8 = 32, and 0 gives 0.
    const uint32_t background = base & 0x00FFFFFFu;
    const uint32_t frame = background | (((((base >> 24) + 1) / 8) & 0x3F) << 24);
    EXPECT_EQ(bitmap->Pixel(0, 0), frame);
    EXPECT_EQ(bitmap->Pixel(47, 20), frame);
    EXPECT_EQ(bitmap->Pixel(20, 47), frame);
    // The line covers its row from column 1 to 46 and leaves the rows beside it.
    for (int32_t x = 2; x <= 45; ++x) {
      // In row 0 the line must differ from the frame it covers, in row 46 from the plain
      // background. The row compared next lies two rows further in, 2 or 44, and the end columns 1
      // and 46 are left out.
      EXPECT_NE(bitmap->Pixel(x, c.row), c.row == 0 ? frame : background) << c.y << " at " << x;
      EXPECT_EQ(bitmap->Pixel(x, c.row == 0 ? 2 : 44), background) << c.y << " at " << x;
    }
  }

  // Set only after the loop, whose rows and columns hold for the unscaled 48 pixels; a factor of
  // 1.5 gives 48 * 1.5 = 72.
  window.Style().SetResizeFactor(1.5);
  YEnvelopeGraph shown;
  YXMLItem element;
  shown.SavePreset(element, 0, nullptr, false, YString());
  YCaptionRef caption;
  shown.GetPresetName(element, caption, window.Root());
  auto bitmap = std::static_pointer_cast<YBitmap>(caption.Get().GetOwnedObject());
  EXPECT_EQ(bitmap->Width(), 72);
  EXPECT_EQ(bitmap->Height(), 72);
}

TEST(YEnvelopeGraphPresetsTest, ThumbnailOfADamagedRangeDrawsNothing) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double minX, maxX, minY, maxY;
    bool drawn;
  } cases[] = {
      {0, 1, 0, 1, true},     {0, 1, 1, 0, true},  // an inverted y range is drawn upside down
      {0, 1, 0.5, 0.5, false}, {1, 1, 0, 1, false}, {1, 0, 0, 1, false},
      {kNaN, 1, 0, 1, false}, {0, kInf, 0, 1, false}, {0, 1, -kInf, 1, false},
  };
  for (const auto& c : cases) {
    YEnvelope envelope;
    envelope.AddPoint(0.0, 0.5);
    envelope.AddPoint(1.0, 0.5);
    envelope.MinX = c.minX, envelope.MaxX = c.maxX, envelope.MinY = c.minY, envelope.MaxY = c.maxY;
    YThumbnailRecorder drawer;
    PaintEnvelopeThumbnail(envelope, drawer, kDrawOverlay);
    // One vertex for each inner column, 1 to 46, makes 46, all in a single strip. A refused range
    // must not even end an empty strip, so both counts stay 0.
    EXPECT_EQ(drawer.vertices.size(), c.drawn ? 46u : 0u) << c.minX << " " << c.maxX << " " << c.minY << " " << c.maxY;
    EXPECT_EQ(drawer.strips, c.drawn ? 1 : 0);
    if (c.drawn) {
      EXPECT_EQ(drawer.mode, kDrawOverlay);
      EXPECT_EQ(drawer.vertices.front().x, 1.0);
      EXPECT_EQ(drawer.vertices.back().x, 46.0);
      // A value of 0.5 is at half height in both range orders, 46 * (1 - 0.5) = 23, so one
      // expectation serves the upright and the inverted case.
      EXPECT_DOUBLE_EQ(drawer.vertices[10].y, 23.0);
    }
  }
}

TEST(YEnvelopeGraphPresetsTest, EnvelopeEditorsShareOnePresetSet) {
  YControlTestWindow window{{100, 100}};  // installs the clipboard of the test
  YEnvelopeGraph first, second;
  first.GetEnvelope()->AddPoint(0.0, 0.1);
  first.GetEnvelope()->AddPoint(0.4, 0.9).Curvature = 0.5;
  first.GetEnvelope()->AddPoint(1.0, 0.3);
  second.GetEnvelope()->AddPoint(0.5, 0.5);
  YPresetManager one, two;
  // Both managers are given their store name by this call, not by the test; equal names lead to
  // the same preset file.
  SetEnvelopePresetTarget(one, first, nullptr);
  SetEnvelopePresetTarget(two, second, nullptr);
  EXPECT_EQ(one.StoreName.ToUTF8(), "yenvelope");
  EXPECT_EQ(one.GetPresetFileName().ToUTF8(), two.GetPresetFileName().ToUTF8());
  // The copy is taken from the first graph through its manager, and the paste loads it into the
  // second, whose single point gives way to the three copied ones, curvature included.
  ASSERT_TRUE(one.ClipboardCopy(nullptr));
  ASSERT_TRUE(two.ClipboardPaste(nullptr));
  const YEnvelope& pasted = *second.GetEnvelope();
  ASSERT_EQ(pasted.GetPointCount(), 3);
  EXPECT_EQ(pasted.GetPoint(1).X, 0.4);
  EXPECT_EQ(pasted.GetPoint(1).Curvature, 0.5);

  // The same set in other letter case keeps the cached presets; another set drops them.
  two.Tree.AppendSubitem(YString("preset"));
  SetEnvelopePresetTarget(two, second, nullptr);
  two.SetTarget(&second, YString("YEnvelope"), nullptr, YString());
  EXPECT_EQ(two.Tree.GetSubitemCount(), 1);
  two.SetTarget(&second, YString("ycolor"), nullptr, YString());
  EXPECT_EQ(two.Tree.GetSubitemCount(), 0);
}

TEST(YEnvelopeGraphPresetsTest, ExchangeAddressIsThePathWithoutAHost) {
  // The host is static and shared by all managers, so the test requires it empty at the start and
  // empties it again at the end; otherwise later tests would see its address.
  ASSERT_TRUE(YPresetManager::GetExchangeHost().IsEmpty());
  EXPECT_EQ(YPresetManager().ExchangeAddress.ToUTF8(), "/yonlinepresetexchangev11.php");
  YPresetManager::SetExchangeHost(YString("https://presets.example"));
  // A new manager is made after each change of host, so the address is checked as construction
  // sets it: the host followed directly by the path, which brings its own leading slash.
  EXPECT_EQ(YPresetManager().ExchangeAddress.ToUTF8(), "https://presets.example/yonlinepresetexchangev11.php");
  YPresetManager::SetExchangeHost(YString());
}

}  // namespace envelope_graph_presets_test
