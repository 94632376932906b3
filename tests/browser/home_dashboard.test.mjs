// The home dashboard of the real program in headless Chromium, as a new user meets it on a
// phone whose store already holds profiles and four weeks of focus: the introduction, the
// dashboard with its alerts and activity card, starting and stopping from the launcher and
// from the list, a QR-code profile started by a code shown to the camera, a timer profile
// started through its duration sheet, and the activity card's three charts. Light and dark.

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts } from "./phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

const wait = { timeout: 30000 };

// The real program on a seeded phone, past its introduction.
async function openHome(colorScheme) {
  const phone = await startPhone("murvi", {
    colorScheme,
    programs: ["MurviDeviceMonitor", "MurviShieldConfig", "MurviShieldAction", "MurviWidgetExtension"]
      .filter((p) => fs.existsSync(path.join(process.env.MURVI_BIN_DIR, p))),
  });
  phones.push(phone);
  execFileSync(path.join(phone.binDir, "home_page_seed"), [phone.device]);
  const { page } = phone;
  await page.goto(phone.address);
  const screen = page.locator("#screen");
  await screen.getByText("Continue").first().waitFor(wait);
  await screen.getByText("Continue").first().click();
  const prompt = page.locator("#system-prompt");
  await prompt.getByRole("button", { name: "Continue" }).click(wait);
  await screen.getByText("Deep Work").first().waitFor(wait);
  return { phone, page, screen };
}

// The phone draws the app in the light palette; a dark picture switches the drawn frame to the
// stylesheet's dark palette just before it is taken.
async function shot(page, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  if (name.includes("-dark")) {
    await page.evaluate(() => {
      for (const ui of document.querySelectorAll(".murvi-ui.light")) ui.classList.replace("light", "dark");
      document.querySelector(".phone").classList.add("dark-screen");
    });
  }
  await page.locator(".phone").screenshot({ path: path.join(artifacts, name) });
}

// The element a test taps, by the identifier the program gave it.
function byId(screen, identifier) {
  return screen.locator(`[data-identifier="${identifier}"]`).first();
}

async function openMenuItem(screen, profileName, item) {
  const menu = screen.getByLabel(`More actions for ${profileName}`).first().locator("details.menu");
  // The page keeps a menu open across redraws: open it only when it is closed.
  if (!(await menu.evaluate((details) => details.open))) await menu.locator("summary").click();
  // The menu opens with an animation; its item is clicked once shown, where it lands.
  const entry = menu.getByText(item, { exact: true });
  await entry.waitFor({ state: "visible", ...wait });
  await entry.click({ force: true });
}

for (const scheme of ["light", "dark"]) {
  test(`the dashboard starts and stops profiles from the launcher, the list, the camera and a sheet (${scheme})`,
    async () => {
      const { phone, page, screen } = await openHome(scheme);
      await screen.getByText("Schedule needs repair").waitFor(wait);
      await screen.getByText("Activity").waitFor(wait);
      await shot(page, `home-dashboard-${scheme}.png`);

      // The launcher: pick a profile, Go, and the running card counts.
      await byId(screen, "home-launcher-start").click();
      await screen.getByText("Go", { exact: true }).waitFor(wait);
      await shot(page, `home-start-picker-${scheme}.png`);
      await screen.getByLabel("Start selected profile").click();
      await screen.getByLabel("Active Profile Deep Work").waitFor(wait);
      execFileSync(phone.murviDevice, ["--device", phone.device, "clock", "advance", "754"]);
      await screen.getByText("00:12:34").waitFor(wait);
      await shot(page, `home-launcher-running-${scheme}.png`);

      // Stopped from the list's menu.
      await openMenuItem(screen, "Deep Work", "Stop");
      await byId(screen, "home-launcher-start").waitFor(wait);

      // A QR-code profile asks the camera; the code shown to it starts the session.
      await openMenuItem(screen, "Reading", "Start");
      const camera = page.locator("#panel-camera");
      await camera.getByText("Murvi's scanner is open", { exact: false }).waitFor(wait);
      await shot(page, `home-qr-scanner-${scheme}.png`);
      await page.fill("#scan-text", "reading-card");
      await camera.getByRole("button", { name: "Show to camera" }).click();
      await screen.getByLabel("Active Profile Reading").waitFor(wait);
      await openMenuItem(screen, "Reading", "Stop");
      await camera.getByText("Murvi's scanner is open", { exact: false }).waitFor(wait);
      await page.fill("#scan-text", "reading-card");
      await camera.getByRole("button", { name: "Show to camera" }).click();
      await byId(screen, "home-launcher-start").waitFor(wait);

      // A timer profile asks for its length first.
      await openMenuItem(screen, "Workout", "Start");
      await byId(screen, "timerAction").waitFor(wait);
      await shot(page, `home-timer-sheet-${scheme}.png`);
      await byId(screen, "timerAction").click();
      await screen.getByLabel("Active Profile Workout").waitFor(wait);
      await openMenuItem(screen, "Workout", "Stop");
      await byId(screen, "home-launcher-start").waitFor(wait);
    });

  test(`the activity card shows its three charts and lists a chosen day (${scheme})`, async () => {
    const { page, screen } = await openHome(scheme);
    const day = screen.locator('[data-identifier^="heatmap-day-"]').nth(24);
    await day.click();
    await byId(screen, "profile-activity-list").waitFor(wait);
    await shot(page, `home-activity-heatmap-${scheme}.png`);
    for (const [type, name] of [["Weekly View", "weekly"], ["Monthly View", "monthly"], ["4 Week Activity", "heatmap"]]) {
      await byId(screen, "activity-manage").getByText("Manage").click();
      await byId(screen, `chart-type-${type}`).click();
      await byId(screen, "chart-configuration-done").click();
      await byId(screen, "chart-configuration").waitFor({ state: "detached", ...wait });
      if (name !== "heatmap") await shot(page, `home-activity-${name}-${scheme}.png`);
    }
    await byId(screen, "four-week-heatmap").waitFor(wait);
    assert.ok(await screen.getByText("Activity").count() > 0);
  });
}
