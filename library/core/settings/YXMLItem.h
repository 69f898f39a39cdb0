// YXMLItem: the settings tree. An item has a name, a value, an ordered list of attributes (hashed
// names with YVariant values) and an ordered list of subitems. Every saved state, preset and
// configuration is held as such a tree in memory.
//
// Ownership: a root is owned by whoever created it (a local, a member, or a pool root from
// CreateRoot, destroyed with DestroyTree). Every item below a root comes from YXMLItemPool and
// belongs to its parent's subitem list. Attribute records come from YXMLAttributePool.
//
// Name rules: subitem names match under the accent-folded, ASCII case-insensitive comparison;
// attribute names match when their hashes are equal and that comparison says equal (so ASCII case
// is ignored, accents are not). Searches walk from the first element and stop at the first match.
//
// A tree has no lock: one thread uses a tree at a time. Only the pools are shared between threads.
// Teardown, copies, searches and comparison walk the tree without recursion, so a tree of any
// depth is handled with a fixed amount of stack.
#pragma once

#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/containers/YRecordPool.h"
#include "core/text/YString.h"
#include "core/settings/YSettingsLimits.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"

class YStream;
class YTextWriter;  // the settings-file operations below
class YSearchQuery;  // CountMatchingSubitems

// The process-wide pool of items: records carved from 1 MiB chunks that are given back only when
// the image holding the pool goes (YRecordPoolReaper), and recycled last in, first out. Every call
// holds the pool's lock for one allocation or release.
class YXMLItemPool {
 public:
  static constexpr size_t kChunkSize = 1048576;
  static void* Allocate();
  static void Release(void* record);
  static YRecordPool& Pool();
};

// How a load of a settings tree ended (ParseText, LoadFromText, LoadFromStream, LoadFromFile).
// It tests true when the data had a form and the tree holds it. IsComplete tells a whole tree from
// text that ended while elements were still open: such text loads as far as it goes (stored files
// rely on it), and loaders of states and presets refuse it as a cut file.
//
//   const YLoadResult loaded = state.LoadFromStream(chunk);
//   if (!loaded.IsComplete()) return false;  // no form, or a cut file
class [[nodiscard]] YLoadResult {
 public:
  enum Outcome : int32_t {
    kNoForm = 0,    // the data matched no form (LoadFromStream, LoadFromFile): the tree is empty
    kComplete = 1,  // the root element closed
    kCut = 2,       // text that ended with elements open: the tree holds what was read
  };

  constexpr YLoadResult(Outcome outcome) noexcept : outcome_(outcome) {}

  constexpr explicit operator bool() const noexcept { return outcome_ != kNoForm; }
  constexpr bool IsComplete() const noexcept { return outcome_ == kComplete; }
  constexpr Outcome GetOutcome() const noexcept { return outcome_; }

 private:
  Outcome outcome_;
};

// What RemoveSubitem does with the item it unlinks: destroys it, or keeps it as a pool root the
// caller owns.
enum class YSubitemRemoval : uint8_t { Destroy, Keep };
// Whether SaveToStream writes the tree plain or zlib-compressed.
enum class YXMLCompression : uint8_t { None, Zlib };

class YXMLItem {
 public:
  // Bits of the flags byte, owned by the code that saves or applies a tree.
  static constexpr uint8_t kFlagSaving = 1;       // store routines save into the tree (else they load)
  static constexpr uint8_t kFlagRandomizing = 2;  // the preset randomizer is applying the tree
  // On a root: the exclusion mark of preset trees; only parameters with StoreAlways store themselves.
  static constexpr uint8_t kFlagExcludeParameters = 4;
  static constexpr uint8_t kFlagPresetTree = 8;   // on a root: the tree was read from a preset (envelopes map ranges)
  // On a root: an undo step is being restored; parameter stores load only those that take part in
  // restores.
  static constexpr uint8_t kFlagUndoRestore = 16;

