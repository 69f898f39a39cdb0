/*
 * Builds the picture tables and both styles as strings in the constructor, so bad input fails
 * before any output is written. MakeTables paints the icons, keeps the bitmaps for the sheet and
 * writes out the C++ tables; MakeStyles adds pictures and fonts to the parsed definition and
 * stores it twice, with and without font faces. Write and WriteSheet only read these results,
 * except that the sheet makes the style pictures anew.
 */
#include "YStyleGenerator.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "YStyleDataFormats.h"
#include "YStyleIconScript.h"
#include "YStyleResources.h"
#include "core/files/YFileReplace.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YShortString.h"
#include "gui/controls/captions/YStandardIcons.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyleBuiltinPictures.h"

namespace {

// Binary mode keeps the bytes as they are, which the fonts need. An empty file is no error here
// and gives an empty string.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw YException(YString::FromUTF8(path + ": cannot be read"), kErrorGeneral);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

YString Text(const std::string& text) { return YString::FromUTF8(text); }

void SetAttribute(YXMLItem& item, const char* name, const YVariant& value) {
  item.SetAttribute(YHashedName(Text(name)), value);
}

void Put(YMemoryStream& stream, const std::string& bytes) {
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void AppendInt32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The stored library of a definition tree and a data block: the container is put together with the
// tree as text, loaded, and written again through the library itself, so the file is in the form
// the system writes.
std::string Library(const YXMLItem& definition, const std::string& data) {
  // The tree is turned to text first because the header needs its length. The block is three
  // 32-bit numbers (0, text length, data length), then the text, then the data: 1000 bytes of text
  // and 5000 of data make 12 + 1000 + 5000 = 6012.
  YMemoryStream text;
  definition.SaveAsText(text, false, true);
  std::string block;
  AppendInt32(block, 0);
  AppendInt32(block, static_cast<int32_t>(text.Size()));
  AppendInt32(block, static_cast<int32_t>(data.size()));
  block.append(reinterpret_cast<const char*>(text.GetData()), static_cast<size_t>(text.Size()));
  block += data;
  YMemoryStream source;
  Put(source, block);
  // Writing left the position at the end of the stream, so it goes back to the start before
  // loading.
  source.Seek(0, kSeekStart);
  YResourceLibrary library;
  library.LoadFromMemory(source);
  YMemoryStream stored;
  library.SaveToStream(stored);
  return std::string(reinterpret_cast<const char*>(stored.GetData()), static_cast<size_t>(stored.Size()));
}

// A file that already holds the bytes is left alone, so that its time stays and what is built from
// it (the tables' object, everything linking ygui) is not made again for nothing.
void WriteFile(const std::string& path, const std::string& bytes) {
  {
    // The inner scope closes the file before it is replaced below, since some systems refuse to
    // replace an open file. A file that does not exist fails the test and is written.
    std::ifstream in(path, std::ios::binary);
    if (in && std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()} == bytes) return;
  }
  YMemoryStream staged;
  Put(staged, bytes);
  WriteFileReplacing(Text(path), staged);
}

}  // namespace

YStyleGenerator::YStyleGenerator(const Inputs& inputs) {
  // Checked before any work, because MakeStyles pairs the fonts with kFontIds by position.
  if (inputs.fonts.size() != 3) throw YException(Text("three font files are needed"), kErrorGeneral);
  MakeTables(inputs.icons);
  MakeStyles(inputs);
}

