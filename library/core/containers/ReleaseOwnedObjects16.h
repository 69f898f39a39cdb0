// ReleaseOwnedObjects16: deletes a fixed group of 16 owned objects (an editor's analyzer slots,
// the objects a layout hangs on a control) and clears the pointers: from the last entry to the
// first, each one cleared before its object is deleted, so a destructor that looks at the group
// finds only what still lives. Empty entries are skipped.
//
//   std::array<YAnalyzerSlot*, 16> spectra{};
//   spectra[6] = new SpectrumSlot;
//   ReleaseOwnedObjects16(spectra);   // deletes the one object; every entry null
//
// Threads: the caller holds what guards the group.
#pragma once

#include <array>
#include <cstddef>

template <class T>
void ReleaseOwnedObjects16(std::array<T*, 16>& group) noexcept {
  for (size_t i = group.size(); i-- > 0;) {
    T* object = group[i];
    if (object == nullptr) continue;
    group[i] = nullptr;
    delete object;
  }
}
