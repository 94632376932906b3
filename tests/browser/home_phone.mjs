// The real program on a phone seeded with the home screen's profiles and four weeks of focus,
// past its introduction, and the small helpers the home and session page tests share.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts } from "./phone.mjs";

export const wait = { timeout: 30000 };

// The real program on a fresh phone, past its introduction; `seeded` fills the store first.
// { phone, page, screen }; the caller closes `phone`.
export async function openHome(colorScheme, { seeded = true } = {}) {
  const extensions = ["MurviDeviceMonitor", "MurviShieldConfig", "MurviShieldAction", "MurviWidgetExtension"];
  const phone = await startPhone("murvi", {
    colorScheme,
    programs: extensions.filter((p) => fs.existsSync(path.join(process.env.MURVI_BIN_DIR, p))),
  });
  try {
    if (seeded) execFileSync(path.join(phone.binDir, "home_page_seed"), [phone.device]);
    const { page } = phone;
    await page.goto(phone.address);
    const screen = page.locator("#screen");
    // The introduction's steps, until the system asks for Screen Time access.
    const prompt = page.locator("#system-prompt").getByRole("button", { name: "Continue" });
    const until = Date.now() + wait.timeout;
    while (!(await prompt.isVisible())) {
      if (Date.now() > until) throw new Error("the introduction never asked for Screen Time access");
      const next = screen.getByText("Continue").first();
      // The prompt may come up over the step as it is clicked: the loop then finds it.
      if (await next.isVisible()) await next.click({ timeout: 2000 }).catch(() => {});
      await prompt.waitFor({ state: "visible", timeout: 1000 }).catch(() => {});
    }
    await prompt.click();
    await screen.locator(seeded ? '[data-identifier="home-launcher-start"]' : '[data-identifier="welcome"]')
      .first().waitFor(wait);
    return { phone, page, screen };
  } catch (error) {
    await phone.close();
    throw error;
  }
}

// The phone draws the app in the light palette; a dark picture switches the drawn frame to the
// stylesheet's dark palette just before it is taken. A screen that redraws by itself may bring
// a light frame in meanwhile: the picture is then taken again.
export async function shot(page, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  const dark = name.includes("-dark");
  for (let attempt = 0; ; ++attempt) {
    if (dark) {
      await page.evaluate(() => {
        for (const ui of document.querySelectorAll(".murvi-ui.light")) ui.classList.replace("light", "dark");
        document.querySelector(".phone").classList.add("dark-screen");
      });
    }
    await page.locator(".phone").screenshot({ path: path.join(artifacts, name) });
    const redrawn = dark && (await page.locator("#screen .murvi-ui.light").count()) > 0;
    if (!redrawn) return;
    if (attempt >= 20) throw new Error(`the screen kept redrawing while ${name} was taken`);
  }
}

// The element the program gave this identifier.
export function byId(screen, identifier) {
  return screen.locator(`[data-identifier="${identifier}"]`).first();
}

// Chooses `item` in a profile row's menu until `effect` shows. A redraw can replace the menu
// as it opens or as it is clicked; the item is looked up afresh each round, and once chosen it
// is gone from the menu (Start becomes Stop), so a late effect never makes a second choice.
export async function openMenuItem(screen, profileName, item, effect) {
  const menu = screen.getByLabel(`More actions for ${profileName}`).first().locator("details.menu");
  const entry = menu.getByText(item, { exact: true });
  const until = Date.now() + wait.timeout;
  while (!(await effect.isVisible())) {
    if (Date.now() > until) throw new Error(`choosing ${item} for ${profileName} never showed its effect`);
    if ((await entry.count()) > 0) {
      if (!(await menu.evaluate((details) => details.open))) await menu.locator("summary").click();
      // The menu opens with an animation; its item is clicked where it lands.
      if (await entry.isVisible()) await entry.click({ force: true, timeout: 2000 }).catch(() => {});
    }
    await effect.waitFor({ state: "visible", timeout: 2000 }).catch(() => {});
  }
}

export function advanceClock(phone, seconds) {
  execFileSync(phone.murviDevice, ["--device", phone.device, "clock", "advance", String(seconds)]);
}
