// The VST3 base classes: the answers every component, controller, bus and factory gives before a
// plug-in adds its own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "hosts/Vst3TestHost.h"
#include "vst3/base/BusList.h"
#include "vst3/base/CPluginFactory.h"
#include "vst3/base/EditControllerEx1.h"

namespace {

// A controller made on the heap, as hosts get them; released at the end of each test.
struct Controller {
  // The heap object starts with one reference, and the destructor gives that one back. A test that
  // takes further references has to release them itself, and a copy of this struct would release
  // the same object twice, so tests keep it as a local.
  Controller() : object(new yvst3::EditControllerEx1) {}
  ~Controller() { object->release(); }
  yvst3::EditControllerEx1* object;
};

// The braces zero the whole struct, so a parameter made here has an empty title and units and no
// flags besides the id and default given.
vst3::ParameterInfo Info(vst3::ParamID id, double defaultValue = 0.0) {
  vst3::ParameterInfo info{};
  info.id = id;
  info.defaultNormalizedValue = defaultValue;
  return info;
}

// The count is followed through a whole life: 1 after new, 2 after the successful query, still 2
// after the refused one, 1 after the first release and 0 after the second.
TEST(FObjectTest, CountsReferencesAndDeletesOnTheLastRelease) {
  auto* bus = new yvst3::AudioBus(u"In", vst3::kMain, vst3::kDefaultActive, vst3::kStereo);
  EXPECT_EQ(bus->GetReferenceCount(), 1);
  vst3::FUnknown* unknown = nullptr;
  ASSERT_EQ(bus->queryInterface(vst3::FUnknown::iid.data, reinterpret_cast<void**>(&unknown)), vst3::kResultOk);
  EXPECT_EQ(bus->GetReferenceCount(), 2);
  // Pointing the variable at itself makes it non-null beforehand, so the null check below proves
  // that a refused query writes null and does not merely leave the output alone.
  void* none = &none;
  EXPECT_EQ(bus->queryInterface(vst3::IComponent::iid.data, &none), vst3::kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(bus->isTypeOf("Vst::AudioBus"));
  EXPECT_TRUE(bus->isTypeOf("FObject"));
  // With false as second argument the base classes are not searched, so the name of an ancestor no
  // longer matches.
  EXPECT_FALSE(bus->isTypeOf("FObject", false));
  EXPECT_FALSE(bus->isTypeOf("Vst::EventBus"));
  EXPECT_EQ(unknown->release(), 1u);
  // This release deletes the bus, so neither pointer may be used after it.
  EXPECT_EQ(bus->release(), 0u);
}

TEST(BusListTest, ReleasesItsBusesAndAnswersNullOutside) {
  yvst3::BusList list(vst3::kEvent, vst3::kInput);
  auto* bus = new yvst3::EventBus(u"Midi In", vst3::kMain, vst3::kDefaultActive, 16);
  bus->addRef();  // the test's own look at it
  // Append takes over the reference from new instead of adding its own. The count is 2 here, and
  // Clear brings it to 1; had the list added one, the check after Clear would find 2.
  list.Append(bus);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0), bus);
  // With one bus, 0 is the sole valid index; -1 and 1 test the nearest misses on both sides.
  EXPECT_EQ(list.At(-1), nullptr);
  EXPECT_EQ(list.At(1), nullptr);
  vst3::BusInfo info{};
  bus->GetInfo(info);
  EXPECT_EQ(std::u16string(info.name), u"Midi In");
  EXPECT_EQ(info.channelCount, 16);
  EXPECT_TRUE(bus->IsActive());
  list.Clear();
  EXPECT_EQ(bus->GetReferenceCount(), 1);
  bus->release();
}

