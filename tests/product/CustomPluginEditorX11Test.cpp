// The product's editor on the X server DISPLAY names (label "x11", run under Xvfb), opened in a
// host's window as the adapters open it and pumped as a host's run loop pumps it: a right click on
// its background shows the settings menu as a mapped window of its real size while every pump
// returns at once, and a press outside closes it; the editor's popups (message box, text entry) opened
// inside a pump likewise; closing the editor with the menu open ends the menu first. The host's
// side (its window, the clicks and keys) is a connection of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/system/YModule.h"
#include "editor/window/YPluginWindow.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "model/base/YPluginCreateInfo.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "product/CustomPlugin.h"
#include "render/YRenderHost.h"
#include "support/YTempDataFolders.h"

// Last: Xlib's macros (None, Status, Bool ...) must not meet the framework's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// The process's connection, kept to the end: a server left without clients resets.
Display* HostConnection() {
  static Display* connection = XOpenDisplay(nullptr);
  return connection;
}

struct MappedWindow {
  Window window = 0;
  int width = 0;
  int height = 0;
};

// The windows the server shows at the top level now, other than except.
std::vector<MappedWindow> MappedTopLevels(Display* display, Window except) {
  std::vector<MappedWindow> found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (children[i] == except || XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
    if (attributes.map_state == IsViewable && attributes.c_class == InputOutput)
      found.push_back({children[i], attributes.width, attributes.height});
  }
  if (children != nullptr) XFree(children);
  return found;
}

void SendButton(Display* display, Window window, unsigned button, int x, int y, bool down) {
  XEvent event{};
  event.xbutton.type = down ? ButtonPress : ButtonRelease;
  event.xbutton.display = display;
  event.xbutton.window = window;
  event.xbutton.root = DefaultRootWindow(display);
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.button = button;
  event.xbutton.same_screen = True;
  XSendEvent(display, window, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
  XSync(display, False);
}

void SendKey(Display* display, Window window, KeySym symbol) {
  for (const bool down : {true, false}) {
    XEvent event{};
    event.xkey.type = down ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    event.xkey.same_screen = True;
    XSendEvent(display, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
  }
  XSync(display, False);
}

// Runs what the test gives it when its message comes, as a control's handler runs in a pump.
class OpenerProcedure : public YWindowProcedure {
 public:
  int64_t HandleMessage(const YMessage& message) override {
    if (message.message == kMessageUser + 1 && open) open();
    return YWindowProcedure::HandleMessage(message);
  }
  std::function<void()> open;
};

class CustomPluginEditorX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') GTEST_SKIP() << "no DISPLAY";
    unsetenv("CORVANE_WINDOW_SYSTEM");
    display_ = HostConnection();
    ASSERT_NE(display_, nullptr);
    module_ = YModuleGetOrCreate(YString("Corvane"));
    YModuleIncRef(module_);
    auto* model = dynamic_cast<YWindowSystemModel*>(&YWindows::Get()->GetWindowSystem());
    ASSERT_NE(model, nullptr);
    backEnd_ = dynamic_cast<YX11WindowBackEnd*>(&model->GetBackEnd());
    ASSERT_NE(backEnd_, nullptr) << "the window system is not on the X server";
    system_ = model;
    host_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1000, 700, 0, 0, 0);
    XMapWindow(display_, host_);
    XSync(display_, False);
    RegisterCatalogueModules();
    plugin_ = new CustomPlugin(YPluginCreateInfo{module_, YString("Corvane"), YString()});
    renderHost_ = std::make_unique<YRenderHost>();
    renderHost_->Attach(plugin_);
  }
  void TearDown() override {
    if (plugin_ != nullptr) {
      plugin_->SetEditorOpen(false);
      if (renderHost_ != nullptr) renderHost_->UnbindEditorThread();
      plugin_->DestroyPluginWindow();
    }
    renderHost_.reset();
    if (module_ != nullptr) YModuleDecRef(module_);
    if (host_ != 0) {
      XDestroyWindow(display_, host_);
      XSync(display_, False);
    }
  }

  // As the VST2 adapter's effEditOpen does.
  YPluginWindow& OpenEditor() {
    EXPECT_TRUE(plugin_->CreateEditor());
    auto* window = dynamic_cast<YPluginWindow*>(plugin_->GetPluginWindow());
    YAudioPluginInterface::AdoptEditorThread();
    plugin_->CreateEditorWindow(false);
    window->SetHostWindow(host_);
    plugin_->SetEditorOpen(true);
    plugin_->ApplyEditorSize(true);
    window->Show();
    // The ticks (the deferred calls among them) come to this thread, which the host pumps.
    renderHost_->BindEditorThread();
    Pump();
    return *window;
  }
  // One host idle call: it must come back whatever the editor does.
  void Pump() { YGuiPump(*system_).PumpOnce(10); }
  // Pumps until done() holds; bounded, so a lost event fails instead of hanging. The rounds wait a
  // millisecond each: a fast pump (the software drawer's) must still leave the X server time to
  // deliver what the test sent.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 2000; ++round) {
      Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  Window EditorXWindow(YPluginWindow& window) {
    return static_cast<Window>(backEnd_->GetXWindow(system_->GetNativeHandle(window)));
  }
  // A point of the editor's own background (no control of the layout under it), a new one for each
  // click: two presses at one spot would make a double click.
  bool BackgroundPoint(YPluginWindow& window, int& x, int& y) {
    const YSize size = window.GetSize();
    for (int py = 4; py < size.height; py += 7) {
      for (int px = 4; px < size.width; px += 7) {
        if (window.DeepestChildAt(YPoint{px, py}) != &window) continue;
        bool far = true;
        for (const YPoint& used : clicked_) far = far && (std::abs(used.x - px) > 20 || std::abs(used.y - py) > 20);
        if (!far) continue;
        clicked_.push_back({px, py});
        x = px;
        y = py;
        return true;
      }
    }
    return false;
  }
  // The menus shown now: every mapped top level but the host's.
  std::vector<MappedWindow> ShownPopups() { return MappedTopLevels(display_, host_); }
  void RightClick(YPluginWindow& window) {
    int x = 0, y = 0;
    ASSERT_TRUE(BackgroundPoint(window, x, y));
    const Window editor = EditorXWindow(window);
    ASSERT_NE(editor, 0u);
    SendButton(display_, editor, Button3, x, y, true);
    SendButton(display_, editor, Button3, x, y, false);
  }

  test_support::YTempDataFolders folders_;
  Display* display_ = nullptr;
  YModule* module_ = nullptr;
  YWindowSystemModel* system_ = nullptr;
  YX11WindowBackEnd* backEnd_ = nullptr;
  Window host_ = 0;
  CustomPlugin* plugin_ = nullptr;
  std::unique_ptr<YRenderHost> renderHost_;
  std::vector<YPoint> clicked_;
};

