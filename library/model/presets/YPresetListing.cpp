/*
 * Turns a folder of the preset tree into list rows, and into a caption with preset counts. A
 * listing walks either the subtree or the direct children, drops presets the options exclude,
 * makes repeated names distinct on the elements, asks the owner for each caption, then sets the
 * column width and sorts. The names met so far live in a folded-key set that lasts for one
 * listing. Captions and rows use the same query over name and information, so the counts and the
 * listed presets are meant to agree.
 */
#include "model/presets/YPresetListing.h"

#include <algorithm>
#include <iterator>

#include "core/containers/YMergeSort.h"
#include "core/containers/YStringArray.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YAccentFolding.h"
#include "core/text/YFormat.h"
#include "core/text/YSearchQuery.h"
#include "core/text/YShortString.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"
#include "model/presets/YPresetTreeNames.h"

namespace {

using preset_tree::NameKey;
using preset_tree::InfoKey;
using preset_tree::FavouriteKey;
using preset_tree::CompressedKey;
using preset_tree::kPresetTag;
using preset_tree::kDirectoryTag;
using preset_tree::kFolderNameAttribute;

// CountMatchingSubitems takes attribute names as text where the element lookups take hashed keys;
// both must name the attributes SearchText reads, or the counts drift from the rows.
const YString kNameAttribute("name");
const YString kInfoAttribute("info");

// The text a search looks at: the name, one blank, the information.
YString SearchText(const YXMLItem& preset) {
  YString text = preset.GetAttributeText(NameKey(), YString());
  // The blank keeps the end of the name from joining the start of the information: "Warm" and
  // "pad" do not read as "Warmpad".
  text.AppendChar(u' ');
  text.Append(preset.GetAttributeText(InfoKey(), YString()));
  return text;
}

// The walk of one listing: the subtree in pre-order, or the folder's own children.
enum class Walk : uint8_t { Subtree, Children };

// Passing the folder to NextInTree ends the pre-order walk inside that folder's subtree instead of
// running on into its siblings.
YXMLItem* NextElement(YXMLItem* item, const YXMLItem& folder, Walk walk) noexcept {
  return walk == Walk::Subtree ? YXMLItem::NextInTree(item, &folder) : item->GetNext();
}

int32_t List(YXMLItem& folder, Walk walk, const YPresetListOptions& options, YPresetListing& out) {
  const bool named = (options.flags & kPresetListNamed) != 0;
  const bool autoOpen = (options.flags & kPresetListAutoOpen) != 0;
  const bool favouritesOnly = (options.flags & kPresetListFavouritesOnly) != 0;
  YPresetableObject fallbackOwner;
  YPresetableObject& owner = options.owner != nullptr ? *options.owner : fallbackOwner;
  // Packed presets keep their name and information outside the packed value, so the costly
  // unpacking is needed only for an owner whose captions depend on the content.
  const bool unpack = owner.NeedsPresetContent();

  YPresetNameSet taken;
  int32_t widest = 0;
  int32_t renamed = 0;
  for (YXMLItem* element = folder.GetFirstSubitem(); element != nullptr;
       element = NextElement(element, folder, walk)) {
    if (!YXMLItem::NamesMatch(element->GetName(), kPresetTag)) continue;
    const bool favourite = element->FindAttribute(FavouriteKey()) != nullptr;
    // Presets skipped here never enter the set of taken names, so a row is not renamed because of
    // a preset the listing leaves out.
    if (favouritesOnly && !favourite) continue;
    if (named) {
      if (options.query != nullptr) {
        // A search only filters; it changes no names, and so the returned count stays 0.
        if (!options.query->Matches(SearchText(*element))) continue;
      } else if (!autoOpen) {
        YString name = element->GetAttributeText(NameKey(), YString());
        if (taken.MakeUnique(name)) {
          // Only an attribute changes, not the tree's structure, so the running walk stays valid.
          // It must happen before the caption is asked for, since the owner may read the name from
          // this element.
          element->SetAttribute(NameKey(), YVariant(name));
          ++renamed;
        }
        // The final name is added, not the stored one. Three presets called "Pad" thus become
        // "Pad", "Pad A" and "Pad B", with two renames counted.
        taken.Add(name);
      }
    }

    YString caption;
    bool hasName;
    if (unpack && element->FindAttribute(CompressedKey()) != nullptr) {
      YXMLItem content;
      // If this throws, the rows appended so far stay in out and the column width is not updated.
      YPresetManager::LoadPresetContent(*element, content, options.limits);
      hasName = owner.GetPresetName(content, caption, options.context);
    } else {
      hasName = owner.GetPresetName(*element, caption, options.context);
    }
    // A preset without a caption gets no row, but its name stays taken and its rename still
    // counts.
    if (!hasName) continue;
    const bool heart = named && favourite;
    if (options.measure) widest = std::max(widest, options.measure(caption, heart));
    out.rows.push_back(YPresetRow{element, caption, heart});
  }

  // A widest row of 180 gives 190; a listing without rows or without a measure gives 10.
  out.columnWidth = widest + 10;
  if ((options.flags & kPresetListSorted) != 0 && out.rows.size() > 1) {
    MergeSortArray(out.rows.data(), static_cast<int32_t>(out.rows.size()),
                   [](const YPresetRow& right, const YPresetRow& left) {
                     return CompareStringsFolded(right.caption, left.caption) < 0;
                   });
  }
  return renamed;
}

}  // namespace

