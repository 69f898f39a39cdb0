// The window system on a real X server (label "x11", run under Xvfb): embedding into a host's
// window, painting, input sent by the "host" (a second connection of the test), free windows, a host
// that destroys its window under ours, the clipboard, cursors and screens. Each test skips without
// DISPLAY.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "gui/system/YSteppedClock.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "platform/YPlatformClipboard.h"
#include "platform/gui/YPlatformX11Display.h"
#include "YWindowSystemNativeTestSupport.h"

// The blank cursor's name is one of Xlib's macros: taken before Xlib comes in.
constexpr YSystemCursor kBlankCursor = YSystemCursor::None;

// Xlib last: its macros (None, Status, Screen ...) must not meet the framework's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using gui_test::gNow;
using gui_test::YLoggedMessage;

// Xlib passes no user pointer to an error handler and keeps one handler for the whole process, so
// the count lives in a global. HostErrorHandler counts and returns, where Xlib's default handler
// would end the process.
std::atomic<int> gHostErrors{0};
int HostErrorHandler(Display*, XErrorEvent*) {
  ++gHostErrors;
  return 0;
}

// Two connections to one server share the process: host_ plays the host, backEnd_ is the side
// under test. Requests on one are not ordered against requests on the other, which is why the
// helpers sync host_ before the back end looks.
class YX11TestBase : public ::testing::Test {
 protected:
  // A skip or a failed assertion here stops the test body, but TearDown still runs. It uses host_
  // to tell whether there is anything to restore, so the handler and the clock are replaced only
  // after host_ is open.
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY";
    host_ = XOpenDisplay(nullptr);
    ASSERT_NE(host_, nullptr);
    // The host's own handler: ours must hand it back after every call and never swallow its errors.
    previousHandler_ = XSetErrorHandler(&HostErrorHandler);
    gHostErrors = 0;
    gNow = 1000;
    // The test clock goes in before the back end opens, so times read from then on follow gNow and
    // move only when a test moves it.
    previousClock_ = SetMillisecondTimerOverride(&gui_test::TestClock);
    backEnd_ = YX11WindowBackEnd::Open();
    ASSERT_NE(backEnd_, nullptr);
    system_ = std::make_unique<gui_test::YLoggingWindowSystem>(*backEnd_);
    system_->RegisterWindowClass(nullptr);
  }
  void TearDown() override {
    // system_ was built on a reference to *backEnd_, so it has to go first.
    system_.reset();
    backEnd_.reset();
    if (host_ != nullptr) {
      // XSetErrorHandler returns the handler it replaces. Getting HostErrorHandler back shows that
      // the back end, now closed, left the process-wide handler as it found it.
      EXPECT_EQ(XSetErrorHandler(previousHandler_), &HostErrorHandler);
      XCloseDisplay(host_);
      SetMillisecondTimerOverride(previousClock_);
    }
  }

  // The window sits at the root's corner unless a window manager moves it. The sync makes sure it
  // exists on the server before the other connection names it as a parent.
  Window HostWindow(int width, int height) {
    const Window window = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(host_, window);
    XSync(host_, False);
    return window;
  }
  // What the host sent has reached the server; a round trip on our connection brings it in, then
  // the model's messages are dispatched.
  void Pump() {
    XSync(host_, False);
    // Dispatching a message can send requests that bring new events, so one pass may not be
    // enough. A fixed three rounds lets such follow-ups arrive without any risk of looping
    // forever.
    for (int round = 0; round < 3; ++round) {
      backEnd_->GetPointerPosition();
      backEnd_->DrainEvents();
      YMessageQueue& queue = YMessageQueue::ForCurrentThread();
      YMessage message;
      while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
    }
  }
  // Gives 0 once the back end has dropped the window, as after the host destroys it.
  Window Ours(YControl& window) { return backEnd_->GetXWindow(system_->GetNativeHandle(window)); }
  // Keeps the order of the log, so a comparison with a list of expected messages checks the order
  // across the kinds as well as the content.
  std::vector<YLoggedMessage> Logged(std::initializer_list<uint32_t> kinds) const {
    std::vector<YLoggedMessage> kept;
    for (const YLoggedMessage& m : system_->log) {
      if (std::find(kinds.begin(), kinds.end(), m.message) != kinds.end()) kept.push_back(m);
    }
    return kept;
  }
  // Returns the raw bytes of a property of any type, so it serves for atoms and hints as well as
  // text. A property that is not there gives an empty string. The length of 1024 counts 32-bit
  // units, so at most 4096 bytes of property data are read.
  std::string TextProperty(Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(host_, window, XInternAtom(host_, name, False), 0, 1024, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success && data != nullptr) {
      // Xlib hands 32-bit items over as longs.
      text.assign(reinterpret_cast<char*>(data), items * (format == 32 ? sizeof(long) : static_cast<size_t>(format / 8)));
      // The size must follow Xlib's layout in memory: five 32-bit items take 5 * sizeof(long), 40
      // bytes where a long has 8, although the server holds 20.
      XFree(data);
    }
    return text;
  }

  Display* host_ = nullptr;
  XErrorHandler previousHandler_ = nullptr;
  YMillisecondTimer previousClock_ = nullptr;
  std::unique_ptr<YX11WindowBackEnd> backEnd_;
  std::unique_ptr<gui_test::YLoggingWindowSystem> system_;
};

