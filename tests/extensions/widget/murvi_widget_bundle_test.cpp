#include "extensions/widget/murvi_widget_bundle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/model/blocked_profile_session.h"
#include "core/theme/theme_color_table.h"
#include "platform/foundation/json_coding.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi {
namespace {

using namespace murvi::testing;
using platform::foundation::Json;

std::vector<std::string> statuses(const Json& timeline) {
  std::vector<std::string> out;
  for (const auto& e : timeline["entries"]) out.push_back(e["status"]);
  return out;
}

TEST(WidgetBundleTest, ListsItsFourWidgetsInOrderAndTheFamiliesOffered) {
  EXPECT_EQ(MurviWidgetBundle::widgetKinds(),
            (std::vector<std::string>{"ProfileControlWidget", "MurviWidgetAttributes",
                                      "MurviProfileSessionControl", "MurviBreakSessionControl"}));
  auto listing = MurviWidgetBundle::handle({"widgets"});
  const auto& widget = listing["widgets"][0];
  EXPECT_EQ(widget["displayName"], "Murvi Profile");
  EXPECT_EQ(widget["families"], (Json{"systemSmall", "systemMedium", "accessoryCircular",
                                      "accessoryRectangular", "accessoryInline"}));
  EXPECT_THROW(
      MurviWidgetBundle::handle({"timeline", "ProfileControlWidget", "--family", "systemLarge"}),
      std::invalid_argument);
  EXPECT_THROW(MurviWidgetBundle::handle({"timeline", "OtherWidget"}), std::invalid_argument);
}

class WidgetBundleStoreTest : public ModelStoreTest {};

TEST_F(WidgetBundleStoreTest, TimelineEntriesCarryTheirDrawingAndLink) {
  auto a = addProfile("Deep work");
  auto s = BlockedProfileSession::create("manual", a, false);
  s->setStartTime(at(9, 58, 30));
  context().save();
  ThemeColorTable::storeColorName("Grimace Purple");

  auto t =
      MurviWidgetBundle::handle({"timeline", "ProfileControlWidget", "--family", "systemMedium",
                                 "--scheme", "dark", "--param", "activityPeriod=month"});
  // Started 09:58:30, shown at 10:00: itself, then 10:00:30 ... 10:04:30 before the reload.
  EXPECT_EQ(statuses(t), std::vector<std::string>(6, "Focusing"));
  EXPECT_EQ(t["entries"][0]["launchURL"], "https://murvi.example");
  EXPECT_EQ(t["policy"]["kind"], "after");
  auto tree = t["entries"][0]["tree"].dump();
  EXPECT_NE(tree.find("Deep work"), std::string::npos);
  EXPECT_NE(tree.find("focused this month"), std::string::npos);
  EXPECT_NE(tree.find("widgetURL"), std::string::npos);
}

// The system runs the extension as its own process; it reads the store and writes nothing.
TEST_F(WidgetBundleStoreTest, TheProgramAnswersWithoutChangingTheStore) {
  addProfile("Deep work");
  context().save();
  container.reset();
  auto store = platform::data::ModelConfiguration{}.resolvedURL();
  auto before = std::filesystem::last_write_time(store);
  auto size = std::filesystem::file_size(store);

  std::string command = std::string(MURVI_BIN_DIR) + "/MurviWidgetExtension --device '" +
                        platform::foundation::DeviceDirectory::current().string() +
                        "' timeline ProfileControlWidget --family accessoryInline";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  while (auto n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0);
  auto answer = Json::parse(output);
  EXPECT_EQ(statuses(answer), std::vector<std::string>{"Open profile"});
  EXPECT_EQ(std::filesystem::last_write_time(store), before);
  EXPECT_EQ(std::filesystem::file_size(store), size);
}

TEST(WidgetBundleFallbackTest, AnUnreadableStoreGivesTheFallbackEntry) {
  platform::foundation::ScopedDeviceDirectory device;  // no store written yet
  auto t = MurviWidgetBundle::handle(
      {"timeline", "ProfileControlWidget", "--family", "accessoryCircular"});
  EXPECT_EQ(statuses(t), std::vector<std::string>{"Open Murvi to refresh"});
  EXPECT_EQ(t["entries"][0]["launchURL"], "murvi://");
  EXPECT_EQ(t["policy"]["kind"], "after");
}

}  // namespace
}  // namespace murvi
