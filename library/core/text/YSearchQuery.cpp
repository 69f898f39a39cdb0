/*
 * Turns query text into groups of compiled finders and tests texts against them. Compile splits at
 * '|' first and each piece at '&' after, so '&' binds tighter. Matches stops at the first group
 * whose finders all hit.
 */
#include "core/text/YSearchQuery.h"

#include <memory>

#include "core/containers/YStringArray.h"
#include "core/text/YString.h"

void YSearchQuery::Compile(const YString& text) {
  Clear(YKeep::Destroy, YFreeStorage::Yes);
  YStringArray alternatives;
  text.Split(u'|', alternatives, YString());
  for (int32_t a = 0; a < alternatives.Count(); ++a) {
    YStringArray terms;
    alternatives[a].Split(u'&', terms, YString());
    // A group without terms would match every text, because all starts out true in Matches.
    if (terms.Count() == 0) continue;
    // Owned here until the array holds it, so a failed allocation leaks nothing.
    auto group = std::make_unique<YSearchGroup>();
    groups_.Add(group.get());
    YSearchGroup* added = group.release();
    for (int32_t t = 0; t < terms.Count(); ++t) {
      auto finder = std::make_unique<YStringFinder>(terms[t], YStringFinder::kIgnoreCase);
      added->Add(finder.get());
      finder.release();
    }
  }
}

bool YSearchQuery::Matches(const YString& text) const noexcept {
  if (groups_.Count() == 0) return true;
  for (int32_t g = 0; g < groups_.Count(); ++g) {
    const YSearchGroup* group = groups_[g];
    if (group == nullptr) continue;
    bool all = true;
    for (int32_t f = 0; f < group->Count() && all; ++f) {
      const YStringFinder* finder = (*group)[f];
      // A null finder counts as found, whereas a null group is passed over and matches nothing.
      all = finder == nullptr || finder->Find(text, 0) >= 0;
    }
    if (all) return true;
  }
  return false;
}
