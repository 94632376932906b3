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
import { startPhone, shootLightAndDark, setAppearance, artifacts, bound, tapNode, tapUntil, actUntil } from "./phone.mjs";

const wait = bound;
let phone, page, screen;

const byId = (id) => screen.locator(`[data-identifier="${id}"]`).first();
const toggle = (title) => screen.getByRole("switch", { name: title }).first();
const status = () => byId("fixtureStatus");
// Taps go to a node's control rather than to a point of the screen, where a sheet sliding in
// or a redraw may have moved something else. Taps that only open, close or save are made
// again until their effect shows; a choice that toggles is tapped once.
const tap = (id) => tapNode(byId(id));

async function shots(name) {
  fs.mkdirSync(artifacts, { recursive: true });
  await shootLightAndDark(page, `editor-form-${name}`);
}

before(async () => {
  phone = await startPhone("editor_test_form_app_fixture");
  page = phone.page;
  await page.goto(phone.address);
  screen = page.locator("#screen");
  await byId("fixtureSave").waitFor(wait);
});

after(async () => {
  if (phone) await phone.close();
});

test("a profile is created through the whole form", async () => {
  await byId("profileName").locator("input").fill("Deep Work");

  const card = byId("strategyCard.NFCTimerBlockingStrategy");
  await tapUntil(byId("chooseStrategy"), card);
  await tap("strategyCard.NFCTimerBlockingStrategy");
  await shots("strategy-details");
  // A card chosen again stays chosen: both taps are made again until the picker has closed.
  await actUntil(async () => {
    await tapNode(card, { timeout: 5000 });
    await tapNode(byId("useStrategy"), { timeout: 5000 });
  }, card, "detached");
  await screen.getByText("NFC + Timer").first().waitFor(wait);

  const saveSettings = screen.getByText("Save Settings").first();
  await tapUntil(byId("updateStartSettings"), saveSettings);
  await tapUntil(saveSettings, saveSettings, "detached");
  const askedBefore = await toggle("Ask Me Every Time").isChecked(wait);
  await tapNode(toggle("Ask Me Every Time"));
  await screen.getByRole("switch", { name: "Ask Me Every Time", checked: !askedBefore }).first().waitFor(wait);

  await tapUntil(byId("appSelector"), byId("activityPicker.category.social"));
  await tap("activityPicker.category.social");
  await byId("activityPicker.search").locator("input").fill("ledger");
  await tap("activityPicker.app.com.example.ledger");
  await byId("appPickerCounter").getByText("2", { exact: true }).waitFor(wait);
  await shots("app-picker");
  await tapUntil(byId("appPickerDone"), byId("appSelector.status").getByText("2 items selected"));

  await tapUntil(byId("domainSelector"), byId("domainEntry"));
  await byId("domainEntry").locator("input").fill("  News.Example ");
  // The add button is enabled once the app has the typed text.
  await byId("addDomain").locator("button:not([disabled])").waitFor(wait);
  await tapUntil(byId("addDomain"), byId("domainRow.news.example"));
  await tapUntil(byId("domainPickerDone"), byId("domainSelector.status").getByText("1 domain selected"));

  await tapUntil(byId("scheduleSelector"), byId("day.We"));
  await tap("day.We");
  await tap("day.Mo");
  await byId("nextStart").waitFor(wait);
  await shots("schedule");
  // Save is enabled by the frame that shows the days chosen, which a slow program draws after
  // the taps: a tap on the disabled button does nothing.
  await tapUntil(byId("scheduleSave"), byId("scheduleSelector.status").getByText("Mo We · 9:00 AM - 5:00 PM"));

  // A tag written on the page's NFC panel, read by the unlock selector's reader.
  const nfc = page.locator("#panel-nfc");
  await page.fill("#nfc-write-url", "https://elsewhere.example/tag");
  await nfc.getByRole("button", { name: "Write link" }).click();
  const tag = nfc.locator("#nfc-tags li", { hasText: "https://elsewhere.example/tag" });
  await tag.waitFor(wait);
  const identifier = (await tag.textContent()).split(" ")[0];
  // Once: each tap opens a reader session of its own.
  await tap("nfcColumn.add");
  await page.locator("#nfc-sheet").waitFor({ state: "visible", ...wait });
  await tag.getByRole("button", { name: "Hold to phone" }).click();
  await byId("nfcColumn").getByText("NFC Tag 1").waitFor(wait);
  await byId("nfcColumn").getByText(identifier).waitFor(wait);

  // A code shown to the page's camera.
  await tap("qrColumn.add");
  await page.locator("#camera-status").getByText("Murvi's scanner is open").waitFor(wait);
  await page.fill("#scan-text", " https://Shop.Example/ ");
  await page.locator("#panel-camera").getByRole("button", { name: "Show to camera" }).click();
  await byId("qrColumn").getByText("QR Code 1").waitFor(wait);

  await tapNode(toggle("Allow Timed Breaks"));
  await byId("breakDuration").waitFor(wait);
  await shots("filled");

  const saved = status();
  await tapUntil(byId("fixtureSave"), saved.getByText(/^Saved Deep Work/));
  const text = await saved.textContent();
  for (const part of ["NFCTimerBlockingStrategy", "2 items", "domains: news.example", "Mo We · 9:00 AM - 5:00 PM",
    '"durationInMinutes":60', `[NFC Tag 1: ${identifier}]`, "[QR Code 1: https://shop.example]", "locked: no"]) {
    assert.ok(text.includes(part), `${part} in ${text}`);
  }
});

