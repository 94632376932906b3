// The running session of the real program in headless Chromium: its screen counting, a break
// taken and ended with the hold-to-confirm button held down as a finger would, an emergency
// unblock behind the break-glass pane, and a pause started with a code that ends by itself and
// then with the session. Light and dark.

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { openHome, shot, byId, openMenuItem, advanceClock, startFromLauncher, tapUntil, wait } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// Holds the pill down as a finger does. The phone's clock is frozen, so once the program has
// felt the finger (the pill shrinks) the phone's time is moved past the hold's 0.8 s while the
// finger stays down; the action has run when the pill springs back, still under the finger.
// `picture` names a photograph of the pill while it is held.
//
// A frame may move the pill between reading where it is and pressing there, and a press that
// misses it is never felt: the finger is lifted and put down where the pill is now until the
// page saw it land on the pill. A press that landed is never lifted, however slow the program
// is to show it: that would end the hold.
async function hold(page, phone, screen, identifier, picture) {
  const pill = byId(screen, identifier);
  const pressed = pill.locator('[style*="scale(0.95"]').first();
  const deadline = Date.now() + wait.timeout;
  for (;;) {
    const box = await pill.locator('[data-gesture="drag"]').first().boundingBox(wait);
    await page.evaluate((id) => {
      window.__pressLanded = false;
      document.addEventListener("pointerdown", (event) => {
        window.__pressLanded = !!event.target.closest(`[data-identifier="${id}"]`);
      }, { capture: true, once: true });
    }, identifier);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    if (await page.evaluate(() => window.__pressLanded)) break;
    await page.mouse.up();
    if (Date.now() > deadline) throw new Error(`no press landed on ${identifier}`);
  }
  await pressed.waitFor(wait);
  if (picture) await shot(page, picture);
  advanceClock(phone, 1);
  await pressed.waitFor({ state: "detached", ...wait });
  await page.mouse.up();
}

// Waits for `shown`; the first notification the program schedules asks for permission first,
// which is granted.
async function afterAnyPrompt(page, shown) {
  const allow = page.locator("#system-prompt").getByRole("button", { name: "Allow", exact: true });
  await allow.or(shown).first().waitFor(wait);
  if (await allow.isVisible()) await allow.click();
  await shown.waitFor(wait);
}

// Moves a sheet's grabber `dy` pixels down (up when negative) as a finger does.
async function dragGrabber(page, sheet, dy) {
  const box = await sheet.locator(".grabber").boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2 + dy, { steps: 12 });
  await page.mouse.up();
}

// Drags the top sheet's grabber up as a finger does, until the program draws the sheet at its
// tallest detent with `content` wholly inside it; the sheet stays there while the screen
// redraws. A tap on the grabber then takes it down to its shortest detent and a second one
// back up.
async function raiseSheet(page, phone, screen, content) {
  const sheet = screen.locator(".sheet").last();
  const heights = JSON.parse(await sheet.getAttribute("data-detent-heights"));
  const [shortest, tallest] = [Math.min(...heights), Math.max(...heights)];
  // As the program draws it: the page writes the height of a sheet under the finger with a
  // space after the colon, the program's frames without.
  const node = await sheet.getAttribute("data-node");
  const drawnAt = (height) =>
    screen.locator(`.sheet[data-node="${node}"][style="height:${height}px;"]`).waitFor(wait);
  await drawnAt(shortest);
  await dragGrabber(page, sheet, -(tallest - shortest) * 0.7);
  await drawnAt(tallest);

  // The running session redraws its screen as its time counts.
  const time = byId(screen, "sessionTime");
  const before = await time.textContent();
  advanceClock(phone, 2);
  await time.filter({ hasNotText: before }).waitFor(wait);
  await drawnAt(tallest);
  const inside = await sheet.boundingBox();
  const shown = await content.boundingBox();
  const glass = await screen.boundingBox();
  const bottom = Math.min(inside.y + inside.height, glass.y + glass.height);
  if (shown.y < inside.y || shown.y + shown.height > bottom)
    throw new Error(`the content is cut off: ${JSON.stringify({ shown, inside, glass })}`);

  const grabber = sheet.locator(".grabber");
  await grabber.click();
  await drawnAt(shortest);
  await grabber.click();
  await drawnAt(tallest);
}