TEST_F(CustomPluginEditorX11Test, ARightClickShowsTheSettingsMenuAtItsSizeWhileEveryPumpReturnsAndAPressOutsideClosesIt) {
  YPluginWindow& editor = OpenEditor();
  RightClick(editor);
  ASSERT_TRUE(PumpUntil([&] { return !ShownPopups().empty(); })) << "no menu shown";
  const std::vector<MappedWindow> shown = ShownPopups();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_GT(shown[0].width, 50);
  EXPECT_GT(shown[0].height, 50);
  // Open, it waits for the next host call: these pumps came back while it showed.
  EXPECT_TRUE(YGuiPump::HasWaitingModalLoop());
  for (int idle = 0; idle < 5; ++idle) Pump();
  EXPECT_EQ(ShownPopups().size(), 1u);

  // A second right click on the editor closes the menu and puts no other over it.
  RightClick(editor);
  EXPECT_TRUE(PumpUntil([&] { return ShownPopups().empty() && !YGuiPump::HasWaitingModalLoop(); }));
  for (int idle = 0; idle < 5; ++idle) Pump();
  EXPECT_TRUE(ShownPopups().empty());

  // Opened again (by the right click's handler itself: a click so soon after a popup went is
  // ignored), then a press outside every window of ours, as the server hands it to the menu that
  // holds the grab.
  OpenerProcedure procedure;
  procedure.open = [&] { YPluginWindow::ShowSettingsMenu(editor); };
  const YWindowHandle opener = YMessageQueue::CreateWindow(&procedure, YWindowKind::Unmapped);
  YMessageQueue::PostMessage(opener, kMessageUser + 1, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !ShownPopups().empty(); }));
  ASSERT_EQ(ShownPopups().size(), 1u);
  SendButton(display_, ShownPopups()[0].window, Button1, -20, -20, true);
  SendButton(display_, ShownPopups()[0].window, Button1, -20, -20, false);
  EXPECT_TRUE(PumpUntil([&] { return ShownPopups().empty() && !YGuiPump::HasWaitingModalLoop(); }));
  YMessageQueue::DestroyWindow(opener);
}

// What opens each popup from inside a handler, and its name for the failure text.
struct PopupCase {
  const char* name;
  void (*open)(YPluginWindow& editor);
};
const PopupCase kPopups[] = {
    {"error box", [](YPluginWindow& editor) {
       ShowErrorMessage(editor, YCaptionRef(YString("The preset file could not be read."), 8), YString("Error"));
     }},
    {"text entry", [](YPluginWindow& editor) {
       YString name("Preset 1");
       ShowEditDialog(editor, YString("Enter the name of the new preset"), name, true);
     }},
    {"settings menu", [](YPluginWindow& editor) { YPluginWindow::ShowSettingsMenu(editor); }},
};

TEST_F(CustomPluginEditorX11Test, EachPopupOpenedInAPumpShowsAtItsSizeAndEscClosesIt) {
  YPluginWindow& editor = OpenEditor();
  OpenerProcedure procedure;
  const YWindowHandle opener = YMessageQueue::CreateWindow(&procedure, YWindowKind::Unmapped);
  for (const PopupCase& popup : kPopups) {
    procedure.open = [&] { popup.open(editor); };
    YMessageQueue::PostMessage(opener, kMessageUser + 1, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !ShownPopups().empty(); })) << popup.name;
    const std::vector<MappedWindow> shown = ShownPopups();
    ASSERT_EQ(shown.size(), 1u) << popup.name;
    EXPECT_GT(shown[0].width, 50) << popup.name;
    EXPECT_GT(shown[0].height, 50) << popup.name;
    EXPECT_TRUE(YGuiPump::HasWaitingModalLoop()) << popup.name;
    SendKey(display_, shown[0].window, XK_Escape);
    EXPECT_TRUE(PumpUntil([&] { return ShownPopups().empty() && !YGuiPump::HasWaitingModalLoop(); })) << popup.name;
  }
  YMessageQueue::DestroyWindow(opener);
}

TEST_F(CustomPluginEditorX11Test, ClosingTheEditorWithTheMenuOpenClosesTheMenuFirst) {
  YPluginWindow& editor = OpenEditor();
  RightClick(editor);
  ASSERT_TRUE(PumpUntil([&] { return !ShownPopups().empty(); }));
  ASSERT_TRUE(YGuiPump::HasWaitingModalLoop());
  plugin_->SetEditorOpen(false);
  EXPECT_FALSE(YGuiPump::HasWaitingModalLoop());
  plugin_->DestroyPluginWindow();
  XSync(display_, False);
  EXPECT_TRUE(ShownPopups().empty());
}

}  // namespace
