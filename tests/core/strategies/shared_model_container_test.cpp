/*
 * Covers both outcomes of opening the app's store: an old profile comes out already converted, and
 * a file that cannot be opened ends the program with a message. Each test works in a device
 * directory of its own.
 */
#include "core/strategies/shared_model_container.h"

#include <gtest/gtest.h>

#include "core/model/blocked_profiles.h"
#include "platform/foundation/device_directory.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;

TEST(SharedModelContainer, MigratesTheStoreBeforeHandingItOut) {
  foundation::ScopedDeviceDirectory device;
  {
    // This store has nothing to migrate when it is opened, and the old-style profile is saved only
    // afterwards. The conversion seen below must therefore come from the second make().
    auto plain = SharedModelContainer::make();  // an empty store
    BlockedProfiles::Parameters in;
    in.name = "Legacy";
    auto p = BlockedProfiles::create(in);
    p->setPhysicalUnblockQRCodeId("QR-7");
    plain->mainContext().insert(p);
    plain->mainContext().save();
  }
  auto container = SharedModelContainer::make();
  auto p = BlockedProfiles::fetchProfiles(container->mainContext()).front();
  EXPECT_EQ(p->physicalUnblockQRCodeId(), std::nullopt);
  ASSERT_TRUE(p->physicalUnblockItems());
  EXPECT_EQ(p->physicalUnblockItems()->front().codeValue, "QR-7");
}

TEST(SharedModelContainerDeathTest, AnUnopenableStoreStopsTheProgramWithItsReasonAndIsKept) {
  // This style starts the test program anew for the child process instead of continuing from a
  // bare fork, which matters when other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  foundation::ScopedDeviceDirectory device;
  const auto path = platform::data::ModelConfiguration{}.resolvedURL();
  const std::string garbage(8192, 'z');
  foundation::writeFileAtomically(path, garbage);
  EXPECT_EXIT(SharedModelContainer::get(), ::testing::ExitedWithCode(1),
              "^Couldn't create ModelContainer: The store could not be opened: .*not a database");
  EXPECT_EQ(foundation::readFile(path), garbage) << "the store is neither deleted nor replaced";
}

}  // namespace
}  // namespace murvi
