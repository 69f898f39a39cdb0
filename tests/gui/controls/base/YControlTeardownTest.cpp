// The control base's own operations: the teardown order of the destructor, the order of children by
// sort index, and the base answers of the size, drop and plastic operations.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YLayout.h"

namespace {

using gui_test::YControlWorld;
using Log = std::vector<std::string>;

// Logs what the teardown tells it: its parent going, and its Destroyed event with the number of
// children its parent still lists.
class YTeardownProbe : public YControl {
 public:
  // The log is borrowed and written to during destruction, so it must be declared before the
  // controls that use it.
  YTeardownProbe(YControl* parent, const char* name, Log& log) : YControl(parent, YString(name)), log_(&log) {}
  void OnParentDestroy() override { log_->push_back(GetName().ToUTF8() + " parent going"); }
  // A negative value passes the question on to the base; 0 or more is returned as the answer.
  uint8_t GetResizableAxes() override { return axes >= 0 ? static_cast<uint8_t>(axes) : YControl::GetResizableAxes(); }
  int axes = -1;

 private:
  Log* log_;
};

class YDestroyedLog : public YEventReceiver {
 public:
  explicit YDestroyedLog(Log& log) : log_(&log) {}
  // Cuts the remaining connections, so a control that outlives this receiver does not call into
  // it.
  ~YDestroyedLog() override { DisconnectAll(); }
  void Watch(YControl& control) { control.Destroyed.AddCallback(this, &YDestroyedLog::OnDestroyed); }
  void OnDestroyed(const YControlArgs& args) {
    // The parent link is still valid during the event, and so is the window. The count therefore
    // includes the control being destroyed.
    YControl* parent = args.control->GetParent();
    log_->push_back(args.control->GetName().ToUTF8() + " destroyed" +
                    (parent != nullptr ? ", parent lists " + std::to_string(parent->GetChildren().size()) : "") +
                    (args.control->GetWindow()->HasFlag(YControlFlag::WindowShown) ? ", window shown" : ""));
  }

 private:
  Log* log_;
};

// A layout that logs when it lets a control go and when it is deleted.
class YLoggingLayout : public YLayout {
 public:
  YLoggingLayout(YControl& owner, Log& log, const char* name) : YLayout(owner), log_(&log), name_(name) {}
  ~YLoggingLayout() override { log_->push_back(name_ + " deleted"); }
  void OnControlDestroyed(YControl& control) noexcept override {
    log_->push_back(name_ + " lets " + control.GetName().ToUTF8() + " go");
    // The base version does the actual letting go and has to run, otherwise the layout would keep
    // a pointer to a dead control.
    YLayout::OnControlDestroyed(control);
  }

 private:
  Log* log_;
  std::string name_;
};

class YLoggingStyle : public gui_test::YTestStyle {
 public:
  explicit YLoggingStyle(Log& log) : log_(&log) {}
  void DetachCaptionPanel(YControl& control) noexcept override { log_->push_back("style forgets " + control.GetName().ToUTF8()); }

