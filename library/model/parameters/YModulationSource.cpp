/*
 * Keeps the modulation sources by index and hands out their rendered blocks. FindSource resolves a
 * name to an index, and RenderSource uses that index both for the list and for the buffer cache in
 * the process context, so the two have to be numbered alike. The blocks live in the context, where
 * a RenderedLength other than 0 marks one that is already filled.
 */
#include "model/parameters/YModulationSource.h"

#include <bit>

#include "dsp/kit/YSignalKit.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YProcessContext.h"

bool YModulationSource::IsEnabled() const noexcept { return enabled_ == nullptr || enabled_->GetValue(); }

int32_t YModulationSourceList::Add(YModulationSource* source, const YString& name) {
  entries_.push_back(Entry{source, name});
  return GetCount() - 1;
}

YModulationSource* YModulationSourceList::GetSource(int32_t index) const noexcept {
  if (index < 0 || index >= GetCount()) return nullptr;
  return entries_[static_cast<size_t>(index)].source;
}

YString YModulationSourceList::GetName(int32_t index) const {
  if (index < 0 || index >= GetCount()) return YString();
  return entries_[static_cast<size_t>(index)].name;
}

namespace {

char16_t LowerASCII(char16_t unit) noexcept { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

bool EqualsASCIINoCase(const YString& a, const YString& b) noexcept {
  const int32_t n = a.Length();
  if (n != b.Length()) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (LowerASCII(a.At(i)) != LowerASCII(b.At(i))) return false;
  }
  return true;
}

}  // namespace

// With duplicate names the source added first wins.
int32_t YModulationSourceList::IndexOf(const YString& name) const noexcept {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (EqualsASCIINoCase(entries_[i].name, name)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t YModulationSourceList::FindSource(const YString& name) const {
  const int32_t found = IndexOf(name);
  if (found >= 0) return found;
  // Older settings named the note sources "Note velocity", "Note number" ...; "Note " alone names
  // nothing.
  static const YString kNotePrefix("Note ");
  // At least six characters are required so that one remains after the prefix and At(0) below has
  // something to read.
  if (name.Length() < 6 || !EqualsASCIINoCase(name.Substring(0, 5), kNotePrefix)) return -1;
  YString rest = name.Substring(5, name.Length() - 5);
  const char16_t first = rest.At(0);
  if (first >= u'a' && first <= u'z') {
    YString upper;
    upper.AppendChar(static_cast<char16_t>(first - 32));
    upper.Append(rest.Substring(1, rest.Length() - 1));
    rest = upper;
  }
  return IndexOf(rest);
}

float* YModulationSourceList::RenderSource(YProcessContext& context, YParameter* target, int32_t index, int32_t n) {
  YModulationSource* source = GetSource(index);
  YModulationSourceBuffer* record = context.SourceCache.GetBuffer(index);
  if (source == nullptr || record == nullptr || n <= 0) return nullptr;
  YAlignedArray<float>& buffer = record->Buffer;
  // Tested before the reuse check, so an inactive source is never asked to render and its block is
  // cleared on every call.
  if (!context.SourceCache.IsActive(index)) {
    if (buffer.GetCapacity() < n) buffer.Resize(FittedArrayCapacity(n, 2));
    buffer.SetLength(n);
    YSignalKit::Zero(buffer.GetData(), n);
    record->RenderedLength = n;
    return buffer.GetData();
  }
  // Only a non-zero length is tested, not its match with n, so all targets sharing a block must
  // ask for the same n. Nothing here sets the length back to 0; until that happens the old block
  // is returned.
  if (record->RenderedLength != 0 && !source->RendersPerTarget()) return buffer.GetData();
  record->RenderedLength = n;
  if (buffer.GetCapacity() < n) buffer.Resize(FittedArrayCapacity(n, 2));
  buffer.SetLength(n);
  // A source that renders per target overwrites the same buffer on each call, so a returned
  // pointer holds that target's data only until the next call for this index. Sources get null
  // voice data when the record has none.
  source->Render(context, record->HasVoiceData ? record->VoiceData : nullptr, target, buffer.GetData(), n);
  return buffer.GetData();
}

const YSharedProcessSettings& YModulationSourceList::GetSharedSettings() const noexcept {
  return plugin_ != nullptr ? plugin_->GetSharedProcessSettings() : YSharedProcessSettings::Default();
}

double YModulationSourceList::GetSampleRate() const noexcept {
  return plugin_ != nullptr ? plugin_->GetSampleRate() : 44100.0;
}

// Without a plug-in, drift counts as not suppressed.
bool YModulationSourceList::IsDriftSuppressed() const noexcept {
  return plugin_ != nullptr && plugin_->GetDriftSuppressed();
}
