// The profile form on the phone page, in headless Chromium: a profile is created through the
// whole form (name, strategy with its start settings, apps in the activity picker, a domain, a
// schedule, an NFC tag held in the page's NFC field and a code shown to its camera), saved,
// protected with a password, then opened again and edited. A fixture program hosts the form
// over the device's store; screenshots light and dark are kept as artifacts (editor-form-*).
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/editor_form.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startPhone, shootLightAndDark, artifacts } from "./phone.mjs";

const wait = { timeout: 30000 };
let phone, page, screen;

const byId = (id) => screen.locator(`[data-identifier="${id}"]`).first();
const toggle = (title) => screen.getByRole("switch", { name: title }).first();
const status = () => byId("fixture-status");

async function shots(name) {
  fs.mkdirSync(artifacts, { recursive: true });
  await shootLightAndDark(page, `editor-form-${name}`);
}

before(async () => {
  phone = await startPhone("editor_test_form_app_fixture");
  page = phone.page;
  await page.goto(phone.address);
  screen = page.locator("#screen");
  await byId("fixture-save").waitFor(wait);
});

after(async () => {
  if (phone) await phone.close();
});

test("a profile is created through the whole form", async () => {
  await byId("profileName").locator("input").fill("Deep Work");

  await byId("chooseStrategy").click();
  await byId("strategyCard.NFCTimerBlockingStrategy").click(wait);
  await shots("strategy-details");
  await byId("useStrategy").locator("button").click(wait);
  await byId("strategyCard.NFCTimerBlockingStrategy").waitFor({ state: "detached", ...wait });
  await screen.getByText("NFC + Timer").first().waitFor(wait);

  await byId("updateStartSettings").click();
  await screen.getByText("Save Settings").click(wait);
  await toggle("Ask Me Every Time").click();

  await byId("appSelector").click();
  await byId("activityPicker.category.social").click(wait);
  await byId("activityPicker.search").locator("input").fill("ledger");
  await byId("activityPicker.app.com.example.ledger").click(wait);
  await byId("appPickerCounter").getByText("2", { exact: true }).waitFor(wait);
  await shots("app-picker");
  await byId("appPickerDone").click();
  await byId("appSelector.status").getByText("2 items selected").waitFor(wait);

  await byId("domainSelector").click();
  await byId("domainEntry").locator("input").fill("  News.Example ");
  // The add button is enabled once the app has the typed text.
  await byId("addDomain").locator("button:not([disabled])").waitFor(wait);
  await byId("addDomain").click();
  await byId("domainRow.news.example").waitFor(wait);
  await byId("domainPickerDone").click();
  await byId("domainSelector.status").getByText("1 domain selected").waitFor(wait);

  await byId("scheduleSelector").click();
  await byId("day.We").click(wait);
  await byId("day.Mo").click();
  await byId("nextStart").waitFor(wait);
  await shots("schedule");
  await byId("scheduleSave").click();
  await byId("scheduleSelector.status").getByText("Mo We · 9:00 AM - 5:00 PM").waitFor(wait);

  // A tag written on the page's NFC panel, read by the unlock selector's reader.
  const nfc = page.locator("#panel-nfc");
  await page.fill("#nfc-write-url", "https://elsewhere.example/tag");
  await nfc.getByRole("button", { name: "Write link" }).click();
  const tag = nfc.locator("#nfc-tags li", { hasText: "https://elsewhere.example/tag" });
  await tag.waitFor(wait);
  const identifier = (await tag.textContent()).split(" ")[0];
  await byId("nfcColumn.add").click();
  await page.locator("#nfc-sheet").waitFor({ state: "visible", ...wait });
  await tag.getByRole("button", { name: "Hold to phone" }).click();
  await byId("nfcColumn").getByText("NFC Tag 1").waitFor(wait);
  await byId("nfcColumn").getByText(identifier).waitFor(wait);

  // A code shown to the page's camera.
  await byId("qrColumn.add").click();
  await page.locator("#camera-status").getByText("Murvi's scanner is open").waitFor(wait);
  await page.fill("#scan-text", " https://Shop.Example/ ");
  await page.locator("#panel-camera").getByRole("button", { name: "Show to camera" }).click();
  await byId("qrColumn").getByText("QR Code 1").waitFor(wait);

  await toggle("Allow Timed Breaks").click();
  await byId("breakDuration").waitFor(wait);
  await shots("filled");

  await byId("fixture-save").click();
  const saved = status();
  await saved.getByText(/^Saved Deep Work/).waitFor(wait);
  const text = await saved.textContent();
  for (const part of ["NFCTimerBlockingStrategy", "2 items", "domains: news.example", "Mo We · 9:00 AM - 5:00 PM",
    '"durationInMinutes":60', `[NFC Tag 1: ${identifier}]`, "[QR Code 1: https://shop.example]", "locked: no"]) {
    assert.ok(text.includes(part), `${part} in ${text}`);
  }
});

test("the saved profile is protected with a password", async () => {
  await byId("fixture-password").click();
  await byId("profilePassword").locator("input").fill("trusted friend");
  await byId("profilePasswordConfirmation").locator("input").fill("trusted friend");
  await shots("password");
  await byId("profilePasswordSubmit").locator("button").click();
  await status().getByText(/locked: yes/).waitFor(wait);
  await byId("profilePassword").waitFor({ state: "detached", ...wait });
});

test("the locked profile opens again in the form and an edit is saved once unlocked", async () => {
  await byId("fixture-edit").click();
  await status().getByText("Editing Deep Work").waitFor(wait);
  assert.equal(await byId("profileName").locator("input").inputValue(), "Deep Work");
  await byId("nfcColumn").getByText("NFC Tag 1").waitFor(wait);
  await byId("profileName").locator("input").fill("Deep Work Mornings");
  await byId("scheduleSelector").click();
  await byId("day.Fr").click(wait);
  await byId("scheduleSave").click();
  // Locked: the save is refused until the password is given.
  await byId("fixture-save").click();
  await status().getByText("Error: Unlock this profile before making changes.").waitFor(wait);
  await byId("fixture-unlock").click();
  await byId("profilePassword").locator("input").fill("trusted friend");
  await byId("profilePasswordSubmit").locator("button").click();
  await status().getByText("Unlocked").waitFor(wait);
  await byId("profilePassword").waitFor({ state: "detached", ...wait });
  await byId("fixture-save").click();
  const saved = status();
  await saved.getByText(/^Saved Deep Work Mornings/).waitFor(wait);
  assert.ok((await saved.textContent()).includes("Mo We Fr · 9:00 AM - 5:00 PM"));
  await shots("edited");
});
