// The password sheet: its rules for submitting, setting and changing a password (stored only
// with a valid authorization, which is then revoked), unlocking, and dropping the work when
// the app leaves the foreground.
#include "app/editor/profile_password_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/model/model_schema.h"
#include "core/model/profile_lock_util.h"
#include "platform/data/model_container.h"
#include "tests/app/editor/editor_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using Mode = ProfilePasswordMode;

// Presents the sheet over a plain text, open from the start. When the sheet dismisses itself the
// presentation disappears, which is how the tests recognise success.
struct PasswordHost {
  ProfilePasswordView sheet;
  View body(Context& ctx) const {
    auto shown = ctx.state<bool>("shown", true);
    // Copied so that the closure owns its sheet and does not refer to this host.
    auto sheet = this->sheet;
    return Text("Editor").sheet(shown, [sheet] { return sheet.view(); });
  }
};

// Stores a real profile in a container, since the sheet gets a model context as well as the
// profile. The container is declared before the runtime and the inspector, so it outlives both.
struct ProfilePasswordViewTest : EditorFixture {
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();
  BlockedProfiles::Ptr profile;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;
  // Filled by the sheet's callback, and empty until a password has unlocked the profile.
  ProfileEditAuthorization::Ptr unlocked;

  void SetUp() override {
    EditorFixture::SetUp();
    BlockedProfiles::Parameters in;
    in.name = "Deep Work";
    profile = BlockedProfiles::create(in);
    container->mainContext().insert(profile);
    container->mainContext().save();
  }

  // A second call opens a new sheet on the same profile, so a test can retry with other arguments.
  // Without an authorization the sheet gets a null one.
  void show(Mode mode, ProfileEditAuthorization::Ptr authorization = nullptr) {
    ProfilePasswordView sheet{profile, mode, authorization,
                              [this](ProfileEditAuthorization::Ptr a) { unlocked = a; },
                              &container->mainContext()};
    runtime = run(embed(PasswordHost{sheet}));
    ui = std::make_unique<Inspector>(*runtime);
  }
  void type(const std::string& id, const std::string& text) {
    ui->findIdentifier(id).type(text);
    ui->settle();
  }
  bool isShown() { return !ui->presentations().empty(); }
  bool canSubmit() {
    // The identifier belongs to an element around the button, so the disabled state is read from
    // the button inside it.
    return !ui->findIdentifier("profilePasswordSubmit").findKind("Button").isDisabled();
  }
  // Runs the main loop until `done`, for at most 30 seconds of the hashing's worker.
  void waitUntil(const std::function<bool()>& done) {
    // A steady clock keeps the limit at 30 seconds even if the system time changes.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit) {
      // The result of the hashing arrives through the main loop, so draining comes first and
      // settling then brings the sheet up to date.
      drain();
      ui->settle();
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's next
    // lines still run after a timeout.
    ASSERT_TRUE(done()) << ui->dump();
  }
  // Writes the credential straight to the model, so tests can start from a locked profile without
  // going through the setup sheet. Call it before show().
  void lock(const std::string& password) {
    profile->setEditLockCredential(ProfileLockUtil::makeCredential(password));
    container->mainContext().save();
  }
};

// Goes through the reasons for refusing a submit one at a time: nothing typed, a mismatch, then
// too long a password.
TEST_F(ProfilePasswordViewTest, SetupNeedsAValidPasswordTypedTwice) {
  show(Mode::setup);
  EXPECT_EQ(ui->findIdentifier("profilePasswordMessage").text(),
            "Let someone you trust choose a password for Deep Work. You\u2019ll need it to edit, "
            "duplicate, or "
            "delete this profile.");
  EXPECT_FALSE(canSubmit());
  type("profilePassword", "open sesame");
  // An untouched confirmation is not reported as a mismatch, though the submit button is still
  // off.
  EXPECT_FALSE(ui->hasIdentifier("profilePasswordMismatch"));
  type("profilePasswordConfirmation", "open sesami");
  EXPECT_TRUE(ui->hasIdentifier("profilePasswordMismatch"));
  EXPECT_FALSE(canSubmit());
  // Both fields match here, so only the length, one over the limit of 25, can keep the button
  // disabled.
  type("profilePassword", std::string(26, 'x'));
  type("profilePasswordConfirmation", std::string(26, 'x'));
  EXPECT_EQ(ui->findIdentifier("profilePasswordCount").text(), "26/25 characters");
  EXPECT_EQ(foreground(ui->findIdentifier("profilePasswordCount")), style(Color::red()));
  EXPECT_FALSE(canSubmit());
  // "é" typed as one code point or as e + combining accent is the same password.
  type("profilePassword", "caf\u00E9");
  type("profilePasswordConfirmation", "cafe\u0301");
  EXPECT_TRUE(canSubmit());
  EXPECT_FALSE(ui->hasIdentifier("profilePasswordMismatch")) << "the note follows the same rule";

  ui->findIdentifier("profilePasswordSubmit").findKind("Button").tap();
  // Checked before the main loop runs again, while the first operation is still pending.
  EXPECT_FALSE(canSubmit()) << "one operation at a time";
  waitUntil([&] { return !isShown(); });
  ASSERT_TRUE(profile->editLockCredential());
  EXPECT_TRUE(ProfileLockUtil::verifyPassword("caf\u00E9", *profile->editLockCredential()));
  EXPECT_TRUE(ProfileLockUtil::verifyPassword("cafe\u0301", *profile->editLockCredential()))
      << "either spelling unlocks what either spelling confirmed";
  // Setting a password does not unlock the profile: the callback has handed over no authorization.
  EXPECT_FALSE(unlocked);
}

