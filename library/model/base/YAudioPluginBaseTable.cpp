// The host table's collection, row names and name signature, and the base set-up, bus names and
// GUI reset of YAudioPluginBase.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "core/containers/YBuffer.h"
#include "core/streams/YHashStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YNumberText.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterKinds.h"

namespace {

// Flag byte A: bit 3 shows the parameter to the host, bit 2 hides it again.
constexpr uint8_t kHostShown = 0x08;
constexpr uint8_t kHostHidden = 0x04;
// The switch flag that keeps it from opening a host-table group (bit 3 of its own option byte; bit 2
// is the store-group flag), and the layout bit of a top-level switch.
constexpr uint8_t kSwitchNoGroup = 0x08;
constexpr uint8_t kLayoutTopLevel = 0x08;
constexpr int32_t kSwitchKind = 7;

// The hide bit wins over the show bit: 0x08 alone is visible, while 0x0C and 0x00 are both kept
// out of the host table.
bool IsHostVisible(const YParameter& parameter) noexcept {
  const uint8_t a = parameter.GetFlagByte(YFlagByte::A);
  return (a & kHostShown) != 0 && (a & kHostHidden) == 0;
}

}  // namespace

// ---- collection ----

void YAudioPluginBase::CollectParameters() {
  // The order of these three calls fixes the row order. Rows are addressed by index and the name
  // signature digests them in sequence, so swapping the calls changes both.
  CollectParameterList(GetParameterList(), YString());
  CollectProviderParameters(firstProviders_.Items(), YString());
  CollectProviderParameters(providers_.Items(), YString());
}

// The list is flat, and groups come only from the switches met along the way. With an empty base,
// a top-level switch A makes A the group, a lower switch B then makes it A joined with B, and a
// later lower switch C makes it A joined with C, not with B, because only top-level switches
// change top.
void YAudioPluginBase::CollectParameterList(const YPointerArray<YParameter>& list, const YString& base) {
  YString group;
  YString top;
  YString prefix = base;
  for (int32_t i = 0; i < list.Count(); ++i) {
    YParameter* parameter = list[i];
    if (parameter == nullptr) continue;
    if (parameter->GetType() == kSwitchKind) {
      const auto& switchParameter = static_cast<const YSwitchParameter&>(*parameter);
      const bool noGroup = (switchParameter.GetSwitchFlags() & kSwitchNoGroup) != 0;
      const bool topLevel = (parameter->GetLayout() & kLayoutTopLevel) != 0;
      const YString name = parameter->GetDisplayName(YNameForm::Full);
      if (!noGroup && topLevel) {
        group = name;
        top = name;
      } else if (!noGroup) {
        group = YString::JoinWithDash(top, name);
      } else if (topLevel) {
        // A top-level switch that opens no group still ends the one before it, so later parameters
        // don't inherit its name. A lower switch with the no-group flag changes nothing.
        group = YString();
        top = YString();
      }
      // Built from base each time rather than from the last prefix, so group names don't pile up.
      // It happens before the switch's own row is added, which puts that row inside the group it
      // opens.
      prefix = YString::JoinWithDash(base, group);
    }
    // Tested only after the switch handling, so a switch hidden from the host still names the
    // group of the visible parameters behind it.
    if (!IsHostVisible(*parameter)) continue;
    // AddParameter hands the row's name back through its prefix argument: give it a copy.
    YString rowPrefix = prefix;
    AddParameter(parameter, rowPrefix);
  }
}

void YAudioPluginBase::CollectProviderParameters(const YPointerArray<YParameterProvider>& list, const YString& prefix) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    YParameterProvider* provider = list[i];
    if (provider == nullptr) continue;
    // A provider appends its rows itself, so the count taken before the call marks where its rows
    // begin and the loop below renames just those.
    const int32_t first = rows_.Count();
    provider->RegisterParameters(*this);
    if (prefix.IsEmpty()) continue;
    for (int32_t r = first; r < rows_.Count(); ++r) {
      Parameter& row = *rows_[r];
      // The joined string is a temporary and key_ is a plain character pointer, so the text has to
      // live in names_ for the row to keep pointing at it.
      row.key_ = names_.StoreText(YString::JoinWithDash(prefix, YString(row.key_)));
    }
  }
}

// ---- defaults ----

