// The profile screens in the real program on the phone page: a profile made through the
// guided creation, protected with a password and edited after unlocking, the list reordered
// and pruned (the running profile refused), and the sessions exported to a file.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/profiles_screens.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts, passIntroduction } from "./phone.mjs";

let phone, page, screen;
const bound = { timeout: 30000 };

// The topmost sheet, where the screen under test is; the home screen lies below it.
const top = () => screen.locator(".sheet").last();
const byId = (id) => screen.locator(`[data-identifier="${id}"]`);
const inTop = (id) => top().locator(`[data-identifier="${id}"]`);
const tapTop = async (id) => {
  const target = inTop(id);
  const button = target.locator("button, [data-action=tap]").first();
  await ((await button.count()) ? button : target).click(bound);
};
// A menu of the topmost screen: open it, then pick the entry.
// The page redraws in place, which may close an open menu: open it until the entry shows.
const pickFromMenu = async (menu, entry) => {
  const item = inTop(entry).locator("button, [data-action=tap]").first();
  const until = Date.now() + bound.timeout;
  while (!(await item.isVisible())) {
    if (Date.now() > until) throw new Error(`menu ${menu} never showed ${entry}`);
    const details = inTop(menu).locator("details").first();
    if (!(await details.evaluate((d) => d.open).catch(() => false))) {
      await inTop(menu).locator("summary").first().click(bound).catch(() => {});
    }
    await page.waitForTimeout(100);
  }
  // A redraw between seeing the entry and clicking it may close the menu again: the click
  // goes to the entry the user saw.
  await item.dispatchEvent("click");
};
// Waits until the list shows these names, in this order.
const expectNames = async (expected) => {
  const until = Date.now() + bound.timeout;
  let names = await profileNamesInList();
  while (JSON.stringify(names) !== JSON.stringify(expected) && Date.now() < until) {
    await page.waitForTimeout(100);
    names = await profileNamesInList();
  }
  assert.deepEqual(names, expected);
};
const tap = async (id) => {
  const target = byId(id);
  const button = target.locator("button, [data-action=tap]").first();
  await ((await button.count()) ? button : target).click(bound);
};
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
  await byId("home-dashboard").waitFor(bound);
  await screen.locator(".cover").first().waitFor({ state: "detached", ...bound });
}

async function typeInto(id, text) {
  const input = byId(id).locator("input").first();
  await input.fill(text, bound);
  await input.press("Enter");
}

async function chooseStrategy(identifier) {
  await tap("chooseStrategy");
  await byId(`strategyCard.${identifier}`).click(bound);
  await tap("useStrategy");
  // Choosing closes the picker.
  await byId("strategyPickerDone").waitFor({ state: "detached", ...bound });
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
  await tap("welcome-create-profile");
  await screen.getByText("Step 1 of 11").waitFor(bound);
  await shot("guided-name-light");
  await typeInto("profileName", "Deep Work");
  await tap("guided-primary");
  await screen.getByText("Step 2 of 11").waitFor(bound);
  await chooseStrategy("ManualBlockingStrategy");
  await screen.getByText("Step 2 of 11").waitFor(bound);
  for (let step = 3; step <= 11; step++) {
    await tap("guided-primary");
    await screen.getByText(`Step ${step} of 11`).waitFor(bound);
  }
  assert.equal(await byId("review-Name").innerText(), "Deep Work");
  assert.equal(await byId("review-Strategy").innerText(), "Manual");
  await shot("guided-review-light");
  await tap("guided-primary");
  await byId("guided-primary").waitFor({ state: "detached", ...bound });
  await screen.getByText("Deep Work").first().waitFor(bound);
  await shot("home-with-profile-light");
});

async function typePassword(password, confirm) {
  await inTop("profilePassword").locator("input").first().fill(password, bound);
  if (confirm) await inTop("profilePasswordConfirmation").locator("input").first().fill(password, bound);
  await tapTop("profilePasswordSubmit");
  await inTop("profilePasswordSubmit").waitFor({ state: "detached", ...bound });
}

async function profileNamesInList() {
  const names = await top().locator("[data-kind=ProfileRow]").allInnerTexts();
  return names.map((n) => n.split("\n")[0].trim());
}

test("more profiles come from the list's full editor", async () => {
  await tap("home-profiles-manage");
  await top().getByText("Profiles").first().waitFor(bound);
  for (const name of ["Reading", "Scratch"]) {
    await pickFromMenu("profiles-new-menu", "profiles-new-advanced");
    await inTop("profileName").waitFor(bound);
    await inTop("profileName").locator("input").first().fill(name, bound);
    await chooseStrategy("ManualBlockingStrategy");
    await tapTop("profile-save");
    await top().getByText(name).first().waitFor(bound);
  }
  await expectNames(["Deep Work", "Reading", "Scratch"]);
  await shot("list-light");
});

