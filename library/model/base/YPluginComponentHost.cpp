/*
 * Implements the state shared by plug-ins and modules: a list of borrowed parameters, name texts,
 * attachment slots, and locks and engine settings that may belong to another host. Lock switching
 * and capture creation go through the owner pointers, so on a nested plug-in they can act on its
 * parent. Storing walks the parameter list in registration order, and that order also decides
 * which parameters form a group.
 */
#include "model/base/YPluginComponentHost.h"

#include "core/system/YException.h"
#include "model/base/YAnalyzerCapture.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YSetting.h"

// ---- YPluginLock ----

YPluginLock::YPluginLock() = default;
YPluginLock::~YPluginLock() = default;

void YPluginLockHold::ThrowNotAcquired() { throw YException("Could not acquire lock.", kErrorGeneral); }

void YPluginLock::SwitchToRecursive() { recursive_ = std::make_unique<YRecursiveLock>(); }

// ---- YPluginComponentHost ----

YPluginComponentHost::YPluginComponentHost() : YPluginComponentHost(YPluginCreateInfo{}) {}

YPluginComponentHost::YPluginComponentHost(const YPluginCreateInfo& info)
    : createInfo_(info) {
  SetPluginName(info.name, YString());
  texts_[static_cast<size_t>(YPluginText::SecondText)] = info.secondText;
}

// The parameters are not the list's: keep them when the storage goes. Attachments of kind 2 are the
// plug-in's.
YPluginComponentHost::~YPluginComponentHost() {
  // Leaves the event sources first, so no event arrives while the attachments and members are
  // going.
  DisconnectAll();
  for (YPluginAttachmentSlot& slot : attachments_) {
    if (slot.kind == 2) delete slot.object;
  }
  parameters_.Clear(YKeep::Keep, YFreeStorage::Yes);
}

void YPluginComponentHost::SetPluginName(const YString& name, const YString& secondText) {
  for (YPluginText which : {YPluginText::Title, YPluginText::FolderName, YPluginText::Name2, YPluginText::Name3,
                            YPluginText::PluginName}) {
    texts_[static_cast<size_t>(which)] = name;
  }
  texts_[static_cast<size_t>(YPluginText::SecondText)] = secondText;
}

const YPluginAttachmentSlot& YPluginComponentHost::GetAttachmentSlot(int32_t index) const {
  if (index < 0 || index >= kAttachmentSlotCount) throw YException("Index out of range.");
  return attachments_[static_cast<size_t>(index)];
}

void YPluginComponentHost::SetAttachmentSlot(int32_t index, int32_t identifier, int32_t kind,
                                             YPluginAttachment* object) {
  if (index < 0 || index >= kAttachmentSlotCount) throw YException("Index out of range.");
  YPluginAttachmentSlot& slot = attachments_[static_cast<size_t>(index)];
  // Setting the same object again keeps it alive: an object held with kind 2 and set again with
  // kind 0 is not deleted, and ownership passes back to the caller.
  if (slot.kind == 2 && slot.object != object) delete slot.object;
  slot = YPluginAttachmentSlot{identifier, kind, object};
}

void YPluginComponentHost::SwitchToRecursiveLocks() {
  // Switches the locks in use, so every host sharing them changes kind too.
  lockOwner_->pluginLock_.SwitchToRecursive();
  lockOwner_->processingLock_.SwitchToRecursive();
}

bool YPluginComponentHost::CreateAnalyzerCaptureRecord() {
  std::unique_ptr<YAnalyzerCaptureRecord>& record = engineSettingsOwner_->analyzerCapture_;
  // With shared settings the first caller makes the record for all; later callers get false and
  // use the existing one.
  if (record != nullptr) return false;
  record = std::make_unique<YAnalyzerCaptureRecord>();
  return true;
}

void YPluginComponentHost::AppendParameter(YParameter* parameter) { parameters_.Add(parameter); }

bool YPluginComponentHost::RemoveParameter(const YParameter* parameter) noexcept {
  bool found = false;
  for (int32_t i = parameters_.Count() - 1; i >= 0; --i) {
    if (parameters_[i] != parameter) continue;
    parameters_.DeleteAt(i, YKeep::Keep, YShrink::No);
    found = true;
  }
  return found;
}

void YPluginComponentHost::ClearComponents() { parameters_.Clear(YKeep::Keep, YFreeStorage::Yes); }

void YPluginComponentHost::SetMarksOwner(bool marks) {
  for (int32_t i = 0; i < parameters_.Count(); ++i) parameters_[i]->SetFlag(YParameterFlag::MarksOwner, marks);
}

int32_t YPluginComponentHost::StoreComponents(YStoreContext& context) {
  context.MarkKeyForm();
  for (int32_t i = 0; i < parameters_.Count(); ++i) {
    YParameter* parameter = parameters_[i];
    if (parameter->HasFlag(YParameterFlag::Storable)) parameter->Store(context, YStoreForm::Values);
  }
  // Counts the skipped parameters too: ten in the list with three not Storable still gives 10.
  return parameters_.Count();
}

namespace {

// The type is tested before the cast, since only type 7 is read as a switch; any other type except
// 8 never starts a group.
bool StartsGroup(const YParameter& parameter) {
  if (!parameter.HasFlag(YParameterFlag::GroupStart)) return false;
  const int32_t type = parameter.GetType();
  if (type == 8) return true;  // the multiband layer's band parameter
  return type == 7 && (static_cast<const YSwitchParameter&>(parameter).GetSwitchFlags() & YSwitchParameter::kNoGroupStart) == 0;
}

}  // namespace

bool YPluginComponentHost::StoreComponent(YParameter* parameter, YStoreContext& context) {
  context.MarkKeyForm();
  int32_t index = 0;
  while (index < parameters_.Count() && parameters_[index] != parameter) ++index;
  if (index == parameters_.Count()) return false;
  const bool completeMode = parameter->HasFlag(YParameterFlag::StoreWhole);
  // Complete needs StoreWhole on both the requested parameter and the one being stored; otherwise
  // Values is used.
  auto formOf = [completeMode](const YParameter& p) {
    return completeMode && p.HasFlag(YParameterFlag::StoreWhole) ? YStoreForm::Complete : YStoreForm::Values;
  };
  parameter->Store(context, formOf(*parameter));
  // The group test begins after the requested parameter, so a group start can itself be stored. In
  // a list A, B, G, C where only G starts a group, asking for A stores A and B, and asking for G
  // stores G and C. Storable is not consulted here.
  for (int32_t i = index + 1; i < parameters_.Count(); ++i) {
    YParameter* next = parameters_[i];
    if (StartsGroup(*next)) break;
    next->Store(context, formOf(*next));
  }
  return true;
}
