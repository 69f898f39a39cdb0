// The product module's own editor on the X server DISPLAY names (label "x11", run under Xvfb),
// through the VST2 and the VST3 test hosts, driven as a user's hand drives it: pointer and keys
// through XTest, the result read back through the host interface and from the window's pixels.
// The host idles the editor and plays a block after every step, as a host's loop does; every idle
// runs under X11TestHost::RunFreeingHeldThread, so a plug-in that holds the host's thread in a loop
// of its own fails the case instead of hanging the run.
//
// Places are the layout's (product/data/description.xml, 1948 x 1250) at the window's default
// 974 x 625: half the layout's numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hosts/X11TestHost.h"
#include "hosts/stress/CorvaneStressHost.h"

namespace {

using Format = CorvaneStressHost::Format;
using Key = X11TestHost::Key;

constexpr int32_t kWidth = 974, kHeight = 625;

struct Point {
  int32_t x, y;
};
struct Box {
  int32_t x, y, width, height;
};

// Where nothing but the background is: the top bar between redo and the preset arrows.
constexpr Point kBackground{250, 25};
constexpr Point kBypass{792, 27};  // BYPASS, 1520,41 + 128 x 26
constexpr Box kBypassBox{762, 22, 60, 10};
constexpr Point kEqOn{468, 79};  // the equalizer's ON switch, 877,108 + 120 x 100
constexpr Box kEqOnBox{445, 60, 46, 38};
constexpr int32_t kEqOnRow = 5;
constexpr Point kInputKnob{131, 207};  // preamp Input, 109,260 + 154
constexpr Point kLowGainKnob{250, 211};  // British equalizer Low shelf gain, 417,340 + 166
constexpr Box kLowGainBox{214, 175, 72, 72};
constexpr int32_t kLowGainRow = 7;

// A section's style selector (BRUSGE, 235 x 68 per state: BR, US, GE left to right) and, where the
// style brings a panel of its own, a place of that panel clear of knobs and labels.
struct Selector {
  const char* section;
  int32_t row;
  int32_t left;  // the strip's left edge in the window
  bool hasPanel;
  Box probe;
};
constexpr int32_t kSelectorY = 74;  // (114 + 34) / 2
const std::array<Selector, 3> kSelectors = {{
    {"preamp", 3, 34, false, {}},
    {"equalizer", 4, 201, true, {265, 285, 20, 20}},   // 530..570 x 570..610: between the knob rows
    {"compressor", 34, 535, true, {540, 240, 50, 30}},  // 1080..1180 x 480..540: left of the meters
}};
const char* const kStyles[] = {"BR", "US", "GE"};

// The middle of state style's third of the strip.
int32_t SelectorX(const Selector& selector, int32_t style) { return selector.left + 235 * (2 * style + 1) / 12; }

// The section titles, on plates along the sections' foot: centre and a box inside the lettering.
struct Title {
  const char* name;
  Point centre;
};
const std::array<Title, 4> kTitles = {{
    {"PREAMP", {92, 603}}, {"EQUALIZER", {349, 603}}, {"COMPRESSOR", {693, 603}}, {"OUTPUT", {918, 603}}}};

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour Mean(const X11TestHost::Image& image, const Box& box) {
  Colour sum;
  int32_t count = 0;
  for (int32_t y = box.y; y < box.y + box.height; ++y) {
    for (int32_t x = box.x; x < box.x + box.width; ++x) {
      const uint8_t* p = image.At(x, y);
      sum.r += p[0];
      sum.g += p[1];
      sum.b += p[2];
      ++count;
    }
  }
  return {sum.r / count, sum.g / count, sum.b / count};
}

double Distance(const Colour& a, const Colour& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// The mean difference per channel of box in two pictures of the same size.
double Difference(const X11TestHost::Image& a, const X11TestHost::Image& b, const Box& box) {
  double sum = 0;
  for (int32_t y = box.y; y < box.y + box.height; ++y) {
    for (int32_t x = box.x; x < box.x + box.width; ++x) {
      for (int c = 0; c < 3; ++c) sum += std::abs(int{a.At(x, y)[c]} - int{b.At(x, y)[c]});
    }
  }
  return sum / (3.0 * box.width * box.height);
}

// Pixels of box whose colour passes test.
template <class Test>
int32_t Count(const X11TestHost::Image& image, const Box& box, Test&& test) {
  int32_t count = 0;
  for (int32_t y = std::max(box.y, 0); y < std::min(box.y + box.height, image.height); ++y) {
    for (int32_t x = std::max(box.x, 0); x < std::min(box.x + box.width, image.width); ++x) {
      const uint8_t* p = image.At(x, y);
      if (test(p[0], p[1], p[2])) ++count;
    }
  }
  return count;
}

bool Lettering(uint8_t r, uint8_t g, uint8_t b) { return r > 170 && g > 170 && b > 150; }
bool LitRed(uint8_t r, uint8_t g, uint8_t b) { return r > 180 && g < 140 && b < 120; }

class CorvaneEditorX11Test : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY";
    x11_ = std::make_unique<X11TestHost>();
    ASSERT_TRUE(x11_->IsOpen());
    ASSERT_TRUE(x11_->HasXTest()) << "the X server offers no XTest";
    parent_ = x11_->MakeWindow(kWidth, kHeight);
    host_ = std::make_unique<CorvaneStressHost>(GetParam());
    ASSERT_TRUE(host_->Load()) << host_->LastError();
    ASSERT_TRUE(host_->Create());
    host_->Start(48000.0, 512);
    ASSERT_TRUE(host_->HasEditor());
    ASSERT_TRUE(host_->OpenEditor(parent_));
    Idle();
    const std::vector<uint64_t> children = x11_->Children(parent_);
    ASSERT_EQ(children.size(), 1u);
    editor_ = children[0];
    in_[0].fill(0.1f);
    in_[1].fill(-0.1f);
    host_->ForgetHostRecords();
  }

