#include "core/settings/YSettingsFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <zlib.h>

#include "core/files/YFileReplace.h"
#include "core/settings/YBXFormat.h"
#include "core/system/YException.h"
#include "core/streams/YFileStream.h"
#include "core/text/YFormat.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YZLIBStream.h"

std::atomic<bool> YSettingsFile::disableYBX_{false};

namespace {

// The stream's position, 0 when it cannot tell.
int64_t StartOf(YStream& stream) {
  try {
    return stream.Position();
  } catch (const YException&) {
    return 0;
  }
}

}  // namespace

// ---- saving ----

void YXMLItem::SaveToStream(YStream& stream, YXMLCompression compression) const {
  const bool compress = compression == YXMLCompression::Zlib;
  if (YSettingsFile::IsYBXDisabled()) {
    SaveAsText(stream, compress, false);
    return;
  }
  if (compress) {
    YZLIBStream zlib;
    zlib.Open(&stream, true, YSettingsFile::kCompressionQuality);
    YTextWriter writer(&zlib, YTextWriter::kDefaultCapacity);
    writer.PutBlock(YBXFormat::kMagic, 4);
    SaveYBX(writer, 0);
    writer.Close();
    zlib.Finish();
    zlib.Close();
    return;
  }
  YTextWriter writer(&stream, YTextWriter::kDefaultCapacity);
  writer.PutBlock(YBXFormat::kMagic, 4);
  SaveYBX(writer, 0);
  writer.Close();
}

void YXMLItem::SaveToFile(const YString& path, bool compress) const {
  if (YSettingsFile::IsYBXDisabled()) {
    SaveToTextFile(path, compress);
    return;
  }
  YMemoryStream memory;
  SaveToStream(memory, compress ? YXMLCompression::Zlib : YXMLCompression::None);
  WriteFileReplacing(path, memory);
}

void YXMLItem::SaveToTextFile(const YString& path, bool compress) const {
  YMemoryStream memory;
  SaveAsText(memory, compress, false);
  WriteFileReplacing(path, memory);
}

YString YXMLItem::SaveToEncodedText() const {
  YMemoryStream memory;
  SaveToStream(memory, YXMLCompression::Zlib);
  YString text;
  EncodeBinaryText(memory, text, true, true);
  return text;
}

// ---- loading ----

namespace {

// Enough of the first bytes to tell the forms apart (the YBX magic is the longest mark).
constexpr int32_t kLeadSize = 4;

enum class StoredForm : int32_t {
  kCompressed,   // a zlib stream of YBX or of text
  kYBX,          // the magic 00 'Y' 'B' 'X'
  kEncodedLine,  // "$" and Base64 of any form
  kText,         // anything else: text XML, if it is a tree at all
};

// The first bytes of a stream; fewer than kLeadSize only where its data ends.
struct Lead {
  uint8_t bytes[kLeadSize] = {};
  int32_t count = 0;

  explicit Lead(YStream& stream) {
    while (count < kLeadSize) {
      const int64_t n = stream.Read(bytes + count, kLeadSize - count);
      if (n <= 0) break;
      count += static_cast<int32_t>(n);
    }
  }
  bool IsYBX() const noexcept { return count == kLeadSize && std::memcmp(bytes, YBXFormat::kMagic, kLeadSize) == 0; }
  bool IsCompressed() const noexcept { return count >= 2 && YZLIBStream::IsHeader(bytes[0], bytes[1]); }
  StoredForm Form() const noexcept {
    if (IsCompressed()) return StoredForm::kCompressed;
    if (IsYBX()) return StoredForm::kYBX;
    if (count > 0 && bytes[0] == '$') return StoredForm::kEncodedLine;
    return StoredForm::kText;
  }
};

// The lead at the stream's position, which is then restored for the reader that the lead picks.
// Looking once replaces trying each reader in turn, which inflated the data up to twice and set up
// a 256 KiB staging block each time before a raw form was even tried.
Lead PeekLead(YStream& stream) {
  const int64_t start = StartOf(stream);
  Lead lead(stream);
  stream.Seek(start, kSeekStart);
  return lead;
}

// The lead's bytes, then the rest of the stream they came from: the reader picked by the first
// inflated bytes starts with them, and the data is inflated only once.
class LeadThenRest final : public YStream {
 public:
  LeadThenRest(const Lead& lead, YStream& rest) noexcept : lead_(lead), rest_(rest) {}

  int64_t Read(void* destination, int64_t count) override {
    if (count <= 0) return 0;
    auto* out = static_cast<uint8_t*>(destination);
    const int64_t take = std::min<int64_t>(count, lead_.count - at_);
    if (take > 0) {
      std::memcpy(out, lead_.bytes + at_, static_cast<size_t>(take));
      at_ += static_cast<int32_t>(take);
    }
    if (take == count) return take;
    const int64_t skip = take > 0 ? take : 0;
    return skip + rest_.Read(out + skip, count - skip);
  }

 private:
  const Lead& lead_;
  YStream& rest_;
  int32_t at_ = 0;
};

// Notes whether the source threw, so that a failing medium can be told from data that is not the
// form its first bytes announced. The readers only read.
class WatchedStream final : public YStream {
 public:
  explicit WatchedStream(YStream& source) noexcept : source_(source) {}

  int64_t Read(void* destination, int64_t count) override {
    try {
      return source_.Read(destination, count);
    } catch (...) {
      failed_ = true;
      throw;
    }
  }
  bool HasFailed() const noexcept { return failed_; }

