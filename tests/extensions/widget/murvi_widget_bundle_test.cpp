/*
 * Asks the widget extension for its listings, timelines, controls and live activities, and checks
 * the JSON it answers with. A request takes one of two routes: MurviWidgetBundle::handle called in
 * this process, or runProgram, which starts the built executable and hands back its printed text
 * for parsing. Tests on the store fixture add profiles and sessions and save the context before
 * asking, since the answer is drawn from what the store holds. Those that start the program also
 * let go of the fixture's container first. The last two tests use a device directory of their own,
 * without that fixture.
 */
#include "extensions/widget/murvi_widget_bundle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/model/blocked_profile_session.h"
#include "core/model/murvi_widget_attributes.h"
#include "core/theme/theme_color_table.h"
#include "extensions/widget/home_widget/profile_control_provider.h"
#include "extensions/widget/home_widget/profile_control_widget.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/widgets/live_activity.h"
#include "platform/widgets/widget_snapshot.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi {
namespace {

using namespace murvi::testing;
using platform::foundation::Json;

// The real program run on the test's device with these arguments: what it printed, and whether
// it exited with 0.
std::pair<std::string, bool> runProgram(const std::vector<std::string>& arguments) {
  // The device path is quoted for the shell, but the arguments below are joined by bare spaces, so
  // each must be one word without characters the shell treats specially.
  std::string command = std::string(MURVI_BIN_DIR) + "/MurviWidgetExtension --device '" +
                        platform::foundation::DeviceDirectory::current().string() + "'";
  for (const auto& a : arguments) command += " " + a;
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  // A null pipe means the shell itself could not be started. A missing executable shows up later
  // instead, as a nonzero status from pclose.
  if (!pipe) return {output, false};
  char buffer[65536];
  while (auto n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // pclose waits for the program and returns its wait status, so a program ended by a signal
  // counts as failed just as a nonzero exit does.
  return {output, pclose(pipe) == 0};
}

// Keeps the order of the entries, so comparing with an expected vector checks their number as well
// as each status.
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
  // A family left out of the list above is refused with an exception, not drawn in some other
  // size; an unknown widget kind is refused the same way.
  EXPECT_THROW(
      MurviWidgetBundle::handle({"timeline", "ProfileControlWidget", "--family", "systemLarge"}),
      std::invalid_argument);
  EXPECT_THROW(MurviWidgetBundle::handle({"timeline", "OtherWidget"}), std::invalid_argument);
}

class WidgetBundleStoreTest : public ModelStoreTest {};

TEST_F(WidgetBundleStoreTest, TimelineEntriesCarryTheirDrawingAndLink) {
  auto a = addProfile("Deep work");
  auto s = BlockedProfileSession::create("manual", a, false);
  // At 10:00 the session is 90 seconds old. It completes its second minute at 10:00:30, which is
  // why the later entries fall on the half minute.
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
  // Searched as one string, so the checks hold wherever in the tree the texts are placed. The
  // month wording is there because of the activityPeriod parameter.
  auto tree = t["entries"][0]["tree"].dump();
  EXPECT_NE(tree.find("Deep work"), std::string::npos);
  EXPECT_NE(tree.find("focused this month"), std::string::npos);
  EXPECT_NE(tree.find("widgetURL"), std::string::npos);
}

// The entries after the first are copies of it a minute apart; whatever the bundle shares
// between them, each must draw exactly what evaluating it alone draws.
TEST_F(WidgetBundleStoreTest, EachTimelineEntryDrawsAsItsOwnEvaluation) {
  namespace widgets = platform::widgets;
  auto a = addProfile("Deep work");
  auto s = BlockedProfileSession::create("manual", a, false);
  context().save();
  // Each case has the drawing change in another way over the entries. From 09:02:30 the session
  // reaches one hour at 10:02:30, between entries of the same timeline; from 23:58:10 the later
  // entries belong to the next day.
  struct Case {
    const char* name;
    Date now;
    Date started;
  } cases[] = {
      {"a few minutes in", at(10), at(9, 58, 30)},
      {"the first hour passes", at(10), at(9, 2, 30)},
      {"midnight passes", at(23, 58, 10), at(23, 30)},
  };
  for (const auto& c : cases) {
    // Both routes below must see the same moment, or their entries would carry different dates.
    // The clock is frozen anew for each case.
    platform::foundation::ScopedFrozenClock now{c.now};
    s->setStartTime(c.started);
    context().save();
    for (auto family : ProfileControlWidget::supportedFamilies()) {
      const std::string name(widgets::rawValue(family));
      SCOPED_TRACE(std::string(c.name) + ", " + name);
      auto t = MurviWidgetBundle::handle({"timeline", "ProfileControlWidget", "--family", name});
      // The provider is asked directly for the same family, which gives the entries that the
      // bundle's answer should have drawn.
      auto entries =
          ProfileControlProvider()
              .timeline(ProfileSelectionIntent{}, {family, false, widgets::displaySize(family)})
              .entries;
      ASSERT_EQ(t["entries"].size(), entries.size());
      // A single entry would leave nothing to share between copies, and the test would pass
      // without testing it.
      ASSERT_GT(entries.size(), 1u);
      for (std::size_t i = 0; i < entries.size(); ++i) {
        widgets::WidgetRenderRequest render;
        render.family = family;
        render.size = widgets::displaySize(family);
        // The drawing is made for the entry's own date, not for the frozen present.
        render.date = entries[i].date;
        EXPECT_EQ(t["entries"][i]["date"], Json(entries[i].date)) << i;
        auto fresh = widgets::renderWidgetTree(ProfileControlWidget::content(entries[i]), render);
        // Timers compared as of the entry's date, as the host shows them when it draws it.
        auto answered = t["entries"][i]["tree"];
        widgets::refreshTimers(fresh, entries[i].date);
        widgets::refreshTimers(answered, entries[i].date);
        EXPECT_EQ(answered, fresh) << i;
      }
    }
  }
}

// The system runs the extension as its own process; it reads the store and writes nothing.
TEST_F(WidgetBundleStoreTest, TheProfileControlsGalleryPreviewIsTitledWithTheProfilesName) {
  auto a = addProfile("Deep work");
  context().save();
  const std::string id = a->id().uuidString();
  struct Case {
    std::vector<std::string> arguments;
    const char* title;
  };
  // The title follows the profile parameter, in the preview and outside it. A preview without one
  // falls back to the general name.
  const Case cases[] = {
      {{"control", "MurviProfileSessionControl", "--preview", "--param", "profile=" + id},
       "Deep work"},
      {{"control", "MurviProfileSessionControl", "--preview"}, "Murvi Profile"},
      {{"control", "MurviProfileSessionControl", "--param", "profile=" + id}, "Deep work"},
  };
  for (const auto& c : cases) {
    auto answer = MurviWidgetBundle::handle(c.arguments);
    ASSERT_EQ(answer["controls"].size(), 1u) << answer.dump();
    EXPECT_EQ(answer["controls"][0]["title"], c.title) << answer.dump();
    // No session was created, so the control reads as off in each case.
    EXPECT_EQ(answer["controls"][0]["isOn"], false);
  }
}

TEST_F(WidgetBundleStoreTest, TheProgramAnswersWithoutChangingTheStore) {
  addProfile("Deep work");
  context().save();
  // Let go before the file is measured, so that this process's own use of the store is not
  // mistaken for a change made by the program.
  container.reset();
  auto store = platform::data::ModelConfiguration{}.resolvedURL();
  auto before = std::filesystem::last_write_time(store);
  auto size = std::filesystem::file_size(store);

  const auto [output, exited] =
      runProgram({"timeline", "ProfileControlWidget", "--family", "accessoryInline"});
  EXPECT_TRUE(exited);
  auto answer = Json::parse(output);
  // There is a profile but no running session, which gives a single entry inviting the user to
  // open it.
  EXPECT_EQ(statuses(answer), std::vector<std::string>{"Open profile"});
  EXPECT_EQ(std::filesystem::last_write_time(store), before);
  EXPECT_EQ(std::filesystem::file_size(store), size);
}

// The program keeps its objects in a block of its own; a request whose objects do not fit in it
// (a listing of two thousand long-named profiles) answers as one that fits does, and both as
// the bundle answers in this process.
TEST_F(WidgetBundleStoreTest, TheProgramAnswersAsTheBundleDoesWhateverTheRequestMakes) {
  auto first = addProfile("Deep work");
  auto s = BlockedProfileSession::create("manual", first, false);
  s->setStartTime(at(9, 58, 30));
  // The padding alone comes to 2000 × 200 = 400,000 characters, and "Deep work" makes the listing
  // 2001 profiles long.
  for (int i = 0; i < 2000; ++i) addProfile("Profile " + std::to_string(i) + std::string(200, 'x'));
  context().save();
  container.reset();
  struct Case {
    std::vector<std::string> arguments;
    std::size_t items;  // entries of the timeline, or profiles listed
  };
  const Case cases[] = {
      {{"timeline", "ProfileControlWidget", "--family", "systemSmall"}, 6},
      {{"entities"}, 2001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const auto [output, exited] = runProgram(c.arguments);
    EXPECT_TRUE(exited);
    auto answer = Json::parse(output);
    EXPECT_EQ(answer, MurviWidgetBundle::handle(c.arguments));
    const Json& items = answer.contains("entries") ? answer["entries"] : answer["profiles"];
    // Equality alone would also hold if both routes cut the list short, so the count is checked
    // separately.
    EXPECT_EQ(items.size(), c.items);
  }
}

// The activity's lock-screen presentation comes in the one family it supports, the lock
// screen's, drawn at that family's size; the bundle's listing says so.
TEST(WidgetBundleActivityTest, TheLiveActivityIsDrawnInItsMediumFamilyOnly) {
  namespace widgets = platform::widgets;
  // A device of its own keeps activities from elsewhere out of the answer, which must hold exactly
  // one.
  platform::foundation::ScopedDeviceDirectory device;
  MurviWidgetAttributes::ContentState state;
  state.startTime = platform::foundation::Clock::now();
  widgets::LiveActivityCenter::request("MurviWidgetAttributes",
                                       Json(MurviWidgetAttributes{"Deep work", "Stay with it."}),
                                       {Json(state), std::nullopt, 0});
  auto listing = MurviWidgetBundle::handle({"widgets"});
  // Index 1 is the activity's place in the bundle's fixed order of widgets.
  EXPECT_EQ(listing["widgets"][1]["supplementalActivityFamilies"], (Json{"medium"}));

  auto answer = MurviWidgetBundle::handle({"liveActivity"});
  ASSERT_EQ(answer["activities"].size(), 1u);
  const Json& activity = answer["activities"][0];
  ASSERT_EQ(activity["families"].size(), 1u) << activity["families"];
  const std::string medium = activity["families"]["medium"].dump();
  EXPECT_NE(medium.find("Deep work"), std::string::npos);
  EXPECT_NE(medium.find("Stay with it."), std::string::npos);
  // The lock-screen drawing is found under the families only; the other presentations, such as
  // standBy, keep their own list.
  EXPECT_FALSE(activity["presentations"].contains("lockScreen"));
  EXPECT_TRUE(activity["presentations"].contains("standBy"));
}

TEST(WidgetBundleFallbackTest, AnUnreadableStoreGivesTheFallbackEntry) {
  platform::foundation::ScopedDeviceDirectory device;  // no store written yet
  auto t = MurviWidgetBundle::handle(
      {"timeline", "ProfileControlWidget", "--family", "accessoryCircular"});
  // With no store to read, the timeline still answers with one entry instead of throwing, and its
  // "after" policy has the host ask again later.
  EXPECT_EQ(statuses(t), std::vector<std::string>{"Open Murvi to refresh"});
  EXPECT_EQ(t["entries"][0]["launchURL"], "murvi://");
  EXPECT_EQ(t["policy"]["kind"], "after");
}

}  // namespace
}  // namespace murvi
