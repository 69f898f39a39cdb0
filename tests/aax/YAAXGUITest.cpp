// The AAX view on the headless window system: attaching to its instance and making the editor,
// embedding it into each native container the host gives and closing it when the container goes,
// the size it reports, and the editor window's end with the view.
#include <gtest/gtest.h>

#include <memory>

#include "aax/YAAXGUI.h"
#include "aax/YAudioPluginAAXAdapter.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "hosts/AaxTestHost.h"
#include "plugin/YAudioPluginRoadTestSupport.h"

namespace {

// A plug-in whose editor is always made under the root control given at construction, 400 wide and
// 300 high. windowsMade counts the editors, which lets the tests tell a reused window from a new
// one.
class EditorPlugin : public road_test::RoadPlugin {
 public:
  EditorPlugin(YModule* module, YControl* root)
      : RoadPlugin(YPluginCreateInfo{module, YString("Road"), YString()}), root_(root) {}
  bool HasEditor() const override { return true; }
  YPluginWindowBase* CreatePluginWindow(YControl*, const YString& name, YPluginWindowOperations*& operations) override {
    // The parent passed in is ignored in favour of root_, which keeps the editor in the fixture's
    // control tree.
    YPluginWindowBase* window = YAudioPlugin::CreatePluginWindow(root_, name, operations);
    window->SetSize({400, 300});
    ++windowsMade;
    return window;
  }
  int32_t windowsMade = 0;

 private:
  YControl* root_;
};

// Joins a plug-in, its adapter, a view and a host container, but makes no editor yet: each test
// chooses which view call comes first.
class YAAXGUITest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    YGuiKitTest::SetUp();
    plugin_ = new EditorPlugin(module_.get(), &Root());
    adapter_ = std::make_unique<YAudioPluginAAXAdapter>(plugin_);
    // With the tick stopped, the editor's state follows from the calls a test makes and not from
    // timing.
    adapter_->StopInterfaceTick();
    view_ = std::make_unique<YAAXGUI>();
    view_->AttachEffect(adapter_.get());
    // An invented handle value that is not read through as a pointer here; ParentOfEditor compares
    // it as a number with the parent the back end has recorded.
    container_.nativePointer = reinterpret_cast<void*>(kHostWindow);
    view_->AttachContainer(&container_);
  }
  void TearDown() override {
    // The view goes before the adapter it is attached to, and both before the base fixture's
    // window system. A test may have reset either already, as resetting an empty pointer does
    // nothing.
    view_.reset();
    adapter_.reset();
    YGuiKitTest::TearDown();
  }
  uint64_t ParentOfEditor() {
    const YWindowHandle handle = system_.GetNativeHandle(*plugin_->GetPluginWindow());
    const auto* record = backEnd_.FindWindow(handle);
    // 0 means that the back end knows no native window for the editor.
    return record != nullptr ? record->parent : 0;
  }

  EditorPlugin* plugin_ = nullptr;  // owned by the adapter
  std::unique_ptr<YAudioPluginAAXAdapter> adapter_;
  std::unique_ptr<YAAXGUI> view_;
  aax_test::ViewContainer container_;
  static constexpr uintptr_t kHostWindow = 0x4400001;
};

// The library gave a container before it initialised the view: the container attaches and makes
// the editor first, then embeds and shows it.
TEST_F(YAAXGUITest, AContainerBeforeInitialisationAttachesAndCreatesFirst) {
  view_->CreateViewContainer();
  EXPECT_EQ(view_->GetAdapter(), adapter_.get());
  EXPECT_EQ(adapter_->GetView(), view_.get());
  ASSERT_NE(plugin_->GetPluginWindow(), nullptr);
  EXPECT_EQ(ParentOfEditor(), kHostWindow);
  EXPECT_TRUE(plugin_->GetPluginWindow()->IsVisible());
  EXPECT_EQ(plugin_->GetEngineSettings().EditorShown, 1);
}

TEST_F(YAAXGUITest, ASecondInitialisationMakesNoSecondEditor) {
  view_->CreateViewContents();
  YPluginWindowBase* editor = plugin_->GetPluginWindow();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->HasFlag(YControlFlag::NativeWindow));  // made, not yet embedded
  view_->CreateViewContents();
  // The container call can make an editor as well, as the test above shows, so the count of 1
  // covers both ways.
  view_->CreateViewContainer();
  EXPECT_EQ(plugin_->windowsMade, 1);
  EXPECT_EQ(plugin_->GetPluginWindow(), editor);
}

