// Every shared component on one page, light and dark, through the HTML renderer. The page is
// written to <build>/artifacts/components.html for a person to look at in a browser.
#include <filesystem>
#include <fstream>

#include "app/insights/profile_usage_mini_bar_chart.h"
#include "app/ui/action_button.h"
#include "app/ui/active_session_petal_view.h"
#include "app/ui/app_title.h"
#include "app/ui/break_glass_button.h"
#include "app/ui/card_background.h"
#include "app/ui/content_sized_sheet.h"
#include "app/ui/content_sized_sheet_scroll_view.h"
#include "app/ui/custom_toggle.h"
#include "app/ui/empty_view.h"
#include "app/ui/fade_in_slide_animation.h"
#include "app/ui/glass_availability.h"
#include "app/ui/profile_summary_row.h"
#include "app/ui/rounded_button.h"
#include "app/ui/section_title.h"
#include "app/ui/shimmer_launcher_button.h"
#include "app/ui/text_field_alert.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "platform/ui/html_renderer.h"
#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::foundation::Date;

// Builds one tall page from the shared components, renders it once per colour scheme through
// HtmlRenderer and checks that the expected words are in the markup. sampleProfile makes profiles
// with finished sessions, Gallery lays the components out around two of them, and Presentations is
// a second, smaller screen with a sheet and an alert. The test sends a few events before it
// renders, because the markup is a picture of the tree at that moment. Both schemes' markup is
// gathered in one string, which goes to disk after the loop.
View caption(const std::string& text) {
  return Text(text)
      .font(Font::caption())
      .foreground(Color::secondary())
      .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading});
}

// Sessions of the sample profiles; a profile only refers to its sessions, the store owns them.
std::vector<std::shared_ptr<BlockedProfileSession>> sampleSessions;

// Both sample profiles get the same apps, domain and flags, so on the page they differ by name, by
// schedule and by how their row is set up.
BlockedProfiles::Ptr sampleProfile(const std::string& name, bool withSchedule) {
  BlockedProfiles::Parameters p;
  p.name = name;
  p.blockingStrategyId = "NFCBlockingStrategy";
  // Two application tokens and one category token together make the 3 in "3 Apps | 1 Domain",
  // which the test looks for; adding or dropping a token here changes that text.
  p.selectedActivity.applicationTokens.insert(
      platform::screentime::ApplicationToken::forIdentifier("com.example.social"));
  p.selectedActivity.applicationTokens.insert(
      platform::screentime::ApplicationToken::forIdentifier("com.example.video"));
  p.selectedActivity.categoryTokens.insert(
      platform::screentime::ActivityCategoryToken::forIdentifier("games"));
  p.domains = std::vector<std::string>{"news.example"};
  p.enableBreaks = true;
  p.enableStrictMode = true;
  // The start at 9:00 on every weekday gives the "Tomorrow at 9:00 AM" the test expects, which
  // also depends on where the fixture's clock stands. Without a schedule the field keeps its
  // default.
  if (withSchedule)
    p.schedule = BlockedProfileSchedule{{kAllWeekdays.begin(), kAllWeekdays.end()}, 9, 0, 17, 0};
  auto profile = BlockedProfiles::create(p);
  const Date now = platform::foundation::Clock::now();
  // Session n starts n days before now and lasts n half hours, so all four are over and none
  // overlap. For day 3 the start is 259200 s back and the length 5400 s, or an hour and a half.
  // The clock is read once before the loop, so the dates share one base.
  for (int day = 1; day <= 4; ++day) {
    auto s = BlockedProfileSession::create("gallery", profile, false);
    s->setStartTime(now.addingTimeInterval(-86400.0 * day));
    s->setEndTime(now.addingTimeInterval(-86400.0 * day + 1800.0 * day));
    // Nothing empties the vector, so the sessions outlast the test that made them, and each
    // further call adds four more.
    sampleSessions.push_back(s);
  }
  return profile;
}

