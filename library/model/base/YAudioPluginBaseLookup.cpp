// The host table's look-ups by key, by automation target and by parameter object.
//
// Automation targets are stored by key ("Band 1 - Gain"), and settings of older versions name their
// targets by the naming rules of their time. FindParameterByTarget brings such a name up to date
// step by step, each step only when the plainer ones found nothing, and writes every translated
// find into the replacement log so the user can see what an old setting was bound to.

#include <algorithm>

#include "core/containers/YBuffer.h"
#include "core/system/YModule.h"
#include "core/text/YFormat.h"
#include "core/text/YStringFinder.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"

namespace {

// Ignoring case, over the first min(length of text, length of prefix) units: a text shorter than
// the prefix passes when it is a beginning of it.
bool BeginsWithNoCase(const YString& text, const YString& prefix) noexcept {
  const int32_t n = std::min(text.Length(), prefix.Length());
  return text.CompareRangeNoCase(0, prefix, 0, n) == 0;
}

bool EqualsNoCase(const YString& a, const YString& b) noexcept {
  return a.Length() == b.Length() && a.CompareRangeNoCase(0, b, 0, a.Length()) == 0;
}

bool IsCapital(char16_t unit) noexcept { return unit >= u'A' && unit <= u'Z'; }
bool IsDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }

// "Gain (Band 2)" was how older versions wrote "Band 2 Gain": the bracketed text moves in front of
// the last capitalised word before the bracket ("Low Gain (Band 2)" gives "Low Band 2 Gain").
void MoveBracketsToFront(YString& name) {
  while (true) {
    const int32_t open = name.Find(YString("("));
    if (open < 0) return;
    const int32_t close = name.Find(YString(")"), open + 1);
    if (close < 0) return;
    YString inner = name.Substring(open + 1, close - open - 1);
    inner.AppendChar(u' ');
    int32_t at = 0;
    for (int32_t i = open - 1; i > 0; --i) {
      if (IsCapital(name.At(i)) && name.At(i - 1) <= 32) {
        at = i;
        break;
      }
    }
    // From the unit before the bracket (the space that separated it) to the closing bracket.
    const int32_t cut = std::max(open - 1, 0);
    name.ReplaceRange(cut, close - cut + 1, YString());
    name.Insert(std::min(at, name.Length()), inner);
  }
}

// The renamings of older versions that apply to any spelling of a name.
void UpdateOldSpelling(YString& name) {
  const YString equalizer("Equalizer band");
  for (int32_t at = name.FindNoCase(equalizer); at >= 0; at = name.FindNoCase(equalizer, at + 2))
    name.ReplaceRange(at, equalizer.Length(), YString("EQ"));
  const YString velocity(" - Velocity max");
  if (name.Length() >= velocity.Length() &&
      name.CompareRangeNoCase(name.Length() - velocity.Length(), velocity, 0, velocity.Length()) == 0) {
    name.Remove(name.Length() - 12, 12);
    name.Append(YString("Enable"));
  }
  MoveBracketsToFront(name);
  if (BeginsWithNoCase(name, YString("MIDI controllers - Controller ")))
    name.ReplaceRange(0, 30, YString("MIDI controllers - "));
  if (BeginsWithNoCase(name, YString("MIDI note controllers - Note controller ")))
    name.ReplaceRange(0, 40, YString("MIDI note controllers - "));
}

// The link value names of older versions and what the first link parameter calls them now.
constexpr const char* kOldLinkValueNames[] = {"Value", "MaxValue", "Range"};
constexpr const char* kLinkValueNames[] = {"Parameter 1 Value", "Parameter 1 MaxValue", "Parameter 1 Range"};

// "MultiParameter 3 - Value" is now "MultiParameters - Param 3 - Value"; a bare "MultiParameter 3"
// is the display name "Param 3".
void UpdateMultiParameterName(YString& name) {
  const int32_t at = name.FindNoCase(YString("MultiParameter "));
  if (at < 0) return;
  name.ReplaceRange(at, 15, YString("Param "));
  if (at == 0 && name.Length() >= 10) name.Insert(0, YString("MultiParameters - "));
}