  void TearDown() override {
    if (host_ != nullptr && editor_ != 0) {
      host_->CloseEditor();
      host_->IdleEditor();
    }
    host_.reset();
    x11_.reset();
  }

  // The host's loop, count times: a turn of its timer, the editor's idle, then a block. False when
  // an idle held the thread until the helper's clicks and Esc let it go. The turn is a host's idle
  // rate (30 ms), slower than the editor's own timer, so each idle finds that timer due as in a host.
  bool Idle(int32_t count = 1) {
    bool free = true;
    for (int32_t i = 0; i < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      free = x11_->RunFreeingHeldThread([&] { host_->IdleEditor(); }, parent_, kBackground.x, kBackground.y) && free;
      ++hostTimer_;
      Block();
    }
    EXPECT_TRUE(free) << "an idle call held the host's thread until the user clicked and pressed Esc";
    return free;
  }

  // One block of the host's audio thread, which applies what the host set since the last one.
  void Block() {
    float* inputs[2] = {in_[0].data(), in_[1].data()};
    float* outputs[2] = {out_[0].data(), out_[1].data()};
    host_->Process(inputs, outputs, 256);
  }

  X11TestHost::Image Picture() {
    X11TestHost::Image image;
    EXPECT_TRUE(x11_->Capture(parent_, image)) << "the host window's pixels could not be read";
    return image;
  }

  // Mapped top levels that are none of the host's, larger than a pointer's spot.
  std::vector<X11TestHost::WindowInfo> Popups() {
    std::vector<X11TestHost::WindowInfo> found;
    for (const X11TestHost::WindowInfo& info : x11_->Tree(x11_->Root())) {
      if (info.id != parent_ && info.mapped) found.push_back(info);
    }
    for (const X11TestHost::WindowInfo& info : x11_->Tree(editor_)) {
      if (info.mapped) found.push_back(info);
    }
    return found;
  }

  void Click(Point at, int32_t button = 1) { x11_->Click(parent_, at.x, at.y, button); }

  // The editor's value of row after a 100-pixel drag up from the Low gain knob, from where the
  // host set it; with Ctrl held when fine.
  double DragLowGain(double from, bool fine) {
    host_->SetFromHostThread(kLowGainRow, from);
    // A hand's pause between two drags: a press within the double-click time (500 ms) of the last
    // one at the same spot is a double click, which opens the value's text entry instead.
    Idle(18);
    if (fine) x11_->KeyDown(Key::kControl);
    x11_->Drag(parent_, kLowGainKnob.x, kLowGainKnob.y, 0, -100, 10, 1, [&] { Idle(); });
    if (fine) x11_->KeyUp(Key::kControl);
    Idle();
    return host_->Value(kLowGainRow) - from;
  }