class YX11WindowBackEndTest : public YX11TestBase {
 protected:
  // An editor embedded in a fresh host window, shown.
  YWindowHandle Embed(YControl& window, Window host, YSize size) {
    // The place {50, 60} is deliberately not the origin, so a window found at 0, 0 in its host
    // shows that the place was not used. Showing only takes effect when messages are pumped, hence
    // the Pump before the handle is returned.
    system_->CreateNativeWindow(window, YString("Editor"), true, {50, 60}, size, true);
    system_->AttachToHostWindow(window, host);
    system_->ShowFromAnyThread(window);
    Pump();
    return system_->GetNativeHandle(window);
  }
  void Send(Window to, XEvent& event) {
    // With an event mask of 0 the server delivers the event to the client that created the window,
    // whatever that client selected. That is the back end's connection, so the input arrives
    // without depending on the real pointer or keyboard.
    XSendEvent(host_, to, False, 0, &event);
    XSync(host_, False);
  }
  // state follows X's rule and holds the buttons down just before the event: 0 for the first
  // press, Button1Mask for the release of button 1. Fields not set here, such as the time and the
  // root coordinates, stay zero.
  void SendButton(Window to, int type, unsigned button, int x, int y, unsigned state) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.window = to;
    event.xbutton.root = DefaultRootWindow(host_);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = button;
    event.xbutton.state = state;
    event.xbutton.same_screen = True;
    Send(to, event);
  }
  // The keycode names a key and not a character: XK_a with state 0 is "a", the same keycode with
  // ShiftMask is "A". Like the buttons, state holds the modifiers from before the event.
  void SendKey(Window to, int type, KeySym symbol, unsigned state) {
    XEvent event{};
    event.xkey.type = type;
    event.xkey.window = to;
    event.xkey.root = DefaultRootWindow(host_);
    event.xkey.keycode = XKeysymToKeycode(host_, symbol);
    event.xkey.state = state;
    event.xkey.same_screen = True;
    Send(to, event);
  }
};

TEST_F(YX11WindowBackEndTest, AnEditorLivesInsideItsHostWindow) {
  EXPECT_EQ(system_->GetDescription().ToUTF8(), "X11 window-system");
  const Window host = HostWindow(400, 300);
  gui_test::YPaintedWindow editor;
  Embed(editor, host, {200, 100});
  const Window ours = Ours(editor);
  ASSERT_NE(ours, 0u);

  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_NE(XQueryTree(host_, ours, &root, &parent, &children, &count), 0);
  if (children != nullptr) XFree(children);
  EXPECT_EQ(parent, host);
  XWindowAttributes attributes{};
  XGetWindowAttributes(host_, ours, &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.x, 0);
  EXPECT_EQ(attributes.y, 0);
  EXPECT_EQ(attributes.width, 200);

  // A place asked of an embedded window is the host's business: only the size follows.
  system_->SetRect(editor, {30, 40, 329, 239}, 1);
  XSync(host_, False);
  XGetWindowAttributes(host_, ours, &attributes);
  EXPECT_EQ(attributes.x, 0);
  EXPECT_EQ(attributes.y, 0);
  EXPECT_EQ(attributes.width, 300);
  EXPECT_EQ(attributes.height, 200);

  XResizeWindow(host_, host, 250, 150);
  XSync(host_, False);
  // 250 by 150 fills the shrunken host exactly. The checks on the size are upper bounds: the
  // editor must not reach beyond its host.
  system_->SetRect(editor, {0, 0, 249, 149}, 1);
  XSync(host_, False);
  XGetWindowAttributes(host_, ours, &attributes);
  EXPECT_EQ(attributes.x, 0);
  EXPECT_EQ(attributes.y, 0);
  EXPECT_LE(attributes.width, 250);
  EXPECT_LE(attributes.height, 150);

  // Sized from outside (the host), the model hears the new size.
  system_->log.clear();
  XResizeWindow(host_, ours, 120, 70);
  Pump();
  const auto sizes = Logged({kMessageSize});
  ASSERT_EQ(sizes.size(), 1u);
  // The height is in the upper half and the width in the low 16 bits: 70 * 65536 + 120 = 4587640.
  EXPECT_EQ(sizes[0].lParam, (int64_t{70} << 16) | 120);
  EXPECT_EQ(backEnd_->GetDisplay().GetErrorCount(), 0);
  EXPECT_EQ(gHostErrors.load(), 0);
}