  // Modes of GetBinaryValue when the value gives fewer bytes than asked.
  enum BinaryMode : int32_t {
    kBinaryExact = 0,      // throw "Value doesn't have correct format."; exceptions pass
    kBinaryKeepRest = 1,   // leave the rest of the block as it was; failures give a zeroed block
    kBinaryZeroRest = 2,   // zero the rest of the block; failures give a zeroed block
  };

  // An empty root (no name, the empty string as value).
  YXMLItem() noexcept = default;
  explicit YXMLItem(const YString& name) noexcept : name_(name) {}
  // A root holding a deep copy of source's name, value, attributes and subitems (no flags).
  YXMLItem(const YXMLItem& source);
  YXMLItem& operator=(const YXMLItem& source) {
    Assign(source);
    return *this;
  }
  YXMLItem(YXMLItem&&) = delete;
  YXMLItem& operator=(YXMLItem&&) = delete;
  // Tears the item down: attributes, value, name, then every subitem (returned to the pool).
  ~YXMLItem();

  // A root taken from the item pool, for owners that keep trees by pointer (maps of trees).
  static YXMLItem* CreateRoot(const YString& name);
  // Destroys a tree from CreateRoot and returns its root to the pool. An item with a parent is
  // removed from it; a root that did not come from the pool is only emptied. Null is ignored.
  static void DestroyTree(YXMLItem* root) noexcept;

  // ---- life cycle of the content ----

  // Value, attributes and subitems dropped, both caches and the flags cleared; the name and the
  // item's place in its parent stay.
  void Clear() noexcept;
  // Becomes a copy of source: name, value, attributes and a deep copy of its subitems (flags are
  // not copied). Source may be this item, an ancestor or a descendant. On a throw this item is
  // unchanged.
  void Assign(const YXMLItem& source);
  // SetAttribute for every attribute of source, in its order; then deep copies of all of source's
  // subitems are appended after this item's own. Source may lie inside this tree.
  void Merge(const YXMLItem& source);
  // An item with a parent is unlinked, destroyed and returned to the pool (the object is gone
  // afterwards); a root is emptied (Clear) and stays with its owner.
  void Remove();

  // ---- name, value, flags ----

  const YString& GetName() const noexcept { return name_; }
  void SetName(const YString& name) noexcept { name_ = name; }
  YVariant& GetValue() noexcept { return value_; }
  const YVariant& GetValue() const noexcept { return value_; }
  void SetValue(const YVariant& value) { value_.Assign(value); }

  uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t flags) noexcept { flags_ = flags; }
  bool IsSaving() const noexcept { return (flags_ & kFlagSaving) != 0; }
  void SetSaving(bool saving) noexcept { flags_ = saving ? (flags_ | kFlagSaving) : (flags_ & ~kFlagSaving); }

  // length above 0: the value becomes a buffer holding a copy of the bytes (zlib-compressed with
  // compress); otherwise the empty string.
  void SetBinaryValue(const void* data, int64_t length, bool compress);
  // The value's bytes (a buffer's, inflated when compressed; a string's decoded from "$"+Base64 or
  // hexadecimal text, inflated when compressed is set) into stream, which is then rewound. An
  // empty value writes nothing.
  void WriteBinaryValue(YStream& stream, bool compressed) const;
  // At most length of the value's bytes into destination; returns how many. See BinaryMode for a
  // value that gives fewer bytes; an empty value gives 0 (and a zeroed block in modes 1 and 2).
  int32_t GetBinaryValue(void* destination, int32_t length, bool compressed, int32_t mode) const;

  // ---- attributes ----

  // The first attribute of that name gets a copy of value; without one, a new record is appended.
  // The attribute cache is not touched.
  void SetAttribute(const YHashedName& name, const YVariant& value);
  // Appends a record even when the name exists (readers keep every attribute they read).
  void AppendAttribute(const YHashedName& name, const YVariant& value);
  // Moves every record of pending, in order, to the end of the attribute list.
  void TakeAttributes(YXMLAttributeList& pending) noexcept;
  // True when an attribute of that name exists; the attribute cache holds the first match or null.
  bool HasAttribute(const YHashedName& name) noexcept;
  // The value of the cached attribute; throws "There is no attribute in the cache. Previous call
  // to HasAttribute probably did not succeed." when the last search missed.
  YVariant& GetAttribute();
  // The value of the first attribute of that name; throws "Could not find required attribute
  // (name)." without one. The cache is neither used nor set.
  YVariant& GetRequiredAttribute(const YHashedName& name);
  // The first matching attribute's value as text, else a copy of defaultText.
  YString GetAttributeText(const YHashedName& name, const YString& defaultText) const;
  // The first attribute of that name, or null (cache untouched).
  YXMLAttribute* FindAttribute(const YHashedName& name) const noexcept { return attributes_.Find(name); }
  // Unlinks and destroys the first attribute of that name; nothing when there is none.
  void RemoveAttribute(const YHashedName& name) noexcept;
  // Unlinks a record of this item; unless keep, destroys it (with keep it becomes the caller's).
  void UnlinkAttribute(YXMLAttribute* record, bool keep) noexcept;
  const YXMLAttributeList& GetAttributes() const noexcept { return attributes_; }
  int32_t GetAttributeCount() const noexcept { return attributes_.Count(); }

  // ---- subitems ----

  // True when a subitem of that name exists; the subitem cache holds the first match or null.
  bool HasSubitem(const YString& name) noexcept;
  // True when any descendant has that name (the first in pre-order); the cache holds it or null.
  bool HasSubitemRecursive(const YString& name) noexcept;
  // The cached subitem; throws "There is no subitem in the cache. Previous call to HasSubItem
  // probably did not succeed." when the last search missed.
  YXMLItem& GetCachedSubitem();
  YXMLItem* FindSubitem(const YString& name) const noexcept;
  // The first subitem of that name, created (appended) when there is none.
  YXMLItem& GetSubitem(const YString& name);
  // The first subitem of that name; throws "Could not find required subitem (name)." without one.
  YXMLItem& GetRequiredSubitem(const YString& name);
  // The first subitem of that name whose first attribute of attributeName compares equal to value
  // (YVariant::Compare gives 0), or null. Each subitem of that name is left with its attribute
  // cache on that attribute (or null).
  YXMLItem* FindSubitemWithAttribute(const YString& name, const YString& attributeName, const YVariant& value);
  // As FindSubitemWithAttribute; without a match a new subitem of that name with the attribute is
  // appended.
  YXMLItem& GetSubitemWithAttribute(const YString& name, const YString& attributeName, const YVariant& value);
  // The first subitem of that name whose value compares equal to text as a string, or null.
  YXMLItem* FindSubitemWithValue(const YString& name, const YString& text) const;
  // Appends a new, empty subitem of that name (even when the name exists) and returns it.
  YXMLItem& AppendSubitem(const YString& name);
  // Every subitem destroyed and returned to the pool.
  void RemoveAllSubitems() noexcept;
  // Every subitem of that name removed and destroyed; the others keep their order.
  void RemoveSubitems(const YString& name) noexcept;
  // Unlinks a subitem of this item; unless keep it is destroyed and returned to the pool. With keep
  // it becomes a pool root owned by the caller (DestroyTree or AdoptSubitem).
  void RemoveSubitem(YXMLItem* item, YSubitemRemoval removal) noexcept;
  // Appends a pool root (from CreateRoot, or kept by RemoveSubitem) as the last subitem. Throws
  // "Invalid settings tree operation." for an item that has a parent, did not come from the pool,
  // or is this item or one of its ancestors.
  void AdoptSubitem(YXMLItem* root);

  YXMLItem* GetParent() const noexcept { return parent_; }
  // The top of the tree holding this item (the item itself for a root).
  const YXMLItem& GetRoot() const noexcept {
    const YXMLItem* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    return *root;
  }
  // The tree this item belongs to was read from a preset (its root carries kFlagPresetTree).
  bool IsInPresetTree() const noexcept { return (GetRoot().GetFlags() & kFlagPresetTree) != 0; }

  YXMLItem* GetNext() const noexcept { return next_; }
  YXMLItem* GetPrevious() const noexcept { return previous_; }
  YXMLItem* GetFirstSubitem() const noexcept { return subitems_.first; }
  YXMLItem* GetLastSubitem() const noexcept { return subitems_.last; }
  int32_t GetSubitemCount() const noexcept { return subitems_.count; }
  bool IsFromPool() const noexcept { return pooled_; }

  // The item after item in pre-order within the subtree of top, or null at its end.
  static YXMLItem* NextInTree(const YXMLItem* item, const YXMLItem* top) noexcept;

  // ---- text XML, YBX, loading and saving (YXMLReader.cpp, YXMLWriter.cpp, YBXFormat.cpp,
  //      YSettingsFile.cpp; see YSettingsFile.h) ----

  // Every load below is bounded by limits (see YSettingsLimits.h): data that goes past one throws
  // and leaves the item empty, as does running out of memory.
  //
  // Empties the item (its name too) and reads text XML into it, up to where the root element closes
  // or the stream ends (a Read of 0 bytes); kCut when it ended with elements open. Syntax errors and
  // any exception of the stream pass, and leave the item empty.
  [[nodiscard]] YLoadResult ParseText(YStream& stream, const YSettingsLimits& limits = YSettingsLimits::Default());
  // The tree as text XML, indented or compact; with compress, zlib data of the compact form.
  void SaveAsText(YStream& stream, bool compress, bool compact) const;
  // The YBX commands of the item and its subtree; depth 0 is a root (ended by '~').
  void SaveYBX(YTextWriter& writer, int32_t depth) const;
  // Empties the item and reads raw YBX (magic and commands) from the stream; a failure (the format's
  // or the stream's) passes and leaves the item empty.
  void ReadYBXStream(YStream& stream, const YSettingsLimits& limits = YSettingsLimits::Default());
  // Replays YBX commands from offset into this empty root; returns the offset after '~'. The
  // limits on items, attributes and texts apply (the block is already in memory).
  int64_t ReadYBXCommands(const YBuffer& data, int64_t offset, const YSettingsLimits& limits = YSettingsLimits::Default());
  // From the stream's position: compressed YBX when the first bytes are a zlib header, else raw YBX.
  // The chosen reader's errors pass and leave the item empty.
  void LoadYBX(YStream& stream, const YSettingsLimits& limits = YSettingsLimits::Default());
  // YBX (text XML while "DisableYBX" is on), zlib-compressed with YXMLCompression::Zlib.
  void SaveToStream(YStream& stream, YXMLCompression compression) const;
  // Staged in memory, written to a sibling temporary file, renamed over the target.
  void SaveToFile(const YString& path, bool compress) const;
  void SaveToTextFile(const YString& path, bool compress) const;
  // "$" and Base64 of the compressed tree (the clipboard form).
  YString SaveToEncodedText() const;
  // Picks the form by the first bytes (compressed YBX or text, raw YBX, "$" line, text; see
  // YSettingsFile.h). Data that matches no form, or does not load as the form it announces, gives
  // kNoForm (false) and an empty item; an exception of the stream passes and leaves the item empty,
  // and so do a limit that is reached and running out of memory (they are not "no form").
  [[nodiscard]] YLoadResult LoadFromStream(YStream& stream, const YSettingsLimits& limits = YSettingsLimits::Default());
  // From the stream's position: compressed text XML when the first bytes are a zlib header, else
  // text XML. The chosen reader's errors and the stream's exceptions pass and leave the item empty.
  [[nodiscard]] YLoadResult LoadFromText(YStream& stream, const YSettingsLimits& limits = YSettingsLimits::Default());
  // LoadFromStream on the file; a missing or unreadable file throws.
  [[nodiscard]] YLoadResult LoadFromFile(const YString& path, const YSettingsLimits& limits = YSettingsLimits::Default());

  // ---- comparison ----

  // 0 when the two subtrees are equal: same counts, names (folded), values (YVariant::Compare),
  // attributes (matched by name in any order; the k-th of a name with the k-th of that name) and
  // subitems pairwise in order. Non-zero otherwise.
  int32_t Compare(const YXMLItem& other) const;

  // True when the names match under the folded, case-insensitive comparison.
  static bool NamesMatch(const YString& a, const YString& b) noexcept;

  // ---- tree utilities for presets (YXMLItemUtilities.cpp) ----
  //
  //   YSearchQuery query;
  //   query.Compile(YString("warm&pad"));
  //   bank.SortSubitems(YString("name"));
  //   const int32_t shown = bank.CountMatchingSubitems(YString("preset"), YString("name"), YString("info"), query);

  // How far MergeRandomly mixes: the subitems of this item only, or every level where partners meet.
  enum class MergeDepth : uint8_t { TopLevel, Recursive };

  // Reorders the subitems, stably, by the text of their attribute attributeName (CompareXMLItemsByAttribute
  // order: folded, ASCII case ignored; a missing attribute sorts as empty text). The items stay the
  // same objects. A value that cannot be shown as text throws before anything moves.
  void SortSubitems(const YString& attributeName);
  // Reorders the subitems by element name (CompareRangeNoCase over the whole names), stably and in
  // place: neighbours are exchanged in passes forward and backward until a pass exchanges none, so
  // a list that is already sorted costs one pass and a reversed one n^2 / 2 comparisons. Fewer than
  // two subitems change nothing. The items stay the same objects; nothing is allocated.
  void SortSubitemsByName() noexcept;
  // Moves the subitem at index from so that it ends up at index to: to 0 or below makes it the
  // first subitem, to at or past the last index the last one. Equal indices, fewer than two
  // subitems or a from outside the list change nothing. The items stay the same objects.
  void MoveSubitem(int32_t from, int32_t to) noexcept;
  // Descendants at any depth (this item excluded) whose name matches, below matching ones too.
  [[nodiscard]] int32_t CountSubitemsRecursive(const YString& name) const noexcept;
  // Descendants at any depth whose name matches and whose search text (the text of attributeA, one
  // space, the text of attributeB; a missing attribute gives empty text) matches query.
  [[nodiscard]] int32_t CountMatchingSubitems(const YString& name, const YString& attributeA, const YString& attributeB,
                                              const YSearchQuery& query) const;
  // Mixes other into this tree by draws from the shared random state (YRandom), in this order:
  //   a coin: this item's value becomes a copy of other's;
  //   for each subitem r, in order, with m the first subitem of other of r's name (r without one is
  //   passed over): a number d of 0 to 7 is drawn. 0 keeps r; 1 makes r a copy of m (Assign);
  //   2, when r's next sibling has r's name, draws a coin: set removes r, clear appends a deep copy
  //   of m to this item (which the walk reaches in turn). Any other d merges r with m in this same
  //   way when depth is Recursive, else keeps r. m is then removed from other and destroyed;
  //   for each subitem still in other, a coin: set appends a copy of its name, value and attributes;
  //   for each attribute of other, a draw: modulo 3 giving 0 sets it on this item.
  // A coin is bit 0 of YRandom::Draw (bit 16 of the state), d its low three bits, the one-in-three
  // choice the whole 32 bits. other is consumed: every subitem that met a partner is gone from it.
  // Nested merges keep their own list of pending levels, not the call stack. other must not be this
  // item, an ancestor or a descendant ("Invalid settings tree operation.", code 2). Running out of
  // memory stops the merge part way with both trees intact and consistent.
  void MergeRandomly(YXMLItem& other, MergeDepth depth);

 private:
  struct List {
    YXMLItem* first = nullptr;
    YXMLItem* last = nullptr;
    int32_t count = 0;
  };
  struct PoolTag {};

  YXMLItem(PoolTag, const YString& name) noexcept : name_(name), pooled_(true) {}

  // A new pool item holding copies of source's name, value and attributes; unlinked.
  static YXMLItem* CreateCopy(const YXMLItem& source);
  // Destroys every item of a chain linked by next, with their subtrees, returning them to the pool.
  static void DestroyChain(YXMLItem* first) noexcept;
  void LinkLast(YXMLItem* item) noexcept;
  // Exchanges the subitem item with the one after it (which must exist).
  void SwapWithNext(YXMLItem* item) noexcept;
  void Unlink(YXMLItem* item) noexcept;
  // Appends deep copies of source's subitems to this (empty) scratch root.
  void CopySubitemsFrom(const YXMLItem& source);
  // Moves every subitem of other to the end of this list.
  void TakeSubitems(YXMLItem& other) noexcept;
  // Drops the subitem caches on the way up from this item that point at subtree or into it.
  void ForgetCachesInto(const YXMLItem* subtree) noexcept;
  // Drops the subitem caches on the way up from this item that point below it.
  void ForgetCachesBelow() noexcept;
  static int32_t CompareItem(const YXMLItem& a, const YXMLItem& b);
  // The readers with the running counts of the load they belong to (one budget across the forms
  // LoadFromStream unwraps).
  YLoadResult ParseTextWithin(YStream& stream, YSettingsBudget& budget);
  void ReadYBXWithin(YStream& stream, YSettingsBudget& budget);
  int64_t ReadYBXCommandsWithin(const YBuffer& data, int64_t offset, YSettingsBudget& budget);

  YXMLItem* previous_ = nullptr;
  YXMLItem* next_ = nullptr;
  YXMLItem* parent_ = nullptr;
  List subitems_;
  YString name_;
  YVariant value_;
  YXMLAttributeList attributes_;
  YXMLAttribute* attributeCache_ = nullptr;
  YXMLItem* subitemCache_ = nullptr;
  uint8_t flags_ = 0;
  bool pooled_ = false;
};