TEST_F(YAAXGUITest, ANewContainerShowsTheSameEditorAgain) {
  view_->CreateViewContainer();
  YPluginWindowBase* editor = plugin_->GetPluginWindow();
  // Removes the native window and marks the editor as not shown, but keeps the editor object, so
  // the pointer can still be compared below.
  view_->DeleteViewContainer();
  EXPECT_EQ(plugin_->GetEngineSettings().EditorShown, 0);
  EXPECT_FALSE(editor->HasFlag(YControlFlag::NativeWindow));

  aax_test::ViewContainer next;
  // One more than the first handle, so the parent check tells the new container from the old one.
  next.nativePointer = reinterpret_cast<void*>(kHostWindow + 1);
  view_->AttachContainer(&next);
  view_->CreateViewContainer();
  EXPECT_EQ(plugin_->GetPluginWindow(), editor);
  EXPECT_EQ(plugin_->windowsMade, 1);
  EXPECT_EQ(ParentOfEditor(), kHostWindow + 1);
  EXPECT_TRUE(editor->IsVisible());
  EXPECT_EQ(plugin_->GetEngineSettings().EditorShown, 1);
}

TEST_F(YAAXGUITest, AContainerThatIsNoNativeWindowLeavesTheEditorHidden) {
  struct Row {
    int32_t type;
    void* native;
  };
  // Each row has a single fault: a wrong type with a usable handle, then the right type with no
  // handle.
  const Row rows[] = {{2, reinterpret_cast<void*>(kHostWindow)}, {aax::kViewContainerNativeWindow, nullptr}};
  for (const Row& row : rows) {
    container_.type = row.type;
    container_.nativePointer = row.native;
    // The editor is made even though it cannot be embedded. The second row finds it already there,
    // hence one window in all.
    view_->CreateViewContainer();
    ASSERT_NE(plugin_->GetPluginWindow(), nullptr) << row.type;
    EXPECT_FALSE(plugin_->GetPluginWindow()->HasFlag(YControlFlag::NativeWindow)) << row.type;
    EXPECT_EQ(plugin_->GetEngineSettings().EditorShown, 0) << row.type;
  }
  // Called with nothing embedded: taking the container away must cope with that too.
  view_->DeleteViewContainer();
  EXPECT_EQ(plugin_->windowsMade, 1);
}

TEST_F(YAAXGUITest, TheViewSizeIsTheEditorsVerticalFirst) {
  aax::Point size{-1.0f, -1.0f};
  EXPECT_EQ(view_->GetViewSize(&size), aax::kErrorNullObject);  // not attached
  view_->CreateViewContents();
  ASSERT_EQ(view_->GetViewSize(&size), aax::kSuccess);
  EXPECT_EQ(size.vertical, 300.0f);
  EXPECT_EQ(size.horizontal, 400.0f);

  YPluginWindowBase* editor = plugin_->GetPluginWindow();
  // The open and the collapsed size share no number, so the result shows which was used: 700 by 40
  // must come back as vertical 40, horizontal 700. It also shows that the size is read at each
  // call and not remembered.
  editor->SetSize({600, 300});
  editor->SetCollapsedSize({700, 40});
  editor->SetCollapsed(true);
  ASSERT_EQ(view_->GetViewSize(&size), aax::kSuccess);
  EXPECT_EQ(size.vertical, 40.0f);
  EXPECT_EQ(size.horizontal, 700.0f);
  editor->SetCollapsed(false);
}

TEST_F(YAAXGUITest, TheViewsEndDestroysTheEditorWindowAndTheAdapterForgetsIt) {
  view_->CreateViewContainer();
  // Ends the view while the instance lives on: the editor window goes with the view, and the
  // adapter must drop its pointer to it.
  view_.reset();
  EXPECT_EQ(adapter_->GetView(), nullptr);
  EXPECT_EQ(plugin_->GetPluginWindow(), nullptr);

  // An instance that goes first leaves its view detached: the view's end touches nothing of it.
  view_ = std::make_unique<YAAXGUI>();
  view_->AttachEffect(adapter_.get());
  view_->CreateViewContents();
  ASSERT_EQ(adapter_->GetView(), view_.get());
  // Deletes the plug-in as well, since the adapter owns it, so plugin_ must not be used after this
  // line.
  adapter_.reset();
  EXPECT_EQ(view_->GetAdapter(), nullptr);
  view_.reset();
}

}  // namespace
