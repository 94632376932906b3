// The real program on a phone seeded with the home screen's profiles and four weeks of focus,
// past its introduction, and the small helpers the home and session page tests share.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts } from "./phone.mjs";

export const wait = { timeout: 30000 };

// { phone, page, screen }; the caller closes `phone`.
export async function openHome(colorScheme) {
  const extensions = ["MurviDeviceMonitor", "MurviShieldConfig", "MurviShieldAction", "MurviWidgetExtension"];
  const phone = await startPhone("murvi", {
    colorScheme,
    programs: extensions.filter((p) => fs.existsSync(path.join(process.env.MURVI_BIN_DIR, p))),
  });
  try {
    execFileSync(path.join(phone.binDir, "home_page_seed"), [phone.device]);
    const { page } = phone;
    await page.goto(phone.address);
    const screen = page.locator("#screen");
    // The introduction's steps, until the system asks for Screen Time access.
    const prompt = page.locator("#system-prompt").getByRole("button", { name: "Continue" });
    const until = Date.now() + wait.timeout;
    while (!(await prompt.isVisible())) {
      if (Date.now() > until) throw new Error("the introduction never asked for Screen Time access");
      const next = screen.getByText("Continue").first();
      if (await next.isVisible()) await next.click();
      await prompt.waitFor({ state: "visible", timeout: 1000 }).catch(() => {});
    }
    await prompt.click();
    await screen.getByText("Deep Work").first().waitFor(wait);
    return { phone, page, screen };
  } catch (error) {
    await phone.close();
    throw error;
  }
}

// The phone draws the app in the light palette; a dark picture switches the drawn frame to the
// stylesheet's dark palette just before it is taken.
export async function shot(page, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  if (name.includes("-dark")) {
    await page.evaluate(() => {
      for (const ui of document.querySelectorAll(".murvi-ui.light")) ui.classList.replace("light", "dark");
      document.querySelector(".phone").classList.add("dark-screen");
    });
  }
  await page.locator(".phone").screenshot({ path: path.join(artifacts, name) });
}

// The element the program gave this identifier.
export function byId(screen, identifier) {
  return screen.locator(`[data-identifier="${identifier}"]`).first();
}

export async function openMenuItem(screen, profileName, item) {
  const menu = screen.getByLabel(`More actions for ${profileName}`).first().locator("details.menu");
  const entry = menu.getByText(item, { exact: true });
  // A redraw can replace the menu as it opens: open it until its item shows, within the bound.
  const until = Date.now() + wait.timeout;
  while (!(await entry.isVisible())) {
    if (Date.now() > until) throw new Error(`the menu of ${profileName} never showed ${item}`);
    if (!(await menu.evaluate((details) => details.open))) await menu.locator("summary").click();
    await entry.waitFor({ state: "visible", timeout: 1000 }).catch(() => {});
  }
  // The menu opens with an animation; its item is clicked where it lands.
  await entry.click({ force: true });
}

export function advanceClock(phone, seconds) {
  execFileSync(phone.murviDevice, ["--device", phone.device, "clock", "advance", String(seconds)]);
}
