// The list of a profile's fields: every row reaches the schema, the store, a new profile, the
// profile's inputs, a copy and the extensions' snapshot with a value other than its default, so
// that a field left out of one of them fails here.
#include "core/model/profile_fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "platform/foundation/json_coding.h"
#include "tests/core/model/changed_field_value.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi::testing {
namespace {

using Snapshot = SharedData::ProfileSnapshot;

// The number of members of an aggregate: the most values it can be brace-initialised from.
struct AnyValue {
  template <class T>
  operator T() const;  // NOLINT: only named in unevaluated contexts
};
template <class T, class... Values>
constexpr std::size_t memberCount() {
  if constexpr (requires { T{Values{}..., AnyValue{}}; }) {
    return memberCount<T, Values..., AnyValue>();
  } else {
    return sizeof...(Values);
  }
}

template <class Field>
bool isNamed(Field, std::string_view key) {
  return Field::key == key;
}

TEST(ProfileFields, EveryInputAndEverySnapshotMemberHasItsRow) {
  std::size_t inputs = 0;
  std::size_t snapshotMembers = 0;
  profile_fields::forEachInput([&](auto) { ++inputs; });
  profile_fields::forEachSnapshotField([&](auto) { ++snapshotMembers; });
  // The strategy is the one input outside the list (an input always has one; a profile may not).
  EXPECT_EQ(memberCount<BlockedProfiles::Parameters>(), inputs + 1);
  EXPECT_EQ(memberCount<Snapshot>(), snapshotMembers);
}

TEST(ProfileFields, EveryRowIsTheColumnAtItsPosition) {
  const auto& description = BlockedProfiles::entityDescription();
  std::set<std::size_t> positions;
  profile_fields::forEach([&](auto field) {
    SCOPED_TRACE(field.key);
    positions.insert(field.position);
    ASSERT_LT(field.position, description.properties.size());
    EXPECT_EQ(description.properties[field.position].name, field.key);
    EXPECT_EQ(description.properties[field.position].type, field.type);
  });
  // Every column but the sessions' link, each once.
  EXPECT_EQ(positions.size(), std::size_t{BlockedProfiles::kSessions});
  EXPECT_EQ(description.properties.size(), std::size_t{BlockedProfiles::kSessions} + 1);
}

class ProfileFieldsTest : public ModelStoreTest {};

TEST_F(ProfileFieldsTest, EveryFieldComesBackFromTheStoreAndReachesTheSnapshot) {
  const auto fresh = BlockedProfiles::makeForRestore();
  auto profile = test::makeProfile("Deep Work");
  profile_fields::forEach([&](auto field) {
    (profile.get()->*field.set)(test::changedValue((fresh.get()->*field.get)()));
  });
  context().insert(profile);
  context().save();

  auto reader = openModelContainer({{}, true});
  auto stored = BlockedProfiles::fetchProfiles(reader->mainContext());
  ASSERT_EQ(stored.size(), 1u);
  const auto snapshot = stored.front()->snapshot();
  profile_fields::forEach([&](auto field) {
    SCOPED_TRACE(field.key);
    const auto expected = test::changedValue((fresh.get()->*field.get)());
    EXPECT_EQ((stored.front().get()->*field.get)(), expected);
    if constexpr (decltype(field)::hasSnapshot) {
      using Value = std::decay_t<decltype(snapshot.*field.snapshot)>;
      // The tag ids of older versions are never passed on.
      const bool passedOn =
          !isNamed(field, "physicalUnblockNFCTagId") && !isNamed(field, "physicalUnblockQRCodeId");
      EXPECT_EQ(snapshot.*field.snapshot, passedOn ? Value(expected) : Value{});
    }
  });
}

TEST_F(ProfileFieldsTest, EverySnapshotMemberIsWrittenUnderItsKeyAndReadBack) {
  const auto fresh = BlockedProfiles::makeForRestore();
  Snapshot snapshot;
  profile_fields::forEachSnapshotField([&](auto field) {
    using Value = std::decay_t<decltype(snapshot.*field.snapshot)>;
    snapshot.*field.snapshot = Value(test::changedValue((fresh.get()->*field.get)()));
  });
  const auto json = foundation::coding::encodeValue(snapshot);
  profile_fields::forEachSnapshotField(
      [&](auto field) { EXPECT_TRUE(json.contains(field.key)) << field.key; });
  EXPECT_EQ(foundation::decodeFromString<Snapshot>(json.dump()), snapshot);
}

TEST_F(ProfileFieldsTest, EveryInputReachesANewProfileItsInputsAndACopy) {
  profile_fields::forEachInput([&](auto field) {
    SCOPED_TRACE(field.key);
    const auto value = test::changedValue(BlockedProfiles::defaults().*field.parameter);
    auto in = test::profileParameters("Deep Work");
    in.*field.parameter = value;
    auto profile = BlockedProfiles::create(in);
    context().insert(profile);
    context().save();
    EXPECT_EQ((profile.get()->*field.get)(), value);
    EXPECT_EQ(profile->parameters().*field.parameter, value);

    // A copy takes the name it is given, goes last and is not spared background stops.
    if (isNamed(field, "name") || isNamed(field, "order") ||
        isNamed(field, "disableBackgroundStops")) {
      return;
    }
    auto copy = BlockedProfiles::duplicateProfile(profile, context(), "Copy", nullptr);
    EXPECT_EQ((copy.get()->*field.get)(), value);
  });
}

}  // namespace
}  // namespace murvi::testing