void YStyleGenerator::MakeTables(const std::string& iconsPath) {
  const YStyleIconScript script = YStyleIconScript::Parse(ReadWhole(iconsPath), iconsPath);
  // An icon is found in the tables by its position alone, so a missing, extra or swapped line in
  // icons.def must stop the build rather than give a button the wrong picture.
  script.CheckNames(kStandardIconCount, [](int32_t i) { return std::string(GetStandardIconName(i)); });
  static_assert(kStandardIconCount == kStyleIconCount);

  std::string arrays;
  std::string sets = "const YStyleIconData kStyleIconSets[2][kStyleIconCount] = {\n";
  // Set 0 is small, set 1 large. The byte arrays and the table rows that refer to them grow side
  // by side in two strings, since the arrays must all be declared before the table.
  for (int32_t set = 0; set < 2; ++set) {
    sets += "    {\n";
    for (const YStyleIconScript::Entry& entry : script.GetEntries()) {
      // Each size from the commands themselves, never by shrinking the other one.
      icons_[set].push_back(YStyleIconScript::Paint(entry.commands, 26, kStyleIconSides[set]));
      const std::string packed = YStyleDataFormats::Deflate(YStyleDataFormats::Mask(icons_[set].back()));
      const std::string name = std::string(set == 0 ? "kSmallIcon" : "kLargeIcon") + std::to_string(entry.number);
      arrays += "// " + entry.name + "\n" + YStyleDataFormats::ByteArray(name, packed);
      // The packed size goes into the row beside the array's name, as in "{412, kSmallIcon0},".
      sets += "        {" + std::to_string(packed.size()) + ", " + name + "},\n";
    }
    sets += "    },\n";
  }
  sets += "};\n";

  std::string cursors = "const YStyleCursorData kStyleCursorTable[kStyleCursorCount] = {\n";
  std::string shared;
  for (int32_t kind = 0; kind < YStyleCursors::kCount; ++kind) {
    const std::string packed = YStyleDataFormats::Deflate(YStyleDataFormats::TGA(cursors_.GetPicture(kind)));
    std::string name = "kCursor" + std::to_string(kind);
    // Kind 15 points to the array of kind 14 but writes its own packed size, so this holds only
    // while both pictures are identical and 14 comes first.
    if (kind == 15) {
      name = shared;  // 14 and 15 are one picture
    } else {
      arrays += YStyleDataFormats::ByteArray(name, packed);
      if (kind == 14) shared = name;
    }
    const YPoint hot = YStyleCursors::GetHotSpot(kind);
    cursors += "    {" + std::to_string(hot.x) + ", " + std::to_string(hot.y) + ", " + std::to_string(packed.size()) +
               ", " + name + "},\n";
  }
  cursors += "};\n";
  tables_ = "// Generated by tools/stylegen (icons.def and its cursor shapes); not to be edited.\n" + arrays + "\n" +
            sets + "\n" + cursors;
}

void YStyleGenerator::MakeStyles(const Inputs& inputs) {
  YXMLItem definition;
  {
    YMemoryStream source;
    Put(source, ReadWhole(inputs.definition));
    source.Seek(0, kSeekStart);
    bool complete = false;
    try {
      complete = definition.ParseText(source).IsComplete();
    } catch (const YException& error) {
      // Thrown again with the file's name in front and the code unchanged, so the message tells
      // which input is bad.
      throw YException(Text(inputs.definition + ": " + error.GetMessage().ToUTF8()), error.GetCode());
    }
    if (!complete || definition.GetName().ToUTF8() != "ystyle") {
      throw YException(Text(inputs.definition + ": not a whole definition with the root element \"ystyle\""),
                       kErrorInvalidData);
    }
  }
  // A definition with its own list would end up with two, and its offsets would not fit the data
  // block built here.
  if (definition.FindSubitem(Text("resources")) != nullptr) {
    throw YException(Text(inputs.definition + ": \"resources\" is the tool's to write"), kErrorInvalidData);
  }

  // The resources go first, as the stored definitions list them.
  YXMLItem& resources = definition.AppendSubitem(Text("resources"));
  // The new element was appended last and moves to the front. The reference to it is still used by
  // add below, so the move must reorder items, not recreate them.
  definition.MoveSubitem(definition.GetSubitemCount() - 1, 0);
  std::string data;
  // Appends one resource to the list and its bytes to the block. The offset is the block's length
  // before the bytes are added, so data must grow last: after a first resource of 300 bytes at
  // offset 0, the next starts at 300. The size is that of the stored bytes, after any compression.
  auto add = [&](const std::string& id, const std::string& bytes, bool compressed) {
    YXMLItem& item = resources.AppendSubitem(Text("resource" + id));
    SetAttribute(item, "id", YVariant(Text(id)));
    SetAttribute(item, "offset", YVariant(static_cast<int32_t>(data.size())));
    SetAttribute(item, "size", YVariant(static_cast<int32_t>(bytes.size())));
    SetAttribute(item, "compressed", YVariant(static_cast<int32_t>(compressed ? 1 : 0)));
    data += bytes;
  };
  const YStyleResources pictures;
  for (const YStyleResources::Picture& picture : pictures.GetPictures()) {
    const std::string stored =
        picture.mask ? YStyleDataFormats::Mask(picture.image) : YStyleDataFormats::TGA(picture.image);
    add(picture.id, YStyleDataFormats::Deflate(stored), true);
  }
  // The id comes from the position, not from the file: whatever is given first is stored as
  // fontRobotoRegular.
  for (size_t i = 0; i < inputs.fonts.size(); ++i) add(kFontIds[i], ReadWhole(inputs.fonts[i]), false);
  // Stored before the faces are removed, because the loop below changes the same tree.
  style_ = Library(definition, data);

  // The test style: each font element keeps its "id" and drops its faces.
  YXMLItem& fonts = definition.GetRequiredSubitem(Text("fonts"));
  for (YXMLItem* font = fonts.GetFirstSubitem(); font != nullptr; font = font->GetNext()) {
    font->RemoveSubitems(Text("face"));
  }
  // The data block is the same one, so the offsets in the tree stay right.
  testStyle_ = Library(definition, data);
}