 private:
  Log* log_;
};

TEST(YControlTest, TeardownRunsInItsFixedOrder) {
  Log log;
  YControlWorld world;
  YLoggingStyle style(log);
  // The window has no style of its own, so the controls fall back to the module's, and the detach
  // calls reach this log.
  world.module.SetGlobalStyle(&style);
  YDestroyedLog destroyed(log);
  std::unique_ptr<YControl> window(new YControl(&world.Root(), YString("W")));
  // Without this the log could not show whether the flag is cleared during the teardown; a set
  // flag would add "window shown" to the entries.
  window->SetFlag(YControlFlag::WindowShown, true);
  new YLoggingLayout(*window, log, "W's layout");
  auto* panel = new YTeardownProbe(window.get(), "P", log);
  window->GetLayouts()[0]->AddControl(*panel);
  new YLoggingLayout(*panel, log, "P's layout");
  auto* a = new YTeardownProbe(panel, "a", log);
  auto* b = new YTeardownProbe(panel, "b", log);
  auto* c = new YTeardownProbe(panel, "c", log);
  for (YControl* control : {static_cast<YControl*>(panel), static_cast<YControl*>(a), static_cast<YControl*>(b),
                            static_cast<YControl*>(c)})
    destroyed.Watch(*control);
  // Only P is marked, and only P is reported to the style below; a, b and c go without a detach
  // entry.
  panel->SetFlag(YControlFlag::Realized, true);
  // The focus lies inside the panel, so the window would be left with a dangling pointer if the
  // teardown did not clear it.
  window->SetFocusedControl(b);

  delete panel;
  // P's own event comes first, while its parent, layouts and children are still in place. The
  // children hear of it before any of them goes, then the layouts and the style let go. The
  // children follow from front to back, each still listed when its event fires: 3, 2, 1.
  EXPECT_EQ(log, (Log{"P destroyed, parent lists 1", "a parent going", "b parent going", "c parent going",
                      "W's layout lets P go", "P's layout deleted", "style forgets P", "a destroyed, parent lists 3",
                      "b destroyed, parent lists 2", "c destroyed, parent lists 1"}));
  EXPECT_TRUE(window->GetChildren().empty());
  EXPECT_EQ(window->GetFocusedControl(), nullptr);
  EXPECT_TRUE(window->HasFlag(YControlFlag::WindowShown));  // cleared only while the tree went
  log.clear();
  window.reset();
  // The window is not watched and was not marked Realized, so deleting its layout is the one thing
  // logged.
  EXPECT_EQ(log, (Log{"W's layout deleted"}));
  // The logging style is a local made after world and is destroyed before it, so the module must
  // stop pointing to it here.
  world.module.SetGlobalStyle(&world.style);
}

TEST(YControlTest, TheWindowIsNotShownWhileItsControlsGoAndADetachedControlOnlyFrees) {
  Log log;
  YControlWorld world;
  YDestroyedLog destroyed(log);
  std::unique_ptr<YControl> window(new YControl(&world.Root(), YString("W")));
  window->SetFlag(YControlFlag::WindowShown, true);
  auto* p = new YControl(window.get(), YString("P"));
  // Only the grandchild is watched, so the single log entry comes from the time when P's children
  // go.
  destroyed.Watch(*new YControl(p, YString("a")));
  delete p;
  EXPECT_EQ(log, (Log{"a destroyed, parent lists 1"}));  // without "window shown"

  log.clear();
  // Whoever detached it took it out of its tree already: the destructor only frees it.
  auto* detached = new YControl(&world.Root(), YString("D"));
  destroyed.Watch(*detached);
  // The flag makes the destructor skip the teardown, the Destroyed event included.
  detached->SetFlag(YControlFlag::Detached, true);
  delete detached;
  EXPECT_TRUE(log.empty());
}

TEST(YControlTest, ChildrenSortStablyBySignedSortIndex) {
  YControl window;
  // The two 3s check stability and the -1 checks the sign. The sorted order is -1, 0, 3, 3, with
  // child 0 staying ahead of child 2.
  const int8_t indexes[] = {3, -1, 3, 0};
  std::vector<YControl*> made;
  for (int8_t index : indexes) {
    made.push_back(new YControl(&window, YString("c")));
    made.back()->SetSortIndex(index);
  }
  window.SortChildren();
  EXPECT_EQ(window.GetChildren(), (std::vector<YControl*>{made[1], made[3], made[0], made[2]}));
  EXPECT_LT(CompareSortIndex(made[1], made[0]), 0);
  // Equal indexes compare as 0, so their order comes from the sort being stable and not from the
  // comparison.
  EXPECT_EQ(CompareSortIndex(made[0], made[2]), 0);

  YXMLItem element(YString("panel"));
  element.SetAttribute(YHashedName(YString("sortindex")), YVariant(int32_t{200}));
  made[0]->ReadProperties(element);
  // The index is a signed byte, so 200 becomes 200 - 256 = -56 and sorts before 0.
  EXPECT_EQ(made[0]->GetSortIndex(), -56);
  YControl single;
  single.SortChildren();  // nothing to do for none
  new YControl(&single, YString("only"));
  single.SortChildren();
  EXPECT_EQ(single.GetChildren().size(), 1u);
}

TEST(YControlTest, BaseAnswersOfSizeDropAndPlasticOperations) {
  Log log;
  YControlWorld world;
  std::unique_ptr<YControl> window(new YControl(&world.Root(), YString("W")));
  EXPECT_EQ(window->GetResizableAxes(), 0);
  auto* list = new YTeardownProbe(window.get(), "list", log);
  // The window's answer changes from 0 to 3 without a change to the window: the base derives it
  // from its children.
  list->axes = 3;
  EXPECT_EQ(window->GetResizableAxes(), 3);
  auto* inner = new YControl(list, YString("inner"));
  // The base refuses drops, both when asked and when the drop arrives; a control that takes them
  // has to override these.
  EXPECT_FALSE(inner->CanAcceptDrop(window.get(), YString("data"), {1, 1}));
  EXPECT_FALSE(inner->AcceptDrop(window.get(), YString("data"), {1, 1}));
  EXPECT_FALSE(inner->IsInteractive());
  window->SetResizingBorderSize(200);
  EXPECT_EQ(window->GetResizingBorderSize(), 200);  // an unsigned byte
  EXPECT_EQ(window->AdjustWindowSize({640, 480}), (YSize{640, 480}));
  // Caught by hand and not with EXPECT_THROW, because the message is checked too.
  try {
    window->ComputePlasticSize(100, YPlasticAxis::X);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Service \"compute plastic control size\" is not implemented.");
  }
}

}  // namespace
