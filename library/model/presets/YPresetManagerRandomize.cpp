// The preset randomizer: breeds a new preset from the presets of the file and applies it.
//
// Preset authors steer it from the file: a top-level folder "Randomizer" or "Randomizer Multi" (the
// second breeds from more presets) limits the candidates, weighted sub-folders of it
// ("Probability" + ProbabilitySuffix, 100 when missing) are chosen between, "Merge" 0 and
// "Iterations" on the chosen folder control the mixing, "AllowPostProcessing" 0 on a sub-folder
// keeps the owner from randomizing what presets leave out, and "SharedAttributeN" on folders and
// presets are carried onto the result. Every random number is a draw of the shared YRandom state, in
// a fixed order (the folder coin, the sub-folder, the parent, then per mixed preset its index and the
// merge's own draws), so a seeded state gives the same preset every time.
//
// Only the parent and the mixed presets are unpacked (at most k + 1 per run); the candidates are
// element pointers into Tree, which the run never changes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YRandom.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"
#include "model/presets/YPresetControlView.h"
#include "model/presets/YPresetTreeNames.h"

namespace {

using preset_tree::kDirectoryTag;
using preset_tree::kFolderNameAttribute;
using preset_tree::IsFolder;

const YXMLAttribute* FindKey(const YXMLItem& item, const YString& key) { return item.FindAttribute(YHashedName(key)); }

int64_t WeightOf(const YXMLItem& item, const YString& key) {
  const YXMLAttribute* weight = FindKey(item, key);
  return weight != nullptr ? weight->GetValue().ToInt32() : 100;
}

// Restores the result's root flags however the owner's load ends.
// The preset-tree mark goes with them, as on every preset an owner loads (envelopes map ranges).
class RandomFlagScope {
 public:
  explicit RandomFlagScope(YXMLItem& root) noexcept : root_(root) {
    root_.SetFlags(static_cast<uint8_t>(root.GetFlags() | YPresetManager::PresetFlag | YPresetManager::RandomPresetFlag |
                                        YXMLItem::kFlagPresetTree));
  }
  ~RandomFlagScope() { root_.SetFlags(static_cast<uint8_t>(root_.GetFlags() & ~YPresetManager::RandomPresetFlag)); }
  RandomFlagScope(const RandomFlagScope&) = delete;
  RandomFlagScope& operator=(const RandomFlagScope&) = delete;

 private:
  YXMLItem& root_;
};

}  // namespace

int32_t YPresetManager::PickByWeight(const std::vector<int64_t>& weights, uint32_t draw) noexcept {
  if (weights.empty()) return -1;
  int64_t sum = 0;
  for (const int64_t w : weights) sum += std::max<int64_t>(w, 0);
  int64_t r = sum > 0 ? static_cast<int64_t>(draw % static_cast<uint64_t>(sum)) : 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    const int64_t w = std::max<int64_t>(weights[i], 0);
    if (w >= r) return static_cast<int32_t>(i);
    r -= w;
  }
  return -1;  // unreachable while r < sum; kept for a caller that passes the list unchecked
}

int32_t YPresetManager::DefaultMixCount(int32_t remaining, bool multiMode) noexcept {
  if (remaining < 0) remaining = 0;
  if (multiMode) return std::max(std::min(remaining / 2, 8), std::min(remaining, 3));
  const int32_t k = static_cast<int32_t>(std::pow(static_cast<double>(remaining), 0.4));
  return std::clamp(k, 1, 7);
}