YString YAudioPluginBase::FindDefaultMismatches() const {
  YString rows;
  for (int32_t i = 0; i < rows_.Count(); ++i) {
    const Parameter& row = *rows_[i];
    // Borrowed rows are left out, and the cast below narrows the rest to bound boolean parameters
    // whose value differs from their default. An empty result means no such row was found.
    if (row.IsBorrowed()) continue;
    const auto* bound = dynamic_cast<const YBoolParameter*>(row.parameter_);
    if (bound == nullptr || !bound->IsBound() || bound->GetValue() == bound->GetDefault()) continue;
    if (!rows.IsEmpty()) rows.Append(YString(", "));
    rows.Append(YString(row.key_));
  }
  return rows;
}

// ---- names and signature ----

YString YAudioPluginBase::GetParameterName(int32_t index, YParameterNameForm form) const {
  // ComputeParameterNameSignature relies on this empty result, as its loop runs to
  // automatableCount_, which can lie beyond the table.
  if (index < 0 || index >= tableCount_) return YString();
  const char* key = rows_[index]->key_;
  if (form == YParameterNameForm::Plain) return YString(key);
  const std::string_view text(key);
  // The last separator is the one that counts, so nested groups stay together: "A - B - Gain"
  // becomes "Gain (A - B)". A key without a separator is returned unchanged.
  const size_t dash = text.rfind(" - ");
  if (dash == std::string_view::npos) return YString(key);
  const std::string_view head = text.substr(0, dash);
  const std::string_view tail = text.substr(dash + 3);
  YString name = YString::FromBytes(tail.data(), static_cast<int32_t>(tail.size()));
  name.Append(YString(" ("));
  name.Append(YString::FromBytes(head.data(), static_cast<int32_t>(head.size())));
  name.Append(YString(")"));
  return name;
}

YString YAudioPluginBase::ComputeParameterNameSignature() const {
  if (nested || !HasHostInterface()) return YString();
  // The same keys give the same 8-bit names and so the same digest.
  YScopedLock cached(signatureCacheLock_);
  const int32_t count = std::min(automatableCount_, tableCount_);
  bool same = !signatureOfKeys_.IsEmpty();
  size_t at = 0;
  for (int32_t i = 0; same && i < count; ++i) {
    const char* key = rows_[i]->key_;
    // The terminator is counted and compared too, so the keys "ab", "c" can't match a stored "a",
    // "bc".
    const size_t length = std::strlen(key) + 1;
    same = at + length <= signatureKeys_.size() && std::memcmp(signatureKeys_.data() + at, key, length) == 0;
    at += length;
  }
  // The length test catches a table that has shrunk: its keys may all match the start of the
  // stored ones and still leave some over.
  if (same && at == signatureKeys_.size()) return signatureOfKeys_;
  // Emptied before the hashing starts, so if a step below throws, the next call finds no cached
  // signature and computes it afresh.
  signatureOfKeys_ = YString();
  signatureKeys_.clear();
  YMD5Stream md5;
  YBuffer bytes;
  std::string keys;
  for (int32_t i = 0; i < automatableCount_; ++i) {
    GetParameterName(i, YParameterNameForm::Plain).ToAnsiBuffer(bytes, false);
    md5.Write(bytes.Data(), bytes.Size());
    if (i < tableCount_) keys.append(rows_[i]->key_, std::strlen(rows_[i]->key_) + 1);
  }
  md5.Finish();
  YMemoryStream digest;
  md5.WriteDigest(digest);
  YString signature = ReadStreamAsHex(digest, true);
  signatureKeys_ = std::move(keys);
  signatureOfKeys_ = signature;
  return signature;
}

// Any mode other than IfChanged sends the names even when the signature is the same.
void YAudioPluginBase::UpdateParameterNameSignature(YSignatureUpdate update) {
  if (!HasHostInterface()) return;
  YString signature = ComputeParameterNameSignature();
  // Lengths are compared first because the range comparison covers only the new signature's
  // length; an empty one would otherwise match anything.
  const bool same = signature.Length() == parameterNameSignature_.Length() &&
                    signature.CompareRangeNoCase(0, parameterNameSignature_, 0, signature.Length()) == 0;
  if (update == YSignatureUpdate::IfChanged && same) return;
  UpdateHostParameterNames();
  // Stored only after the host update, so if that throws, the old signature stays and the next
  // check still sees a difference.
  parameterNameSignature_ = std::move(signature);
}