  // Each style of each selector chosen (by a click on its state, or by the host), in an order a
  // switch that cycles instead would miss: the value as the host reads it and the panel's pixels
  // after one idle.
  void CheckStyles(bool byClick) {
    const X11TestHost::Image british = Picture();
    for (const Selector& selector : kSelectors) {
      for (const int32_t style : {2, 1, 0}) {
        SCOPED_TRACE(std::string(selector.section) + " " + kStyles[style] + (byClick ? " by a click" : " by the host"));
        const double value = style / 2.0;
        if (byClick) {
          Click({SelectorX(selector, style), kSelectorY});
        } else {
          // The host's audio thread runs on meanwhile: the value reaches the plug-in with a block.
          host_->SetFromHostThread(selector.row, value);
          Block();
        }
        Idle();
        EXPECT_NEAR(host_->Value(selector.row), value, 1e-3);
        if (!selector.hasPanel) continue;
        const X11TestHost::Image now = Picture();
        const Colour seen = Mean(now, selector.probe);
        // The American faces are light grey, the German ones green-grey; the British style has
        // none, so the section's own dark plate shows.
        const Colour expected = style == 0 ? Mean(british, selector.probe)
                                           : (style == 1 ? Colour{185, 188, 192} : Colour{86, 97, 79});
        EXPECT_LT(Distance(seen, expected), 30.0)
            << "the panel shows " << seen.r << ", " << seen.g << ", " << seen.b << " where " << expected.r << ", "
            << expected.g << ", " << expected.b << " was expected";
      }
    }
  }

  // Whether each title's lettering is where the editor, fitted into its window's size with its
  // shape kept and centred, puts it, inside the host's window.
  void ExpectTitlesInside(int32_t hostWidth, int32_t hostHeight) {
    const X11TestHost::Image image = Picture();
    X11TestHost::WindowInfo editor;
    for (const X11TestHost::WindowInfo& info : x11_->Tree(parent_)) {
      if (info.id == editor_) editor = info;
    }
    ASSERT_EQ(image.width, hostWidth);
    ASSERT_EQ(image.height, hostHeight);
    const double scale = std::min(double(editor.width) / kWidth, double(editor.height) / kHeight);
    const double left = editor.x + (editor.width - scale * kWidth) / 2;
    const double top = editor.y + (editor.height - scale * kHeight) / 2;
    for (const Title& title : kTitles) {
      const int32_t x = int32_t(std::lround(left + scale * title.centre.x));
      const int32_t y = int32_t(std::lround(top + scale * title.centre.y));
      const auto halfW = int32_t(std::lround(20 * scale)), halfH = int32_t(std::lround(5 * scale));
      const Box box{x - halfW, y - halfH, 2 * halfW, 2 * halfH};
      EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= hostWidth && box.y + box.height <= hostHeight)
          << title.name << " at " << x << ", " << y << " lies outside the " << hostWidth << " x " << hostHeight
          << " window (editor " << editor.width << " x " << editor.height << " at " << editor.x << ", " << editor.y
          << ")";
      EXPECT_GT(Count(image, box, Lettering), box.width * box.height / 20)
          << title.name << " is not lettered at " << x << ", " << y << " in the " << hostWidth << " x " << hostHeight
          << " window (editor " << editor.width << " x " << editor.height << " at " << editor.x << ", " << editor.y
          << ")";
    }
  }

  std::unique_ptr<X11TestHost> x11_;
  std::unique_ptr<CorvaneStressHost> host_;
  uint64_t parent_ = 0;
  uint64_t editor_ = 0;
  int64_t hostTimer_ = 0;
  std::array<std::array<float, 256>, 2> in_{};
  std::array<std::array<float, 256>, 2> out_{};
};

