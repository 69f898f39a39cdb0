// The OpenGL drawer without a GPU: a recording GL table and a scripted context provider stand in
// for the platform, so the start-up and its failures, the framebuffer, the frames, the shade, the
// read-back and the teardown are checked call by call on the headless window system.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/opengl/YOpenGLTexture.h"
#include "gui/drawers/opengl/YGLTestSupport.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"

namespace {

using gui_test::YPaintProbe;

// The fixed part of the start-up warning. The tests append the step's text and the provider's
// description to it and compare the whole string, so a change in this wording fails them as well.
const std::string kGpuWarning =
    "Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. Please consider "
    "buying a modern graphics card. If this occurs commonly, use software settings to disable GPU acceleration "
    "permanently.\n\nInformation: ";

// Two ways lead to a drawer here. Create() makes a native window whose start hook sets up the
// drawer in its window data, and Start() gives a context to a drawer the test made itself, over a
// control without a native window. Both run against platform_, which records the calls the
// expectations are checked against.
class YDrawerOpenGLTest : public gui_test::YWindowSystemNativeTest {
 protected:
  // The hook and the Enable option have to be in place before a test creates a window, because
  // Create() starts OpenGL through them. A test that needs another option stores it before its own
  // Create() or Start().
  void SetUp() override {
    YWindowSystemNativeTest::SetUp();
    platform_ = std::make_unique<gui_test::YGLTestPlatform>();
    system_.SetGLStartHook(&YWindowSystemModel::StartOpenGL);
    GUIOptions::Enable.store(1);
  }
  // Teardown mirrors the set-up: the scripted platform goes while the window system of the base
  // fixture still stands.
  void TearDown() override {
    platform_.reset();
    YWindowSystemNativeTest::TearDown();
  }
  // The old platform puts the process back before the new one takes it.
  void FreshPlatform() {
    // Assigning make_unique directly would construct the new platform first and destroy the old
    // one afterwards, so the old one's restore would overwrite what the new one had just
    // installed.
    platform_.reset();
    platform_ = std::make_unique<gui_test::YGLTestPlatform>();
  }
  gui_test::YRecordingGLApi& Api() { return platform_->api; }
  gui_test::YScriptedGLProvider& Provider() { return platform_->provider; }
  // Needs a window that has native window data, since the lookup result is dereferenced directly.
  // The drawer is a member of that data and goes with it.
  YDrawerOpenGL& DrawerOf(YControl& window) { return YWindowSystemModel::FindWindowData(window)->glDrawer; }
  // A drawer with a context of the scripted provider, attached to window.
  void Start(YDrawerOpenGL& drawer, YControl& window) {
    // A failed ASSERT leaves this helper but not the test that called it. The scripted provider
    // numbers window contexts from 100, so the first drawer started on a fresh platform shows up
    // as 100 in the expected calls.
    ASSERT_TRUE(drawer.CreateContext(7));
    AttachOpenGLDrawer(drawer, window);
  }
  // The calls from the last one equal to from onwards.
  std::vector<std::string> CallsSince(size_t mark) const {
    // mark is the size of the call list taken earlier. The list grows at its end, so the mark
    // stays a valid start as long as the platform is not replaced in between.
    return {platform_->api.calls.begin() + static_cast<std::ptrdiff_t>(mark), platform_->api.calls.end()};
  }