for (const scheme of ["light", "dark"]) {
  test(`a running session counts, takes and ends a break, and ends by an emergency unblock (${scheme})`,
    async () => {
      const { phone, page, screen } = await openHome(scheme);
      phones.push(phone);
      await startFromLauncher(screen, screen.getByLabel("Active Profile Deep Work"));
      await tapUntil(screen.getByLabel("Active Profile Deep Work").first(), byId(screen, "activeSession"));
      advanceClock(phone, 65);
      await byId(screen, "sessionTime").getByText("00:01:05").waitFor(wait);
      await shot(page, `session-running-${scheme}.png`);

      await hold(page, phone, screen, "sessionBreak", `session-break-held-${scheme}.png`);
      await afterAnyPrompt(page, byId(screen, "sessionState").getByText("On a Break"));
      await screen.getByText("Hold to Stop Break").waitFor(wait);
      await shot(page, `session-break-${scheme}.png`);
      await hold(page, phone, screen, "sessionBreak");
      await byId(screen, "sessionState").waitFor({ state: "detached", ...wait });

      await byId(screen, "sessionEmergency").getByText("Emergency").click();
      await screen.getByText("Emergency Access").waitFor(wait);
      await screen.getByText("3 unblocks left").waitFor(wait);
      await shot(page, `session-emergency-${scheme}.png`);
      // Pulled down well below its shortest detent the sheet closes, and opens again.
      await dragGrabber(page, screen.locator(".sheet").last(), 250);
      await screen.getByText("Emergency Access").waitFor({ state: "detached", ...wait });
      await byId(screen, "sessionEmergency").getByText("Emergency").click();
      await screen.getByText("3 unblocks left").waitFor(wait);
      const pane = byId(screen, "breakGlass.pane").locator("[data-gesture]").first();
      await raiseSheet(page, phone, screen, pane);
      await shot(page, `session-emergency-raised-${scheme}.png`);
      // Three taps crack the glass, each where it lands. A press the sheet moved away from the
      // pane as it settled cracks nothing and is made again.
      const glass = byId(screen, "breakGlass.pane");
      const cracks = () => glass.locator("path").count();
      for (let i = 0; i < 3; i++) {
        const before = await cracks();
        const tapped = Date.now() + wait.timeout;
        while ((await cracks()) === before) {
          if (Date.now() > tapped) throw new Error(`tap ${i + 1} never cracked the glass`);
          await pane.click({ position: { x: 40 + 60 * i, y: 20 }, timeout: 5000 }).catch(() => {});
          for (let poll = 0; poll < 25 && (await cracks()) === before; poll++) await page.waitForTimeout(200);
        }
      }
      // Each crack is stroked twice: a line with rounded caps and joins, then a finer one with
      // butt caps and mitre joins; both keep the platform's mitre limit of 10.
      const strokes = await glass.evaluate((el) => [...el.querySelectorAll("svg.canvas path")].map((p) => {
        const style = getComputedStyle(p);
        return [p.getAttribute("stroke-width"), style.strokeLinecap, style.strokeLinejoin, style.strokeMiterlimit];
      }));
      assert.ok(strokes.length > 0, "the cracks are drawn");
      for (const [width, cap, join, limit] of strokes) {
        assert.deepEqual([cap, join, limit], width === "0.8" ? ["round", "round", "10"] : ["butt", "miter", "10"],
          `a crack stroke ${width} wide`);
      }
      // The pane falls apart over a moment of the phone's (frozen) clock, which is moved on
      // until it has.
      const until = Date.now() + wait.timeout;
      while (await glass.count() > 0) {
        if (Date.now() > until) throw new Error("the glass never shattered");
        advanceClock(phone, 1);
        await glass.waitFor({ state: "detached", timeout: 1000 }).catch(() => {});
      }
      await screen.getByText("Emergency Unblock").click();
      await byId(screen, "homeLauncherStart").waitFor(wait);
      await byId(screen, "activeSession").waitFor({ state: "detached", ...wait });
    });
}