TEST_P(CorvaneEditorX11Test, ShowsTheProductsEditorInTheHostsWindow) {
  int width = 0, height = 0;
  ASSERT_TRUE(x11_->GetSize(editor_, width, height));
  // The 1948 x 1250 layout at one device pixel per two of its own.
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);

  // The preamp's input knob, then blocks and idles as a host plays on.
  x11_->PressLeft(editor_, kInputKnob.x, kInputKnob.y);
  Idle(10);
  EXPECT_TRUE(std::isfinite(out_[0][255]) && std::isfinite(out_[1][255]));
  EXPECT_EQ(x11_->Children(parent_).size(), 1u);
  host_->CloseEditor();
  host_->IdleEditor();
  editor_ = 0;
  EXPECT_TRUE(x11_->Children(parent_).empty());
}

// What the harness stands on: the pixels read back, clicks on a switch with the host's record of
// the gesture, a click on a knob.
TEST_P(CorvaneEditorX11Test, ReadsThePixelsAndTakesClicks) {
  ExpectTitlesInside(kWidth, kHeight);

  const X11TestHost::Image on = Picture();
  Click(kEqOn);
  Idle();
  EXPECT_EQ(host_->Value(kEqOnRow), 0.0);
  const X11TestHost::Image off = Picture();
  EXPECT_GT(Difference(on, off, kEqOnBox), 10.0) << "the ON switch looks the same off";
  const std::vector<CorvaneStressHost::Gesture> gestures = host_->Gestures();
  ASSERT_FALSE(gestures.empty());
  EXPECT_EQ(gestures.front().kind, 'b');
  for (const CorvaneStressHost::Gesture& gesture : gestures) EXPECT_EQ(gesture.row, kEqOnRow) << gesture.kind;
  Click(kEqOn);
  Idle();
  EXPECT_EQ(host_->Value(kEqOnRow), 1.0);
  EXPECT_LT(Difference(on, Picture(), kEqOnBox), 2.0);

  // A click on a knob leaves its value.
  const double before = host_->Value(0);
  Click(kInputKnob);
  Idle();
  EXPECT_EQ(host_->Value(0), before);
}

TEST_P(CorvaneEditorX11Test, SettingsMenuShowsAtItsSizeWhileTheHostRunsOn) {
  ASSERT_TRUE(Popups().empty());
  // Closed by Esc, then by a click outside it.
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Esc" : "a click outside");
    Click(kBackground, 3);
    const int64_t timer = hostTimer_;
    int32_t ticksShown = 0;
    std::vector<X11TestHost::WindowInfo> shown;
    for (int32_t i = 0; i < 5; ++i) {
      if (!Idle()) break;
      shown = Popups();
      if (!shown.empty()) ++ticksShown;
    }
    EXPECT_EQ(hostTimer_ - timer, 5);
    EXPECT_GE(ticksShown, 4) << "the host's timer fired " << ticksShown << " times with the menu up";
    ASSERT_FALSE(shown.empty()) << "no menu window after a right-click on the background";
    EXPECT_GT(shown.front().width, 50);
    EXPECT_GT(shown.front().height, 50) << "the menu is " << shown.front().width << " x " << shown.front().height;
    if (byEscape) {
      x11_->Tap(Key::kEscape);
    } else {
      // Far from where the menu opened, on the editor's lower left corner.
      Click({20, 612});
    }
    // Long enough for the next right-click to count: presses within 100 ms of a popup closing
    // belong to the gesture that closed it.
    Idle(5);
    EXPECT_TRUE(Popups().empty()) << "the menu stayed open";
  }
}

TEST_P(CorvaneEditorX11Test, KnobDragMovesByItsRangeAndCtrlIsFourTimesFiner) {
  const double coarse = DragLowGain(0.3, false);
  // The drag is one gesture on the knob's row.
  const std::vector<CorvaneStressHost::Gesture> gestures = host_->Gestures();
  EXPECT_FALSE(gestures.empty()) << "the host heard no gesture";
  for (const CorvaneStressHost::Gesture& gesture : gestures) EXPECT_EQ(gesture.row, kLowGainRow) << gesture.kind;
  EXPECT_GE(coarse, 0.3);
  EXPECT_LE(coarse, 0.5);
  const double fine = DragLowGain(0.3, true);
  EXPECT_NEAR(fine, coarse / 4, coarse / 16) << "a 100-pixel drag moves " << coarse << ", with Ctrl " << fine;
}

TEST_P(CorvaneEditorX11Test, StyleClickSelectsItsStateAndShowsItsPanel) { CheckStyles(true); }

TEST_P(CorvaneEditorX11Test, StyleSetByTheHostShowsItsPanel) { CheckStyles(false); }

