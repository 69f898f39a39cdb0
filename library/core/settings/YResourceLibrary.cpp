#include "core/settings/YResourceLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/containers/YMergeSort.h"
#include "core/containers/YStringMap.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YShortString.h"

// ---- YResourceList ----

void YResourceList::Clear(bool onlyForget, bool freeStorage) noexcept {
  for (int32_t i = 0; i < count_; ++i) {
    if (!onlyForget) delete items_[i];
    items_[i] = nullptr;
  }
  count_ = 0;
  if (freeStorage) {
    std::free(items_);
    items_ = nullptr;
    capacity_ = 0;
  }
}

void YResourceList::Append(YResourceEntry* entry) {
  if (count_ == capacity_) {
    const int32_t capacity = capacity_ < 8 ? 8 : capacity_ * 2;
    void* grown = std::realloc(items_, sizeof(YResourceEntry*) * static_cast<size_t>(capacity));
    if (grown == nullptr) {
      delete entry;
      throw std::bad_alloc();
    }
    items_ = static_cast<YResourceEntry**>(grown);
    capacity_ = capacity;
  }
  items_[count_++] = entry;
}

// ---- YResourceLibrary ----

namespace {

int32_t ReadInt32(YStream& stream) {
  uint8_t bytes[4];
  if (stream.Read(bytes, 4) != 4) ThrowStreamReadError();
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                              (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

// What the stream still holds, or -1 when it cannot tell (a stream without size or position).
int64_t RemainingBytes(YStream& stream) {
  int64_t remaining = -1;
  YGuarded("YResourceLibrary::LoadFromStream", [&] {
    const int64_t size = stream.Size();
    const int64_t position = stream.Position();
    if (size >= position && position >= 0) remaining = size - position;
  });
  return remaining;
}

// Reads exactly count bytes into an owned buffer; fewer is a read error. The buffer grows with
// what arrives, so a stream that cannot tell its size never makes us allocate a header's claim.
void ReadExactly(YStream& stream, int64_t count, YBuffer& into) {
  constexpr int64_t kStep = int64_t{1} << 20;
  int64_t done = 0;
  while (done < count) {
    const int64_t step = count - done < kStep ? count - done : kStep;
    into.Resize(done + step);
    const int64_t got = stream.Read(into.Data() + done, step);
    if (got != step) ThrowStreamReadError();
    done += step;
  }
  if (count == 0) into.Clear();
}

void WriteInt32(YStream& stream, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24)};
  stream.Write(bytes, 4);
}

const YHashedName& AttributeName(int which) {
  static const YHashedName names[] = {YHashedName(YString("id")), YHashedName(YString("compressed")),
                                      YHashedName(YString("size")), YHashedName(YString("offset"))};
  return names[which];
}

}  // namespace

YResourceLibrary::~YResourceLibrary() { Clear(); }

void YResourceLibrary::Clear() noexcept {
  index_.clear();
  index_.shrink_to_fit();
  resources_.Clear(false, true);
  YXMLItem::Clear();
  data_.Clear();
}

void YResourceLibrary::ReadHeader(YStream& stream, int32_t& definitionSize, int32_t& dataSize) {
  ReadInt32(stream);  // reserved
  definitionSize = ReadInt32(stream);
  dataSize = ReadInt32(stream);
  if (definitionSize < 0 || dataSize < 0) ThrowStreamReadError();
  const int64_t remaining = RemainingBytes(stream);
  if (remaining >= 0 && int64_t{definitionSize} + int64_t{dataSize} > remaining) ThrowStreamReadError();
}

void YResourceLibrary::LoadFromStream(YStream& stream) {
  Clear();
  try {
    int32_t definitionSize = 0;
    int32_t dataSize = 0;
    ReadHeader(stream, definitionSize, dataSize);
    {
      YBuffer definition;
      ReadExactly(stream, definitionSize, definition);
      YMemoryStream source;
      source.AttachBuffer(definition);
      // A definition in none of the known forms leaves a library without resources, no error.
      static_cast<void>(YXMLItem::LoadFromStream(source));
    }
    ReadExactly(stream, dataSize, data_);
    BuildResourceList();
  } catch (...) {
    Clear();
    throw;
  }
}