void YPresetManager::Randomize() {
  ReloadPresets();

  // The source folder: "Randomizer", or by a coin "Randomizer Multi" when both exist.
  const YVariant plainName{YString("Randomizer")};
  const YVariant multiName{YString("Randomizer Multi")};
  YXMLItem* folder = Tree.FindSubitemWithAttribute(kDirectoryTag, kFolderNameAttribute, plainName);
  bool multiMode = false;
  if (folder == nullptr || (YRandom::Draw() & 1u) != 0) {
    if (YXMLItem* multi = Tree.FindSubitemWithAttribute(kDirectoryTag, kFolderNameAttribute, multiName)) {
      folder = multi;
      multiMode = true;
    }
  }

  YString weightKey("Probability");
  weightKey += ProbabilitySuffix;

  bool postProcess = true;
  if (folder != nullptr) {
    std::vector<YXMLItem*> subfolders;
    std::vector<int64_t> weights;
    for (YXMLItem* child = folder->GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
      if (!IsFolder(*child)) continue;
      subfolders.push_back(child);
      weights.push_back(WeightOf(*child, weightKey));
    }
    if (!subfolders.empty()) {
      int64_t sum = 0;
      for (const int64_t w : weights) sum += std::max<int64_t>(w, 0);
      // No draw for a sum of 0: the walk then takes the first sub-folder.
      const uint32_t draw = sum > 0 ? YRandom::Draw() : 0;
      const int32_t picked = PickByWeight(weights, draw);
      if (picked >= 0) {
        folder = subfolders[static_cast<size_t>(picked)];
        const YXMLAttribute* allow = FindKey(*folder, YString("AllowPostProcessing"));
        postProcess = allow == nullptr || static_cast<uint8_t>(allow->GetValue().ToInt32()) != 0;
      }
    }
  }
  YXMLItem& source = folder != nullptr ? *folder : Tree;

  PresetList candidates;
  CollectPresets(source, candidates, false);

  bool applied = true;  // fewer than two presets: nothing to breed, yet the run counts as applied
  if (candidates.size() >= 2) {
    size_t parentIndex = 0;
    if (FindKey(*candidates.front(), weightKey) != nullptr) {
      std::vector<int64_t> weights;
      weights.reserve(candidates.size());
      int64_t sum = 0;
      for (const YXMLItem* candidate : candidates) {
        weights.push_back(WeightOf(*candidate, weightKey));
        sum += std::max<int64_t>(weights.back(), 0);
      }
      const uint32_t draw = sum > 0 ? YRandom::Draw() : 0;
      parentIndex = static_cast<size_t>(std::max(PickByWeight(weights, draw), 0));
    } else {
      parentIndex = YRandom::Draw() % candidates.size();
    }
    YXMLItem result;
    LoadPresetContent(*candidates[parentIndex], result, LoadLimits);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(parentIndex));

    const YXMLAttribute* merge = FindKey(source, YString("Merge"));
    if (merge == nullptr || merge->GetValue().ToInt32() != 0) {
      const int32_t remaining = static_cast<int32_t>(std::min<size_t>(candidates.size(), INT32_MAX));
      const YXMLAttribute* iterations = FindKey(source, YString("Iterations"));
      const int32_t k = iterations != nullptr ? iterations->GetValue().ToInt32() : DefaultMixCount(remaining, multiMode);
      for (int32_t i = 0; i < k && !candidates.empty(); ++i) {
        const size_t index = YRandom::Draw() % candidates.size();
        YXMLItem mixed;
        LoadPresetContent(*candidates[index], mixed, LoadLimits);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
        result.MergeRandomly(mixed, YXMLItem::MergeDepth::Recursive);
        CopySharedAttributes(mixed, result);
      }
    }
    CopySharedAttributes(source, result);

    applied = false;
    if (Owner != nullptr) {
      try {
        RandomFlagScope flags(result);
        applied = Owner->LoadPreset(result, OwnerControl);
      } catch (const YException&) {
        // The owner may have taken part of the tree before it failed: what it shows is new.
        applied = true;
      }
    }
  }

  CurrentPreset.ID = YString();
  CurrentPreset.Name = YString();
  UpdateControls();
  if (postProcess && Owner != nullptr) Owner->PostProcessRandomPreset();
  RandomizeDoneEvent.ExecuteImmediately(YPresetStoreArgs{nullptr, this, 0});
  if (applied) FirePresetChanged();
}
