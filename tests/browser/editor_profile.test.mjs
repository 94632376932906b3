// The real program on the phone page: a profile created from the welcome card through the
// whole editor form (name, strategy with its settings, apps, a domain, a schedule, an NFC tag
// read in the page's NFC field), protected with a password, then edited again after it was
// unlocked. Screenshots light and dark are kept as artifacts (editor-profile-*).
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/editor_profile.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startPhone, shootLightAndDark, artifacts, bound, openMenu, passIntroduction, tapNode, actUntil } from "./phone.mjs";

const wait = bound;
let phone, page, screen;

const byId = (id) => screen.locator(`[data-identifier="${id}"]`).first();
const toggle = (title) => screen.getByRole("switch", { name: title }).first();

async function shots(name) {
  fs.mkdirSync(artifacts, { recursive: true });
  await shootLightAndDark(page, `editor-profile-${name}`);
}

// Opens a menu of the page (kept open across redraws) and picks its item.
async function pick(menuOwner, item) {
  const menu = menuOwner.locator("details.menu").first();
  const entry = menu.getByText(item, { exact: true });
  await openMenu(menu, entry);
  await tapNode(entry);
}

before(async () => {
  const extensions = ["MurviDeviceMonitor", "MurviShieldConfig", "MurviShieldAction", "MurviWidgetExtension"];
  phone = await startPhone("murvi", {
    programs: extensions.filter((p) => fs.existsSync(path.join(process.env.MURVI_BIN_DIR, p))),
  });
  page = phone.page;
  await page.goto(phone.address);
  screen = page.locator("#screen");
  // Through the introduction's pages and the Screen Time prompt, to the home screen's welcome
  // card.
  await passIntroduction(page);
  const welcome = byId("welcomeFullEditor");
  await welcome.waitFor(wait);
});

after(async () => {
  if (phone) await phone.close();
});

test("a new profile is made through the whole editor form", async () => {
  // The welcome card keeps animating, so the tap goes to the node without waiting for it to
  // settle.
  await tapNode(byId("welcomeFullEditor"));
  await byId("profileName").locator("input").fill("Deep Work");

  await byId("chooseStrategy").click(wait);
  await byId("strategyCard.NFCTimerBlockingStrategy").click(wait);
  await byId("useStrategy").locator("button").click(wait);
  await screen.getByText("NFC + Timer").first().waitFor(wait);

  await byId("appSelector").click();
  await byId("activityPicker.category.games").click(wait);
  await byId("activityPicker.expand.social").click();
  await byId("activityPicker.app.com.example.chatterbox").click(wait);
  await byId("appPickerCounter").getByText("2", { exact: true }).waitFor(wait);
  await shots("apps");
  await byId("appPickerDone").click();
  await byId("appSelector.status").getByText("2 items selected").waitFor(wait);

  await byId("domainSelector").click();
  await byId("domainEntry").locator("input").fill("news.example");
  // The add button is enabled once the app has the typed text.
  await byId("addDomain").locator("button:not([disabled])").waitFor(wait);
  await byId("addDomain").click();
  await byId("domainRow.news.example").waitFor(wait);
  await byId("domainPickerDone").click();

  // The schedule sheet slides in frame by frame: a press at a screen point may land beside the
  // day it aims at, so each day is tapped on its own node.
  await tapNode(byId("scheduleSelector"));
  for (const day of ["Mo", "Tu", "We", "Th", "Fr"]) await tapNode(byId(`day.${day}`));
  // All seven days fit their card: the last one ends inside the row that holds them.
  const overflow = await byId("day.Sa").evaluate((sa) => {
    const su = document.querySelector('#screen [data-identifier="day.Su"]');
    let row = sa;
    while (!row.contains(su)) row = row.parentElement;
    return sa.getBoundingClientRect().right - row.parentElement.getBoundingClientRect().right;
  });
  assert.ok(overflow <= 0.5, `the Sa chip runs ${overflow} px past its card`);
  // Save is enabled only by the frame that shows the days chosen: a slow program draws it
  // after the taps, and a tap on the disabled button does nothing. Tap until the sheet saved.
  const saved = byId("scheduleSelector.status").getByText("Mo Tu We Th Fr · 9:00 AM - 5:00 PM");
  await actUntil(() => tapNode(byId("scheduleSave"), { timeout: 5000 }), saved);
  await saved.waitFor(wait);

  const nfc = page.locator("#panel-nfc");
  await nfc.getByRole("button", { name: "New blank tag" }).click();
  const tag = nfc.locator("#nfc-tags li", { has: page.getByRole("button", { name: "Hold to phone" }) }).first();
  await tag.waitFor(wait);
  const identifier = (await tag.textContent()).split(" ")[0];
  await byId("nfcColumn.add").click();
  await page.locator("#nfc-sheet").waitFor({ state: "visible", ...wait });
  await tag.getByRole("button", { name: "Hold to phone" }).click();
  await byId("nfcColumn").getByText(identifier).waitFor(wait);
  await shots("new");

  await byId("profileSave").click();
  await byId("profileEditor").waitFor({ state: "detached", ...wait });
  await screen.getByText("Deep Work").first().waitFor(wait);
});

test("the profile is protected with a password and edited after unlocking", async () => {
  await screen.getByLabel("Edit Deep Work").first().click(wait);
  await byId("profileEditor").waitFor(wait);
  assert.equal(await byId("profileName").locator("input").inputValue(), "Deep Work");
  await byId("scheduleSelector.status").getByText("Mo Tu We Th Fr · 9:00 AM - 5:00 PM").waitFor(wait);

  await pick(byId("profileActionsMenu"), "Protect Profile");
  await byId("profilePassword").locator("input").fill("trusted friend");
  await byId("profilePasswordConfirmation").locator("input").fill("trusted friend");
  await byId("profilePasswordSubmit").locator("button").click();
  await screen.getByText("Profile Locked").waitFor(wait);
  // The password sheet is gone before the next one opens, so its field is not typed into.
  await byId("profilePassword").waitFor({ state: "detached", ...wait });
  await shots("locked");

  await byId("profileLockAction").click();
  await byId("profilePassword").locator("input").fill("trusted friend");
  await byId("profilePasswordSubmit").locator("button").click();
  await screen.getByText("Unlocked for Editing").waitFor(wait);
  await byId("profilePassword").waitFor({ state: "detached", ...wait });

  await byId("profileName").locator("input").fill("Deep Work Mornings");
  await toggle("Allow Timed Breaks").click();
  await byId("breakDuration").waitFor(wait);
  await shots("unlocked");
  await byId("profileSave").click();
  await byId("profileEditor").waitFor({ state: "detached", ...wait });
  await screen.getByText("Deep Work Mornings").first().waitFor(wait);
});