TEST(EditControllerEx1Test, InitializeOnceAndTerminateLetsEverythingGo) {
  Controller controller;
  Vst3TestHost::HostApplication context;
  Vst3TestHost::ComponentHandler handler;
  EXPECT_EQ(controller.object->initialize(&context), vst3::kResultOk);
  // A repeated initialize is refused and must not take a second reference to the context, or the
  // single terminate below would leave one behind.
  EXPECT_EQ(controller.object->initialize(&context), vst3::kResultFalse);
  EXPECT_EQ(context.references.load(), 1);
  EXPECT_EQ(controller.object->setComponentHandler(&handler), vst3::kResultOk);
  // Setting the same handler again succeeds, yet the count has to stay at 1.
  EXPECT_EQ(controller.object->setComponentHandler(&handler), vst3::kResultOk);
  EXPECT_EQ(handler.references.load(), 1);
  controller.object->GetParameters().AddParameter(Info(3));
  EXPECT_EQ(controller.object->getParameterCount(), 1);

  // Terminate drops the parameters, the handler and the context but not the object, which lives on
  // until Controller releases it and can therefore still be questioned here.
  EXPECT_EQ(controller.object->terminate(), vst3::kResultOk);
  EXPECT_EQ(controller.object->getParameterCount(), 0);
  EXPECT_EQ(handler.references.load(), 0);
  EXPECT_EQ(context.references.load(), 0);
  EXPECT_EQ(controller.object->GetComponentHandler(), nullptr);
}