// The LFO of a modulator's first parameter: "LFO 2 - Value" and "Modulators - LFO 2 - Value" are
// "Modulators - Mod 2 - Parameter 1 Value" now.
void UpdateLFOName(YString& name) {
  if (!BeginsWithNoCase(name, YString("LFO ")) && !BeginsWithNoCase(name, YString("Modulators - LFO "))) return;
  const bool bare = name.Length() > 0 && (name.At(0) == u'L' || name.At(0) == u'l');
  name.Remove(0, bare ? 4 : 17);
  int32_t p = 0;
  const bool negative = p < name.Length() && name.At(p) == u'-';
  if (negative) ++p;
  int64_t number = 0;
  while (p < name.Length() && IsDigit(name.At(p)) && number < 1000000000) number = number * 10 + (name.At(p++) - u'0');
  if (negative) number = -number;
  name.Remove(0, number < 10 ? 4 : 5);
  for (size_t i = 0; i < std::size(kOldLinkValueNames); ++i) {
    if (EqualsNoCase(name, YString::FromStaticText(kOldLinkValueNames[i]))) {
      name = YString::FromStaticText(kLinkValueNames[i]);
      break;
    }
  }
  YFormat format("Modulators - Mod {0} - {1}");
  format.AddInteger(number).AddString(name);
  name = format.GetResult();
}

// "MultiParameters - Param 3 - Value" of a MultiParameter's link value is the first link
// parameter's now.
void UpdateMultiParameterLinkName(YString& name) {
  const YString lead("MultiParameters - Param ");
  const int32_t at = name.Find(lead);
  if (at < 0) return;
  int32_t p = at + lead.Length();
  while (p < name.Length() && IsDigit(name.At(p))) ++p;
  p += 3;
  if (p >= name.Length()) return;
  const YString rest = name.Substring(p, name.Length() - p);
  for (size_t i = 0; i < std::size(kOldLinkValueNames); ++i) {
    if (EqualsNoCase(rest, YString::FromStaticText(kOldLinkValueNames[i]))) {
      name.ReplaceRange(p, rest.Length(), YString::FromStaticText(kLinkValueNames[i]));
      return;
    }
  }
}

// Words of a name as the similarity search compares them: brackets count as separators.
void SplitKeyWords(YString text, YStringArray& words) {
  text.ReplaceChar(u'(', u' ');
  text.ReplaceChar(u')', u' ');
  text.SplitWords(words, YString::YWordNumbers::Join);
}

}  // namespace

void YAudioPluginBase::BuildNameIndex() const {
  YParameterNameIndex& names = lookups_.names;
  if (names.Count() > 0) return;
  names.Reset(tableCount_);
  for (int32_t i = 0; i < tableCount_; ++i) names.Insert(rows_[i]->key_, i);
}

std::optional<int32_t> YAudioPluginBase::LookUpParameterKey(const YString& name) const {
  YScopedLock table(parameterTableLock_, true, kSharedHold);
  YScopedLock hold(lookupsLock_);
  if (lookups_.names.BucketCount() == 0) return std::nullopt;
  YBuffer bytes;
  name.ToAnsiBuffer(bytes, true);
  const int32_t* index = lookups_.names.Find(reinterpret_cast<const char*>(bytes.Data()));
  if (index == nullptr) return std::nullopt;
  return *index;
}

std::optional<int32_t> YAudioPluginBase::TryLookUpParameterKey(const char* key) const {
  if (key == nullptr || key[0] == 0) return std::nullopt;
  std::optional<YScopedLock> table = YScopedLock::TryAcquireOptional(&parameterTableLock_, kSharedHold);
  if (!table) return std::nullopt;
  std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&lookupsLock_);
  if (!hold) return std::nullopt;
  BuildNameIndex();
  const int32_t* index = lookups_.names.Find(key);
  if (index == nullptr) return std::nullopt;
  return *index;
}

const char* YAudioPluginBase::GetParameterKeyText(int32_t index) const noexcept {
  if (index < 0 || index >= tableCount_) return nullptr;
  return rows_[index]->key_;
}

int32_t YAudioPluginBase::GetParameterIndex(const YString& name) {
  if (name.IsEmpty()) return 0;
  YScopedLock table(parameterTableLock_, true, kSharedHold);
  YScopedLock hold(lookupsLock_);
  BuildNameIndex();
  if (std::optional<int32_t> index = LookUpParameterKey(name)) return *index;
  YString translated(name);
  if (TranslateParameterName(name, translated)) {
    if (std::optional<int32_t> index = LookUpParameterKey(translated)) return *index;
  }
  YFormat warning("Parameter doesn't exist! Module '{0}', parameter '{1}'");
  warning.AddString(GetModulePath()).AddString(name);
  ShowSystemWarningBox(warning.GetResult());
  // Keys of the first band once had the band in front without a separator.
  std::optional<int32_t> index = LookUpParameterKey(YString("Band 1 ") + name);
  return index ? *index : -1;
}

