#include "product/ChainLinkResolver.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/YException.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"
#include "plugin/modular/YAudioPluginModular.h"

namespace {

[[noreturn]] void ThrowNotAValue(const ChainTarget& target, const YString& text) {
  throw YException(YString::FromUTF8("'" + text.ToUTF8() + "' is not a value of '" + target.Key.ToUTF8() + "'"), 0);
}

[[noreturn]] void ThrowNoTarget(const std::string& address) {
  throw YException(YString::FromUTF8("no target '" + address + "'"), 0);
}

std::vector<std::string> SplitAddress(const std::string& address) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = address.find('/', start);
    pieces.push_back(address.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A positive decimal number and nothing else; 0 for anything else.
int32_t ParseIndex(const std::string& text) {
  if (text.empty() || text.size() > 6) return 0;
  int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

YParameterInterface* ModuleParameterById(const YAudioPlugin& module, const std::string& id) {
  const YString wanted = YString::FromUTF8(id);
  for (int32_t i = 0; i < module.GetParameterCount(); ++i) {
    YParameter* parameter = module.GetParameter(i);
    if (parameter != nullptr && YString::FromTinyString(parameter->GetID()) == wanted) return parameter;
  }
  return nullptr;
}

YParameterInterface* SlotMeter(YAudioPluginWithFX::FXSlot& slot, const std::string& name) {
  if (name == "In dB") return &slot.MeterInDb;
  if (name == "Out dB") return &slot.MeterOutDb;
  if (name == "Gain reduction") return &slot.MeterGainReduction;
  return nullptr;
}

// Band n (1-based) of an equalizer module's band parameter set: its own rows, stored with the bands
// rather than by id.
YParameterInterface* BandParameter(YAudioPlugin& module, int32_t band, const std::string& name) {
  auto* equalizer = dynamic_cast<YFXDynamicBandEqualizer*>(&module);
  if (equalizer == nullptr || band < 1 || band > equalizer->GetBandCount()) return nullptr;
  YBandParameterList& list = equalizer->equalizer.bandParameters;
  if (band > list.Count()) return nullptr;
  YBandParameterSet& set = list.Set(band - 1);
  if (name == "Enable") return &set.Enable;
  if (name == "Frequency") return &set.Frequency;
  if (name == "Gain") return &set.Gain;
  if (name == "Q") return &set.Q;
  if (name == "Type") return &set.Type;
  return nullptr;
}

// Band b (1-based) of follower n's (1-based) side-chain equalizer of a multi-follower compressor;
// the row exists only while the engine's switch exposes those equalizers.
YParameterInterface* FollowerBandParameter(YAudioPlugin& module, int32_t follower, int32_t band, const std::string& name) {
  auto* compressor = dynamic_cast<YFXMultiFollowerCompressor*>(&module);
  if (compressor == nullptr || follower < 1 || follower > YFXMultiFollowerCompressor::kFollowerCount) return nullptr;
  YSideChainBandParameterSet& set = compressor->preprocessors[follower - 1].Equalizer.bandParameters;
  if (band < 1 || band > set.Count()) return nullptr;
  YSideChainBandParameters& group = set.Group(band - 1);
  if (name == "Enable") return &group.Enable;
  if (name == "Frequency") return &group.Frequency;
  if (name == "Gain") return &group.Gain;
  if (name == "Q") return &group.Q;
  if (name == "Type") return &group.Type;
  return nullptr;
}

// Modulator n's (1-based) rows are registered under "Modulators - Mod n - ": id is the rest of the
// key (the parameter's name, after its group's where it has one: "Envelope - Trigger").
int32_t ModulatorRow(YAudioPluginModular& root, int32_t modulator, const std::string& id) {
  if (modulator < 1 || modulator > root.GetModulatorListCount() || id.empty()) return -1;
  const std::string key = "Modulators - Mod " + std::to_string(modulator) + " - " + id;
  for (int32_t row = 0; row < root.GetHostParameterCount(); ++row) {
    if (root.GetParameterKey(row).ToUTF8() == key) return row;
  }
  return -1;
}

// The number a text starts with (an optional sign, digits and a decimal point, whatever the process
// locale) and what follows it; false when it starts with none.
bool LeadingNumber(std::string_view text, double& number, std::string_view& rest) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), number);
  if (read.ec != std::errc()) return false;
  rest = text.substr(static_cast<size_t>(read.ptr - text.data()));
  return true;
}

std::string Folded(const std::string& text) {
  std::string folded;
  for (const char c : text) {
    if (c != ' ' && c != '\t') folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return folded;
}

}  // namespace

