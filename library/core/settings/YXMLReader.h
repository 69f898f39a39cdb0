// The framework's XML event parser. ParseXML reads text XML from a YXMLSource and reports elements
// and text to a YXMLHandler; the settings-tree reader (YXMLTreeBuilder) and the rich-text markup
// are its handlers. It reads what the framework's writer produces and a forgiving superset of it;
// it does not validate.
//
// Character classes: units 0-32 are blanks; ! " / < = > are delimiters; every other unit (all units
// from 256 up included) is a name character. Line ends never reach the scanned text: between words
// they count as one blank, inside quoted values they vanish.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "core/codecs/YTextCodec.h"
#include "core/settings/YSettingsLimits.h"
#include "core/settings/YXMLAttribute.h"

class YStream;

class YXMLSource {
 public:
  static constexpr int32_t kBufferSize = 1024;

  // Lines decoded from the stream by the codec (a declared encoding may switch it later). The input
  // ends where the stream's data ends (a Read of 0 bytes); an exception of the stream is a failing
  // medium, not the end of the text, and passes to the caller of ParseXML.
  YXMLSource(YStream& stream, const YTextCodec& codec);
  // The whole input is this one line.
  explicit YXMLSource(const YString& text);
  YXMLSource(const YXMLSource&) = delete;
  YXMLSource& operator=(const YXMLSource&) = delete;

  // The budget of the settings load this source reads for, or null (the default) for none. With one,
  // every text the source collects is refused past the budget's text limit before it grows further,
  // and every attribute read counts against it (a single tag can otherwise hold any number).
  void SetBudget(YSettingsBudget* budget) noexcept { budget_ = budget; }
  // One more attribute of an element, with its name.
  void CountAttribute(const YString& name) {
    if (budget_ == nullptr) return;
    budget_->CountAttribute();
    budget_->CheckText(name.Length());
  }

  // Fills the character classes; ParseXML does this at its start.
  void FillClasses() noexcept;
  bool HasTextInput() const noexcept { return hasInput_; }
  // The new codec decodes from the next line on.
  void SetCodec(const YTextCodec& codec) noexcept { codec_ = &codec; }
  const YTextCodec* GetCodec() const noexcept { return codec_; }
  bool IsEnd() const noexcept { return end_; }
  // The 1-based number of the line being read, for messages that point into the text.
  int64_t GetLineNumber() const noexcept { return lineBreaks_ + 1; }

  // Skips blanks (over line ends); true when a unit follows, false at the end of the input.
  bool SkipBlanks();
  // The next unit (SkipBlanks or Available must have said there is one).
  char16_t Current() const noexcept { return units_[position_]; }
  void Advance() noexcept { ++position_; }
  // True when a unit is available at the position, reading further lines as needed; false (with
  // the end flag set) at the end of the input.
  bool Available();

  bool IsBlank(char16_t unit) const noexcept { return unit <= 32; }
  bool IsDelimiter(char16_t unit) const noexcept { return unit < 256 && classes_[unit] == kDelimiter; }

  // Skips blanks; a delimiter is consumed and returned; 0 before a name character or at the end.
  char16_t ReadDelimiter();
  // Skips blanks; a delimiter comes back as a one-unit text, not consumed; otherwise the run of name
  // characters on this line (a blank that ends it is consumed). Empty at the end of the input.
  YString ReadToken();
  // The text up to the stop unit (consumed), blanks and line ends collapsed to one space each run.
  // At the end of the input: what was collected, without an error.
  YString ReadText(char16_t stop);
  // With normalise as ReadText; without, the raw units up to the stop unit, lines joined directly.
  // Running out of input throws "No ending delimiter found."; an input already at its end gives "".
  YString ReadUntil(char16_t stop, bool normalise);
  // Words up to the end text (ASCII case ignored, searched inside each word), joined by one space;
  // the end text is consumed. Running out throws "No ending delimiter found."; at the end, "".
  YString ReadUntilText(const YString& endText);

 private:
  enum : uint8_t { kName = 0, kBlank = 1, kDelimiter = 2 };

  bool NextLine();
  YString CollectWords(char16_t stop, bool throwAtEnd);
  // For a text about to reach units units.
  void CheckText(int64_t units) {
    if (budget_ != nullptr) budget_->CheckText(units);
  }

  YTextInput input_;
  const YTextCodec* codec_ = nullptr;
  YSettingsBudget* budget_ = nullptr;
  bool hasInput_ = false;
  uint8_t classes_[256];
  YString line_;
  const char16_t* units_ = nullptr;
  int32_t length_ = 0;
  int32_t position_ = 0;
  bool end_ = false;
  bool lineLoaded_ = false;
  int64_t lineBreaks_ = 0;  // line ends crossed so far
  uint8_t buffer_[kBufferSize];
};

class YXMLHandler {
 public:
  virtual ~YXMLHandler() = default;
  // An opening or closing tag. The handler may take the records out of the pending list; whatever
  // it leaves is destroyed afterwards. Returns true to stop parsing.
  virtual bool OnElement(YString name, YXMLAttributeList& pending, bool closing) = 0;
  // Text with its entities decoded. Returns true to stop parsing.
  virtual bool OnText(YString text) = 0;
};

// Parses until the input ends or a handler call asks to stop. True when a handler asked to stop or
// at least one markup construct was read; false for an input without markup. Input that ends with
// elements open is not an error here (the handler can tell). Syntax errors throw YException (code
// 256) with a message starting "Invalid file contents. "; the source's stream exceptions pass.
bool ParseXML(YXMLHandler& handler, YXMLSource& source);