  // Owns the recording table and the provider. References obtained from Api() and Provider() end
  // with it, which is why tests with several cases fetch them anew after FreshPlatform().
  std::unique_ptr<gui_test::YGLTestPlatform> platform_;
};

// Runs the start-up once per step with that step scripted to fail. Whichever step it is, the
// outcome has to be the same: one warning, the option switched off, no context left, and software
// painting for this window and the next.
TEST_F(YDrawerOpenGLTest, AFailedStartNamesItsStepAndLeavesTheProcessInSoftware) {
  struct Case {
    YGLStep step;
    const char* text;
  };
  const Case cases[] = {
      {YGLStep::OpenLibrary, "Error opening OpenGL library. "},
      {YGLStep::GlobalDevice, "Error creating global device context. "},
      {YGLStep::PixelFormat, "Error retrieving OpenGL pixel format. "},
      {YGLStep::GlobalPixelFormat, "Error initializing global device context. "},
      {YGLStep::GlobalContext, "Error creating global OpenGL context. "},
      {YGLStep::WindowPixelFormat, "Error initializing OpenGL pixel format. "},
      {YGLStep::WindowContext, "Error creating OpenGL context. "},
      {YGLStep::JoinContext, "Error joining OpenGL context to global. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FreshPlatform();
    Provider().failAt = c.step;
    // The case before left Enable at 0, and with that value the start would not be tried and no
    // step could fail.
    GUIOptions::Enable.store(1);
    // The warnings pile up in a global list, so without this the second case would count two
    // instead of one.
    gui_test::gWarnings.clear();
    YControl first;
    Create(first, {}, {40, 30});
    ASSERT_EQ(gui_test::gWarnings.size(), 1u);
    // For the first case the text ends in "Information: Error opening OpenGL library. scripted
    // error": prefix, step, then the provider's own description.
    EXPECT_EQ(gui_test::gWarnings[0], kGpuWarning + c.text + "scripted error");
    EXPECT_EQ(GUIOptions::Enable.load(), 0);
    EXPECT_FALSE(DrawerOf(first).HasContext());
    EXPECT_EQ(DrawerOf(first).GetErrorText().ToUTF8(), std::string(c.text) + "scripted error");
    // Matters for the late steps. When joining fails, the window's context exists already and has
    // to be destroyed again.
    EXPECT_TRUE(Provider().live.empty());
    // The next window is not tried, and both paint through their back buffers.
    const size_t asked = Provider().calls.size();
    YControl second;
    Create(second, {}, {40, 30});
    EXPECT_EQ(Provider().calls.size(), asked);
    EXPECT_EQ(gui_test::gWarnings.size(), 1u);
    for (YControl* window : {&first, &second})
      EXPECT_EQ(system_.GetDrawer(*window), &YWindowSystemModel::FindWindowData(*window)->drawer);
  }
}

TEST_F(YDrawerOpenGLTest, WithoutAProviderTheStartFailsAtThePixelFormat) {
  // With no provider there is nobody to describe the error, so the stock sentence takes the place
  // of "scripted error". The drawer has to cope with the null pointer and report it as an ordinary
  // failed step.
  GetOpenGLProcess().provider = nullptr;
  YControl window;
  Create(window, {}, {40, 30});
  ASSERT_EQ(gui_test::gWarnings.size(), 1u);
  EXPECT_EQ(gui_test::gWarnings[0], kGpuWarning + "Error retrieving OpenGL pixel format. No error description available.");
  EXPECT_EQ(GUIOptions::Enable.load(), 0);
}

TEST_F(YDrawerOpenGLTest, ASecondWindowMakesOnlyItsOwnSharedContext) {
  YControl first, second;
  Create(first, {}, {40, 30});
  Create(second, {}, {40, 30});
  EXPECT_TRUE(gui_test::gWarnings.empty());
  // The global context is made for the first window and reused for the second, whose own context
  // is the next number, 101.
  EXPECT_EQ(std::count(Provider().calls.begin(), Provider().calls.end(), "CreateGlobal"), 1);
  EXPECT_EQ(DrawerOf(first).GetContext(), 100u);
  EXPECT_EQ(DrawerOf(second).GetContext(), 101u);
  EXPECT_EQ(system_.GetDrawer(second), &DrawerOf(second));
  EXPECT_EQ(Provider().current, 0u);
  system_.DestroyNativeWindow(first);
  // Destroying the first window must take context 100 and nothing else: the second window still
  // draws with 101.
  EXPECT_EQ(Provider().live, (std::vector<uint64_t>{101}));
}

TEST_F(YDrawerOpenGLTest, TheAutomaticChoiceDrawsInSoftwareOnASoftwareRendererAndTheUsersChoiceHolds) {
  struct Case {
    const char* renderer;
    int32_t enable;
    bool openGL;
  };
  // Enable 1 decides by the renderer's name, 2 forces OpenGL even on llvmpipe, and 0 turns it off
  // even on a GPU. The Radeon row contains "LLVM" just like the llvmpipe row, so that word alone
  // must not count as a software renderer.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 1, false},
      {"softpipe", 1, false},
      {"Mesa X11 swrast", 1, false},
      {"Software Rasterizer", 1, false},
      {"GDI Generic", 1, false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 1, true},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 1, true},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 1, true},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, true},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.renderer) + ", Enable " + std::to_string(c.enable));
    FreshPlatform();
    Api().renderer = c.renderer;
    GUIOptions::Enable.store(c.enable);
    YControl first;
    Create(first, {}, {40, 30});
    EXPECT_TRUE(gui_test::gWarnings.empty());
    EXPECT_EQ(DrawerOf(first).HasContext(), c.openGL);
    EXPECT_EQ(GUIOptions::Enable.load(), c.enable);  // the choice is made anew in every process
    // The renderer is read once: a later window asks the provider nothing when it draws in software.
    const size_t asked = Provider().calls.size();
    YControl second;
    Create(second, {}, {40, 30});
    if (!c.openGL) {
      EXPECT_EQ(Provider().calls.size(), asked);
      EXPECT_TRUE(Provider().live.empty());
      EXPECT_FALSE(Provider().HasGlobal());
    }
    // With Enable 1 on llvmpipe one CreateGlobal is still recorded, because the renderer's name
    // can be read only from a live context. That global context is dropped again, as the HasGlobal
    // check shows. With Enable 0 not even that happens.
    EXPECT_EQ(std::count(Provider().calls.begin(), Provider().calls.end(), "CreateGlobal"), c.enable == 0 ? 0 : 1);
    for (YControl* window : {&first, &second}) {
      YWin32WindowData& data = *YWindowSystemModel::FindWindowData(*window);
      // The two drawers are of different classes, so one side is cast to the common base to give
      // the conditional a single type.
      EXPECT_EQ(system_.GetDrawer(*window), c.openGL ? static_cast<YDrawer*>(&data.glDrawer) : &data.drawer);
    }
  }
}

