/*
 * Builds complete style definitions in memory for the tests. The caller's attributes and children
 * go as text into one ystyle element, with a resource table beside them and the resource bytes
 * laid end to end, and MakeLibraryBlock packs both. LibraryOf then loads such a block, or the
 * bytes of the build's test.ystyle, into a YResourceLibrary. The font files are read on the first
 * block built and reused by later ones.
 */
#include "gui/style/YStyleTestDefinition.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/font/YFontEngine.h"
#include "core/settings/YResourceLibrary.h"
#include "core/streams/YMemoryStream.h"

namespace gui_test {

namespace {

// Binary mode keeps line-end translation away from font and style bytes. A file that cannot be
// opened gives an empty string and no error here.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The block is often a temporary that ends with the caller's return statement, so its bytes are
// there for the load only.
std::shared_ptr<YResourceLibrary> LibraryOf(const std::vector<uint8_t>& block) {
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(block.data()), static_cast<int64_t>(block.size()));
  auto library = std::make_shared<YResourceLibrary>();
  library->LoadFromStream(stream);
  return library;
}

}  // namespace

const char* const kCheckIconsElement = "<controlcheckbox iconon=\"\" iconoff=\"\" icongrayed=\"\"/>";

YFontEngineHold::YFontEngineHold() { YFontEngineStart(); }
YFontEngineHold::~YFontEngineHold() { YFontEngineRelease(); }

// The ids must match those of the font table in DefinitionBlock. Sizes may share a file: normal at
// 11 and small at 9 both name fontRobotoRegular.
std::string EmbeddedFontsElement() {
  return "<fonts><normal height=\"11\" id=\"fontRobotoRegular\"/><bold height=\"12\" bold=\"1\" id=\"fontRobotoBold\"/>"
         "<italic height=\"11\" italic=\"1\" id=\"fontRobotoItalic\"/><small height=\"9\" id=\"fontRobotoRegular\"/>"
         "<large1 height=\"16\" bold=\"1\" id=\"fontRobotoBold\"/><large2 height=\"19\" bold=\"1\" id=\"fontRobotoBold\"/>"
         "<large3 height=\"21\" bold=\"1\" id=\"fontRobotoBold\"/>"
         "<large4 height=\"58\" bold=\"1\" verticalshift=\"3\" id=\"fontRobotoBold\"/></fonts>";
}

std::vector<uint8_t> DefinitionBlock(const std::string& rootAttributes, const std::string& children,
                                     const std::vector<core_test::TestResource>& extra, bool checkIcons) {
  static const std::string dir = CORVANE_ROBOTO_DIR;
  static const std::vector<core_test::TestResource> fonts = {
      {"fontRobotoRegular", ReadWhole(dir + "/Roboto-Regular.ttf")},
      {"fontRobotoBold", ReadWhole(dir + "/Roboto-Bold.ttf")},
      {"fontRobotoItalic", ReadWhole(dir + "/Roboto-Italic.ttf")}};
  std::vector<core_test::TestResource> all = fonts;
  all.insert(all.end(), extra.begin(), extra.end());
  std::string resources = "<resources>";
  std::string data;
  // The offset is the length of data before this resource is appended, so the entry is written
  // first. The size counts the stored bytes, after any compression: stored lengths 100 and 40 give
  // offsets 0 and 100.
  for (const core_test::TestResource& r : all) {
    const std::string stored = r.compressed ? core_test::ZlibCompress(r.bytes) : r.bytes;
    resources += "<resource id=\"" + r.id + "\" size=\"" + std::to_string(stored.size()) + "\" offset=\"" +
                 std::to_string(data.size()) + "\"" + (r.compressed ? " compressed=\"1\"" : "") + "/>";
    data += stored;
  }
  resources += "</resources>";
  // A plain text search: "<fonts" anywhere in children, even inside an XML comment, keeps the
  // embedded element out.
  const bool ownFonts = children.find("<fonts") != std::string::npos;
  // The textured style requires the list rows' check icons; without pictures they stay empty.
  const bool addIcons = checkIcons && children.find("<controlcheckbox") == std::string::npos;
  const std::string definition = "<ystyle " + rootAttributes + ">" + resources + children +
                                 (ownFonts ? std::string() : EmbeddedFontsElement()) +
                                 (addIcons ? std::string(kCheckIconsElement) : std::string()) + "</ystyle>";
  return core_test::MakeLibraryBlock(definition, data);
}

std::vector<uint8_t> StyleDefinitionBlock(const std::string& rootAttributes, const std::string& children,
                                          const std::vector<core_test::TestResource>& extra) {
  return DefinitionBlock(rootAttributes, children, extra, true);
}

std::vector<uint8_t> BareStyleDefinitionBlock(const std::string& rootAttributes, const std::string& children) {
  return DefinitionBlock(rootAttributes, children, {}, false);
}

std::shared_ptr<YResourceLibrary> BareStyleDefinition(const std::string& rootAttributes, const std::string& children) {
  return LibraryOf(BareStyleDefinitionBlock(rootAttributes, children));
}

std::shared_ptr<YResourceLibrary> StyleDefinition(const std::string& rootAttributes, const std::string& children,
                                                  const std::vector<core_test::TestResource>& extra) {
  return LibraryOf(StyleDefinitionBlock(rootAttributes, children, extra));
}

// Each call makes a library of its own, so a test may change its attributes, as the gallery test
// does with Resize, without touching another's.
std::shared_ptr<YResourceLibrary> TestStyleLibrary() {
  const std::string bytes = ReadWhole(std::string(CORVANE_STYLE_DATA_DIR) + "/test.ystyle");
  return LibraryOf(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::string TestStylePath() { return std::string(CORVANE_STYLE_DATA_DIR) + "/test.ystyle"; }

// Missing parent folders are made too, and a folder already there is accepted. Overwriting lets a
// test run again over its old files; a failed copy throws.
void WriteStyleFiles(const std::string& folder, const std::vector<std::string>& names) {
  std::filesystem::create_directories(folder);
  for (const std::string& name : names)
    std::filesystem::copy_file(TestStylePath(), folder + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace gui_test
