// A brand-new user on a fresh phone with the real app, in headless Chromium: the introduction
// and the phone's Screen Time prompt, a first profile made in the guided creation (a whole
// category of apps chosen in the app picker, started with the app's own button), a blocked app
// opened on the home screen meets its blocking screen, and the session is stopped from the app.
// Every step is photographed light and dark into the artifacts.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/new_user_path.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import {
  startPhone, artifacts, bound, nextGuidedStep, shootLightAndDark, eventually, tapUntil,
} from "./phone.mjs";

let phone, page, screen;
const byId = (id) => screen.locator(`[data-identifier="${id}"]`);

before(async () => {
  phone = await startPhone("murvi", {
    programs: ["MurviDeviceMonitor", "MurviShieldConfig", "MurviShieldAction", "MurviWidgetExtension"],
  });
  page = phone.page;
  screen = page.locator("#screen");
  await page.goto(phone.address);
  fs.mkdirSync(artifacts, { recursive: true });
});

after(async () => {
  if (phone) await phone.close();
});

const shoot = (name) => shootLightAndDark(page, `new-user-${name}`);

// Taps the node once it shows (the app redraws between steps).
async function tap(id) {
  const node = byId(id).first();
  try {
    await node.waitFor(bound);
  } catch (error) {
    const shown = await screen.evaluate((s) => [...s.querySelectorAll("[data-identifier]")]
      .map((n) => n.dataset.identifier).join(" "));
    throw new Error(`${id} did not show; the screen shows ${shown}\n${await screen.innerText()}`);
  }
  await node.click();
}

// Whether the whole node lies on the phone's screen, as the user sees it without scrolling. The
// identifier may sit on a box that only carries styles; what it draws counts then.
async function onScreen(id) {
  return page.evaluate((id) => {
    const glass = document.querySelector("#screen").getBoundingClientRect();
    const node = document.querySelector(`#screen [data-identifier="${id}"]`);
    const drawn = node && [node, ...node.querySelectorAll("*")].find((n) => n.getBoundingClientRect().height > 0);
    if (!drawn) return false;
    const box = drawn.getBoundingClientRect();
    return box.top >= glass.top && box.bottom <= glass.bottom;
  }, id);
}

// Sheets and covers slide in: the node must come to rest in sight.
function comesToRestInSight(id) {
  return eventually(() => onScreen(id), (shown) => shown);
}

test("a new user walks the introduction and grants Screen Time access", async () => {
  await screen.getByText("Welcome to Murvi").waitFor(bound);
  await tap("introContinue");
  await screen.getByText("Powerful Features").waitFor(bound);
  await tap("introContinue");
  await screen.getByText("One Last Step").waitFor(bound);
  await tap("introContinue");
  const prompt = page.locator("#system-prompt");
  await prompt.getByRole("button", { name: "Continue" }).click(bound);
  await screen.getByText("One Last Step").waitFor({ state: "detached", ...bound });
  await byId("welcomeCreateProfile").waitFor(bound);
  await shoot("01-home");
});

test("the guided creation makes a profile that blocks a whole category of apps", async () => {
  await tap("welcomeCreateProfile");
  await screen.getByText("Name this profile").waitFor(bound);
  await byId("profileName").locator("input").fill("Deep Work");
  await shoot("02-name");
  // Next is drawn disabled until the app has the name; the step's click waits until it is not.
  await nextGuidedStep(screen);

  await screen.getByText("Choose how it starts and stops").waitFor(bound);
  // A step's first frames may replace its rows as the tap lands: tapped until the picker shows.
  await tapUntil(byId("chooseStrategy").first(), byId("strategyCard.ManualBlockingStrategy").first());
  await tap("strategyCard.ManualBlockingStrategy");
  await byId("useStrategy").waitFor(bound);
  assert.ok(await comesToRestInSight("useStrategy"), "the details sheet holds its whole button");
  await shoot("03-strategy-picker");
  await tap("useStrategy");
  await byId("strategyRow.ManualBlockingStrategy").waitFor(bound);
  await shoot("04-strategy");
  await tap("guidedPrimary");

  await screen.getByText("Choose apps and how to block them").waitFor(bound);
  await tapUntil(byId("appSelector").first(), byId("activityPicker.category.social").first());
  await tap("activityPicker.category.social");
  await byId("appPickerCounter").getByText("1", { exact: true }).waitFor(bound);
  await shoot("05-app-picker");
  await tap("appPickerDone");
  await byId("appPickerDone").waitFor({ state: "detached", ...bound });
  await shoot("06-apps");

  // The remaining steps keep their defaults up to the review.
  while (!(await screen.getByText("Review your profile").count())) await nextGuidedStep(screen);
  await screen.getByText("Review your profile").waitFor(bound);
  await shoot("07-review");
  await tap("guidedPrimary");
  await byId("guidedPrimary").waitFor({ state: "detached", ...bound });
  await screen.getByText("Deep Work").first().waitFor(bound);
  await shoot("08-home-with-profile");
});

test("the profile starts, a blocked app meets its blocking screen, and the app stops it", async () => {
  await tap("homeLauncherStart");
  await byId("startProfilePicker").getByText("Deep Work").waitFor(bound);
  await shoot("09-start-picker");
  await tap("pickerGo");
  await byId("homeLauncherActive").waitFor(bound);
  await shoot("10-session-running");

  const home = page.locator("#panel-home");
  const blocked = home.getByRole("button", { name: "Chatterbox", exact: true });
  await blocked.click(bound);
  const shield = page.locator("#shield");
  await shield.waitFor({ state: "visible", ...bound });
  await shoot("11-blocking-screen");
  await shield.getByRole("button").last().click();
  await shield.waitFor({ state: "hidden", ...bound });

  await tap("homeLauncherActive");
  const stop = byId("sessionStop");
  await stop.waitFor(bound);
  await shoot("12-active-session");
  assert.ok(await comesToRestInSight("sessionStop"), "the stop button is in sight on the session screen");
  await stop.click();
  await byId("homeLauncherStart").waitFor(bound);
  await shoot("13-session-stopped");
  await blocked.click();
  await screen.locator('[data-identifier="homeLauncherStart"]').waitFor(bound);
  assert.equal(await shield.isVisible(), false, "once stopped the app opens without a shield");
});
