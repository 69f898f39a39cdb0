// The sample graph: when its picture is rendered again, what the view and the display settings put
// into it (frames, amplitudes, channels, colours, level mode) and the length text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YSampleGraph.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/audiofile/YSampleBuffer.h"
#include "support/YTeardownLog.h"

namespace sample_graph_test {

using gui_kit::YControlTestWindow;

constexpr YColor kTransparent = 0x00FFFFFFu;

// Style colour n answers colours[n]; texts are recorded with their code, colour and content.
class YSampleDrawer : public drawer_test::YRecordingDrawer {
 public:
  YFont* font = nullptr;
  YColor styleColour = 0xFF102030;

  YFont* GetFont(int32_t) override { return font; }
  YColor& GetColor(YColor& out, int32_t) override {
    out = styleColour;
    return out;
  }
  void AlignedTextOut(const YFont*, const YRect&, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode) override {
    texts.push_back("c" + std::to_string(flags) + " " + drawer_test::Hex(colour) + " [" + text.ToUTF8() + "]");
  }
  std::vector<std::string> texts;
};

// channels x length frames at rate; value(channel, frame).
template <typename F>
void Fill(YSampleBuffer& buffer, int32_t channels, int32_t length, double rate, F value) {
  buffer.Setup(channels, rate, length, YClearSamples::Yes);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < length; ++i) buffer.Channel(c)[i] = static_cast<float>(value(c, i));
}

std::vector<uint32_t> Pixels(const YBitmap& image) {
  const uint32_t* p = image.Pixels();
  return p == nullptr ? std::vector<uint32_t>() : std::vector<uint32_t>(p, p + int64_t{image.Width()} * image.Height());
}

// The rows of column x that the render touched.
std::vector<int32_t> TouchedRows(const YBitmap& image, int32_t x) {
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < image.Height(); ++y)
    if (image.Pixels()[int64_t{y} * image.Width() + x] != kTransparent) rows.push_back(y);
  return rows;
}

// An editor without axes whose graph area is the whole 200 x 101 control, showing graph.
class YSampleGraphTest : public ::testing::Test {
 protected:
  YSampleGraphTest() {
    drawer.font = window.Style().GetFont(3, nullptr);
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    editor = new YGraphEditor(&window.Root(), YString("Graph"));
    editor->HideAxes();
    editor->SetPosition({0, 0});
    editor->SetSize({200, 101});
    editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    editor->UpdateAppearance();
    graph.Sample = &buffer;
    editor->AddGraphObject(graph, YGraphRangeSource::Editor);
  }
  ~YSampleGraphTest() override { delete editor; }

  void Zoom(double minX, double maxX, double minY, double maxY) {
    editor->SetViewRange(minX, maxX, minY, maxY);
    editor->UpdateLayout();
  }
  void Paint() { graph.Paint(*editor, drawer); }
  int32_t AreaWidth() const { return static_cast<int32_t>(editor->GetGraphArea().Width()); }
  int32_t AreaHeight() const { return static_cast<int32_t>(editor->GetGraphArea().Height()); }

  YControlTestWindow window{{240, 140}};
  YSampleBuffer buffer;
  YSampleGraph graph;  // declared before the editor's deletion runs: the editor goes first
  YSampleDrawer drawer;
  YGraphEditor* editor = nullptr;
};

TEST_F(YSampleGraphTest, StartsWithItsDefaults) {
  const YSampleGraph fresh;
  EXPECT_FLOAT_EQ(fresh.GetAlphaFactor(), 0.75f);
  EXPECT_EQ(fresh.GetColorIndex(), 1);
  EXPECT_EQ(fresh.GetColor() >> 24, 0u);
  EXPECT_EQ(fresh.DisplayFlags, YSampleGraph::kOutOfDate);
  EXPECT_EQ(fresh.LevelMinimum, -140.0);
  EXPECT_EQ(fresh.LevelMaximum, 0.0);
  EXPECT_EQ(fresh.LengthFont, 4);
  EXPECT_EQ(fresh.Unipolar, 0);
  EXPECT_EQ(fresh.Channel, -1);
  EXPECT_EQ(fresh.Sample, nullptr);
}