// The parameter says whether shared memory may be used, so the same picture is checked on both
// ways to the screen.
class YX11PresentTest : public YX11WindowBackEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(YX11PresentTest, TheScreenShowsTheBackBuffer) {
  // Set before anything is presented, so the first Present already takes the path under test.
  backEnd_->GetDisplay().SetSharedMemoryAllowed(GetParam());
  const Window host = HostWindow(120, 80);
  YControl editor;
  const YWindowHandle handle = Embed(editor, host, {64, 48});
  YBitmap buffer;
  buffer.SetSize(64, 48);
  // Each colour stays within its byte (at most 252, 235 and 110), so no channel spills into the
  // next, and a shifted or swapped picture shows up. At x = 10, y = 2 the pixel is 0x74280A0C, of
  // which the screen should show 0x280A0C.
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      // The alpha byte varies too: the screen has none.
      buffer.Pixels()[y * 64 + x] = static_cast<uint32_t>((x * 37 + y) & 0xFF) << 24 | static_cast<uint32_t>(x * 4) << 16 |
                                    static_cast<uint32_t>(y * 5) << 8 | static_cast<uint32_t>((x + y) & 0xFF);
    }
  }
  backEnd_->Present(handle, buffer, {0, 0, 63, 47});
  // A part of it later: the rest stays.
  YBitmap second;
  second.SetSize(64, 48);
  second.Fill(0x00FFFFFF);
  // The edges are inclusive, so this replaces 10 by 10 pixels, columns 10 to 19 and rows 5 to 14.
  backEnd_->Present(handle, second, {10, 5, 19, 14});
  // This syncs the host's connection and does not flush the back end's, so the picture read next
  // is complete only if Present has sent its own requests.
  XSync(host_, False);
  XImage* image = XGetImage(host_, Ours(editor), 0, 0, 64, 48, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  // Mismatches are counted and checked once, so a broken path gives one number and not up to 3072
  // separate failures.
  int wrong = 0;
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      const bool inSecond = x >= 10 && x <= 19 && y >= 5 && y <= 14;
      const uint32_t expected = (inSecond ? 0x00FFFFFFu : buffer.Pixels()[y * 64 + x]) & 0xFFFFFF;
      if ((XGetPixel(image, x, y) & 0xFFFFFF) != expected) ++wrong;
    }
  }
  XDestroyImage(image);
  EXPECT_EQ(wrong, 0);
  // Xvfb is local and has the extension: the fast path really ran when allowed.
  EXPECT_EQ(backEnd_->GetDisplay().HasSharedMemory(), GetParam());
  EXPECT_EQ(backEnd_->GetDisplay().GetErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, YX11PresentTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SharedMemory" : "PutImage"; });

// The screen's pixels in area (root coordinates, on the screen), as 0xRRGGBB.
YBitmap ScreenPixels(Display* display, const YRect& area) {
  const int32_t width = area.right - area.left + 1, height = area.bottom - area.top + 1;
  YBitmap pixels(YSize{width, height});
  // Reading the root window returns what is visible there, child windows included. The area must
  // lie wholly on the screen, or the server answers with an error and no image.
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.left, area.top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // The empty bitmap cannot match a real picture in size, so DifferingPixels reports -1 and the
  // comparison fails.
  if (image == nullptr) return YBitmap();
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      pixels.Pixels()[y * width + x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

// What inverting the one-pixel frame of rect (inclusive, root coordinates) does to pixels of area:
// every pixel on the frame and inside the area inverted once.
void InvertFrameOf(YBitmap& pixels, const YRect& area, const YRect& rect) {
  // The loops run over the overlap of rect and area, so the index stays in range and a rect wholly
  // outside touches nothing. The edge test uses the unclipped rect: a side beyond the area is left
  // out, not moved to the border. For {-10, -10, 20, 20} on an area from 0, 0 that leaves column
  // 20 and row 20, 21 + 21 - 1 = 41 pixels, with the shared corner inverted once.
  for (int32_t y = std::max(rect.top, area.top); y <= std::min(rect.bottom, area.bottom); ++y)
    for (int32_t x = std::max(rect.left, area.left); x <= std::min(rect.right, area.right); ++x)
      if (x == rect.left || x == rect.right || y == rect.top || y == rect.bottom)
        pixels.Pixels()[(y - area.top) * pixels.Width() + (x - area.left)] ^= 0xFFFFFFu;
}

int32_t DifferingPixels(const YBitmap& a, const YBitmap& b) {
  // The value -1 never equals the 0 the tests expect, so a difference in size counts as a failure
  // and the loop does not read past the smaller bitmap.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int32_t differing = 0;
  for (int32_t i = 0; i < a.Width() * a.Height(); ++i) differing += a.Pixels()[i] != b.Pixels()[i];
  return differing;
}

TEST_F(YX11WindowBackEndTest, AFocusRectangleInvertsItsFrameOverOurWindowAndTheSameOneRemovesIt) {
  const Window host = HostWindow(120, 80);
  YControl editor;
  const YWindowHandle handle = Embed(editor, host, {64, 48});
  YBitmap buffer(YSize{64, 48});
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x)
      buffer.Pixels()[y * 64 + x] =
          0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 5) << 8 | 0x60u;
  backEnd_->Present(handle, buffer, {0, 0, 63, 47});
  int ox = 0, oy = 0;
  Window child = 0;
  // The focus rectangle is given in root coordinates, so the window's own origin has to be known
  // on the screen first.
  XTranslateCoordinates(host_, Ours(editor), DefaultRootWindow(host_), 0, 0, &ox, &oy, &child);
  // The area must start on the screen for ScreenPixels to read it.
  ASSERT_GE(ox, 0);
  ASSERT_GE(oy, 0);
  const YRect area{ox, oy, ox + 63, oy + 47};
  const YBitmap before = ScreenPixels(host_, area);
  // Without this a failed first read could pass unnoticed: two empty bitmaps have the same size
  // and no differing pixels.
  ASSERT_EQ(before.Width(), 64);

  // A frame inside our window, one a pixel high, one a pixel wide and one reaching off the screen
  // (when the window sits at its corner): each pixel of each frame once, the sides off the screen
  // left out.
  const YRect frames[] = {{ox + 5, oy + 6, ox + 40, oy + 30},
                          {ox + 2, oy + 44, ox + 50, oy + 44},
                          {ox + 60, oy + 2, ox + 60, oy + 40},
                          {ox - 10, oy - 10, ox + 20, oy + 20}};
  YBitmap expected(before);
  // The frames overlap, and a pixel inverted twice is back to its first value. Frames one and four
  // cross at ox + 20, oy + 6 and at ox + 5, oy + 20, so expected has to collect the same
  // inversions as the screen.
  for (const YRect& frame : frames) {
    backEnd_->DrawFocusRect(frame);
    InvertFrameOf(expected, area, frame);
  }
  EXPECT_EQ(DifferingPixels(ScreenPixels(host_, area), expected), 0);
  // Inverting is its own undoing and does not depend on order, so a second pass over the same
  // frames must give back the first picture.
  for (const YRect& frame : frames) backEnd_->DrawFocusRect(frame);
  EXPECT_EQ(DifferingPixels(ScreenPixels(host_, area), before), 0);

  // The drag frame: four nested focus rectangles, a band four pixels wide; drawn again, gone.
  system_->DrawDragFrame(editor, ox + 8, oy + 8, 40, 30);
  expected.Assign(before);
  // The outermost frame runs from 8, 8 to 48, 38, so a width of 40 means right = left + 40, which
  // is 41 pixels with both edges counted. Each step goes in by one on all sides, down to 11, 11 to
  // 45, 35.
  for (int32_t i = 0; i < 4; ++i) InvertFrameOf(expected, area, {ox + 8 + i, oy + 8 + i, ox + 48 - i, oy + 38 - i});
  EXPECT_EQ(DifferingPixels(ScreenPixels(host_, area), expected), 0);
  system_->DrawDragFrame(editor, ox + 8, oy + 8, 40, 30);
  EXPECT_EQ(DifferingPixels(ScreenPixels(host_, area), before), 0);

  // Nothing for a reversed rectangle or one wholly off the screen.
  backEnd_->DrawFocusRect({ox + 30, oy + 30, ox + 10, oy + 10});
  backEnd_->DrawFocusRect({-40, -40, -20, -20});
  // The largest possible rectangle: its width, 2 to the power of 32, does not fit in 32 bits. All
  // four sides are off the screen, so nothing may change.
  backEnd_->DrawFocusRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  EXPECT_EQ(DifferingPixels(ScreenPixels(host_, area), before), 0);
  EXPECT_EQ(backEnd_->GetDisplay().GetErrorCount(), 0);
  EXPECT_EQ(gHostErrors.load(), 0);
}

TEST_F(YX11WindowBackEndTest, AnExposeRepaintsTheArea) {
  const Window host = HostWindow(120, 80);
  gui_test::YPaintedWindow editor;
  editor.colour = 0x00336699;
  editor.SetSize({64, 48});
  Embed(editor, host, {64, 48});
  // Showing the window may already have painted it, so the test looks for an increase over this
  // count.
  const int before = editor.paints;
  XEvent event{};
  event.xexpose.type = Expose;
  event.xexpose.window = Ours(editor);
  event.xexpose.x = 4;
  event.xexpose.y = 6;
  event.xexpose.width = 10;
  event.xexpose.height = 8;
  Send(Ours(editor), event);
  Pump();
  // More than before, not exactly one more, as the server may send exposures of its own. This
  // count is what proves a repaint: the colour below could be there from the first paint.
  EXPECT_GT(editor.paints, before);
  XImage* image = XGetImage(host_, Ours(editor), 4, 6, 10, 8, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  // The image starts at 4, 6, so its pixel 5, 5 is the window's 9, 11, inside the exposed area.
  EXPECT_EQ(XGetPixel(image, 5, 5) & 0xFFFFFF, 0x336699u);
  XDestroyImage(image);
}

TEST_F(YX11WindowBackEndTest, PointerInputReachesTheModel) {
  const Window host = HostWindow(300, 200);
  YControl editor;
  const YWindowHandle handle = Embed(editor, host, {200, 100});
  const Window ours = Ours(editor);
  system_->log.clear();

  XEvent motion{};
  motion.xmotion.type = MotionNotify;
  motion.xmotion.window = ours;
  motion.xmotion.same_screen = True;
  // Queued moves count as the last of them.
  for (int x : {5, 6, 7}) {
    motion.xmotion.x = x;
    motion.xmotion.y = 9;
    XSendEvent(host_, ours, False, 0, &motion);
  }
  Pump();
  SendButton(ours, ButtonPress, 1, 20, 30, 0);
  Pump();
  SendButton(ours, ButtonRelease, 1, 20, 30, Button1Mask);
  Pump();
  // Takes the clock from 1000 to 1200. The second press is also one pixel to the right, so a
  // double click must allow a small movement.
  gNow += 200;  // within the double-click time
  SendButton(ours, ButtonPress, 1, 21, 30, 0);
  Pump();
  SendButton(ours, ButtonRelease, 1, 21, 30, Button1Mask);
  SendButton(ours, ButtonPress, 3, 40, 50, 0);
  SendButton(ours, ButtonRelease, 3, 40, 50, Button3Mask);
  // X reports the wheel as buttons 4 (up) and 5 (down). The release of button 4 must not count as
  // another step, so two wheel messages are expected in all.
  SendButton(ours, ButtonPress, 4, 40, 50, 0);
  SendButton(ours, ButtonRelease, 4, 40, 50, 0);
  SendButton(ours, ButtonPress, 5, 40, 50, 0);
  SendButton(ours, ButtonPress, 6, 40, 50, 0);  // horizontal scrolling: not ours
  Pump();

  const auto pointer = Logged({kMessageMouseMove, kMessageLeftDown, kMessageLeftUp, kMessageLeftDoubleClick,
                               kMessageRightDown, kMessageRightUp});
  // The key state in a message is the one after the event, where X gives the one before. A press
  // sent with state 0 is therefore expected with the left button down, and a release sent with
  // Button1Mask with 0. The second press gives a double click in place of a button down, not in
  // addition to it.
  const std::vector<YLoggedMessage> expected = {
      {handle, kMessageMouseMove, 0, PackMessagePoint({7, 9})},
      {handle, kMessageLeftDown, kKeyStateLeft, PackMessagePoint({20, 30})},
      {handle, kMessageLeftUp, 0, PackMessagePoint({20, 30})},
      {handle, kMessageLeftDoubleClick, kKeyStateLeft, PackMessagePoint({21, 30})},
      {handle, kMessageLeftUp, 0, PackMessagePoint({21, 30})},
      {handle, kMessageRightDown, kKeyStateRight, PackMessagePoint({40, 50})},
      {handle, kMessageRightUp, 0, PackMessagePoint({40, 50})},
  };
  EXPECT_EQ(pointer, expected);
  const auto wheel = Logged({kMessageMouseWheel});
  ASSERT_EQ(wheel.size(), 2u);
  // The wheel step is a signed number in the upper 16 bits. A step down is stored as 0xFF88, which
  // reads as 65416 without the cast and as -120 with it.
  EXPECT_EQ(static_cast<int16_t>(wheel[0].wParam >> 16), 120);
  EXPECT_EQ(static_cast<int16_t>(wheel[1].wParam >> 16), -120);
}

TEST_F(YX11WindowBackEndTest, KeysGiveVirtualKeysAndCharacters) {
  // The option is global and outlives the fixture, so it is switched off again once the keys have
  // been handled.
  GUIOptions::EnablePluginKeyboardInput.store(true);
  const Window host = HostWindow(300, 200);
  YControl editor;
  const YWindowHandle handle = Embed(editor, host, {200, 100});
  const Window ours = Ours(editor);
  // A click in the embedded window takes the keyboard focus from the host, with the option on.
  SendButton(ours, ButtonPress, 1, 5, 5, 0);
  SendButton(ours, ButtonRelease, 1, 5, 5, Button1Mask);
  Pump();
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(host_, &focused, &revert);
  EXPECT_EQ(focused, ours);
  // With this setting the server gives the focus to the parent, here the host's window, when the
  // embedded window stops being viewable.
  EXPECT_EQ(revert, RevertToParent);
  XEvent focus{};
  focus.xfocus.type = FocusIn;
  focus.xfocus.window = ours;
  focus.xfocus.mode = NotifyNormal;
  focus.xfocus.detail = NotifyNonlinear;
  Send(ours, focus);
  Pump();
  // The log has not been cleared since the start, so the click and this event together may report
  // the focus only once.
  EXPECT_EQ(Logged({kMessageSetFocus}).size(), 1u);
  system_->log.clear();

  SendKey(ours, KeyPress, XK_a, 0);
  SendKey(ours, KeyRelease, XK_a, 0);
  // Shift is sent as X would report it: state 0 on its own press, since it was not yet down, and
  // ShiftMask on its release.
  SendKey(ours, KeyPress, XK_Shift_L, 0);
  SendKey(ours, KeyPress, XK_a, ShiftMask);
  SendKey(ours, KeyRelease, XK_a, ShiftMask);
  SendKey(ours, KeyRelease, XK_Shift_L, ShiftMask);
  SendKey(ours, KeyPress, XK_Control_L, 0);
  SendKey(ours, KeyPress, XK_Return, ControlMask);
  SendKey(ours, KeyPress, XK_F1, ControlMask);
  Pump();
  GUIOptions::EnablePluginKeyboardInput.store(false);

  const auto keys = Logged({kMessageKeyDown, kMessageKeyUp, kMessageChar});
  // The virtual key is 0x41 for both "a" and "A"; only the character changes with Shift. Shift,
  // Control and F1 give no character, Return gives one. In 0xC0000001 the low bits are a repeat
  // count of 1, and the two top bits say that the key was down and is now released.
  const std::vector<YLoggedMessage> expected = {
      {handle, kMessageKeyDown, 0x41, 1},  {handle, kMessageChar, u'a', 1},   {handle, kMessageKeyUp, 0x41, 0xC0000001},
      {handle, kMessageKeyDown, 0x10, 1},  {handle, kMessageKeyDown, 0x41, 1}, {handle, kMessageChar, u'A', 1},
      {handle, kMessageKeyUp, 0x41, 0xC0000001}, {handle, kMessageKeyUp, 0x10, 0xC0000001},
      {handle, kMessageKeyDown, 0x11, 1},  {handle, kMessageKeyDown, 0x0D, 1}, {handle, kMessageChar, u'\r', 1},
      {handle, kMessageKeyDown, 0x70, 1},
  };
  EXPECT_EQ(keys, expected);
}

TEST_F(YX11WindowBackEndTest, AFreeWindowIsAnUndecoratedTransientDialog) {
  const Window host = HostWindow(300, 200);
  YControl editor;
  // The embedded editor comes first because the dialog is expected to be transient for the host's
  // window, which the window system knows only from that embedding.
  Embed(editor, host, {200, 100});
  YControl dialog;
  system_->CreateNativeWindow(dialog, YString::FromUTF8("Réglages"), true, {40, 50}, {160, 90}, false);
  const Window ours = Ours(dialog);
  ASSERT_NE(ours, 0u);
  const std::string motif = TextProperty(ours, "_MOTIF_WM_HINTS");
  // The Motif hints are five longs: flags, functions, decorations, input mode and status. Flags of
  // 2 mean that only the decorations field counts, and its 0 asks for no frame.
  ASSERT_EQ(motif.size(), 5 * sizeof(long));
  EXPECT_EQ(reinterpret_cast<const long*>(motif.data())[0], 2);
  EXPECT_EQ(reinterpret_cast<const long*>(motif.data())[2], 0);
  Window transient = 0;
  ASSERT_NE(XGetTransientForHint(host_, ours, &transient), 0);
  EXPECT_EQ(transient, host);
  EXPECT_EQ(TextProperty(ours, "_NET_WM_NAME"), "Réglages");
  const std::string type = TextProperty(ours, "_NET_WM_WINDOW_TYPE");
  ASSERT_EQ(type.size(), sizeof(long));
  EXPECT_EQ(static_cast<Atom>(reinterpret_cast<const long*>(type.data())[0]),
            XInternAtom(host_, "_NET_WM_WINDOW_TYPE_DIALOG", False));
  // The window system makes its free windows topmost.
  const std::string state = TextProperty(ours, "_NET_WM_STATE");
  ASSERT_EQ(state.size(), sizeof(long));
  EXPECT_EQ(static_cast<Atom>(reinterpret_cast<const long*>(state.data())[0]),
            XInternAtom(host_, "_NET_WM_STATE_ABOVE", False));

  // Shown from a worker: at the next pump.
  std::thread worker([&] { system_->ShowFromAnyThread(dialog); });
  // Joined before the Pump, so the two threads never work on the window system at the same moment.
  worker.join();
  Pump();
  XWindowAttributes attributes{};
  XGetWindowAttributes(host_, ours, &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  // Its limits, as the model clamps a sizing rectangle, go to the window manager.
  dialog.SetMinimumSize({120, 70});
  dialog.SetMaximumSize({400, 300});
  dialog.SetFlag(YControlFlag::ResizableX, true);
  dialog.SetFlag(YControlFlag::ResizableY, true);
  // The size stays 160 by 90 (199 - 40 + 1 and 139 - 50 + 1); the call is there so that the limits
  // set above are published.
  system_->SetRect(dialog, {40, 50, 199, 139}, 1);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(host_, ours, &hints, &supplied), 0);
  EXPECT_NE(hints.flags & PMinSize, 0);
  // One more than the limit, 120 giving 121 and 300 giving 301: with inclusive edges, a right edge
  // at left + 120 spans 121 pixels.
  EXPECT_EQ(hints.min_width, 121);
  EXPECT_EQ(hints.max_height, 301);

  system_->log.clear();
  // This is how a window manager asks a window to close. The server destroys nothing by itself, so
  // the request has to appear as a message to the model.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = ours;
  close.xclient.message_type = XInternAtom(host_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(host_, "WM_DELETE_WINDOW", False));
  Send(ours, close);
  Pump();
  EXPECT_EQ(Logged({kMessageClose}).size(), 1u);
}

TEST_F(YX11WindowBackEndTest, AHostDestroyingItsWindowLeavesOursGoneAndQuiet) {
  const Window host = HostWindow(300, 200);
  YControl editor;
  const YWindowHandle handle = Embed(editor, host, {200, 100});
  // Destroying a window destroys its children too, so the editor's window goes without the back
  // end having asked for it.
  XDestroyWindow(host_, host);
  XSync(host_, False);
  // Before we hear of it: the calls meet a window that is gone, and no error reaches the host's handler.
  system_->SetRect(editor, {0, 0, 99, 99}, 1);
  system_->SetTitle(editor);
  Pump();
  // The Pump has brought in the news of the destruction, and the handle no longer leads to an X
  // window.
  EXPECT_EQ(backEnd_->GetXWindow(handle), 0u);
  // The errors of those calls were our connection's, taken by our handler.
  const int32_t errors = backEnd_->GetDisplay().GetErrorCount();
  EXPECT_GE(errors, 1);
  // Now that the back end knows, these calls must send nothing to the lost window: the error count
  // has to stay exactly where it was.
  system_->SetRect(editor, {0, 0, 49, 49}, 1);
  system_->Hide(editor);
  system_->ShowFromAnyThread(editor);
  Pump();
  EXPECT_EQ(backEnd_->GetDisplay().GetErrorCount(), errors);
  EXPECT_EQ(gHostErrors.load(), 0);
  // The host's errors still reach its own handler.
  XMapWindow(host_, host);
  XSync(host_, False);
  EXPECT_EQ(gHostErrors.load(), 1);
}

TEST_F(YX11WindowBackEndTest, TextCopiedHereIsPastedThereAndBack) {
  yplatform::YPlatformClipboard& clipboard = yplatform::GetClipboard();
  const std::u16string copied = u"Gain \u00e9 3 dB";
  ASSERT_TRUE(clipboard.Open());
  clipboard.Empty();
  // The size is in bytes and includes the terminating zero: 11 characters and the zero make 24
  // bytes.
  clipboard.SetData(yplatform::kClipboardFormatUnicodeText, copied.c_str(), (copied.size() + 1) * sizeof(char16_t));
  clipboard.Close();

  // The host reads it: we serve the request while we pump.
  const Window reader = HostWindow(10, 10);
  const Atom selection = XInternAtom(host_, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(host_, "UTF8_STRING", False);
  const Atom property = XInternAtom(host_, "TEST_PASTE", False);
  // The server passes the request on to the selection's owner, which is our side on this same
  // thread. Waiting here for the answer would block forever, so the loop below pumps and looks in
  // turn, for at most 100 rounds.
  XConvertSelection(host_, selection, utf8, property, reader, CurrentTime);
  XEvent event{};
  bool answered = false;
  for (int round = 0; round < 100 && !answered; ++round) {
    Pump();
    answered = XCheckTypedWindowEvent(host_, reader, SelectionNotify, &event) != 0;
  }
  ASSERT_TRUE(answered);
  // An owner that refuses answers with no property, so this tells a refusal from a delivered text.
  ASSERT_EQ(event.xselection.property, property);
  EXPECT_EQ(TextProperty(reader, "TEST_PASTE"), "Gain \xc3\xa9 3 dB");

  // The host copies; we paste while its own thread serves the request.
  const std::string hostText = "Threshold \xe2\x88\x92" "12";
  XSetSelectionOwner(host_, selection, reader, CurrentTime);
  XSync(host_, False);
  std::atomic<bool> stop{false};
  // From here until the join, host_ belongs to this thread. The main thread must not call Pump or
  // another helper that uses host_, since the two would share one Xlib connection without a lock.
  std::thread server([&] {
    while (!stop.load()) {
      XEvent request{};
      // The check returns at once when nothing is there, so the thread gets to see stop. A
      // blocking wait would keep the join from ever returning.
      if (XCheckTypedWindowEvent(host_, reader, SelectionRequest, &request) == 0) {
        std::this_thread::yield();
        continue;
      }
      const XSelectionRequestEvent& asked = request.xselectionrequest;
      // The text is stored before the notice is sent, since the requestor reads the property as
      // soon as it hears of it.
      XChangeProperty(host_, asked.requestor, asked.property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(hostText.data()), static_cast<int>(hostText.size()));
      XEvent answer{};
      answer.xselection.type = SelectionNotify;
      answer.xselection.requestor = asked.requestor;
      answer.xselection.selection = asked.selection;
      answer.xselection.target = asked.target;
      answer.xselection.property = asked.property;
      answer.xselection.time = asked.time;
      XSendEvent(host_, asked.requestor, False, 0, &answer);
      XFlush(host_);
    }
  });
  // Our ownership ends when the host takes the selection: we hear of it while pumping.
  backEnd_->GetPointerPosition();
  backEnd_->DrainEvents();
  ASSERT_TRUE(clipboard.Open());
  size_t size = 0;
  const auto* pasted = static_cast<const char16_t*>(clipboard.GetData(yplatform::kClipboardFormatUnicodeText, size));
  // The text is copied while the clipboard is still open, and its length is found by the
  // terminating zero, not by size.
  const std::u16string text = pasted != nullptr ? std::u16string(pasted) : std::u16string();
  clipboard.Close();
  stop = true;
  server.join();
  EXPECT_EQ(text, u"Threshold \u2212" "12");
}

TEST_F(YX11WindowBackEndTest, EveryCursorIsMadeWithoutAnError) {
  const Window host = HostWindow(100, 100);
  YControl editor;
  Embed(editor, host, {50, 50});
  // Every kind through the window system (the kinds that need a style's image have none here)...
  for (int32_t kind = 0; kind < 16; ++kind) system_->SetCursor(editor, nullptr, kind);
  // ... and every shape the kinds stand for.
  for (YSystemCursor cursor : {YSystemCursor::Arrow, YSystemCursor::Wait, YSystemCursor::Cross, YSystemCursor::Text,
                               YSystemCursor::Hand, YSystemCursor::Forbidden, YSystemCursor::Move,
                               YSystemCursor::Diagonal, YSystemCursor::Vertical, YSystemCursor::Horizontal,
                               kBlankCursor, YSystemCursor::Pin}) {
    backEnd_->SetSystemCursor(cursor);
  }
  YBitmap image;
  image.SetSize(16, 16);
  image.Fill(0x00000000);
  // A diagonal of opaque pixels on a fully transparent ground, so the cursor has both kinds of
  // pixel; 3, 3 lies on that line.
  for (int32_t i = 0; i < 16; ++i) image.Pixels()[i * 16 + i] = 0xFF20A040;
  const uint64_t cursor = backEnd_->CreateImageCursor(image, {3, 3});
  EXPECT_NE(cursor, 0u);
  backEnd_->SetImageCursor(cursor);
  // Destroyed while it is still the cursor in use: this order must not cause an error either.
  backEnd_->DestroyImageCursor(cursor);
  // X reports errors later than the call that caused them. The round trip in Pump brings them in
  // before they are counted.
  Pump();
  EXPECT_EQ(backEnd_->GetDisplay().GetErrorCount(), 0);
}

TEST_F(YX11WindowBackEndTest, TheWorkAreaIsTheRootWithoutAWindowManager) {
  XWindowAttributes root{};
  XGetWindowAttributes(host_, DefaultRootWindow(host_), &root);
  if (!TextProperty(DefaultRootWindow(host_), "_NET_WORKAREA").empty()) {
    GTEST_SKIP() << "a window manager publishes its work area";
  }
  // The work area has inclusive edges, so a root 1280 pixels wide ends at 1279.
  EXPECT_EQ(backEnd_->GetWorkArea(nullptr), (YRect{0, 0, root.width - 1, root.height - 1}));
}

TEST_F(YX11WindowBackEndTest, AWindowAskedForAtAPlaceIsMappedThere) {
  test_support::YTempDataFolders dataFolders;
  YWindowsModule module;
  // The fixture still owns the window system. The module is local to the test, so it is gone
  // before TearDown destroys what it points to.
  module.SetWindowSystem(system_.get());
  {
    // The inner block ends the window before the module whose root control it belongs to. The Pump
    // after it handles what the closing left behind while the module still exists.
    YControl window(&module.GetRootControl(), YString("Placed"));
    window.InitWindow(nullptr, YString("Placed"), true, {40, 40}, {200, 100}, false);
    window.Show();
    Pump();
    XWindowAttributes attributes{};
    XGetWindowAttributes(host_, Ours(window), &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);
    int x = -1, y = -1;
    Window child = 0;
    // Asks for the place on the root, as the window's own x and y are relative to its parent,
    // which a window manager may have put in between.
    XTranslateCoordinates(host_, Ours(window), DefaultRootWindow(host_), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 40);
    // The window manager is told the place was asked for, so it keeps it too.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(host_, Ours(window), &hints, &supplied), 0);
    EXPECT_NE(hints.flags & USPosition, 0);
  }
  Pump();
}

TEST_F(YX11WindowBackEndTest, TheWindowManagerTakesTheServerUnlessHeadlessIsForced) {
  test_support::YTempDataFolders dataFolders;
  const char* was = std::getenv("CORVANE_WINDOW_SYSTEM");
  // A copy, because the pointer from getenv may no longer be valid once the variable is changed.
  // Afterwards was only tells whether the variable existed.
  const std::string saved = was != nullptr ? was : "";
  for (const bool forced : {false, true}) {
    if (forced) {
      setenv("CORVANE_WINDOW_SYSTEM", "headless", 1);
    } else {
      unsetenv("CORVANE_WINDOW_SYSTEM");
    }
    YWindows& windows = YWindows::AddReference();
    // A count of 1 means this reference created the window manager, so the environment set just
    // above is what decided. The release at the end of each pass makes the next one start afresh.
    ASSERT_EQ(YWindows::GetReferenceCount(), 1);
    EXPECT_EQ(windows.GetWindowSystem().GetDescription().ToUTF8(),
              forced ? "Headless window-system" : "X11 window-system");
    YWindows::ReleaseReference();
  }
  if (was != nullptr) {
    setenv("CORVANE_WINDOW_SYSTEM", saved.c_str(), 1);
  } else {
    unsetenv("CORVANE_WINDOW_SYSTEM");
  }
}

class YPlatformX11DisplayTest : public YX11TestBase {};

TEST_F(YPlatformX11DisplayTest, XftDpiSetsTheSystemScale) {
  const Window root = DefaultRootWindow(host_);
  const std::string resources = "Xft.dpi:\t144\n";
  // The property sits on the root window and is shared by all clients of the server, so it is
  // removed again below; otherwise later tests would see 144 too.
  XChangeProperty(host_, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  // The value must have reached the server before a new connection is opened. The fixture's back
  // end was opened earlier, so fresh ones are made to check it.
  XSync(host_, False);
  const bool hdpi = GUIOptions::HDPI.load();
  GUIOptions::HDPI.store(true);
  {
    auto display = YPlatformX11Display::Open();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetDpi(), 144);
    auto scaled = YX11WindowBackEnd::Open();
    ASSERT_NE(scaled, nullptr);
    YWindowSystemModel system(*scaled);
    system.RegisterWindowClass(nullptr);
    // 144 / 96 = 1.5, with 96 dots per inch as a scale of 1.
    EXPECT_DOUBLE_EQ(system.GetSystemScale(), 1.5);
  }
  GUIOptions::HDPI.store(hdpi);
  XDeleteProperty(host_, root, XA_RESOURCE_MANAGER);
  XSync(host_, False);
  auto plain = YPlatformX11Display::Open();
  ASSERT_NE(plain, nullptr);
  // With the property gone, a new connection falls back to 96.
  EXPECT_EQ(plain->GetDpi(), 96);
}

}  // namespace
