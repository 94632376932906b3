// What the phone's system itself shows around Murvi, in headless Chromium with a fixture app
// that uses the phone's services: another app opened from the Home Screen takes the screen,
// a notification's banner lies over it and opens Murvi when tapped, and the App Store's own
// sheets (a rating request, a purchase to confirm) lie over Murvi until they are answered.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts, bound, answerPurchaseSheet, answerRatingSheet } from "./phone.mjs";
import { openApp, tap, tapUntil } from "./insights_app.mjs";
import { openHome, openMenuItem } from "./home_phone.mjs";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

let phone, page, screen;
const phones = [];

before(async () => {
  phone = await startPhone("device_test_system_app_fixture", { showsRatingSheet: true });
  page = phone.page;
  // The page's own timers (a banner's) run on a clock the test holds while it looks.
  await page.clock.install();
  await page.goto(phone.address);
  screen = page.locator("#screen");
  await screen.getByText("Launched").waitFor(bound);
});

after(async () => {
  if (phone) await phone.close();
  for (const p of phones) await p.close();
});

// What the user sees at a point of the phone: the topmost element there.
function topmostAt(locator, where) {
  return locator.evaluate((el, id) => {
    // What is drawn on top can only be asked of a point in the window: a tap elsewhere on the
    // page may have scrolled the phone away.
    el.scrollIntoView({ block: "center", inline: "center" });
    const r = el.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return hit ? (hit.closest(`#${id}`) ? id : hit.id || hit.className) : "";
  }, where);
}

// `part` is the phone's own part in the picture, which follows the phone's appearance.
async function shots(name, part = "#banner") {
  fs.mkdirSync(artifacts, { recursive: true });
  for (const scheme of ["light", "dark"]) {
    await page.locator("#settings-dark").setChecked(scheme === "dark");
    await page.locator(`.phone #screen .murvi-ui.${scheme}`).first().waitFor(bound);
    // The phone's own parts follow once the page hears of the appearance.
    await page.locator(`${part}${scheme === "dark" ? ".dark" : ":not(.dark)"}`)
      .waitFor({ state: "attached", ...bound });
    await page.locator(".phone").screenshot({ path: path.join(artifacts, `${name}-${scheme}.png`) });
  }
  await page.locator("#settings-dark").setChecked(false);
  await page.locator("#screen .murvi-ui.light").first().waitFor(bound);
}

test("an allowed app opens as its own screen, and a notification's banner over it opens Murvi", async () => {
  await screen.getByText("Remind me").click(bound);
  await screen.getByText("Reminder set").waitFor(bound);

  await page.locator("#panel-home").getByRole("button", { name: "Ledger", exact: true }).click(bound);
  const other = page.locator("#app-screen");
  await other.getByRole("heading", { name: "Ledger" }).waitFor(bound);
  assert.equal(await topmostAt(page.locator("#screen"), "app-screen"), "app-screen",
    "the app covers Murvi's screen");
  assert.equal(await page.locator("#overlay").isHidden(), true, "no box tells of it instead");
  // Murvi goes on in the background while the other app is in front.
  await screen.getByText("Phase: background").waitFor(bound);

  // Held still, the banner stays up for as long as the test looks at it.
  await page.clock.pauseAt(new Date(Date.now() + 1000));
  await page.getByRole("button", { name: "+1 minute" }).click(bound);
  const banner = page.locator("#banner");
  await banner.getByText("Time is up").waitFor(bound);
  assert.equal(await topmostAt(banner, "banner"), "banner", "the banner lies over the app");
  await shots("system-banner-over-app");

  const activeBefore = await screen.getByText("Phase: active", { exact: true }).count();
  await banner.click(bound);
  await screen.getByText("Notification opened: fixture-reminder").waitFor(bound);
  await other.waitFor({ state: "hidden", ...bound });
  assert.equal(await topmostAt(page.locator("#screen"), "screen"), "screen", "Murvi is in front");
  // Murvi is active again.
  await screen.getByText("Phase: active", { exact: true }).nth(activeBefore).waitFor(bound);
  await page.clock.resume();
});

