/*
 * Rewrites help mark-up and plain texts by substring search alone, with no parser and no check
 * that tags pair up. Conversion takes the whole text through the table row by row, each row
 * working on the result of the one before. The two icon functions share IconMark and IconMarkEnd,
 * so they agree on where a mark starts and stops. Nothing is kept between calls but constants.
 */
#include "editor/manual/YHelpMarkup.h"

#include <cstdint>

namespace {

struct YMarkupRow {
  const char* tag;
  const char* html;
};

// The order matters only where one tag's replacement could hold another's tag; none does.
constexpr YMarkupRow kMarkupRows[] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<module>", "<span class=\"module\">"},
    {"</module>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h3>"},
    {"</l1>", "</h3>"},
    {"<l2>", "<h2>"},
    {"</l2>", "</h2>"},
    {"<l3>", "<h2>"},
    {"</l3>", "</h2>"},
    {"<header1>", "<h3>"},
    {"</header1>", "</h3>"},
    {"<header2>", "<h2>"},
    {"</header2>", "</h2>"},
};

const YString& IconMark() {
  // Built on first use; the language makes a second thread arriving meanwhile wait until it is
  // ready.
  static const YString mark("<img icon");
  return mark;
}

// The end (exclusive) of the mark that starts at start: after its ">", or the end of the text.
int32_t IconMarkEnd(const YString& text, int32_t start) {
  const int32_t close = text.Find(YString(">"), start);
  // For "<img icon=x> b" with start 0 the ">" is at 11, so the result is 12.
  return close < 0 ? text.Length() : close + 1;
}

}  // namespace

YString ConvertHelpMarkupToHtml(const YString& text) {
  YString result = text;
  for (const YMarkupRow& row : kMarkupRows) {
    // The closing ">" belongs to the tag, so "<shortcut>" does not match inside "<shortcutnop>",
    // and a tag written with attributes stays as it is.
    const YString tag(row.tag);
    int32_t found = result.FindNoCase(tag, 0);
    if (found < 0) continue;
    // One pass builds the new text: a replacement per occurrence would move the rest each time.
    const YString html(row.html);
    YString rebuilt;
    rebuilt.Reserve(result.Length() + 16);
    int32_t copied = 0;
    while (found >= 0) {
      // For "<p>A<p>B" found is 0, then 4, and copied 3, then 7; the tail "B" is added after the
      // loop.
      rebuilt.Append(result.Substring(copied, found - copied));
      rebuilt.Append(html);
      copied = found + tag.Length();
      found = result.FindNoCase(tag, copied);
    }
    rebuilt.Append(result.Substring(copied, result.Length() - copied));
    result = rebuilt;
  }
  return result;
}

void StripIconImages(YString& text) {
  // Each search restarts at 0, because a removal can join the text around it into a new mark. The
  // loop ends since a round takes out at least nine characters and puts back at most four.
  for (int32_t begin = text.FindNoCase(IconMark(), 0); begin >= 0; begin = text.FindNoCase(IconMark(), 0)) {
    text.Remove(begin, IconMarkEnd(text, begin) - begin);
    // Looks past spaces and control characters without removing them: " button" becomes "This
    // button", while " Gain" keeps its leading space.
    int32_t next = begin;
    while (next < text.Length() && text[next] <= 32) ++next;
    const char16_t c = next < text.Length() ? text[next] : 0;
    const bool goesOn = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (!goesOn) text.Insert(begin, YString("This"));
  }
}

YString ExtractNameElement(const YString& text) {
  const YString open("<name>");
  const int32_t start = text.FindNoCase(open, 0);
  const int32_t end = text.FindNoCase(YString("</name>"), 0);
  if (start < 0 || end < 0) return YString();
  const int32_t from = start + open.Length();
  // Covers an empty element and a "</name>" ahead of the opening tag, where the length below would
  // be zero or negative.
  if (end <= from) return YString();
  return text.Substring(from, end - from);
}

bool ReplaceTitleIcons(YString& title, const std::function<YString()>& image) {
  bool replaced = false;
  // The search goes on after each inserted picture, so a picture's text is never taken for a mark.
  for (int32_t begin = title.FindNoCase(IconMark(), 0); begin >= 0; ) {
    const int32_t end = IconMarkEnd(title, begin);
    YString element("<img");
    // The returned text has to bring its own leading space, as it follows "<img" directly.
    element.Append(image());
    element.Append(YString("/>"));
    title.ReplaceRange(begin, end - begin, element);
    replaced = true;
    begin = title.FindNoCase(IconMark(), begin + element.Length());
  }
  return replaced;
}

YString EscapeHtml(const YString& text) {
  YString result;
  result.Reserve(text.Length());
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      // Each source character is looked at once, so the "&" of an entity just added is not escaped
      // again.
      case u'&': result.Append(YString("&amp;")); break;
      case u'<': result.Append(YString("&lt;")); break;
      case u'>': result.Append(YString("&gt;")); break;
      case u'"': result.Append(YString("&quot;")); break;
      default: result.AppendChar(c); break;
    }
  }
  return result;
}