// Follows one drawer through four frames: the first, an unchanged one, a shaded one and a resized
// one. Present gets the same dirty area each time, but only the second frame may limit itself to
// it.
TEST_F(YDrawerOpenGLTest, AKeptBackBufferShowsOnlyTheDirtyAreaAndRepaintsOnlyDirtyControls) {
  struct Case {
    const char* name;
    int32_t enable;  // 1: with the framebuffer, 2: without
  };
  for (const Case& c : {Case{"framebuffer", 1}, Case{"back buffer only", 2}}) {
    SCOPED_TRACE(c.name);
    FreshPlatform();
    Provider().copySubBuffer = true;
    GUIOptions::Enable.store(c.enable);
    YControl window;
    // An inactive window would be shaded and swapped, as the third frame shows, so the partial
    // copy needs this flag.
    window.SetFlag(YControlFlag::WindowActive, true);
    YDrawerOpenGL drawer;
    Start(drawer, window);
    const YRect dirty{10, 5, 20, 15};  // right and bottom exclusive
    // The first frame goes out whole, and is kept: no swap.
    drawer.BeginFrame({40, 30}, 1.0, 1.0);
    EXPECT_TRUE(window.HasFlag(YControlFlag::FullRepaint));
    drawer.Present(&dirty);
    // The last provider call of a frame is MakeCurrent(0), so the one that shows the picture is
    // second from the end. The copy spans 40 x 30 although a smaller dirty area was passed, since
    // nothing has been shown before.
    EXPECT_EQ(Provider().calls[Provider().calls.size() - 2], "CopySubBuffer(100,0,0,40,30)");
    // The next one shows the dirty area only (rows counted from the bottom), and a window without
    // the framebuffer paints only its dirty controls over the kept back buffer, uncleared.
    const size_t mark = Api().calls.size();
    drawer.BeginFrame({40, 30}, 1.0, 1.0);
    EXPECT_FALSE(window.HasFlag(YControlFlag::FullRepaint));
    EXPECT_EQ(std::count(Api().calls.begin() + static_cast<std::ptrdiff_t>(mark), Api().calls.end(), "Clear"), 0);
    drawer.Present(&dirty);
    // Top 5 and bottom 15 in a window 30 high become a lower edge of 30 - 15 = 15, and the size is
    // 20 - 10 by 15 - 5. That gives 10,15,10,10.
    EXPECT_EQ(Provider().calls[Provider().calls.size() - 2], "CopySubBuffer(100,10,15,10,10)");
    // A shaded window goes out whole through the swap, and paints whole again.
    window.SetFlag(YControlFlag::WindowActive, false);
    drawer.BeginFrame({40, 30}, 1.0, 1.0);
    // With the framebuffer the unshaded pixels are still held there, so dirty controls are enough.
    // Without it the back buffer is the only copy and has to be painted whole.
    EXPECT_EQ(window.HasFlag(YControlFlag::FullRepaint), c.enable == 2);
    drawer.Present(&dirty);
    EXPECT_EQ(Provider().calls[Provider().calls.size() - 2], "Swap(100)");
    // A new size too, once active again.
    window.SetFlag(YControlFlag::WindowActive, true);
    drawer.BeginFrame({50, 30}, 1.0, 1.0);
    EXPECT_TRUE(window.HasFlag(YControlFlag::FullRepaint));
    drawer.Present(&dirty);
    EXPECT_EQ(Provider().calls[Provider().calls.size() - 2], "CopySubBuffer(100,0,0,50,30)");
    EXPECT_EQ(std::count(Provider().calls.begin(), Provider().calls.end(), "Swap(100)"), 1);
  }
}

