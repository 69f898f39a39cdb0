// The style-data tool's outputs as the build made them (ystyle.yrf, test.ystyle), read back with the
// system's own readers, and the tool itself run on good and bad inputs.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/settings/YResourceLibrary.h"
#include "core/text/YShortString.h"

namespace {

namespace fs = std::filesystem;

// Checks a command-line generator from both ends. It loads the style libraries the build has
// already produced and compares their tree, attributes and resources with tables written out here,
// and it runs the program in a child process to compare output bytes and error messages. One
// helper checks the resources of both libraries against the same tables. The process tests work in
// a temporary folder, which the fixture makes before each test and deletes after it.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

YString Text(const std::string& text) { return YString::FromUTF8(text); }

// A missing attribute reads as "(none)", so a table can demand that an attribute is absent by
// listing that text as its value.
std::string Attribute(const YXMLItem& item, const char* name) {
  return item.GetAttributeText(YHashedName(Text(name)), Text("(none)")).ToUTF8();
}

// The look elements the definition carries, in the order the style reads them.
const char* const kElements[] = {
    "resources",  "colors",     "contentrendering", "fonts",         "window",        "panel",
    "control",    "display",    "edit",             "value",         "selector",      "menu",
    "button",     "captionbutton", "radiobutton",   "checkbox",      "tracker",       "vtracker",
    "progressbar", "knob",      "knobincontrol",    "knobindisplay", "rotator",       "rotatorincontrol",
    "rotatorindisplay", "hscrollbar", "vscrollbar", "tabset",       "menubar",       "controlcheckbox",
    "listcontrol", "treecontrol", "splitter"};

// The expected form of one picture resource. The mask flag picks the decoder: an alpha mask read
// from the entry's stream, or a bitmap read through the TGA loader.
struct Picture {
  const char* id;
  int32_t width;
  int32_t height;
  bool mask;
};
// The number of rows matters as well as their content: 34 pictures and 3 fonts make the 37
// resources a library must hold, so a picture added to the style needs a row here.
const Picture kPictures[] = {
    {"bitmapyes", 64, 64, false},          {"bitmapno", 64, 64, false},
    {"bitmapnotice", 64, 64, false},       {"bitmapquestion", 64, 64, false},
    {"bitmapexclamation", 64, 64, false},  {"controlcheckboxoff", 8, 8, true},
    {"controlcheckboxon", 8, 8, true},     {"controlcheckboxgrayed", 8, 8, true},
    {"buttonimagenormal", 78, 26, false},  {"buttonimageclicked", 78, 26, false},
    {"checkboxonnormal", 36, 22, false},   {"checkboxoffnormal", 36, 22, false},
    {"checkboxgrayednormal", 36, 22, false}, {"radiobuttononnormal", 36, 22, false},
    {"radiobuttonoffnormal", 36, 22, false}, {"radiobuttongrayednormal", 36, 22, false},
    {"trackerimagenormal", 49, 46, false}, {"trackerselectornormal", 49, 46, false},
    {"trackerpointernormal", 36, 38, false}, {"vtrackerimagenormal", 46, 49, false},
    {"vtrackerselectornormal", 46, 49, false}, {"vtrackerpointernormal", 38, 36, false},
    {"progressbarimagenormal", 50, 50, false}, {"progressbarselectornormal", 50, 50, false},
    {"knobtracknormal", 88, 88, false}, {"knobcapnormal", 88, 88, false},
    {"knobindisplaytracknormal", 88, 88, false}, {"knobindisplaycapnormal", 88, 88, false},
    {"rotatortracknormal", 140, 140, false}, {"rotatorcapnormal", 140, 140, false},
    {"rotatorindisplaytracknormal", 140, 140, false}, {"rotatorindisplaycapnormal", 140, 140, false},
    {"splittervimagenormal", 2, 2, false}, {"splitterhimagenormal", 2, 2, false}};

const char* const kFonts[][2] = {{"fontRobotoRegular", CORVANE_STYLEGEN_REGULAR},
                                 {"fontRobotoBold", CORVANE_STYLEGEN_BOLD},
                                 {"fontRobotoItalic", CORVANE_STYLEGEN_ITALIC}};

// Reads in blocks until the stream returns zero or less, so a read error ends the loop just as the
// end does; the comparison with the source file then shows any missing bytes.
std::string EntryBytes(YResourceEntry& entry) {
  YStream* stream = entry.OpenStream();
  std::string bytes;
  char block[65536];
  for (int64_t got; (got = stream->Read(block, sizeof(block))) > 0;) bytes.append(block, static_cast<size_t>(got));
  return bytes;
}

// Every resource of the library: present, stored as the table says, and decoding to its size.
void ExpectResources(YResourceLibrary& library) {
  // Nothing beyond the pictures and fonts listed here.
  EXPECT_EQ(library.GetResources().Count(), static_cast<int32_t>(std::size(kPictures) + std::size(kFonts)));
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.id);
    // A fatal check, because the entry is dereferenced below. It leaves only this helper, though,
    // and the calling test carries on.
    ASSERT_TRUE(library.HasResource(Text(p.id)));
    YResourceEntry* entry = library.GetResource(Text(p.id));
    EXPECT_TRUE(entry->IsCompressed());
    EXPECT_EQ(entry->GetDefinition()->GetName().ToUTF8(), std::string("resource") + p.id);
    if (p.mask) {
      YAlphaMask mask;
      mask.Load(*entry->OpenStream());
      EXPECT_EQ(mask.Width(), p.width);
      EXPECT_EQ(mask.Height(), p.height);
    } else {
      YBitmap bitmap;
      bitmap.LoadTGAResource(*entry);
      EXPECT_EQ(bitmap.Width(), p.width);
      EXPECT_EQ(bitmap.Height(), p.height);
    }
  }
  for (const auto& font : kFonts) {
    SCOPED_TRACE(font[0]);
    ASSERT_TRUE(library.HasResource(Text(font[0])));
    YResourceEntry* entry = library.GetResource(Text(font[0]));
    EXPECT_FALSE(entry->IsCompressed());
    EXPECT_EQ(EntryBytes(*entry), ReadFile(font[1]));
  }
}

