// The home screen of the real program with a long list of profiles in headless Chromium: the
// program builds only the rows near what the phone shows, and scrolling the list brings the
// rows it reaches, down to the last. Light and dark.

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { openHome, shot, wait } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

const kMore = 120;

for (const scheme of ["light", "dark"]) {
  test(`scrolling the home screen's long list reveals its rows down to the last (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme, { moreProfiles: kMore });
    phones.push(phone);
    await screen.getByText("Deep Work", { exact: true }).first().waitFor(wait);
    const last = screen.getByText(`Extra ${kMore}`, { exact: true });
    assert.equal(await last.count(), 0, "the last row is built before it is near");
    const rows = await screen.locator("[data-identifier^='profileRow.']").count();
    assert.ok(rows < 40, `${rows} rows built for one screen`);

    // A slow phone: its answers to the page's inputs are held while the list is flung to its end
    // in steps, as a finger would, faster than the phone takes them.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const reports = [];
    await page.route("**/api/input", async (route) => {
      const input = route.request().postDataJSON();
      if (input.action === "visibleRect") reports.push(input.value);
      await held;
      await route.continue();
    });
    const scroller = screen.locator("[data-lazy-node]").first();
    const atEnd = await scroller.evaluate(async (stack) => {
      let a = stack.parentElement;
      while (getComputedStyle(a).overflowY !== "auto") a = a.parentElement;
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      for (let step = 0; step < 200 && a.scrollTop + a.clientHeight < a.scrollHeight - 1; ++step) {
        a.scrollTop += a.clientHeight * 0.8;
        await frame();
        await frame();
      }
      return a.scrollTop + a.clientHeight >= a.scrollHeight - 1;
    });
    assert.ok(atEnd, "the list never reached its end");
    release();

    // The rows at the end come with no further scroll, however long the phone takes, and the
    // phone is next asked where the page stopped, not for every place it passed on the way.
    await page.waitForFunction((name) => {
      const row = [...document.querySelectorAll("#screen [data-lazy-node] *")]
        .find((e) => e.childElementCount === 0 && e.textContent.trim() === name);
      if (!row) return false;
      let a = row.parentElement;
      while (a && getComputedStyle(a).overflowY !== "auto") a = a.parentElement;
      const r = row.getBoundingClientRect(), view = a.getBoundingClientRect();
      return r.height > 0 && r.top >= view.top - 1 && r.bottom <= view.bottom + 1;
    }, `Extra ${kMore}`, { ...wait, polling: 250 });
    await screen.getByText(`Extra ${kMore - 3}`, { exact: true }).waitFor(wait);
    await shot(page, `home-long-list-end-${scheme}.png`);
    assert.equal(await screen.getByText("Extra 1", { exact: true }).count(), 0,
      "rows far above are let go");
    assert.ok(reports.length >= 2, `${reports.length} windows reported`);
    const furthest = Math.max(...reports.map((r) => r.bottom));
    const screenful = reports[0].bottom - reports[0].top;
    assert.ok(furthest - reports[1].bottom < screenful,
      `the window after the held one ends at ${reports[1].bottom}, the page went down to ${furthest}`);

    // The rows' height the page reports is theirs as drawn, the last row's included: the room of
    // the rows not built is made of it, and a wrong one would move the rows under the user's eyes
    // each time the last row is built or let go. A short scroll back has the page report again.
    const reported = reports.length;
    const pitch = await scroller.evaluate((stack, names) => {
      const [above, below] = names.map((name) => [...stack.querySelectorAll("*")]
        .find((e) => e.childElementCount === 0 && e.textContent.trim() === name));
      let a = stack.parentElement;
      while (getComputedStyle(a).overflowY !== "auto") a = a.parentElement;
      const scale = a.getBoundingClientRect().height / a.offsetHeight;
      a.scrollTop -= 60;
      return (below.getBoundingClientRect().top - above.getBoundingClientRect().top) / scale;
    }, [`Extra ${kMore - 1}`, `Extra ${kMore}`]);
    for (const until = Date.now() + wait.timeout; reports.length === reported;) {
      if (Date.now() > until) throw new Error("a scroll back was not reported");
      await page.waitForTimeout(250);
    }
    assert.ok(Math.abs(reports.at(-1).rowHeight - pitch) <= 2,
      `rows ${pitch} high are reported as ${reports.at(-1).rowHeight} high`);
  });
}