TEST_F(ProfilePasswordViewTest, AWrongPasswordIsExplainedAndTheRightOneUnlocks) {
  lock("hunter2");
  show(Mode::unlock);
  EXPECT_FALSE(ui->hasIdentifier("profilePasswordConfirmation"));
  type("profilePassword", "hunter3");
  // Submits from the field itself, whereas the second attempt uses the button, so both ways in are
  // covered.
  ui->findIdentifier("profilePassword").submit();
  waitUntil([&] { return ui->hasIdentifier("profilePasswordError"); });
  EXPECT_EQ(ui->findIdentifier("profilePasswordError").text(),
            "That password doesn\u2019t match. Try again.");
  // The rejected text stays in the field to be corrected. The error goes away with the next
  // typing, as checked below.
  EXPECT_EQ(ui->findIdentifier("profilePassword").props()["text"], "hunter3");
  type("profilePassword", "hunter2");
  EXPECT_FALSE(ui->hasIdentifier("profilePasswordError"));
  ui->findIdentifier("profilePasswordSubmit").findKind("Button").tap();
  waitUntil([&] { return !isShown(); });
  ASSERT_TRUE(unlocked);
  EXPECT_TRUE(unlocked->isValid(*profile));
}

// Runs the same change twice, first without an authorization, which must leave the credential
// alone, and then with one.
TEST_F(ProfilePasswordViewTest, AChangeNeedsAValidAuthorizationAndRevokesIt) {
  lock("first");
  // Taken before any change. It shows that the refused attempt stored nothing, and it is what the
  // authorization below is made from.
  auto stored = profile->editLockCredential();
  show(Mode::change);
  type("profilePassword", "second");
  type("profilePasswordConfirmation", "second");
  ui->findIdentifier("profilePasswordSubmit").findKind("Button").tap();
  waitUntil([&] { return ui->hasIdentifier("profilePasswordError"); });
  EXPECT_EQ(ui->findIdentifier("profilePasswordError").text(),
            "Unlock this profile before making changes.");
  EXPECT_EQ(profile->editLockCredential(), stored);

  auto authorization = std::make_shared<ProfileEditAuthorization>(profile->id(), stored);
  show(Mode::change, authorization);
  type("profilePassword", "second");
  type("profilePasswordConfirmation", "second");
  ui->findIdentifier("profilePasswordSubmit").findKind("Button").tap();
  waitUntil([&] { return !isShown(); });
  EXPECT_TRUE(ProfileLockUtil::verifyPassword("second", *profile->editLockCredential()));
  // The sheet shares this object with the test, so the revocation is visible here. One
  // authorization is good for one change.
  EXPECT_TRUE(authorization->isRevoked);
  EXPECT_FALSE(authorization->isValid(*profile));
}

TEST_F(ProfilePasswordViewTest, LeavingTheForegroundWhileHashingDropsTheWork) {
  show(Mode::setup);
  type("profilePassword", "later");
  type("profilePasswordConfirmation", "later");
  ui->findIdentifier("profilePasswordSubmit").findKind("Button").tap();
  // Changes the phase while the worker may still be hashing. The invalidate and settle that follow
  // let the sheet notice it and close.
  runtime->environment().set(env::scenePhase, ScenePhase::background);
  runtime->invalidate();
  ui->settle();
  EXPECT_FALSE(isShown());
  // The worker still finishes; its credential must not be stored.
  waitUntil([] { return ProfilePasswordView::runningOperations() == 0; });
  // Means something only after the wait above: checked earlier, it would also pass when the worker
  // had simply not finished yet.
  EXPECT_EQ(profile->editLockCredential(), std::nullopt);
}

}  // namespace
}  // namespace murvi
