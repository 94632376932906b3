// Finding entities by name and resolving a parameter's text to one entity, on a small in-memory
// entity type.

#include "platform/intents/entity_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/locale.h"

namespace platform::intents {
namespace {

struct Room {
  using ID = foundation::UUID;
  ID id;
  std::string name;

  DisplayRepresentation displayRepresentation() const { return {name, {}}; }
  static TypeDisplayRepresentation typeDisplayRepresentation() { return {"Room"}; }
  static std::unique_ptr<EntityQuery<Room>> defaultQuery();
};

// The rooms the query serves, in name order, and how often it fetched them.
std::vector<Room> gRooms;
int gFetches = 0;

class RoomQuery : public EntityStringQuery<Room> {
 public:
  std::vector<Room> entitiesFor(const std::vector<ID>& ids) override {
    std::vector<Room> found;
    for (const auto& room : gRooms) {
      if (std::find(ids.begin(), ids.end(), room.id) != ids.end()) found.push_back(room);
    }
    return found;
  }
  std::vector<Room> entitiesMatching(const std::string& text) override {
    return matchEntitiesByName<Room>(
        text,
        [] {
          ++gFetches;
          return gRooms;
        },
        [](const Room& r) { return r.name; });
  }
  std::vector<Room> suggestedEntities() override { return gRooms; }
};

std::unique_ptr<EntityQuery<Room>> Room::defaultQuery() { return std::make_unique<RoomQuery>(); }

std::vector<std::string> names(const std::vector<Room>& rooms) {
  std::vector<std::string> out;
  for (const auto& r : rooms) out.push_back(r.name);
  return out;
}

class RoomsTest : public ::testing::Test {
 protected:
  foundation::ScopedLocale locale{"en_US"};
  RoomsTest() {
    gRooms.clear();
    for (auto name : {"Café", "Deep Work", "Deep Work Extra", "Reading", "Sleep Deeply"}) {
      gRooms.push_back({foundation::UUID(), name});
    }
    gFetches = 0;
  }
};

struct MatchCase {
  std::string text;
  std::vector<std::string> found;
};

class NameMatchTest : public RoomsTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(NameMatchTest, PrefersWholeNamesAndFallsBackToNamesContainingTheText) {
  RoomQuery query;
  EXPECT_EQ(names(query.entitiesMatching(GetParam().text)), GetParam().found)
      << "\"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NameMatchTest,
    ::testing::Values(
        // Trimmed, then equal ignoring case: the longer name that contains it is not offered.
        MatchCase{"  deep work ", {"Deep Work"}}, MatchCase{"DEEP WORK\n", {"Deep Work"}},
        // No whole name: every name containing the text, in name order.
        MatchCase{"deep", {"Deep Work", "Deep Work Extra", "Sleep Deeply"}},
        MatchCase{"WORK", {"Deep Work", "Deep Work Extra"}},
        // Diacritics count in neither pass.
        MatchCase{"Cafe", {"Café"}}, MatchCase{"CAFÉ", {"Café"}}, MatchCase{"caf", {"Café"}},
        MatchCase{"Déep Wörk Éxtra", {"Deep Work Extra"}}, MatchCase{"gym", {}}));

TEST_F(RoomsTest, BlankTextMatchesNothingWithoutFetching) {
  RoomQuery query;
  EXPECT_TRUE(query.entitiesMatching("").empty());
  EXPECT_TRUE(query.entitiesMatching(" \n\t").empty());
  EXPECT_EQ(gFetches, 0);
  EXPECT_EQ(names(query.entitiesMatching("reading")), std::vector<std::string>{"Reading"});
  EXPECT_EQ(gFetches, 1);
}

TEST_F(RoomsTest, ParameterTextResolvesByIdentifierThenByOneName) {
  const auto reading = gRooms[3];
  EXPECT_EQ(resolveEntity<Room>(reading.id.uuidString()).name, "Reading");
  EXPECT_EQ(resolveEntity<Room>("sleep deeply").id, gRooms[4].id);
  EXPECT_EQ(resolveEntity<Room>("Extra").name, "Deep Work Extra");
}

TEST_F(RoomsTest, ParameterTextThatFindsNoneOrSeveralIsRefusedWithTheCandidates) {
  struct Refusal {
    std::string text;
    std::string error;
  };
  for (const auto& r : {
           Refusal{"deep",
                   "More than one Room matches \"deep\": Deep Work, Deep Work Extra, "
                   "Sleep Deeply."},
           Refusal{"gym", "No Room matches \"gym\"."},
           Refusal{"", "No Room matches \"\"."},
           // An identifier of no room is tried as a name too, and finds nothing.
           Refusal{foundation::UUID().uuidString(), ""},
       }) {
    try {
      resolveEntity<Room>(r.text);
      ADD_FAILURE() << "\"" << r.text << "\" resolved";
    } catch (const ParameterError& e) {
      EXPECT_EQ(e.what(), r.error.empty() ? "No Room matches \"" + r.text + "\"." : r.error);
    }
  }
}

}  // namespace
}  // namespace platform::intents