// A framebuffer needs Enable 1, loaded extensions, framebuffer support, a texture limit above 4096
// and a texture name obtained without error. Each failing case takes away at least one of these
// and must still end with an attached, usable drawer.
TEST_F(YDrawerOpenGLTest, AttachMakesAFramebufferOnlyWhereEverythingAllowsIt) {
  struct Case {
    const char* name;
    int32_t maximum;
    bool extensions;
    bool framebufferObject;
    int32_t enable;
    uint32_t textureError;
    bool framebuffer;
    bool nonPowerOfTwo;
  };
  // The limits lie close together: 4097 allows the framebuffer and 4096 does not, while sizes
  // other than powers of two still work at 4096 and are given up at 2048. When the loader fails,
  // nonPowerOfTwo is true even at 2048, so the limit alone does not clear it.
  const Case cases[] = {
      {"all there", 16384, true, true, 1, 0, true, true},
      {"maximum 4097", 4097, true, true, 1, 0, true, true},
      {"maximum 4096", 4096, true, true, 1, 0, false, true},
      {"maximum 2048", 2048, true, true, 1, 0, false, false},
      {"no extension", 16384, true, false, 1, 0, false, true},
      {"option 2", 16384, true, true, 2, 0, false, true},
      {"loader fails", 2048, false, true, 1, 0, false, true},
      {"texture name error", 16384, true, true, 1, 0x502, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshPlatform();
    Api().maxTextureSize = c.maximum;
    Api().extensionsLoad = c.extensions;
    Api().framebufferObject = c.framebufferObject;
    Api().textureError = c.textureError;
    GUIOptions::Enable.store(c.enable);
    YControl window;
    YDrawerOpenGL drawer;
    Start(drawer, window);
    EXPECT_EQ(drawer.GetFramebuffer() != 0, c.framebuffer);
    EXPECT_EQ(GetOpenGLProcess().maxTextureSize, c.maximum);
    EXPECT_EQ(GetOpenGLProcess().nonPowerOfTwo, c.nonPowerOfTwo);
    EXPECT_EQ(drawer.GetWindowControl(), &window);
    // Nothing to keep before the first frame.
    EXPECT_TRUE(window.HasFlag(YControlFlag::FullRepaint));
    EXPECT_EQ(Provider().current, 0u);
    EXPECT_EQ(Api().Has("LoadWindowSystemExtensions"), c.extensions);
    // The framebuffer's name, 1, is generated before the texture's, so when the texture fails it
    // has to be given back.
    if (c.textureError != 0) {
      EXPECT_TRUE(Api().Has("DeleteFramebuffer(1)"));
    }
  }
}

// Pins the call sequence of a frame with a framebuffer: the state BeginFrame leaves for the
// controls, the flip that Present performs, and a second frame of equal size that reuses the
// pixels.
TEST_F(YDrawerOpenGLTest, FramesSetTheStateAndKeepTheFramebufferWhileTheSizeStays) {
  YControl window;
  YDrawerOpenGL drawer;
  Start(drawer, window);
  ASSERT_NE(drawer.GetFramebuffer(), 0u);
  size_t mark = Api().calls.size();
  drawer.BeginFrame({200, 100}, 1.0, 1.0);
  EXPECT_EQ(Provider().current, 100u);
  EXPECT_TRUE(Api().Has("TexImage2D(Rgb,200,100)"));
  EXPECT_TRUE(window.HasFlag(YControlFlag::FullRepaint));
  // New framebuffer pixels need no clearing, because the FullRepaint flag makes the window paint
  // over the whole area.
  EXPECT_FALSE(Api().Has("Clear"));
  // Ortho(0,200,100,0,...) puts the origin at the top left with y running down, and the shift by
  // 0.5 moves whole coordinates onto pixel centres. Controls rely on this state when they draw.
  const std::vector<std::string> state = {
      "Viewport(0,0,200,100)", "Scissor(0,0,200,100)", "MatrixMode(Projection)", "LoadIdentity",
      "Ortho(0,200,100,0,0,1)", "MatrixMode(Modelview)", "LoadIdentity", "Translate(0.5,0.5,0)",
      "Disable(Depth)", "Disable(Stencil)", "Enable(Scissor)", "Enable(Blend)", "Enable(PointSmooth)",
      "Enable(LineSmooth)", "Disable(PolygonSmooth)", "HintsNicest", "Enable(Texture2D)", "TexEnvModulate",
      "EnableArray(Vertex)", "DisableArray(Color)"};
  const std::vector<std::string> calls = CallsSince(mark);
  ASSERT_GE(calls.size(), state.size());
  // Only the tail is compared, because the framebuffer's own preparation is recorded before the
  // state.
  EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(state.size()), calls.end()), state);
  EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 199, 99}));
  // Without this the shade would be drawn after the flip and the exact list below would not match.
  window.SetFlag(YControlFlag::WindowActive, true);
  mark = Api().calls.size();
  drawer.Present();
  // The flip loads the identity matrix to drop the half-pixel shift, then draws one quad over the
  // window. OpenGL's texture row 0 is the bottom one, so the top vertex (0,0) takes texture
  // coordinate (0,1) and the bottom one (0,100) takes (0,0).
  const std::vector<std::string> present = {
      "BindFramebuffer(0)", "Viewport(0,0,200,100)", "MatrixMode(Modelview)", "LoadIdentity", "BlendFunc(1,0)",
      "Disable(Scissor)", "Disable(Blend)", "Color(255,255,255,255)", "BindTexture(2)", "Filter(Nearest)",
      "Begin(7)", "TexCoord(0,1)", "Vertex(0,0)", "TexCoord(1,1)", "Vertex(200,0)", "TexCoord(1,0)",
      "Vertex(200,100)", "TexCoord(0,0)", "Vertex(0,100)", "End", "BindTexture(0)", "Flush"};
  EXPECT_EQ(CallsSince(mark), present);
  EXPECT_EQ(Provider().calls.back(), "MakeCurrent(0)");
  EXPECT_EQ(Provider().calls[Provider().calls.size() - 2], "Swap(100)");

  // The same size again: the pixels stay, only dirty controls repaint.
  mark = Api().calls.size();
  drawer.BeginFrame({200, 100}, 1.0, 1.0);
  EXPECT_FALSE(window.HasFlag(YControlFlag::FullRepaint));
  // Counted over both frames: the one allocation is that of the first.
  EXPECT_EQ(Api().CountPrefix("TexImage2D"), 1);
  const std::vector<std::string> again = CallsSince(mark);
  EXPECT_EQ(std::count(again.begin(), again.end(), "Clear"), 0);
  EXPECT_EQ(drawer.PrepareFramebuffer(), 1);
  drawer.Present();
}

