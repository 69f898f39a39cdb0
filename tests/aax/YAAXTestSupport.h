// Shared by the AAX tests and the AAX benchmark: a plug-in with any number of continuous rows (one
// of which can be made to fail), an adapter built around it in this process, and a fixture that keeps
// the framework's folders in a temporary place and records what it reports.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "aax/YAudioPluginAAXAdapter.h"
#include "core/files/YFile.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/base/YPluginCreateInfo.h"
#include "hosts/YModuleTestSupport.h"
#include "plugin/core/YAudioPlugin.h"

namespace aax_test {

// A continuous row whose reads fail on request: a YException or a foreign exception.
class FailingParameter : public YRangeParameterOf<> {
 public:
  enum class Failure { None, YException, Foreign };
  double GetNormalized() const override {
    Fail();
    return YRangeParameterOf<>::GetNormalized();
  }
  double GetNormalizedDefault() const override {
    Fail();
    return YRangeParameterOf<>::GetNormalizedDefault();
  }
  YString ValueToText(double position) const override {
    Fail();
    return YRangeParameterOf<>::ValueToText(position);
  }
  Failure failure = Failure::None;

 private:
  void Fail() const {
    if (failure == Failure::YException) throw YException(YString("The row cannot be read."));
    if (failure == Failure::Foreign) throw std::runtime_error("the row fails in a foreign way");
  }
};

// count automatable continuous rows, "Row 0", "Row 1", ..., default 0.25 each.
class RowsPlugin : public YAudioPlugin {
 public:
  RowsPlugin(const YPluginCreateInfo& info, int32_t count) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    SetModulatorCount(0);
    channelCount = 2;
    for (int32_t i = 0; i < count; ++i) {
      auto row = std::make_unique<FailingParameter>();
      row->Register(nullptr, YString::FromUTF8("Row " + std::to_string(i)), YString::FromUTF8("row" + std::to_string(i)),
                    YTinyString());
      row->SetFlag(YParameterFlag::Automatable, true);
      row->GetSetting()->SetDefault(0.25);
      row->SetNormalized(0.25);
      rows.push_back(std::move(row));
    }
  }
  void CollectParameters() override {
    YAudioPlugin::CollectParameters();
    for (auto& row : rows) {
      YString prefix;
      AddParameter(row.get(), prefix);
    }
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    (void)inputs;
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      if (outputs[c] != nullptr) std::fill(outputs[c], outputs[c] + n, 0.0f);
    }
  }
  void HostInfoChanged() override { ++hostInfoChanges; }
  // Set-up fails here when asked to, which is how an adapter's construction fails.
  int32_t GetMinimumChannels(int32_t& count) override {
    Fail(setupFailure);
    return YAudioPlugin::GetMinimumChannels(count);
  }

  std::vector<std::unique_ptr<FailingParameter>> rows;
  int32_t hostInfoChanges = 0;
  FailingParameter::Failure setupFailure = FailingParameter::Failure::None;

 private:
  static void Fail(FailingParameter::Failure failure) {
    if (failure == FailingParameter::Failure::YException) throw YException(YString("No set-up today."));
    if (failure == FailingParameter::Failure::Foreign) throw std::runtime_error("set-up fails in a foreign way");
  }
};

// What the framework reported while a test ran: "SYSTEM EXCEPTION! ..." texts and warnings.
struct Records {
  std::mutex mutex;
  std::vector<std::string> reports;
  std::vector<std::string> warnings;
};
inline Records& GetRecords() {
  static Records records;
  return records;
}
inline void RecordReport(const YString& text) {
  std::lock_guard<std::mutex> hold(GetRecords().mutex);
  GetRecords().reports.push_back(text.ToUTF8());
}
inline void RecordWarning(const YString& text) {
  std::lock_guard<std::mutex> hold(GetRecords().mutex);
  GetRecords().warnings.push_back(text.ToUTF8());
}

// Every special folder below one temporary folder of the process, so nothing touches the real home.
// Each test runs in a process of its own: the folder goes with the process's statics at exit.
inline void UseTemporaryFolders() {
  static const module_test::TemporaryFolder folder("corvane-aax-");
  static const bool done = [] {
    if (folder.Path().empty()) return false;
    YFile::SpecialFolderTable table;
    const YString base = YString::FromUTF8(folder.Path());
    for (int32_t i = 0; i < YFile::kSpecialFolderCount; ++i) {
      table.entries[i] = YFile::CombinePath(base, YString::FromUTF8("folder" + std::to_string(i)));
    }
    YFile::OverrideSpecialFolders(&table);
    return true;
  }();
  (void)done;
}

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTemporaryFolders();
    previousReport_ = SetSystemExceptionHook(&RecordReport);
    previousWarning_ = SetSystemWarningBoxHook(&RecordWarning);
    std::lock_guard<std::mutex> hold(GetRecords().mutex);
    GetRecords().reports.clear();
    GetRecords().warnings.clear();
  }
  void TearDown() override {
    SetSystemExceptionHook(previousReport_);
    SetSystemWarningBoxHook(previousWarning_);
  }
  static void ClearReports() {
    std::lock_guard<std::mutex> hold(GetRecords().mutex);
    GetRecords().reports.clear();
  }
  static std::vector<std::string> Reports() {
    std::lock_guard<std::mutex> hold(GetRecords().mutex);
    return GetRecords().reports;
  }

 private:
  YSystemExceptionHook previousReport_ = nullptr;
  YWarningBoxHook previousWarning_ = nullptr;
};

// An adapter around a RowsPlugin of rowCount rows, built in this process; the tick stopped, so no
// host call comes from another thread.
class RowsAdapter {
 public:
  explicit RowsAdapter(int32_t rowCount,
                       FailingParameter::Failure setupFailure = FailingParameter::Failure::None) {
    YModuleIncRef(&module_);
    plugin_ = new RowsPlugin(YPluginCreateInfo{&module_, YString("Rows"), YString()}, rowCount);
    plugin_->setupFailure = setupFailure;
    adapter_ = std::make_unique<YAudioPluginAAXAdapter>(plugin_);
    adapter_->StopInterfaceTick();
  }
  ~RowsAdapter() {
    adapter_.reset();
    YModuleDecRef(&module_);
  }
  YAudioPluginAAXAdapter& Adapter() { return *adapter_; }
  RowsPlugin& Plugin() { return *plugin_; }

 private:
  YModule module_;
  RowsPlugin* plugin_ = nullptr;  // owned by the adapter
  std::unique_ptr<YAudioPluginAAXAdapter> adapter_;
};

}  // namespace aax_test
