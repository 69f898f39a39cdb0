// The file window's shell: its name from the settings name, its window in the owner's module and
// owned by the owner's window, and its members empty until the body fills them.
#include "gui/controls/windows/YFileSelectionWindow.h"

#include <gtest/gtest.h>

#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YControlTestWindow;

TEST(YFileSelectionWindow, TheShellIsAWindowOfTheOwnersModuleNamedAfterTheSettings) {
  YControlTestWindow window({200, 100});
  auto* owner = new YControl(&window.Root(), YString("Browser"));
  YFileSelectionWindow selector(owner, YString("LoadAudio"), 0, YString("Load audio"), nullptr, YString(), 62);
  EXPECT_EQ(selector.GetName().ToUTF8(), "File_LoadAudio");
  EXPECT_TRUE(selector.IsWindow());
  EXPECT_TRUE(selector.HasFlag(YControlFlag::NativeWindow));
  EXPECT_EQ(selector.GetModule(), window.Root().GetModule());
  EXPECT_EQ(selector.GetOwnerWindow(), &window.Root());
  EXPECT_EQ(selector.GetTitle().ToUTF8(), "Load audio");
  EXPECT_EQ(selector.GetAuxiliaryObject(), nullptr);
  EXPECT_EQ(selector.GetNamedLists().Count(), 0);
  EXPECT_EQ(selector.GetBodyControl(0), nullptr);
  EXPECT_EQ(selector.GetBodyControl(1), nullptr);
}

TEST(YFileSelectionWindow, AnOwnerOutsideAnyModuleGivesAWindowOfItsOwnWithoutOwner) {
  YControl loose;
  YFileSelectionWindow selector(&loose, YString("SavePreset"), 1, YString("Save"), nullptr, YString("a.xml"), 0);
  EXPECT_EQ(selector.GetName().ToUTF8(), "File_SavePreset");
  EXPECT_TRUE(selector.IsWindow());
  EXPECT_EQ(selector.GetOwnerWindow(), nullptr);
}

// The owned object and the lists go with the window, before its control part.
TEST(YFileSelectionWindow, TheOwnedObjectAndListsGoWithTheWindow) {
  struct YNoted : YTaggedObject {
    explicit YNoted(int& n) : count(n) {}
    ~YNoted() override { ++count; }
    int& count;
  };
  int deleted = 0;
  {
    YControlTestWindow window({200, 100});
    YFileSelectionWindow selector(&window.Root(), YString("LoadAudio"), 0, YString(), nullptr, YString(), 62);
    selector.SetAuxiliaryObject(std::make_unique<YNoted>(deleted));
    selector.GetNamedLists().Add(new YNamedStringList{YString("Recent"), {}});
    EXPECT_EQ(deleted, 0);
  }
  EXPECT_EQ(deleted, 1);
}

}  // namespace
