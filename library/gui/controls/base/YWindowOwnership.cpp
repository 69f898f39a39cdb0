/*
 * Drops one window from the owned list, or hands over the whole list and leaves it empty.
 */
#include "gui/controls/base/YWindowOwnership.h"

#include <algorithm>
#include <utility>

void YWindowOwnership::RemoveOwned(const YControl* window) noexcept { std::erase(owned_, window); }

std::vector<YControl*> YWindowOwnership::TakeOwned() noexcept {
  std::vector<YControl*> owned = std::move(owned_);
  owned_.clear();
  return owned;
}
