// The phone page's system panels in headless Chromium, with a fixture app that uses the
// phone's services the way Murvi does: the NFC field feeding its reader, the camera feeding
// its scanner, a notification falling due, and a home-screen quick action.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { startPhone, artifacts } from "./phone.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
let phone, page, screen;

before(async () => {
  phone = await startPhone("device_test_system_app_fixture");
  page = phone.page;
  await page.goto(phone.address);
  screen = page.locator("#screen");
  await screen.getByText("Launched").waitFor({ timeout: 30000 });
});

after(async () => {
  if (phone) await phone.close();
});

test("a tag written on the NFC panel and held to the phone opens its link or reaches the app's reader", async () => {
  const nfc = page.locator("#panel-nfc");
  await page.fill("#nfc-write-url", "https://murvi.example/profile/42");
  await nfc.getByRole("button", { name: "Write link" }).click();
  const tag = nfc.locator("#nfc-tags li", { hasText: "https://murvi.example/profile/42" });
  await tag.waitFor();
  const identifier = (await tag.textContent()).split(" ")[0];

  // With no reader open the phone reads the tag itself and opens the app's link it carries.
  await tag.getByRole("button", { name: "Hold to phone" }).click();
  await screen.getByText("Link: https://murvi.example/profile/42").waitFor();

  await screen.getByText("Read tag").click();
  const sheet = page.locator("#nfc-sheet");
  await sheet.getByText("Hold your iPhone near an NFC tag to trigger Fixture").waitFor();
  await tag.getByRole("button", { name: "Hold to phone" }).click();
  await screen.getByText(`Tag: ${identifier} https://murvi.example/profile/42`).waitFor();
  await sheet.waitFor({ state: "hidden" });
});

test("the camera panel shows the open scanner a typed code and a photographed one", async () => {
  const camera = page.locator("#panel-camera");
  await camera.getByText("No scanner is open.").waitFor();
  await screen.getByText("Scan code").click();
  await camera.getByText("Murvi's scanner is open (qr).").waitFor();
  await page.fill("#scan-text", "typed-code");
  await camera.getByRole("button", { name: "Show to camera" }).click();
  await screen.getByText("Code: typed-code").waitFor();

  await screen.getByText("Scan code").click();
  await camera.getByText("Murvi's scanner is open (qr).").waitFor();
  await page.setInputFiles("#scan-image", path.join(here, "fixtures", "profile-qr.png"));
  await camera.getByRole("button", { name: "Show image" }).click();
  await screen.getByText("Code: https://murvi.example/profile/3F2504E0-4F89-41D3-9A0C-0305E82C3301")
    .waitFor();
});

test("a notification the app scheduled shows as a banner when the clock reaches it", async () => {
  await screen.getByText("Remind me").click();
  await screen.getByText("Reminder set").waitFor();
  await page.locator("#notifications-pending").getByText("Time is up").waitFor();
  await page.getByRole("button", { name: "+1 minute" }).click();
  await page.locator("#banner").getByText("Time is up").waitFor();
  await page.locator("#notifications-delivered").getByText("Time is up").waitFor();

  fs.mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, "phone-system-panels.png"), fullPage: true });
});

test("a quick action on the home screen reaches the app with its item", async () => {
  await page.locator("#quick-actions").getByRole("button", { name: "Murvi · Start Deep Work" }).click();
  await screen.getByText('Quick action: com.example.fixture.start {"profileId":"B2"}').waitFor();
  assert.ok(await page.locator("#panel-system").getByText("Quick action: Start Deep Work").count() > 0);
});
