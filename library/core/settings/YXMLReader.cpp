/*
 * Turns XML text into a run of handler calls and builds no tree itself. The source holds one line
 * at a time, and its reading methods share and advance a single position in it, so each call
 * resumes where the last one stopped. ParseXML repeats one cycle: text up to the next "<", then a
 * closing tag, a "!" construct or an opening tag, chosen by the delimiter that follows. One
 * attribute list is filled by an opening tag, passed along with the element and cleared before the
 * cycle continues. Malformed tags throw, while a true result from OnElement ends the parse early.
 */
#include "core/settings/YXMLReader.h"

#include <utility>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/settings/YXMLEntityTable.h"

namespace {

[[noreturn]] void ThrowSyntax(const char* format, const YString& argument) {
  YFormat message{YString(format)};
  message.AddString(argument);
  throw YException::FromFormat(YString(), message, kErrorInvalidData);
}

[[noreturn]] void ThrowNoEndingDelimiter() {
  throw YException(YString("Invalid file contents. No ending delimiter found."), kErrorInvalidData);
}

// The unit named in a message; one space when there was none.
YString UnitText(char16_t unit) {
  if (unit == 0) return YString(" ");
  return YString::FromUnits(&unit, 1);
}

// Folded (accents and ASCII case ignored) equality with an ASCII word.
bool EqualsFolded(const YString& text, const char* word) {
  const YString other(word);
  // Without the length test the ranged comparison would accept a longer text that merely starts
  // with the word, such as "encodings" for "encoding".
  return text.Length() == other.Length() && text.CompareRangeNoCase(0, other, 0, other.Length()) == 0;
}

}  // namespace

YXMLSource::YXMLSource(YStream& stream, const YTextCodec& codec)
    : input_(&stream, buffer_, kBufferSize), codec_(&codec), hasInput_(true) {
  FillClasses();
}

// The whole text acts as one loaded line. hasInput_ is not set here, so NextLine refuses and
// running off this line is the end of input.
YXMLSource::YXMLSource(const YString& text) : line_(text) {
  FillClasses();
  if (line_.Length() > 0 && line_.Is8Bit()) line_.MakeUnique();
  units_ = line_.Data16();
  length_ = line_.Length();
  lineLoaded_ = true;
}

void YXMLSource::FillClasses() noexcept {
  for (int32_t u = 0; u < 256; ++u) classes_[u] = u <= 32 ? kBlank : kName;
  // Must follow the loop above, which has just classed these six as name units. "?" is not among
  // them, so "?xml" is read as a single token; ReadOpeningTag relies on that.
  for (char16_t u : {u'!', u'"', u'/', u'<', u'=', u'>'}) classes_[u] = kDelimiter;
}

bool YXMLSource::NextLine() {
  if (!hasInput_) return false;
  // Read into a local first, so that at the end of the stream line_ and the units_ pointer into it
  // stay as they were.
  YString next;
  if (!codec_->ReadLine(input_, next)) return false;
  // The first line has no break before it, so it is not counted; CollectWords would otherwise see
  // a blank at the start of the input.
  if (lineLoaded_) ++lineBreaks_;
  line_ = std::move(next);
  if (line_.Length() > 0 && line_.Is8Bit()) line_.MakeUnique();
  units_ = line_.Data16();
  length_ = line_.Length();
  position_ = 0;
  lineLoaded_ = true;
  return true;
}

bool YXMLSource::Available() {
  // A loop, because a freshly read line may be empty. On true, units_[position_] can be read; once
  // end_ is set, no further line is requested.
  while (position_ >= length_) {
    if (end_) return false;
    if (!NextLine()) {
      end_ = true;
      return false;
    }
  }
  return true;
}

bool YXMLSource::SkipBlanks() {
  for (;;) {
    if (!Available()) return false;
    while (position_ < length_ && units_[position_] <= 32) ++position_;
    if (position_ < length_) return true;
  }
}

char16_t YXMLSource::ReadDelimiter() {
  if (!SkipBlanks()) return 0;
  const char16_t unit = units_[position_];
  // Zero means either the end of input or an ordinary unit, which is left in place for ReadToken.
  if (!IsDelimiter(unit)) return 0;
  ++position_;
  return unit;
}

YString YXMLSource::ReadToken() {
  if (!SkipBlanks()) return YString();
  const char16_t unit = units_[position_];
  // The delimiter is returned but not consumed, so a caller that wants to get past it must advance
  // itself.
  if (IsDelimiter(unit)) return YString::FromUnits(&unit, 1);
  const int32_t start = position_;
  while (position_ < length_) {
    const char16_t u = units_[position_];
    if (u <= 32 || IsDelimiter(u)) break;
    ++position_;
  }
  YString token = YString::FromUnits(units_ + start, position_ - start);
  if (position_ < length_ && units_[position_] <= 32) ++position_;
  return token;
}

