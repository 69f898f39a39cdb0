/*
 * Builds, edits, searches, compares and tears down settings trees whose items are doubly linked
 * under their parent. Insertions go through LinkLast and removals of single items through Unlink,
 * while DestroyChain takes whole subtrees apart and hands their records back to the shared pool.
 * Copies are first built under a scratch root and then moved over by TakeSubitems, so replacing
 * content from inside the same tree works. HasAttribute and HasSubitem remember their hit for a
 * following GetAttribute or GetCachedSubitem, and the removal paths drop such a remembered pointer
 * before its target goes away. The iterators at the end walk the same links and own nothing.
 */
#include "core/settings/YXMLItem.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/text/YAccentFolding.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/containers/YStringMap.h"

namespace {

[[noreturn]] void ThrowInvalidOperation() {
  throw YException(YString("Invalid settings tree operation."), kErrorInvalidArgument);
}

// Folded, ASCII case-insensitive comparison of count units of two texts of any storage kinds.
template <int N, int M>
int32_t CompareFolded(const YStringStorage<N>& a, const YStringStorage<M>& b, int32_t count) noexcept {
  // A count of zero compares equal, which is what lets an empty prefix match in BeginsWith.
  if (count <= 0) return 0;
  // Each text may be held in 8-bit or 16-bit units, so the pair picks one of four routines and
  // neither text has to be converted.
  if (a.Is8Bit()) {
    return b.Is8Bit() ? CompareTextFoldedAA(a.Data8(), b.Data8(), count) : CompareTextFoldedAW(a.Data8(), b.Data16(), count);
  }
  return b.Is8Bit() ? CompareTextFoldedWA(a.Data16(), b.Data8(), count) : CompareTextFoldedWW(a.Data16(), b.Data16(), count);
}

// Whole-text comparison: walking to the longer length meets the shorter text's terminating zero.
int32_t CompareNames(const YString& a, const YString& b) noexcept {
  return CompareFolded(a, b, a.Length() > b.Length() ? a.Length() : b.Length());
}

// The length test comes first so that the comparison stays within name. An empty prefix matches
// every name, and a prefix longer than the name matches none.
bool BeginsWith(const YString& name, const YString& prefix) noexcept {
  return name.Length() >= prefix.Length() && CompareFolded(name, prefix, prefix.Length()) == 0;
}

}  // namespace

// Used by maps whose values are settings trees.
void DestroyXMLTree(YXMLItem* root) noexcept { YXMLItem::DestroyTree(root); }

// ---- YXMLItemPool ----

namespace {
// Priority 101 constructs the reaper before the image's globals of default priority, and so
// destroys it after them. Trees held by such globals can then still return their records during
// shutdown.
[[gnu::init_priority(101)]] YRecordPoolReaper gItemPoolReaper;
}  // namespace

YRecordPool& YXMLItemPool::Pool() {
  // The local static is a plain pointer, so leaving it has no destructor effect of its own; the
  // same pointer is stored in the reaper, which is how the reaper gets at the pool. The
  // initialization runs once even when several threads arrive together.
  static YRecordPool* pool = gItemPoolReaper.pool = new YRecordPool(sizeof(YXMLItem), kChunkSize);
  return *pool;
}

void* YXMLItemPool::Allocate() { return Pool().Allocate(); }

void YXMLItemPool::Release(void* record) { Pool().Release(record); }

// ---- life cycle ----

YXMLItem::YXMLItem(const YXMLItem& source) { Assign(source); }

// The subitems are detached before DestroyChain runs, so the chain is torn down in its loop and
// not by nested destructors. When DestroyChain itself calls this destructor, the list is already
// empty and DestroyChain returns at once.
YXMLItem::~YXMLItem() {
  attributes_.Clear();
  attributeCache_ = nullptr;
  value_.Clear();
  name_ = YString();
  YXMLItem* first = subitems_.first;
  subitems_ = List();
  subitemCache_ = nullptr;
  DestroyChain(first);
}

YXMLItem* YXMLItem::CreateRoot(const YString& name) {
  void* memory = YXMLItemPool::Allocate();
  return new (memory) YXMLItem(PoolTag(), name);  // cannot throw
}

