// The preset manager's operations on whole settings trees: sorting by an attribute, the two counts
// and the randomizer's merge. Like the rest of YXMLItem they never recurse on the call stack: trees
// built in code have no depth limit (only the readers have one).
#include <vector>

#include "core/containers/YMergeSort.h"
#include "core/containers/YStringArray.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YRandom.h"
#include "core/text/YSearchQuery.h"
#include "core/text/YShortString.h"

namespace {

bool DrawCoin() noexcept { return (YRandom::Draw() & 1) != 0; }
uint32_t DrawEighth() noexcept { return YRandom::Draw() & 7; }
bool DrawOneInThree() noexcept { return YRandom::Draw() % 3 == 0; }

}  // namespace

int32_t CompareXMLItemsByAttribute(const YString& attributeName, const YXMLItem& a, const YXMLItem& b) {
  const YHashedName name(attributeName);
  return CompareStringsFolded(a.GetAttributeText(name, YString()), b.GetAttributeText(name, YString()));
}

void YXMLItem::SortSubitems(const YString& attributeName) {
  if (subitems_.count < 2) return;
  // Exchanging neighbours would cost n^2 text look-ups for a reversed bank; a stable merge sort of
  // the texts, each read once, gives the same order (equal texts keep theirs).
  struct Entry {
    YString text;
    YXMLItem* item;
  };
  const YHashedName name(attributeName);
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(subitems_.count));
  for (YXMLItem* item = subitems_.first; item != nullptr; item = item->next_) {
    entries.push_back(Entry{item->GetAttributeText(name, YString()), item});
  }
  MergeSortArray(entries.data(), static_cast<int32_t>(entries.size()),
                 [](const Entry& right, const Entry& left) { return CompareStringsFolded(right.text, left.text) < 0; });
  // Nothing can fail from here on: the list is relinked in one go.
  YXMLItem* previous = nullptr;
  for (const Entry& entry : entries) {
    entry.item->previous_ = previous;
    if (previous != nullptr) previous->next_ = entry.item;
    previous = entry.item;
  }
  previous->next_ = nullptr;
  subitems_.first = entries.front().item;
  subitems_.last = previous;
}

int32_t CompareNameAttributes(const YXMLItem& a, const YXMLItem& b) { return CompareXMLItemsByAttribute(YString("Name"), a, b); }

void SortItemsByNameAttribute(YXMLItem** items, int32_t count) {
  if (count < 2) return;
  // The comparison may throw, and a merge sort cannot stop half-way without losing pointers: the
  // names are read first, each once, and only the finished order is written back.
  struct Entry {
    YString name;
    YXMLItem* item;
  };
  const YHashedName name(YString("Name"));
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) entries.push_back(Entry{items[i]->GetAttributeText(name, YString()), items[i]});
  MergeSortArray(entries.data(), count,
                 [](const Entry& right, const Entry& left) { return CompareStringsFolded(left.name, right.name) > 0; });
  for (int32_t i = 0; i < count; ++i) items[i] = entries[static_cast<size_t>(i)].item;
}

void YXMLItem::SwapWithNext(YXMLItem* item) noexcept {
  YXMLItem* next = item->next_;
  YXMLItem* before = item->previous_;
  YXMLItem* after = next->next_;
  if (before != nullptr) {
    before->next_ = next;
  } else {
    subitems_.first = next;
  }
  next->previous_ = before;
  next->next_ = item;
  item->previous_ = next;
  item->next_ = after;
  if (after != nullptr) {
    after->previous_ = item;
  } else {
    subitems_.last = item;
  }
}

void YXMLItem::SortSubitemsByName() noexcept {
  if (subitems_.count < 2) return;
  for (;;) {
    bool swapped = false;
    // Forward: a larger name keeps moving toward the end.
    for (YXMLItem* item = subitems_.first->next_; item != nullptr; item = item->next_) {
      YXMLItem* previous = item->previous_;
      if (CompareStringsFolded(previous->name_, item->name_) > 0) {
        SwapWithNext(previous);
        swapped = true;
        item = previous;
      }
    }
    if (!swapped) return;
    swapped = false;
    // Backward: a smaller name keeps moving toward the front.
    for (YXMLItem* item = subitems_.last->previous_; item != nullptr; item = item->previous_) {
      YXMLItem* next = item->next_;
      if (CompareStringsFolded(item->name_, next->name_) > 0) {
        SwapWithNext(item);
        swapped = true;
        item = next;
      }
    }
    if (!swapped) return;
  }
}

