// Test fixture, not a product: a main program for the phone page that shows the profile form
// with its pickers and sheets over the device's own store, so a browser test can create and
// edit a profile through the whole form (the NFC field and the camera reach its reader) and
// protect it with a password, before any product screen hosts the form.

#include <memory>
#include <string>

#include "app/editor/app_picker.h"
#include "app/editor/blocked_profile_draft.h"
#include "app/editor/blocked_profile_sections.h"
#include "app/editor/domain_picker.h"
#include "app/editor/profile_password_view.h"
#include "app/editor/schedule_picker.h"
#include "app/editor/strategy_picker.h"
#include "app/ui/duration_text.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/nfc_tag_scanner.h"
#include "app/unlock/strategy_start_settings_view.h"
#include "app/unlock/unlock_host_bridge.h"
#include "core/model/model_schema.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/application.h"
#include "platform/app/frame_tree.h"
#include "platform/app/host_connection.h"
#include "platform/app/host_protocol.h"
#include "platform/data/model_container.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/ui.h"
#include "tests/device/fixture_input.h"

namespace app = platform::app;
namespace protocol = platform::app::protocol;
using namespace platform::ui;
using platform::foundation::RunLoop;

namespace murvi {
namespace {

// Runs a small program around one screen: the form's sections and sheets edit a shared draft, and
// its buttons save that draft, reload it from the saved profile or open the password view. The
// draft, the saved profile, the authorization and the status line are globals, so they outlive
// each rebuild of the view. Messages from the host rebuild the view or are passed on as input, and
// each update of the runtime sends the whole view tree back as a frame. The main function has to
// set the context before anything can be saved.
platform::data::ModelContext* gContext = nullptr;
// Replaced as a whole when the saved profile is edited; views built earlier keep their own
// reference to the old draft.
std::shared_ptr<BlockedProfileDraft> gDraft = std::make_shared<BlockedProfileDraft>();
// Null until the first save succeeds. From then on it is the target of each save, so pressing Save
// again updates the profile and does not create a second one.
BlockedProfiles::Ptr gSaved;
// Filled when the password view reports success and passed to each later save, which a locked
// profile refuses without it.
ProfileEditAuthorization::Ptr gAuthorization;
// Also steers the status text: only the exact value "Saved" shows the description of the stored
// profile, any other value is shown as it is.
std::string gStatus = "New profile";

// Puts the stored values on one line with fixed labels, so a test can look for them in the page.
// Absent values get a word or dash of their own, for example "settings: none", to tell them from
// empty ones.
std::string describe(const BlockedProfiles& p) {
  std::string items;
  for (const auto& item : p.physicalUnblockItems().value_or(std::vector<PhysicalUnblockItem>{})) {
    items += " [" + item.name + ": " + item.codeValue + "]";
  }
  std::string domains;
  for (const auto& d : p.domains().value_or(std::vector<std::string>{})) domains += " " + d;
  // Read once into a local, so the begin and end used below belong to the same object.
  const auto data = p.strategyData();
  return "Saved " + p.name() + " | " + p.blockingStrategyId().value_or("-") + " | " +
         selectionItemCountText(p.selectedActivity()) + " | domains:" + domains + " | " +
         (p.schedule() ? p.schedule()->summaryText() : std::string("No Schedule Set")) +
         " | settings: " + (data ? std::string(data->begin(), data->end()) : std::string("none")) +
         " | unlocks:" + items + " | locked: " + (p.editLockCredential() ? "yes" : "no");
}

struct EditorFormScreen {
  // Rebuilds the whole form from the globals and the screen's own state. The state holds just
  // which sheet is open; what the user enters goes into the draft.
  View body(Context& ctx) const {
    auto strategyPicker = ctx.state<bool>("showingStrategyPicker", false);
    auto activityPicker = ctx.state<bool>("showingActivityPicker", false);
    auto domainPicker = ctx.state<bool>("showingDomainPicker", false);
    auto schedulePicker = ctx.state<bool>("showingSchedulePicker", false);
    // Optional instead of a bool, because this sheet needs to know which settings to show: a value
    // opens it and no value means closed. The password sheet works the same way with its mode.
    auto startSettings =
        ctx.state<std::optional<StrategyStartSettingsKind>>("startSettings", std::nullopt);
    auto passwordMode = ctx.state<std::optional<ProfilePasswordMode>>("passwordMode", std::nullopt);
    // The sections and sheets of this build share this one draft, even if the global is replaced
    // before the next build.
    auto d = gDraft;

    auto save = [] {
      try {
        // The global is assigned only after the save returns, so when it throws, the previously
        // saved profile stays the target.
        gSaved = gDraft->save(gSaved, *gContext, gAuthorization.get());
        gStatus = "Saved";
        // The profile is stored at this point, but its schedule was refused, so the warning takes
        // the place of "Saved".
        if (auto warning = gDraft->scheduleRegistrationError.get()) gStatus = *warning;
      } catch (const std::exception& e) {
        gStatus = std::string("Error: ") + e.what();
      }
    };
    // Starts a new draft from the stored profile, so changes not yet saved are dropped.
    auto edit = [] {
      if (!gSaved) return;
      gDraft = std::make_shared<BlockedProfileDraft>(gSaved.get());
      gStatus = "Editing " + gSaved->name();
    };

    std::vector<View> sections{
        Section({Button("Save", save).identifier("fixtureSave"),
                 Button("Edit saved profile", edit).disabled(!gSaved).identifier("fixtureEdit"),
                 Button("Set Password",
                        [passwordMode] { passwordMode.set(ProfilePasswordMode::setup); })
                     .disabled(!gSaved)
                     .identifier("fixturePassword"),
                 Button("Unlock", [passwordMode] { passwordMode.set(ProfilePasswordMode::unlock); })
                     .disabled(!gSaved || !gSaved->editLockCredential())
                     .identifier("fixtureUnlock"),
                 // After a save, the stored profile as it is now (a password set later included).
                 Text(gStatus == "Saved" ? describe(*gSaved) : gStatus)
                     .font(Font::footnote())
                     .fixedSize(false, true)
                     .identifier("fixtureStatus")},
                std::string("Fixture")),
        BlockedProfileNameSection{d, false}.view(),
        BlockedProfileStrategySection{
            d, strategyPicker, false, true,
            [startSettings](StrategyStartSettingsKind k) { startSettings.set(k); }}
            .view(),
        BlockedProfileAppsSection{d, activityPicker, false}.view(),
        BlockedProfileDomainsSection{d, domainPicker, false}.view(),
        BlockedProfileStrictUnlocksSection{d, false}.view(),
        BlockedProfileScheduleSection{d, schedulePicker, false}.view(),
        BlockedProfileBreaksSection{d, false}.view(),
        BlockedProfileStrictSafeguardsSection{d, false}.view(),
        BlockedProfileSessionSafeguardsSection{d, false}.view(),
        BlockedProfileNotificationsSection{d, gSaved, false}.view(),
    };
    return NavigationStack(
        Form(std::move(sections))
            .navigationTitle(gSaved ? gSaved->name() : "New Profile")
            .navigationBarTitleDisplayMode("inline")
            .sheet(strategyPicker,
                   [d, strategyPicker] {
                     return StrategyPicker{StrategyManager::availableStrategies(),
                                           d->selectedStrategyBinding(), strategyPicker}
                         .view();
                   })
            .sheet(activityPicker,
                   [d, activityPicker] {
                     // The allow switch is read when the sheet is built, so the picker matches the
                     // mode chosen in the form.
                     return AppPicker{d->selectedActivity.binding(), activityPicker,
                                      d->enableAllowMode.get()}
                         .view();
                   })
            .sheet(domainPicker,
                   [d, domainPicker] {
                     return DomainPicker{d->domains.binding(), domainPicker,
                                         d->enableAllowModeDomain.get()}
                         .view();
                   })
            .sheet(schedulePicker,
                   [d, schedulePicker] {
                     return SchedulePicker{d->schedule.binding(), schedulePicker}.view();
                   })
            .sheet<StrategyStartSettingsKind>(startSettings,
                                              [d](const StrategyStartSettingsKind& kind) {
                                                return StrategyStartSettingsView{
                                                    kind, d->name.get(), d->strategyData.binding()}
                                                    .view();
                                              })
            .sheet<ProfilePasswordMode>(passwordMode, [](const ProfilePasswordMode& mode) {
              // The profile is not null here, because the two buttons that set the mode are
              // disabled until one has been saved.
              return ProfilePasswordView{gSaved, mode, nullptr,
                                         [](ProfileEditAuthorization::Ptr a) {
                                           // Kept beyond the closing of the sheet, since it is the
                                           // next press of Save that needs it.
                                           gAuthorization = std::move(a);
                                           gStatus = "Unlocked";
                                         },
                                         gContext}
                  .view();
            }));
  }
};

}  // namespace
}  // namespace murvi