TEST_F(YDrawerOpenGLTest, WithoutAFramebufferEveryFrameIsClearedAndRepaintedWhole) {
  GUIOptions::Enable.store(2);
  YControl window;
  YDrawerOpenGL drawer;
  Start(drawer, window);
  ASSERT_EQ(drawer.GetFramebuffer(), 0u);
  for (int frame = 0; frame < 2; ++frame) {
    const size_t mark = Api().calls.size();
    // Lowered by hand, so that finding it raised after BeginFrame shows the drawer did it in the
    // second frame too. Unlike the kept back buffer above, no partial copy is switched on here.
    window.SetFlag(YControlFlag::FullRepaint, false);
    drawer.BeginFrame({60, 40}, 1.0, 1.0);
    EXPECT_TRUE(window.HasFlag(YControlFlag::FullRepaint));
    const std::vector<std::string> calls = CallsSince(mark);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ClearColor(0,0,0,1)"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Clear"), 1);
    drawer.Present();
  }
  // Without a framebuffer there is no texture to flip: the controls paint straight into the back
  // buffer.
  EXPECT_EQ(Api().CountPrefix("TexCoord"), 0);
}

TEST_F(YDrawerOpenGLTest, WithoutNonPowerOfTwoTexturesTheFramebufferGrowsToPowersOfTwo) {
  struct Case {
    YSize size;
    const char* texture;
    const char* topRight;
  };
  // 300 x 50 grows to 512 x 64 and the flip uses 300/512 = 0.585938 and 50/64 = 0.78125 of it. 20
  // becomes 64 and not 32, so a side has a minimum of 64, and 20/64 = 0.3125.
  const Case cases[] = {
      {{300, 50}, "TexImage2D(Rgb,512,64)", "TexCoord(0.585938,0.78125)"},
      {{20, 20}, "TexImage2D(Rgb,64,64)", "TexCoord(0.3125,0.3125)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    FreshPlatform();
    // Set between FreshPlatform() and Start(): a new platform takes over the process state, and
    // attaching the drawer evaluates the switch.
    GetOpenGLProcess().forceNoNonPowerOfTwo = true;
    YControl window;
    YDrawerOpenGL drawer;
    Start(drawer, window);
    EXPECT_FALSE(GetOpenGLProcess().nonPowerOfTwo);
    drawer.BeginFrame(c.size, 1.0, 1.0);
    drawer.Present();
    EXPECT_TRUE(Api().Has(c.texture));
    EXPECT_TRUE(Api().Has(c.topRight));
  }
}

// An empty size must neither allocate a texture nor count as a size change, whether it comes
// before the first real frame or after it.
TEST_F(YDrawerOpenGLTest, AnEmptyFrameKeepsTheFramebufferAndDrawsNothing) {
  YControl window;
  YDrawerOpenGL drawer;
  Start(drawer, window);
  drawer.BeginFrame({0, 0}, 1.0, 1.0);
  drawer.Present();
  EXPECT_NE(drawer.GetFramebuffer(), 0u);
  EXPECT_EQ(Api().CountPrefix("TexImage2D"), 0);
  EXPECT_EQ(Api().CountPrefix("Begin"), 0);
  drawer.BeginFrame({200, 100}, 1.0, 1.0);
  drawer.Present();
  EXPECT_NE(drawer.GetFramebuffer(), 0u);
  EXPECT_TRUE(Api().Has("TexImage2D(Rgb,200,100)"));
  EXPECT_FALSE(Api().Has("DeleteFramebuffer(1)"));
  EXPECT_TRUE(Api().Has("Vertex(200,100)"));
  // A window collapsed after that keeps its pixels for when it opens again.
  drawer.BeginFrame({0, 0}, 1.0, 1.0);
  // If the empty frame had replaced the remembered size, the next frame would allocate a second
  // texture and ask for a full repaint.
  drawer.Present();
  drawer.BeginFrame({200, 100}, 1.0, 1.0);
  EXPECT_FALSE(window.HasFlag(YControlFlag::FullRepaint));
  EXPECT_EQ(Api().CountPrefix("TexImage2D"), 1);
  drawer.Present();
}

TEST_F(YDrawerOpenGLTest, InactiveWindowsAreShadedWithHalfTheStyleAlpha) {
  struct Case {
    const char* name;
    uint8_t styleAlpha;
    bool active;
    bool embeddedWithoutKeyboard;
    bool ownsVisibleWindow;
    int32_t shadeAlpha;  // -1: no shade
  };
  // Halving rounds up: 255 gives 128 and 1 still gives 1, so just an alpha of 0 leaves the shade
  // out. A window that is active is shaded all the same while it owns a visible window.
  const Case cases[] = {
      {"inactive, alpha 255", 255, false, false, false, 128},
      {"inactive, alpha 1", 1, false, false, false, 1},
      {"inactive, alpha 0", 0, false, false, false, -1},
      {"active", 255, true, false, false, -1},
      {"embedded without keyboard input", 255, false, true, false, -1},
      {"active owner of a shown window", 255, true, false, true, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YStyle style;
    // The alpha is widened before the shift, since a uint8_t would be promoted to int and 255 <<
    // 24 does not fit there. 0x102030 is the 16,32,48 looked for in the recorded colour.
    style.SetMainColor(4, (uint32_t{c.styleAlpha} << 24) | 0x102030);
    YControl window;
    window.SetStyle(&style);
    window.SetFlag(YControlFlag::WindowActive, c.active);
    window.SetFlag(YControlFlag::EmbeddedInHost, c.embeddedWithoutKeyboard);
    YControl owned;
    if (c.ownsVisibleWindow) {
      owned.SetOwnerWindow(&window);
      // Taking the owner's style unrealizes it: sized after that.
      owned.SetSize({10, 10});
      owned.SetFlag(YControlFlag::WindowOpen, true);
      owned.SetFlag(YControlFlag::Visible, true);
      ASSERT_EQ(window.FindVisibleOwnedWindow(), &owned);
    }
    YDrawerOpenGL drawer;
    Start(drawer, window);
    drawer.BeginFrame({50, 40}, 1.0, 1.0);
    // Taken after BeginFrame, so the quad count below covers nothing but Present.
    const size_t mark = Api().calls.size();
    drawer.Present();
    const std::vector<std::string> calls = CallsSince(mark);
    // For the cases without a shade this looks for an alpha of -1 and finds nothing. Those cases
    // are judged by the colour's prefix instead, which would catch a shade of whatever alpha.
    const auto shade = std::find(calls.begin(), calls.end(), "Color(16,32,48," + std::to_string(c.shadeAlpha) + ")");
    if (c.shadeAlpha < 0) {
      EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
                  return call.rfind("Color(16,32,48,", 0) == 0;
                }), 0);
      EXPECT_EQ(std::count(calls.begin(), calls.end(), "Begin(7)"), 1);  // the flip alone
    } else {
      ASSERT_NE(shade, calls.end());
      // Under the half-pixel shift -0.5 to 49.5 lands on 0 to 50, so the quad covers the 50 x 40
      // window to its edges. The comparison runs to the end of the list: after the shade Present
      // draws nothing more.
      const std::vector<std::string> fill = {"BlendFunc(4,5)", "Begin(7)", "VertexF(-0.5,-0.5)",
                                             "VertexF(49.5,-0.5)", "VertexF(49.5,39.5)", "VertexF(-0.5,39.5)",
                                             "End", "Flush"};
      EXPECT_EQ(std::vector<std::string>(shade + 1, calls.end()), fill);
      EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 49, 39}));
    }
    // The links to the owner and the style are undone while both ends still exist.
    owned.SetOwnerWindow(nullptr);
    window.SetStyle(nullptr);
  }
}

