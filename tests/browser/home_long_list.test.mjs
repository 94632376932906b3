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
    const rows = await screen.locator("[data-identifier^='profile-row-']").count();
    assert.ok(rows < 40, `${rows} rows built for one screen`);

    // Scrolled to the end in steps, as a finger would: each step's rows come as it nears them.
    const scroller = screen.locator("[data-lazy-node]").first();
    const until = Date.now() + wait.timeout;
    while (!(await last.isVisible())) {
      if (Date.now() > until) throw new Error("the last row never came into view");
      await scroller.evaluate((stack) => {
        for (let a = stack.parentElement; a; a = a.parentElement) {
          if (getComputedStyle(a).overflowY === "auto") {
            a.scrollTop += a.clientHeight * 0.8;
            return;
          }
        }
      });
      await last.waitFor({ state: "visible", timeout: 1000 }).catch(() => {});
    }
    await screen.getByText(`Extra ${kMore - 3}`, { exact: true }).waitFor(wait);
    await shot(page, `home-long-list-end-${scheme}.png`);
    assert.equal(await screen.getByText("Extra 1", { exact: true }).count(), 0,
      "rows far above are let go");
  });
}
