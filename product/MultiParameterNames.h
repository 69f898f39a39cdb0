// MultiParameterNames: the product's MultiParameters by name instead of by position. A
// MultiParameter's name is "Group/Name", its group and its own name as the chain gives them (the
// form the render tool's --set takes): the group tells the sections' "Input", "Output" and
// "Enable" apart. Only the stored chain's "MultiParameterK" items are numbered (by their order in
// the source); the chain's expressions and targets, the description's controls and outline, the
// tools and the tests name MultiParameters and take their numbers from here, so a MultiParameter
// added or moved renumbers nothing by hand. Stored forms (the host's parameter order, presets and
// saved states by number) stay positions.
//
//   MultiParameterNames names = MultiParameterNames::FromChain(root);   // or Of(plugin)
//   int32_t number = names.Number(corvane_names::kPreampStyle);         // 4, 1-based
//   std::string expression = names.Resolve("x*mp[PREAMP/Mojo Style]", "mp");   // "x*mp4"
//
// Every MultiParameter must have a group and a name, and no two may share both; a look-up of a name
// nobody has fails. Runs of blanks count as one space (an XML reader folds them in an item's text).
// Errors are YExceptions (kErrorInvalidData) that say which names or numbers.
// Builds on the core layer alone: the product data compiler, which knows no plug-in, uses it too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class YXMLItem;

// The names the product's own code and tools address.
namespace corvane_names {
// The style switchers of the preamp, the equalizer and the compressor, in that order.
inline constexpr const char* kPreampStyle = "PREAMP/Mojo Style";
inline constexpr const char* kEqualizerStyle = "Equalizer/EQ switcher";
inline constexpr const char* kCompressorStyle = "Compressor/Switcher";
inline constexpr const char* kStyleSwitchers[3] = {kPreampStyle, kEqualizerStyle, kCompressorStyle};
// The meters: input, output, and the British, American and German gain reductions.
inline constexpr const char* kInputMeter = "None/Meter INPUT";
inline constexpr const char* kOutputMeter = "None/Meter OUT";
inline constexpr const char* kBritishReductionMeter = "None/BR GR meter";
inline constexpr const char* kAmericanReductionMeter = "None/US GR meter";
inline constexpr const char* kGermanReductionMeter = "None/GER GR meter";
inline constexpr const char* kMeters[5] = {kInputMeter, kOutputMeter, kBritishReductionMeter, kAmericanReductionMeter,
                                           kGermanReductionMeter};
}  // namespace corvane_names

class MultiParameterNames {
 public:
  // The "MultiParameterK" items under the chain's "MultiParameters" (K + 1 the number), by their
  // "Group" and "Name" attributes; a chain without MultiParameters has no names. A source may
  // leave the items unnumbered ("MultiParameter"): each is then numbered by its place.
  static MultiParameterNames FromChain(const YXMLItem& root);

  // A chain source's unnumbered "MultiParameter" items renamed "MultiParameterK" by their place
  // (K from 0), the stored form; a source numbers all of its items or none ("number every
  // MultiParameter item or none" otherwise).
  static void NumberItems(YXMLItem& root);

  // An engine's MultiParameters, by their group and name.
  template <class Plugin>
  static MultiParameterNames Of(Plugin& plugin);

  // MultiParameter number (1-based) is group/name; throws on an empty group or name and on a name
  // that another number has.
  void Add(int32_t number, std::string_view group, std::string_view name);

  // The number of "Group/Name"; throws "no MultiParameter named '…'" when nobody has it.
  [[nodiscard]] int32_t Number(std::string_view name) const;
  // The same, 0 when nobody has it.
  [[nodiscard]] int32_t Find(std::string_view name) const;

  // text with every "mp[Group/Name]" replaced by prefix and the number: "mp" for an expression's
  // term ("mp4"), "mp:" for a link target's address ("mp:4/Visible"). Throws on a name nobody has
  // and on a "mp[" that no "]" closes.
  [[nodiscard]] std::string Resolve(std::string_view text, std::string_view prefix) const;
  // The same with each term spelled by spell(number, name): the description's outline writes
  // "4 Mojo Style" for "mp[PREAMP/Mojo Style]".
  [[nodiscard]] std::string Resolve(std::string_view text,
                                    const std::function<std::string(int32_t number, std::string_view name)>& spell) const;

  // A product description (root "plugin") with its names resolved: "mp[Group/Name]" in a control's
  // target becomes the number ("48"), in the outline (the root's text) the number and the name
  // ("1 Input"). What holds no "mp[" stays as it is. Its MultiParameter count ("multi"), when it
  // gives one, must be the names' count: a MultiParameter added to the chain alone fails here.
  void ResolveDescription(YXMLItem& description) const;

  [[nodiscard]] int32_t Count() const noexcept { return static_cast<int32_t>(numbers_.size()); }

 private:
  std::map<std::string, int32_t, std::less<>> numbers_;
};

template <class Plugin>
MultiParameterNames MultiParameterNames::Of(Plugin& plugin) {
  MultiParameterNames names;
  for (int32_t i = 0; i < plugin.GetMultiParameterCount(); ++i) {
    const auto* multi = plugin.GetMultiParameter(i);
    names.Add(i + 1, multi->group.ToUTF8(), multi->name.ToUTF8());
  }
  return names;
}
