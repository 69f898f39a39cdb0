// YStyleIconScript: pictures written as a few vector commands, one entry a line, read from text and
// drawn with YStylePen. The standard icons (icons.def) and the cursors are written this way.
//
//   # comment
//   0 left   L 2.5 16 6  9 13  16 20
//   13 delete = close                      (the glyph of an earlier entry)
//
// An entry is its number, its name and its commands, separated by ';'. Coordinates are in the
// picture's own units (26 x 26 for the icons), where (x, y)-(x + 1, y + 1) is one pixel of the
// large picture; w is a stroke width. A command with '-' in front erases what it covers.
//
//   L w x1 y1 x2 y2 ...      polyline, round caps and joins     B  the same with flat ends
//   Z w x1 y1 x2 y2 ...      closed polyline                    P x1 y1 x2 y2 x3 y3 ...  filled polygon
//   C cx cy r                disc                               O w cx cy r  circle
//   A w cx cy r a b          arc from angle a to b (degrees, 0 right, clockwise), round ends; a: flat ends
//   R x1 y1 x2 y2            filled rectangle                   Q r x1 y1 x2 y2  rounded rectangle
//   F w x1 y1 x2 y2          rectangle outline (the stroke centred on the bounds)
//
// Every number lies within +-1000. Bad input throws YException "<source>:<line>: <message>" (code
// kErrorInvalidData).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"

class YStylePen;

class YStyleIconScript {
 public:
  struct Command {
    char op = 0;
    bool erase = false;
    std::vector<double> values;
  };
  struct Entry {
    int32_t number = 0;
    std::string name;
    std::vector<Command> commands;
  };

  // Reads the text; source names it in errors.
  static YStyleIconScript Parse(const std::string& text, const std::string& source);

  const std::vector<Entry>& GetEntries() const noexcept { return entries_; }
  // The entries' names must be names(0), names(1) ... in order, count of them.
  template <class Names>
  void CheckNames(int32_t count, Names names) const;

  static void Draw(YStylePen& pen, const std::vector<Command>& commands);
  // The commands drawn white into a side x side picture of units x units coordinates: at four
  // times the side, then halved twice. Transparent where nothing is drawn.
  static YBitmap Paint(const std::vector<Command>& commands, double units, int32_t side);

 private:
  [[noreturn]] void Fail(int32_t line, const std::string& message) const;

  std::string source_;
  std::vector<Entry> entries_;
  std::vector<int32_t> lines_;
};

template <class Names>
void YStyleIconScript::CheckNames(int32_t count, Names names) const {
  for (int32_t i = 0; i < count; ++i) {
    if (i >= static_cast<int32_t>(entries_.size())) {
      Fail(lines_.empty() ? 0 : lines_.back(), "no entry " + std::to_string(i) + " \"" + names(i) + "\"");
    }
    if (entries_[i].name != names(i)) {
      Fail(lines_[i], "entry " + std::to_string(i) + " is \"" + entries_[i].name + "\", expected \"" + names(i) + "\"");
    }
  }
  if (static_cast<int32_t>(entries_.size()) > count) Fail(lines_[count], "more than " + std::to_string(count) + " entries");
}
