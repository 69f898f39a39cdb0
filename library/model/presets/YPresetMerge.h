// YPresetMerge: the one merge of preset folders. The restore from a backup merges an archived
// preset file into the file already at its place; the folder import ("Add") and "Import all" merge
// imported folders into the folder chosen in the presets window.
//
// A folder element holds "preset" and "Directory" children; a "Directory" names its folder in
// "Name". Presets are matched by their merge key (their "name", else their content), folders by
// their "Name", both ignoring the case of ASCII letters and accents.
//
//   const int32_t added = MergePresetFolders(store.Tree, imported, -1, YPresetMergeMode::AddAll, true);
//
// Both trees belong to the caller for the whole merge; nothing is locked.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YXMLItem;

enum class YPresetMergeMode : int32_t {
  // A source preset whose key the destination already has overwrites that preset; others are appended.
  ReplaceMatching = 0,
  // Every source preset is appended (keys are still made, so unnamed unpacked presets still fail).
  AddAll = 1,
};

// Merges the presets and sub-folders of source into destination and returns how many presets were
// added or replaced, every preset inside a newly added folder included. An exchange index of zero or
// more marks each merged preset ("ExchangeIndex": a 32-bit integer on presets merged one by one, its
// decimal text inside added folders); a negative one leaves them unmarked. With categorize the
// source's sub-folders are renamed (in the source too) to the category their name's keyword gives.
// Throws "Cannot merge presets without names." for an unnamed preset with child elements and the
// required-attribute error for a "Directory" without "Name"; what was merged before stays merged.
int32_t MergePresetFolders(YXMLItem& destination, YXMLItem& source, int32_t exchangeIndex, YPresetMergeMode mode,
                           bool categorize);

// Sets "ExchangeIndex" to the text on every preset of the folder and its sub-folders; the number marked.
int32_t SetPresetExchangeIndex(YXMLItem& folder, const YString& indexText);

// The preset's "name", or for an unnamed one its content key.
YString GetPresetMergeKey(const YXMLItem& preset);
// The key of an unnamed preset: a packed value's text, else its attributes as "name=value;" runs
// ("ExchangeIndex" left out). Throws "Cannot merge presets without names." when it has child elements.
YString GetPresetContentKey(const YXMLItem& preset);

// The category of a folder name: the first keyword of the category table the name contains (ASCII
// case ignored) gives it; a name without one is returned unchanged.
YString GetPresetCategoryName(const YString& folderName);
