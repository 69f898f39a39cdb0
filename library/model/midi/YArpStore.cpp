// The arpeggiator's stored form: StoreArpSettings and StoreArpMatrices (declared in YArp.h).
#include <algorithm>
#include <array>
#include <cstring>

#include "core/settings/YXMLItem.h"
#include "core/text/YNumberText.h"
#include "model/multiparameters/YMultiParameterStore.h"
#include "model/midi/YArp.h"

using ymultiparameter_store::Key;
using ymultiparameter_store::Stored;
// Flags go through ymultiparameter_store::StoreFlag (bool variants), named in full: YValueStore.h
// declares a StoreFlag of its own (8-bit integers) for the same arguments.

namespace {

// A matrix part and how it is told apart from its default.
struct MatrixPart {
  const char* key;
  uint8_t* bytes;
  int32_t size;
  bool isDefault;
};

// An int attribute: saved when it differs from byDefault; a missing or non-numeric one loads
// byDefault. Clamped into low ... high after a load.
void StoreClampedInt(const YStoreContext& context, const char* key, int32_t& field, int32_t byDefault, int32_t low,
                     int32_t high) {
  if (context.IsSaving()) {
    if (field != byDefault) context.item->SetAttribute(Key(key), YVariant(field));
    return;
  }
  const YVariant* stored = Stored(*context.item, key);
  field = std::clamp(stored != nullptr ? stored->ToInt32() : byDefault, low, high);
}

// Parameters stored "as is" would let a bad state index past the rows or divide by zero; the
// values are pulled into their ranges at once.
void StoreIntParameter(YIntParameter& parameter, const YStoreContext& context, const char* key, int32_t byDefault) {
  YIntParameter::StoreValue(parameter, context, YString::FromStaticText(key), byDefault);
  if (!context.IsSaving()) parameter.Clamp();
}

void LoadPart(const YXMLItem& item, const MatrixPart& part, bool acceptShort, const uint8_t* defaults) {
  // One byte more than the part holds tells a value that is too long from one that fits.
  std::array<uint8_t, sizeof(YArpMatrix) + 1> buffer{};
  const int32_t read = item.GetBinaryValue(buffer.data(), part.size + 1, false, YXMLItem::kBinaryKeepRest);
  std::memcpy(part.bytes, defaults, static_cast<size_t>(part.size));
  if (read == part.size || (acceptShort && read > 0)) {
    std::memcpy(part.bytes, buffer.data(), static_cast<size_t>(std::min(read, part.size)));
  }
}

}  // namespace

void StoreArpMatrices(YArpMatrix& matrix, const YStoreContext& context) {
  if (context.item == nullptr) return;
  YArpMatrix defaults;
  defaults.SetDefaults();
  auto bytesOf = [](auto& rows) { return reinterpret_cast<uint8_t*>(rows.data()); };
  auto sizeOf = [](const auto& rows) { return static_cast<int32_t>(sizeof(rows)); };

  if (context.IsSaving()) {
    // A step without any octave row would play nothing through its octave list's fallback only by
    // accident; it is saved (and kept) with the 0-octave row, as the editor shows it.
    if (!YArp::IsOctaveMatrixDefault(matrix)) {
      for (int32_t step = 0; step < YArpMatrix::kStepCount; ++step) {
        bool any = false;
        for (const YArpMatrix::Row& row : matrix.octaves) any = any || row[static_cast<size_t>(step)] != 0;
        if (!any) matrix.octaves[YArpMatrix::kDefaultOctaveRow][static_cast<size_t>(step)] = 1;
      }
    }
  }
  const MatrixPart parts[] = {
      {"Matrix", bytesOf(matrix.notes), sizeOf(matrix.notes), YArp::IsNoteMatrixDefault(matrix)},
      {"OctaveMatrix", bytesOf(matrix.octaves), sizeOf(matrix.octaves), YArp::IsOctaveMatrixDefault(matrix)},
      {"VelocityMatrix", bytesOf(matrix.velocities), sizeOf(matrix.velocities),
       YArp::IsStepMatrixDefault(matrix.velocities)},
      {"LengthMatrix", bytesOf(matrix.lengths), sizeOf(matrix.lengths), YArp::IsStepMatrixDefault(matrix.lengths)},
      {"ProbabilityMatrix", bytesOf(matrix.probabilities), sizeOf(matrix.probabilities),
       YArp::IsStepMatrixDefault(matrix.probabilities)},
  };
  const auto* defaultBytes = reinterpret_cast<const uint8_t*>(&defaults);
  const auto* matrixBytes = reinterpret_cast<const uint8_t*>(&matrix);
  for (const MatrixPart& part : parts) {
    const YString key = YString::FromStaticText(part.key);
    if (context.IsSaving()) {
      if (!part.isDefault) context.item->GetSubitem(key).SetBinaryValue(part.bytes, part.size, false);
      continue;
    }
    const uint8_t* partDefaults = defaultBytes + (part.bytes - matrixBytes);
    const YXMLItem* item = context.item->FindSubitem(key);
    if (item == nullptr) {
      std::memcpy(part.bytes, partDefaults, static_cast<size_t>(part.size));
    } else {
      LoadPart(*item, part, part.bytes == bytesOf(matrix.notes), partDefaults);
    }
  }
}

void StoreArpSettings(YArp& arp, const YStoreContext& context, bool includeEnabled) {
  if (context.item == nullptr) return;
  const bool saving = context.IsSaving();
  if (includeEnabled) {
    YBoolParameter::StoreValue(arp.Enabled, context, YString("Enabled"), false);
    arp.EnabledSeen = arp.Enabled.GetValue();
  }
  StoreIntParameter(arp.Steps, context, "Steps", 8);
  int32_t rate = arp.Rate.GetSetting()->GetValue();
  StoreClampedInt(context, "Rate", rate, YArp::kStoredDefaultRate, 0, YArp::kRateCount - 1);
  if (!saving) arp.Rate.GetSetting()->SetIndex(rate);
  StoreIntParameter(arp.Octaves, context, "Octaves", 1);
  arp.NoteLength.StoreUnderID(context);
  ymultiparameter_store::StoreFlag(context, "NoteLength8", arp.NoteLength8, false);
  arp.Shuffle.StoreUnderID(context);
  StoreIntParameter(arp.SequenceLength, context, "SequenceLength", YArpMatrix::kStepCount);
  StoreIntParameter(arp.Channel, context, "Channel", 0);
  StoreIntParameter(arp.Bank, context, "Bank", 1);
  arp.Tempo.StoreUnderID(context);
  YBoolParameter::StoreValue(arp.Hold, context, YString("Hold"), false);
  ymultiparameter_store::StoreFlag(context, "Monophonic", arp.Monophonic, false);
  ymultiparameter_store::StoreFlag(context, "IgnoreVelocity", arp.IgnoreVelocity, true);
  ymultiparameter_store::StoreFlag(context, "AutoReset", arp.AutoReset, true);

  StoreArpMatrices(arp.GetBank(1), context);
  if (!saving) arp.FreeBanksAfterFirst();
  for (int32_t bank = 2; bank <= YArp::kBankCount; ++bank) {
    YString name("Bank");
    name.Append(IntegerToString(bank));
    if (saving) {
      if (YArpMatrix* matrix = arp.FindBank(bank)) StoreArpMatrices(*matrix, context.NestedFor(&context.item->GetSubitem(name)));
    } else if (YXMLItem* item = context.item->FindSubitem(name)) {
      StoreArpMatrices(arp.GetBank(bank), context.NestedFor(item));
    }
  }
}
