// FObject: the reference-counted root of the VST3 objects this library implements (factory, edit
// controller, buses, adapter). It answers FUnknown and its own id, counts references for every
// interface view of the object, and answers type queries by class name.
//
//   auto* bus = new yvst3::AudioBus(u"In", vst3::kMain, vst3::kDefaultActive, vst3::kStereo);  // count 1
//   bus->isTypeOf("Vst::AudioBus");   // true
//   bus->isTypeOf("FObject");         // true (base classes asked)
//   bus->release();                   // count 0: deleted
//
// An object made with new starts at a count of 1, which belongs to its creator. Derived classes
// that add interfaces override queryInterface, addRef and release once more, since every further
// FUnknown base needs the same answers; the overrides forward here.
#pragma once

#include <atomic>
#include <cstdint>

#include "vst3/VST3Interface.h"

namespace yvst3 {

class FObject : public vst3::FUnknown {
 public:
  // Our own id for the object itself: a query for it gives the FObject pointer.
  static constexpr vst3::Uid iid = vst3::MakeUid(0x59464F62, 0x6A656374, 0x436F7276, 0x616E6531);

  FObject() noexcept = default;
  FObject(const FObject&) = delete;
  FObject& operator=(const FObject&) = delete;
  // Virtual: the last release deletes through this base, whichever view the host held.
  virtual ~FObject() = default;

  vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override;
  uint32_t addRef() override;
  uint32_t release() override;

  // The class name of the most derived class.
  virtual const char* isA() const noexcept { return "FObject"; }
  // True when name is this class's name or, with askBaseClass, the name of one of its bases.
  virtual bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept;

  int32_t GetReferenceCount() const noexcept { return references_.load(std::memory_order_relaxed); }

 protected:
  // The common answer shape: one reference added, the view stored.
  template <typename View>
  static vst3::tresult Answer(View* view, void** object) {
    view->addRef();
    *object = view;
    return vst3::kResultOk;
  }
  static bool SameName(const char* a, const char* b) noexcept;

 private:
  std::atomic<int32_t> references_{1};
};

}  // namespace yvst3
