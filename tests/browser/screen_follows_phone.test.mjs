// The screen shows what the phone's other programs did, without any reload: a session a
// schedule starts and ends while the home screen is open (the clock moved from the page's own
// clock panel), and a pause the monitor begins once a code was shown, with the clock standing
// still. Light and dark.

import { test, after } from "node:test";
import { openHome, shot, byId, openMenuItem, tapUntil, wait } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// Moves the phone's time on by `hours` with the clock panel's "+1 hour", as a user would.
async function advanceHoursFromPage(page, hours) {
  const clock = page.locator("#clock-now");
  for (let i = 0; i < hours; i++) {
    const before = await clock.textContent();
    await page.getByRole("button", { name: "+1 hour", exact: true }).click();
    await clock.filter({ hasNotText: before }).waitFor(wait);
  }
}

for (const scheme of ["light", "dark"]) {
  test(`a session a schedule starts and ends shows on the open home screen (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme);
    phones.push(phone);
    // Evening's schedule (Mondays 18:00 to 22:00) is saved but not monitored: the alert's
    // repair registers it with the phone.
    await tapUntil(screen.getByText("Schedule needs repair").first(), byId(screen, "homeAlertPrimary"), "visible");
    await tapUntil(byId(screen, "homeAlertPrimary"), screen.getByText("Schedule needs repair"), "detached");

    // Monday 09:00 to 18:00: the monitor starts the session, and the screen shows it.
    await advanceHoursFromPage(page, 9);
    await screen.getByLabel("Active Profile Evening").first().waitFor(wait);
    await shot(page, `follows-schedule-running-${scheme}.png`);

    // 22:00: the monitor ends it, and the screen offers a start again.
    await advanceHoursFromPage(page, 4);
    await screen.getByLabel("Active Profile Evening").first().waitFor({ state: "detached", ...wait });
    await byId(screen, "homeLauncherStart").waitFor(wait);
  });
}

// The monitor has run for a pause's interval boundary `callback` (the page lists its runs among
// its notices).
async function monitorRan(page, callback) {
  await page.locator("#notices li")
    .filter({ hasText: new RegExp(`${callback} PauseScheduleActivity.*ran`) })
    .first().waitFor(wait);
}

test("a pause started with a code shows Paused while the clock stands still", async () => {
  const { phone, page, screen } = await openHome("light");
  phones.push(phone);
  await openMenuItem(screen, "Focus Pause", "Start", screen.getByLabel("Active Profile Focus Pause"));
  await tapUntil(screen.getByLabel("Active Profile Focus Pause").first(), byId(screen, "activeSession"));
  const stop = byId(screen, "sessionStop");
  await stop.getByText("Pause", { exact: true }).click();
  const camera = page.locator("#panel-camera");
  await camera.getByText("Murvi's scanner is open", { exact: false }).waitFor(wait);
  await page.fill("#scan-text", "pause-card");
  await camera.getByRole("button", { name: "Show to camera" }).click();

  // The monitor writes the pause after the session screen heard of it; nothing moves the
  // clock, and the screen shows it all the same.
  await monitorRan(page, "intervalDidStart");
  await byId(screen, "sessionState").getByText("Paused").waitFor(wait);
  await stop.getByText("End", { exact: true }).waitFor(wait);
  await shot(page, "follows-pause-light.png");
});
