/*
 * Takes a dying listener off its owner's list, unless the owner went first and cleared the
 * pointer.
 */
#include "gui/controls/base/YAppearanceListener.h"

#include "gui/controls/base/YControl.h"

YAppearanceListener::~YAppearanceListener() {
  if (owner_ != nullptr) owner_->RemoveAppearanceListener(*this);
}
