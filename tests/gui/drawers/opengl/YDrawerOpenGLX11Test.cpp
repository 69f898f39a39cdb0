// The OpenGL drawer on a real X server with Mesa's software renderer (labels "x11" and "gl", run
// under Xvfb with LIBGL_ALWAYS_SOFTWARE=1): GLX contexts on our connection, windows made with the
// pixel format's visual, frames through the framebuffer or straight into the back buffer, read-back
// and teardown. Each test skips without DISPLAY.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/opengl/YOpenGLTexture.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "platform/gui/YGLXProvider.h"
#include "platform/gui/YPlatformX11Display.h"

// GLX last: its macros (None, Status ...) must not meet the framework's headers.
#include <GL/gl.h>
#include <GL/glx.h>

namespace {

using gui_test::YPaintProbe;

// The three colours have alpha 255, the value a read-back also delivers, so the pictures can be
// compared for exact equality.
constexpr YColor kWindowColour = 0xFF204060;
constexpr YColor kRed = 0xFFFF0000;
constexpr YColor kBlue = 0xFF0000FF;

// An X11 window system whose windows start OpenGL through GLX, a windows module on it (its timer on
// the test thread's stepped clock), the warning box recorded; GPU drawing on.
class YOpenGLX11TestBase : public ::testing::Test {
 protected:
  // Each stage builds on the one before: display, provider, window system, windows module. A skip
  // or a failed ASSERT returns early and leaves started_ false.
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY";
    gui_test::gWarnings.clear();
    gui_test::gNow = 1000;
    // The override returns the clock that was set before, which TearDown puts back, as it does
    // with the warning hook.
    previousClock_ = SetMillisecondTimerOverride(&gui_test::TestClock);
    previousHook_ = SetSystemWarningBoxHook(&gui_test::RecordWarning);
    ResetGUIOptions();
    GUIOptions::Enable.store(1);
    // Saved before the provider is installed, so that TearDown can put the process state back as
    // it was.
    saved_ = GetOpenGLProcess();
    backEnd_ = YX11WindowBackEnd::Open();
    ASSERT_NE(backEnd_, nullptr);
    provider_ = std::make_unique<YGLXProvider>(backEnd_->GetDisplay());
    // Chosen before a window exists, because a GLX context can draw only to a window whose visual
    // suits its configuration.
    ASSERT_TRUE(provider_->ChooseVisual());
    // Starts from a blank state, so that limits and flags found by an earlier test do not carry
    // over.
    GetOpenGLProcess() = YOpenGLProcess{};
    GetOpenGLProcess().provider = provider_.get();
    // Mesa's llvmpipe would send the automatic choice to the software drawer: these suites are
    // about the OpenGL one, so the renderer is taken as a GPU.
    GetOpenGLProcess().renderer = "any GPU";
    GetOpenGLProcess().rendererKnown = true;
    system_ = std::make_unique<YWindowSystemModel>(*backEnd_);
    system_->SetGLStartHook(&YWindowSystemModel::StartOpenGL);
    module_ = std::make_unique<YWindowsModule>();
    windows_ = YWindows::Get();
    windows_->SetWindowSystem(system_.get());
    ASSERT_EQ(&windows_->GetWindowSystem(), system_.get());
    // Puts the GUI timer on this thread's queue, the one that Pump() empties. Ticks posted
    // elsewhere would not be dispatched by the test.
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows_->GetTimer().GetTimerId(),
                             YMessageQueue::SharedForCurrentThread());
    // Set last. TearDown runs after a skip too, and this tells it whether there is something to
    // take down.
    started_ = true;
  }
  // The order matters: windows and module go first, then the OpenGL process while its provider is
  // still registered, then the window system, and the connection at the very end.
  void TearDown() override {
    if (!started_) return;
    Pump();
    windows_ = nullptr;
    module_.reset();
    // Has to come before the saved process state is put back, since it destroys the global context
    // through the provider stored there.
    ShutdownOpenGL();
    system_.reset();
    GetOpenGLProcess() = saved_;
    // The provider was built on the back end's display and therefore goes before it.
    provider_.reset();
    backEnd_.reset();
    SetSystemWarningBoxHook(previousHook_);
    SetMillisecondTimerOverride(previousClock_);
    YWindowSystem::FullRepaint().store(false);
    ResetGUIOptions();
  }

  // Events become messages and dispatching those can cause further events, hence several rounds.
  // The number is fixed, so a window that keeps invalidating itself cannot hold the test up by
  // starting new rounds.
  void Pump() {
    for (int round = 0; round < 3; ++round) {
      backEnd_->DrainEvents();
      YMessageQueue& queue = YMessageQueue::ForCurrentThread();
      YMessage message;
      while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
    }
  }
  // One timer period: the tick flushes the invalidations, the paints follow.
  void TickAndPump() {
    // The clock stands still unless a test moves it. Stepping it by one full period makes the
    // timer due without waiting in real time.
    gui_test::gNow += GetGUITimerPeriod();
    Pump();
  }
  // A window of the module, native and shown, registered and laid out.
  void Open(YControl& window, YSize size) {
    // The size is set on the control before the native window is made with the same one. Creating
    // the native window runs the OpenGL start, so options such as Enable must be stored before
    // Open() is called.
    window.SetSize(size);
    system_->CreateNativeWindow(window, YString("GL"), false, {0, 0}, size, false);
    window.SetFlag(YControlFlag::NativeWindow, true);
    system_->ShowFromAnyThread(window);
    windows_->RegisterWindow(&window);
    window.RecalculateWindowLayout();
  }
  YDrawerOpenGL& DrawerOf(YControl& window) { return YWindowSystemModel::FindWindowData(window)->glDrawer; }
  YControl& Root() { return module_->GetRootControl(); }

  bool started_ = false;
  YMillisecondTimer previousClock_ = nullptr;
  YWarningBoxHook previousHook_ = nullptr;
  YOpenGLProcess saved_;
  std::unique_ptr<YX11WindowBackEnd> backEnd_;
  std::unique_ptr<YGLXProvider> provider_;
  std::unique_ptr<YWindowSystemModel> system_;
  test_support::YTempDataFolders dataFolders_;
  std::unique_ptr<YWindowsModule> module_;
  YWindows* windows_ = nullptr;
};