// ---- bus names ----

YString YAudioPluginBase::GetInputName(int32_t bus) const {
  const int32_t buses = GetInputBusCount();
  // Only a two-bus layout has a sidechain name. Other counts above one are numbered from one, so
  // bus 0 of three is "In 1".
  if (buses == 2) return YString(bus == 1 ? "Sidechain" : "In");
  if (buses == 1) return YString("In");
  YString name("In ");
  name.Append(IntegerToString(static_cast<int64_t>(bus) + 1));
  return name;
}

YString YAudioPluginBase::GetOutputName(int32_t bus) const {
  // Unlike the inputs, two outputs are already numbered: "Out 1" and "Out 2".
  if (outputBusCount <= 1) return YString("Out");
  YString name("Out ");
  name.Append(IntegerToString(static_cast<int64_t>(bus) + 1));
  return name;
}

// ---- set-up, GUI reset, processing reset ----

void YAudioPluginBase::Setup_Locked() {
  // Values queued for a block go in before the set-up commits them; until the next block sets
  // apply at once again.
  CloseHostSetQueue();
  playbackInfo.ResetToUnknown();
  playbackInfo.Flags = 0;

  const double rate = GetSampleRate();
  // Multiplying by this factor rate times shrinks a value to 1/e, about 0.37; at 48000 the factor
  // is about 0.999979. A rate of practically zero gives 0 instead of a division by zero.
  meterFallFactor = std::fabs(rate) >= 1e-10 ? std::exp(-1.0 / rate) : 0.0;
  meterFallStep = 40.0 / rate;

  // Two different lists are walked: the table can hold provider rows but lacks hidden parameters,
  // while the registered list includes the hidden ones and may contain null entries.
  for (int32_t i = 0; i < tableCount_; ++i) rows_[i]->parameter_->CommitValue();
  const YPointerArray<YParameter>& registered = GetParameterList();
  for (int32_t i = 0; i < registered.Count(); ++i) {
    if (registered[i] != nullptr) registered[i]->RememberValue();
  }
  ClearScheduledAutomation();
  noBlockSinceSetup.store(true, std::memory_order_relaxed);
  SetProcessingUpdatePending(true);

  // The GUI reset runs later from the deferred-call queue; set-ups that come faster than the queue
  // is flushed ask for it once.
  YGlobalLockGuard hold;
  YEvent<YPluginChangeArgs>& setupGUI = ChangeEvent(kSetupGUI);
  if (setupGUI.GetCallbackCount() > 0 && setupGUI.GetPendingCount() == 0) {
    setupGUI.PostPendingEvent(&GetDeferredCallQueue(), YPluginChangeArgs{nullptr, reinterpret_cast<intptr_t>(this), 0});
  }
  YEvent<YPluginChangeArgs>& root = RootEvent();
  if (root.GetCallbackCount() > 0 && root.GetPendingCount() == 0) {
    root.PostPendingEvent(&GetDeferredCallQueue(), YPluginChangeArgs{nullptr, 0, 0});
  }
}

void YAudioPluginBase::SetupGUI() {
  const YPointerArray<YParameter>& registered = GetParameterList();
  for (int32_t i = 0; i < registered.Count(); ++i) {
    if (registered[i] != nullptr) registered[i]->RefreshControl();
  }
  UpdateGUIHook();
  UpdateUndoButtons();
  // With IfChanged, a reset that left the names alone sends none to the host.
  UpdateParameterNameSignature(YSignatureUpdate::IfChanged);
}

// Nothing is reset here; the call only raises a flag. The release store lets a thread that reads
// it with acquire also see what was written before.
void YAudioPluginBase::ResetProcessing() { applyPendingAutomation.store(true, std::memory_order_release); }

// ---- schedule and analyzer record ----

void YAudioPluginBase::ClearScheduledAutomation() {
  YScopedLock hold(GetPluginLock());
  freeAutomation_.TakeAll(scheduledAutomation_);
  nextAutomationDistance_ = 0;
  endOfBlockAutomation_ = 0;
}

void YAudioPluginBase::CreateAnalyzerBuffers() { CreateAnalyzerCaptureRecord(); }
