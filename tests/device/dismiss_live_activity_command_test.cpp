// `murvi-device dismiss-live-activity`: the Lock Screen's swipe on a Live Activity. It takes
// away the one shown, or the one named when several are, and leaves everything as it was when
// there is none to take or its words are wrong.
#include <gtest/gtest.h>

#include <sstream>

#include "device/command_line.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/widgets/live_activity.h"

namespace murvi::device {
namespace {

namespace widgets = platform::widgets;
using platform::foundation::Date;

std::string requestLockScreenActivity(const std::string& name) {
  widgets::ActivityContentRecord content;
  content.state = {{"startTime", 0}};
  return widgets::LiveActivityCenter::request("MurviWidgetAttributes", {{"name", name}}, content);
}

std::vector<std::string> lockScreenActivityIds() {
  std::vector<std::string> ids;
  for (const auto& a : widgets::LiveActivityCenter::activities()) ids.push_back(a.id);
  return ids;
}

struct CommandRun {
  int status;
  std::string out, err;
};

CommandRun dismissCommand(std::vector<std::string> words) {
  std::ostringstream out, err;
  words.insert(words.begin(), "dismiss-live-activity");
  int status = runCommandLine(words, MURVI_BIN_DIR, out, err);
  return {status, out.str(), err.str()};
}

class DismissLiveActivityCommand : public ::testing::Test {
 protected:
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock{Date(757846800)};
};

TEST_F(DismissLiveActivityCommand, TheOneShownIsTakenAwayAtOnce) {
  const auto id = requestLockScreenActivity("Deep Work");
  auto run = dismissCommand({});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Dismissed the Live Activity " + id + "\n");
  EXPECT_TRUE(lockScreenActivityIds().empty());
  EXPECT_EQ(widgets::LiveActivityCenter::activity(id)->state, widgets::ActivityState::dismissed);
}

// An activity that ended and is still shown is taken away too.
TEST_F(DismissLiveActivityCommand, AnEndedActivityStillShownIsTakenAway) {
  const auto id = requestLockScreenActivity("Deep Work");
  widgets::LiveActivityCenter::end(id, std::nullopt,
                                   widgets::ActivityDismissalPolicy::systemDefault);
  ASSERT_EQ(lockScreenActivityIds(), std::vector<std::string>{id});
  EXPECT_EQ(dismissCommand({}).status, 0);
  EXPECT_TRUE(lockScreenActivityIds().empty());
}

TEST_F(DismissLiveActivityCommand, OfSeveralOnlyTheOneNamedGoes) {
  const auto first = requestLockScreenActivity("Deep Work");
  const auto second = requestLockScreenActivity("Reading");
  auto unnamed = dismissCommand({});
  EXPECT_EQ(unnamed.status, 2);
  EXPECT_EQ(unnamed.err, "Several Live Activities are on the Lock Screen; name one: " + first +
                             " " + second + "\n");
  EXPECT_EQ(lockScreenActivityIds(), (std::vector<std::string>{first, second}));

  auto named = dismissCommand({second});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, "Dismissed the Live Activity " + second + "\n");
  EXPECT_EQ(lockScreenActivityIds(), std::vector<std::string>{first});
}

// Nothing to take, or the wrong words: said so, and what is shown stays shown.
TEST_F(DismissLiveActivityCommand, NothingToDismissOrWrongWordsChangeNothing) {
  EXPECT_EQ(dismissCommand({}).err, "No Live Activity is on the Lock Screen.\n");
  EXPECT_EQ(dismissCommand({}).status, 1);
  const auto id = requestLockScreenActivity("Deep Work");
  const CommandRun refused[] = {
      dismissCommand({"NOT-AN-ID"}),
      dismissCommand({id, "again"}),
  };
  EXPECT_EQ(refused[0].status, 1);
  EXPECT_EQ(refused[0].err, "No Live Activity NOT-AN-ID is on the Lock Screen.\n");
  EXPECT_EQ(refused[1].status, 2);
  EXPECT_EQ(refused[1].err, "usage: murvi-device [--device DIR] dismiss-live-activity [ID]\n");
  EXPECT_EQ(lockScreenActivityIds(), std::vector<std::string>{id});
  // Once dismissed, it cannot be dismissed again.
  EXPECT_EQ(dismissCommand({id}).status, 0);
  EXPECT_EQ(dismissCommand({id}).status, 1);
}

}  // namespace
}  // namespace murvi::device
