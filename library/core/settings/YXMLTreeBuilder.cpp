#include "core/settings/YXMLTreeBuilder.h"

#include "core/system/YException.h"
#include "core/text/YFormat.h"

namespace {

[[noreturn]] void ThrowInvalidClosing() {
  throw YException(YString("Invalid file contents. Invalid closing element name."), kErrorInvalidData);
}

}  // namespace

bool YXMLTreeBuilder::OnElement(YString name, YXMLAttributeList& pending, bool closing) {
  if (closing) {
    // A closing tag before any element has nothing to match.
    if (current_ == nullptr || !YXMLItem::NamesMatch(current_->GetName(), name)) ThrowInvalidClosing();
    if (current_ == root_) {
      current_ = nullptr;
      return true;
    }
    current_ = current_->GetParent();
    --depth_;
    return false;
  }
  if (current_ == nullptr) {
    current_ = root_;
    depth_ = 0;
    current_->SetName(name);
  } else {
    if (depth_ >= kMaxDepth) {
      throw YException(YString("Invalid file contents. Elements are nested too deeply."), kErrorInvalidData);
    }
    current_ = &current_->AppendSubitem(name);
    ++depth_;
  }
  current_->TakeAttributes(pending);
  return false;
}

bool YXMLTreeBuilder::OnText(YString text) {
  text.TrimLeft();
  text.TrimRight();
  if (text.IsEmpty()) return false;
  if (current_ == nullptr) {
    YFormat message("Text outside of any element. '{0}'");
    message.AddString(text.Substring(0, 32));
    throw YException::FromFormat(YString(), message, kErrorGeneral);
  }
  YVariant& value = current_->GetValue();
  if (!value.IsString()) {
    value.SetString(text);
    return false;
  }
  if (!value.IsEmpty()) value.AppendText(YString(" "));
  value.AppendText(text);
  return false;
}
