/*
 * Keeps a list of parameters it does not own and stores it either whole or as one run from a
 * chosen parameter. List order carries meaning: a run ends at the next group start, so the order
 * of registration decides which parameters are stored together.
 */
#include "model/YPluginComponentHost.h"

#include "model/YParameter.h"
#include "model/YParameterKinds.h"
#include "model/YSetting.h"

// The parameters are not the list's: keep them when the storage goes.
YPluginComponentHost::~YPluginComponentHost() { parameters_.Clear(YKeep::Keep, YFreeStorage::Yes); }

void YPluginComponentHost::AppendParameter(YParameter* parameter) { parameters_.Add(parameter); }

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
  return parameters_.Count();
}

namespace {

bool StartsGroup(const YParameter& parameter) {
  if (!parameter.HasFlag(YParameterFlag::GroupStart)) return false;
  const int32_t type = parameter.GetType();
  if (type == 8) return true;  // the multiband layer's band parameter
  // The type is tested before the cast, which is valid only for a switch.
  return type == 7 && (static_cast<const YSwitchParameter&>(parameter).GetSwitchFlags() & YSwitchParameter::kNoGroupStart) == 0;
}

}  // namespace

bool YPluginComponentHost::StoreComponent(YParameter* parameter, YStoreContext& context) {
  context.MarkKeyForm();
  int32_t index = 0;
  while (index < parameters_.Count() && parameters_[index] != parameter) ++index;
  // A parameter outside the list stores nothing, though the key form is already marked by then.
  if (index == parameters_.Count()) return false;
  const bool completeMode = parameter->HasFlag(YParameterFlag::StoreWhole);
  auto formOf = [completeMode](const YParameter& p) {
    return completeMode && p.HasFlag(YParameterFlag::StoreWhole) ? YStoreForm::Complete : YStoreForm::Values;
  };
  parameter->Store(context, formOf(*parameter));
  // The search starts behind the chosen parameter, so its own group start does not end the run. In
  // a list A, B, C, D where only C starts a group, A stores A and B, and C stores C and D.
  for (int32_t i = index + 1; i < parameters_.Count(); ++i) {
    YParameter* next = parameters_[i];
    if (StartsGroup(*next)) break;
    next->Store(context, formOf(*next));
  }
  return true;
}
