#include "product/ChainLinkWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modulators/YLFO.h"
#include "product/ChainLinkResolver.h"
#include "product/CustomPlugin.h"
#include "product/MultiParameterNames.h"

namespace {

// How far, in steps, a stepped MultiParameter's "Default" may lie from its step: a frequency's text
// rounded to a few digits lands within this of the step it names.
constexpr double kStepTolerance = 0.01;

// The shortest text that reads back as the same double, whatever the process locale.
std::string ExactNumberText(double value) {
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof(text), value);
  return std::string(text, end.ptr);
}

std::string Trimmed(std::string_view text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && static_cast<unsigned char>(text[start]) <= 32) ++start;
  while (end > start && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(start, end - start));
}

std::vector<std::string> SplitBanks(const std::string& text) {
  std::vector<std::string> values;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(';', start);
    values.push_back(Trimmed(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) return values;
    start = end + 1;
  }
}

// The number after prefix in an item name ("MultiParameter7": 7), or -1.
int32_t NumberAfter(const YString& name, std::string_view prefix) {
  const std::string text = name.ToUTF8();
  if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return -1;
  int32_t value = 0;
  for (size_t i = prefix.size(); i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9' || value > 100000) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The warnings of one engine build (the modular loader warns of a module it does not know and goes
// on), gathered while it is installed: the writer runs on one thread at a time.
class WarningCollector {
 public:
  WarningCollector() noexcept : previous_(SetSystemWarningBoxHook(&Collect)) { Texts().clear(); }
  ~WarningCollector() { SetSystemWarningBoxHook(previous_); }
  WarningCollector(const WarningCollector&) = delete;
  WarningCollector& operator=(const WarningCollector&) = delete;

  static std::string& Texts() noexcept {
    static std::string texts;
    return texts;
  }

 private:
  static void Collect(const YString& text) {
    std::string& texts = Texts();
    if (!texts.empty()) texts += "; ";
    texts += text.ToUTF8();
  }

  YWarningBoxHook previous_;
};

// A link as written: its owner (a MultiParameter or a modulator, 1-based), its 1-based place there
// and the key it stores.
struct WrittenLink {
  bool multi;
  int32_t number;
  int32_t link;
  YString key;
};

YException AtLink(bool multi, int32_t number, int32_t link, const std::string& message) {
  const std::string place = std::string(multi ? "MultiParameter " : "Modulator ") + std::to_string(number) + " link " +
                            std::to_string(link) + ": ";
  return YException(YString::FromUTF8(place + message), 0);
}

// The engine a chain describes, inside the product; a warning or a load report while it loads
// fails it.
std::unique_ptr<CustomPlugin> BuildEngine(const std::string& chain) {
  auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  WarningCollector warnings;
  plugin->UseSignalChain(chain.data(), static_cast<int64_t>(chain.size()));
  plugin->Initialize();
  std::string faults = WarningCollector::Texts();
  if (!plugin->GetLoadReport().IsEmpty()) faults += (faults.empty() ? "" : "; ") + plugin->GetLoadReport().ToUTF8();
  if (!faults.empty()) throw YException(YString::FromUTF8("the chain does not load: " + faults), 0);
  return plugin;
}

class LinkRewriter {
 public:
  LinkRewriter(CustomPlugin& plugin, const YXMLItem& source, std::string& table)
      : plugin_(plugin), resolver_(plugin), source_(source), table_(table) {}

  const std::vector<WrittenLink>& GetWritten() const noexcept { return written_; }

  // "Default" of a MultiParameter item: its default and current value, written as "DefaultValue"
  // and "Value". A bank's name, "On" or "Off" for a switch, a percentage for a Percents value, and
  // otherwise a value in the units of the first link's target inside that link's From-To range
  // (the range mode the writer writes, read without the link's expression).
  void WriteDefault(YXMLItem& owner, YMultiParameter& multi) {
    std::string text;
    if (!Take(owner, "Default", text)) return;
    double position = 0.0;
    if (multi.mode == YMultiParameterMode::Banks) {
      const int32_t count = multi.GetBankCount();
      int32_t bank = -1;
      for (int32_t e = 0; e < count; ++e) {
        if (multi.GetBankNames()[e].ToUTF8() == text) bank = e;
      }
      if (bank < 0) throw YException(YString::FromUTF8("'Default' names no bank: '" + text + "'"), 0);
      position = count > 1 ? static_cast<double>(bank) / (count - 1) : 0.0;
    } else if (multi.mode == YMultiParameterMode::Switch) {
      if (text != "On" && text != "Off") throw YException(YString::FromUTF8("'Default' of a switch is On or Off, not '" + text + "'"), 0);
      position = text == "On" ? 1.0 : 0.0;
    } else if (owner.GetAttributeText(YHashedName(YString("ValueMode")), YString()).ToUTF8() == "Percents") {
      char* end = nullptr;
      const double percent = std::strtod(text.c_str(), &end);
      while (end != nullptr && *end == ' ') ++end;
      if (end == text.c_str() || end == nullptr || std::string(end) != "%") {
        throw YException(YString::FromUTF8("'Default' of a Percents value is a percentage, not '" + text + "'"), 0);
      }
      position = percent / 100.0;
    } else {
      YXMLItem* link = owner.FindSubitem(YString("Parameter"));
      if (link == nullptr || firstTargets_.count(&owner) == 0) throw YException(YString("'Default' in units needs a first link"), 0);
      const double target = ChainLinkResolver::ParsePosition(firstTargets_.at(&owner), YString::FromUTF8(text));
      const double from = link->GetAttributeText(YHashedName(YString("Value")), YString("0")).ToDouble();
      const double to = link->GetAttributeText(YHashedName(YString("MaxValue")), YString("1")).ToDouble();
      if (from == to) throw YException(YString("'Default' in units needs a first link with a range"), 0);
      position = (target - from) / (to - from);
    }
    if (!(position >= -1e-9 && position <= 1.0 + 1e-9)) {
      throw YException(YString::FromUTF8("'Default' '" + text + "' lies outside the MultiParameter's range"), 0);
    }
    position = std::clamp(position, 0.0, 1.0) + 0.0;  // no "-0"
    // A stepped value is only ever read on a step: its default is that step's very position, or a
    // host would be told one default and hear another. A text a step's rounding away from it is
    // that step; one between two steps is a fault of the source.
    if (const int32_t values = multi.GetValueParameter().GetValueCount(); values >= 3 && multi.mode == YMultiParameterMode::Normal) {
      const double step = position * (values - 1);
      if (std::fabs(step - std::nearbyint(step)) > kStepTolerance) {
        throw YException(YString::FromUTF8("'Default' '" + text + "' lies between the MultiParameter's steps"), 0);
      }
      position = std::nearbyint(step) / (values - 1);
    }
    Set(owner, "DefaultValue", ExactNumberText(position));
    Set(owner, "Value", ExactNumberText(position));
  }

  // Every link item of an owner item; multi is null for a modulator.
  void RewriteOwner(YXMLItem& owner, const char* kind, int32_t number, YMultiParameter* multi) {
    int32_t link = 0;
    for (YXMLItem* item = owner.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
      if (item->GetName() != YString("Parameter")) continue;
      ++link;
      try {
        written_.push_back(WrittenLink{multi != nullptr, number, link, Rewrite(*item, multi)});
        if (link == 1) firstTargets_[&owner] = lastTarget_;
      } catch (const YException& error) {
        throw AtLink(multi != nullptr, number, link, error.GetMessage().ToUTF8());
      }
      table_ += std::string(kind) + '\t' + std::to_string(number) + '\t' + std::to_string(link) + '\t' + row_ + '\n';
    }
  }

 private:
  // The authoring attribute's text, removed from the item; false when it is not there.
  static bool Take(YXMLItem& item, const char* name, std::string& text) {
    const YHashedName key{YString(name)};
    const YXMLAttribute* attribute = item.FindAttribute(key);
    if (attribute == nullptr) return false;
    text = item.GetAttributeText(key, YString()).ToUTF8();
    item.RemoveAttribute(key);
    return true;
  }

  static void Set(YXMLItem& item, const char* name, const std::string& text) {
    item.SetAttribute(YHashedName(YString(name)), YVariant(YString::FromUTF8(text)));
  }

  // The item rewritten; the key it stores.
  YString Rewrite(YXMLItem& item, YMultiParameter* multi) {
    std::string address;
    if (!Take(item, "Target", address)) {
      throw YException(YString("no 'Target' (a link names its target by address, never by its host key)"), 0);
    }
    address = ResolveNames(address, "mp:");
    const ChainTarget target = resolver_.Resolve(YString::FromUTF8(address));
    lastTarget_ = target;
    Set(item, "ParameterName", target.Key.ToUTF8());

    std::string from;
    std::string to;
    const bool hasFrom = Take(item, "From", from);
    const bool hasTo = Take(item, "To", to);
    if (hasFrom || hasTo) {
      Set(item, "FullRange", "4");
      if (hasFrom) Set(item, "Value", ExactNumberText(ChainLinkResolver::ParsePosition(target, YString::FromUTF8(from))));
      if (hasTo) Set(item, "MaxValue", ExactNumberText(ChainLinkResolver::ParsePosition(target, YString::FromUTF8(to))));
    }

    std::string banks;
    if (Take(item, "Banks", banks)) WriteBanks(item, target, banks, multi);

    std::string expression;
    if (Take(item, "Expr", expression)) {
      expression = ResolveNames(expression, "mp");
      YParameterLink check(&plugin_);
      check.SetExpression(YString::FromUTF8(expression));
      check.SetExpressionEnabled(true);
      check.UpdateExpression(false);  // a text that does not compile throws here, not in the product
      Set(item, "ParameterExpression", expression);
      Set(item, "ParameterExpressionEnabled", "1");
    }

    std::string interpolate;
    if (Take(item, "Interp", interpolate)) {
      if (interpolate != "0" && interpolate != "1") {
        throw YException(YString::FromUTF8("'Interp' is 0 or 1, not '" + interpolate + "'"), 0);
      }
      Set(item, "Interpolate", interpolate);
    }

    row_ = address + '\t' + target.Key.ToUTF8() + '\t' + target.SlotPath.ToUTF8() + '\t' + target.ParameterId.ToUTF8();
    return target.Key;
  }

  // text with its "mp[Group/Name]" terms as numbers. The names are read from the source's own
  // MultiParameter items, and checked, when a first term needs them.
  std::string ResolveNames(const std::string& text, std::string_view prefix) {
    if (text.find("mp[") == std::string::npos) return text;
    if (!names_) names_ = MultiParameterNames::FromChain(source_);
    return names_->Resolve(text, prefix);
  }

  static void WriteBanks(YXMLItem& item, const ChainTarget& target, const std::string& text, YMultiParameter* multi) {
    if (multi == nullptr || multi->mode < YMultiParameterMode::Banks) {
      throw YException(YString("'Banks' on a link whose owner has no banks"), 0);
    }
    const std::vector<std::string> values = SplitBanks(text);
    const int32_t count = multi->GetBankCount();
    if (static_cast<int32_t>(values.size()) != count) {
      throw YException(YString::FromUTF8("'Banks' gives " + std::to_string(values.size()) + " values for " +
                                         std::to_string(count) + " banks"),
                       0);
    }
    // Little-endian doubles, as the link's store reads them with "ExtRes".
    std::vector<uint8_t> bytes(values.size() * 8);
    for (size_t i = 0; i < values.size(); ++i) {
      const double position = ChainLinkResolver::ParsePosition(target, YString::FromUTF8(values[i]));
      uint64_t bits = 0;
      std::memcpy(&bits, &position, sizeof(bits));
      for (int b = 0; b < 8; ++b) bytes[i * 8 + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    item.SetBinaryValue(bytes.data(), static_cast<int64_t>(bytes.size()), false);
    Set(item, "ExtRes", "1");
  }

  CustomPlugin& plugin_;
  ChainLinkResolver resolver_;
  const YXMLItem& source_;
  std::optional<MultiParameterNames> names_;
  std::string& table_;
  std::string row_;
  std::vector<WrittenLink> written_;
  ChainTarget lastTarget_;
  std::map<const YXMLItem*, ChainTarget> firstTargets_;
};

// The written chain loaded as the product loads it: every link must have found the row of the key
// it stores (a table that the links themselves change would show here).
void VerifyWrittenChain(const std::string& chain, const std::vector<WrittenLink>& written) {
  std::unique_ptr<CustomPlugin> plugin = BuildEngine(chain);
  for (const WrittenLink& w : written) {
    YParameterLinkList& links = w.multi ? plugin->GetMultiParameter(w.number - 1)->GetLinks()
                                        : plugin->GetModulator(w.number - 1)->GetLinks();
    const int32_t row = w.link <= links.Count() ? links[w.link - 1]->GetTargetIndex() : -1;
    if (row < 0 || row >= plugin->GetHostParameterCount() || plugin->GetParameterKey(row) != w.key) {
      throw AtLink(w.multi, w.number, w.link, "the written chain's link does not reach '" + w.key.ToUTF8() + "'");
    }
  }
}

}  // namespace

ChainLinkWriter::Result ChainLinkWriter::Write(const std::string& source) {
  YXMLItem root;
  {
    YMemoryStream text;
    text.AttachMemory(const_cast<char*>(source.data()), static_cast<int64_t>(source.size()));
    if (!root.ParseText(text).IsComplete() || root.GetName() != YString("YQRSsettings")) {
      throw YException(YString("the source is no complete \"YQRSsettings\" tree"), 0);
    }
  }

  // Unnumbered MultiParameter items take their places' numbers, the form the engine loads.
  std::string numbered = source;
  const YXMLItem* multis = root.FindSubitem(YString("MultiParameters"));
  if (multis != nullptr && multis->FindSubitem(YString("MultiParameter")) != nullptr) {
    MultiParameterNames::NumberItems(root);
    YMemoryStream text;
    root.SaveAsText(text, /*compress=*/false, /*compact=*/false);
    numbered.assign(reinterpret_cast<const char*>(text.GetData()), static_cast<size_t>(text.Size()));
  }

  // The engine the source describes: links without "ParameterName" load as links to nothing, so
  // the authoring attributes do no harm here.
  RegisterCatalogueModules();
  std::unique_ptr<CustomPlugin> plugin = BuildEngine(numbered);

  Result result;
  result.SideTable = "owner\tnumber\tlink\taddress\tkey\tslot path\tparameter id\n";
  LinkRewriter rewriter(*plugin, root, result.SideTable);
  if (YXMLItem* multis = root.FindSubitem(YString("MultiParameters"))) {
    for (YXMLItem* item = multis->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
      const int32_t index = NumberAfter(item->GetName(), "MultiParameter");
      YMultiParameter* multi = index >= 0 ? plugin->GetMultiParameter(index) : nullptr;
      if (multi == nullptr) {
        throw YException(YString::FromUTF8("'" + item->GetName().ToUTF8() + "' names no MultiParameter of the engine"), 0);
      }
      rewriter.RewriteOwner(*item, "mp", index + 1, multi);
      try {
        rewriter.WriteDefault(*item, *multi);
      } catch (const YException& error) {
        throw YException(YString::FromUTF8("MultiParameter " + std::to_string(index + 1) + ": " + error.GetMessage().ToUTF8()), 0);
      }
    }
  }
  if (YXMLItem* modulators = root.FindSubitem(YString("LFOs"))) {
    for (YXMLItem* item = modulators->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
      const int32_t index = NumberAfter(item->GetName(), "LFO");
      if (index < 0) continue;
      if (index >= plugin->GetModulatorListCount()) {
        throw YException(YString::FromUTF8("'" + item->GetName().ToUTF8() + "' names no modulator of the engine"), 0);
      }
      rewriter.RewriteOwner(*item, "lfo", index + 1, nullptr);
    }
  }

  YMemoryStream text;
  root.SaveAsText(text, /*compress=*/false, /*compact=*/false);
  result.Chain.assign(reinterpret_cast<const char*>(text.GetData()), static_cast<size_t>(text.Size()));
  plugin.reset();
  VerifyWrittenChain(result.Chain, rewriter.GetWritten());
  return result;
}