YPresetCount CountFolderPresets(const YXMLItem& folder, const YSearchQuery* query) {
  YPresetCount count;
  count.total = folder.CountSubitemsRecursive(kPresetTag);
  count.matching = query != nullptr
                       ? folder.CountMatchingSubitems(kPresetTag, kNameAttribute, kInfoAttribute, *query)
                       : count.total;
  return count;
}

YString FolderCaptionMarkup(YXMLItem& folder, const YString& caption, bool rootNode, const YSearchQuery* query) {
  YPresetCount count = CountFolderPresets(folder, query);
  // Only the tree root has no parent. With 50 presets in all, 12 and 8 of them in the two folders,
  // the root shows 30.
  if (folder.GetParent() == nullptr) {
    // The randomizer's breeding stock is not browsed as presets, so the root does not count it.
    for (const YString& hidden : {YString("Randomizer"), YString("Randomizer Multi")}) {
      const YXMLItem* stock = folder.FindSubitemWithAttribute(kDirectoryTag, kFolderNameAttribute, YVariant(hidden));
      if (stock == nullptr) continue;
      const YPresetCount left = CountFolderPresets(*stock, query);
      count.total -= left.total;
      count.matching -= left.matching;
    }
  }
  YFormat markup(query != nullptr ? YString("<p singleline=1>{0} <alpha value=120><i>({1} of {2})")
                                  : YString("<p singleline=1>{0} <alpha value=120><i>({1})"));
  // The caption goes into mark-up, so its special characters are escaped; the fixed root text
  // needs none of that.
  markup.AddString(rootNode ? YString("Root") : YString::EscapeMarkup(caption));
  if (query != nullptr) {
    // Values fill the placeholders in the order they are added: the matches go to {1} and the
    // total to {2}.
    markup.AddInteger(count.matching);
    markup.AddInteger(count.total);
  } else {
    markup.AddInteger(count.total);
  }
  return markup.GetResult();
}

void CompilePresetSearch(const YString& text, YSearchQuery& query) {
  YString terms = text;
  terms.ReplaceChar(u' ', u'&');
  query.Compile(terms);
}

int32_t ListSubtreePresets(YXMLItem& folder, const YPresetListOptions& options, YPresetListing& out) {
  return List(folder, Walk::Subtree, options, out);
}

int32_t ListFolderPresets(YXMLItem& folder, const YPresetListOptions& options, YPresetListing& out) {
  return List(folder, Walk::Children, options, out);
}

int32_t ListPresets(YXMLItem& folder, bool folderIsRoot, const YPresetListOptions& options, YPresetListing& out) {
  const bool autoOpen = (options.flags & kPresetListAutoOpen) != 0;
  // Auto-open on the root falls through to its own presets, while a query searches the whole
  // subtree even there.
  if ((autoOpen && !folderIsRoot) || options.query != nullptr) return ListSubtreePresets(folder, options, out);
  return ListFolderPresets(folder, options, out);
}

// ---- YPresetNameSet ----

template <typename Use>
auto YPresetNameSet::WithKey(const YString& name, Use&& use) {
  // Names are short: their keys are built on the stack, so a test allocates nothing.
  char16_t local[96];
  // Stays empty for names of up to 96 units. The return type is deduced, so this definition has to
  // stand above its callers.
  std::u16string large;
  const int32_t n = name.Length();
  char16_t* units = local;
  if (n > static_cast<int32_t>(std::size(local))) {
    large.resize(static_cast<size_t>(n));
    units = large.data();
  }
  for (int32_t i = 0; i < n; ++i) units[i] = FoldAccentLower(name.At(i));
  // The view points into this call's buffers and must not be kept after use returns.
  return use(std::u16string_view(units, static_cast<size_t>(n)));
}

bool YPresetNameSet::Contains(const YString& name) const {
  return WithKey(name, [this](std::u16string_view key) { return keys_.find(key) != keys_.end(); });
}

bool YPresetNameSet::Add(const YString& name) {
  // The set stores its own string made from the view; second is false when an equal key was
  // already there.
  return WithKey(name, [this](std::u16string_view key) { return keys_.emplace(key).second; });
}

void YPresetNameSet::Clear() noexcept { keys_.clear(); }

YString YPresetNameSet::NextCandidate(const YString& name) {
  if (name.IsEmpty()) return YString("X");
  const char16_t last = name.At(name.Length() - 1);
  // 'Z' is left out because it has no next letter: "Pad Y" gives "Pad Z", and that gives "Pad Z
  // A". Any capital at the end counts, so "PAD" gives "PAE".
  if (last >= u'A' && last <= u'Y') {
    YString next = name.Substring(0, name.Length() - 1);
    next.AppendChar(static_cast<char16_t>(last + 1));
    return next;
  }
  YString next = name;
  next.Append(YString(" A"));
  return next;
}

bool YPresetNameSet::MakeUnique(YString& name) const {
  bool changed = false;
  // Each candidate is built from the previous one, so a second unnamed preset becomes "X" and a
  // third "Y".
  for (int32_t change = 0; change < 100 && Contains(name); ++change) {
    name = NextCandidate(name);
    changed = true;
  }
  return changed;
}
