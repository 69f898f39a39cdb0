// YPresetListing: what the presets window shows of a preset store's tree, without the controls.
// The folder captions with their preset counts, the rows of the preset list (one folder's presets,
// or a whole subtree while searching), and the renaming of names that repeat in a listing. The
// window turns captions into tree nodes and list rows; its measuring drawer gives the widths.
//
//   YSearchQuery query;
//   CompilePresetSearch(YString("warm pad"), query);            // both words: "warm&pad"
//   node.SetMarkup(FolderCaptionMarkup(folder, node.Caption(), node.IsRoot(), &query));
//
//   YPresetListOptions options;
//   options.flags = kPresetListNamed;
//   options.owner = store.Owner;
//   options.measure = [&](const YString& caption, bool heart) { return drawer.Width(caption, heart); };
//   YPresetListing listing;
//   if (ListPresets(folder, folderIsRoot, options, listing) > 0) store.SavePresetFile();
//
// Names inserted into mark-up are escaped (YString::EscapeMarkup), so a folder called "<cred>x"
// shows those characters. A listing without a search and without auto-open gives every preset a
// name no other row of the listing has (compared accent-folded and without ASCII case): the changed
// names are set on the elements and counted, and the caller writes the file once when the count is
// above 0.
//
// GUI thread only. Unpacking a preset for its caption may throw YException (a broken or oversized
// packed value); the listing then ends and the exception passes to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/settings/YSettingsLimits.h"
#include "core/text/YString.h"

class YPresetableObject;
class YSearchQuery;
class YXMLItem;

// The window's flags that shape a listing.
enum YPresetListFlag : uint32_t {
  kPresetListNamed = 1,           // the store's presets carry names: renaming, hearts, searching
  kPresetListAutoOpen = 2,        // selecting a folder shows its whole subtree
  kPresetListFavouritesOnly = 4,  // only presets with a "Favourite" attribute
  kPresetListSorted = 8,          // rows in caption order instead of stored order
};

// The standard icon shown beside a favourite's caption ("heartfull").
inline constexpr int32_t kPresetFavouriteIcon = 109;

// One row of the preset list: the preset element it shows (owned by the store's tree), its caption
// text and whether the heart is shown.
struct YPresetRow {
  YXMLItem* element;
  YString caption;
  bool favourite;
};

// The width in pixels of a row (its caption and, when heart is set, the favourite icon).
using YPresetCaptionMeasure = std::function<int32_t(const YString& caption, bool heart)>;

struct YPresetListOptions {
  uint32_t flags = kPresetListNamed;  // YPresetListFlag bits
  // The compiled search, or null without a search text. Only named presets are searched.
  const YSearchQuery* query = nullptr;
  // Gives every caption (GetPresetName); null: the base rule (the "name", false when missing).
  YPresetableObject* owner = nullptr;
  // Passed to GetPresetName (the window).
  void* context = nullptr;
  // Null: every row measures 0.
  YPresetCaptionMeasure measure;
  // What unpacking one preset for its caption may build.
  YSettingsLimits limits = YSettingsLimits::Default();
};

struct YPresetListing {
  std::vector<YPresetRow> rows;
  // The list box's "columnwidth": the widest row + 10.
  int32_t columnWidth = 10;
};

struct YPresetCount {
  int32_t total = 0;     // "preset" elements anywhere below the folder
  int32_t matching = 0;  // those whose name, a blank and info match the query (all without one)
};

// Counts the presets below folder (any depth).
[[nodiscard]] YPresetCount CountFolderPresets(const YXMLItem& folder, const YSearchQuery* query);

// The mark-up of a folder node's caption: "<p singleline=1>{0} <alpha value=120><i>({1})", or with
// a query "... ({1} of {2})" (matching of total). {0} is "Root" for the root node, else the escaped
// caption. When folder is the store's tree root, the presets in its "Randomizer" and
// "Randomizer Multi" folders are left out of the counts.
[[nodiscard]] YString FolderCaptionMarkup(YXMLItem& folder, const YString& caption, bool rootNode,
                                          const YSearchQuery* query);

// Compiles the search field's text: blanks separate words that must all occur ('&'), '|' separates
// alternatives.
void CompilePresetSearch(const YString& text, YSearchQuery& query);

// Appends the rows of every "preset" element below folder, in pre-order, to out (which should be
// empty: the column width covers the rows of this call); returns how many names it changed.
int32_t ListSubtreePresets(YXMLItem& folder, const YPresetListOptions& options, YPresetListing& out);
// The same over folder's own "preset" children, in stored order.
int32_t ListFolderPresets(YXMLItem& folder, const YPresetListOptions& options, YPresetListing& out);
// The window's choice: the subtree with a query, or with auto-open on a folder that is not the
// root; else the folder's own presets.
int32_t ListPresets(YXMLItem& folder, bool folderIsRoot, const YPresetListOptions& options, YPresetListing& out);

// The names already taken in one listing, compared accent-folded and without ASCII case: a hashed
// set of the folded names, so that a folder of thousands of repeated names is listed in one pass.
class YPresetNameSet {
 public:
  [[nodiscard]] bool Contains(const YString& name) const;
  // False when the name was already in the set.
  bool Add(const YString& name);
  void Clear() noexcept;

  // The next candidate after a repeated name: "" gives "X", a last letter 'A' to 'Y' is raised by
  // one, anything else gets " A" appended.
  [[nodiscard]] static YString NextCandidate(const YString& name);
  // The name made unique against the set (changed at most 100 times; after the 100th change it is
  // taken as it is); true when it was changed. The result is not added.
  bool MakeUnique(YString& name) const;

 private:
  // Calls use with the name's key: its units accent-folded and in ASCII lower case.
  template <typename Use>
  static auto WithKey(const YString& name, Use&& use);

  // Looked up by views, so a test builds no string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view key) const noexcept { return std::hash<std::u16string_view>{}(key); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept { return a == b; }
  };
  std::unordered_set<std::u16string, KeyHash, KeyEqual> keys_;
};