// The files are replaced one after the other; if one fails, those before it are already in place.
void YStyleGenerator::Write(const std::string& folder) const {
  WriteFile(folder + "/ystyle.yrf", style_);
  WriteFile(folder + "/test.ystyle", testStyle_);
  WriteFile(folder + "/YStyleBuiltinPictures.inc", tables_);
}

void YStyleGenerator::WriteSheet(const std::string& path) const {
  // 14 icons a row in 34-pixel cells, the small ones below the large ones, the cursors last on a
  // lighter ground with their hot spot marked red.
  constexpr int32_t kPerRow = 14;
  constexpr int32_t kCell = 34;
  // Division rounded up: 30 icons would need (30 + 13) / 14 = 3 rows.
  const int32_t iconRows = (kStyleIconCount + kPerRow - 1) / kPerRow;
  const int32_t width = kPerRow * kCell;
  const int32_t cursorTop = 2 * iconRows * kCell;
  // The 64-pixel picture with 2 pixels on each side. The sheet is 14 * 34 = 476 wide, which gives
  // 7 cursors a row and 3 rows for the 16.
  const int32_t cursorCell = 68;
  const int32_t cursorsPerRow = width / cursorCell;
  const int32_t resourceTop = cursorTop + ((YStyleCursors::kCount + cursorsPerRow - 1) / cursorsPerRow) * cursorCell;
  // The room for the style's pictures is a fixed 584 pixels, not worked out from them, so it has
  // to grow by hand if they need more rows.
  const int32_t height = resourceTop + 4 * 146;
  YBitmap sheet;
  sheet.SetSize(width, height);
  sheet.Fill(0xFF303038u);
  YDrawerToYBitmap drawer(sheet);
  drawer.FillRectangle({0, cursorTop, width - 1, height - 1}, 0xFF8890A0u, kDrawCopy);
  for (int32_t set = 1; set >= 0; --set) {
    for (int32_t i = 0; i < kStyleIconCount; ++i) {
      const YBitmap& icon = icons_[set][static_cast<size_t>(i)];
      const int32_t x = (i % kPerRow) * kCell + 4;
      // Set 1 starts at the top and set 0 iconRows further down. With 3 icon rows, small icon 15
      // lies in column 1 and row 3 + 1, at x 38 and y 140.
      const int32_t y = ((1 - set) * iconRows + i / kPerRow) * kCell + 4;
      drawer.BitBlt({x, y, x + icon.Width() - 1, y + icon.Height() - 1}, &icon, {}, 255, kDrawAlphaBlend);
    }
  }
  for (int32_t kind = 0; kind < YStyleCursors::kCount; ++kind) {
    const YBitmap& cursor = cursors_.GetPicture(kind);
    const int32_t x = (kind % cursorsPerRow) * cursorCell + 2;
    const int32_t y = cursorTop + (kind / cursorsPerRow) * cursorCell + 2;
    // Corners are inclusive, so the frame lies just outside the picture, which covers x to x + 63.
    drawer.Rectangle({x - 1, y - 1, x + 64, y + 64}, 0xFF606070u, kDrawCopy);
    drawer.BitBlt({x, y, x + 63, y + 63}, &cursor, {}, 255, kDrawAlphaBlend);
    const YPoint hot = YStyleCursors::GetHotSpot(kind);
    // Set after the cursor is drawn, or the cursor would cover the mark.
    drawer.SetPixel({x + hot.x, y + hot.y}, 0xFFFF0000u);
  }
  // The style's pictures, left to right in rows.
  const YStyleResources resources;
  int32_t x = 2;
  int32_t y = resourceTop + 2;
  int32_t rowHeight = 0;
  for (const YStyleResources::Picture& picture : resources.GetPictures()) {
    const YBitmap& image = picture.image;
    // Starts a new row when the picture would cross the right edge: at x 400, one 80 wide would
    // end at 480, past 476. The next row begins 4 pixels below the tallest picture of this one.
    if (x + image.Width() > width) {
      x = 2;
      y += rowHeight + 4;
      rowHeight = 0;
    }
    drawer.BitBlt({x, y, x + image.Width() - 1, y + image.Height() - 1}, &image, {}, 255, kDrawAlphaBlend);
    x += image.Width() + 4;
    rowHeight = std::max(rowHeight, image.Height());
  }
  YBitmap large;
  // Doubled in both directions, to 952 pixels across, so that single pixels are easy to see.
  large.ScaleFrom(sheet, YSize{width * 2, height * 2}, 0);
  large.SavePNGFile(Text(path));
}
