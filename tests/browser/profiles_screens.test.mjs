// The profile screens in the real program on the phone page: a profile made through the
// guided creation, protected with a password and edited after unlocking, the list reordered
// and pruned (the running profile refused), and the sessions exported to a file.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/profiles_screens.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { bound, startPhone, artifacts, passIntroduction, tapNode, tapUntil, actUntil, nextGuidedStep, openMenu, eventually } from "./phone.mjs";

let phone, page, screen;

// The topmost sheet, where the screen under test is; the home screen lies below it.
const top = () => screen.locator(".sheet").last();
const byId = (id) => screen.locator(`[data-identifier="${id}"]`);
const inTop = (id) => top().locator(`[data-identifier="${id}"]`);
// Taps go to the node's control, not to a point of the screen: a sheet sliding in or a redraw
// may move what lies under a point between finding it and pressing it.
const tapTop = (id) => tapNode(inTop(id).first());
// Taps the control of the topmost screen until it is gone (the sheet or dialog it closes).
const tapTopAway = (id) => tapUntil(inTop(id).first(), inTop(id).first(), "detached");
// A menu of the topmost screen: open it, then pick the entry.
// The page redraws in place, which may close an open menu: open it until the entry shows.
const pickFromMenu = async (menu, entry) => {
  const item = inTop(entry).locator("button, [data-action=tap]").first();
  await openMenu(inTop(menu).locator("details").first(), item);
  // A redraw between seeing the entry and clicking it may close the menu again: the click
  // goes to the entry the user saw.
  await item.dispatchEvent("click");
};
// Waits until the list shows these names, in this order.
const expectNames = async (expected) => {
  const names = await eventually(profileNamesInList,
    (shown) => JSON.stringify(shown) === JSON.stringify(expected));
  assert.deepEqual(names, expected);
};
const tap = (id) => tapNode(byId(id).first());
// Light as drawn, then dark: the host has no appearance switch for the app's screen yet, so the
// frame's palette is switched to the renderer's dark one on the page for the second picture.
const shot = async (name) => {
  fs.mkdirSync(artifacts, { recursive: true });
  await page.locator(".phone").screenshot({ path: path.join(artifacts, `profiles-${name}.png`) });
  const setScheme = (scheme) => page.evaluate((s) => {
    for (const ui of document.querySelectorAll("#screen .murvi-ui")) {
      ui.classList.remove("light", "dark");
      ui.classList.add(s);
    }
    document.querySelector(".phone").classList.toggle("dark-screen", s === "dark");
  }, scheme);
  await setScheme("dark");
  await page.locator(".phone").screenshot({
    path: path.join(artifacts, `profiles-${name.replace(/-light$/, "")}-dark.png`) });
  await setScheme("light");
};

// Through the introduction and the Screen Time prompt to the home screen.
async function openHome() {
  await page.goto(phone.address);
  await passIntroduction(page);
  await byId("homeDashboard").waitFor(bound);
  await screen.locator(".cover").first().waitFor({ state: "detached", ...bound });
}

async function typeInto(id, text) {
  const input = byId(id).locator("input").first();
  await input.fill(text, bound);
  await input.press("Enter");
}

async function chooseStrategy(identifier) {
  const card = byId(`strategyCard.${identifier}`).first();
  await tapUntil(byId("chooseStrategy").first(), card);
  // Choosing closes the picker; a card chosen again stays chosen, so both taps are made again
  // until it has closed.
  await actUntil(async () => {
    await tapNode(card, { timeout: 5000 });
    await tapNode(byId("useStrategy").first(), { timeout: 5000 });
  }, byId("strategyPickerDone").first(), "detached");
}

before(async () => {
  phone = await startPhone("murvi");
  page = phone.page;
  screen = page.locator("#screen");
  await openHome();
});

after(async () => {
  if (phone) await phone.close();
});

test("a new user creates a profile with the guided steps and reviews it", async () => {
  await tapUntil(byId("welcomeCreateProfile").first(), screen.getByText("Step 1 of 11"));
  await shot("guided-name-light");
  await typeInto("profileName", "Deep Work");
  // Next is drawn disabled until the app has the name; the step's click waits until it is not.
  await nextGuidedStep(screen);
  await screen.getByText("Step 2 of 11").waitFor(bound);
  await chooseStrategy("ManualBlockingStrategy");
  await screen.getByText("Step 2 of 11").waitFor(bound);
  for (let step = 3; step <= 11; step++) {
    await nextGuidedStep(screen);
    await screen.getByText(`Step ${step} of 11`).waitFor(bound);
  }
  assert.equal(await byId("review.Name").innerText(), "Deep Work");
  assert.equal(await byId("review.Strategy").innerText(), "Manual");
  await shot("guided-review-light");
  await tap("guidedPrimary");
  await byId("guidedPrimary").waitFor({ state: "detached", ...bound });
  await screen.getByText("Deep Work").first().waitFor(bound);
  await shot("home-with-profile-light");
});

async function typePassword(password, confirm) {
  await inTop("profilePassword").locator("input").first().fill(password, bound);
  if (confirm) await inTop("profilePasswordConfirmation").locator("input").first().fill(password, bound);
  await tapTopAway("profilePasswordSubmit");
}

async function profileNamesInList() {
  const names = await top().locator("[data-kind=ProfileRow]").allInnerTexts();
  return names.map((n) => n.split("\n")[0].trim());
}