test("the saved profile is protected with a password", async () => {
  await tapUntil(byId("fixturePassword"), byId("profilePassword"));
  await byId("profilePassword").locator("input").fill("trusted friend");
  await byId("profilePasswordConfirmation").locator("input").fill("trusted friend");
  await shots("password");

  // The app switcher's card, and the screen while the app is not active, hide the password
  // sections and only them; tapping the card makes the app active again and shows them.
  const phase = () => page.evaluate(() => fetch("/api/state").then((r) => r.json()).then((s) => s.app.scenePhase));
  const colours = (scope, sensitive) => scope.evaluate((root, sensitive) =>
    [...root.querySelectorAll(".t, input")]
      .filter((el) => !!el.closest(".privacy-sensitive") === sensitive && el.getBoundingClientRect().width > 0)
      .map((el) => getComputedStyle(el).color), sensitive);
  const transparent = "rgba(0, 0, 0, 0)";
  for (const scheme of ["light", "dark"]) {
    await setAppearance(page, scheme);
    await page.locator("#app-switcher-open").click();
    const card = page.locator("#app-switcher-snapshot");
    await card.locator(".murvi-ui").first().waitFor(wait);
    assert.equal(await phase(), "inactive");
    for (const scope of [card, screen]) {
      const hidden = await colours(scope, true);
      assert.ok(hidden.length >= 2, "the password sections are drawn");
      assert.deepEqual(hidden.filter((c) => c !== transparent), [], "a password section shows");
      assert.ok((await colours(scope, false)).some((c) => c !== transparent), "the rest of the screen shows");
    }
    await page.locator(".phone").screenshot({ path: path.join(artifacts, `editor-form-app-switcher-${scheme}.png`) });
    await page.locator("#app-switcher-card").click();
    await page.locator("#app-switcher").waitFor({ state: "hidden", ...wait });
    await page.waitForFunction(() => !document.getElementById("screen").classList.contains("redacted"), null, wait);
    assert.equal(await phase(), "active");
    assert.deepEqual((await colours(screen, true)).filter((c) => c === transparent), []);
  }
  await setAppearance(page, "light");
  await tapUntil(byId("profilePasswordSubmit"), status().getByText(/locked: yes/));
  await byId("profilePassword").waitFor({ state: "detached", ...wait });
});

test("the locked profile opens again in the form and an edit is saved once unlocked", async () => {
  await tapUntil(byId("fixtureEdit"), status().getByText("Editing Deep Work"));
  assert.equal(await byId("profileName").locator("input").inputValue(), "Deep Work");
  await byId("nfcColumn").getByText("NFC Tag 1").waitFor(wait);
  await byId("profileName").locator("input").fill("Deep Work Mornings");
  await tapUntil(byId("scheduleSelector"), byId("day.Fr"));
  await tap("day.Fr");
  await tapUntil(byId("scheduleSave"), byId("scheduleSelector.status").getByText("Mo We Fr · 9:00 AM - 5:00 PM"));
  // Locked: the save is refused until the password is given.
  await tapUntil(byId("fixtureSave"), status().getByText("Error: Unlock this profile before making changes."));
  await tapUntil(byId("fixtureUnlock"), byId("profilePassword"));
  await byId("profilePassword").locator("input").fill("trusted friend");
  await tapUntil(byId("profilePasswordSubmit"), status().getByText("Unlocked"));
  await byId("profilePassword").waitFor({ state: "detached", ...wait });
  const saved = status();
  await tapUntil(byId("fixtureSave"), saved.getByText(/^Saved Deep Work Mornings/));
  assert.ok((await saved.textContent()).includes("Mo We Fr · 9:00 AM - 5:00 PM"));
  await shots("edited");
});
