/*
 * Turns a settings tree into UTF-8 XML text, indented or compact, optionally through a zlib
 * stream. SaveAsText writes the header and the declaration, builds the entity look-up, and hands
 * the tree to one of two walkers, which share an ElementWriter for tags, tabs and escaped values.
 * Names are checked only when their tag is written, so a refused name throws after the earlier
 * tags have already gone to the writer.
 */
#include "core/settings/YXMLWriter.h"

#include <algorithm>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/streams/YStream.h"
#include "core/codecs/YTextCodec.h"
#include "core/settings/YXMLEntityTable.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YZLIBStream.h"

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// Value lines sit one tab deeper than their element, so an element at the cap of 32 needs 33 tabs.
// Tabs copies straight out of this array, and its clamp relies on this length.
constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";  // 33
static_assert(sizeof(kTabs) - 1 == kXMLMaxIndent + 1);

// Has to agree with the delimiters of YXMLSource: a unit the reader splits on but this test misses
// would be written into a name that cannot be read back.
bool IsReaderDelimiter(char16_t unit) {
  return unit == u'!' || unit == u'"' || unit == u'/' || unit == u'<' || unit == u'=' || unit == u'>';
}

bool HasUnreadableUnit(const YString& name) {
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t unit = name.At(i);
    if (unit <= 32 || IsReaderDelimiter(unit)) return true;
  }
  return false;
}

[[noreturn]] void ThrowBadName(const char* format, const YString& name) {
  YFormat message{YString(format)};
  message.AddString(name);
  throw YException::FromFormat(YString(), message, kErrorGeneral);
}

void CheckElementName(const YString& name, bool compact) {
  if (name.IsEmpty()) {
    if (compact) throw YException(YString("XML entity cannot have empty name."), kErrorGeneral);
    return;
  }
  // At(0) is valid here because empty names have left above. Attribute names differ: there only a
  // lone "?" is refused, so "?a" passes.
  if (HasUnreadableUnit(name) || name.At(0) == u'?') ThrowBadName("XML entity cannot have the name '{0}'.", name);
}

void CheckAttributeName(const YString& name) {
  if (name.IsEmpty() || HasUnreadableUnit(name) || (name.Length() == 1 && name.At(0) == u'?')) {
    ThrowBadName("XML attribute cannot have the name '{0}'.", name);
  }
}

class ElementWriter {
 public:
  ElementWriter(YTextWriter& writer, const YXMLEntityTable& entities)
      : writer_(writer), entities_(entities), codec_(YTextCodec::FindByName(YString("utf-8"))) {}

  void Tabs(int64_t count) { writer_.PutBlock(kTabs, std::min<int64_t>(count, kXMLMaxIndent + 1)); }
  void Ascii(const char* text, int32_t length) { writer_.PutBlock(text, length); }
  void LineEnd() { writer_.PutByte(10); }
  void Text(const YString& text) { codec_.Write(writer_, text); }

  // "<" + name + attributes, without the end of the tag.
  void OpenTag(const YXMLItem& item, bool compact) {
    CheckElementName(item.GetName(), compact);
    writer_.PutByte('<');
    Text(item.GetName());
    for (const YXMLAttribute* record = item.GetAttributes().GetFirst(); record != nullptr; record = record->GetNext()) {
      const YString name(record->GetName().GetName());
      CheckAttributeName(name);
      writer_.PutByte(' ');
      Text(name);
      Ascii("=\"", 2);
      Text(entities_.Escape(record->GetValue().ToString()));
      writer_.PutByte('"');
    }
  }
  void CloseTag(const YXMLItem& item) {
    Ascii("</", 2);
    Text(item.GetName());
    writer_.PutByte('>');
  }
  // The escaped value in lines: each line but the last ends just before the first space that lies
  // 60 or more units into it.
  void ValueLines(const YString& value, int64_t indent) {
    // For 130 units with spaces at 59 and 70, the search starts at 60 and breaks at 70. The next
    // line starts at 71, and its 59 remaining units are below the limit, so it is the last. A long
    // run without a space stays on one line.
    const int32_t length = value.Length();
    int32_t p = 0;
    for (;;) {
      int32_t end = length;
      if (length - p >= kXMLValueLine) {
        for (int32_t i = p + kXMLValueLine; i < length; ++i) {
          if (value.At(i) == u' ') {
            end = i;
            break;
          }
        }
      }
      Tabs(indent);
      Text(value.Substring(p, end - p));
      LineEnd();
      if (end == length) return;
      // The space at the break is not written; the line end takes its place, since the reader
      // counts it as one blank between words.
      p = end + 1;
    }
  }
  const YXMLEntityTable& Entities() const { return entities_; }

