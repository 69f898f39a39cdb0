// Style definitions for the style tests that never depend on the fonts installed: every font
// element names one of the three Roboto files carried among the definition's own resources, as the
// build's test.ystyle does, and the font engine held while a test's styles live.
//
//   const gui_test::YFontEngineHold engine;                     // before the styles
//   YStyle style;
//   style.AdoptResources(gui_test::StyleDefinition("Resize=\"1.5\"", "<colors red=\"FF0000\"/>"));
//   style.Load(nullptr);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/YResourceLibraryTestSupport.h"

class YResourceLibrary;

namespace gui_test {

// The font engine started for the object's life (styles hold faces of it: declare it first).
class YFontEngineHold {
 public:
  YFontEngineHold();
  ~YFontEngineHold();
  YFontEngineHold(const YFontEngineHold&) = delete;
  YFontEngineHold& operator=(const YFontEngineHold&) = delete;
};

// The "fonts" element of the build's test style: each font by its embedded id only.
std::string EmbeddedFontsElement();
// The "controlcheckbox" element a textured style requires, its icons without pictures.
extern const char* const kCheckIconsElement;
// The stored block of a definition <ystyle rootAttributes>children</ystyle> with a "resources" element
// of the three Roboto files ("fontRobotoRegular", "fontRobotoBold", "fontRobotoItalic") and of
// extra, and EmbeddedFontsElement added unless children bring a "fonts" element of their own, and
// kCheckIconsElement unless they bring a "controlcheckbox".
std::vector<uint8_t> StyleDefinitionBlock(const std::string& rootAttributes, const std::string& children = "",
                                          const std::vector<core_test::TestResource>& extra = {});
std::shared_ptr<YResourceLibrary> StyleDefinition(const std::string& rootAttributes, const std::string& children = "",
                                                  const std::vector<core_test::TestResource>& extra = {});
// As StyleDefinition(Block) without kCheckIconsElement: a definition only its fonts and root.
std::vector<uint8_t> BareStyleDefinitionBlock(const std::string& rootAttributes, const std::string& children = "");
std::shared_ptr<YResourceLibrary> BareStyleDefinition(const std::string& rootAttributes,
                                                      const std::string& children = "");
// The build's test.ystyle (the default style with embedded fonts only), read afresh.
std::shared_ptr<YResourceLibrary> TestStyleLibrary();
// Where the build's test.ystyle is.
std::string TestStylePath();
// Copies of the build's test.ystyle in folder (made when missing), one under each file name.
void WriteStyleFiles(const std::string& folder, const std::vector<std::string>& names);

}  // namespace gui_test
