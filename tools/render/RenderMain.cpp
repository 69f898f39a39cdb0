// render: a sound file (or the built-in test signal) through Corvane, offline (YRenderJob.h).
#include <cstdio>
#include <string>
#include <vector>

#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "product/CorvaneProduct.h"
#include "render/YRenderJob.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  UseEnvironmentFolders();
  GetSystem().Start();
  const int code = RunRender(arguments, stdout, stderr, [](const YPluginCreateInfo& info) { return CreateProductInstance(info); });
  std::fflush(stdout);
  GetDeferredCallQueue().Flush();
  GetSystem().Shutdown();
  return code;
}