// A 200 x 100 window filled with its colour, a red probe at (100, 50) and a blue one at (10, 10).
class YDrawerOpenGLX11Test : public YOpenGLX11TestBase {
 protected:
  // The probes take the window as their parent and are not deleted here, so red_ and blue_ are
  // valid only as long as window_ is.
  void OpenProbes(YSize size = {200, 100}) {
    window_ = std::make_unique<YPaintProbe>(&Root(), kWindowColour, YPoint{}, YSize{});
    red_ = new YPaintProbe(window_.get(), kRed, {100, 50}, {40, 30});
    blue_ = new YPaintProbe(window_.get(), kBlue, {10, 10}, {20, 20});
    Open(*window_, size);
  }
  // The window hangs below the module's root control, which the base teardown destroys, so it has
  // to go first.
  void TearDown() override {
    window_.reset();
    YOpenGLX11TestBase::TearDown();
  }
  void Forget() {
    for (YPaintProbe* probe : {window_.get(), red_, blue_}) probe->clips.clear();
  }
  // The picture shows the window's colour with each probe over it.
  ::testing::AssertionResult ShowsProbes(const YBitmap& shot) const {
    // The loops below assume exactly this size. Another one is reported as a failure here, before
    // a pixel is read.
    if (shot.Size() != (YSize{200, 100})) return ::testing::AssertionFailure() << "size " << shot.Width();
    for (int32_t y = 0; y < 100; ++y) {
      for (int32_t x = 0; x < 200; ++x) {
        YColor expected = kWindowColour;
        // Takes the positions from the probes themselves, red last, so red would win where they
        // overlap. With the positions of OpenProbes they don't: blue covers 10 to 29 both ways,
        // red 100 to 139 by 50 to 79.
        for (const YPaintProbe* probe : {blue_, red_}) {
          const YPoint at = probe->GetWindowOrigin();
          const YSize extent = probe->GetSize();
          if (x >= at.x && x < at.x + extent.width && y >= at.y && y < at.y + extent.height) expected = probe->colour;
        }
        if (shot.Pixel(x, y) != expected)
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << shot.Pixel(x, y)
                                               << " instead of " << expected;
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<YPaintProbe> window_;
  YPaintProbe* red_ = nullptr;
  YPaintProbe* blue_ = nullptr;
};

// Checks the start against real GLX: a context, a framebuffer, the matching visual, and no context
// left current once the frame is over.
TEST_F(YDrawerOpenGLX11Test, AWindowStartsWithAContextAndACompleteFramebuffer) {
  OpenProbes();
  YDrawerOpenGL& drawer = DrawerOf(*window_);
  ASSERT_TRUE(drawer.HasContext()) << (gui_test::gWarnings.empty() ? "" : gui_test::gWarnings[0]);
  EXPECT_TRUE(gui_test::gWarnings.empty());
  EXPECT_EQ(GUIOptions::Enable.load(), 1);
  EXPECT_NE(drawer.GetFramebuffer(), 0u);
  // The framebuffer is made only above a limit of 4096, so a smaller value here would explain its
  // absence.
  EXPECT_GE(GetOpenGLProcess().maxTextureSize, 4097);
  EXPECT_EQ(system_->GetDrawer(*window_), &drawer);
  EXPECT_EQ(backEnd_->GetDisplay().GetWindowVisual(drawer.GetWindow()), backEnd_->GetDisplay().GetWindowVisual(
                                                                             backEnd_->GetXWindow(system_->GetNativeHandle(*window_))));
  TickAndPump();
  EXPECT_NE(drawer.GetFramebuffer(), 0u);
  // The texture has exactly the window's size, which shows that nothing was rounded up to powers
  // of two.
  EXPECT_EQ(drawer.GetFramebufferTextureSize(), (YSize{200, 100}));
  EXPECT_EQ(glXGetCurrentContext(), nullptr);

  // A second window shares the global context and makes only its own.
  const uint64_t global = provider_->GetGlobalContext();
  YPaintProbe second(&Root(), kRed, {}, {});
  Open(second, {50, 40});
  ASSERT_TRUE(DrawerOf(second).HasContext());
  EXPECT_NE(DrawerOf(second).GetContext(), drawer.GetContext());
  EXPECT_EQ(provider_->GetGlobalContext(), global);
  YBitmap shot;
  // No tick has run since this window was opened, so the picture must not depend on an earlier
  // timed frame.
  ASSERT_TRUE(system_->GetScreenShot(second, shot));
  EXPECT_EQ(shot.Size(), (YSize{50, 40}));
  EXPECT_EQ(shot.Pixel(25, 20), kRed);
}

// The first tick paints everything. The second must paint the red probe alone, while the picture
// still shows the blue one and the window's colour, which can then come only from kept pixels.
TEST_F(YDrawerOpenGLX11Test, AnUnchangedFrameRepaintsOnlyTheDirtyProbeAndKeepsTheRest) {
  OpenProbes();
  YDrawerOpenGL& drawer = DrawerOf(*window_);
  ASSERT_TRUE(drawer.HasContext());
  TickAndPump();
  YBitmap shot;
  drawer.GetScreenShot(shot);
  EXPECT_TRUE(ShowsProbes(shot));
  // Drops the clips recorded by the first frame, so the counts below belong to the second.
  Forget();
  red_->InvalidateVisibleRect();
  TickAndPump();
  EXPECT_EQ(red_->clips.size(), 1u);
  EXPECT_TRUE(blue_->clips.empty());
  EXPECT_FALSE(window_->HasFlag(YControlFlag::FullRepaint));
  // Read straight after that frame: the clean controls' pixels came from the framebuffer.
  drawer.GetScreenShot(shot);
  EXPECT_TRUE(ShowsProbes(shot));
  ASSERT_TRUE(system_->GetScreenShot(*window_, shot));
  EXPECT_TRUE(ShowsProbes(shot));
}

TEST_F(YDrawerOpenGLX11Test, OptionTwoDrawsWithoutAFramebufferAndRepaintsEverything) {
  // Stored before OpenProbes(), because the drawer starts along with the native window and decides
  // there whether to make a framebuffer.
  GUIOptions::Enable.store(2);
  OpenProbes();
  YDrawerOpenGL& drawer = DrawerOf(*window_);
  ASSERT_TRUE(drawer.HasContext());
  EXPECT_EQ(drawer.GetFramebuffer(), 0u);
  TickAndPump();
  Forget();
  red_->InvalidateVisibleRect();
  TickAndPump();
  EXPECT_TRUE(window_->HasFlag(YControlFlag::FullRepaint));
  // Blue was not invalidated. It is painted once because without kept pixels the whole window has
  // to be redrawn.
  EXPECT_EQ(blue_->clips.size(), 1u);
  YBitmap shot;
  ASSERT_TRUE(system_->GetScreenShot(*window_, shot));
  EXPECT_TRUE(ShowsProbes(shot));
}

TEST_F(YDrawerOpenGLX11Test, ATwoByTwoReadBackHasTheTopRowFirstAndOpaqueAlpha) {
  window_ = std::make_unique<YPaintProbe>(&Root(), 0x80000000, YPoint{}, YSize{});
  const YColor colours[4] = {0x80FF0000, 0x8000FF00, 0x800000FF, 0x80FFFFFF};
  // i % 2 is the column and i / 2 the row: 0 and 1 fill the top row, 2 and 3 the bottom one. A
  // read-back with its rows swapped would put blue and white on top.
  for (int i = 0; i < 4; ++i) new YPaintProbe(window_.get(), colours[i], {i % 2, i / 2}, {1, 1});
  Open(*window_, {2, 2});
  ASSERT_TRUE(DrawerOf(*window_).HasContext());
  YBitmap shot;
  ASSERT_TRUE(system_->GetScreenShot(*window_, shot));
  ASSERT_EQ(shot.Size(), (YSize{2, 2}));
  // 0x80FF0000 has to come back as 0xFFFF0000: the alpha is replaced, but red, green and blue must
  // not have been blended down by the 0x80.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shot.Pixel(i % 2, i / 2), colours[i] | 0xFF000000u) << i;
}

TEST_F(YDrawerOpenGLX11Test, AnEmptyFrameKeepsTheFramebuffer) {
  OpenProbes();
  YDrawerOpenGL& drawer = DrawerOf(*window_);
  ASSERT_NE(drawer.GetFramebuffer(), 0u);
  // Calls the drawer directly, as a frame of a collapsed window would, and then lets an ordinary
  // tick draw at the real size again.
  drawer.BeginFrame({0, 0}, 1.0, 1.0);
  drawer.Present();
  EXPECT_NE(drawer.GetFramebuffer(), 0u);
  TickAndPump();
  EXPECT_NE(drawer.GetFramebuffer(), 0u);
  YBitmap shot;
  ASSERT_TRUE(system_->GetScreenShot(*window_, shot));
  EXPECT_TRUE(ShowsProbes(shot));
}

TEST_F(YDrawerOpenGLX11Test, AWindowWithoutItsDrawableGetsNoContext) {
  YPlatformX11Display& display = backEnd_->GetDisplay();
  const uint64_t gone = display.CreateWindow(0, 0, 0, 20, 20, true);
  ASSERT_NE(gone, 0u);
  // The number was a real window a moment ago, but the server no longer knows it. Xlib's default
  // handler for such an error ends the process, so the refusal has to come back as a plain false
  // with the step named.
  display.DestroyWindow(gone);
  YDrawerOpenGL drawer;
  EXPECT_FALSE(drawer.CreateContext(gone));
  EXPECT_FALSE(drawer.HasContext());
  EXPECT_EQ(drawer.GetErrorText().ToUTF8(), "Error initializing OpenGL pixel format. No error description available.");
}

TEST_F(YDrawerOpenGLX11Test, TeardownDeletesLiveTexturesAndLeavesNoContextCurrent) {
  OpenProbes();
  YDrawerOpenGL& drawer = DrawerOf(*window_);
  ASSERT_TRUE(drawer.HasContext());
  // Opened by hand, because the textures created below need a current context to get their names.
  drawer.BeginFrame({200, 100}, 1.0, 1.0);
  YBitmap bitmap(YSize{8, 8});
  auto* texture = new YOpenGLTexture(&bitmap, nullptr);
  bitmap.SetDerivedObject(texture);
  EXPECT_NE(texture->GetName(), 0u);
  // No one keeps this pointer. The registry knows the texture, and the shutdown has to delete it
  // along with the bitmap's.
  new YOpenGLTexture(nullptr, nullptr);
  drawer.Present();
  // The window is still alive at this point, and the fixture's TearDown will call the shutdown a
  // second time, so a repeated call has to be harmless.
  ShutdownOpenGL();
  EXPECT_TRUE(YOpenGLTexture::CopyRegistry().empty());
  EXPECT_EQ(YOpenGLTexture::GetPendingNameCount(), 0);
  EXPECT_EQ(bitmap.GetDerivedObject(), nullptr);
  EXPECT_FALSE(provider_->HasGlobal());
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

// The texture cache on llvmpipe: its real limits and errors, and textures shared between windows.
class YOpenGLTextureX11Test : public YOpenGLX11TestBase {
 protected:
  // The ASSERT stops just this helper, so a failed start is reported here while the calling test
  // runs on.
  void OpenWindow(YPaintProbe& window, YSize size) {
    Open(window, size);
    ASSERT_TRUE(DrawerOf(window).HasContext());
  }
};

TEST_F(YOpenGLTextureX11Test, ABitmapBeyondTheMaximumIsDrawnInPartsAndNeverWhole) {
  YPaintProbe window(&Root(), kRed, {}, {});
  OpenWindow(window, {40, 30});
  const int32_t maximum = GetOpenGLProcess().maxTextureSize;
  ASSERT_GE(maximum, 4097);
  YDrawerOpenGL& drawer = DrawerOf(window);
  drawer.BeginFrame({40, 30}, 1.0, 1.0);
  // One pixel more than the driver accepts. The single row keeps the bitmap small in memory.
  YBitmap wide(YSize{maximum + 1, 1});
  wide.Fill(0xFF112233);
  YRect part{100, 0, 199, 0};
  // Part rectangles include their right edge: 100 to 199 is 100 pixels. The call also rewrites
  // part so that it is relative to the new texture, which turns it into 0 to 99.
  YOpenGLTexture* sub = YOpenGLTexture::Get(&wide, part, false);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetImageSize(), (YSize{100, 1}));
  EXPECT_EQ(part, (YRect{0, 0, 99, 0}));
  YOpenGLTexture* whole = YOpenGLTexture::GetForBitmap(&wide, YTextureWrap::Clamped);
  ASSERT_NE(whole, nullptr);
  // The texture counts as uploaded although the driver refused the image, so the caller gets a
  // non-null object and no exception.
  EXPECT_TRUE(whole->IsUploaded());
  // What the guard swallowed:
  try {
    YOpenGLTexture::Upload(*whole, wide, false);
    ADD_FAILURE() << "the upload of a bitmap beyond the maximum did not fail";
  } catch (const YException& error) {
    EXPECT_EQ(error.GetMessage().ToUTF8(), "Error loading OpenGL texture: invalid value");
  }
  // Too large is this bitmap's alone: others keep their own sizes.
  EXPECT_TRUE(GetOpenGLProcess().nonPowerOfTwo);
  YBitmap next(YSize{100, 30});
  next.Fill(0xFF445566);
  YOpenGLTexture* texture = YOpenGLTexture::GetForBitmap(&next, YTextureWrap::Clamped);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetTextureSize(), (YSize{100, 30}));
  drawer.Present();
}

// The window contexts share their textures through the global one, so an upload made in the first
// window's frame has to be usable in the second's without another.
TEST_F(YOpenGLTextureX11Test, ATextureUploadedInOneWindowServesAnother) {
  YPaintProbe first(&Root(), kRed, {}, {});
  YPaintProbe second(&Root(), kBlue, {}, {});
  OpenWindow(first, {40, 30});
  OpenWindow(second, {40, 30});
  YBitmap bitmap(YSize{64, 16});
  bitmap.Fill(0xFF778899);
  DrawerOf(first).BeginFrame({40, 30}, 1.0, 1.0);
  YOpenGLTexture* texture = YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped);
  ASSERT_NE(texture, nullptr);
  const uint32_t name = texture->GetName();
  // glIsTexture needs a current context, so it is called between BeginFrame and Present.
  EXPECT_EQ(glIsTexture(name), GL_TRUE);
  DrawerOf(first).Present();
  DrawerOf(second).BeginFrame({40, 30}, 1.0, 1.0);
  EXPECT_EQ(glIsTexture(name), GL_TRUE);
  // The same object comes back and the bitmap is not marked as changed: the cache had no reason to
  // upload again.
  EXPECT_EQ(YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped), texture);
  EXPECT_FALSE(bitmap.IsChanged());
  DrawerOf(second).Present();
  // A bitmap gone outside a frame: its name waits for the next frame of any window.
  auto gone = std::make_unique<YBitmap>(YSize{8, 8});
  DrawerOf(first).BeginFrame({40, 30}, 1.0, 1.0);
  const uint32_t goneName = YOpenGLTexture::GetForBitmap(gone.get(), YTextureWrap::Clamped)->GetName();
  DrawerOf(first).Present();
  gone.reset();
  // Present left no context current, so the name cannot be deleted yet and is queued. The second
  // window's next frame then deletes it, although the first window created it.
  EXPECT_EQ(YOpenGLTexture::GetPendingNameCount(), 1);
  DrawerOf(second).BeginFrame({40, 30}, 1.0, 1.0);
  EXPECT_EQ(YOpenGLTexture::GetPendingNameCount(), 0);
  EXPECT_EQ(glIsTexture(goneName), GL_FALSE);
  DrawerOf(second).Present();
  // The windows' framebuffers go with their windows, the rest with the teardown.
  system_->DestroyNativeWindow(first);
  system_->DestroyNativeWindow(second);
  ShutdownOpenGL();
  // Checked while the small bitmap is still in scope, so its texture was released by the shutdown
  // and not by the bitmap's destructor.
  EXPECT_EQ(YOpenGLTexture::GetLiveNameCount(), 0);
}

