/*
 * Gives unlock tests a known starting state and short ways to drive tags and screens. The run
 * loop, NFC field and camera are shared by the whole process, so they are reset on both sides of a
 * test, while the directory, clock and recorded requests belong to the fixture object. A test
 * usually makes a tag, holds it to the field and then checks the result, or mounts a view with
 * run().
 */
#pragma once
// A device of its own with a frozen clock, a clean run loop, an empty NFC field and camera, the
// shared ThemeManager for screens, and helpers to make and hold virtual tags.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/theme_manager.h"
#include "platform/codes/camera_scanner.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/nfc/nfc_field.h"
#include "platform/nfc/virtual_nfc_tag.h"
#include "platform/nfc/virtual_tag.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"

namespace murvi {

struct UnlockFixture : ::testing::Test {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock{platform::foundation::Date(757850400)};
  // Collects, in order, what the field announces to its listener during one test.
  std::vector<platform::foundation::Json> nfcRequests;

  void SetUp() override {
    platform::foundation::RunLoop::main().reset();
    platform::nfc::NFCField::shared().reset();
    // The listener captures this fixture, so it must not be called after the test has ended.
    platform::nfc::NFCField::shared().setListener(
        [this](const platform::foundation::Json& j) { nfcRequests.push_back(j); });
    platform::codes::CameraScanner::shared().reset();
  }
  void TearDown() override {
    platform::nfc::NFCField::shared().reset();
    platform::codes::CameraScanner::shared().reset();
    platform::foundation::RunLoop::main().reset();
  }

  static std::size_t drain() { return platform::foundation::RunLoop::main().runUntilIdle(); }

  // A stored tag of `kind` carrying the given URI records (none: a blank tag).
  static platform::nfc::VirtualTag makeTag(
      platform::nfc::NFCTagKind kind, const std::vector<std::string>& links = {},
      std::optional<std::size_t> capacity = std::nullopt,
      platform::nfc::NFCNDEFStatus status = platform::nfc::NFCNDEFStatus::readWrite) {
    platform::foundation::Data ndef;
    if (!links.empty()) {
      platform::nfc::NFCNDEFMessage message;
      // Each link must be one the payload function accepts, since its optional result is
      // dereferenced directly.
      for (const auto& link : links)
        message.records.push_back(*platform::nfc::NFCNDEFPayload::wellKnownTypeURIPayload(link));
      ndef = message.data();
    }
    return platform::nfc::VirtualTagStore::create(kind, capacity, ndef, status);
  }

  // Returns the field's own answer, taken before the drain. Queued work has run by the time it
  // returns, so callers can assert straight away.
  static bool hold(const platform::nfc::VirtualTag& tag) {
    bool seen = platform::nfc::NFCField::shared().holdTag(tag.identifierHex());
    drain();
    return seen;
  }

  // The caller must keep the returned runtime for as long as an Inspector uses it.
  std::unique_ptr<platform::ui::Runtime> run(platform::ui::View root) {
    auto runtime = std::make_unique<platform::ui::Runtime>(std::move(root));
    runtime->environmentObject(ThemeManager::shared());
    return runtime;
  }
};

inline const std::string kProfileLink =
    "https://murvi.example/profile/E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

}  // namespace murvi