// Visits the subitems of one parent whose names match a name.
class YXMLSubitemIterator {
 public:
  YXMLSubitemIterator() noexcept = default;
  YXMLSubitemIterator(const YXMLItem& parent, const YString& name) noexcept { Begin(parent, name); }
  // Starts before the parent's first subitem.
  void Begin(const YXMLItem& parent, const YString& name) noexcept;
  // The next subitem whose name matches; false when the list is exhausted.
  bool Next() noexcept;
  // As Next, but a subitem matches when its name begins with the sought name.
  bool NextWithPrefix() noexcept;
  YXMLItem* GetCurrent() const noexcept { return current_; }

 private:
  template <bool Prefix>
  bool Advance() noexcept;

  const YXMLItem* parent_ = nullptr;
  YXMLItem* current_ = nullptr;
  bool first_ = false;
  YString name_;
};

// Visits a root and then every item below it in pre-order (an item, its subitems depth first, then
// its next sibling).
class YXMLTreeWalker {
 public:
  YXMLTreeWalker() noexcept = default;
  void Begin(YXMLItem& root) noexcept;
  // True with the current item set; false at the end (current null).
  bool Next() noexcept;
  void Clear() noexcept;
  YXMLItem* GetCurrent() const noexcept { return current_; }

 private:
  YXMLItem* root_ = nullptr;
  YXMLItem* current_ = nullptr;
  bool first_ = false;
};

// The order of YXMLItem::SortSubitems: the texts of attribute attributeName of a and b
// (GetAttributeText with an empty default) under the folded, ASCII case-insensitive comparison;
// negative, 0 or positive.
int32_t CompareXMLItemsByAttribute(const YString& attributeName, const YXMLItem& a, const YXMLItem& b);

// The order of the "Name" attributes of a and b (CompareXMLItemsByAttribute): a missing one reads as
// empty text and so sorts first. A value that cannot be shown as text throws.
int32_t CompareNameAttributes(const YXMLItem& a, const YXMLItem& b);

// Sorts count item pointers stably by CompareNameAttributes. Every name is read before anything
// moves, so a value that cannot be shown as text throws with the pointers as they were.
void SortItemsByNameAttribute(YXMLItem** items, int32_t count);
