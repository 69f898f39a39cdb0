#include "core/files/YFileTypeFilters.h"

#include <cassert>
#include <new>

namespace {

// Plain text, not YString objects: the load step may run before this file's own statics are built.
struct YFileTypeDefinition {
  const char* name;
  const char* extensions;
};

// In the order of YFileType.
const YFileTypeDefinition kFileTypes[kFileTypeCount] = {
    {"Audio files", "wav;rf64;yaf;aif;aiff;mp3;flac"},
    {"Image files", "png;jpg;jpeg;tga;yimg"},
    {"Text files", "txt;rtf;doc;pdf"},
    {"NeuralAmp files", "nam"},
};

// Raw storage: the lists live exactly from InitializeFileTypeFilters to ReleaseFileTypeFilters, never
// from a constructor or destructor of this file's own statics.
alignas(YFileFilterList) unsigned char gStorage[kFileTypeCount][sizeof(YFileFilterList)];
int32_t gBuilt = 0;  // lists constructed, in order; written only by the load and unload step

YFileFilterList& ListAt(int32_t index) noexcept {
  return *std::launder(reinterpret_cast<YFileFilterList*>(gStorage[index]));
}

}  // namespace

void InitializeFileTypeFilters() {
  if (gBuilt == kFileTypeCount) return;
  try {
    for (; gBuilt < kFileTypeCount; ++gBuilt) {
      auto* list = new (gStorage[gBuilt]) YFileFilterList;
      try {
        list->Add(YString::FromStaticText(kFileTypes[gBuilt].name), YString::FromStaticText(kFileTypes[gBuilt].extensions));
      } catch (...) {
        list->~YFileFilterList();
        throw;
      }
    }
  } catch (...) {
    ReleaseFileTypeFilters();
    throw;
  }
}

void ReleaseFileTypeFilters() noexcept {
  while (gBuilt > 0) {
    --gBuilt;
    YFileFilterList& list = ListAt(gBuilt);
    list.Clear();
    list.~YFileFilterList();
  }
}

bool FileTypeFiltersInitialized() noexcept { return gBuilt == kFileTypeCount; }

const YFileFilterList& GetFileTypeFilter(YFileType type) noexcept {
  assert(FileTypeFiltersInitialized());
  return ListAt(static_cast<int32_t>(type));
}
