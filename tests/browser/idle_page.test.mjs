// An open phone page that nobody touches, on a phone whose clock stands still, asks the phone
// for nothing and is sent nothing: the real program's home screen with its profiles and the
// widget, Control Center and lock-screen panels drawn. What the page asks of the phone is
// counted as its requests, what the phone sends as the events of a second stream beside the
// page's. Light and dark.

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { openHome, shot, wait } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// How long the page must have been quiet before it counts as settled, and how long it is then
// watched.
const kQuietMs = 3000;
const kWatchMs = 10000;

for (const scheme of ["light", "dark"]) {
  test(`an idle page sends the phone nothing and gets nothing from it (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme);
    phones.push(phone);
    await screen.getByText("Deep Work", { exact: true }).first().waitFor(wait);
    // The panels are drawn before the page is left alone.
    await page.locator("#widget-grid .widget-face").first().waitFor({ state: "attached", ...wait });
    await page.locator("#control-grid .control-tile").first().waitFor({ state: "attached", ...wait });

    const requests = [];
    page.on("request", (request) => {
      const url = new URL(request.url());
      if (!url.pathname.startsWith("/api/")) return;
      let action = "";
      try { action = request.postDataJSON()?.action || ""; } catch { /* not JSON */ }
      requests.push({ at: Date.now(), what: url.pathname + (action ? " " + action : "") });
    });
    await page.evaluate(() => {
      window.phoneEvents = [];
      const stream = new EventSource("/events");
      for (const name of ["frame", "state", "notice", "notification"]) {
        stream.addEventListener(name, () => window.phoneEvents.push({ at: Date.now(), name }));
      }
    });
    const events = () => page.evaluate(() => window.phoneEvents.slice());
    // The stream starts with the current frame and state.
    await page.waitForFunction(() => window.phoneEvents.some((e) => e.name === "state"), null, wait);

    // Then the page settles: the first reports of what it shows, and their answers, come and go.
    const settleBy = Date.now() + wait.timeout;
    for (;;) {
      const last = Math.max(requests.at(-1)?.at || 0, (await events()).at(-1)?.at || 0);
      if (Date.now() - last >= kQuietMs) break;
      if (Date.now() > settleBy) break;  // never quiet: the watch below says what it did
      await page.waitForTimeout(250);
    }

    const from = Date.now();
    const eventsBefore = (await events()).length;
    await page.waitForTimeout(kWatchMs);
    const asked = requests.filter((r) => r.at >= from).map((r) => r.what);
    const sent = (await events()).slice(eventsBefore).map((e) => e.name);
    await shot(page, `idle-page-${scheme}.png`);
    const perSecond = (n) => (n / (kWatchMs / 1000)).toFixed(1);
    assert.equal(asked.filter((w) => w.endsWith("visibleRect")).length, 0,
      `${perSecond(asked.length)} requests a second: ${asked.slice(0, 12).join(", ")}`);
    assert.deepEqual(asked, [], `${perSecond(asked.length)} requests a second`);
    assert.deepEqual(sent, [], `${perSecond(sent.length)} events a second`);
  });
}