 private:
  YStream& source_;
  bool failed_ = false;
};

void MakeEmpty(YXMLItem& item) noexcept {
  item.Clear();
  item.SetName(YString());
}

// Runs one load. Running out of memory anywhere in it (inflating, decoding a "$" line, building the
// tree) is reported like a limit: the tree is emptied and the budget throws its exception.
template <typename Body>
auto WithinMemory(YXMLItem& item, YSettingsBudget& budget, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    MakeEmpty(item);
    budget.RefuseOutOfMemory();
  }
}

// The rest of a "$" line, refused once it is longer than a line whose data fits the byte limit:
// without that, one line of a huge file would be held whole before anything looked at its size.
YString ReadEncodedLine(YStream& source, YSettingsBudget& budget) {
  constexpr int32_t kPiece = 4096;
  char bytes[kPiece];
  char16_t units[kPiece];
  YString line;
  int32_t result;
  do {
    result = source.ReadText8(bytes, kPiece);
    int32_t n = 0;
    while (n < kPiece && bytes[n] != 0) {
      units[n] = static_cast<char16_t>(static_cast<unsigned char>(bytes[n]));
      ++n;
    }
    // Base64 gives three bytes for four units; the line so far decodes to at least this many.
    const int64_t held = static_cast<int64_t>(line.Length()) + n;
    budget.CheckBlock(held / 4 * 3 - 2);
    line.Append(units, n);
  } while (result == kLineContinues);
  if (result == kLineNoData && line.IsEmpty()) {
    throw YException(YString("Could not load a line from stream."), kErrorInvalidData);
  }
  return line;
}

}  // namespace

void YXMLItem::LoadYBX(YStream& stream, const YSettingsLimits& limits) {
  MakeEmpty(*this);
  YSettingsBudget budget(limits);
  WithinMemory(*this, budget, [&] {
    const Lead lead = PeekLead(stream);
    if (!lead.IsCompressed()) {
      ReadYBXWithin(stream, budget);
      return;
    }
    YZLIBStream zlib;
    zlib.Open(&stream, false, YSettingsFile::kCompressionQuality);
    ReadYBXWithin(zlib, budget);
  });
}

YLoadResult YXMLItem::LoadFromText(YStream& stream, const YSettingsLimits& limits) {
  MakeEmpty(*this);
  YSettingsBudget budget(limits);
  return WithinMemory(*this, budget, [&] {
    const Lead lead = PeekLead(stream);
    if (!lead.IsCompressed()) return ParseTextWithin(stream, budget);
    YZLIBStream zlib;
    zlib.Open(&stream, false, YSettingsFile::kCompressionQuality);
    return ParseTextWithin(zlib, budget);
  });
}

YLoadResult YXMLItem::LoadFromStream(YStream& stream, const YSettingsLimits& limits) {
  // Whatever fails below, no earlier content is left to be taken for the loaded tree.
  MakeEmpty(*this);
  // One budget for the whole load, whichever forms the data is wrapped in.
  YSettingsBudget budget(limits);
  // Reads the form that the lead announced, from the stream's position (where the lead starts).
  const auto readForm = [&](YStream& from, const Lead& lead) -> YLoadResult {
    switch (lead.Form()) {
      case StoredForm::kCompressed: {
        YZLIBStream zlib;
        zlib.Open(&from, false, YSettingsFile::kCompressionQuality);
        // Compressed YBX and compressed text differ only in what they inflate to.
        const Lead inflated(zlib);
        LeadThenRest whole(inflated, zlib);
        if (!inflated.IsYBX()) return ParseTextWithin(whole, budget);
        ReadYBXWithin(whole, budget);
        return YLoadResult::kComplete;
      }
      case StoredForm::kYBX:
        ReadYBXWithin(from, budget);
        return YLoadResult::kComplete;
      default:
        return ParseTextWithin(from, budget);
    }
  };
  return WithinMemory(*this, budget, [&]() -> YLoadResult {
    // Each "$" line is decoded into a memory stream of its own, and detection runs again on it.
    std::unique_ptr<YMemoryStream> decoded;
    YStream* source = &stream;
    for (int32_t nesting = 0;; ++nesting) {
      const Lead lead = PeekLead(*source);
      if (lead.count == 0) ThrowStreamReadError();
      if (lead.Form() != StoredForm::kEncodedLine) {
        // A memory stream cannot fail, and the YBX reader reads one where its bytes lie.
        WatchedStream watched(*source);
        YStream& reader = typeid(*source) == typeid(YMemoryStream) ? *source : watched;
        try {
          return readForm(reader, lead);
        } catch (const YException&) {
          // The readers leave the item empty. Data that does not read as the form it starts like
          // matches no form; a failing medium is not such data and passes, and neither is data
          // refused by a limit: the caller must learn that it was too big, not that it was no tree.
          if (watched.HasFailed() || budget.Refused()) throw;
          return YLoadResult::kNoForm;
        }
      }
      if (nesting >= YSettingsFile::kMaxEncodedNesting) {
        throw YException(YString("Invalid file contents. Encoded settings are nested too deeply."), kErrorInvalidData);
      }
      uint8_t mark = 0;
      if (source->Read(&mark, 1) != 1) ThrowStreamReadError();
      const YString line = ReadEncodedLine(*source, budget);
      auto next = std::make_unique<YMemoryStream>();
      DecodeBinaryText(*next, line, false);
      next->Seek(0, kSeekStart);
      decoded = std::move(next);
      source = decoded.get();
    }
  });
}

YLoadResult YXMLItem::LoadFromFile(const YString& path, const YSettingsLimits& limits) {
  YFileStream file(path, YFileStream::kOpenRead);
  return LoadFromStream(file, limits);
}
