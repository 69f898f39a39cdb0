// The host side of the CorvaneTest hook table, for tests and benchmarks that load the module: the
// table made ready for a case, and the records read back as text. Kept apart from
// CorvaneTestHooks.h, which the module itself compiles and which stays plain data.
//
//   const CorvaneTestHookTable* hooks = nullptr;
//   ASSERT_EQ(corvane_test::PrepareHooks(host, folder.Path(), hooks), "");
//   ...
//   EXPECT_EQ(corvane_test::ReadRecords(*hooks), expected);
#pragma once

#include <string>
#include <vector>

#include "CorvaneTestHooks.h"

namespace corvane_test {

// Finds the module's table through host.Symbol (any loaded test host), points the module's data
// folders at dataFolder, sends what it shows the user to the record list, and puts the next
// instances back to the default shape. Answers an empty text when hooks is ready, else why not.
template <typename Host>
std::string PrepareHooks(const Host& host, const std::string& dataFolder, const CorvaneTestHookTable*& hooks) {
  hooks = static_cast<const CorvaneTestHookTable*>(host.Symbol("CorvaneTestHooks"));
  if (hooks == nullptr) return "the module exports no CorvaneTestHooks";
  if (hooks->size != static_cast<int32_t>(sizeof(CorvaneTestHookTable))) {
    const int32_t size = hooks->size;
    hooks = nullptr;
    std::string problem("the module's hook table has ");
    problem += std::to_string(size);
    problem += " bytes, this build expects ";
    problem += std::to_string(sizeof(CorvaneTestHookTable));
    return problem;
  }
  hooks->setDataFolder(dataFolder.c_str());
  hooks->installRecorders();
  hooks->setShape(nullptr);
  return {};
}

// Loads the module lazily, as a scanner does, then prepares its hooks with dataFolder (empty when no
// folder could be made) as the data folder. Answers an empty text when host and hooks are ready, else
// why not: the benchmarks skip with it.
template <typename Host>
std::string LoadModuleWithHooks(Host& host, const std::string& dataFolder, const CorvaneTestHookTable*& hooks) {
  if (dataFolder.empty()) return "no temporary folder";
  if (!host.Load(Host::ModulePath(), Host::LoadMode::Lazy)) return "module not loaded";
  return PrepareHooks(host, dataFolder, hooks);
}

// Every record the module kept, oldest first ("warning: ...", "report: ...").
inline std::vector<std::string> ReadRecords(const CorvaneTestHookTable& hooks) {
  std::vector<std::string> records;
  for (int32_t i = 0; i < hooks.recordCount(); ++i) {
    std::string text(static_cast<size_t>(hooks.recordText(i, nullptr, 0)) + 1, '\0');
    hooks.recordText(i, text.data(), static_cast<int32_t>(text.size()));
    text.pop_back();
    records.push_back(text);
  }
  return records;
}

}  // namespace corvane_test