void YXMLItem::DestroyTree(YXMLItem* root) noexcept {
  if (root == nullptr) return;
  // An item with a parent goes through RemoveSubitem so that the sibling links, the count and the
  // caches above it stay right.
  if (root->parent_ != nullptr) {
    root->parent_->RemoveSubitem(root, YSubitemRemoval::Destroy);
  } else if (root->pooled_) {
    // DestroyChain follows next_, so the link is cut to make the chain consist of this root alone.
    root->next_ = nullptr;
    DestroyChain(root);
  } else {
    // The storage of a root from outside the pool belongs to its creator, so its content goes but
    // the object stays usable.
    root->Clear();
  }
}

YXMLItem* YXMLItem::CreateCopy(const YXMLItem& source) {
  YXMLItem* item = CreateRoot(source.name_);
  // The copy is not linked to anything yet, so if a value or attribute fails to copy, nobody else
  // could return it to the pool.
  try {
    item->value_.Assign(source.value_);
    item->attributes_.Assign(source.attributes_);
  } catch (...) {
    DestroyTree(item);
    throw;
  }
  return item;
}

void YXMLItem::DestroyChain(YXMLItem* first) noexcept {
  // Each item's subitems are spliced into the chain right after it, so the whole subtree is torn
  // down in one loop, whatever its depth.
  YXMLItem* item = first;
  while (item != nullptr) {
    // For a chain A, B where A holds X and Y, Y is linked to B and A to X, giving A, X, Y, B.
    // Nothing is allocated, and A's list is emptied so that its destructor finds no subitems.
    if (item->subitems_.first != nullptr) {
      item->subitems_.last->next_ = item->next_;
      item->next_ = item->subitems_.first;
      item->subitems_ = List();
    }
    // Read after the splice, so that it leads to the first subitem, and before the destructor ends
    // the item's life.
    YXMLItem* next = item->next_;
    item->~YXMLItem();  // no subitems left: attributes, value and name only
    try {
      YXMLItemPool::Release(item);
    } catch (...) {
      // Waiting for the pool's lock does not fail; a broken lock costs this record only.
    }
    item = next;
  }
}

// Overwrites all three links of item without looking at them, so item must be on no list, or on
// one that has already been given up, as in TakeSubitems.
void YXMLItem::LinkLast(YXMLItem* item) noexcept {
  item->parent_ = this;
  item->next_ = nullptr;
  item->previous_ = subitems_.last;
  if (subitems_.last != nullptr) {
    subitems_.last->next_ = item;
  } else {
    subitems_.first = item;
  }
  subitems_.last = item;
  ++subitems_.count;
}

// The item must be a direct subitem of this one, because the ends and the count of this list are
// adjusted. It leaves with null links, which makes it a root and stops DestroyChain from running
// on into its former siblings.
void YXMLItem::Unlink(YXMLItem* item) noexcept {
  ForgetCachesInto(item);
  if (item->previous_ != nullptr) {
    item->previous_->next_ = item->next_;
  } else {
    subitems_.first = item->next_;
  }
  if (item->next_ != nullptr) {
    item->next_->previous_ = item->previous_;
  } else {
    subitems_.last = item->previous_;
  }
  item->previous_ = item->next_ = item->parent_ = nullptr;
  --subitems_.count;
}

// HasSubitemRecursive can cache an item many levels down, so every ancestor may hold a pointer
// into the subtree, not just the parent. If the root has cached D below A and A is removed, the
// climb from D meets A and the root's cache is dropped.
void YXMLItem::ForgetCachesInto(const YXMLItem* subtree) noexcept {
  for (YXMLItem* holder = this; holder != nullptr; holder = holder->parent_) {
    // A cache points at a descendant of its holder: climb from it to the holder.
    for (const YXMLItem* p = holder->subitemCache_; p != nullptr && p != holder; p = p->parent_) {
      if (p == subtree) {
        holder->subitemCache_ = nullptr;
        break;
      }
    }
  }
}

// Must run while the subitems are alive and still linked to this item, since the climb reads their
// parent links.
void YXMLItem::ForgetCachesBelow() noexcept {
  subitemCache_ = nullptr;
  for (YXMLItem* holder = parent_; holder != nullptr; holder = holder->parent_) {
    for (const YXMLItem* p = holder->subitemCache_; p != nullptr && p != holder; p = p->parent_) {
      // Testing for a child of this item, not for the item itself, keeps an ancestor's cache that
      // points at this item, which stays in the tree.
      if (p->parent_ == this) {
        holder->subitemCache_ = nullptr;
        break;
      }
    }
  }
}

