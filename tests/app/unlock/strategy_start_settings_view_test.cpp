// Which start settings a strategy asks for, the defaults, and the start-settings sheet that
// edits a draft's stored settings.
#include "app/unlock/strategy_start_settings_view.h"

#include <set>

#include "core/strategies/strategy_manager.h"
#include "platform/foundation/json_coding.h"
#include "tests/app/unlock/unlock_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
namespace foundation = platform::foundation;

// The marker keeps missing data distinct from data that is present but empty.
std::string text(const std::optional<foundation::Data>& data) {
  return data ? std::string(data->begin(), data->end()) : "<absent>";
}

// No strategy and a strategy without start settings both give nullopt. The NFC and QR variants
// show that the kind follows what the strategy does after the start, not how it is unlocked.
TEST(StrategyStartSettingsKindTest, FollowsTheStrategysTimerPauseOrTemporaryAccess) {
  EXPECT_EQ(forStrategy(nullptr), std::nullopt);
  const std::pair<const char*, std::optional<StrategyStartSettingsKind>> cases[] = {
      {"ManualBlockingStrategy", std::nullopt},
      {"NFCBlockingStrategy", std::nullopt},
      {"NFCTimerBlockingStrategy", StrategyStartSettingsKind::timer},
      {"QRPauseTimerBlockingStrategy", StrategyStartSettingsKind::pauseTimer},
      {"QRSoftUnblockBlockingStrategy", StrategyStartSettingsKind::temporaryAccess},
      {"NFCSoftUnblockBlockingStrategy", StrategyStartSettingsKind::temporaryAccess},
  };
  for (auto [id, kind] : cases) {
    auto strategy = StrategyManager::getStrategyFromId(id);
    // Without this check, a lookup that answered with some other strategy could still pass the
    // kind comparison below.
    ASSERT_EQ(strategy->getIdentifier(), id);
    EXPECT_EQ(forStrategy(strategy.get()), kind) << id;
  }
  // The default record leaves the reset interval out altogether instead of writing a null for it,
  // so the exact text matters here.
  EXPECT_EQ(text(defaultStrategyData(StrategyStartSettingsKind::temporaryAccess)),
            R"({"accessDurationInMinutes":15,"maximumUnblockCount":3})");
}

// The stored member plays the draft's settings field: the sheet reads and writes it through a
// binding, so a test sees a save by looking at stored. It is declared before runtime, so it
// outlives the screen whose binding refers to it.
struct StartSettingsSheetTest : UnlockFixture {
  std::optional<foundation::Data> stored;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  // Overwrites stored before mounting, because the sheet takes its opening values from the
  // binding. Calling it again starts over with a new sheet and drops the earlier draft.
  void show(StrategyStartSettingsKind kind, std::optional<std::string> data,
            std::string name = "Deep Work") {
    stored = data ? std::optional(foundation::Data(data->begin(), data->end())) : std::nullopt;
    Binding<std::optional<foundation::Data>> binding(
        [this] { return stored; },
        [this](const std::optional<foundation::Data>& d) { stored = d; });
    runtime = run(StrategyStartSettingsView{kind, name, binding}.view());
    ui = std::make_unique<Inspector>(*runtime);
  }
};

TEST_F(StartSettingsSheetTest, TheTimerSheetOpensAtTheStoredValues) {
  struct Case {
    std::optional<std::string> stored;
    std::string shown;
    bool hidden;
  };
  // Missing settings and settings of the wrong shape fall back differently. Nothing stored opens
  // at 1 hour, whereas a pause record handed to the timer sheet opens at 15 minutes, and its 20 is
  // not taken over.
  const Case cases[] = {
      {std::nullopt, "1h", false},
      {R"({"durationInMinutes":90,"hideStopButton":true})", "1h 30m", true},
      {R"({"pauseDurationInMinutes":20})", "15m", false},
  };
  for (const auto& c : cases) {
    show(StrategyStartSettingsKind::timer, c.stored);
    EXPECT_EQ(ui->findIdentifier("durationText").text(), c.shown);
    EXPECT_EQ(ui->findIdentifier("hideStopButton").props()["isOn"], c.hidden);
    EXPECT_TRUE(ui->hasText("Save Settings"));
  }
  // Continues on the sheet of the last case, which opened at 15 minutes. One step adds 5, and
  // saving replaces the pause record with a complete timer record.
  ui->findIdentifier("durationPlus").tap();
  ui->findText("Save Settings").tap();
  EXPECT_EQ(text(stored), R"({"durationInMinutes":20,"hideStopButton":false})");
}

