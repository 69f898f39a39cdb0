#include "model/midi/YArp.h"

#include <span>

#include "core/system/YException.h"

namespace {

// Row `set` full on every step, every other row clear.
bool HasOnlyFullRow(std::span<const YArpMatrix::Row> rows, int32_t set) noexcept {
  for (int32_t r = 0; r < static_cast<int32_t>(rows.size()); ++r) {
    const uint8_t expected = r == set ? 1 : 0;
    for (uint8_t cell : rows[static_cast<size_t>(r)]) {
      // A stored cell is a flag: any non-zero byte counts as set.
      if ((cell != 0 ? 1 : 0) != expected) return false;
    }
  }
  return true;
}

void FillRow(YArpMatrix::Row& row) noexcept { row.fill(1); }

}  // namespace

void YArpMatrix::SetDefaults() noexcept {
  *this = YArpMatrix{};
  FillRow(notes[kDefaultNoteRow]);
  FillRow(octaves[kDefaultOctaveRow]);
  FillRow(velocities[kDefaultFactorRow]);
  FillRow(lengths[kDefaultFactorRow]);
  FillRow(probabilities[kDefaultFactorRow]);
}

YArp::YArp(YAudioPluginBase* owner) : owner_(owner) { GetBank(1); }

YArp::~YArp() = default;

YArpMatrix& YArp::GetBank(int32_t bank) {
  if (bank < 1 || bank > kBankCount) throw YException(YString("Index out of range."), kErrorGeneral);
  std::unique_ptr<YArpMatrix>& slot = banks_[static_cast<size_t>(bank - 1)];
  if (slot == nullptr) {
    auto created = std::make_unique<YArpMatrix>();
    created->SetDefaults();
    slot = std::move(created);
  }
  return *slot;
}

YArpMatrix* YArp::FindBank(int32_t bank) const noexcept {
  return bank >= 1 && bank <= kBankCount ? banks_[static_cast<size_t>(bank - 1)].get() : nullptr;
}

bool YArp::IsNoteMatrixDefault(const YArpMatrix& matrix) noexcept {
  return HasOnlyFullRow(matrix.notes, YArpMatrix::kDefaultNoteRow);
}

bool YArp::IsOctaveMatrixDefault(const YArpMatrix& matrix) noexcept {
  return HasOnlyFullRow(matrix.octaves, YArpMatrix::kDefaultOctaveRow);
}

bool YArp::IsStepMatrixDefault(const YArpMatrix::FactorRows& matrix) noexcept {
  return HasOnlyFullRow(matrix, YArpMatrix::kDefaultFactorRow);
}
