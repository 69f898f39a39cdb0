// YXMLTreeBuilder: the handler that turns the XML parser's events into a settings tree. The first
// element names the root item; every later element becomes a new subitem of the innermost open one;
// attributes are moved over in document order; text runs are trimmed and joined by one space.
#pragma once

#include <cstdint>

#include "core/settings/YXMLItem.h"
#include "core/settings/YXMLReader.h"

class YXMLTreeBuilder final : public YXMLHandler {
 public:
  // Elements nested deeper below the root than this are refused as a format error, so that a
  // hostile file cannot build a tree deeper than the code that walks trees expects.
  static constexpr int32_t kMaxDepth = 512;

  // With a budget, every element counts as an item against it, and names and joined values are
  // refused past its text limit (the source counts the attributes).
  explicit YXMLTreeBuilder(YXMLItem& root, YSettingsBudget* budget = nullptr) noexcept : root_(&root), budget_(budget) {}

  // Opening: the root (first element) or a new last subitem of the current item becomes current and
  // takes over the pending attributes. Closing: the name must match the current item's (accents and
  // ASCII case ignored), else "Invalid file contents. Invalid closing element name." (256); returns
  // true when the root has closed.
  bool OnElement(YString name, YXMLAttributeList& pending, bool closing) override;
  // Trimmed; empty text is ignored; text before the root throws "Text outside of any element.
  // '...'" with its first 32 units. Otherwise appended to the current value after one space.
  bool OnText(YString text) override;

  YXMLItem* GetCurrent() const noexcept { return current_; }
  int32_t GetDepth() const noexcept { return depth_; }
  // True once the root element has closed: the text held a whole tree. Text that ends before that
  // still leaves the tree built so far.
  bool IsRootClosed() const noexcept { return rootClosed_; }

 private:
  YXMLItem* root_;
  YSettingsBudget* budget_;
  YXMLItem* current_ = nullptr;
  int32_t depth_ = 0;  // of the current item below the root
  bool rootClosed_ = false;
};
