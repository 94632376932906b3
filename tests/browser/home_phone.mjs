// The real program on a phone seeded with the home screen's profiles and four weeks of focus,
// past its introduction, and the small helpers the home and session page tests share.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts, bound, byId, actUntil, passIntroduction, setAppearance, tapNode, tapUntil } from "./phone.mjs";

export { byId, tapNode, tapUntil };
export const wait = bound;

// The real program on a fresh phone, past its introduction; `seeded` fills the store first.
// { phone, page, screen }; the caller closes `phone`.
export async function openHome(colorScheme, { seeded = true, seedArgs = [], moreProfiles = 0 } = {}) {
  const extensions = ["MurviDeviceMonitor", "MurviShieldConfig", "MurviShieldAction", "MurviWidgetExtension"];
  const phone = await startPhone("murvi", {
    colorScheme,
    programs: extensions.filter((p) => fs.existsSync(path.join(process.env.MURVI_BIN_DIR, p))),
  });
  try {
    if (seeded) {
      execFileSync(path.join(phone.binDir, "home_page_seed"),
        [phone.device, ...seedArgs, ...(moreProfiles ? [String(moreProfiles)] : [])]);
    }
    const { page } = phone;
    await page.goto(phone.address);
    const screen = page.locator("#screen");
    // The phone itself draws dark for a dark run, from its first frame.
    if (colorScheme === "dark") await setAppearance(page, "dark");
    await passIntroduction(page);
    await screen.locator(seeded ? '[data-identifier="homeLauncherStart"]' : '[data-identifier="welcome"]')
      .first().waitFor(wait);
    return { phone, page, screen };
  } catch (error) {
    await phone.close();
    throw error;
  }
}

// A picture of the phone as it is drawn (dark on a phone opened dark).
export async function shot(page, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  await page.locator(".phone").screenshot({ path: path.join(artifacts, name) });
}

// Scrolls the list in `screen` down, as a user does, until `locator` is built and in view: a
// lazy list builds the rows near what the phone shows and those a scroll brings. A row found
// is not yet a row that stays: the first frame of a list builds rows from an estimate of what
// it shows, and lets go of those below the fold once the page says what it does show; only a
// row in view is built for as long as it is. The row is therefore brought into view until it
// is there in a frame of its own.
export async function scrollToRow(screen, locator) {
  const until = Date.now() + wait.timeout;
  for (;;) {
    if ((await locator.count()) > 0) {
      await locator.first().scrollIntoViewIfNeeded({ timeout: 2000 }).catch(() => {});
      if (await shownInItsList(locator.first())) return;
    } else {
      const moved = await screen.locator("[data-lazy-node]").first().evaluate((stack) => {
        let a = stack.parentElement;
        while (a && getComputedStyle(a).overflowY !== "auto") a = a.parentElement;
        if (!a) return false;
        const before = a.scrollTop;
        a.scrollTop += a.clientHeight * 0.4;
        return a.scrollTop !== before;
      }).catch(() => false);
      await locator.first().waitFor({ state: "attached", timeout: moved ? 2000 : 500 }).catch(() => {});
    }
    if (Date.now() > until) throw new Error(`${locator} was never built in view`);
  }
}

// Whether the element's drawn box meets what its scrolling list shows. Elements that carry
// only attributes have no box of their own: the first one inside with a size stands for them.
function shownInItsList(locator) {
  return locator.evaluate((el) => {
    const sized = (e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0; };
    let box = el;
    while (box && !sized(box)) box = [...box.children].find((c) => sized(c) || c.children.length) || null;
    if (!box) return false;
    let scroller = el.parentElement;
    while (scroller && !["auto", "scroll"].includes(getComputedStyle(scroller).overflowY)) {
      scroller = scroller.parentElement;
    }
    const r = box.getBoundingClientRect();
    const view = scroller ? scroller.getBoundingClientRect() : { top: 0, bottom: innerHeight };
    return r.bottom > view.top && r.top < view.bottom;
  }, null, { timeout: 2000 }).catch(() => false);
}

// Taps a row of a lazy list until `result` shows, bringing the row into view before each tap:
// a frame that lands meanwhile may let it go, and no later frame builds it again unless it is
// shown.
export const tapRowUntil = (screen, row, result, state) =>
  actUntil(async () => {
    await scrollToRow(screen, row);
    await tapNode(row.first(), { timeout: 5000 });
  }, result, state);

// Chooses `item` in a profile row's menu until `effect` shows. A redraw can replace the menu
// as it opens or as it is clicked; the item is looked up afresh each round, and once chosen it
// is gone from the menu (Start becomes Stop), so a late effect never makes a second choice.
// The menu and its item are tapped on their nodes: the row's menu sits just above the launcher,
// which grows over it as a session starts, and a press at the menu's point would open the
// session instead.
export async function openMenuItem(screen, profileName, item, effect) {
  const row = screen.getByLabel(`More actions for ${profileName}`);
  const menu = row.first().locator("details.menu");
  const entry = menu.getByText(item, { exact: true });
  const until = Date.now() + wait.timeout;
  while (!(await effect.isVisible())) {
    if (Date.now() > until) throw new Error(`choosing ${item} for ${profileName} never showed its effect`);
    // Each round: a frame may have let the row go while it was out of view.
    await scrollToRow(screen, row);
    if ((await entry.count()) > 0) {
      if (!(await menu.evaluate((details) => details.open))) {
        await tapNode(menu.locator("summary"));
        await entry.waitFor({ state: "visible", timeout: 5000 }).catch(() => {});
      }
      if (await entry.isVisible()) await tapNode(entry, { timeout: 2000 }).catch(() => {});
    }
    await effect.waitFor({ state: "visible", timeout: 5000 }).catch(() => {});
  }
}

// Starts the profile the launcher's picker has chosen, from the home screen, until `started`
// shows. The picker slides in as the launcher is tapped, and its Go is tapped on its node.
export async function startFromLauncher(screen, started) {
  await tapUntil(byId(screen, "homeLauncherStart"), screen.getByLabel("Start selected profile"), "visible");
  await tapUntil(screen.getByLabel("Start selected profile").first(), started, "visible");
}

export function advanceClock(phone, seconds) {
  execFileSync(phone.murviDevice, ["--device", phone.device, "clock", "advance", String(seconds)]);
}
