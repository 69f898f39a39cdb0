#include "core/settings/YXMLTreeBuilder.h"

#include <new>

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
      rootClosed_ = true;
      return true;
    }
    current_ = current_->GetParent();
    --depth_;
    return false;
  }
  if (budget_ != nullptr) {
    budget_->CountItem();
    budget_->CheckText(name.Length());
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
  // Each run is bounded by the source, but an element may hold any number of runs between its
  // subelements, and all of them join into this one value.
  if (budget_ != nullptr) {
    const int64_t joined = value.IsEmpty() ? 0 : static_cast<int64_t>(value.GetText().Length()) + 1;
    budget_->CheckText(joined + text.Length());
  }
  if (!value.IsEmpty()) value.AppendText(YString(" "));
  value.AppendText(text);
  return false;
}

// The tree's entry to the text reader lives with the handler that builds the tree from its events.
YLoadResult YXMLItem::ParseText(YStream& stream, const YSettingsLimits& limits) {
  YSettingsBudget budget(limits);
  return ParseTextWithin(stream, budget);
}

YLoadResult YXMLItem::ParseTextWithin(YStream& stream, YSettingsBudget& budget) {
  Clear();
  // The name comes from the first element read; a document without one leaves it empty.
  SetName(YString());
  return budget.ReadWhole(*this, [&] {
    // Every byte the text reader takes counts, so that no line or text outgrows the data limit.
    YBudgetedStream counted(stream, budget);
    const YTextCodec& codec = YTextCodec::FindByName(YString("utf-8"));
    codec.ReadHeader(counted);
    YXMLSource source(counted, codec);
    source.SetBudget(&budget);
    YXMLTreeBuilder builder(*this, &budget);
    if (!ParseXML(builder, source)) throw YException(YString("Error parsing a XML file."), kErrorGeneral);
    if (GetName().IsEmpty()) throw YException(YString("The XML does not contain any elements."), kErrorGeneral);
    return builder.IsRootClosed() ? YLoadResult::kComplete : YLoadResult::kCut;
  });
}
