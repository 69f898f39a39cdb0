#include "core/settings/YXMLEntityTable.h"

namespace {

// Gathers output units and appends them to the result in pieces.
class UnitCollector {
 public:
  static constexpr int32_t kScratch = 1024;

  explicit UnitCollector(YString& result) : result_(result) {}
  ~UnitCollector() = default;

  void Put(char16_t unit) {
    if (count_ == kScratch) Flush();
    scratch_[count_++] = unit;
  }
  void Put(const YString& text) {
    for (int32_t i = 0; i < text.Length(); ++i) Put(text.At(i));
  }
  void Flush() {
    if (count_ > 0) result_.Append(scratch_, count_);
    count_ = 0;
  }

 private:
  YString& result_;
  char16_t scratch_[kScratch];
  int32_t count_ = 0;
};

}  // namespace

const YXMLEntity* YXMLEntityTable::Entities() noexcept {
  static const YXMLEntity kEntities[kEntityCount] = {
      {38, "amp", 3}, {60, "lt", 2}, {62, "gt", 2}, {39, "apos", 4}, {34, "quot", 4}, {10, "#10", 3},
  };
  return kEntities;
}

YXMLEntityTable::YXMLEntityTable() noexcept : entities_(Entities()), count_(kEntityCount) {}

YXMLEntityTable::~YXMLEntityTable() = default;

void YXMLEntityTable::BuildLookup() {
  auto lookup = std::make_unique<Lookup>();
  for (int32_t i = 0; i < count_; ++i) {
    const YXMLEntity& entity = entities_[i];
    if (entity.code >= 256) continue;
    lookup->flags[entity.code] = true;
    YString replacement("&");
    replacement.Append(YString(entity.name, entity.nameLength));
    replacement.AppendChar(u';');
    lookup->replacements[entity.code] = replacement;
  }
  lookup_ = std::move(lookup);
}

YString YXMLEntityTable::EscapeWithLookup(const Lookup& lookup, const YString& text) {
  const int32_t length = text.Length();
  int32_t first = 0;
  while (first < length) {
    const char16_t unit = text.At(first);
    if (unit < 256 && lookup.flags[unit]) break;
    ++first;
  }
  if (first == length) return text;

  YString result;
  UnitCollector out(result);
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = text.At(i);
    if (unit < 256 && lookup.flags[unit]) {
      out.Put(lookup.replacements[unit]);
    } else {
      out.Put(unit);
    }
  }
  out.Flush();
  return result;
}

YString YXMLEntityTable::Escape(const YString& text) const {
  if (lookup_ != nullptr) return EscapeWithLookup(*lookup_, text);
  // Without a look-up the entities are replaced one after another; "&" is first in the list, so the
  // "&" that later replacements insert is never escaped again.
  YString current = text;
  for (int32_t e = 0; e < count_; ++e) {
    const YXMLEntity& entity = entities_[e];
    bool found = false;
    for (int32_t i = 0; i < current.Length() && !found; ++i) found = current.At(i) == entity.code;
    if (!found) continue;
    YString next;
    UnitCollector out(next);
    for (int32_t i = 0; i < current.Length(); ++i) {
      const char16_t unit = current.At(i);
      if (unit != entity.code) {
        out.Put(unit);
        continue;
      }
      out.Put(u'&');
      for (int32_t k = 0; k < entity.nameLength; ++k) out.Put(static_cast<char16_t>(entity.name[k]));
      out.Put(u';');
    }
    out.Flush();
    current = next;
  }
  return current;
}

YString YXMLEntityTable::Decode(const YString& text) const {
  const int32_t length = text.Length();
  int32_t first = 0;
  while (first < length && text.At(first) != u'&') ++first;
  if (first == length) return text;

  YString result;
  UnitCollector out(result);
  for (int32_t i = 0; i < first; ++i) out.Put(text.At(i));
  int32_t i = first;
  while (i < length) {
    const char16_t unit = text.At(i);
    if (unit != u'&') {
      out.Put(unit);
      ++i;
      continue;
    }
    const YXMLEntity* match = nullptr;
    for (int32_t e = 0; e < count_ && match == nullptr; ++e) {
      const YXMLEntity& entity = entities_[e];
      // Units past the end read as 0, which no name holds: a cut-off name never matches.
      if (text.CompareRangeNoCase(i + 1, YString(entity.name, entity.nameLength), 0, entity.nameLength) == 0) {
        match = &entity;
      }
    }
    if (match == nullptr) {
      out.Put(unit);
      ++i;
      continue;
    }
    out.Put(match->code);
    // The "&", the name and the unit after it (the ";") go; at the end of the text only what is there.
    i += 1 + match->nameLength + 1;
  }
  out.Flush();
  return result;
}

YString EscapeXMLText(const YString& text) {
  static const YXMLEntityTable table;
  return table.Escape(text);
}

// ---- mark-up text (YString members) ----

namespace {

// The length of a line-break tag at index, or 0.
int32_t LineBreakTagAt(const YString& text, int32_t index) noexcept {
  static const YString kForms[] = {YString("<br />"), YString("<br/>"), YString("<br>")};
  for (const YString& form : kForms) {
    if (text.CompareRangeNoCase(index, form, 0, form.Length()) == 0) return form.Length();
  }
  return 0;
}

}  // namespace

void YString::StripMarkup() {
  const int32_t length = Length();
  int32_t first = 0;
  while (first < length && At(first) != u'<' && At(first) != u'>' && At(first) != u'&') ++first;
  if (first == length) return;

  YString plain;
  {
    UnitCollector out(plain);
    for (int32_t i = 0; i < first; ++i) out.Put(At(i));
    int32_t i = first;
    while (i < length) {
      const char16_t unit = At(i);
      if (unit == u'>') {
        ++i;
        continue;
      }
      if (unit != u'<') {
        out.Put(unit);
        ++i;
        continue;
      }
      if (const int32_t tag = LineBreakTagAt(*this, i); tag > 0) {
        out.Put(u'\n');
        i += tag;
        continue;
      }
      int32_t close = i + 1;
      while (close < length && At(close) != u'>') ++close;
      if (close == length) {
        // Not a tag: the rest is text (its stray '>' would have closed it, so none is left).
        for (; i < length; ++i) out.Put(At(i));
        break;
      }
      i = close + 1;
    }
    out.Flush();
  }
  static const YXMLEntityTable entities;
  *this = entities.Decode(plain);
}

YString YString::EscapeMarkup(const YString& text) {
  int32_t first = 0;
  const int32_t length = text.Length();
  while (first < length && text.At(first) != u'&' && text.At(first) != u'<' && text.At(first) != u'>') ++first;
  if (first == length) return text;
  YString escaped;
  UnitCollector out(escaped);
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = text.At(i);
    switch (unit) {
      case u'&': out.Put(YString("&amp;")); break;
      case u'<': out.Put(YString("&lt;")); break;
      case u'>': out.Put(YString("&gt;")); break;
      default: out.Put(unit); break;
    }
  }
  out.Flush();
  return escaped;
}
