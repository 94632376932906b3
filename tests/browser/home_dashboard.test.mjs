// The home dashboard of the real program in headless Chromium, as a new user meets it on a
// phone whose store already holds profiles and four weeks of focus: the introduction, the
// dashboard with its alerts and activity card, starting and stopping from the launcher and
// from the list, a QR-code profile started by a code shown to the camera, a timer profile
// started through its duration sheet, and the activity card's three charts. Light and dark.

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { openHome, shot, byId, openMenuItem, advanceClock, tapUntil, wait } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

async function open(scheme) {
  const opened = await openHome(scheme);
  phones.push(opened.phone);
  return opened;
}

// In dark appearance a sheet is drawn on a lighter grey than the window under it, so that its
// edge shows.
async function sheetStandsOut(page, scheme) {
  if (scheme !== "dark") return;
  const [sheet, window] = await page.evaluate(() => {
    for (const ui of document.querySelectorAll("#screen .murvi-ui.light")) ui.classList.replace("light", "dark");
    const background = (el) => getComputedStyle(el).backgroundColor;
    return [background(document.querySelector("#screen .sheet")), background(document.querySelector("#screen .murvi-ui"))];
  });
  assert.notEqual(sheet, window, "the sheet has the window's colour");
}

for (const scheme of ["light", "dark"]) {
  test(`the dashboard starts and stops profiles from the launcher, the list, the camera and a sheet (${scheme})`,
    async () => {
      const { phone, page, screen } = await open(scheme);
      await screen.getByText("Schedule needs repair").waitFor(wait);
      await screen.getByText("Activity").waitFor(wait);
      await shot(page, `home-dashboard-${scheme}.png`);
      // The alert's title shrinks until it fits its two lines, rather than being cut.
      const title = screen.getByText("Schedule needs repair");
      const fit = await title.evaluate((text) => {
        const lines = text.closest(".clamp");
        return { cut: lines.scrollHeight > lines.clientHeight + 0.5 || lines.scrollWidth > lines.clientWidth + 0.5,
          zoom: Number(lines.style.zoom || 1) };
      });
      assert.equal(fit.cut, false, "the title is cut");
      assert.ok(fit.zoom >= 0.82, `shrunk below its minimum: ${fit.zoom}`);

      // The launcher: pick a profile, Go, and the running card counts.
      await tapUntil(byId(screen, "homeLauncherStart"), screen.getByText("Go", { exact: true }), "visible");
      await shot(page, `home-start-picker-${scheme}.png`);
      await tapUntil(screen.getByLabel("Start selected profile").first(), screen.getByLabel("Active Profile Deep Work"));
      advanceClock(phone, 754);
      await screen.getByText("00:12:34").waitFor(wait);
      await shot(page, `home-launcher-running-${scheme}.png`);

      // Stopped from the list's menu.
      await openMenuItem(screen, "Deep Work", "Stop", byId(screen, "homeLauncherStart"));

      // A QR-code profile asks the camera; the code shown to it starts the session.
      const camera = page.locator("#panel-camera");
      const scanner = camera.getByText("Murvi's scanner is open", { exact: false });
      await openMenuItem(screen, "Reading", "Start", scanner);
      await shot(page, `home-qr-scanner-${scheme}.png`);
      await page.fill("#scan-text", "reading-card");
      await camera.getByRole("button", { name: "Show to camera" }).click();
      await screen.getByLabel("Active Profile Reading").waitFor(wait);
      await camera.getByText("No scanner is open.").waitFor(wait);
      await openMenuItem(screen, "Reading", "Stop", scanner);
      await page.fill("#scan-text", "reading-card");
      await camera.getByRole("button", { name: "Show to camera" }).click();
      await byId(screen, "homeLauncherStart").waitFor(wait);

      // A timer profile asks for its length first.
      await openMenuItem(screen, "Workout", "Start", byId(screen, "timerAction"));
      await shot(page, `home-timer-sheet-${scheme}.png`);
      await sheetStandsOut(page, scheme);
      await byId(screen, "timerAction").click();
      await screen.getByLabel("Active Profile Workout").waitFor(wait);
      await openMenuItem(screen, "Workout", "Stop", byId(screen, "homeLauncherStart"));
    });

  test(`the activity card shows its three charts and lists a chosen day (${scheme})`, async () => {
    const { page, screen } = await open(scheme);
    const day = screen.locator('[data-identifier^="heatmapDay."]').nth(24);
    await day.click();
    await byId(screen, "profileActivityList").waitFor(wait);
    await shot(page, `home-activity-heatmap-${scheme}.png`);
    for (const [type, name] of [["Weekly View", "weekly"], ["Monthly View", "monthly"], ["4 Week Activity", "heatmap"]]) {
      await byId(screen, "activityManage").getByText("Manage").click();
      await byId(screen, `chartType.${type}`).click();
      await byId(screen, "chartConfigurationDone").click();
      await byId(screen, "chartConfiguration").waitFor({ state: "detached", ...wait });
      if (name !== "heatmap") await shot(page, `home-activity-${name}-${scheme}.png`);
    }
    await byId(screen, "fourWeekHeatmap").waitFor(wait);
    assert.ok(await screen.getByText("Activity").count() > 0);
  });
}
