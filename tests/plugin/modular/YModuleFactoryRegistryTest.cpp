// The factory registry: rows filled once, the engine's own rows from the start, a second
// different factory refused, unregistered rows answering with the throwing factory.
#include <gtest/gtest.h>

#include "plugin/modular/YModularTestSupport.h"
#include "plugin/modular/YModuleFactoryRegistry.h"
#include "plugin/modular/YQRSPlugin.h"

namespace {

// Checks a process-wide table that leads from a module kind to a factory function. The fixture
// resets it before and after each test, because its rows are static state and would otherwise pass
// from one test to the next. The tests use Register, IsRegistered and Get, and compare the pointer
// from Get with the function expected. Get returns a callable function even for an empty row or a
// kind outside the table, so the error appears when that function is called with a creation info,
// not at the lookup.
class YModuleFactoryRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { YModuleFactoryRegistry::ResetForTesting(); }
  void TearDown() override { YModuleFactoryRegistry::ResetForTesting(); }
};

TEST_F(YModuleFactoryRegistryTest, RowsAreFilledOnceAndTheModularRowsFromTheStart) {
  for (int32_t i = 0; i < kModuleKindCount; ++i) {
    const auto kind = static_cast<YModuleKind>(i);
    // Rows 12 to 15 are filled right after a reset. For another row, such as 11, Get must give
    // MissingModule.
    const bool engineRow = i >= 12 && i <= 15;
    EXPECT_EQ(YModuleFactoryRegistry::IsRegistered(kind), engineRow) << i;
    if (!engineRow) {
      EXPECT_EQ(YModuleFactoryRegistry::Get(kind), &YModuleFactoryRegistry::MissingModule) << i;
    }
  }
  EXPECT_EQ(YModuleFactoryRegistry::Get(YModuleKind::Modular16), &YQRSPlugin::Create16);
  EXPECT_EQ(YModuleFactoryRegistry::Get(YModuleKind::Modular6Extended), &YQRSPlugin::CreateExtended);

  YModuleFactoryRegistry::Register(YModuleKind::Utility, &modular_test::MakeTag);
  YModuleFactoryRegistry::Register(YModuleKind::Utility, &modular_test::MakeTag);  // the same again: nothing
  EXPECT_EQ(YModuleFactoryRegistry::Get(YModuleKind::Utility), &modular_test::MakeTag);
  try {
    // The refused call must leave the row as it was, which is why the lookups further down still
    // expect MakeTag.
    YModuleFactoryRegistry::Register(YModuleKind::Utility, &modular_test::MakeBrokenTag);
    ADD_FAILURE() << "a second factory was taken";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "A module factory is already registered for Utility.");
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_THROW(YModuleFactoryRegistry::Register(YModuleKind::Modular6, &modular_test::MakeTag), YException);
  EXPECT_EQ(YModuleFactoryRegistry::Get(YModuleKind::Utility), &modular_test::MakeTag);
  EXPECT_EQ(YModuleFactoryRegistry::Get(YModuleKind::Modular6), &YQRSPlugin::Create);
}

TEST_F(YModuleFactoryRegistryTest, BadRegistrationsAreRefusedAndUnknownKindsGetTheThrowingFactory) {
  const auto outside = static_cast<YModuleKind>(kModuleKindCount);
  // A null factory is tried with a valid kind and with kinds just above and just below the table.
  const YModuleKind kinds[] = {YModuleKind::Saturator, outside, static_cast<YModuleKind>(-1)};
  for (YModuleKind kind : kinds) EXPECT_THROW(YModuleFactoryRegistry::Register(kind, nullptr), YException);
  EXPECT_THROW(YModuleFactoryRegistry::Register(outside, &modular_test::MakeTag), YException);
  // If MissingModule could be registered, Get would answer the same for a filled row as for an
  // empty one.
  EXPECT_THROW(YModuleFactoryRegistry::Register(YModuleKind::Saturator, &YModuleFactoryRegistry::MissingModule),
               YException);
  EXPECT_FALSE(YModuleFactoryRegistry::IsRegistered(YModuleKind::Saturator));
  EXPECT_FALSE(YModuleFactoryRegistry::IsRegistered(outside));
  EXPECT_EQ(YModuleFactoryRegistry::Get(outside), &YModuleFactoryRegistry::MissingModule);

  YPluginCreateInfo info;
  // The message is built from this id, not from the name of the kind.
  info.creationId = YString("SatMB");
  try {
    (void)YModuleFactoryRegistry::Get(YModuleKind::SaturatorMultiband)(info);
    ADD_FAILURE() << "a module without a factory";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Module with id SatMB has not been found.");
    EXPECT_EQ(e.GetCode(), 0);
  }
}

}  // namespace
