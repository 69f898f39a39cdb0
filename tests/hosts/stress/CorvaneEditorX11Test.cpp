// The product module's own editor on the X server DISPLAY names (label "x11", run under Xvfb),
// through the VST2 and the VST3 test hosts: it comes up as a child of the host's window at the
// product's size, takes a click on a knob while it idles between blocks, and leaves no window
// behind once closed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/X11TestHost.h"
#include "hosts/stress/CorvaneStressHost.h"

namespace {

using Format = CorvaneStressHost::Format;

class CorvaneEditorX11Test : public ::testing::TestWithParam<Format> {};

TEST_P(CorvaneEditorX11Test, ShowsTheProductsEditorInTheHostsWindow) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY";
  X11TestHost x11;
  ASSERT_TRUE(x11.IsOpen());
  const uint64_t parent = x11.MakeWindow(1000, 700);
  CorvaneStressHost host(GetParam());
  ASSERT_TRUE(host.Load()) << host.LastError();
  ASSERT_TRUE(host.Create());
  host.Start(48000.0, 512);
  ASSERT_TRUE(host.HasEditor());
  ASSERT_TRUE(host.OpenEditor(parent));
  host.IdleEditor();
  const std::vector<uint64_t> children = x11.Children(parent);
  ASSERT_EQ(children.size(), 1u);
  int width = 0, height = 0;
  ASSERT_TRUE(x11.GetSize(children[0], width, height));
  // The 1948 x 1250 layout at one device pixel per two of its own.
  EXPECT_EQ(width, 974);
  EXPECT_EQ(height, 625);

  // The preamp's input knob, then blocks and idles as a host plays on.
  x11.PressLeft(children[0], 93, 168);
  std::array<std::array<float, 256>, 2> in{};
  std::array<std::array<float, 256>, 2> out{};
  in[0].fill(0.1f);
  in[1].fill(-0.1f);
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  for (int32_t idle = 0; idle < 10; ++idle) {
    host.IdleEditor();
    host.Process(inputs, outputs, 256);
    ASSERT_TRUE(std::isfinite(out[0][255]) && std::isfinite(out[1][255]));
  }
  EXPECT_EQ(x11.Children(parent).size(), 1u);
  host.CloseEditor();
  host.IdleEditor();
  EXPECT_TRUE(x11.Children(parent).empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, CorvaneEditorX11Test, ::testing::Values(Format::kVST2, Format::kVST3),
                         [](const ::testing::TestParamInfo<Format>& info) {
                           return std::string(info.param == Format::kVST2 ? "VST2" : "VST3");
                         });

}  // namespace
