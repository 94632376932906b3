// Every lazy list of the real program, at 60 and at 1,000 profiles, in headless Chromium with its
// CPU slowed five times: a list the user leaves alone never moves, and a tap selects the row
// that was under the pointer when it landed, right after a scroll and while the program is
// rebuilding the rows. The start picker then starts the profile it checked.

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { openHome, shot, wait, byId, tapUntil } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// The home page seed has five profiles of its own; the rest are "Extra N".
const kSeeded = 5;
const kStill = 3000; // how long a list left alone is watched, in ms

// Each lazy list: how to bring it up, where its rows are, and whether the program is told of the
// test's taps (a tap on a home or Profiles row opens its editor over the list; the page's input
// is checked and kept from the program there, so that the list stays for the next tap).
const lists = [
  {
    name: "start picker",
    open: async (screen) => {
      await tapUntil(byId(screen, "homeLauncherStart"), screen.getByLabel("Start selected profile"), "visible");
    },
    rows: '[data-identifier^="pickerRow."]',
    within: ".sheet",
    tapsReachProgram: true,
  },
  {
    name: "home list",
    open: async () => {},
    rows: '[data-identifier^="profileRow."]',
    within: null,
    tapsReachProgram: false,
  },
  {
    name: "Profiles sheet",
    open: async (screen) => {
      await tapUntil(byId(screen, "homeProfilesManage"), byId(screen, "profilesClose"), "visible");
    },
    rows: '[data-identifier^="profileRow."]',
    within: ".sheet",
    tapsReachProgram: false,
  },
];

// Runs in the page: the list's rows, its scroller and what it shows.
function pageHelpers() {
  return `
    const rowsOf = (sel, within) => {
      const scope = within ? [...document.querySelectorAll("#screen " + within)].at(-1) : document.querySelector("#screen");
      return scope ? [...scope.querySelectorAll(sel)] : [];
    };
    const scrollerOf = (el) => {
      for (let a = el.parentElement; a; a = a.parentElement) {
        const o = getComputedStyle(a).overflowY;
        if (o === "auto" || o === "scroll") return a;
      }
      return null;
    };
    // A row's box: that of the element under its mark when the mark only carries styles.
    const boxOf = (row) => {
      let e = row;
      while (e.firstElementChild && getComputedStyle(e).display === "contents") e = e.firstElementChild;
      return e.getBoundingClientRect();
    };
    const shown = (sel, within) => {
      const rows = rowsOf(sel, within);
      const scroller = rows.length ? scrollerOf(rows[0]) : null;
      if (!scroller) return null;
      const view = scroller.getBoundingClientRect();
      const inView = rows.filter((r) => {
        const b = boxOf(r);
        return b.height > 0 && b.top >= view.top && b.bottom <= view.bottom;
      });
      const gapInView = [...scroller.querySelectorAll(".lazy-gap")].some((g) => {
        const b = g.getBoundingClientRect();
        return b.height > 0 && b.bottom > view.top && b.top < view.bottom;
      });
      return { scroller, view, inView, gapInView };
    };
  `;
}

async function inPage(page, body, arg) {
  return page.evaluate(`(async (arg) => { ${pageHelpers()} ${body} })(${JSON.stringify(arg)})`);
}

// Scrolls the list by `share` of its height, as a finger would, and waits for the rows in view.
async function scrollList(page, list, share) {
  await inPage(page, `
    const s = shown(arg.rows, arg.within);
    s.scroller.scrollTop += s.scroller.clientHeight * arg.share;
  `, { ...list, share });
  await inPage(page, "window.shownList = shown;", list);
  await page.waitForFunction((l) => {
    const s = window.shownList(l.rows, l.within);
    return s && !s.gapInView && s.inView.length >= 2;
  }, { rows: list.rows, within: list.within }, { ...wait, polling: 100 });
}

// The list's scroll position and the place of each row in view, every frame for `ms`: what
// moved, if anything did.
async function watchStill(page, list, ms) {
  return inPage(page, `
    const s = shown(arg.rows, arg.within);
    const place = () => {
      const now = shown(arg.rows, arg.within);
      const rows = new Map(rowsOf(arg.rows, arg.within).map((r) => [r.dataset.identifier, boxOf(r).top]));
      return { top: now.scroller.scrollTop, rows };
    };
    const first = place();
    const watched = s.inView.map((r) => r.dataset.identifier);
    const moves = [];
    const until = performance.now() + arg.ms;
    while (performance.now() < until) {
      await new Promise((r) => requestAnimationFrame(r));
      const now = place();
      if (Math.abs(now.top - first.top) > 0.5) moves.push("scrollTop " + first.top + " -> " + now.top);
      for (const id of watched) {
        const was = first.rows.get(id), is = now.rows.get(id);
        if (is === undefined) moves.push(id + " let go");
        else if (Math.abs(is - was) > 0.5) moves.push(id + " moved " + (is - was) + " px");
      }
      if (moves.length) break;
    }
    return moves;
  `, { ...list, ms });
}

// The row the pointer came down on, by its identity, as the page had it then.
async function recordPressedRows(page, list) {
  await inPage(page, `
    window.pressedRows = [];
    window.addEventListener("pointerdown", (e) => {
      const row = e.target.closest(arg.rows);
      const control = e.target.closest("[data-node][data-action]");
      window.pressedRows.push(row ? { id: row.dataset.identifier, node: control && control.dataset.node } : null);
    }, true);
  `, list);
}

