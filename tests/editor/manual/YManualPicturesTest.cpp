// The manual's pictures: page widths, file names (numbers for names taken, cuts for long folders
// and for the 255-byte limit, characters a file name cannot hold), the crops of labelled and
// kind-0 controls, empty pictures and crops that save nothing, escaped names, and a link at a
// picture's name that is replaced instead of followed.
#include "editor/manual/YManualPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "editor/manual/YManualWriter.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

namespace fs = std::filesystem;

// The pictures are cut from a prepared bitmap, not from a capture of the window. The window only
// supplies the controls' places and the root name TestWindow, which starts the file names.
class YManualPicturesTest : public ::testing::Test {
 protected:
  YManualPicturesTest() {
    images_ = fs::path(folders_.dir) / "images";
    fs::create_directories(images_);
    picture_.SetSize(200, 100);
    // Each pixel holds its own index beneath a full alpha, y * 200 + x, from 0 to 19999. A crop
    // taken one pixel off therefore differs everywhere.
    for (int32_t i = 0; i < 200 * 100; ++i) picture_.Pixels()[i] = 0xFF000000u | static_cast<uint32_t>(i);
    // The writer only points at the bitmap. Both are members of the fixture, and tests that need
    // another picture swap the pointer.
    writer_.windowPicture = &picture_;
    writer_.imagesDirectory = YString::FromUTF8(images_.string());
  }
  // Kind 1 is cropped to the control itself, with its label if it has one. Kind 0 is cropped to
  // the part its children cover.
  YControl* Add(YControl* parent, const char* name, YPoint at, YSize size, int32_t kind = 1) {
    auto* control = new YControl(parent, YString::FromUTF8(name));
    control->SetControlType(kind);
    control->SetPosition(at);
    control->SetSize(size);
    return control;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(images_)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared first and so destroyed last: the folder is there when the constructor makes images_
  // and until the other members are gone.
  test_support::YTempDataFolders folders_;
  gui_kit::YControlTestWindow window_{{200, 100}};
  fs::path images_;
  YBitmap picture_;
  YManualWriter writer_;
};

TEST(YManualPictures, PageWidthsRoundHalfToEvenAndStopAt800) {
  // The width is three quarters of the pixels. 1000 gives 750 and 1100 gives 825, cut to 800. The
  // halves go to the even neighbour: 2 gives 1.5 and then 2, 6 gives 4.5 and then 4, 10 gives 7.5
  // and then 8.
  const int32_t cases[][2] = {{1000, 750}, {1100, 800}, {2, 2}, {6, 4}, {10, 8}, {1, 1}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ManualPictureWidth(c[0]), c[1]) << c[0];
}

// The first control gets the plain stem, and the numbers start at 0 with the second. The slash is
// dropped from the name, not turned into a folder. A control 10 wide is shown 8 wide.
TEST_F(YManualPicturesTest, EqualNamePathsGetNumbersAndSlashesGo) {
  YControl* a = Add(&window_.Root(), "Knob/A", {0, 0}, {10, 10});
  YControl* b = Add(&window_.Root(), "Knob/A", {0, 0}, {10, 10});
  YControl* c = Add(&window_.Root(), "Knob/A", {0, 0}, {10, 10});
  window_.Layout();
  EXPECT_EQ(MakeControlImage(*a, writer_, YString()).ToUTF8(), " src=\"images/TestWindow_KnobA.png\" width=\"8\" ");
  EXPECT_EQ(MakeControlImage(*b, writer_, YString()).ToUTF8(), " src=\"images/TestWindow_KnobA0.png\" width=\"8\" ");
  EXPECT_EQ(MakeControlImage(*c, writer_, YString()).ToUTF8(), " src=\"images/TestWindow_KnobA1.png\" width=\"8\" ");
}

TEST_F(YManualPicturesTest, StemsFollowTheImagesFolderLengthAndTheByteLimit) {
  YControl& root = window_.Root();
  struct Case {
    int32_t directoryLength;
    const char* stem;
  };
  // The stem may use what the folder leaves of 250 characters: 240 leaves 10, 245 leaves 5, and
  // 250 or more leaves none. With length 0 the whole name path fits.
  const Case cases[] = {{240, "TestWindow"}, {245, "TestW"}, {250, ""}, {300, ""}, {0, "TestWindow_Gain"}};
  YControl* gain = Add(&root, "Gain", {0, 0}, {10, 10});
  for (const Case& c : cases)
    EXPECT_EQ(ManualImageStem(YString(), *gain, YString(), c.directoryLength).ToUTF8(), std::string(c.stem).substr(0, 250))
        << c.directoryLength;

  // 300 characters, and emoji (4 bytes, two units each): cut on a character boundary to fit.
  YString longName;
  for (int32_t i = 0; i < 300; ++i) longName.AppendChar(u'x');
  YString emoji;
  // A hundred of these make 400 bytes but only 200 UTF-16 units, so a limit counted in units would
  // let a name through that the file system refuses.
  for (int32_t i = 0; i < 100; ++i) emoji.Append(YString::FromUTF8("\xF0\x9F\x8E\xB8"));
  for (const YString& name : {longName, emoji}) {
    YString stem = ManualImageStem(name, *gain, YString("_item"), -1);
    const std::string bytes = stem.ToUTF8();
    // The 7 bytes are "999.png", the longest number with the extension, so the stem itself may
    // take 248.
    EXPECT_LE(bytes.size() + 7, 255u);
    EXPECT_EQ(YString::FromUTF8(bytes).ToUTF8(), bytes);  // no half character left
    YString file = stem;
    file.Append(YString("999.png"));
    // The file is really created with the longest ending, so the file system confirms the limit
    // and not only the arithmetic.
    std::ofstream(images_ / file.ToUTF8()) << "x";
    EXPECT_TRUE(fs::exists(images_ / file.ToUTF8()));
  }
  // '\' and control characters go as '/' does.
  EXPECT_EQ(ManualImageStem(YString::FromUTF8("a\\b\x01" "c/"), *gain, YString(), -1).ToUTF8(), "abcTestWindow_Gain");
}

TEST_F(YManualPicturesTest, LongImagesFolderGivesEmptyStems) {
  // A real folder of 240 characters: stems of 10.
  std::string deep = images_.string();
  while (deep.size() < 240) deep += (deep.size() % 50 == 49) ? "/" : "d";
  deep.resize(240);
  // The loop above puts a slash at every index that leaves 49 when divided by 50, so no single
  // folder name comes near the 255-byte limit although the path is long.
  fs::create_directories(deep);
  writer_.imagesDirectory = YString::FromUTF8(deep);
  YControl* gain = Add(&window_.Root(), "Gain", {0, 0}, {10, 10});
  window_.Layout();
  EXPECT_EQ(MakeControlImage(*gain, writer_, YString()).ToUTF8(), " src=\"images/TestWindow.png\" width=\"8\" ");
  // A slash and 249 - 240 = 9 letters bring the path to 250 characters, which leaves nothing for
  // the stem.
  std::string deeper = deep + "/" + std::string(249 - deep.size(), 'e');
  fs::create_directories(deeper);
  writer_.imagesDirectory = YString::FromUTF8(deeper + "/");
  // With an empty stem the file is named by its extension alone. Numbering still works, so the
  // second picture becomes 0.png.
  EXPECT_EQ(MakeControlImage(*gain, writer_, YString()).ToUTF8(), " src=\"images/.png\" width=\"8\" ");
  EXPECT_EQ(MakeControlImage(*gain, writer_, YString()).ToUTF8(), " src=\"images/0.png\" width=\"8\" ");
}

TEST_F(YManualPicturesTest, CropsSpanTheLabelOrTheChildrenAndCopyThePixels) {
  YControl& root = window_.Root();
  YControl* knob = Add(&root, "Knob", {20, 10}, {30, 30});
  YControl* label = Add(&root, "Label", {10, 45}, {50, 10});
  // The label begins left of the knob and ends right of it: 10 to 59 against 20 to 49. The crop
  // has to grow on both sides as well as downwards.
  knob->SetAttachedLabel(label);
  // The group is 80 by 80, but its children cover only x 10 to 49 and y 10 to 59 of it.
  YControl* group = Add(&root, "Group", {100, 10}, {80, 80}, 0);
  Add(group, "A", {10, 10}, {10, 10});
  Add(group, "B", {30, 40}, {20, 20});
  YControl* outside = Add(&root, "Outside", {100, 10}, {20, 20}, 0);
  // Relative to its parent this child spans -50 to -41 both ways, so no part of it lies inside the
  // 20 by 20 parent.
  Add(outside, "Far", {-50, -50}, {10, 10});
  window_.Layout();
  // The origins are read after the layout, so the checks compare the crop with where the controls
  // really ended up.
  const YPoint k = knob->GetWindowOrigin();
  const YPoint l = label->GetWindowOrigin();
  const YRect knobCrop = ManualCropRect(*knob);
  EXPECT_EQ(knobCrop.left, std::min(k.x, l.x));
  EXPECT_EQ(knobCrop.top, k.y);
  // Right and bottom are the last pixels inside the crop: a control 30 wide that starts at x ends
  // at x + 29.
  EXPECT_EQ(knobCrop.right, std::max(k.x + 29, l.x + 49));
  EXPECT_EQ(knobCrop.bottom, l.y + 9);
  const YPoint g = group->GetWindowOrigin();
  const YRect groupCrop = ManualCropRect(*group);
  EXPECT_EQ(groupCrop.left, g.x + 10);
  EXPECT_EQ(groupCrop.top, g.y + 10);
  EXPECT_EQ(groupCrop.right, g.x + 49);
  EXPECT_EQ(groupCrop.bottom, g.y + 59);

  // The crop is 49 - 10 + 1 = 40 pixels wide, and three quarters of that is the width of 30 in the
  // element.
  EXPECT_EQ(MakeControlImage(*group, writer_, YString()).ToUTF8(), " src=\"images/TestWindow_Group.png\" width=\"30\" ");
  YBitmap saved;
  saved.LoadPNGFile(YString::FromUTF8((images_ / "TestWindow_Group.png").string()));
  ASSERT_EQ(saved.Width(), 40);
  ASSERT_EQ(saved.Height(), 50);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ(saved.Pixels()[y * 40 + x], picture_.Pixels()[(groupCrop.top + y) * 200 + groupCrop.left + x]);

  // Children wholly outside: an empty crop gives an empty text and no file.
  EXPECT_TRUE(ManualCropRect(*outside).IsEmpty());
  EXPECT_EQ(MakeControlImage(*outside, writer_, YString()).ToUTF8(), "");
  EXPECT_EQ(Files(), std::vector<std::string>{"TestWindow_Group.png"});
}

TEST_F(YManualPicturesTest, EmptyWindowPictureGivesEmptyTextsAndNoFile) {
  YControl* knob = Add(&window_.Root(), "Knob", {0, 0}, {10, 10});
  YBarButton item(YString("Solo"), YCaptionRef(YString("S"), 0), false);
  YBitmap empty;
  // An empty bitmap and a null pointer both mean that there is no window picture. Neither may
  // leave an element text or a file behind.
  writer_.windowPicture = &empty;
  EXPECT_EQ(MakeControlImage(*knob, writer_, YString()).ToUTF8(), "");
  EXPECT_EQ(MakeCaptionItemImage(*knob, item, writer_, YString()).ToUTF8(), "");
  writer_.windowPicture = nullptr;
  EXPECT_EQ(MakeControlImage(*knob, writer_, YString()).ToUTF8(), "");
  EXPECT_TRUE(Files().empty());
}

TEST_F(YManualPicturesTest, NamesAreEscapedInTheElementAndKeptInTheFile) {
  YControl* odd = Add(&window_.Root(), "a<b&\"c", {0, 0}, {10, 10});
  window_.Layout();
  // Left raw, the quote in the name would end the src attribute early. On the disk the name keeps
  // its characters, as the check after this shows.
  EXPECT_EQ(MakeControlImage(*odd, writer_, YString()).ToUTF8(),
            " src=\"images/TestWindow_a&lt;b&amp;&quot;c.png\" width=\"8\" ");
  EXPECT_EQ(Files(), std::vector<std::string>{"TestWindow_a<b&\"c.png"});
}

TEST_F(YManualPicturesTest, LinkAtThePictureNameIsReplacedNotFollowed) {
  const fs::path outside = fs::path(folders_.dir) / "outside.txt";
  std::ofstream(outside) << "keep";
  YControl* knob = Add(&window_.Root(), "Knob", {0, 0}, {10, 10});
  window_.Layout();
  // Every name taken, the last one a link out of the folder: that name is written, the link replaced.
  std::ofstream(images_ / "TestWindow_Knob.png") << "x";
  // Together with the plain name this fills numbers 0 to 998 and leaves 999 for the link.
  for (int32_t j = 0; j < 999; ++j) std::ofstream(images_ / ("TestWindow_Knob" + std::to_string(j) + ".png")) << "x";
  fs::create_symlink(outside, images_ / "TestWindow_Knob999.png");
  EXPECT_EQ(MakeControlImage(*knob, writer_, YString()).ToUTF8(), " src=\"images/TestWindow_Knob999.png\" width=\"8\" ");
  // is_symlink looks at the entry itself, not at its target, so it tells a replaced link from one
  // that was written through.
  EXPECT_FALSE(fs::is_symlink(images_ / "TestWindow_Knob999.png"));
  YBitmap saved;
  saved.LoadPNGFile(YString::FromUTF8((images_ / "TestWindow_Knob999.png").string()));
  EXPECT_EQ(saved.Width(), 10);
  std::ifstream kept(outside);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
}

TEST_F(YManualPicturesTest, CaptionItemWithoutABarControlIsPaintedAlone) {
  YControl* panel = Add(&window_.Root(), "Panel", {0, 0}, {50, 50});
  window_.Layout();
  YBarButton item(YString("Solo/1"), YCaptionRef(YString("Solo"), 0), false);
  // The item's name follows the control's path, its slash dropped. Unlike a control's picture, the
  // element has no width.
  EXPECT_EQ(MakeCaptionItemImage(*panel, item, writer_, YString()).ToUTF8(), " src=\"images/TestWindow_Panel_Solo1.png\" ");
  YBitmap saved;
  saved.LoadPNGFile(YString::FromUTF8((images_ / "TestWindow_Panel_Solo1.png").string()));
  // The size depends on how the text is drawn, so only an empty picture counts as a failure.
  EXPECT_GT(saved.Width(), 0);
  EXPECT_GT(saved.Height(), 0);
}

}  // namespace