// The pause sheet moves in steps of 5 as well, so 30 becomes 25, and it writes only the pause key.
// Text that cannot be decoded opens at 15 minutes.
TEST_F(StartSettingsSheetTest, ThePauseSheetSavesAPauseRecord) {
  show(StrategyStartSettingsKind::pauseTimer, R"({"pauseDurationInMinutes":30})");
  EXPECT_TRUE(ui->hasText("Pause Duration"));
  EXPECT_EQ(ui->findIdentifier("durationText").text(), "30m");
  ui->findIdentifier("durationMinus").tap();
  ui->findText("Save Settings").tap();
  EXPECT_EQ(text(stored), R"({"pauseDurationInMinutes":25})");

  show(StrategyStartSettingsKind::pauseTimer, "garbage");
  EXPECT_EQ(ui->findIdentifier("durationText").text(), "15m");
}

// Clamping happens in what the sheet shows and reaches the draft only on Save. The 120 minutes
// already read as "1 hour", yet Cancel must leave the original bytes untouched, out-of-range
// values included.
TEST_F(StartSettingsSheetTest, TheTemporaryAccessSheetSavesClampedSettingsAndCancelKeepsThem) {
  const std::string original =
      R"({"accessDurationInMinutes":120,"maximumUnblockCount":0,"allowanceResetIntervalInHours":48})";
  show(StrategyStartSettingsKind::temporaryAccess, original);
  EXPECT_EQ(ui->findIdentifier("openTime").text(), "1 hour");
  ui->findLabel("Cancel").tap();
  EXPECT_EQ(text(stored), original);
  // The sheet is the root view here, so it is still mounted after Cancel. Saving it writes 60 for
  // 120 and 1 for 0, and leaves out the 48-hour reset.
  ui->findText("Save Settings").tap();
  EXPECT_EQ(text(stored), R"({"accessDurationInMinutes":60,"maximumUnblockCount":1})");
}

// An empty name must not leave a gap in the sentence, so both duration sheets put "this profile"
// in its place.
TEST_F(StartSettingsSheetTest, AnUnnamedDraftIsThisProfile) {
  show(StrategyStartSettingsKind::timer, std::nullopt, "");
  EXPECT_TRUE(ui->hasText("Select how long you want this profile to last."));
  show(StrategyStartSettingsKind::pauseTimer, std::nullopt, "");
  EXPECT_TRUE(ui->hasText("Select how long you want to allow access when pausing this profile."));
}

// A screen that presents a strategy's sheet the way the session controller's caller does.
struct StrategySheetHost {
  std::optional<View> customView;
  std::set<PresentationDetent> detents;
  // The sheet is up from the first render because its state starts as true. The members are copied
  // into locals so that the content closure holds values of its own and does not depend on this
  // host staying alive.
  View body(Context& ctx) const {
    auto shown = ctx.state<bool>("shown", true);
    auto customView = this->customView;
    auto detents = this->detents;
    return Text("Home").sheet(shown, [customView, detents] {
      return BlockingStrategyActionView{customView, detents}.view();
    });
  }
};

TEST_F(StartSettingsSheetTest, TheHostShowsAStrategysSheetWithItsDetents) {
  struct Case {
    std::set<PresentationDetent> detents;
    Json expected;
    Json selected;
  };
  // Each set of detents must reach the presentation unchanged. When both sizes are offered, the
  // sheet opens at medium.
  const Case cases[] = {
      {{PresentationDetent::large}, Json::array({{{"kind", "large"}}}), {{"kind", "large"}}},
      {{PresentationDetent::medium}, Json::array({{{"kind", "medium"}}}), {{"kind", "medium"}}},
      {{PresentationDetent::medium, PresentationDetent::large},
       Json::array({{{"kind", "medium"}}, {{"kind", "large"}}}),
       {{"kind", "medium"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.dump());
    runtime = run(embed(StrategySheetHost{std::nullopt, c.detents}));
    ui = std::make_unique<Inspector>(*runtime);
    // These hosts pass no custom view, so this shows that the wrapper and its detents do not
    // depend on there being content.
    EXPECT_NO_THROW(ui->findKind("ContentSizedSheetPresentation"));
    EXPECT_EQ(ui->presentation("Sheet").props()["detents"], c.expected);
    EXPECT_EQ(ui->presentation("Sheet").props()["selectedDetent"], c.selected);
  }

  // The second half leaves the host out and mounts the action view with real content, to check
  // that a sheet's callback survives the conversion to a view.
  std::vector<std::int64_t> chosen;
  StrategySheet sheet =
      PauseDurationSheet{.profileName = "Deep Work",
                         .title = "Pause Duration",
                         .description = std::nullopt,
                         .actionTitle = "Start Blocking",
                         .onDurationSelected = [&](std::int64_t m) { chosen.push_back(m); },
                         .durationMinutes = 20,
                         .snapPoints = {5, 10, 15, 20, 30, 45, 60}};
  runtime = run(
      BlockingStrategyActionView{strategySheetView(sheet), {PresentationDetent::medium}}.view());
  ui = std::make_unique<Inspector>(*runtime);
  // Nothing was moved beforehand, so the tap has to report the preset 20 minutes, exactly once.
  ui->findText("Start Blocking").tap();
  EXPECT_EQ(chosen, std::vector<std::int64_t>{20});
}

}  // namespace
}  // namespace murvi