void YXMLItem::CopySubitemsFrom(const YXMLItem& source) {
  // Pre-order walk of the source with the matching parent on the copy's side.
  const YXMLItem* s = source.subitems_.first;
  YXMLItem* parent = this;
  while (s != nullptr) {
    // Each copy is linked as soon as it is made, so if a later one throws, the earlier ones belong
    // to the scratch root and are destroyed with it.
    YXMLItem* copy = CreateCopy(*s);
    parent->LinkLast(copy);
    if (s->subitems_.first != nullptr) {
      parent = copy;
      s = s->subitems_.first;
      continue;
    }
    // Climbs until an item with a next sibling is found, moving the copy's parent up in step. For
    // A holding X, followed by B, finishing X climbs to A and sets parent back to this, so B is
    // copied beside A. Reaching source ends the walk before source's own siblings are touched.
    while (s != nullptr && s->next_ == nullptr) {
      s = s->parent_;
      if (s == &source) {
        s = nullptr;
      } else {
        parent = parent->parent_;
      }
    }
    if (s != nullptr) s = s->next_;
  }
}

// Moves the items by relinking them, without allocating, so it cannot fail. Caches inside the
// moved items stay valid because the objects remain the same.
void YXMLItem::TakeSubitems(YXMLItem& other) noexcept {
  YXMLItem* item = other.subitems_.first;
  other.ForgetCachesBelow();
  other.subitems_ = List();
  while (item != nullptr) {
    // LinkLast clears next_, so the following item has to be fetched first.
    YXMLItem* next = item->next_;
    LinkLast(item);
    item = next;
  }
}

void YXMLItem::Clear() noexcept {
  value_.Clear();
  attributes_.Clear();
  attributeCache_ = nullptr;
  RemoveAllSubitems();
  flags_ = 0;
}

void YXMLItem::Assign(const YXMLItem& source) {
  if (this == &source) return;
  // Everything is copied into a scratch root first: source may be part of what is replaced, and a
  // failed copy must leave this item as it was.
  YXMLItem scratch(source.name_);
  scratch.value_.Assign(source.value_);
  scratch.attributes_.Assign(source.attributes_);
  scratch.CopySubitemsFrom(source);
  // From here on source is not read again: if it was a descendant, Clear destroys it. Clear also
  // resets the flags, which are not taken from source.
  Clear();
  name_ = std::move(scratch.name_);
  value_ = std::move(scratch.value_);
  attributes_ = std::move(scratch.attributes_);
  TakeSubitems(scratch);
}

void YXMLItem::Merge(const YXMLItem& source) {
  YXMLItem scratch;
  // The copies are complete before this item's list changes, so merging an item with itself ends:
  // subitems A, B become A, B, A, B.
  scratch.CopySubitemsFrom(source);
  // When source repeats a name, the later value wins: x=1 and x=2 merged into an item without x
  // leave a single x=2. Run on the item itself, the loop would overwrite the first x with 2, so it
  // is skipped.
  if (&source != this) {
    for (const YXMLAttribute* r = source.attributes_.GetFirst(); r != nullptr; r = r->GetNext()) {
      SetAttribute(r->GetName(), r->GetValue());
    }
  }
  TakeSubitems(scratch);
}

void YXMLItem::Remove() {
  if (parent_ != nullptr) {
    parent_->RemoveSubitem(this, YSubitemRemoval::Destroy);
  } else {
    Clear();
  }
}

// ---- value ----

void YXMLItem::SetBinaryValue(const void* data, int64_t length, bool compress) {
  if (length > 0) {
    value_.SetBuffer(data, length, compress);
  } else {
    value_.Clear();
  }
}

void YXMLItem::WriteBinaryValue(YStream& stream, bool compressed) const {
  // This return comes before the Seek, so with an empty value the stream's position is left alone
  // as well.
  if (value_.IsEmpty()) return;
  value_.WriteBytes(stream, compressed, true, INT64_MAX);
  stream.Seek(0, kSeekStart);
}

