// YTextSource: what a YTextLayout lays out, a sequence of items addressed by index from 0: characters,
// each styled by a YFont, and objects that only know their size in pixels. YPlainTextSource is the
// common case, one string in one font.
//
//   YPlainTextSource source(YString("Gain and output"), &font);
//   int32_t widest = 0;
//   const int32_t height = source.GetHeightForWidth(120, &widest, 0);
//
// Every operation of a layout and every size query moves the source's position, so a source serves
// one layout at a time, on one thread. A font returned for a character is only read; null, or a font
// without a usable face, makes that character an empty item that takes no room.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YFont;

class YTextSource {
 public:
  virtual ~YTextSource() = default;

  // No item is left.
  virtual bool AtEnd() = 0;
  // The next item is a character (false: an object).
  virtual bool IsCharacter() = 0;
  // The next character and the font that styles it (null: none); moves on by one item.
  virtual const YFont* NextChar(char16_t& code) = 0;
  // The size in pixels of the next object; moves on by one item.
  virtual void NextObject(int32_t& width, int32_t& height) = 0;
  virtual void SetPosition(int32_t index) = 0;

  // The widest run of items between characters of codes 32 or less (0 for an empty source).
  int32_t GetLongestWord();
  // The height the items take wrapped at width; widest (when given) receives the widest line.
  int32_t GetHeightForWidth(int32_t width, int32_t* widest, uint32_t flags);
  // The longest word; in single-line mode the width of the first line.
  int32_t GetMinimumWidth(uint32_t flags);
  // The narrowest width at which the wrapped items fit into height (single-line mode: the widest
  // line split at line feeds only).
  int32_t GetWidthForHeight(int32_t height, uint32_t flags);
};

// A copy of a string, one font (not owned; it must outlive the source) and the position. Code units
// are handed out as they are: an 8-bit string gives the codes 0 to 255.
class YPlainTextSource final : public YTextSource {
 public:
  YPlainTextSource(const YString& text, const YFont* font) : text_(text), font_(font) {}

  bool AtEnd() override { return position_ >= text_.Length(); }
  bool IsCharacter() override { return true; }
  const YFont* NextChar(char16_t& code) override {
    code = position_ >= 0 && position_ < text_.Length() ? text_.At(position_) : char16_t{0};
    ++position_;
    return font_;
  }
  void NextObject(int32_t&, int32_t&) override {}
  void SetPosition(int32_t index) override { position_ = index; }

 private:
  YString text_;
  const YFont* font_;
  int32_t position_ = 0;
};