TEST_F(YSampleGraphTest, RendersOncePerViewChangeNotPerPaint) {
  Fill(buffer, 1, 4000, 48000.0, [](int32_t, int32_t i) { return std::sin(0.05 * i); });
  Paint();
  ASSERT_EQ(graph.GetImage().Width(), AreaWidth());
  ASSERT_EQ(graph.GetImage().Height(), AreaHeight());
  const std::vector<uint32_t> sine = Pixels(graph.GetImage());
  EXPECT_EQ(drawer.Drawn().size(), 1u);
  EXPECT_EQ(drawer.Drawn()[0], "StretchBlt " + drawer_test::Text(editor->GetGraphArea()) + " <- 0,0," +
                                   std::to_string(AreaWidth() - 1) + "," + std::to_string(AreaHeight() - 1) +
                                   " a191 m1");

  // New samples without Invalidate: paints keep the picture of the view.
  Fill(buffer, 1, 4000, 48000.0, [](int32_t, int32_t) { return 0.0; });
  Paint();
  Paint();
  EXPECT_EQ(Pixels(graph.GetImage()), sine);

  // A view change renders once, then paints keep that picture again.
  Zoom(0.0, 0.5, 0.0, 1.0);
  Paint();
  const std::vector<uint32_t> silence = Pixels(graph.GetImage());
  EXPECT_NE(silence, sine);
  Fill(buffer, 1, 4000, 48000.0, [](int32_t, int32_t i) { return std::sin(0.05 * i); });
  Paint();
  EXPECT_EQ(Pixels(graph.GetImage()), silence);
  graph.Invalidate();
  Paint();
  EXPECT_NE(Pixels(graph.GetImage()), silence);
}

TEST_F(YSampleGraphTest, ChannelAtTheChannelCountFreesTheImage) {
  Fill(buffer, 2, 4000, 48000.0, [](int32_t c, int32_t) { return c == 0 ? 0.5 : -0.5; });
  graph.Channel = 1;
  Paint();
  ASSERT_GT(graph.GetImage().Width(), 0);
  // The view of channel 1 alone: its samples in the first channel's colour, at -0.5.
  const int32_t x = AreaWidth() / 2;
  EXPECT_EQ(TouchedRows(graph.GetImage(), x), std::vector<int32_t>{75});

  graph.Channel = 2;
  graph.Invalidate();
  drawer.calls.clear();
  Paint();
  EXPECT_EQ(graph.GetImage().Width(), 0);
  EXPECT_TRUE(drawer.Drawn().empty());
}

// The waveform over the view's Y fractions: amplitudes -1 .. 1 unless unipolar.
TEST_F(YSampleGraphTest, DefaultFlagsSpreadAmplitudesOverTheYFractions) {
  struct Case {
    double value;
    double minY, maxY;
    int32_t unipolar;
    int32_t row;  // of 0 .. 100, top down
  };
  // The value axis spans all 101 rows (the lowest amplitude lies just below the last one); rows
  // are truncated.
  const Case cases[] = {
      {1.0, 0.0, 1.0, 0, 0},   {0.5, 0.0, 1.0, 0, 25},  {0.0, 0.0, 1.0, 0, 50},  {-0.5, 0.0, 1.0, 0, 75},
      {0.5, 0.5, 1.0, 0, 50},  {-0.5, 0.0, 0.5, 0, 50}, {0.25, 0.0, 1.0, 1, 75}, {0.75, 0.0, 1.0, 1, 25},
  };
  ASSERT_EQ(AreaHeight(), 101);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " over " + std::to_string(c.minY) + ".." + std::to_string(c.maxY));
    Fill(buffer, 1, 8 * AreaWidth(), 48000.0, [&](int32_t, int32_t) { return c.value; });
    graph.Unipolar = c.unipolar;
    Zoom(0.0, 1.0, c.minY, c.maxY);
    Paint();
    // From the second column: the first joins the waveform to the zero line before it.
    for (const int32_t x : {1, AreaWidth() / 2, AreaWidth() - 1})
      EXPECT_EQ(TouchedRows(graph.GetImage(), x), std::vector<int32_t>{c.row}) << "column " << x;
  }
  // Full scale in every column (+1 and -1 in turn) fills the area from top to bottom.
  Fill(buffer, 1, 8 * AreaWidth(), 48000.0, [](int32_t, int32_t i) { return (i & 1) != 0 ? 1.0 : -1.0; });
  graph.Unipolar = 0;
  Zoom(0.0, 1.0, 0.0, 1.0);
  Paint();
  for (const int32_t x : {0, AreaWidth() / 2, AreaWidth() - 1})
    EXPECT_EQ(TouchedRows(graph.GetImage(), x).size(), static_cast<size_t>(AreaHeight())) << "column " << x;
}

TEST_F(YSampleGraphTest, EmptyBufferRendersTransparent) {
  buffer.Setup(2, 48000.0, 0, YClearSamples::Yes);
  graph.DisplayFlags |= YSampleGraph::kShowLength;
  Paint();
  ASSERT_EQ(graph.GetImage().Width(), AreaWidth());
  for (const uint32_t pixel : Pixels(graph.GetImage())) ASSERT_EQ(pixel, kTransparent);
  EXPECT_EQ(drawer.texts, std::vector<std::string>{"c2 FF102030 [0.000]"});
}