TEST(EditControllerEx1Test, ParametersAnswerWithPlainEqualToNormalized) {
  Controller controller;
  vst3::IEditController* edit = controller.object;
  controller.object->GetParameters().AddParameter(Info(7, 0.5));
  vst3::ParameterInfo info{};
  EXPECT_EQ(edit->getParameterInfo(0, info), vst3::kResultOk);
  EXPECT_EQ(info.id, 7u);
  // One parameter was added, so index 1 is just past the end and must be refused like the negative
  // one.
  EXPECT_EQ(edit->getParameterInfo(1, info), vst3::kResultFalse);
  EXPECT_EQ(edit->getParameterInfo(-1, info), vst3::kResultFalse);
  EXPECT_DOUBLE_EQ(edit->getParamNormalized(7), 0.5);
  EXPECT_EQ(edit->setParamNormalized(7, 0.75), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(edit->getParamNormalized(7), 0.75);
  // Id 8 was never added: setting it is refused and reading it gives 0.0, whereas the conversions
  // below pass their value through for known and unknown ids alike.
  EXPECT_EQ(edit->setParamNormalized(8, 0.75), vst3::kResultFalse);
  EXPECT_DOUBLE_EQ(edit->getParamNormalized(8), 0.0);
  for (vst3::ParamID id : {7u, 8u}) {
    EXPECT_DOUBLE_EQ(edit->normalizedParamToPlain(id, 0.3), 0.3);
    EXPECT_DOUBLE_EQ(edit->plainParamToNormalized(id, 0.6), 0.6);
  }
  vst3::String128 text{};
  ASSERT_EQ(edit->getParamStringByValue(7, 0.25, text), vst3::kResultOk);
  double value = 0.0;
  // The text written for 0.25 is read back and must yield 0.25 again, so the two conversions have
  // to agree on format and precision.
  ASSERT_EQ(edit->getParamValueByString(7, text, value), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(value, 0.25);
  EXPECT_EQ(edit->setComponentState(nullptr), vst3::kNotImplemented);
  EXPECT_EQ(edit->createView("editor"), nullptr);
}

TEST(EditControllerEx1Test, KnobModeIsProcessWideAndUnitsAreKept) {
  Controller first;
  Controller second;
  vst3::IEditController2* edit2 = first.object;
  EXPECT_EQ(edit2->setKnobMode(2), vst3::kResultOk);
  EXPECT_EQ(yvst3::EditController::GetHostKnobMode(), 2);
  // The mode set through the second controller replaces the 2 set through the first, since both
  // write one shared value.
  static_cast<vst3::IEditController2*>(second.object)->setKnobMode(1);
  EXPECT_EQ(yvst3::EditController::GetHostKnobMode(), 1);
  EXPECT_EQ(edit2->openHelp(0), vst3::kResultFalse);
  EXPECT_EQ(edit2->openAboutBox(0), vst3::kResultFalse);

  vst3::IUnitInfo* units = first.object;
  EXPECT_EQ(units->getSelectedUnit(), vst3::kRootUnitId);
  // Unit 5 is accepted although no unit has been added yet: the selection is stored without being
  // checked against the list.
  EXPECT_EQ(units->selectUnit(5), vst3::kResultOk);
  EXPECT_EQ(units->getSelectedUnit(), 5);
  vst3::String128 text{};
  EXPECT_EQ(units->getProgramInfo(0, 0, "key", text), vst3::kResultFalse);
  EXPECT_EQ(units->getUnitCount(), 0);
  vst3::UnitInfo unit{};
  unit.id = 1;
  first.object->AddUnit(unit);
  EXPECT_EQ(units->getUnitCount(), 1);
  // The same struct is reused as output, since the list already holds the unit added from it.
  EXPECT_EQ(units->getUnitInfo(0, unit), vst3::kResultOk);
  EXPECT_EQ(units->getUnitInfo(1, unit), vst3::kResultFalse);
}

vst3::FUnknown* MakeBus(void*) { return new yvst3::AudioBus(u"x", vst3::kMain, 0, vst3::kStereo); }
// Stands for a creator that fails; the factory has to turn its null into kNoInterface.
vst3::FUnknown* MakeNothing(void*) { return nullptr; }

TEST(CPluginFactoryTest, AnswersThreeVersionsKeepsTheContextAndClearsItsGlobal) {
  vst3::PFactoryInfo factoryInfo{};
  std::strcpy(factoryInfo.vendor, "Firm");
  auto* factory = new yvst3::CPluginFactory(factoryInfo);
  // The test sets the global itself, so the null check at the end shows that the factory's
  // destruction clears it.
  yvst3::gPluginFactory = factory;
  vst3::PClassInfo2 good{};
  // A class id is 16 raw bytes without a terminator, hence memcpy here and strcpy for the names.
  std::memcpy(good.cid, "0123456789abcdef", 16);
  // As a signed char the byte E9 is negative; widened with its sign it would become FFE9 instead
  // of 00E9.
  std::strcpy(good.name, "N\xE9");
  vst3::PClassInfo2 bad = good;
  // One differing byte makes this a separate class, so the lookup by id decides which creator
  // runs.
  bad.cid[0] = 'X';
  factory->RegisterClass(good, &MakeBus, nullptr);
  factory->RegisterClass(bad, &MakeNothing, nullptr);

  for (const vst3::Uid* id : {&vst3::IPluginFactory::iid, &vst3::IPluginFactory2::iid, &vst3::IPluginFactory3::iid,
                              &vst3::FUnknown::iid}) {
    vst3::FUnknown* view = nullptr;
    ASSERT_EQ(factory->queryInterface(id->data, reinterpret_cast<void**>(&view)), vst3::kResultOk);
    // Each successful query adds a reference, which must go back or the final release would not
    // return 0.
    view->release();
  }
  vst3::PClassInfoW wide{};
  ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), vst3::kResultOk);
  EXPECT_EQ(std::u16string(wide.name), u"N\u00E9");  // bytes widened without sign

  vst3::FUnknown* object = nullptr;
  EXPECT_EQ(factory->createInstance(good.cid, vst3::FUnknown::iid.data, reinterpret_cast<void**>(&object)),
            vst3::kResultOk);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->release(), 0u);  // the factory kept none of its own
  // The pointer still holds the address of the bus just deleted, so the failed call has to
  // overwrite it with null.
  EXPECT_EQ(factory->createInstance(good.cid, vst3::IComponent::iid.data, reinterpret_cast<void**>(&object)),
            vst3::kNoInterface);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(factory->createInstance(bad.cid, vst3::FUnknown::iid.data, reinterpret_cast<void**>(&object)),
            vst3::kNoInterface);

  Vst3TestHost::HostApplication context;
  EXPECT_EQ(factory->setHostContext(&context), vst3::kResultOk);
  EXPECT_EQ(context.references.load(), 1);
  EXPECT_EQ(factory->release(), 0u);
  EXPECT_EQ(context.references.load(), 0);
  EXPECT_EQ(yvst3::gPluginFactory, nullptr);
}

}  // namespace