// Gives each test its own folder and a way to run the tool. Outputs, spoilt inputs and the
// captured error text all lie under that folder, so tests cannot see each other's files.
class YStyleGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the name must be a writable array and not
    // a pointer to a literal.
    char name[] = "/tmp/stylegen-test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The code keeps apart the ways a run can end: the tool's own exit code, 127 when it could not
  // be started, and -1 when a signal ended it.
  struct Outcome {
    int code = -1;
    std::string err;
  };

  // The tool on the given inputs (the build's own where empty), writing into folder.
  Outcome Run(const fs::path& folder, std::string icons = {}, std::string definition = {},
              std::string regular = CORVANE_STYLEGEN_REGULAR) {
    // Only these two treat an empty string as a request for the build's file. The regular font
    // path is passed on as given, so a caller must leave it out or choose the default itself.
    if (icons.empty()) icons = CORVANE_STYLEGEN_ICONS;
    if (definition.empty()) definition = CORVANE_STYLEGEN_DEFINITION;
    std::vector<std::string> arguments = {CORVANE_STYLEGEN_PROGRAM, icons,  definition, regular,
                                          CORVANE_STYLEGEN_BOLD,    CORVANE_STYLEGEN_ITALIC, folder.string()};
    const fs::path err = dir_ / ".stderr";
    const pid_t child = ::fork();
    if (child == 0) {
      // Error output goes to a file rather than a pipe, so the parent can simply wait and a long
      // message cannot block the child. O_TRUNC drops the text of the previous run, which used the
      // same name.
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(e, 2);
      // execv needs writable char pointers with a null pointer at the end. They point into the
      // strings in arguments, which must stay unchanged until the call.
      std::vector<char*> argv;
      for (std::string& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    Outcome run;
    int status = 0;
    ::waitpid(child, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(err);
    return run;
  }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // tool can read the whole file once the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path dir_;
};

TEST_F(YStyleGeneratorTest, TheDefaultStyleCarriesItsSettingsLooksFontsAndResources) {
  YResourceLibrary library;
  library.LoadFromFile(Text(CORVANE_STYLE_DATA_DIR "/ystyle.yrf"));
  EXPECT_EQ(library.GetName().ToUTF8(), "ystyle");
  std::vector<std::string> children;
  for (YXMLItem* item = library.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    children.push_back(item->GetName().ToUTF8());
  }
  // Comparing whole lists also catches an extra element or a change of order, which looking up
  // each name would miss.
  EXPECT_EQ(children, std::vector<std::string>(std::begin(kElements), std::end(kElements)));

  const char* const root[][2] = {
      {"AutoColorInvertLimit", "170"}, {"AutoColorInvertPhysical", "0"}, {"BarMeterAlpha", "160"},
      {"BarMeterColorize", "255"},     {"invertbitmaps", "0"},           {"MainColor0", "617C8AFF"},
      {"MainColor1", "171717FF"},      {"MainColor2", "FFFFFFFF"},       {"MainColor3", "007F7DFF"},
      {"MainColor4", "7F000000"},      {"NoColor2ForTextAndShapes", "0"}, {"oversamplingbitmap", "1"},
      {"oversamplingcontrolcheckbox", "1"}, {"SelectorGradient", "0"},  {"ValueButtonAlpha", "100"},
      {"ValueButtonColorize", "255"}};
  for (const auto& a : root) EXPECT_EQ(Attribute(library, a[0]), a[1]) << a[0];
  // The table above has 16 rows; with each of them found, this count leaves no room for an
  // attribute that is not listed.
  EXPECT_EQ(library.GetAttributeCount(), 16);
  YXMLItem& colors = library.GetRequiredSubitem(Text("colors"));
  const char* const colours[][2] = {
      {"blue", "0069FFFF"}, {"green", "37FF00FF"}, {"red", "FF3A3AFF"}, {"disabledalpha", "0.50000000"}};
  // Values are compared as text, so 0.5 would not match 0.50000000.
  for (const auto& a : colours) EXPECT_EQ(Attribute(colors, a[0]), a[1]) << a[0];

  // Fonts: the face "Roboto" everywhere, with the embedded faces named for when it is missing.
  const char* const fonts[][6] = {
      {"normal", "11", "(none)", "(none)", "(none)", "fontRobotoRegular"},
      {"bold", "12", "1", "(none)", "(none)", "fontRobotoBold"},
      {"italic", "11", "(none)", "1", "(none)", "fontRobotoItalic"},
      {"small", "9", "(none)", "(none)", "(none)", "fontRobotoRegular"},
      {"large1", "16", "1", "(none)", "(none)", "fontRobotoBold"},
      {"large2", "19", "1", "(none)", "(none)", "fontRobotoBold"},
      {"large3", "21", "1", "(none)", "(none)", "fontRobotoBold"},
      {"large4", "58", "1", "(none)", "3", "fontRobotoBold"}};
  YXMLItem& fontList = library.GetRequiredSubitem(Text("fonts"));
  // The columns are name, height, bold, italic, verticalshift and resource id. For "small" the
  // style must give height 9 and no bold, italic or verticalshift attribute at all, rather than
  // one set to 0.
  for (const auto& f : fonts) {
    SCOPED_TRACE(f[0]);
    YXMLItem& font = fontList.GetRequiredSubitem(Text(f[0]));
    EXPECT_EQ(Attribute(font, "height"), f[1]);
    EXPECT_EQ(Attribute(font, "bold"), f[2]);
    EXPECT_EQ(Attribute(font, "italic"), f[3]);
    EXPECT_EQ(Attribute(font, "verticalshift"), f[4]);
    EXPECT_EQ(Attribute(font, "id"), f[5]);
    EXPECT_EQ(Attribute(font.GetRequiredSubitem(Text("face")), "name"), "Roboto");
  }

  // The quoted look values.
  YXMLItem& button = library.GetRequiredSubitem(Text("button")).GetRequiredSubitem(Text("image"));
  EXPECT_EQ(Attribute(button, "borderx"), "9");
  EXPECT_EQ(Attribute(button, "disabledalpha"), "20");
  YXMLItem& normal = button.GetRequiredSubitem(Text("normal"));
  EXPECT_EQ(Attribute(normal, "color"), "27242400");
  EXPECT_EQ(Attribute(normal, "changecolortomain0"), "160");
  YXMLItem& clicked = button.GetRequiredSubitem(Text("clicked")).GetRequiredSubitem(Text("image"));
  EXPECT_EQ(Attribute(clicked, "id"), "buttonimageclicked");
  EXPECT_EQ(Attribute(clicked, "Oversampling"), "2");
  EXPECT_EQ(Attribute(library.GetRequiredSubitem(Text("knob")), "selectorratio"), "0.4448742747");
  EXPECT_EQ(Attribute(library.GetRequiredSubitem(Text("treecontrol")), "parentcrossoffset"), "2");
  YXMLItem& icons = library.GetRequiredSubitem(Text("controlcheckbox"));
  EXPECT_EQ(Attribute(icons, "alpha"), "200");
  EXPECT_EQ(Attribute(icons, "icongrayed"), "controlcheckboxgrayed");
  EXPECT_EQ(library.GetRequiredSubitem(Text("knobincontrol")).GetSubitemCount(), 0);
  EXPECT_EQ(Attribute(library.GetRequiredSubitem(Text("knobindisplay")), "enabled"), "(none)");

  ExpectResources(library);
}

TEST_F(YStyleGeneratorTest, TheTestStyleHasNoFaceAndTheSameResources) {
  YResourceLibrary style;
  style.LoadFromFile(Text(CORVANE_STYLE_DATA_DIR "/ystyle.yrf"));
  YResourceLibrary test;
  test.LoadFromFile(Text(CORVANE_STYLE_DATA_DIR "/test.ystyle"));
  EXPECT_EQ(test.GetName().ToUTF8(), "ystyle");
  // Walks the whole tree and not just the fonts, so a face element left at any depth is found.
  for (const YXMLItem* item = &test; item != nullptr; item = YXMLItem::NextInTree(item, &test)) {
    EXPECT_NE(item->GetName().ToUTF8(), "face");
  }
  EXPECT_EQ(Attribute(test.GetRequiredSubitem(Text("fonts")).GetRequiredSubitem(Text("large4")), "id"), "fontRobotoBold");
  ASSERT_EQ(test.GetDataSize(), style.GetDataSize());
  // The explicit lengths make the comparison cover the whole block, including what follows a zero
  // byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(test.GetDataBlock()), static_cast<size_t>(test.GetDataSize())),
            std::string(reinterpret_cast<const char*>(style.GetDataBlock()), static_cast<size_t>(style.GetDataSize())));
  ExpectResources(test);
}

TEST_F(YStyleGeneratorTest, TwoRunsWriteTheBuildsBytesAgain) {
  const char* const outputs[] = {"ystyle.yrf", "test.ystyle", "YStyleBuiltinPictures.inc"};
  ASSERT_EQ(Run(dir_ / "a").code, 0);
  // A folder that does not exist yet is made.
  ASSERT_EQ(Run(dir_ / "b" / "c").code, 0);
  for (const char* name : outputs) {
    SCOPED_TRACE(name);
    const std::string first = ReadFile(dir_ / "a" / name);
    // ReadFile returns an empty string for a missing file, so without this check absent outputs
    // would compare as equal.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(ReadFile(dir_ / "b" / "c" / name), first);
    EXPECT_EQ(ReadFile(fs::path(CORVANE_STYLE_DATA_DIR) / name), first);
  }
}

TEST_F(YStyleGeneratorTest, BadInputsFailNamingTheInputAndWriteNothing) {
  const std::string good = ReadFile(CORVANE_STYLEGEN_ICONS);
  // Keeps the real file up to, but without, the line break before entry 0. Each case then adds its
  // own entries, starting with that line break, so the tool meets the bad text there and not in
  // the lines before.
  const std::string first = good.substr(0, good.find("\n0 left"));
  // An empty field means the build's own input, so each case spoils one input and leaves the other
  // two good. The first two cases share one spoilt file because the file name and the message are
  // looked for as separate pieces of the error text.
  struct Case {
    std::string icons;
    std::string definition;
    std::string regular;
    std::string message;
  } cases[] = {
      {first + "\n0 left Y 1 2\n", {}, {}, "icons.def:"},
      {first + "\n0 left Y 1 2\n", {}, {}, ": unknown command 'Y'"},
      {first + "\n0 left L 2 1 2 3\n", {}, {}, ": wrong count of numbers for 'L'"},
      {first + "\n0 left C 1 x 2\n", {}, {}, ": \"x\" is no number"},
      {first + "\n1 right C 1 1 1\n", {}, {}, ": entry 1 where 0 comes next"},
      {first + "\n0 left C 1 1 1\n1 rigth C 1 1 1\n", {}, {}, ": entry 1 is \"rigth\", expected \"right\""},
      {first + "\n0 left C 1 1 1\n", {}, {}, ": no entry 1 \"right\""},
      {first + "\n0 left = right\n", {}, {}, ": \"right\" is no earlier entry"},
      {first + "\n0 left C 1 1 1 ; -\n", {}, {}, ": '-' without a command"},
      {first + "\n0 left C 1 nan 1\n", {}, {}, ": \"nan\" is out of range"},
      {first + "\n0 left A 1 13 13 5 0 1e9\n", {}, {}, ": \"1e9\" is out of range"},
      {{}, "<style/>", {}, "not a whole definition with the root element \"ystyle\""},
      {{}, "<ystyle><fonts>", {}, "not a whole definition"},
      {{}, "<ystyle a=>", {}, "default.ystyle.xml: "},
      {{}, "<ystyle><resources/><fonts/></ystyle>", {}, "\"resources\" is the tool's to write"},
      {{}, {}, "/nonexistent/Roboto-Regular.ttf", "/nonexistent/Roboto-Regular.ttf: cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Written under fixed names because the error text is expected to name the file: one case
    // looks for "icons.def:" and another for "default.ystyle.xml: ".
    const fs::path icons = c.icons.empty() ? fs::path(CORVANE_STYLEGEN_ICONS) : Write("icons.def", c.icons);
    const fs::path definition =
        c.definition.empty() ? fs::path(CORVANE_STYLEGEN_DEFINITION) : Write("default.ystyle.xml", c.definition);
    const Outcome run = Run(dir_ / "out", icons.string(), definition.string(),
                            c.regular.empty() ? std::string(CORVANE_STYLEGEN_REGULAR) : c.regular);
    // Exactly 1, so that a tool that crashed (-1) or never started (127) does not pass for one
    // that refused its input.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "out" / "ystyle.yrf"));
  }
}

}  // namespace