// Each run of blanks becomes one space, kept at both ends too: "  a", a line break, then "b  <"
// with stop "<" gives " a b ". The stop unit is consumed but not returned.
YString YXMLSource::CollectWords(char16_t stop, bool throwAtEnd) {
  YString result;
  bool pendingSpace = false;
  for (;;) {
    if (position_ >= length_) {
      const int64_t breaks = lineBreaks_;
      if (!Available()) {
        if (throwAtEnd) ThrowNoEndingDelimiter();
        if (pendingSpace) result.AppendChar(u' ');
        return result;
      }
      // A line end counts as a blank.
      if (lineBreaks_ != breaks) pendingSpace = true;
    }
    const char16_t unit = units_[position_];
    if (unit == stop) {
      ++position_;
      if (pendingSpace) result.AppendChar(u' ');
      return result;
    }
    if (unit <= 32) {
      pendingSpace = true;
      ++position_;
      continue;
    }
    const int32_t start = position_;
    while (position_ < length_ && units_[position_] > 32 && units_[position_] != stop) ++position_;
    if (budget_ != nullptr) {
      // A blank before the first word is trimmed later and does not count.
      const int32_t leading = !result.IsEmpty() && result.At(0) == u' ' ? 1 : 0;
      const int32_t space = pendingSpace && !result.IsEmpty() ? 1 : 0;
      // Checked before appending. With " ab" collected, a blank pending and a four-unit word next,
      // the sum is 3 - 1 + 1 + 4 = 7, the length of "ab cdef".
      CheckText(static_cast<int64_t>(result.Length()) - leading + space + (position_ - start));
    }
    if (pendingSpace) {
      result.AppendChar(u' ');
      pendingSpace = false;
    }
    result.Append(units_ + start, position_ - start);
  }
}

YString YXMLSource::ReadText(char16_t stop) { return CollectWords(stop, false); }

YString YXMLSource::ReadUntil(char16_t stop, bool normalise) {
  // An end already noticed by an earlier call gives an empty text; an end first met while
  // searching below throws.
  if (end_) return YString();
  if (normalise) return CollectWords(stop, true);
  YString result;
  for (;;) {
    if (!Available()) ThrowNoEndingDelimiter();
    const int32_t start = position_;
    while (position_ < length_ && units_[position_] != stop) ++position_;
    CheckText(static_cast<int64_t>(result.Length()) + (position_ - start));
    // Blanks inside the text are copied unchanged, and pieces from successive lines are joined
    // with nothing added between them.
    if (position_ > start) result.Append(units_ + start, position_ - start);
    if (position_ < length_) {
      ++position_;
      return result;
    }
  }
}

YString YXMLSource::ReadUntilText(const YString& endText) {
  if (end_) return YString();
  YString result;
  for (;;) {
    if (!SkipBlanks()) ThrowNoEndingDelimiter();
    const int32_t start = position_;
    while (position_ < length_ && units_[position_] > 32) ++position_;
    // The search works on one blank-delimited word at a time, so endText must not contain a blank.
    // Delimiters do not end a word here.
    const YString word = YString::FromUnits(units_ + start, position_ - start);
    const int32_t found = word.FindNoCase(endText);
    const YString piece = found >= 0 ? word.Substring(0, found) : word;
    if (!piece.IsEmpty()) {
      CheckText(static_cast<int64_t>(result.Length()) + (result.IsEmpty() ? 0 : 1) + piece.Length());
      if (!result.IsEmpty()) result.AppendChar(u' ');
      result.Append(piece);
    }
    if (found >= 0) {
      // Only the part through the end mark is consumed. For the word "x]]><b>", found is 1 and the
      // position moves 4 units, leaving "<b>" for the next read.
      position_ = start + found + endText.Length();
      return result;
    }
  }
}