void YResourceLibrary::LoadFromMemory(YMemoryStream& stream) {
  Clear();
  try {
    int32_t definitionSize = 0;
    int32_t dataSize = 0;
    ReadHeader(stream, definitionSize, dataSize);
    // ReadHeader checked both sizes against the stream's size, so both views lie inside its block.
    uint8_t* at = stream.GetData() + stream.Position();
    {
      YMemoryStream source;
      source.AttachMemory(at, definitionSize);
      static_cast<void>(YXMLItem::LoadFromStream(source));
    }
    stream.Seek(definitionSize, kSeekCurrent);
    data_.AttachExternal(at + definitionSize, dataSize);
    BuildResourceList();
  } catch (...) {
    Clear();
    throw;
  }
}

void YResourceLibrary::LoadFromFile(const YString& path) {
  YFileStream file(path, YFileStream::kOpenRead);
  LoadFromStream(file);
}

void YResourceLibrary::SaveToStream(YStream& stream) const {
  // The definition goes to memory first: its size leads the bytes.
  YMemoryStream definition;
  YXMLItem::SaveToStream(definition, YXMLCompression::Zlib);
  if (definition.Size() > INT32_MAX) {
    throw YException::FromFormat(YString(), YFormat("Invalid definition size ({0}).").AddInteger(definition.Size()),
                                 kErrorInvalidData);
  }
  WriteInt32(stream, 0);
  WriteInt32(stream, static_cast<int32_t>(definition.Size()));
  // The data block came in with a 32-bit size, so it fits one going out.
  WriteInt32(stream, static_cast<int32_t>(data_.Size()));
  if (definition.Size() > 0) stream.Write(definition.GetData(), definition.Size());
  if (data_.Size() > 0) stream.Write(data_.Data(), data_.Size());
}

void YResourceLibrary::BuildIndex() {
  index_.clear();
  index_.reserve(static_cast<size_t>(resources_.Count()));
  for (int32_t i = 0; i < resources_.Count(); ++i) index_.push_back(resources_[i]);
  // Stable: of equal ids the earlier entry stays first, which is the one a walk would find.
  MergeSortArray(index_.data(), static_cast<int32_t>(index_.size()), [](YResourceEntry* right, YResourceEntry* left) {
    return CompareStringMapKeys(right->GetId(), left->GetId()) < 0;
  });
}

void YResourceLibrary::BuildResourceList() {
  index_.clear();
  resources_.Clear(false, true);
  try {
    BuildEntries();
  } catch (...) {
    BuildIndex();  // the entries built so far stay, and are found
    throw;
  }
  BuildIndex();
}

void YResourceLibrary::BuildEntries() {
  // Every child whose name begins with "resource" is one: libraries write "resource" alone or
  // followed by the id ("resourcebuttonimagenormal"), and entries are found by "id" either way.
  YXMLSubitemIterator items(GetSubitem(YString("resources")), YString("resource"));
  while (items.NextWithPrefix()) {
    YXMLItem* item = items.GetCurrent();
    const YString id = item->GetRequiredAttribute(AttributeName(0)).ToString();
    const int64_t compressed = item->HasAttribute(AttributeName(1)) ? item->GetAttribute().ToInt64() : 0;
    const int32_t size = item->GetRequiredAttribute(AttributeName(2)).ToInt32();
    const int32_t offset = item->GetRequiredAttribute(AttributeName(3)).ToInt32();
    if (size < 0 || offset < 0 || int64_t{offset} + int64_t{size} > data_.Size()) ThrowStreamReadError();
    auto* entry = new YResourceEntry();
    entry->SetId(id);
    entry->SetCompressed(compressed != 0);
    entry->SetDefinition(item);
    entry->GetData().AttachMemory(size == 0 ? nullptr : data_.Data() + offset, size);
    resources_.Append(entry);
  }
}

YResourceEntry* YResourceLibrary::FindResource(const YString& name) const noexcept {
  // The first entry not before the name; it is the earliest of the equal ones, if any.
  size_t first = 0;
  size_t count = index_.size();
  while (count > 0) {
    const size_t half = count / 2;
    if (CompareStringMapKeys(index_[first + half]->GetId(), name) < 0) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  if (first < index_.size() && CompareStringMapKeys(index_[first]->GetId(), name) == 0) return index_[first];
  return nullptr;
}

bool YResourceLibrary::HasResource(const YString& name) const noexcept { return FindResource(name) != nullptr; }

YResourceEntry* YResourceLibrary::GetResource(const YString& name) {
  YResourceEntry* entry = FindResource(name);
  if (entry == nullptr) {
    throw YException::FromFormat(YString(), YFormat("Cannot find requested resource ({0}).").AddString(name));
  }
  entry->GetData().Seek(0, kSeekStart);
  return entry;
}
