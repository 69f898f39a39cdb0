// A fixture base for the OpenGL drawer's primitives on the recording GL table: a drawer with a
// context of the scripted provider inside a 100 x 100 frame without framebuffer, the calls of the
// frame start forgotten, and look-ups into what the primitives sent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/opengl/YGLTestSupport.h"

namespace gui_test {

class YGLFrameTest : public ::testing::Test {
 protected:
  using Calls = std::vector<std::string>;

  void SetUp() override {
    platform_ = std::make_unique<YGLTestPlatform>();
    ASSERT_TRUE(drawer_.CreateContext(7));
    drawer_.BeginFrame({100, 100}, 1.0, 1.0);
    Api().calls.clear();
  }
  void TearDown() override {
    drawer_.ReleaseContext();
    ShutdownOpenGL();
    platform_.reset();
  }
  YRecordingGLApi& Api() { return platform_->api; }
  // The calls of the last immediate-mode primitive: from its Begin up to its End.
  Calls Primitive() const {
    const Calls& calls = platform_->api.calls;
    size_t begin = calls.size();
    while (begin > 0 && calls[begin - 1].rfind("Begin(", 0) != 0) --begin;
    if (begin == 0) return {};
    Calls out;
    for (size_t i = begin - 1; i < calls.size() && calls[i] != "End"; ++i) out.push_back(calls[i]);
    return out;
  }
  // The last call starting with prefix, or "".
  std::string Last(const std::string& prefix) const {
    const Calls& calls = platform_->api.calls;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->rfind(prefix, 0) == 0) return *it;
    return "";
  }
  // The calls that start with prefix, in order.
  Calls All(const std::string& prefix) const {
    Calls out;
    for (const std::string& call : platform_->api.calls)
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }

  std::unique_ptr<YGLTestPlatform> platform_;
  YDrawerOpenGL drawer_;
};

}  // namespace gui_test