// SetClipRect merely marks the scissor as stale and RefreshScissor sends it. An equal rectangle
// must not mark it, which saves a call, and must not clear a mark that is still waiting either.
TEST_F(YDrawerOpenGLTest, AnEqualClipLeavesTheScissorAsItWas) {
  YControl window;
  YDrawerOpenGL drawer;
  Start(drawer, window);
  drawer.BeginFrame({50, 40}, 1.0, 1.0);
  drawer.SetClipRect({0, 0, 49, 39});
  EXPECT_FALSE(drawer.IsScissorStale());
  drawer.SetClipRect({5, 6, 20, 30});
  EXPECT_TRUE(drawer.IsScissorStale());
  drawer.SetClipRect({5, 6, 20, 30});
  EXPECT_TRUE(drawer.IsScissorStale());
  drawer.RefreshScissor();
  EXPECT_FALSE(drawer.IsScissorStale());
  // Clip rectangles include their right and bottom edges: the width is 20 - 5 + 1 = 16 and the
  // height 30 - 6 + 1 = 25. Counted from the bottom of the 40 rows, the start is 40 - 1 - 30 = 9.
  EXPECT_EQ(Api().calls.back(), "Scissor(5,9,16,25)");
  drawer.SetClipRect({5, 6, 20, 30});
  EXPECT_FALSE(drawer.IsScissorStale());
  drawer.Present();
}