// The monitor has run for a pause's interval boundary `callback` (the page lists its runs among
// its notices).
async function monitorRan(page, callback) {
  await page.locator("#notices li")
    .filter({ hasText: new RegExp(`${callback} PauseScheduleActivity.*ran`) })
    .first().waitFor(wait);
}

// The phone's time moves on a second at a time until `shown` is (the monitor's run for a
// boundary is not told apart from an earlier one among the page's notices).
async function secondsUntil(phone, shown) {
  const until = Date.now() + wait.timeout;
  while (!(await shown.isVisible())) {
    if (Date.now() > until) throw new Error("never shown while the phone's time moved on");
    advanceClock(phone, 1);
    await shown.waitFor({ timeout: 1000 }).catch(() => {});
  }
}

// Shows a code to the scanner the session screen opened.
async function showCode(page, heading) {
  const camera = page.locator("#panel-camera");
  await camera.getByText("Murvi's scanner is open", { exact: false }).waitFor(wait);
  await page.locator("#screen").getByText(heading).waitFor(wait);
  await page.fill("#scan-text", "pause-card");
  await camera.getByRole("button", { name: "Show to camera" }).click();
  await camera.getByText("No scanner is open.").waitFor(wait);
}

for (const scheme of ["light", "dark"]) {
  test(`a pause started with a code shows Paused, ends by itself, and ends with the session (${scheme})`,
    async () => {
      const { phone, page, screen } = await openHome(scheme);
      phones.push(phone);
      await openMenuItem(screen, "Focus Pause", "Start", screen.getByLabel("Active Profile Focus Pause"));
      await tapUntil(screen.getByLabel("Active Profile Focus Pause").first(), byId(screen, "activeSession"));
      const stop = byId(screen, "sessionStop");
      await stop.getByText("Pause", { exact: true }).waitFor(wait);

      // The pause begins when the monitor starts its interval; the screen follows on its next
      // second.
      await stop.getByText("Pause", { exact: true }).click();
      await showCode(page, "Scan to pause");
      await monitorRan(page, "intervalDidStart");
      advanceClock(phone, 1);
      await byId(screen, "sessionState").getByText("Paused").waitFor(wait);
      await stop.getByText("End", { exact: true }).waitFor(wait);
      await byId(screen, "sessionTime").getByText("00:14:59").waitFor(wait);
      await shot(page, `session-paused-${scheme}.png`);

      // Its fifteen minutes pass and the session runs again: the monitor ends the pause at its
      // boundary, or the program catches up on it at its next tick, whichever runs first.
      advanceClock(phone, 15 * 60);
      await secondsUntil(phone, stop.getByText("Pause", { exact: true }));
      await byId(screen, "sessionState").waitFor({ state: "detached", ...wait });
      await stop.getByText("Pause", { exact: true }).waitFor(wait);
      await shot(page, `session-pause-over-${scheme}.png`);

      // A second pause, ended with the session.
      await stop.getByText("Pause", { exact: true }).click();
      await showCode(page, "Scan to pause");
      await secondsUntil(phone, stop.getByText("End", { exact: true }));
      await stop.getByText("End", { exact: true }).click();
      await showCode(page, "Scan to stop");
      await byId(screen, "activeSession").waitFor({ state: "detached", ...wait });
      await byId(screen, "homeLauncherStart").waitFor(wait);
    });
}