int32_t YXMLItem::GetBinaryValue(void* destination, int32_t length, bool compressed, int32_t mode) const {
  if (length < 0) length = 0;
  auto* block = static_cast<uint8_t*>(destination);
  if (value_.IsEmpty()) {
    // An empty value is no error even in exact mode: it gives 0 and leaves the block untouched.
    if (length > 0 && mode != kBinaryExact) std::memset(block, 0, static_cast<size_t>(length));
    return 0;
  }
  int64_t n;
  try {
    YMemoryStream stream;
    // The stream lies directly over the caller's block, so a failure part way may leave some bytes
    // written. That is why the handler below zeroes the whole block, not just its end.
    stream.AttachMemory(block, length);
    n = value_.WriteBytes(stream, compressed, true, length);
  } catch (const YException&) {
    // Only YException is turned into a zeroed block; other exceptions pass in every mode.
    if (mode == kBinaryExact) throw;
    if (length > 0) std::memset(block, 0, static_cast<size_t>(length));
    return 0;
  }
  // With length 8 and a value of 5 bytes, exact mode throws, kBinaryKeepRest leaves bytes 5 to 7
  // as they were, and kBinaryZeroRest clears those three.
  if (n < length) {
    if (mode == kBinaryExact) throw YException(YString("Value doesn't have correct format."), kErrorGeneral);
    if (mode != kBinaryKeepRest) std::memset(block + n, 0, static_cast<size_t>(length - n));
  }
  return static_cast<int32_t>(n);
}

// ---- attributes ----

void YXMLItem::SetAttribute(const YHashedName& name, const YVariant& value) {
  if (YXMLAttribute* record = attributes_.Find(name)) {
    record->GetValue().Assign(value);
  } else {
    attributes_.Add(name, value);
  }
}

void YXMLItem::AppendAttribute(const YHashedName& name, const YVariant& value) { attributes_.Add(name, value); }

void YXMLItem::TakeAttributes(YXMLAttributeList& pending) noexcept { attributes_.TakeAll(pending); }

bool YXMLItem::HasAttribute(const YHashedName& name) noexcept {
  attributeCache_ = attributes_.Find(name);
  return attributeCache_ != nullptr;
}

YVariant& YXMLItem::GetAttribute() {
  if (attributeCache_ == nullptr) {
    throw YException(YString("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed."),
                     kErrorGeneral);
  }
  return attributeCache_->GetValue();
}

YVariant& YXMLItem::GetRequiredAttribute(const YHashedName& name) {
  YXMLAttribute* record = attributes_.Find(name);
  if (record == nullptr) {
    throw YException::FromFormat(YString(), YFormat("Could not find required attribute ({0}).").AddString(YString(name.GetName())));
  }
  return record->GetValue();
}

YString YXMLItem::GetAttributeText(const YHashedName& name, const YString& defaultText) const {
  const YXMLAttribute* record = attributes_.Find(name);
  return record != nullptr ? record->GetValue().ToString() : defaultText;
}

void YXMLItem::RemoveAttribute(const YHashedName& name) noexcept {
  if (YXMLAttribute* record = attributes_.Find(name)) UnlinkAttribute(record, false);
}

void YXMLItem::UnlinkAttribute(YXMLAttribute* record, bool keep) noexcept {
  // The cache is dropped before the record can be deleted; otherwise a later GetAttribute would
  // hand out a value that no longer exists. A kept record is forgotten too, as it no longer
  // belongs to this item.
  if (attributeCache_ == record) attributeCache_ = nullptr;
  attributes_.Unlink(record);
  if (!keep) YXMLAttribute::Delete(record);
}

// ---- subitems ----

bool YXMLItem::NamesMatch(const YString& a, const YString& b) noexcept {
  // Folding maps unit to unit, so texts of different lengths never match.
  return a.Length() == b.Length() && CompareFolded(a, b, a.Length()) == 0;
}

YXMLItem* YXMLItem::FindSubitem(const YString& name) const noexcept {
  for (YXMLItem* item = subitems_.first; item != nullptr; item = item->next_) {
    if (NamesMatch(item->name_, name)) return item;
  }
  return nullptr;
}

bool YXMLItem::HasSubitem(const YString& name) noexcept {
  // A miss overwrites an earlier hit with null, so GetCachedSubitem throws instead of returning
  // the result of an older search.
  subitemCache_ = FindSubitem(name);
  return subitemCache_ != nullptr;
}

// Goes down first, then climbs until some level has a next sibling. For top holding A and B, with
// X under A, the order is A, X, B, null. The loop tests for top before looking at next_, so top's
// own siblings are not entered.
YXMLItem* YXMLItem::NextInTree(const YXMLItem* item, const YXMLItem* top) noexcept {
  if (item->subitems_.first != nullptr) return item->subitems_.first;
  while (item != top && item != nullptr) {
    if (item->next_ != nullptr) return item->next_;
    item = item->parent_;
  }
  return nullptr;
}

