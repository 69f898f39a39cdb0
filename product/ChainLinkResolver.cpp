#include "product/ChainLinkResolver.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/YException.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"
#include "plugin/modular/YAudioPluginModular.h"

namespace {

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

  if (StartsWith(pieces[0], "mp:")) {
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
  return target;
}

double ChainLinkResolver::ParsePosition(const ChainTarget& target, const YString& text) {
  const double position = target.Parameter->TextToValue(text);
  if (std::isfinite(position) && position != 0.0) return position;
  const YString atZero = target.Parameter->ValueToText(0.0);
  const std::string given = Folded(text.ToUTF8());
  bool taken = std::isfinite(position) && !given.empty() && given == Folded(atZero.ToUTF8());
  if (!taken && std::isfinite(position)) {
    // "0 dB" against "0.0 dB": the same number with the same unit.
    char* givenEnd = nullptr;
    char* zeroEnd = nullptr;
    const std::string zero = Folded(atZero.ToUTF8());
    const double givenNumber = std::strtod(given.c_str(), &givenEnd);
    const double zeroNumber = std::strtod(zero.c_str(), &zeroEnd);
    taken = givenEnd != given.c_str() && zeroEnd != zero.c_str() && givenNumber == zeroNumber &&
            std::string(givenEnd) == std::string(zeroEnd);
  }
  if (!taken) {
    throw YException(YString::FromUTF8("'" + text.ToUTF8() + "' is not a value of '" + target.Key.ToUTF8() + "'"), 0);
  }
  return position;
}