test("a banner left alone goes away by itself", async () => {
  await page.clock.pauseAt(new Date(Date.now() + 1000));
  // The clock moves on only once the app has set the reminder: moved before, it would leave
  // the reminder's minute a minute ahead. The app adds a line for each reminder set.
  const setBefore = await screen.getByText("Reminder set", { exact: true }).count();
  await screen.getByText("Remind me").click(bound);
  await screen.getByText("Reminder set", { exact: true }).nth(setBefore).waitFor(bound);
  await page.getByRole("button", { name: "+1 minute" }).click(bound);
  const banner = page.locator("#banner");
  await banner.getByText("Time is up").waitFor(bound);
  await page.clock.runFor(6500);
  await banner.waitFor({ state: "hidden", ...bound });
  await page.clock.resume();
});

test("the bar along the bottom edge goes back from another app to Murvi", async () => {
  await page.locator("#panel-home").getByRole("button", { name: "Calculator", exact: true }).click(bound);
  const other = page.locator("#app-screen");
  await other.getByRole("heading", { name: "Calculator" }).waitFor(bound);
  await other.getByRole("button", { name: "Back to Murvi" }).click(bound);
  await other.waitFor({ state: "hidden", ...bound });
  assert.equal(await topmostAt(page.locator("#screen"), "screen"), "screen");
});

test("a quick action taken while another app is in front brings Murvi forward", async () => {
  const backgroundBefore = await screen.getByText("Phase: background", { exact: true }).count();
  await page.locator("#panel-home").getByRole("button", { name: "Calculator", exact: true }).click(bound);
  const other = page.locator("#app-screen");
  await other.getByRole("heading", { name: "Calculator" }).waitFor(bound);
  await screen.getByText("Phase: background", { exact: true }).nth(backgroundBefore).waitFor(bound);
  const activeBefore = await screen.getByText("Phase: active", { exact: true }).count();
  await page.locator("#quick-actions").getByRole("button", { name: "Murvi · Start Deep Work" }).click(bound);
  await screen.getByText('Quick action: com.example.fixture.start {"profileId":"B2"}').waitFor(bound);
  await other.waitFor({ state: "hidden", ...bound });
  assert.equal(await topmostAt(screen, "screen"), "screen", "Murvi is in front of Calculator");
  await screen.getByText("Phase: active", { exact: true }).nth(activeBefore).waitFor(bound);
  await shots("system-quick-action-over-app", "#app-screen");
});

// What the phone noted last, as its Notices list shows it.
const noticed = (text) => page.locator("#notices li", { hasText: text }).first();

test("a review request shows the phone's rating sheet, which Not Now or a rating closes", async () => {
  const prompt = page.locator("#system-prompt");
  const sheet = prompt.locator(".review-sheet");
  await screen.getByText("Ask for review").click(bound);
  await sheet.getByText("Enjoying Murvi?").waitFor(bound);
  await sheet.getByText("Tap a star to rate it on the App Store.").waitFor(bound);
  assert.equal(await topmostAt(screen, "system-prompt"), "system-prompt", "the sheet lies over Murvi");
  assert.equal(await sheet.getByRole("radio").count(), 5);
  await shots("system-rating-sheet", "#system-prompt");

  await answerRatingSheet(page);
  await noticed("Murvi not rated for now").waitFor(bound);
  assert.equal(await topmostAt(screen, "screen"), "screen", "Murvi is in front again");

  // Asked again, the sheet shows again; stars chosen, Not Now becomes Submit.
  await screen.getByText("Ask for review").click(bound);
  await sheet.getByRole("radio", { name: "4 stars", exact: true }).click(bound);
  assert.equal(await sheet.getByRole("button", { name: "Not Now" }).count(), 0);
  assert.equal(await sheet.locator(".review-star", { hasText: "\u2605" }).count(), 4, "four stars are filled");
  await shots("system-rating-sheet-4-stars", "#system-prompt");
  await answerRatingSheet(page, { stars: 4 });
  await noticed("Murvi rated 4 stars").waitFor(bound);
});