int main(int argc, char** argv) {
  // Comes before the store is opened, because the store belongs to the device named by this
  // argument.
  platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
  // Console lines of the code under test stay out of the frames, as the program's own do.
  platform::app::HostConnection::keepStandardOutputForMessages();
  // Owns the context that the global only points to. Declared before the host and the runtime, it
  // is destroyed after them.
  auto container = murvi::openModelContainer();
  murvi::gContext = &container->mainContext();

  app::HostConnection host;
  host.setLabel("editor form fixture");
  // Holds the host by reference, so the host has to live as long as anything can still send; it
  // stays in scope until the run loop has ended.
  auto send = [&host](const protocol::ServiceRequest& r) { host.send(r); };
  app::Application::shared().setSender(send);
  murvi::UnlockHostBridge::connect(send);
  murvi::NFCTagScanner::install();

  Runtime runtime(embed(murvi::EditorFormScreen{}));
  // The shared objects are put into the environment before the first update, when the views may
  // already look them up.
  runtime.environmentObject(murvi::ThemeManager::shared());
  runtime.environmentObject(murvi::StrategyManager::shared());
  // Set before the host starts, so the very first update already reaches the page as a frame.
  runtime.onUpdate([&](const Node& tree) {
    host.send(protocol::Frame{app::frameTree(tree), "", {}, {}, false});
  });

  host.start(
      [&](app::HostMessage m) {
        // The status and the saved profile are plain globals that announce no change. Invalidating
        // before the update makes the view read them anew, so a button's result shows by the next
        // tick at the latest.
        if (m.type == protocol::Launch::type || m.type == protocol::Tick::type) {
          runtime.invalidate();
          runtime.update();
        } else if (murvi::UnlockHostBridge::handle(m)) {
          // The reader's or scanner's result arrives on the run loop.
        } else if (murvi::device::fixtures::dispatchInput(runtime, m, "editor form fixture")) {
          // Delivered to the window.
        }
      },
      [] { RunLoop::main().stop(); });
  // Blocks until the host's closing callback stops the loop; scans and messages are handled while
  // it runs.
  RunLoop::main().run();
  return 0;
}