TEST_F(YDrawerOpenGLTest, TheReadBackPutsTheTopRowFirstWithOpaqueAlpha) {
  YControl window;
  YDrawerOpenGL drawer;
  Start(drawer, window);
  // OpenGL's row 0 is the bottom one; the alpha bytes are whatever the buffer held.
  Api().readPixel = [](int32_t x, int32_t y) { return 0x00010000u * (y + 1) + 0x10u * (x + 1); };
  drawer.BeginFrame({2, 2}, 1.0, 1.0);
  drawer.Present();
  YBitmap shot;
  drawer.GetScreenShot(shot);
  ASSERT_EQ(shot.Size(), (YSize{2, 2}));
  // The scripted pixel at OpenGL's row 1, the upper one, is 0x020000 + 0x10. It has to arrive in
  // the bitmap's row 0 with alpha set to 255, although the script delivers 0 there.
  EXPECT_EQ(shot.Pixel(0, 0), 0xFF020010u);
  EXPECT_EQ(shot.Pixel(1, 0), 0xFF020020u);
  EXPECT_EQ(shot.Pixel(0, 1), 0xFF010010u);
  EXPECT_EQ(shot.Pixel(1, 1), 0xFF010020u);
  EXPECT_TRUE(Api().Has("PackAlignment(1)"));
  EXPECT_TRUE(Api().Has("ReadPixels(0,0,2,2)"));
  EXPECT_EQ(Provider().current, 0u);
}