void YXMLItem::MoveSubitem(int32_t from, int32_t to) noexcept {
  if (from == to || subitems_.count < 2 || from < 0 || from >= subitems_.count) return;
  YXMLItem* item = subitems_.first;
  for (int32_t i = 0; i < from; ++i) item = item->next_;
  Unlink(item);
  // The cache holds the first subitem of a name, which the new order may change.
  subitemCache_ = nullptr;
  if (to >= subitems_.count) {
    LinkLast(item);
    return;
  }
  YXMLItem* before = subitems_.first;
  for (int32_t i = 0; i < to; ++i) before = before->next_;
  item->parent_ = this;
  item->next_ = before;
  item->previous_ = before->previous_;
  if (before->previous_ != nullptr) {
    before->previous_->next_ = item;
  } else {
    subitems_.first = item;
  }
  before->previous_ = item;
  ++subitems_.count;
}

int32_t YXMLItem::CountSubitemsRecursive(const YString& name) const noexcept {
  int32_t count = 0;
  for (const YXMLItem* item = subitems_.first; item != nullptr; item = NextInTree(item, this)) {
    if (NamesMatch(item->name_, name)) ++count;
  }
  return count;
}

int32_t YXMLItem::CountMatchingSubitems(const YString& name, const YString& attributeA, const YString& attributeB,
                                        const YSearchQuery& query) const {
  const YHashedName keyA(attributeA);
  const YHashedName keyB(attributeB);
  // A query without groups matches every text, so the texts need not be built.
  const bool everyText = query.GroupCount() == 0;
  int32_t count = 0;
  for (const YXMLItem* item = subitems_.first; item != nullptr; item = NextInTree(item, this)) {
    if (!NamesMatch(item->name_, name)) continue;
    if (everyText) {
      ++count;
      continue;
    }
    YString text = item->GetAttributeText(keyA, YString());
    text.AppendChar(u' ');
    text.Append(item->GetAttributeText(keyB, YString()));
    if (query.Matches(text)) ++count;
  }
  return count;
}

void YXMLItem::MergeRandomly(YXMLItem& other, MergeDepth depth) {
  for (const YXMLItem* p = this; p != nullptr; p = p->parent_) {
    if (p == &other) throw YException(YString("Invalid settings tree operation."), kErrorInvalidArgument);
  }
  for (const YXMLItem* p = other.parent_; p != nullptr; p = p->parent_) {
    if (p == this) throw YException(YString("Invalid settings tree operation."), kErrorInvalidArgument);
  }

  // One level of the merge: target takes from source; current is the subitem of target being
  // walked, partner its match in source while a nested level merges the two.
  struct Level {
    YXMLItem* target;
    YXMLItem* source;
    YXMLItem* current;
    YXMLItem* partner;
  };
  std::vector<Level> levels;

  auto begin = [&levels](YXMLItem& target, YXMLItem& source) {
    levels.push_back(Level{&target, &source, target.subitems_.first, nullptr});
    if (DrawCoin()) target.value_.Assign(source.value_);
  };
  // The rest of a level once its walk is done: source's unmatched subitems and its attributes.
  auto finish = [](YXMLItem& target, const YXMLItem& source) {
    for (const YXMLItem* s = source.subitems_.first; s != nullptr; s = s->next_) {
      if (DrawCoin()) target.LinkLast(CreateCopy(*s));
    }
    for (const YXMLAttribute* r = source.attributes_.GetFirst(); r != nullptr; r = r->GetNext()) {
      if (DrawOneInThree()) target.SetAttribute(r->GetName(), r->GetValue());
    }
  };

  begin(*this, other);
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.partner != nullptr) {
      // A nested level has just finished merging current with partner.
      level.source->RemoveSubitem(level.partner, YSubitemRemoval::Destroy);
      level.partner = nullptr;
      level.current = level.current->next_;
      continue;
    }
    YXMLItem* r = level.current;
    if (r == nullptr) {
      YXMLItem& target = *level.target;
      YXMLItem& source = *level.source;
      levels.pop_back();  // level is gone from here on
      finish(target, source);
      continue;
    }
    const bool twinFollows = r->next_ != nullptr && NamesMatch(r->next_->name_, r->name_);
    YXMLItem* match = level.source->FindSubitem(r->name_);
    if (match == nullptr) {
      level.current = r->next_;
      continue;
    }
    YXMLItem* next = nullptr;
    bool removed = false;
    const uint32_t d = DrawEighth();
    if (d == 1) {
      r->Assign(*match);
    } else if (d == 2 && twinFollows) {
      if (DrawCoin()) {
        next = r->next_;
        level.target->RemoveSubitem(r, YSubitemRemoval::Destroy);
        removed = true;
      } else {
        YXMLItem* copy = CreateRoot(match->name_);
        try {
          copy->Assign(*match);
        } catch (...) {
          DestroyTree(copy);
          throw;
        }
        level.target->LinkLast(copy);
      }
    } else if (d != 0 && depth == MergeDepth::Recursive) {
      level.partner = match;
      begin(*r, *match);  // may reallocate levels: level is not used again in this pass
      continue;
    }
    level.source->RemoveSubitem(match, YSubitemRemoval::Destroy);
    level.current = removed ? next : r->next_;
  }
}