test("a purchase shows the phone's purchase sheet, and the app buys only what the user confirms", async () => {
  const prompt = page.locator("#system-prompt");
  const sheet = prompt.locator(".purchase-sheet");
  await screen.getByText("Buy tip").click(bound);
  await sheet.getByText("Small Tip", { exact: true }).waitFor(bound);
  await sheet.getByText("$0.99", { exact: true }).waitFor(bound);
  assert.equal(await topmostAt(screen, "system-prompt"), "system-prompt", "the sheet lies over Murvi");
  assert.equal(await screen.getByText(/^Purchase:/).count(), 0, "the purchase waits for the answer");
  await shots("system-purchase-sheet", "#system-prompt");

  await answerPurchaseSheet(page, { buy: false });
  await screen.getByText("Purchase: cancelled by the user").waitFor(bound);
  await page.locator("#store-purchases").getByText("No purchases yet.").waitFor(bound);

  await screen.getByText("Buy tip").click(bound);
  await answerPurchaseSheet(page);
  await screen.getByText("Purchase: bought tip_developer_support").waitFor(bound);
  await page.locator("#store-purchases li", { hasText: "Small Tip ($0.99): bought" }).waitFor(bound);
  assert.equal(await topmostAt(screen, "screen"), "screen", "Murvi is in front again");
});

test("the CSV export opens the share sheet, whose link downloads the file", async () => {
  for (const scheme of ["light", "dark"]) {
    const { page: app } = await openApp("insights", scheme, phones);
    const on = app.locator("#screen");
    await tapUntil(on, '[data-identifier="homeProfilesManage"]', on.locator('[data-identifier="profilesExport"]'));
    await tapUntil(on, '[data-identifier="profilesExport"]', on.locator('[data-identifier="exportCsv"]'));
    // One tap: the row toggles. Export is only enabled once the profile shows as chosen.
    await tap(on, '[data-identifier^="exportProfile."]');
    await on.locator('[data-identifier^="exportProfile."] [data-symbol="checkmark.circle.fill"]').first().waitFor(bound);
    const sheet = on.locator(".share-sheet");
    await tapUntil(on, '[data-identifier="exportCsv"]', sheet);
    const name = await sheet.locator(".dialog-title").innerText();
    assert.match(name, /^murvi_sessions_\d+\.csv$/);
    await sheet.getByRole("button", { name: "Save to Files" }).waitFor(bound);
    fs.mkdirSync(artifacts, { recursive: true });
    await app.locator(".phone").screenshot({ path: path.join(artifacts, `share-sheet-csv-${scheme}.png`) });
    if (scheme === "dark") continue;

    const downloaded = app.waitForEvent("download", bound);
    await sheet.getByRole("link", { name: "Download" }).click(bound);
    const download = await downloaded;
    assert.equal(download.suggestedFilename(), name);
    const lines = fs.readFileSync(await download.path(), "utf8").split("\n");
    assert.equal(lines[0], "session_id,profile_name,start_time,end_time,break_start_time,break_end_time");
    assert.ok(lines.length > 1, "the sessions are in it");
    // The export is done: the sheet closes, as after saving.
    await sheet.waitFor({ state: "detached", ...bound });
  }
});

test("the app's QR scanner shows the picture the Camera panel holds", async () => {
  for (const scheme of ["light", "dark"]) {
    const { phone: home, page: app, screen: on } = await openHome(scheme);
    phones.push(home);
    const camera = app.locator("#panel-camera");
    await openMenuItem(on, "Reading", "Start", camera.getByText("Murvi's scanner is open", { exact: false }));
    const view = on.locator('[data-kind="CodeScanner"]').first();
    await view.waitFor(bound);
    await app.setInputFiles("#scan-image", path.join(here, "fixtures", "profile-qr.png"));
    await app.waitForFunction(() => {
      const el = document.querySelector('#screen [data-kind="CodeScanner"]');
      return el && getComputedStyle(el).backgroundImage.startsWith('url("data:image/png;base64,');
    }, null, bound);
    const box = await view.boundingBox();
    assert.ok(box.width > 100 && box.height > 100, "the camera's view is large enough to see");
    await app.locator(".phone").screenshot({ path: path.join(artifacts, `qr-scanner-picture-${scheme}.png`) });
  }
});