test("more profiles come from the list's full editor", async () => {
  await tapUntil(byId("homeProfilesManage").first(), top().getByText("Profiles").first());
  for (const name of ["Reading", "Scratch"]) {
    await pickFromMenu("profilesNewMenu", "profilesNewAdvanced");
    await inTop("profileName").waitFor(bound);
    await inTop("profileName").locator("input").first().fill(name, bound);
    await chooseStrategy("ManualBlockingStrategy");
    await tapTopAway("profileSave");
    await top().getByText(name).first().waitFor(bound);
  }
  await expectNames(["Deep Work", "Reading", "Scratch"]);
  await shot("list-light");
});

// Opens a profile of the list in its editor.
const openProfile = (name) =>
  tapUntil(top().locator('[data-identifier^="profileRow."]').filter({ hasText: name }).first(),
    inTop("profileActionsMenu").first());

test("a protected profile is edited only after it is unlocked", async () => {
  await openProfile("Deep Work");
  await pickFromMenu("profileActionsMenu", "profileActionProtect");
  await typePassword("open sesame", true);
  await tapTopAway("profileCancel");

  await openProfile("Deep Work");
  assert.ok(await inTop("profileName").locator("input").first().isDisabled(), "locked");
  await shot("editor-locked-light");

  await pickFromMenu("profileActionsMenu", "profileActionUnlock");
  await typePassword("open sesame", false);
  const name = inTop("profileName").locator("input").first();
  assert.ok(await name.isEnabled(), "unlocked");
  await name.fill("Deep Work Daily", bound);
  await shot("editor-unlocked-light");
  await tapTopAway("profileSave");
  await top().getByText("Deep Work Daily").first().waitFor(bound);
});

test("the list reorders, and deletes only what is neither running nor protected", async () => {
  await pickFromMenu("profilesMoreMenu", "profilesEditMove");
  const reading = top().locator(".row").filter({ hasText: "Reading" });
  // One tap: a second would move it again.
  await tapNode(reading.getByRole("button", { name: "Move up" }));
  await expectNames(["Reading", "Deep Work Daily", "Scratch"]);
  await shot("list-editing-light");
  await tapTopAway("profilesDoneEditing");
  await tapUntil(inTop("profilesClose").first(), top(), "detached");

  // The first profile starts from the home screen; the picker slides in under the press.
  const go = top().getByText("Go", { exact: true });
  await tapUntil(byId("homeLauncherStart").first(), go, "visible");
  await tapUntil(go, screen.getByText("Active", { exact: true }).first(), "visible");

  await tapUntil(byId("homeProfilesManage").first(), top().getByText("Profiles").first());
  assert.equal(await inTop("profilesNewMenu").count(), 0, "no creation while a session runs");
  await pickFromMenu("profilesMoreMenu", "profilesEditMove");
  const dialog = screen.locator(".dialog");
  const row = (name) => top().locator(".row").filter({ hasText: name });
  // A refused delete only shows its dialog again, so each is tapped until its answer shows.
  const deleteRow = (name, answer) => tapUntil(row(name).locator("button.row-delete").first(), answer);

  await deleteRow("Reading", dialog.getByText("Cannot Delete Active Profile"));
  await shot("list-running-refused-light");
  await tapUntil(dialog.getByRole("button", { name: "OK" }), dialog, "detached");

  await deleteRow("Deep Work Daily", dialog.getByText("Unlock to Delete"));
  await tapUntil(dialog.getByRole("button", { name: "Cancel" }), dialog, "detached");

  await tapUntil(row("Scratch").locator("button.row-delete").first(), row("Scratch"), "detached");
  await expectNames(["Reading", "Deep Work Daily"]);
  await tapTop("profilesDoneEditing");
});

test("the sessions of a chosen profile are exported to a file", async () => {
  // On a slow build a redraw may swallow the menu's pick: pick again until the screen shows.
  const exportView = () => top().locator("[data-kind=BlockedProfileDataExportView]");
  const until = Date.now() + bound.timeout;
  while (!(await exportView().count())) {
    if (Date.now() > until) throw new Error("the export screen never opened");
    await pickFromMenu("profilesMoreMenu", "profilesExport");
    await exportView().first().waitFor({ timeout: 5000 }).catch(() => {});
  }
  await top().getByText("Export Data").first().waitFor(bound);
  // One tap: the row's choice toggles. It shows its checkmark once chosen.
  const reading = top().locator("[data-kind=BlockedProfileDataExportView] button").filter({ hasText: "Reading" });
  await tapNode(reading);
  await reading.locator('[data-symbol="checkmark.circle.fill"]').waitFor(bound);
  await shot("export-light");
  const exporter = screen.locator(".exporter");
  await tapUntil(inTop("exportCsv").first(), exporter);
  // The share sheet names the file.
  const name = await exporter.locator(".dialog-title").innerText();
  assert.match(name, /^murvi_sessions_\d+\.csv$/);
  await tapUntil(exporter.getByRole("button", { name: "Save to Files" }), exporter, "detached");

  const file = path.join(phone.device, "Files", name);
  const lines = fs.readFileSync(file, "utf8").split("\n");
  assert.equal(lines[0], "session_id,profile_name,start_time,end_time,break_start_time,break_end_time");
  assert.equal(lines.length, 2);
  assert.match(lines[1], /^[0-9A-F-]{36},Reading,2025-01-06T09:00:\d\d\.\d{3}Z,,,$/);
});