ChainTarget ChainLinkResolver::Resolve(const YString& address) const {
  const std::string text = address.ToUTF8();
  const std::vector<std::string> pieces = SplitAddress(text);
  ChainTarget target;
  YParameterInterface* found = nullptr;

  if (StartsWith(pieces[0], "lfo:")) {
    // The modulators' parameters are stored under no id: the row is found by its registered key.
    const int32_t number = ParseIndex(pieces[0].substr(4));
    const size_t slash = text.find('/');
    const std::string id = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    const int32_t row = ModulatorRow(*root_, number, id);
    if (row < 0) ThrowNoTarget(text);
    found = root_->GetHostParameter(row);
    target.ParameterId = YString::FromUTF8(id);
  } else if (StartsWith(pieces[0], "mp:")) {
    const int32_t number = ParseIndex(pieces[0].substr(3));
    YMultiParameter* multi = number > 0 ? root_->GetMultiParameter(number - 1) : nullptr;
    if (multi == nullptr || pieces.size() != 2) ThrowNoTarget(text);
    if (pieces[1] == "Visible") found = &multi->GetVisibleParameter();
    if (pieces[1] == "Enabled") found = &multi->GetEnabledParameter();
    target.ParameterId = YString::FromUTF8(pieces[1]);
  } else {
    // Slot names down to the first piece that names something inside a module.
    YAudioPluginModular* engine = root_;
    YAudioPluginModular::Slot* slot = nullptr;
    std::string path;
    size_t piece = 0;
    for (; piece < pieces.size(); ++piece) {
      const std::string& name = pieces[piece];
      if (slot != nullptr && (name == "bypass" || name.find(':') != std::string::npos)) break;
      if (slot != nullptr) {
        engine = dynamic_cast<YAudioPluginModular*>(slot->Module.get());
        if (engine == nullptr) ThrowNoTarget(text);
      }
      slot = engine->FindSlotById(YString::FromUTF8(name));
      if (slot == nullptr || slot->Module == nullptr) ThrowNoTarget(text);
      path += (path.empty() ? "" : "/") + name;
    }
    if (slot == nullptr || piece >= pieces.size()) ThrowNoTarget(text);
    const std::string& last = pieces[piece];
    if (StartsWith(last, "band:") && piece + 2 == pieces.size()) {
      found = BandParameter(*slot->Module, ParseIndex(last.substr(5)), pieces[piece + 1]);
      target.ParameterId = YString::FromUTF8(last + "/" + pieces[piece + 1]);
    } else if (StartsWith(last, "follower:") && piece + 3 == pieces.size() && StartsWith(pieces[piece + 1], "sceq:")) {
      found = FollowerBandParameter(*slot->Module, ParseIndex(last.substr(9)), ParseIndex(pieces[piece + 1].substr(5)),
                                    pieces[piece + 2]);
      target.ParameterId = YString::FromUTF8(last + "/" + pieces[piece + 1] + "/" + pieces[piece + 2]);
    } else if (piece + 1 != pieces.size()) {
      ThrowNoTarget(text);
    } else if (last == "bypass") {
      found = &slot->Module->GetBypassParameter();
      target.ParameterId = YString("Bypass");
    } else if (StartsWith(last, "param:")) {
      found = ModuleParameterById(*slot->Module, last.substr(6));
      target.ParameterId = YString::FromUTF8(last.substr(6));
    } else if (StartsWith(last, "meter:")) {
      found = SlotMeter(*slot, last.substr(6));
      target.ParameterId = YString::FromUTF8("Meters - " + last.substr(6));
    }
    target.SlotPath = YString::FromUTF8(path);
  }

  if (found == nullptr) ThrowNoTarget(text);
  target.Row = root_->FindParameterIndexFast(found);
  if (target.Row < 0) ThrowNoTarget(text);
  target.Parameter = found;
  target.Key = root_->GetParameterKey(target.Row);
  // A link finds its row again by the key alone: a key that other rows share reaches only the row
  // the look-up answers, so any other object under it cannot be a link's target.
  const int32_t keyed = root_->FindParameterByTarget(target.Key);
  if (keyed != target.Row) {
    throw YException(YString::FromUTF8("'" + text + "' shares its key '" + target.Key.ToUTF8() + "' with row " +
                                       std::to_string(keyed) + ", which a link of that key reaches instead"),
                     0);
  }
  return target;
}

double ChainLinkResolver::ParsePosition(const ChainTarget& target, const YString& text) {
  // The target's own text at an end is that end, also where the parser reads it otherwise (a
  // switch's parser takes only "0" for off).
  const std::string folded = Folded(text.ToUTF8());
  for (const double end : {0.0, 1.0}) {
    if (!folded.empty() && folded == Folded(target.Parameter->ValueToText(end).ToUTF8())) return end;
  }
  const double position = target.Parameter->TextToValue(text);
  // The parser answers 0 for a text it does not take and clamps one beyond the range to an end, so
  // an end is taken only when the text reads as the target's own text there.
  if (!std::isfinite(position)) ThrowNotAValue(target, text);
  if (position != 0.0 && position != 1.0) return position;
  const std::string& given = folded;
  const std::string atEnd = Folded(target.Parameter->ValueToText(position).ToUTF8());
  bool taken = !given.empty() && given == atEnd;
  if (!taken) {
    // "0 dB" against "0.0 dB": the same number with the same unit.
    double givenNumber = 0.0;
    double endNumber = 0.0;
    std::string_view givenUnit;
    std::string_view endUnit;
    taken = LeadingNumber(given, givenNumber, givenUnit) && LeadingNumber(atEnd, endNumber, endUnit) &&
            givenNumber == endNumber && givenUnit == endUnit;
  }
  if (!taken) ThrowNotAValue(target, text);
  return position;
}
