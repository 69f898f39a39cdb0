// The layout base's teardown: each control still placed leaves through RemoveControl, always the
// first one left, so every control forgets the layout before it goes.
#include "gui/layout/YLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/layout/YBorderLayout.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"

namespace {

// Logs whom RemoveControl is asked to take out, and what the list held then.
class YRemovalLog : public YLayout {
 public:
  using YLayout::YLayout;
  void RemoveControl(YControl& control) noexcept override {
    removed.push_back(&control);
    firstAtCall.push_back(GetControls().empty() ? nullptr : GetControls().front());
    YLayout::RemoveControl(control);
  }
  std::vector<YControl*> removed;
  std::vector<YControl*> firstAtCall;
};

std::vector<YControl*> ThreeChildren(YControl& owner) {
  std::vector<YControl*> children;
  for (const char* name : {"a", "b", "c"}) children.push_back(new YControl(&owner, YString(name)));
  return children;
}

TEST(YLayout, ClearingRemovesTheFirstRemainingControlUntilNoneIsLeft) {
  YControl owner;
  const std::vector<YControl*> children = ThreeChildren(owner);
  auto* layout = new YRemovalLog(owner);
  for (YControl* child : children) layout->AddControl(*child);
  layout->AddControl(*children[1]);  // listed twice: removed twice
  layout->Clear();
  EXPECT_EQ(layout->removed, (std::vector<YControl*>{children[0], children[1], children[2], children[1]}));
  EXPECT_EQ(layout->firstAtCall, layout->removed);
  EXPECT_TRUE(layout->GetControls().empty());
}

TEST(YLayout, DestroyingAnyLayoutLeavesEveryControlWithoutOne) {
  using Make = YLayout* (*)(YControl&);
  const Make makers[] = {
      [](YControl& o) -> YLayout* { return new YLinearLayout(o, YLinearLayout::kVertical); },
      [](YControl& o) -> YLayout* { return new YGridLayout(o, 2); },
      [](YControl& o) -> YLayout* { return new YSideLayout(o, YSideLayout::kBottom); },
      [](YControl& o) -> YLayout* { return new YBorderLayout(o, 1, 1, 1, 1); },
  };
  for (Make make : makers) {
    YControl owner;
    const std::vector<YControl*> children = ThreeChildren(owner);
    YLayout* layout = make(owner);
    for (YControl* child : children) layout->AddControl(*child);
    for (YControl* child : children) ASSERT_EQ(child->GetLayout(), layout);
    owner.DeleteLayouts();
    for (YControl* child : children) {
      EXPECT_EQ(child->GetLayout(), nullptr) << child->GetName().ToUTF8();
      EXPECT_FALSE(child->HasFlag(YControlFlag::IsClientControl)) << child->GetName().ToUTF8();
      EXPECT_EQ(child->GetParent(), &owner);  // the controls are not the layout's
    }
  }
}

}  // namespace
