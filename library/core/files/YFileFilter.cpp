/*
 * Splits a filter's text into extensions and sorts them, because Accept looks up a name's
 * extension with FindSorted, filter by filter until one matches.
 */
#include "core/files/YFileFilter.h"

#include <memory>

#include "core/files/YFile.h"

YFileFilter::YFileFilter(const YString& name, const YString& text) : name(name) {
  if (text.IsEmpty()) return;
  text.Split(u';', patterns, YString());
  patterns.Sort();
}

void YFileFilterList::Add(const YString& name, const YString& text) {
  auto filter = std::make_unique<YFileFilter>(name, text);
  // The unique_ptr lets go only after the array has the pointer, so a throwing Add still frees the
  // filter.
  filters_.Add(filter.get());
  filter.release();
}

bool YFileFilterList::Accept(const YString& name) const {
  const YString extension = YFile::GetExtension(name);
  for (int32_t i = 0; i < filters_.Count(); ++i) {
    const YStringArray& patterns = filters_[i]->patterns;
    if (patterns.Count() == 0) return true;
    if (patterns.FindSorted(0, patterns.Count() - 1, extension) >= 0) return true;
  }
  return false;
}