// The length text top right, in the object's colour made opaque; no text at a rate it cannot divide by.
TEST_F(YSampleGraphTest, LengthTextReadsSecondsAndMilliseconds) {
  struct Case {
    int32_t frames;
    double rate;
    const char* text;  // null: none
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {48000, 48000.0, "1.000"}, {66150, 44100.0, "1.500"}, {1, 48000.0, "0.000"}, {48000, 1000.0, "48.000"},
      {48000, 0.0, nullptr},     {48000, -48000.0, nullptr}, {48000, nan, nullptr}, {48000, inf, nullptr},
      {48000, 1e-300, nullptr},
  };
  graph.DisplayFlags |= YSampleGraph::kShowLength;
  graph.SetColor(0x40FF0000);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " at " + std::to_string(c.rate));
    buffer.Setup(1, 48000.0, c.frames, YClearSamples::Yes);
    buffer.SetSampleRate(c.rate);
    drawer.texts.clear();
    Paint();
    if (c.text == nullptr) {
      EXPECT_TRUE(drawer.texts.empty());
    } else {
      EXPECT_EQ(drawer.texts, std::vector<std::string>{std::string("c2 FFFF0000 [") + c.text + "]"});
    }
  }
}

TEST_F(YSampleGraphTest, LevelModeFillsTheImageWithTasksMadeOnce) {
  Fill(buffer, 1, 48000, 48000.0, [](int32_t, int32_t i) { return 0.5 * std::sin(0.13 * i); });
  graph.DisplayFlags |= YSampleGraph::kLevelMode;
  Paint();
  const int32_t tasks = graph.GetAnalyzer().GetTaskCount();
  ASSERT_GE(tasks, 1);
  const auto* firstTask = graph.GetAnalyzer().GetTask(0);
  for (const uint32_t pixel : Pixels(graph.GetImage())) ASSERT_NE(pixel, kTransparent);

  Zoom(0.25, 0.75, 0.0, 0.5);
  Paint();
  EXPECT_EQ(graph.GetAnalyzer().GetTaskCount(), tasks);
  EXPECT_EQ(graph.GetAnalyzer().GetTask(0), firstTask);
  EXPECT_EQ(graph.GetAnalyzer().FirstSample, 12000);
  EXPECT_EQ(graph.GetAnalyzer().LastSample, 36000);
  EXPECT_EQ(graph.GetAnalyzer().FrequencyEnd, 0.5);
  for (const uint32_t pixel : Pixels(graph.GetImage())) ASSERT_NE(pixel, kTransparent);
}

// A graph that rendered levels goes with its analyser and the analyser's tasks, after its own part
// and while the editor still lists it, which the graph object's part then leaves.
TEST_F(YSampleGraphTest, TeardownReleasesTheAnalyserAfterTheGraphsOwnPart) {
  Fill(buffer, 1, 4800, 48000.0, [](int32_t, int32_t i) { return 0.5 * std::sin(0.13 * i); });
  auto* levels = new YSampleGraph;
  levels->Sample = &buffer;
  levels->DisplayFlags |= YSampleGraph::kLevelMode;
  editor->AddGraphObject(*levels, YGraphRangeSource::Editor);
  levels->Paint(*editor, drawer);
  ASSERT_GE(levels->GetAnalyzer().GetTaskCount(), 1);
  ASSERT_GT(levels->GetImage().Width(), 0);
  test_support::YTeardownLog trace;
  delete levels;
  EXPECT_EQ(trace.Only({"YSampleGraph", "YFrameAnalyzer"}), (std::vector<std::string>{"YSampleGraph", "YFrameAnalyzer"}));
  Paint();  // the editor no longer lists it
}

// Even channels in colour A, odd ones in B: an own colour and its hue turned by 40 of 256, else
// red and green at the style colour's brightness, at least 64.
TEST_F(YSampleGraphTest, ChannelColoursFollowTheOwnColourOrTheStyleBrightness) {
  struct Case {
    uint32_t own;
    YColor style;
    uint32_t a, b;  // 0xRRGGBB
  };
  const Case cases[] = {
      {0xFFFF0000u, 0xFF102030u, 0xFF0000u, 0xFFF000u},  // hue 40: sector 0, green 240
      {0x80FF0000u, 0xFF102030u, 0xFF0000u, 0xFFF000u},  // the own alpha does not matter
      {0x00FFFFFFu, 0xFF102030u, 0x400000u, 0x004010u},  // value 48 raised to 64
      {0x00FFFFFFu, 0xFFC0C0C0u, 0xC00000u, 0x00C030u},
  };
  Fill(buffer, 2, 8 * AreaWidth(), 48000.0, [](int32_t c, int32_t) { return c == 0 ? 0.5 : -0.5; });
  const int32_t x = AreaWidth() / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(drawer_test::Hex(c.own) + " " + drawer_test::Hex(c.style));
    graph.SetColor(c.own);
    drawer.styleColour = c.style;
    graph.Invalidate();
    Paint();
    const YBitmap& image = graph.GetImage();
    ASSERT_EQ(TouchedRows(image, x), (std::vector<int32_t>{25, 75}));
    EXPECT_EQ(image.Pixels()[25 * image.Width() + x] & 0xFFFFFFu, c.a);
    EXPECT_EQ(image.Pixels()[75 * image.Width() + x] & 0xFFFFFFu, c.b);
  }
}

}  // namespace sample_graph_test