test("a protected profile is edited only after it is unlocked", async () => {
  await top().locator("[data-kind=ProfileRow]").filter({ hasText: "Deep Work" }).click(bound);
  await inTop("profile-actions-menu").waitFor(bound);
  await pickFromMenu("profile-actions-menu", "profile-action-protect");
  await typePassword("open sesame", true);
  await tapTop("profile-cancel");
  await inTop("profile-actions-menu").waitFor({ state: "detached", ...bound });

  await top().locator("[data-kind=ProfileRow]").filter({ hasText: "Deep Work" }).click(bound);
  await inTop("profile-actions-menu").waitFor(bound);
  assert.ok(await inTop("profileName").locator("input").first().isDisabled(), "locked");
  await shot("editor-locked-light");

  await pickFromMenu("profile-actions-menu", "profile-action-unlock");
  await typePassword("open sesame", false);
  const name = inTop("profileName").locator("input").first();
  assert.ok(await name.isEnabled(), "unlocked");
  await name.fill("Deep Work Daily", bound);
  await shot("editor-unlocked-light");
  await tapTop("profile-save");
  await top().getByText("Deep Work Daily").first().waitFor(bound);
});

test("the list reorders, and deletes only what is neither running nor protected", async () => {
  await pickFromMenu("profiles-more-menu", "profiles-edit-move");
  const reading = top().locator(".row").filter({ hasText: "Reading" });
  await reading.getByRole("button", { name: "Move up" }).click(bound);
  await expectNames(["Reading", "Deep Work Daily", "Scratch"]);
  await shot("list-editing-light");
  await tapTop("profiles-done-editing");
  await tapTop("profiles-close");
  await top().waitFor({ state: "detached", ...bound });

  // The first profile starts from the home screen.
  await byId("home-launcher-start").locator("button").first().click(bound);
  await top().getByText("Go", { exact: true }).click(bound);
  await screen.getByText("Active", { exact: true }).first().waitFor(bound);

  await tap("home-profiles-manage");
  await top().getByText("Profiles").first().waitFor(bound);
  assert.equal(await inTop("profiles-new-menu").count(), 0, "no creation while a session runs");
  await pickFromMenu("profiles-more-menu", "profiles-edit-move");
  const dialog = screen.locator(".dialog");
  const deleteRow = (name) =>
    top().locator(".row").filter({ hasText: name }).locator("button.row-delete").click(bound);

  await deleteRow("Reading");
  await dialog.getByText("Cannot Delete Active Profile").waitFor(bound);
  await shot("list-running-refused-light");
  await dialog.getByRole("button", { name: "OK" }).click(bound);
  await dialog.waitFor({ state: "detached", ...bound });

  await deleteRow("Deep Work Daily");
  await dialog.getByText("Unlock to Delete").waitFor(bound);
  await dialog.getByRole("button", { name: "Cancel" }).click(bound);
  await dialog.waitFor({ state: "detached", ...bound });

  await deleteRow("Scratch");
  await expectNames(["Reading", "Deep Work Daily"]);
  await tapTop("profiles-done-editing");
});

test("the sessions of a chosen profile are exported to a file", async () => {
  // On a slow build a redraw may swallow the menu's pick: pick again until the screen shows.
  const exportView = () => top().locator("[data-kind=BlockedProfileDataExportView]");
  const until = Date.now() + bound.timeout;
  while (!(await exportView().count())) {
    if (Date.now() > until) throw new Error("the export screen never opened");
    await pickFromMenu("profiles-more-menu", "profiles-export");
    await exportView().first().waitFor({ timeout: 5000 }).catch(() => {});
  }
  await top().getByText("Export Data").first().waitFor(bound);
  await top().locator("[data-kind=BlockedProfileDataExportView] button").filter({ hasText: "Reading" })
    .click(bound);
  await shot("export-light");
  await tapTop("export-csv");
  const exporter = screen.locator(".exporter");
  await exporter.waitFor(bound);
  const name = (await exporter.locator(".dialog-title").innerText()).match(/"(.*)"/)[1];
  assert.match(name, /^murvi_sessions_\d+$/);
  await exporter.getByRole("button", { name: "Save" }).click(bound);
  await exporter.waitFor({ state: "detached", ...bound });

  const file = path.join(phone.device, "Files", `${name}.csv`);
  const lines = fs.readFileSync(file, "utf8").split("\n");
  assert.equal(lines[0], "session_id,profile_name,start_time,end_time,break_start_time,break_end_time");
  assert.equal(lines.length, 2);
  assert.match(lines[1], /^[0-9A-F-]{36},Reading,2025-01-06T09:00:\d\d\.\d{3}Z,,,$/);
});
