#include "core/settings/YBXFormat.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

namespace {

[[noreturn]] void ThrowFormat(const char* message) { throw YException(YString(message), kErrorGeneral); }

// The zero-terminated name at offset, one unit per byte; moves the offset past the zero.
YString ReadName(const YBuffer& data, int64_t& offset, YSettingsBudget& budget) {
  const int64_t length = data.GetStringLength(offset);
  budget.CheckText(length);
  if (length > ystring_detail::kMaxLength) ThrowFormat("Incorrect YBX name.");
  YString name = YString::FromBytes(reinterpret_cast<const char*>(data.Data() + offset), static_cast<int32_t>(length));
  offset += length + 1;
  return name;
}

// Attribute names repeat throughout a tree (every parameter item has the same few), so the names
// last seen are kept hashed, in a small table indexed by length and end bytes, and are built and
// hashed only once.
class AttributeNameCache {
 public:
  explicit AttributeNameCache(YSettingsBudget& budget) noexcept : budget_(budget) {}

  const YHashedName& Read(const YBuffer& data, int64_t& offset) {
    const int64_t length = data.GetStringLength(offset);
    const uint8_t* bytes = data.Data() + offset;
    Entry& entry = entries_[Slot(bytes, length)];
    if (entry.bytes == nullptr || entry.length != length || std::memcmp(entry.bytes, bytes, static_cast<size_t>(length)) != 0) {
      YString name = ReadName(data, offset, budget_);
      // Blanks are not part of attribute names.
      bool blank = false;
      for (int32_t i = 0; i < name.Length() && !blank; ++i) blank = name.At(i) == u' ';
      if (blank) name.RemoveWhitespace();
      entry.name.Assign(name);
      entry.bytes = bytes;
      entry.length = length;
      return entry.name;
    }
    offset += length + 1;
    return entry.name;
  }

 private:
  static constexpr int32_t kSlots = 32;
  struct Entry {
    const uint8_t* bytes = nullptr;  // inside the block being read
    int64_t length = 0;
    YHashedName name;
  };
  static int32_t Slot(const uint8_t* bytes, int64_t length) noexcept {
    const uint32_t ends = length > 0 ? bytes[0] * 7u + bytes[length - 1] : 0u;
    return static_cast<int32_t>((ends + static_cast<uint32_t>(length) * 13u) % kSlots);
  }
  YSettingsBudget& budget_;
  Entry entries_[kSlots];
};

// Refuses a text value at offset that would be longer than the text limit, before it is built:
// 'u' carries its byte count (UTF-8 gives at most one unit per byte), 's' runs up to a zero byte,
// looked for only when the rest of the block could hold a longer text than the limit. A malformed
// value is left to ReadBinary, which refuses it.
void CheckTextValue(const YBuffer& data, int64_t offset, YSettingsBudget& budget) {
  if (offset < 0 || offset >= data.Size()) return;
  const uint8_t* at = data.Data() + offset;
  const int64_t rest = data.Size() - offset - 1;
  const int64_t limit = budget.GetLimits().maxTextUnits;
  if (at[0] == 'u' && rest >= 4) {
    const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(at[1]) | (static_cast<uint32_t>(at[2]) << 8) |
                                               (static_cast<uint32_t>(at[3]) << 16) | (static_cast<uint32_t>(at[4]) << 24));
    budget.CheckText(count);
  } else if (at[0] == 's' && rest > limit) {
    if (std::memchr(at + 1, 0, static_cast<size_t>(limit) + 1) == nullptr) budget.CheckText(limit + 1);
  }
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
    for (;;) {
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

int64_t YXMLItem::ReadYBXCommands(const YBuffer& data, int64_t offset, const YSettingsLimits& limits) {
  YSettingsBudget budget(limits);
  try {
    return ReadYBXCommandsWithin(data, offset, budget);
  } catch (const std::bad_alloc&) {
    budget.RefuseOutOfMemory();
  }
}

int64_t YXMLItem::ReadYBXCommandsWithin(const YBuffer& data, int64_t offset, YSettingsBudget& budget) {
  const uint8_t* bytes = data.Data();
  const int64_t size = data.Size();
  YXMLItem* current = nullptr;
  int32_t depth = 0;
  YXMLAttributeList pending;
  AttributeNameCache names(budget);
  for (;;) {
    if (offset < 0 || offset >= size) ThrowFormat("Unexpected end of YBX data.");
    const uint8_t command = bytes[offset++];
    switch (command) {
      case YBXFormat::kOpen: {
        // An item record is a few hundred bytes, its command three: the count, not the block size,
        // is what stops a small block from building a huge tree.
        budget.CountItem();
        const YString name = ReadName(data, offset, budget);
        if (current == nullptr) {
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
        budget.CountAttribute();
        const YHashedName& name = names.Read(data, offset);
        CheckTextValue(data, offset, budget);
        // The value is read straight into the new record; a failed read gives the record back.
        YXMLAttribute* record = YXMLAttribute::Create(name, YVariant());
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
        CheckTextValue(data, offset, budget);
        offset = current->GetValue().ReadBinary(data, offset);
        break;
      case YBXFormat::kClose:
        if (current == nullptr) ThrowFormat("YBX data does not start with an element.");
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

void YXMLItem::ReadYBXStream(YStream& stream, const YSettingsLimits& limits) {
  YSettingsBudget budget(limits);
  ReadYBXWithin(stream, budget);
}

void YXMLItem::ReadYBXWithin(YStream& stream, YSettingsBudget& budget) {
  Clear();
  SetName(YString());
  budget.ReadWhole(*this, [&] {
    uint8_t magic[4];
    int64_t got = 0;
    while (got < 4) {
      const int64_t n = stream.Read(magic + got, 4 - got);
      if (n <= 0) break;
      got += n;
    }
    if (got < 4 || std::memcmp(magic, YBXFormat::kMagic, 4) != 0) ThrowFormat("Not an YBX file.");
    budget.CountBytes(got);
    // A memory stream's bytes are read where they are; any other stream is loaded into memory first.
    if (auto* source = dynamic_cast<YMemoryStream*>(&stream)) {
      const int64_t position = source->Position();
      budget.CountBytes(source->Size() - position);
      YBuffer block;
      block.AttachExternal(source->GetData() + position, source->Size() - position);
      // As when the rest is copied, the stream ends up at its end. Values are copied out of the block.
      source->Seek(0, kSeekEnd);
      ReadYBXCommandsWithin(block, 0, budget);
      return;
    }
    // Up to the end of the data, which only a read of 0 bytes marks: a stream may hand out less than
    // asked before its end, and then the block would end early.
    YMemoryStream memory;
    constexpr int64_t kPiece = 65536;
    const std::unique_ptr<uint8_t[]> piece(new uint8_t[kPiece]);
    for (;;) {
      const int64_t n = stream.Read(piece.get(), kPiece);
      if (n <= 0) break;
      // Counted before it is kept, so the block never grows past the limit.
      budget.CountBytes(n);
      memory.Write(piece.get(), n);
    }
    const YBuffer block = memory.Detach();
    ReadYBXCommandsWithin(block, 0, budget);
  });
}