struct Gallery {
  BlockedProfiles::Ptr work, evening;
  View body(Context& ctx) const {
    // Kept by the runtime under the key "toggle" and on at first, so the first switch is drawn on.
    // The second one is bound to a constant false and stays off whatever happens to this state.
    auto toggleOn = ctx.state<bool>("toggle", true);
    auto work = this->work, evening = this->evening;
    // Several components appear in more than one state, side by side. The look of an older system
    // comes from setting glassEffectsAvailable to false on the Continue button alone, so the
    // buttons above it keep the surrounding value. The petal view gets a fixed tick, 3, and so
    // does not depend on a running timer.
    return ScrollView(
        VStack(
            {
                AppTitle{"Components", Font::largeTitle(), Weight::bold, 0}.view(),
                SectionTitle{"Section title", std::string("Edit"), [] {}, std::string("pencil")}
                    .view(),
                HStack({RoundedButton{"", [] {}, Color::clear(), Color::primary(), Font::headline(),
                                      Weight::semibold, std::string("gearshape.fill"), std::nullopt}
                            .view(),
                        RoundedButton{"Support", [] {}, Color::clear(), Color::primary(),
                                      Font::subheadline(), Weight::medium,
                                      std::string("heart.fill"), std::nullopt}
                            .view(),
                        Spacer()},
                       VerticalAlignment::center, 10),
                caption("CustomToggle"),
                CustomToggle{"Enable Breaks", "Take a short break during a session.", toggleOn,
                             false, std::nullopt, std::string("https://example.org/breaks")}
                    .view(),
                CustomToggle{"Strict Mode", "Blocks deleting apps while a session runs.",
                             Binding<bool>::constant(false), true,
                             std::string("Not available with this strategy"), std::nullopt}
                    .view(),
                caption("ActionButton: glass, loading, disabled (older system)"),
                ActionButton{"Set Password", ThemeManager::shared().themeColor(),
                             std::string("lock.fill"), std::nullopt, false, false, [] {}}
                    .view(),
                ActionButton{"Saving", std::nullopt, std::nullopt, std::nullopt, true, false, [] {}}
                    .view(),
                ActionButton{"Continue", std::nullopt, std::string("arrow.right"), std::nullopt,
                             false, true, [] {}}
                    .view()
                    .environment(env::glassEffectsAvailable, false),
                caption("ShimmerLauncherButton: enabled, disabled"),
                ShimmerLauncherButton{"Start", "play.fill", std::nullopt, 56, true, "Start Profile",
                                      [] {}}
                    .view(),
                ShimmerLauncherButton{"Start", "play.fill", std::nullopt, 56, false,
                                      "Start Profile", [] {}}
                    .view(),
                caption("ProfileSummaryRow (dashboard, scheduled) and compact active content + "
                        "weekly chart"),
                ProfileSummaryRow{
                    work, false, ProfileSummaryMetadata::appsAndDomains(), true,
                    ProfileSummaryLayout::dashboard, ProfileSummaryStatusMode::scheduleOrIndicators,
                    [] { return SystemImage("chevron.right").foreground(Color::secondary()); }}
                    .view()
                    .padding(14),
                HStack(
                    {ProfileSummaryContent{evening, true, ProfileSummaryMetadata::appsAndDomains(),
                                           true, ProfileSummaryLayout::compact,
                                           ProfileSummaryStatusMode::scheduleOrIndicators}
                         .view(),
                     ProfileUsageMiniBarChart{evening}.view().frame(90, 60)},
                    VerticalAlignment::center, 12)
                    .padding(Edge::horizontal, 20),
                caption("CardBackground: idle, active"),
                CardBackground(false, std::nullopt, std::nullopt, 24, 2.6, 9, {0.18, 0.34},
                               {1.45, 2.65}, {0.65, 1.15})
                    .view()
                    .frame(300, 88),
                CardBackground(true, std::nullopt, std::nullopt, 24, 2.6, 9, {0.18, 0.34},
                               {1.45, 2.65}, {0.65, 1.15})
                    .view()
                    .frame(300, 88),
                caption("ActiveSessionPetalView at tick 3"),
                ActiveSessionPetalView{ThemeManager::shared().themeColor(), {}, 3}.view().frame(
                    360, 300),
                caption("BreakGlassButton after two of three taps"),
                BreakGlassButton{3, [] {},
                                 Text("Emergency Unblock").font(Font::headline()).frame(300, 120)}
                    .view()
                    .frame(300, 120),
                caption("EmptyView"),
                murvi::EmptyView{"person.crop.circle.badge.plus",
                                 "Create a profile before starting a focus session"}
                    .view()
                    .frame(std::nullopt, 240),
                fadeInSlide(caption("Fade-in slide (arrived)"), 0, 20, 0.5),
            },
            HorizontalAlignment::leading, 14)
            .padding(20));
  }
};

// A small screen with the alert up over a content-sized sheet.
struct Presentations {
  View body(Context& ctx) const {
    // Sheet and alert both start as shown, so they are up from the first evaluation and the test
    // needs no tap to open them.
    auto sheet = ctx.state<bool>("sheet", true);
    auto alert = ctx.state<bool>("alert", true);
    auto name = ctx.state<std::string>("name", "Deep Work");
    // The alert hangs on a view inside the stack and the sheet on the stack itself, each with its
    // own binding, so closing one leaves the other's state alone.
    return VStack({Text("Presenting screen"),
                   TextFieldAlert{alert, "Rename Profile", std::string("Choose a new name"), name,
                                  "Profile name", "Save", "Cancel", [](const std::string&) {}}
                       .view()})
        .sheet(sheet, [] {
          return contentSizedSheet(ContentSizedSheetScrollView{[] {
                                     return VStack(
                                                {Text("Content-sized sheet").font(Font::headline()),
                                                 Text("Opens as tall as its content.")},
                                                HorizontalAlignment::leading, 8)
                                         .padding(20);
                                   }}.view());
        });
  }
};