 private:
  YTextWriter& writer_;
  const YXMLEntityTable& entities_;
  const YTextCodec& codec_;
};

// The indentation of an item `level` levels below the item written at `depth`.
int64_t IndentFor(int32_t depth, int64_t level) {
  // The starting depth is returned uncapped, leaving Tabs to bound it, while deeper levels stop at
  // 32: depth 5 and level 30 give 32, not 35.
  if (level == 0) return depth;
  return std::min<int64_t>(static_cast<int64_t>(depth) + level, kXMLMaxIndent);
}

}  // namespace

// Both forms walk the tree through its links instead of recursing, so the depth of a tree never
// matters to the stack.
void WriteXMLElement(const YXMLItem& top, YTextWriter& writer, const YXMLEntityTable& entities, int32_t depth) {
  ElementWriter out(writer, entities);
  const YXMLItem* item = &top;
  int64_t level = 0;
  for (;;) {
    const int64_t indent = IndentFor(depth, level);
    out.Tabs(indent);
    out.OpenTag(*item, false);
    const bool empty = item->GetValue().IsEmpty();
    if (item->GetSubitemCount() == 0 && empty) {
      out.Ascii("/>", 2);
      out.LineEnd();
    } else {
      out.Ascii(">", 1);
      out.LineEnd();
      const YString value = out.Entities().Escape(item->GetValue().ToString());
      if (!value.IsEmpty()) out.ValueLines(value, indent + 1);
      if (item->GetFirstSubitem() != nullptr) {
        item = item->GetFirstSubitem();
        ++level;
        // The element stays open while its subitems are written. Its closing tag comes from the
        // loop below, once the last of them is done.
        continue;
      }
      out.Tabs(indent);
      out.CloseTag(*item);
      out.LineEnd();
    }
    // Close every ancestor whose last subitem has just been written.
    while (item != &top && item->GetNext() == nullptr) {
      item = item->GetParent();
      --level;
      out.Tabs(IndentFor(depth, level));
      out.CloseTag(*item);
      out.LineEnd();
    }
    // Tested before moving to the next sibling: top may be an item inside a larger tree, and its
    // own siblings must not be written.
    if (item == &top) return;
    item = item->GetNext();
  }
}

// For a root r holding a, which holds b, at depth 0 the output is <r><a><b/></a>, a line end, </r>
// and a line end: b lies at depth 2 and gets none. itemDepth must therefore follow each step down
// and up exactly.
void WriteXMLElementCompact(const YXMLItem& top, YTextWriter& writer, const YXMLEntityTable& entities,
                            int32_t depth) {
  ElementWriter out(writer, entities);
  const YXMLItem* item = &top;
  int64_t itemDepth = depth;
  for (;;) {
    out.OpenTag(*item, true);
    if (item->GetSubitemCount() > 0 || !item->GetValue().IsEmpty()) {
      out.Ascii(">", 1);
      out.Text(out.Entities().Escape(item->GetValue().ToString()));
      if (item->GetFirstSubitem() != nullptr) {
        item = item->GetFirstSubitem();
        ++itemDepth;
        continue;
      }
      out.CloseTag(*item);
    } else {
      out.Ascii("/>", 2);
    }
    if (itemDepth <= 1) out.LineEnd();
    while (item != &top && item->GetNext() == nullptr) {
      item = item->GetParent();
      --itemDepth;
      out.CloseTag(*item);
      if (itemDepth <= 1) out.LineEnd();
    }
    if (item == &top) return;
    item = item->GetNext();
  }
}

void YXMLItem::SaveAsText(YStream& stream, bool compress, bool compact) const {
  if (compress) {
    // Compressed text is always compact.
    YZLIBStream zlib;
    zlib.Open(&stream, true, 100);
    // The nested call closes its text writer before it returns, so the whole text has reached the
    // compressor when Finish runs.
    SaveAsText(zlib, false, true);
    zlib.Finish();
    zlib.Close();
    return;
  }
  const YTextCodec& codec = YTextCodec::FindByName(YString("utf-8"));
  codec.WriteHeader(stream);
  YTextWriter writer(&stream, YTextWriter::kDefaultCapacity);
  codec.WriteLine(writer, YString(kDeclaration));
  YXMLEntityTable entities;
  // Needed before either walker runs, as both escape values through this table.
  entities.BuildLookup();
  if (compact) {
    WriteXMLElementCompact(*this, writer, entities, 0);
  } else {
    WriteXMLElement(*this, writer, entities, 0);
  }
  writer.Close();
}
