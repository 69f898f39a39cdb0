#include "dsp/filters/YAllPassChainPair.h"

#include "core/system/YException.h"
#include "dsp/filters/YFilterSection.h"

namespace {

// Per row eight (frequency Hz, Q) pairs: pairs 1-4 for chain A in order, 5-8 for chain B.
constexpr double kDesignTable[kAllPassChainRows][kAllPassChainSections][2] = {
    {{11629.519168, 0.089854}, {13678.52373, 0.282245}, {10391.091572, 0.365443}, {72.411621, 0.289566},
     {14284.124297, 0.186869}, {16529.744963, 0.106929}, {15265.468762, 0.432385}, {222.787805, 0.342432}},
    {{3653.41648, 0.581283}, {14245.116716, 0.410442}, {90.659485, 0.26767}, {3269.131597, 0.781633},
     {5442.672761, 0.558864}, {18588.652068, 0.356319}, {313.151032, 0.308785}, {3217.662235, 0.936966}},
    {{3586.494248, 0.576997}, {13956.144219, 0.407778}, {88.003961, 0.278659}, {3450.337761, 0.764502},
     {5114.922844, 0.549216}, {18717.670741, 0.344937}, {296.397423, 0.332946}, {3492.548474, 0.966604}},
    {{3841.563842, 0.573919}, {13864.172427, 0.427956}, {202.512405, 0.237361}, {3045.122682, 0.791918},
     {4423.872157, 0.555974}, {18558.467804, 0.348683}, {592.129864, 0.440726}, {3797.800371, 0.986079}},
};

constexpr double kDesignRate = 44100.0;

}  // namespace

void DesignAllPassChainPair(YFilterSection* sections, int32_t row) {
  if (row < 0 || row >= kAllPassChainRows) {
    throw YException(YString("All-pass chain table row out of range."), kErrorInvalidArgument);
  }
  const double(*pairs)[2] = kDesignTable[row];
  // Section 2j of chain A from pair j + 1, section 2j + 1 of chain B from pair j + 5, designed in
  // index order.
  for (int32_t j = 0; j < kAllPassChainSections / 2; ++j) {
    sections[2 * j].Design(YFilterType::AllPass, 0.0, pairs[j][0], kDesignRate, pairs[j][1]);
    sections[2 * j + 1].Design(YFilterType::AllPass, 0.0, pairs[j + 4][0], kDesignRate, pairs[j + 4][1]);
  }
}
