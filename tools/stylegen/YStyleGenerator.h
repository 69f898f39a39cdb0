// YStyleGenerator: everything the style-data tool makes, in memory, from its inputs:
// - the tables of built-in pictures (YStyleBuiltinPictures.inc): the standard icons of icons.def in
//   both sizes as zlib-compressed masks, and the cursors as zlib-compressed TGA pictures;
// - the default style "ystyle" (ystyle.yrf): the hand-written definition with the "resources"
//   element added, the data block holding the pictures (zlib-compressed) and the three Roboto
//   faces (uncompressed: fonts are loaded from a memory stream, which refuses compressed bytes);
// - test.ystyle: the same with every font element reduced to its embedded "id" (no "face"), so that
//   tests never depend on the fonts installed.
// The same inputs always give the same bytes. Bad input throws YException naming the input.
//
//   YStyleGenerator generator({icons, definition, {regular, bold, italic}});
//   generator.Write(folder);
#pragma once

#include <string>
#include <vector>

#include "YStyleCursors.h"
#include "core/image/YBitmap.h"

class YStyleGenerator {
 public:
  struct Inputs {
    std::string icons;       // icons.def
    std::string definition;  // default.ystyle.xml
    std::vector<std::string> fonts;  // Roboto-Regular, -Bold, -Italic
  };

  static constexpr const char* kFontIds[3] = {"fontRobotoRegular", "fontRobotoBold", "fontRobotoItalic"};

  explicit YStyleGenerator(const Inputs& inputs);

  const std::string& GetTables() const noexcept { return tables_; }
  const std::string& GetStyle() const noexcept { return style_; }
  const std::string& GetTestStyle() const noexcept { return testStyle_; }

  // ystyle.yrf, test.ystyle and YStyleBuiltinPictures.inc into the folder, each written whole or
  // not at all.
  void Write(const std::string& folder) const;
  // A picture of every large and small icon and every cursor (hot spots marked), for looking at.
  void WriteSheet(const std::string& path) const;

 private:
  void MakeTables(const std::string& iconsPath);
  void MakeStyles(const Inputs& inputs);

  std::vector<YBitmap> icons_[2];  // small, large
  YStyleCursors cursors_;
  std::string tables_;
  std::string style_;
  std::string testStyle_;
};
