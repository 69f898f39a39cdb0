/*
 * Looks up catalogue entries by text, first directly and then along the chain of former ids. Both
 * look-ups return a pointer to an entry the catalogue still owns, or null.
 */
#include "plugin/modular/YModuleCatalogueHost.h"

namespace {

// Whole texts equal after the accent and ASCII case folds.
bool CatalogueTextsMatch(const YString& a, const YString& b) noexcept {
  return a.Length() == b.Length() && a.CompareRangeNoCase(0, b, 0, 2147483647) == 0;
}

}  // namespace

const YModuleCatalogueEntry* YModuleCatalogueHost::FindCatalogueEntry(const YString& text) const noexcept {
  for (const auto& entry : Catalogue) {
    if (CatalogueTextsMatch(entry->Name, text)) return entry.get();
  }
  // A second pass, so a Name anywhere in the catalogue wins over the Id or DisplayName of an
  // earlier entry.
  for (const auto& entry : Catalogue) {
    if (CatalogueTextsMatch(entry->Id, text) || CatalogueTextsMatch(entry->DisplayName, text)) return entry.get();
  }
  return nullptr;
}

const YModuleCatalogueEntry* YModuleCatalogueHost::FindCatalogueEntryWithAliases(const YString& text) const noexcept {
  if (const YModuleCatalogueEntry* entry = FindCatalogueEntry(text)) return entry;
  YString current = text;
  // Bounded by the catalogue's size, so a cycle among the aliases ends.
  for (size_t step = 0; step < Catalogue.size(); ++step) {
    const YString* alias = AliasMap.FindText(current);
    // Stops a chain that leads back to text before the step bound does. With the engine's pairs,
    // "DynamicEQ2" reaches the DisplayName "Dynamic EQ" in one step, while "TiltEQ2" becomes
    // "TiltEQ", which has neither entry nor alias, and ends here on the second.
    if (alias == nullptr || CatalogueTextsMatch(*alias, text)) return nullptr;
    current = *alias;
    if (const YModuleCatalogueEntry* entry = FindCatalogueEntry(current)) return entry;
  }
  return nullptr;
}
