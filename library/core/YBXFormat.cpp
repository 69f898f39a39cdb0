/*
 * Writes and reads an element tree as a stream of one-byte commands, each followed by its name or
 * value where it has one. SaveYBX emits the commands and ReadYBXCommands replays them, moving a
 * current element down on open and up on close. LoadYBX tries the data as compressed, then raw;
 * both ways go through ReadYBXStream, which checks the magic and loads the rest into memory before
 * parsing.
 */
#include "core/YBXFormat.h"

#include <cstring>

#include "core/YException.h"
#include "core/YMemoryStream.h"
#include "core/YStream.h"
#include "core/YVariant.h"
#include "core/YXMLItem.h"
#include "core/YZLIBStream.h"

namespace {

[[noreturn]] void ThrowFormat(const char* message) { throw YException(YString(message), kErrorGeneral); }

// The zero-terminated name at offset, one unit per byte; moves the offset past the zero.
YString ReadName(const YBuffer& data, int64_t& offset) {
  // The length is checked before it is narrowed to 32 bits. A four-letter name at offset 5 has its
  // zero at 9 and moves the offset to 10.
  const int64_t length = data.GetStringLength(offset);
  if (length > ystring_detail::kMaxLength) ThrowFormat("Incorrect YBX name.");
  YString name = YString::FromBytes(reinterpret_cast<const char*>(data.Data() + offset), static_cast<int32_t>(length));
  offset += length + 1;
  return name;
}

}  // namespace

// The walk follows the tree's links instead of recursing, so any depth writes with a fixed stack.
void YXMLItem::SaveYBX(YTextWriter& writer, int32_t depth) const {
  const YXMLItem* item = this;
  for (;;) {
    writer.PutByte(YBXFormat::kOpen);
    WriteText8(item->GetName(), writer, true);
    for (const YXMLAttribute* record = item->GetAttributes().GetFirst(); record != nullptr; record = record->GetNext()) {
      writer.PutByte(YBXFormat::kAttribute);
      WriteText8(YString(record->GetName().GetName()), writer, true);
      record->GetValue().WriteBinary(writer);
    }
    if (!item->GetValue().IsEmpty()) {
      writer.PutByte(YBXFormat::kValue);
      item->GetValue().WriteBinary(writer);
    }
    if (item->GetFirstSubitem() != nullptr) {
      item = item->GetFirstSubitem();
      continue;
    }
    // Climbs until an element with a next sibling turns up, closing each one it leaves. Root A
    // with children B (holding C) and D gives: open A, B, C, close C, close B, open D, close D,
    // end.
    for (;;) {
      // Tested before GetNext, so siblings of the starting element are not written. With a nonzero
      // depth it ends in kClose, which ReadYBXCommands refuses for its own root.
      if (item == this) {
        writer.PutByte(depth == 0 ? YBXFormat::kEnd : YBXFormat::kClose);
        return;
      }
      writer.PutByte(YBXFormat::kClose);
      if (item->GetNext() != nullptr) {
        item = item->GetNext();
        break;
      }
      item = item->GetParent();
    }
  }
}

int64_t YXMLItem::ReadYBXCommands(const YBuffer& data, int64_t offset) {
  const uint8_t* bytes = data.Data();
  const int64_t size = data.Size();
  YXMLItem* current = nullptr;
  int32_t depth = 0;
  YXMLAttributeList pending;
  for (;;) {
    if (offset < 0 || offset >= size) ThrowFormat("Unexpected end of YBX data.");
    const uint8_t command = bytes[offset++];
    switch (command) {
      case YBXFormat::kOpen: {
        const YString name = ReadName(data, offset);
        if (current == nullptr) {
          // The first open fills this element itself; later ones append children. From here on
          // depth counts the levels of current below this.
          current = this;
          SetName(name);
        } else {
          if (depth >= YBXFormat::kMaxDepth) ThrowFormat("YBX elements are nested too deeply.");
          current = &current->AppendSubitem(name);
          ++depth;
        }
        break;
      }
      case YBXFormat::kAttribute: {
        if (current == nullptr) ThrowFormat("YBX data does not start with an element.");
        YString name = ReadName(data, offset);
        bool blank = false;
        for (int32_t i = 0; i < name.Length() && !blank; ++i) blank = name.At(i) == u' ';
        if (blank) name.RemoveWhitespace();
        // The value is read straight into the new record; a failed read gives the record back.
        YXMLAttribute* record = YXMLAttribute::Create(YHashedName(name), YVariant());
        try {
          offset = record->GetValue().ReadBinary(data, offset);
        } catch (...) {
          YXMLAttribute::Delete(record);
          throw;
        }
        pending.Append(record);
        current->TakeAttributes(pending);
        break;
      }
      case YBXFormat::kValue:
        if (current == nullptr) ThrowFormat("YBX data does not start with an element.");
        offset = current->GetValue().ReadBinary(data, offset);
        break;
      case YBXFormat::kClose:
        if (current == nullptr) ThrowFormat("YBX data does not start with an element.");
        // The root may end only with kEnd, and kEnd is accepted only at the root, so unbalanced
        // data throws instead of climbing above this.
        if (current == this) ThrowFormat("Incorrect YBX ending.");
        current = current->GetParent();
        --depth;
        break;
      case YBXFormat::kEnd:
        if (current != this) ThrowFormat("Unexpected YBX end.");
        return offset;
      default:
        ThrowFormat("Incorrect YBX command identifier.");
    }
  }
}

void YXMLItem::ReadYBXStream(YStream& stream) {
  // Clearing first matters for LoadYBX, whose failed first attempt can leave a partly built tree
  // behind.
  Clear();
  SetName(YString());
  uint8_t magic[4];
  int64_t got = 0;
  // A read may deliver fewer bytes than asked, so it repeats until four have arrived or the stream
  // gives none.
  while (got < 4) {
    const int64_t n = stream.Read(magic + got, 4 - got);
    if (n <= 0) break;
    got += n;
  }
  if (got < 4 || std::memcmp(magic, YBXFormat::kMagic, 4) != 0) ThrowFormat("Not an YBX file.");
  YMemoryStream memory;
  CopyStream(stream, memory, INT64_MAX);
  const YBuffer block = memory.Detach();
  // Offset 0 is the first byte after the magic. The returned end offset is dropped, so bytes after
  // kEnd are ignored.
  ReadYBXCommands(block, 0);
}

void YXMLItem::LoadYBX(YStream& stream) {
  int64_t start = 0;
  try {
    start = stream.Position();
  } catch (const YException&) {
    start = 0;
  }
  // Any YException here leads to the raw attempt, even one from a format error inside compressed
  // data; the caller then sees the raw attempt's error. Other exception types pass straight
  // through.
  try {
    YZLIBStream zlib;
    zlib.Open(&stream, false, 100);
    ReadYBXStream(zlib);
    return;
  } catch (const YException&) {
    // Not compressed YBX: read it raw from the same place.
  }
  // The first attempt has consumed part of the stream, so the raw read must go back to the saved
  // position.
  stream.Seek(start, kSeekStart);
  ReadYBXStream(stream);
}
