// What must fit where a user looks, in the real program on the phone page: the running
// launcher's time inside its card, the emergency unblock inside its sheet at the sheet's
// shortest height, and the phone page with its widgets in a narrow window without sideways
// scrolling. Light and dark.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/phone_fit.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { openHome, shot, byId, startFromLauncher, tapUntil, advanceClock, wait } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// Where a node is drawn: the boxes of it and all it holds (a node that only carries the
// program's identifier draws no box of its own).
const drawnBox = (locator) => locator.first().evaluate((node) => {
  let [left, top, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
  for (const el of [node, ...node.querySelectorAll("*")]) {
    const r = el.getBoundingClientRect();
    if (!r.width || !r.height) continue;
    [left, top] = [Math.min(left, r.left), Math.min(top, r.top)];
    [right, bottom] = [Math.max(right, r.right), Math.max(bottom, r.bottom)];
  }
  return { x: left, y: top, width: right - left, height: bottom - top };
}, null, wait);

// How far `inner` lies inside `outer` on each side (negative: out of it).
async function margins(inner, outer) {
  const a = await drawnBox(inner);
  const b = await drawnBox(outer);
  return { left: a.x - b.x, right: b.x + b.width - (a.x + a.width),
    top: a.y - b.y, bottom: b.y + b.height - (a.y + a.height) };
}

// The page draws after the program's frame and plays its own transitions (a sheet slides in),
// so a measure is taken again until it holds, within the shared bound; the last one is what
// the assertion then reports.
async function settled(measure, holds) {
  const until = Date.now() + wait.timeout;
  let last = await measure();
  while (!holds(last) && Date.now() < until) {
    await new Promise((resolve) => setTimeout(resolve, 250));
    last = await measure();
  }
  return last;
}

for (const scheme of ["light", "dark"]) {
  test(`the launcher's time and the emergency unblock fit where they are shown (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme);
    phones.push(phone);
    const card = byId(screen, "homeLauncherActive");
    await startFromLauncher(screen, card);
    // The longest time a day's session shows.
    advanceClock(phone, 23 * 3600 + 59 * 60 + 59);
    const time = byId(screen, "homeLauncherTime");
    await time.getByText("23:59:59").waitFor(wait);
    const around = await settled(() => margins(time, card), (m) => m.right >= 12);
    assert.ok(around.right >= 12, `the time is ${around.right}px from the card's edge: ${JSON.stringify([await drawnBox(time), await drawnBox(card)])}`);
    await shot(page, `fit-launcher-${scheme}.png`);

    await tapUntil(card, byId(screen, "activeSession"));
    await tapUntil(byId(screen, "sessionEmergency").getByText("Emergency"),
      screen.getByText("3 unblocks left"), "visible");
    const sheet = screen.locator(".sheet").last();
    const heights = JSON.parse(await sheet.getAttribute("data-detent-heights"));
    const shortest = Math.min(...heights);
    await screen.locator(`.sheet[style="height:${shortest}px;"]`).last().waitFor(wait);
    const pane = byId(screen, "emergencyGlass");
    const inSheet = await settled(() => margins(pane, sheet), (m) => m.bottom >= 0);
    assert.ok(inSheet.bottom >= 0, `the unblock is ${-inSheet.bottom}px below the sheet's fold`);
    const scrolled = await sheet.locator('[data-identifier="emergencyAccess"]').first()
      .evaluate((node) => (node.closest(".scroll") || node).scrollTop);
    assert.equal(scrolled, 0);
    await shot(page, `fit-emergency-${scheme}.png`);

    // A narrow window: the page, its widgets included, scrolls only up and down.
    await page.setViewportSize({ width: 360, height: 800 });
    await page.locator(".widget-cell.systemMedium .widget-face").first().waitFor(wait);
    const wide = await settled(() => page.evaluate(() => ({
      page: document.documentElement.scrollWidth, window: document.documentElement.clientWidth })),
    (w) => w.page <= w.window);
    assert.ok(wide.page <= wide.window, `the page is ${wide.page}px wide in a ${wide.window}px window`);
  });
}
