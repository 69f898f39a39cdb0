/*
 * Keeps a map from blank-folded "Group/Name" text to a number, and uses it to put numbers in place
 * of names in expressions, targets and a product description. FromChain fills the map through Add,
 * which refuses incomplete and repeated names; look-ups go through Find, which folds the asked
 * name just as Add folded the stored one. Both Resolve overloads end in the one that takes a
 * callback, and ResolveDescription uses each of them. FromChain counts from 1, which leaves 0 free
 * to mean "not found". NumberItems changes the XML alone and needs no map.
 */
#include "product/MultiParameterNames.h"

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"

namespace {

[[noreturn]] void Fail(const std::string& message) { throw YException(YString::FromUTF8(message), kErrorInvalidData); }

// 'text', built by appending: GCC 12 warns (falsely, -Wrestrict) on "'" + std::string(...).
std::string Quoted(std::string_view text) {
  std::string out(1, '\'');
  out.append(text);
  out += '\'';
  return out;
}

constexpr const char* kItem = "MultiParameter";

// The number after "MultiParameter" in an item name ("MultiParameter7": 7), or -1.
int32_t ItemIndex(const std::string& name) {
  static constexpr std::string_view kPrefix = kItem;
  // The bare "MultiParameter" gives -1 too, so callers compare with kItem before they ask for an
  // index.
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  int32_t value = 0;
  for (size_t i = kPrefix.size(); i < name.size(); ++i) {
    // The limit is tested before the multiplication: the largest result is 100000 * 10 + 9 =
    // 1000009, far from overflowing. One character that is no digit, as in "MultiParameter7x",
    // rejects the whole name.
    if (name[i] < '0' || name[i] > '9' || value > 100000) return -1;
    value = value * 10 + (name[i] - '0');
  }
  return value;
}

// A name with each run of blanks as one space: an XML reader folds them in an item's text (the
// outline), so "Peak  gain" must be found there too, and two names differing only so are one name.
std::string Folded(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!blank) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != ' ') {
      out.push_back(' ');
    }
  }
  // Runs are already down to one space, so a single pop_back is enough: "Peak  gain " becomes
  // "Peak gain". Leading blanks were never written.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

MultiParameterNames MultiParameterNames::FromChain(const YXMLItem& root) {
  MultiParameterNames names;
  const YXMLItem* multis = root.FindSubitem(YString("MultiParameters"));
  if (multis == nullptr) return names;
  int32_t place = 0;
  for (const YXMLItem* item = multis->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    const std::string itemName = item->GetName().ToUTF8();
    // A bare item takes the count of items accepted before it, a numbered one its own K wherever
    // it stands: two bare items get 0 and 1, and so the numbers 1 and 2.
    const int32_t index = itemName == kItem ? place : ItemIndex(itemName);
    // Items with other names are passed over and use up no place.
    if (index < 0) continue;
    ++place;
    names.Add(index + 1, item->GetAttributeText(YHashedName(YString("Group")), YString()).ToUTF8(),
              item->GetAttributeText(YHashedName(YString("Name")), YString()).ToUTF8());
  }
  return names;
}

void MultiParameterNames::NumberItems(YXMLItem& root) {
  YXMLItem* multis = root.FindSubitem(YString("MultiParameters"));
  if (multis == nullptr) return;
  int32_t place = 0;
  int32_t numbered = 0;
  for (YXMLItem* item = multis->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    const std::string itemName = item->GetName().ToUTF8();
    if (itemName == kItem) {
      item->SetName(YString::FromUTF8(std::string(kItem) + std::to_string(place++)));
    } else if (ItemIndex(itemName) >= 0) {
      ++numbered;
    }
  }
  // A mixture is known only after the whole walk. The bare items have been renamed by then, so a
  // caller that catches the error holds a changed tree.
  if (place > 0 && numbered > 0) Fail("number every MultiParameter item or none");
}

void MultiParameterNames::Add(int32_t number, std::string_view group, std::string_view name) {
  if (group.empty() || name.empty()) {
    Fail("MultiParameter " + std::to_string(number) + " has no " + (group.empty() ? "group" : "name") +
         ": it could be addressed only by its position");
  }
  const std::string full = std::string(group) + "/" + std::string(name);
  // emplace does not overwrite: for a repeated name, place points to the earlier entry, whose
  // number the message needs.
  const auto [place, added] = numbers_.emplace(Folded(full), number);
  if (!added) {
    Fail("MultiParameters " + std::to_string(place->second) + " and " + std::to_string(number) + " are both named " +
         Quoted(full));
  }
}

int32_t MultiParameterNames::Find(std::string_view name) const {
  const auto found = numbers_.find(Folded(name));
  return found != numbers_.end() ? found->second : 0;
}

int32_t MultiParameterNames::Number(std::string_view name) const {
  const int32_t number = Find(name);
  if (number == 0) Fail("no MultiParameter named " + Quoted(name));
  return number;
}

std::string MultiParameterNames::Resolve(std::string_view text, std::string_view prefix) const {
  return Resolve(text, [prefix](int32_t number, std::string_view) { return std::string(prefix) + std::to_string(number); });
}

std::string MultiParameterNames::Resolve(std::string_view text,
                                         const std::function<std::string(int32_t number, std::string_view name)>& spell) const {
  static constexpr std::string_view kOpen = "mp[";
  std::string out;
  size_t at = 0;
  while (true) {
    const size_t open = text.find(kOpen, at);
    // In "x*mp[A/B]+1" open is 2, the name starts at 5, close is 8 and the search goes on at 9.
    // Replacements go to out and are not searched again.
    if (open == std::string_view::npos) break;
    // The first ']' ends the name, so a name that contains one cannot be written here.
    const size_t close = text.find(']', open + kOpen.size());
    if (close == std::string_view::npos) Fail(Quoted(text) + " opens a MultiParameter's name that no ']' closes");
    out.append(text.substr(at, open - at));
    const std::string_view name = text.substr(open + kOpen.size(), close - open - kOpen.size());
    out += spell(Number(name), name);
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

void MultiParameterNames::ResolveDescription(YXMLItem& description) const {
  const YHashedName multi{YString("multi")};
  if (description.FindAttribute(multi) != nullptr) {
    const std::string count = description.GetAttributeText(multi, YString()).ToUTF8();
    // Compared as text, so "048" does not match a count of 48.
    if (count != std::to_string(Count())) {
      Fail("the description makes " + Quoted(count) + " MultiParameters (\"multi\") and the chain has " + std::to_string(Count()));
    }
  }
  const std::string outline = description.GetValue().ToString().ToUTF8();
  if (outline.find("mp[") != std::string::npos) {
    const std::string resolved = Resolve(outline, [](int32_t number, std::string_view name) {
      // Drops the group up to the first slash. Add joins group and name with one, so a name that
      // Number has found contains it.
      return std::to_string(number) + " " + std::string(name.substr(name.find('/') + 1));
    });
    description.SetValue(YVariant(YString::FromUTF8(resolved)));
  }
  const YHashedName target{YString("target")};
  for (YXMLItem* item = description.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    // Only direct children named "control" are looked at; the walk does not go deeper.
    if (item->GetName() != YString("control") || item->FindAttribute(target) == nullptr) continue;
    const std::string text = item->GetAttributeText(target, YString()).ToUTF8();
    if (text.find("mp[") == std::string::npos) continue;
    item->SetAttribute(target, YVariant(YString::FromUTF8(Resolve(text, ""))));
  }
}
