// Members that record their release, for the destruction order of the controls and rows that own
// them: an owned object that writes its name into a log when deleted (and runs a look at its owner
// first), and the holders of a text's heap block, to tell whether an owner still keeps its text.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/text/YString.h"

namespace gui_test {

using YReleaseLog = std::vector<std::string>;

class YLoggedObject final : public YTaggedObject {
 public:
  YLoggedObject(YReleaseLog& log, std::string name, std::function<void()> beforeRelease = {})
      : log_(log), name_(std::move(name)), beforeRelease_(std::move(beforeRelease)) {}
  ~YLoggedObject() override {
    if (beforeRelease_) beforeRelease_();
    log_.push_back(name_);
  }

 private:
  YReleaseLog& log_;
  std::string name_;
  std::function<void()> beforeRelease_;
};

// A text that lives in a heap block, so that its holders can be told apart.
inline YString CountedText(const char* prefix) {
  return YString::FromUTF8(std::string(prefix) + " - a text longer than the inline room of a string, so that it lives in a shared heap block");
}

// Strings sharing text's heap block (0 for a text stored any other way).
inline int32_t TextHolders(const YString& text) {
  if (text.GetKind() != YString::kHeap) return 0;
  const auto* header = reinterpret_cast<const ystring_detail::BlockHeader*>(reinterpret_cast<const char*>(text.Data16()) -
                                                                            sizeof(ystring_detail::BlockHeader));
  return header->references.load();
}

}  // namespace gui_test