namespace {

// Reads one opening tag after its "<"; reports it (and its closing, for "/>") to the handler.
// Returns true when the handler asked to stop.
bool ReadOpeningTag(YXMLHandler& handler, YXMLSource& source, const YXMLEntityTable& entities,
                    YXMLAttributeList& pending) {
  const YString name = source.ReadToken();
  if (name.IsEmpty()) ThrowSyntax("Invalid file contents. No element name found. '{0}'", YString(" "));

  bool closed = false;
  char16_t endUnit = 0;
  for (;;) {
    if (source.SkipBlanks() && source.IsDelimiter(source.Current())) {
      endUnit = source.Current();
      source.Advance();
      break;
    }
    const YString attributeName = source.ReadToken();
    // "?" is no delimiter, so the "?>" that ends a declaration arrives as a one-unit token
    // followed by ">".
    if (attributeName.Length() == 1 && attributeName.At(0) == u'?') {
      const char16_t unit = source.ReadDelimiter();
      if (unit != u'>') ThrowSyntax("Invalid file contents. Invalid special element sequence. '{0}'", UnitText(unit));
      closed = true;
      break;
    }
    if (!source.SkipBlanks()) {
      ThrowSyntax("Invalid file contents. Invalid character found where attribute was expected. '{0}'", YString(" "));
    }
    const char16_t equals = source.Current();
    if (equals != u'=') {
      ThrowSyntax("Invalid file contents. Invalid character found where attribute was expected. '{0}'",
                  source.IsDelimiter(equals) ? UnitText(equals) : YString(" "));
    }
    source.Advance();

    YString value;
    if (source.SkipBlanks()) {
      const char16_t first = source.Current();
      if (first == u'"') {
        source.Advance();
        value = source.ReadUntil(u'"', false);
      } else {
        if (source.IsDelimiter(first)) source.Advance();
        value = source.ReadToken();
      }
    }
    // A declaration's attributes are no part of the tree.
    if (name.At(0) != u'?') source.CountAttribute(attributeName);
    pending.Add(YHashedName(attributeName), YVariant(entities.Decode(value)));
  }

  if (!closed) {
    if (endUnit == u'/') {
      const char16_t unit = source.ReadDelimiter();
      if (unit != u'>') ThrowSyntax("Invalid file contents. Invalid element finishing sequence. '{0}'", UnitText(unit));
      // An element ending in "/>" is reported twice, first as opened here and then as closed
      // below, with the attributes still in the list both times.
      if (handler.OnElement(name, pending, false)) return true;
      closed = true;
    } else if (endUnit != u'>') {
      ThrowSyntax("Invalid file contents. Special character found where attribute was expected. '{0}'",
                  UnitText(endUnit));
    }
  }

  if (name.At(0) == u'?') {
    // A processing instruction: only a declared encoding matters.
    for (YXMLAttribute* record = pending.GetFirst(); record != nullptr; record = record->GetNext()) {
      if (!EqualsFolded(YString(record->GetName().GetName()), "encoding")) continue;
      // The current line is already decoded, so another codec can matter only from the next line
      // read.
      if (source.HasTextInput()) source.SetCodec(YTextCodec::FindByName(record->GetValue().ToString()));
      break;
    }
  } else if (handler.OnElement(name, pending, closed)) {
    return true;
  }
  pending.Clear();
  return false;
}

}  // namespace

bool ParseXML(YXMLHandler& handler, YXMLSource& source) {
  source.FillClasses();
  const YXMLEntityTable entities;
  YXMLAttributeList pending;
  int64_t constructs = 0;

  for (;;) {
    // Blanks between tags also reach the handler, as a single space. At the end of input this
    // returns whatever text was left, which is reported before the loop breaks.
    const YString text = entities.Decode(source.ReadText(u'<'));
    if (!text.IsEmpty()) {
      if (handler.OnText(text)) return true;
    }
    if (source.IsEnd()) break;

    const char16_t delimiter = source.ReadDelimiter();
    if (delimiter == u'/') {
      const YString name = source.ReadToken();
      if (source.ReadDelimiter() != u'>') ThrowSyntax("Invalid file contents. Invalid closing element syntax. '{0}'", name);
      if (handler.OnElement(name, pending, true)) return true;
      pending.Clear();
    } else if (delimiter == u'!') {
      char16_t kind = 0;
      if (source.SkipBlanks()) {
        kind = source.Current();
        source.Advance();
      }
      if (kind == u'[') {
        const YString keyword = source.ReadText(u'[');
        // The content is read even for other keywords, to move past the section. CDATA text goes
        // to the handler without entity decoding.
        YString content = source.ReadUntilText(YString("]]>"));
        if (EqualsFolded(keyword, "CDATA")) {
          content.TrimLeft();
          content.TrimRight();
          if (!content.IsEmpty()) handler.OnText(content);
        }
      } else if (kind == u'-') {
        source.ReadUntilText(YString("-->"));
      } else {
        source.ReadUntil(u'>', true);
      }
    } else if (delimiter == 0) {
      // Zero also covers input that ends right after "<"; ReadOpeningTag then finds no name and
      // throws.
      if (ReadOpeningTag(handler, source, entities, pending)) return true;
    }
    // Any other delimiter after "<" is consumed and ignored.
    ++constructs;
  }
  // Input without any "<", such as plain "hello", has its text reported but still returns false.
  return constructs > 0;
}