// Uses the provider on a display of its own, without window system or drawer, so a failure here
// points at GLX handling alone.
TEST(YGLXProviderX11Test, OnePixelFormatAndOneGlobalContextServeEveryWindow) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') GTEST_SKIP() << "no DISPLAY";
  auto display = YPlatformX11Display::Open();
  ASSERT_NE(display, nullptr);
  YGLXProvider provider(*display);
  ASSERT_TRUE(provider.ChooseVisual());
  ASSERT_TRUE(display->HasOpenGLVisual());
  const uint64_t window = display->CreateWindow(0, 0, 0, 30, 20, true);
  ASSERT_EQ(provider.CreateGlobal(), YGLStep::Ok);
  const uint64_t global = provider.GetGlobalContext();
  // A second call must succeed and keep the existing context, because windows already share with
  // it.
  EXPECT_EQ(provider.CreateGlobal(), YGLStep::Ok);
  EXPECT_EQ(provider.GetGlobalContext(), global);
  uint64_t context = 0;
  ASSERT_EQ(provider.CreateWindowContext(window, context), YGLStep::Ok);
  EXPECT_TRUE(provider.MakeCurrent(context));
  EXPECT_EQ(reinterpret_cast<uint64_t>(glXGetCurrentContext()), context);
  EXPECT_TRUE(provider.MakeCurrent(0));
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  // A window of the default visual takes no context when that visual is not the pixel format's.
  const uint64_t plain = display->CreateWindow(0, 0, 0, 30, 20, false);
  uint64_t refused = 0;
  // On some servers the default visual is also the pixel format's, and then the plain window would
  // rightly be accepted. The refusal is checked only where the two differ, and the output must
  // stay 0.
  if (display->GetWindowVisual(plain) != display->GetWindowVisual(window)) {
    EXPECT_EQ(provider.CreateWindowContext(plain, refused), YGLStep::WindowPixelFormat);
    EXPECT_EQ(refused, 0u);
  }
  // The window's context goes before the global one it shares with, and both go before the windows
  // and the connection.
  provider.Destroy(context);
  provider.DestroyGlobal();
  EXPECT_FALSE(provider.HasGlobal());
  display->DestroyWindow(plain);
  display->DestroyWindow(window);
}

}  // namespace