bool YXMLItem::HasSubitemRecursive(const YString& name) noexcept {
  subitemCache_ = nullptr;
  // The walk starts at the first subitem, so this item's own name is not tested.
  for (YXMLItem* item = subitems_.first; item != nullptr; item = NextInTree(item, this)) {
    if (NamesMatch(item->name_, name)) {
      subitemCache_ = item;
      return true;
    }
  }
  return false;
}

YXMLItem& YXMLItem::GetCachedSubitem() {
  if (subitemCache_ == nullptr) {
    throw YException(YString("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed."),
                     kErrorGeneral);
  }
  return *subitemCache_;
}

YXMLItem& YXMLItem::AppendSubitem(const YString& name) {
  YXMLItem* item = CreateRoot(name);
  LinkLast(item);
  return *item;
}

YXMLItem& YXMLItem::GetSubitem(const YString& name) {
  if (YXMLItem* item = FindSubitem(name)) return *item;
  return AppendSubitem(name);
}

YXMLItem& YXMLItem::GetRequiredSubitem(const YString& name) {
  if (YXMLItem* item = FindSubitem(name)) return *item;
  throw YException::FromFormat(YString(), YFormat("Could not find required subitem ({0}).").AddString(name));
}

YXMLItem* YXMLItem::FindSubitemWithAttribute(const YString& name, const YString& attributeName, const YVariant& value) {
  // The key is made once here and reused for every subitem the loop tests.
  const YHashedName key(attributeName);
  for (YXMLItem* item = subitems_.first; item != nullptr; item = item->next_) {
    if (!NamesMatch(item->name_, name)) continue;
    // HasAttribute sets the cache that GetAttribute reads, so on a match the caller can call
    // GetAttribute on the returned item without searching again.
    if (item->HasAttribute(key) && item->GetAttribute().Compare(value) == 0) return item;
  }
  return nullptr;
}

YXMLItem& YXMLItem::GetSubitemWithAttribute(const YString& name, const YString& attributeName, const YVariant& value) {
  if (YXMLItem* item = FindSubitemWithAttribute(name, attributeName, value)) return *item;
  YXMLItem* item = CreateRoot(name);
  // The attribute is set before the item is linked, so a failure leaves this tree without a
  // half-built subitem.
  try {
    item->SetAttribute(YHashedName(attributeName), value);
  } catch (...) {
    DestroyTree(item);
    throw;
  }
  LinkLast(item);
  return *item;
}

YXMLItem* YXMLItem::FindSubitemWithValue(const YString& name, const YString& text) const {
  const YVariant sought(text);
  for (YXMLItem* item = subitems_.first; item != nullptr; item = item->next_) {
    if (NamesMatch(item->name_, name) && item->value_.Compare(sought) == 0) return item;
  }
  return nullptr;
}

void YXMLItem::RemoveAllSubitems() noexcept {
  if (subitems_.first == nullptr) return;
  // Has to come before DestroyChain, because the cached pointers are followed upward through items
  // that are about to be destroyed.
  ForgetCachesBelow();
  YXMLItem* first = subitems_.first;
  subitems_ = List();
  DestroyChain(first);
}

void YXMLItem::RemoveSubitems(const YString& name) noexcept {
  YXMLItem* item = subitems_.first;
  while (item != nullptr) {
    // RemoveSubitem destroys the item, so its successor is read beforehand.
    YXMLItem* next = item->next_;
    if (NamesMatch(item->name_, name)) RemoveSubitem(item, YSubitemRemoval::Destroy);
    item = next;
  }
}

void YXMLItem::RemoveSubitem(YXMLItem* item, YSubitemRemoval removal) noexcept {
  Unlink(item);
  if (removal == YSubitemRemoval::Destroy) DestroyChain(item);
}

void YXMLItem::AdoptSubitem(YXMLItem* root) {
  // Null is refused as well. The item must come from the pool because DestroyChain returns every
  // item below a root to it, which would be wrong for a local or member object.
  if (root == nullptr || root->parent_ != nullptr || !root->pooled_) ThrowInvalidOperation();
  // Adopting this item or one of its ancestors would close a loop in the parent links, and the
  // climbs that end at a null parent would not finish.
  for (const YXMLItem* p = this; p != nullptr; p = p->parent_) {
    if (p == root) ThrowInvalidOperation();
  }
  LinkLast(root);
}

// ---- comparison ----