TEST_P(CorvaneEditorX11Test, BypassClickTogglesBothWaysAndKeepsTheEqualizersKnobs) {
  const X11TestHost::Image active = Picture();
  const int32_t bypassRow = host_->BypassRow();
  EXPECT_EQ(bypassRow >= 0, GetParam() == Format::kVST3);
  EXPECT_EQ(Count(active, kBypassBox, LitRed), 0);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    Click(kBypass);
    Idle();
    const X11TestHost::Image now = Picture();
    if (bypassRow >= 0) {
      EXPECT_EQ(host_->Value(bypassRow), on ? 1.0 : 0.0);
    }
    EXPECT_EQ(Count(now, kBypassBox, LitRed) > 20, on) << "BYPASS does not show " << (on ? "lit" : "dark");
    EXPECT_LT(Difference(active, now, kLowGainBox), 4.0) << "the Low gain knob changed its look";
  }
  // Every gesture names a row the host has.
  for (const CorvaneStressHost::Gesture& gesture : host_->Gestures()) {
    EXPECT_GE(gesture.row, 0) << gesture.kind << " for " << gesture.raw << ", the host has " << host_->ParameterCount()
                              << " rows";
  }
}

TEST_P(CorvaneEditorX11Test, HostResizeKeepsEverySectionTitleInside) {
  int32_t screenWidth = 0, screenHeight = 0;
  x11_->ScreenSize(screenWidth, screenHeight);
  if (screenWidth < 1400 || screenHeight < 1100) GTEST_SKIP() << "the screen is smaller than 1400 x 1100";
  for (const auto& [width, height] : {std::pair{1400, 900}, std::pair{1200, 1100}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    x11_->Resize(parent_, width, height);
    int32_t w = width, h = height;
    if (!host_->ResizeEditor(w, h)) x11_->Resize(editor_, width, height);
    Idle(3);
    ExpectTitlesInside(width, height);
  }
}

// A host that sizes only the container it gave the editor (a toolkit's socket allotting a few rows
// more than the editor asked for): the editor takes the container's whole size, and the rows past
// the picture's shape are its chassis margin, top and bottom alike, not the host's empty window.
TEST_P(CorvaneEditorX11Test, ContainerSizedByTheHostIsFilledByTheEditor) {
  int32_t screenWidth = 0, screenHeight = 0;
  x11_->ScreenSize(screenWidth, screenHeight);
  if (screenWidth < 1100 || screenHeight < 720) GTEST_SKIP() << "the screen is smaller than 1100 x 720";
  for (const auto& [width, height] : {std::pair{974, 631}, std::pair{1100, 720}, std::pair{974, 625}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    x11_->Resize(parent_, width, height);
    Idle(3);
    X11TestHost::WindowInfo editor;
    for (const X11TestHost::WindowInfo& info : x11_->Tree(parent_)) {
      if (info.id == editor_) editor = info;
    }
    EXPECT_EQ(editor.x, 0);
    EXPECT_EQ(editor.y, 0);
    EXPECT_EQ(editor.width, width);
    EXPECT_EQ(editor.height, height);
    ExpectTitlesInside(width, height);
    const X11TestHost::Image image = Picture();
    ASSERT_EQ(image.height, height);
    // The picture's own chassis at its left edge half way down is the margin's colour.
    const Colour chassis = Mean(image, {0, height / 2, 1, 1});
    const Colour top = Mean(image, {0, 0, width, 1});
    const Colour bottom = Mean(image, {0, height - 1, width, 1});
    if (height * kWidth > width * kHeight) {
      EXPECT_LT(Distance(top, chassis), 6.0) << "the top margin is " << top.r << ", " << top.g << ", " << top.b;
      EXPECT_LT(Distance(bottom, chassis), 6.0)
          << "the bottom row is " << bottom.r << ", " << bottom.g << ", " << bottom.b << ", the chassis " << chassis.r
          << ", " << chassis.g << ", " << chassis.b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CorvaneEditorX11Test, ::testing::Values(Format::kVST2, Format::kVST3),
                         [](const ::testing::TestParamInfo<Format>& info) {
                           return std::string(info.param == Format::kVST2 ? "VST2" : "VST3");
                         });

}  // namespace