// A row in the middle of what the list shows: its identity and the point of its middle.
async function middleRow(page, list) {
  return inPage(page, `
    const s = shown(arg.rows, arg.within);
    const row = s.inView[Math.floor(s.inView.length / 2)];
    const b = boxOf(row);
    return { id: row.dataset.identifier, x: b.left + Math.min(b.width / 3, 80), y: b.top + b.height / 2 };
  `, list);
}

for (const total of [60, 1000]) {
  for (const list of lists) {
    test(`the ${list.name} with ${total} profiles stays still and takes each tap on the row tapped, CPU slowed`, async () => {
      const { phone, page, screen } = await openHome("light", { moreProfiles: total - kSeeded });
      phones.push(phone);
      await list.open(screen);
      await page.locator(`#screen ${list.within || ""} ${list.rows}`).first().waitFor(wait);
      const cdp = await page.context().newCDPSession(page);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 5 });
      await recordPressedRows(page, list);

      // The page's taps, in order; a held report waits for the test to let it go.
      const inputs = [];
      let holdReports = null;
      await page.route("**/api/input", async (route) => {
        const input = route.request().postDataJSON();
        if (input.action === "visibleRect" && holdReports) {
          holdReports.count++;
          await holdReports.held;
        }
        if (input.action !== "tap") return route.continue();
        inputs.push(input);
        if (list.tapsReachProgram) return route.continue();
        return route.fulfill({ status: 200, contentType: "application/json", body: "{}" });
      });
      const hold = () => {
        let release;
        holdReports = { held: new Promise((resolve) => { release = resolve; }), count: 0 };
        const reports = holdReports;
        return () => { holdReports = null; release(); return reports.count; };
      };

      // Left alone after a scroll, at the list's top part and far down it, nothing moves.
      for (const share of [0.6, total > 100 ? 40 : 2]) {
        await scrollList(page, list, share);
        const moves = await watchStill(page, list, kStill);
        assert.deepEqual(moves, [], `left alone after a scroll of ${share} screens, the list moved`);
      }

      const checkTap = async (what, expected, before) => {
        const pressed = await page.evaluate(() => window.pressedRows.at(-1));
        assert.equal(pressed?.id, expected, `${what}: the pointer came down on another row than aimed at`);
        assert.ok(inputs.length > before, `${what}: no tap sent (pressed ${JSON.stringify(pressed)})`);
        const last = inputs.at(-1);
        assert.equal(last.node, pressed.node, `${what}: the tap went to another node than the row's ${expected}`);
        if (list.name === "start picker") {
          const mark = page.locator(`#screen [data-identifier="${expected}"] [data-symbol="checkmark.circle.fill"]`);
          await mark.first().waitFor(wait);
          assert.equal(await page.locator('#screen [data-symbol="checkmark.circle.fill"]').count(), 1,
            `${what}: one row is checked`);
        }
      };

      // Right after a scroll: the tap lands on the row under the pointer and selects it.
      for (let trial = 0; trial < 4; ++trial) {
        const before = inputs.length;
        await inPage(page, `
          const s = shown(arg.rows, arg.within);
          s.scroller.scrollTop += s.scroller.clientHeight * (arg.trial % 2 ? -0.35 : 0.45);
        `, { ...list, trial });
        const row = await middleRow(page, list);
        await page.mouse.click(row.x, row.y);
        const sent = () => inputs.length > before;
        for (const until = Date.now() + wait.timeout; !sent();) {
          if (Date.now() > until) break;
          await page.waitForTimeout(50);
        }
        await checkTap(`tap ${trial} right after a scroll`, row.id, before);
      }

      // While the program rebuilds the rows: the finger comes down, the rows of a scroll's
      // report come, then it lifts.
      for (let trial = 0; trial < 3; ++trial) {
        const before = inputs.length;
        const release = hold();
        const reports = holdReports;
        await inPage(page, `
          const s = shown(arg.rows, arg.within);
          s.scroller.scrollTop += s.scroller.clientHeight * 0.45;
        `, list);
        // The finger comes down once the scroll's report is held back, however slowly the page
        // sends it, and the rows it asks for come while the finger is down, however slowly the
        // phone builds them.
        for (const until = Date.now() + wait.timeout; reports.count === 0 && Date.now() < until;) {
          await page.waitForTimeout(50);
        }
        const row = await middleRow(page, list);
        const frame = await page.locator("#screen").getAttribute("data-frame");
        await page.mouse.move(row.x, row.y);
        await page.mouse.down();
        const held = release();
        const rebuilt = await page.waitForFunction((f) => document.querySelector("#screen").dataset.frame !== f,
          frame, wait).then(() => true, () => false);
        await page.mouse.up();
        assert.ok(held > 0 && rebuilt, `tap ${trial} during a rebuild: no rows were rebuilt under the finger`);
        for (const until = Date.now() + wait.timeout; inputs.length === before;) {
          if (Date.now() > until) break;
          await page.waitForTimeout(50);
        }
        await checkTap(`tap ${trial} during a rebuild`, row.id, before);
      }

      await shot(page, `lazy-lists-${list.name.replaceAll(" ", "-").toLowerCase()}-${total}.png`);
      if (list.name === "start picker") {
        // Go starts the profile checked.
        const name = await page.locator('#screen [data-symbol="checkmark.circle.fill"]').first()
          .evaluate((m) => [...m.closest('[data-identifier^="pickerRow."]').querySelectorAll("*")]
            .map((e) => e.textContent.trim())
            .find((t) => /^(Extra \d+|Deep Work|Reading|Workout|Evening|Focus Pause)$/.test(t)));
        await tapUntil(screen.getByLabel("Start selected profile").first(),
          screen.getByLabel(`Active Profile ${name}`), "visible");
      }
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    });
  }
}