int32_t YXMLItem::CompareItem(const YXMLItem& a, const YXMLItem& b) {
  // A difference in counts gives 1 whichever side is larger, so the result tells equal from
  // unequal but is no sort order. Equal attribute counts also make it enough to look up a's
  // attributes in b, since each finds a different partner.
  if (a.attributes_.Count() != b.attributes_.Count() || a.subitems_.count != b.subitems_.count) return 1;
  int32_t c = CompareNames(a.name_, b.name_);
  if (c != 0) return c;
  c = a.value_.Compare(b.value_);
  if (c != 0) return c;
  for (const YXMLAttribute* r = a.attributes_.GetFirst(); r != nullptr; r = r->GetNext()) {
    // The k-th attribute of a name is matched with the k-th of that name on the other side, so that
    // repeated names (as files may hold them) compare each with its own counterpart.
    int32_t k = 0;
    // With a holding x=1, y=5, x=2, the second x gets k = 1. In b, the first x lowers k to 0
    // without matching and the second x is taken.
    for (const YXMLAttribute* q = a.attributes_.GetFirst(); q != r; q = q->GetNext()) {
      if (q->HasName(r->GetName())) ++k;
    }
    const YXMLAttribute* match = b.attributes_.GetFirst();
    for (; match != nullptr; match = match->GetNext()) {
      if (match->HasName(r->GetName()) && k-- == 0) break;
    }
    if (match == nullptr) return 1;
    c = r->GetValue().Compare(match->GetValue());
    if (c != 0) return c;
  }
  return 0;
}

int32_t YXMLItem::Compare(const YXMLItem& other) const {
  // Both trees are walked in pre-order side by side; equal subitem counts keep the walks aligned.
  const YXMLItem* a = this;
  const YXMLItem* b = &other;
  for (;;) {
    const int32_t c = CompareItem(*a, *b);
    if (c != 0) return c;
    if (a->subitems_.first != nullptr) {
      a = a->subitems_.first;
      b = b->subitems_.first;
      continue;
    }
    for (;;) {
      // Tested before next_, because the item being compared may itself have siblings, which are
      // not part of the comparison. Both sides climb the same number of levels, so b is back at
      // other at this point.
      if (a == this) return 0;
      if (a->next_ != nullptr) {
        a = a->next_;
        b = b->next_;
        break;
      }
      a = a->parent_;
      b = b->parent_;
    }
  }
}

// ---- iteration ----

void YXMLSubitemIterator::Begin(const YXMLItem& parent, const YString& name) noexcept {
  // Only a pointer to the parent is kept, so the parent must stay alive during the iteration.
  parent_ = &parent;
  current_ = nullptr;
  first_ = true;
  name_ = name;
}

template <bool Prefix>
bool YXMLSubitemIterator::Advance() noexcept {
  YXMLItem* item;
  if (first_) {
    first_ = false;
    // The list is read now, not at Begin, so an item removed in between is never visited.
    item = parent_ != nullptr ? parent_->GetFirstSubitem() : nullptr;
  } else {
    // The current item is read again here, so it must not be destroyed before the next call. One
    // that was unlinked but kept has no next sibling, and the iteration ends with it.
    item = current_ != nullptr ? current_->GetNext() : nullptr;
  }
  while (item != nullptr) {
    const bool match = Prefix ? BeginsWith(item->GetName(), name_) : YXMLItem::NamesMatch(item->GetName(), name_);
    if (match) break;
    item = item->GetNext();
  }
  // After the last match current_ is null and first_ is false, so further calls keep returning
  // false until Begin is called again.
  current_ = item;
  return item != nullptr;
}

bool YXMLSubitemIterator::Next() noexcept { return Advance<false>(); }

bool YXMLSubitemIterator::NextWithPrefix() noexcept { return Advance<true>(); }

void YXMLTreeWalker::Begin(YXMLItem& root) noexcept {
  root_ = &root;
  current_ = &root;
  first_ = true;
}

bool YXMLTreeWalker::Next() noexcept {
  if (first_) {
    // The first call delivers the root itself and moves nowhere.
    first_ = false;
    return current_ != nullptr;
  }
  if (current_ == nullptr) return false;
  // Subitems are looked up at the time of the call, so those appended below the current item
  // beforehand are visited too. The current item must still be alive and in the tree.
  current_ = YXMLItem::NextInTree(current_, root_);
  return current_ != nullptr;
}

void YXMLTreeWalker::Clear() noexcept {
  root_ = nullptr;
  current_ = nullptr;
  first_ = false;
}
