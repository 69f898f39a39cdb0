// The bar button that tells its owner when it goes: its event runs once, from the destructor,
// while the whole entry can still be read.
#include "gui/controls/captions/YNotifyingBarButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/threads/YEventReceiver.h"

namespace {

// A name in a heap block of its own, so that reading a released one is caught.
YString CountedName() { return YString::FromUTF8("Folders of the presets window, shown beside the list of presets in the current folder"); }

// Reads the going entry through the pointer it kept, as an owner forgetting it would.
struct YGoneProbe : YEventReceiver {
  void OnGone(const YControlArgs& args) { Record("gone", args); }
  void OnGoneToo(const YControlArgs& args) { Record("too", args); }
  void Record(const char* which, const YControlArgs& args) {
    seen.push_back(std::string(which) + " " + entry->GetName().ToUTF8() + " " + entry->GetCaption().GetText().ToUTF8() +
                   (entry->GetUserPointer() == this ? " mine" : " other") + (args.queue == nullptr ? " now" : " queued") +
                   (args.control == nullptr ? " unmade" : " made") + " " + std::to_string(args.value));
  }
  YNotifyingBarButton* entry = nullptr;
  std::vector<std::string> seen;
};

TEST(YNotifyingBarButtonTest, DestructionRunsTheEventOnceWithTheEntryWhole) {
  YGoneProbe probe;
  auto* entry = new YNotifyingBarButton(CountedName(), YCaptionRef(YString("Folders"), 24), true);
  probe.entry = entry;
  entry->SetUserPointer(&probe);
  entry->Destroyed.AddCallback(&probe, &YGoneProbe::OnGone);
  entry->Destroyed.AddCallback(&probe, &YGoneProbe::OnGoneToo);
  EXPECT_TRUE(probe.seen.empty());
  delete entry;
  const std::string name = CountedName().ToUTF8();
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"gone " + name + " Folders mine now unmade 0",
                                                  "too " + name + " Folders mine now unmade 0"}));
}

}  // namespace