// Textures are made for a bitmap, for a mask and for neither, so the teardown has to find them
// through the registry and not through their images.
TEST_F(YDrawerOpenGLTest, TeardownDeletesEveryTextureNameAndTheGlobalContext) {
  YControl window;
  YDrawerOpenGL drawer;
  Start(drawer, window);
  drawer.BeginFrame({20, 20}, 1.0, 1.0);
  YBitmap bitmap(YSize{4, 4});
  YAlphaMask mask;
  auto* whole = new YOpenGLTexture(&bitmap, nullptr);
  bitmap.SetDerivedObject(whole);
  auto* maskTexture = new YOpenGLTexture(nullptr, &mask);
  mask.SetDerivedObject(maskTexture);
  auto* orphan = new YOpenGLTexture(nullptr, nullptr);
  // Noted now because the shutdown destroys the texture objects. The names rise in the order of
  // creation, so this list can be compared with the sorted list of deletions.
  const std::vector<uint32_t> names = {whole->GetName(), maskTexture->GetName(), orphan->GetName()};
  drawer.Present();
  // A texture that dies outside a frame only queues its name; the next frame start deletes it.
  auto* early = new YOpenGLTexture(nullptr, nullptr);
  const uint32_t earlyName = early->GetName();
  delete early;
  EXPECT_EQ(YOpenGLTexture::GetPendingNameCount(), 1);
  drawer.BeginFrame({20, 20}, 1.0, 1.0);
  drawer.Present();
  EXPECT_EQ(Api().deleted, (std::vector<uint32_t>{earlyName}));
  ASSERT_EQ(YOpenGLTexture::CopyRegistry().size(), 3u);

  // Emptied so that the order checked below is that of the shutdown alone.
  Provider().calls.clear();
  ShutdownOpenGL();
  EXPECT_TRUE(YOpenGLTexture::CopyRegistry().empty());
  EXPECT_EQ(bitmap.GetDerivedObject(), nullptr);
  EXPECT_EQ(mask.GetDerivedObject(), nullptr);
  // Skips the first entry, earlyName, which the frame start deleted before the shutdown.
  std::vector<uint32_t> deleted(Api().deleted.begin() + 1, Api().deleted.end());
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, names);
  // Deleting names needs a current context, so the global one, 1, is made current first, and it is
  // released before it is destroyed.
  EXPECT_EQ(Provider().calls, (std::vector<std::string>{"MakeCurrent(1)", "MakeCurrent(0)", "DestroyGlobal"}));
  EXPECT_FALSE(Provider().HasGlobal());
  // The window's context goes with its drawer; the colour texture's name died with the contexts.
  drawer.ReleaseContext();
  EXPECT_EQ(YOpenGLTexture::GetPendingNameCount(), 0);
}

TEST_F(YDrawerOpenGLTest, StyleLookUpsGoToTheSoftwareDrawerItWraps) {
  YBitmap bitmap;
  YDrawerToYBitmap software(bitmap);
  // The drawer keeps a pointer to the software drawer, which is declared first and so outlives it.
  // A control state set through one has to be seen by the other, or look-ups that depend on the
  // state would differ.
  YDrawerOpenGL drawer(&software);
  EXPECT_EQ(drawer.Forward(), &software);
  drawer.SetControlState(5);
  uint8_t state = 0;
  EXPECT_EQ(software.GetControlState(state), 5);
  YColor viaGL = 0;
  YColor direct = 0;
  EXPECT_EQ(drawer.GetColor(viaGL, 3), software.GetColor(direct, 3));
  EXPECT_EQ(drawer.GetFont(0), software.GetFont(0));
  EXPECT_EQ(drawer.GetMetric(4), software.GetMetric(4));
}

}  // namespace
