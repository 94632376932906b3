// A new user's way through the front door of the real program in headless Chromium: the
// welcome card, the guided creation of a first profile with its defaults (NFC tags), then a
// session started and stopped with a tag held to the phone through the "Ready to Scan" prompt.

import { test, after } from "node:test";
import { openHome, shot, byId, openMenuItem, startFromLauncher, wait } from "./home_phone.mjs";
import { nextGuidedStep } from "./phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

async function holdTag(page, url) {
  const nfc = page.locator("#panel-nfc");
  await page.locator("#nfc-sheet").waitFor(wait);
  const tag = nfc.locator("#nfc-tags li", { hasText: url });
  if ((await tag.count()) === 0) {
    await page.fill("#nfc-write-url", url);
    await nfc.getByRole("button", { name: "Write link" }).click();
  }
  await tag.getByRole("button", { name: "Hold to phone" }).click(wait);
}

for (const scheme of ["light", "dark"]) {
  test(`a new user creates a profile on the welcome card, starts it and stops it (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme, { seeded: false });
    phones.push(phone);
    await screen.getByText("Getting Started").waitFor(wait);
    await shot(page, `home-welcome-${scheme}.png`);

    await screen.getByLabel("Start guided profile setup").click();
    await byId(screen, "guidedTitle").waitFor(wait);
    await screen.locator("input").first().fill("Focus Time");
    await screen.locator("input").first().press("Enter");
    const primary = byId(screen, "guidedPrimary");
    while (!(await primary.textContent()).includes("Create Profile")) await nextGuidedStep(screen);
    await primary.locator("button").first().click();
    await screen.getByText("Focus Time").first().waitFor(wait);
    await byId(screen, "homeLauncherStart").waitFor(wait);

    await startFromLauncher(screen, page.locator("#nfc-sheet"));
    await holdTag(page, "https://murvi.example/desk");
    await screen.getByLabel("Active Profile Focus Time").waitFor(wait);
    await shot(page, `home-first-session-${scheme}.png`);

    await openMenuItem(screen, "Focus Time", "Stop", page.locator("#nfc-sheet"));
    await holdTag(page, "https://murvi.example/desk");
    await byId(screen, "homeLauncherStart").waitFor(wait);
  });
}
