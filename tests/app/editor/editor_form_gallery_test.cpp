// The profile form and its sheets through the HTML renderer, light and dark, written to
// <build>/artifacts/editor_form.html for the browser test to lay out and keep as screenshots.
#include <filesystem>
#include <fstream>

#include "app/editor/app_picker.h"
#include "app/editor/domain_picker.h"
#include "app/editor/profile_lock_status_section.h"
#include "app/editor/profile_password_view.h"
#include "app/editor/schedule_picker.h"
#include "app/editor/strategy_picker.h"
#include "app/editor/strict_nfc_write_warning_view.h"
#include "platform/ui/html_renderer.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/app/editor/profile_form_host.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::screentime::ActivityCategoryToken;
using platform::screentime::ApplicationToken;

// Each call builds a new draft, so the panels that call this share no state and an edit in one
// can't show up in another.
std::shared_ptr<BlockedProfileDraft> sampleDraft() {
  auto draft = std::make_shared<BlockedProfileDraft>();
  draft->name = "Deep Work";
  draft->setSelectedStrategy(StrategyManager::getStrategyFromId("NFCTimerBlockingStrategy"));
  // The selection is edited in place inside modify; one app and one category give the form two
  // kinds of token to show.
  draft->selectedActivity.modify([](auto& s) {
    s.applicationTokens.insert(ApplicationToken::forIdentifier("com.example.chatterbox"));
    s.categoryTokens.insert(ActivityCategoryToken::forIdentifier("games"));
  });
  draft->domains = {"news.example", "video.example"};
  // One item of each kind, so neither the NFC nor the QR column of the form is empty.
  draft->physicalUnblockItems = {
      {platform::foundation::UUID(), "Desk tag", PhysicalUnblockItem::PhysicalUnblockType::nfc,
       "04A1B2C3D4"},
      {platform::foundation::UUID(), "QR Code 1", PhysicalUnblockItem::PhysicalUnblockType::qrCode,
       "https://murvi.example/profile/E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}};
  // Only the days are set here; the start and end times stay at the schedule's defaults.
  draft->schedule.modify([](auto& s) {
    s.days = {Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
              Weekday::friday};
  });
  draft->enableBreaks = true;
  draft->enableReminder = true;
  draft->customReminderMessage = "Time to focus again";
  return draft;
}

// Gives a sheet a binding with storage of its own. The value is taken by copy or move, so nothing
// the sheet writes reaches the draft it came from.
template <class T>
Binding<T> variable(T value) {
  return Binding<T>::variable(std::move(value));
}

// The view is kept as a function, not as a finished view, because it is built once for each colour
// scheme and must start from new state each time. The window is used three times: as the runtime's
// size, in the renderer's options and for the width of the panel in the page.
struct Panel {
  std::string name;
  std::function<View()> make;
  Size window;
};

using EditorFormGalleryTest = EditorFixture;

TEST_F(EditorFormGalleryTest, FormAndSheetsAreWrittenInLightAndDark) {
  // The theme is shared by all views, so it is set once before the first panel is built and holds
  // for both schemes.
  ThemeManager::shared().setSelectedColorName("Grimace Purple");
  auto profile = BlockedProfiles::create({});
  profile->setName("Deep Work");
  const std::vector<Panel> panels{
      {"form",
       [] {
         return ProfileFormHost{sampleDraft(), nullptr, false, true}.view();
       },
       {393, 3400}},
      {"strategy_picker",
       [] {
         return StrategyPicker{
             StrategyManager::availableStrategies(),
             variable(StrategyManager::getStrategyFromId("NFCTimerBlockingStrategy")),
             variable(true)}
             .view();
       },
       {393, 852}},
      {"app_picker",
       [] {
         // The draft is a temporary that is gone once the view is returned; the binding still
         // works because variable stores its own copy of the selection.
         return AppPicker{variable(sampleDraft()->selectedActivity.get()), variable(true), false}
             .view();
       },
       {393, 852}},
      {"domain_picker",
       [] {
         return DomainPicker{variable(std::vector<std::string>{"news.example", "video.example"}),
                             variable(true), false}
             .view();
       },
       {393, 852}},
      {"schedule_picker",
       [] {
         return SchedulePicker{variable(sampleDraft()->schedule.get()), variable(true)}.view();
       },
       {393, 1000}},
      {"password",
       [profile] {
         return ProfilePasswordView{profile, ProfilePasswordMode::setup, nullptr, {}, nullptr}
             .view();
       },
       {393, 852}},
      {"lock_and_warning",
       [] {
         // The frame leaves the width open and fixes the form's height at 200, which leaves the
         // rest of the 1000 high window to the warning below it.
         return VStack(
             {Form({ProfileLockStatusSection{true, false, {}, {}}.view()}).frame(std::nullopt, 200),
              StrictNFCWriteWarningView{"Deep Work", {}, {}}.view()});
       },
       {393, 1000}},
  };

  std::string body;
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const auto& panel : panels) {
      // Size and scheme are set after run has taken the view, so invalidate asks for a rebuild
      // with them and settle lets it finish. Rendering the tree before that could show the panel
      // with the old environment.
      auto runtime = run(panel.make());
      runtime->setWindowSize(panel.window);
      runtime->environment().set(env::colorScheme, scheme);
      runtime->invalidate();
      Inspector ui(*runtime);
      ui.settle();
      // Font and assets are file URLs made from local paths, so the page finds them only where
      // those paths exist.
      HtmlOptions options{scheme, panel.window,
                          std::string("file://") + HtmlRenderer::kIconFontFile,
                          std::string("file://") + MURVI_SOURCE_DIR + "/app/assets/"};
      std::string html = HtmlRenderer(options).render(runtime->tree());
      // The only check made here; it expects rather than asserts, so one empty panel is reported
      // by name and the others are still written.
      EXPECT_NE(html.find("data-node"), std::string::npos) << panel.name;
      // The id joins panel name and scheme, which keeps the two renderings of a panel apart. The
      // cast makes the width read 393px; std::to_string of a floating-point value would add six
      // decimals.
      body += "<div class=\"panel\" id=\"" + panel.name + "_" + toString(scheme) +
              "\" style=\"width:" + std::to_string(static_cast<int>(panel.window.width)) + "px\">" +
              html + "</div>";
    }
  }
  // The folder sits beside the binary directory: build/bin gives build/artifacts.
  const std::filesystem::path dir =
      std::filesystem::path(MURVI_BIN_DIR).parent_path() / "artifacts";
  // An output stream doesn't create missing folders, so this must come first; a folder that
  // already exists is no error.
  std::filesystem::create_directories(dir);
  // One stylesheet, made with the light options, is shared by all panels; each panel's own scheme
  // went into its render call above. The stream is a temporary, so the file is flushed and closed
  // when this statement ends.
  std::ofstream(dir / "editor_form.html")
      << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Profile form</title><style>"
      << HtmlRenderer::stylesheet(HtmlOptions{
             ColorScheme::light, {393, 852}, std::string("file://") + HtmlRenderer::kIconFontFile})
      << "body{margin:0;display:flex;flex-wrap:wrap;gap:24px;padding:16px;background:#888}"
         ".panel{position:relative;flex:none}</style></head><body>"
      << body << "</body></html>";
}

}  // namespace
}  // namespace murvi
