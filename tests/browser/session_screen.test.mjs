// The running session of the real program in headless Chromium: its screen counting, a break
// taken and ended with the hold-to-confirm button, and an emergency unblock behind the
// break-glass pane. Light and dark.

import { test, after } from "node:test";
import { openHome, shot, byId, advanceClock, wait } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// The page has no press-and-hold yet: a completed hold reaches the program as the platform
// delivers one, a long press on the pill's node.
async function hold(page, screen, identifier) {
  const node = await byId(screen, identifier).locator("[data-gesture]").first().getAttribute("data-node");
  await page.evaluate(async (target) => {
    const response = await fetch("/api/input", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ node: target, action: "longPress" }),
    });
    if (!response.ok) throw new Error("input refused: " + response.status);
  }, node);
}

// Waits for `shown`; the first notification the program schedules asks for permission first,
// which is granted.
async function afterAnyPrompt(page, shown) {
  const allow = page.locator("#system-prompt").getByRole("button", { name: "Allow", exact: true });
  await allow.or(shown).first().waitFor(wait);
  if (await allow.isVisible()) await allow.click();
  await shown.waitFor(wait);
}

for (const scheme of ["light", "dark"]) {
  test(`a running session counts, takes and ends a break, and ends by an emergency unblock (${scheme})`,
    async () => {
      const { phone, page, screen } = await openHome(scheme);
      phones.push(phone);
      await byId(screen, "home-launcher-start").click();
      await screen.getByLabel("Start selected profile").click();
      await screen.getByLabel("Active Profile Deep Work").click(wait);
      await byId(screen, "active-session").waitFor(wait);
      advanceClock(phone, 65);
      await byId(screen, "session-time").getByText("00:01:05").waitFor(wait);
      await shot(page, `session-running-${scheme}.png`);

      await hold(page, screen, "session-break");
      await afterAnyPrompt(page, byId(screen, "session-state").getByText("On a Break"));
      await screen.getByText("Hold to Stop Break").waitFor(wait);
      await shot(page, `session-break-${scheme}.png`);
      await hold(page, screen, "session-break");
      await byId(screen, "session-state").waitFor({ state: "detached", ...wait });

      await byId(screen, "session-emergency").getByText("Emergency").click();
      await screen.getByText("Emergency Access").waitFor(wait);
      await screen.getByText("3 unblocks left").waitFor(wait);
      await shot(page, `session-emergency-${scheme}.png`);
      const pane = byId(screen, "breakGlass.pane").locator("[data-gesture]").first();
      for (let i = 0; i < 3; i++) await pane.click({ position: { x: 40 + 60 * i, y: 20 } });
      // The pane falls apart over a moment of the phone's (frozen) clock, which is moved on
      // until it has.
      const glass = byId(screen, "breakGlass.pane");
      const until = Date.now() + wait.timeout;
      while (await glass.count() > 0) {
        if (Date.now() > until) throw new Error("the glass never shattered");
        advanceClock(phone, 1);
        await glass.waitFor({ state: "detached", timeout: 1000 }).catch(() => {});
      }
      await screen.getByText("Emergency Unblock").click();
      await byId(screen, "home-launcher-start").waitFor(wait);
      await byId(screen, "active-session").waitFor({ state: "detached", ...wait });
    });
}