using ComponentGalleryTest = ComponentFixture;

TEST_F(ComponentGalleryTest, PageShowsEveryComponentInLightAndDark) {
  // Has to come before the page is built, because Gallery's body reads themeColor() for the Set
  // Password button and for the petals.
  ThemeManager::shared().setSelectedColorName("Grimace Purple");
  // The order follows Gallery's fields: the scheduled profile becomes work, shown in the dashboard
  // row, and the other becomes evening, shown as active content with the weekly chart. They are
  // made once, outside the loop, so both schemes draw the same sessions.
  Gallery gallery{sampleProfile("Deep Work", true), sampleProfile("Evening Wind-down", false)};
  std::string columns;
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    // A new runtime for each scheme keeps the taps and the toggle state of the light pass out of
    // the dark one.
    auto runtime = run(embed(gallery));
    runtime->setWindowSize({420, 2600});
    // The scheme is needed in two places: here for the components that read it from the
    // environment, and in the HtmlOptions below for the renderer.
    runtime->environment().set(platform::ui::env::colorScheme, scheme);
    Inspector ui(*runtime);
    // The button wants three taps and gets two, at separate points, so it is drawn partly broken
    // and its action has not run. Both must be sent before render(), or the page would show an
    // untouched pane.
    ui.findIdentifier("breakGlass.pane").send("dragEnded", Json{{"x", 90}, {"y", 40}});
    ui.findIdentifier("breakGlass.pane").send("dragEnded", Json{{"x", 210}, {"y", 80}});

    // The icon font is named by a file URL, so a browser showing the page has to find the font at
    // that path on its own disk.
    HtmlOptions options{scheme, {420, 2600}, std::string("file://") + HtmlRenderer::kIconFontFile};
    std::string html = HtmlRenderer(options).render(runtime->tree());
    // A plain substring search: it shows that the words are somewhere in the markup, not which
    // component drew them. EXPECT rather than ASSERT lets the other words be checked and the page
    // be written even when one is missing, which is when looking at it helps most.
    for (const char* text :
         {"Components", "Section title", "Support", "Enable Breaks", "Learn more",
          "Not available with this strategy", "Set Password", "Continue", "Start", "Deep Work",
          "3 Apps | 1 Domain", "Tomorrow at 9:00 AM", "Evening Wind-down", "Active", "Breaks",
          "Deletion Blocked", "Emergency Unblock",
          "Create a profile before starting a focus session"})
      EXPECT_NE(html.find(text), std::string::npos) << text;

    auto small = run(embed(Presentations{}));
    Inspector smallUi(*small);
    // The inset is handed in as an event, in place of a real layout. Searching inside the
    // component first makes sure that its own scroll view receives it.
    smallUi.findKind("ContentSizedSheetScrollView")
        .findKind("ScrollView")
        .send("safeAreaInsets", Json{{"top", 20}});
    // One sheet and one alert.
    EXPECT_EQ(smallUi.presentations().size(), 2u);
    std::string presented =
        HtmlRenderer(HtmlOptions{scheme, {393, 520}, options.iconFontUrl}).render(small->tree());
    EXPECT_NE(presented.find("Rename Profile"), std::string::npos);
    EXPECT_NE(presented.find("Content-sized sheet"), std::string::npos);
    // Each pass adds one column; the class name must match the .col rules written into the page's
    // head below.
    columns += "<div class=\"col\"><h2>" + toString(scheme) + "</h2>" + html +
               "<h3>Presentations</h3>" + presented + "</div>";
  }

  // With MURVI_BIN_DIR as build/bin this gives build/artifacts. The macro should carry no trailing
  // slash, since parent_path() of build/bin/ is only build/bin.
  const std::filesystem::path dir =
      std::filesystem::path(MURVI_BIN_DIR).parent_path() / "artifacts";
  // An output stream does not create missing folders, so the folder has to exist before the file
  // is opened. A folder left from an earlier run is no error.
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of the statement, and
  // an earlier page is replaced. One stylesheet, asked for with the light options, serves both
  // columns.
  std::ofstream(dir / "components.html")
      << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Components</title><style>"
      << HtmlRenderer::stylesheet(HtmlOptions{
             ColorScheme::light, {420, 2600}, std::string("file://") + HtmlRenderer::kIconFontFile})
      << "body{margin:0;display:flex;gap:24px;padding:16px;background:#888;font-family:sans-serif}"
         ".col>h2,.col>h3{color:#fff;margin:4px 0}</style></head><body>"
      << columns << "</body></html>";
}

}  // namespace
}  // namespace murvi