int32_t YAudioPluginBase::FindParameterIndexFast(const YParameterInterface* parameter) const {
  if (parameter == nullptr) return -1;
  YScopedLock table(parameterTableLock_, true, kSharedHold);
  YScopedLock hold(lookupsLock_);
  YParameterPointerIndex& index = lookups_.parameters;
  if (index.Count() == 0) {
    index.Reset(tableCount_);
    for (int32_t i = 0; i < tableCount_; ++i) index.Insert(rows_[i]->parameter_, i);
  }
  const int32_t* row = index.Find(parameter);
  return row != nullptr ? *row : -1;
}

YString YAudioPluginBase::GetModulePath() const {
  const YString& name = GetPluginText(YPluginText::PluginName);
  return parent_ != nullptr ? YString::JoinWithDash(parent_->GetModulePath(), name) : name;
}

int32_t YAudioPluginBase::FindParameterByTarget(YString name, YString* key) {
  // An empty name is no target; GetParameterIndex would answer row 0 for it.
  if (name.IsEmpty()) return -1;
  YScopedLock table(parameterTableLock_, true, kSharedHold);
  YScopedLock hold(lookupsLock_);
  int32_t index = GetParameterIndex(name);
  if (index >= 0) return index;
  // Renamings that are certain: the caller learns the key (so a stored target is brought up to
  // date), but nothing is logged.
  YString translated(name);
  if (TranslateParameterName(name, translated)) {
    index = GetParameterIndex(translated);
    if (index >= 0) {
      if (key != nullptr) *key = GetParameterKey(index);
      return index;
    }
  }
  const YString regionSelection("Region selection - ");
  if (const int32_t at = name.Find(regionSelection); at >= 0) {
    YString legato(name);
    legato.ReplaceRange(at, regionSelection.Length(), YString("Legato - "));
    index = GetParameterIndex(legato);
    if (index >= 0) {
      if (key != nullptr) *key = GetParameterKey(index);
      return index;
    }
  }
  const YString incoming(name);
  UpdateOldSpelling(name);
  bool similar = false;
  index = GetParameterIndex(name);
  if (index < 0) index = FindRenamedParameter(name, similar);
  if (index < 0) return -1;
  const YString found = GetParameterKey(index);
  if (key != nullptr) *key = found;
  YString line(incoming);
  line.Append(YString("   >>>>   "));
  line.Append(found);
  if (similar) line.Append(YString("   (similarity!)"));
  line.AppendChar(u'\n');
  AppendParameterReplacementLog(line);
  return index;
}

int32_t YAudioPluginBase::FindRenamedParameter(YString& name, bool& similar) {
  UpdateMultiParameterName(name);
  UpdateLFOName(name);
  if (std::optional<int32_t> index = LookUpParameterKey(name)) return *index;
  if (name.Find(YString("MultiParameters - Param ")) >= 0) {
    UpdateMultiParameterLinkName(name);
    if (std::optional<int32_t> index = LookUpParameterKey(name)) return *index;
  }
  if (std::optional<int32_t> index = LookUpParameterKey(YString("Band 1 - ") + name)) return *index;
  if (BeginsWithNoCase(name, YString("Band 1 - "))) {
    if (std::optional<int32_t> index = LookUpParameterKey(name.Substring(9, name.Length() - 9))) return *index;
  }
  const YStringFinder finder(name, YStringFinder::kIgnoreCase);
  for (int32_t i = 0; i < tableCount_; ++i) {
    // The key is borrowed for the call: the name pool keeps it while the table lock is held.
    if (finder.Find(YString::FromStaticText(rows_[i]->key_)) >= 0) return i;
  }
  const int32_t index = FindSimilarParameter(name);
  similar = index >= 0;
  return index;
}

int32_t YAudioPluginBase::FindSimilarParameter(const YString& name) {
  if (lookups_.words == nullptr && tableCount_ > 0) {
    auto words = std::make_unique<YStringArray[]>(static_cast<size_t>(tableCount_));
    for (int32_t i = 0; i < tableCount_; ++i) SplitKeyWords(YString::FromStaticText(rows_[i]->key_), words[i]);
    lookups_.words = std::move(words);
    lookups_.wordRows = tableCount_;
  }
  YStringArray nameWords;
  SplitKeyWords(name, nameWords);
  // A name that shares no word with any row is not bound at all: a stored link or controller would
  // otherwise drive an unrelated parameter without anyone noticing.
  int32_t best = -1;
  int32_t bestScore = 0;
  for (int32_t i = 0; i < lookups_.wordRows; ++i) {
    const int32_t score = nameWords.CountCommon(lookups_.words[i]);
    if (score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}
