// The real program on a fresh phone as a new user meets it: Screen Time refused at first and
// allowed later in the phone's Settings while the app asks again, the Home Screen panel's icons
// through the state messages that follow, and a profile that allows only two categories of
// apps. Screenshots light and dark are kept as artifacts (first-use-*).
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/first_use.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startPhone, shootLightAndDark, setAppearance, artifacts, bound, byId, tapNode, nextGuidedStep } from "./phone.mjs";

let phone, page, screen;

async function shots(name) {
  fs.mkdirSync(artifacts, { recursive: true });
  await shootLightAndDark(page, `first-use-${name}`);
}

const prompt = () => page.locator("#system-prompt");
const screenTimeSetting = () =>
  page.locator("#settings-permissions li").filter({ hasText: "Screen Time" });

// What the phone does when an app is opened from its Home Screen, as the command line says it.
function openApp(name) {
  return execFileSync(phone.murviDevice, ["--device", phone.device, "open-app", name],
    { encoding: "utf8" });
}

before(async () => {
  const extensions = ["MurviDeviceMonitor", "MurviShieldConfig", "MurviShieldAction", "MurviWidgetExtension"];
  phone = await startPhone("murvi", {
    programs: extensions.filter((p) => fs.existsSync(path.join(process.env.MURVI_BIN_DIR, p))),
  });
  page = phone.page;
  await page.goto(phone.address);
  screen = page.locator("#screen");
});

after(async () => {
  if (phone) await phone.close();
});

test("a refusal is explained, and allowing in Settings answers the prompt asked again", async () => {
  for (const heading of ["Welcome to Murvi", "Powerful Features", "One Last Step"]) {
    await screen.getByText(heading).first().waitFor(bound);
    await tapNode(byId(screen, "introContinue"));
  }
  await prompt().getByRole("button", { name: "Don\u2019t Allow" }).click(bound);
  const failure = screen.getByText("Screen Time Authorization Failed");
  await failure.waitFor(bound);
  await screen.getByText(/Murvi was not allowed to use Screen Time/).first().waitFor(bound);
  await shots("authorization-failed");
  await screen.getByRole("button", { name: "OK" }).first().click(bound);
  await failure.waitFor({ state: "detached", ...bound });
  await screenTimeSetting().getByText("Not allowed").waitFor(bound);

  // Asked again: the denial stands until the user decides anew.
  await tapNode(byId(screen, "introContinue"));
  await prompt().getByRole("button", { name: "Continue" }).waitFor(bound);
  assert.equal(await screenTimeSetting().getByText("Not allowed").count(), 1);

  // Allowed in Settings instead of on the prompt: the prompt goes with the introduction, and
  // nothing is left to take the access back.
  await screenTimeSetting().getByRole("switch").check(bound);
  await prompt().waitFor({ state: "hidden", ...bound });
  await screen.getByText("One Last Step").waitFor({ state: "detached", ...bound });
  await screenTimeSetting().getByText("Allowed").waitFor(bound);
  await byId(screen, "welcome").waitFor(bound);
});

test("the Home Screen panel keeps its icons through the phone's state messages", async () => {
  const icon = page.locator("#panel-home").getByRole("button", { name: "Chatterbox", exact: true });
  await icon.waitFor(bound);
  await icon.evaluate((el) => { el.dataset.seen = "yes"; });
  // A change of the phone's appearance sends the page a new state, twice.
  await setAppearance(page, "dark");
  await setAppearance(page, "light");
  assert.equal(await page.locator('#panel-home [data-seen="yes"]').count(), 1,
    "the icon the pointer may be on is the same element");
});

test("a profile that allows two categories lets their apps open and blocks the rest", async () => {
  await tapNode(byId(screen, "welcomeCreateProfile"));
  await screen.getByText("Name this profile").waitFor(bound);
  await byId(screen, "profileName").locator("input").fill("Study");
  await nextGuidedStep(screen);
  await screen.getByText("Choose how it starts and stops").waitFor(bound);
  await tapNode(byId(screen, "chooseStrategy"));
  await tapNode(byId(screen, "strategyCard.ManualBlockingStrategy"));
  await tapNode(byId(screen, "useStrategy"));
  await byId(screen, "strategyRow.ManualBlockingStrategy").waitFor(bound);
  await nextGuidedStep(screen);

  await screen.getByText("Choose apps and how to block them").waitFor(bound);
  await screen.getByRole("switch", { name: "Allow Only Selected Apps" }).first().check(bound);
  await tapNode(byId(screen, "appSelector"));
  await tapNode(byId(screen, "activityPicker.category.education"));
  await byId(screen, "appPickerCounter").getByText("2", { exact: true }).waitFor(bound);
  await tapNode(byId(screen, "activityPicker.category.utilities"));
  // Each category counts with its installed app.
  await byId(screen, "appPickerCounter").getByText("4", { exact: true }).waitFor(bound);
  await shots("allow-only-picker");
  await tapNode(byId(screen, "appPickerDone"));
  await byId(screen, "appPickerDone").waitFor({ state: "detached", ...bound });
  await byId(screen, "appSelector.status").getByText("4 items selected").waitFor(bound);

  while (!(await screen.getByText("Review your profile").count())) await nextGuidedStep(screen);
  await tapNode(byId(screen, "guidedPrimary"));
  await byId(screen, "guidedPrimary").waitFor({ state: "detached", ...bound });

  await tapNode(byId(screen, "homeLauncherStart"));
  await byId(screen, "startProfilePicker").getByText("Study").waitFor(bound);
  await tapNode(byId(screen, "pickerGo"));
  await byId(screen, "homeLauncherActive").waitFor(bound);

  assert.equal(openApp("Study Cards").trim(), "opened");
  assert.equal(openApp("Calculator").trim(), "opened");
  assert.notEqual(openApp("Chatterbox").trim(), "opened");
  await page.locator("#panel-home").getByRole("button", { name: "Chatterbox", exact: true })
    .and(page.locator(".shielded")).waitFor(bound);
  assert.equal(await page.locator("#panel-home .shielded", { hasText: "Study Cards" }).count(), 0);
});

test("the browser's Back button stays on the phone", async () => {
  await page.goBack();
  assert.equal(page.url(), phone.address);
  await byId(screen, "homeLauncherActive").waitFor(bound);
});

test("a tap on the dimmed screen above a half-height sheet closes it", async () => {
  await tapNode(byId(screen, "homeLauncherActive"));
  await byId(screen, "sessionEmergency").getByText("Emergency").click(bound);
  const sheetTitle = screen.getByText("Emergency Access");
  await sheetTitle.waitFor(bound);
  await screen.locator(".scrim").last().click({ position: { x: 30, y: 120 }, ...bound });
  await sheetTitle.waitFor({ state: "detached", ...bound });
  await byId(screen, "sessionEmergency").waitFor(bound);
});
