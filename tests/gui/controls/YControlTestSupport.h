// A recording stand-in for the window system: every control operation is logged as one line
// ("Show sub", "PlaceWindowAt sub 300,70") under the names the test gives its controls, then carried
// out as the headless operations do.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/controls/YControl.h"

namespace gui_test {

class YRecordingOperations : public YHeadlessOperations {
 public:
  void Name(const YControl& control, const std::string& name) { names_[&control] = name; }

  void OnClose(YControl& control) override {
    Log("OnClose " + NameOf(control));
    YHeadlessOperations::OnClose(control);
  }
  void AdoptStyleOf(YControl& control, YControl& other) override {
    Log("AdoptStyleOf " + NameOf(control) + " " + NameOf(other));
  }
  void UpdateLayoutTree(YControl& control) override { Log("UpdateLayoutTree " + NameOf(control)); }
  void PlaceWindowAt(YControl& control, YPoint point) override {
    Log("PlaceWindowAt " + NameOf(control) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    YHeadlessOperations::PlaceWindowAt(control, point);
  }
  void Show(YControl& control) override {
    Log("Show " + NameOf(control));
    YHeadlessOperations::Show(control);
  }
  void ActivateWindow(YControl& control) override { Log("ActivateWindow " + NameOf(control)); }
  void InvalidateSelf(YControl& control) override { Log("InvalidateSelf " + NameOf(control)); }
  void Invalidate(YControl& control) override { Log("Invalidate " + NameOf(control)); }

  // The calls logged since the last Take, which empties the log.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(log_);
    return taken;
  }

 private:
  std::string NameOf(const YControl& control) const {
    const auto found = names_.find(&control);
    return found == names_.end() ? "?" : found->second;
  }
  void Log(const std::string& line) { log_.push_back(line); }

  std::map<const YControl*, std::string> names_;
  std::vector<std::string> log_;
};

// A tagged object that counts its destructions (into *destroyed, when given).
class YCountedObject : public YTaggedObject {
 public:
  explicit YCountedObject(int* destroyed) noexcept : destroyed_(destroyed) {}
  ~YCountedObject() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }

 private:
  int* destroyed_;
};

}  // namespace gui_test
