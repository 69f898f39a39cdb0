/*
 * Defines the product's identity and creation function for a test program, with a plug-in subclass
 * that counts its own life steps. The requested shape, the failure switch and the counters share
 * one mutex. CreateProductInstance copies the shape under it, then builds the plug-in with the
 * mutex released.
 */
#include "AaxTestProduct.h"

#include <mutex>
#include <stdexcept>

#include "CorvaneTestPlugin.h"
#include "plugin/core/YProductIdentity.h"

const char ProductCompanyName[] = "Corvane Audio";

const YProductIdentity& GetProductIdentity() noexcept {
  static constexpr YProductIdentity kIdentity{"CorvaneTest",          "CrvT", "1.9", ProductCompanyName,
                                              "https://corvane.audio", "support@corvane.audio"};
  return kIdentity;
}

namespace {

std::mutex gMutex;
CorvaneTestShape gShape;
bool gForeignFailure = false;
AaxTestProductCounters gCounters;

class CountedPlugin : public CorvaneTestPlugin {
 public:
  CountedPlugin(const YPluginCreateInfo& info, const CorvaneTestShape& shape) : CorvaneTestPlugin(info, shape) {
    // Reached only once the base constructor has returned, so a base that throws adds to neither
    // created nor deleted.
    Count(&AaxTestProductCounters::created);
  }
  ~CountedPlugin() override { Count(&AaxTestProductCounters::deleted); }
  void Initialize() override {
    Count(&AaxTestProductCounters::initialized);
    CorvaneTestPlugin::Initialize();
  }
  void Shutdown() override {
    Count(&AaxTestProductCounters::shutDown);
    CorvaneTestPlugin::Shutdown();
  }

 private:
  static void Count(int32_t AaxTestProductCounters::*counter) {
    std::lock_guard<std::mutex> hold(gMutex);
    ++(gCounters.*counter);
  }
};

}  // namespace

YAudioPlugin* CreateProductInstance(const YPluginCreateInfo& info) {
  CorvaneTestShape shape;
  {
    std::lock_guard<std::mutex> hold(gMutex);
    if (gForeignFailure) throw std::runtime_error("the test product fails in a foreign way");
    shape = gShape;
  }
  // The mutex must be free by now: the CountedPlugin constructor locks it again through Count, and
  // std::mutex is not recursive.
  return CreateProductWith(info, [&] { return new CountedPlugin(info, shape); });
}

void SetAaxTestShape(const CorvaneTestShape& shape) {
  std::lock_guard<std::mutex> hold(gMutex);
  gShape = shape;
}

void SetAaxTestForeignFailure(bool on) {
  std::lock_guard<std::mutex> hold(gMutex);
  gForeignFailure = on;
}

AaxTestProductCounters GetAaxTestCounters() {
  std::lock_guard<std::mutex> hold(gMutex);
  return gCounters;
}

// Plug-ins still alive go on counting into the fresh counters: one created before the reset and
// destroyed after it leaves created 0, deleted 1.
void ResetAaxTestProduct() {
  std::lock_guard<std::mutex> hold(gMutex);
  gShape = CorvaneTestShape{};
  gForeignFailure = false;
  gCounters = AaxTestProductCounters{};
}
