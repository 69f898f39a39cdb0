#include "core/settings/YXMLTreeBuilder.h"

#include "core/codecs/YTextCodec.h"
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

// The tree's entry to the text reader lives with the handler that builds the tree from its events.
void YXMLItem::ParseText(YStream& stream) {
  Clear();
  // The name comes from the first element read; a document without one leaves it empty.
  SetName(YString());
  const YTextCodec& codec = YTextCodec::FindByName(YString("utf-8"));
  codec.ReadHeader(stream);
  YXMLSource source(stream, codec);
  YXMLTreeBuilder builder(*this);
  if (!ParseXML(builder, source)) throw YException(YString("Error parsing a XML file."), kErrorGeneral);
  if (GetName().IsEmpty()) throw YException(YString("The XML does not contain any elements."), kErrorGeneral);
}
