// The first-run introduction, the settings screen and the support screen with the real app, in
// headless Chromium: the three steps through the phone's Screen Time prompt, a theme colour
// and an app icon chosen in settings, and a tip that waits for approval, is approved on the
// App Store panel and is celebrated. Screenshots light and dark go to the artifacts.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/settings_screens.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { bound, startPhone, artifacts, shootLightAndDark, openMenu, tapNode, tapUntil, eventually, answerPurchaseSheet } from "./phone.mjs";

let phone, page, screen;
const byId = (id) => screen.locator(`[data-identifier="${id}"]`).first();

before(async () => {
  phone = await startPhone("murvi", { programs: ["MurviWidgetExtension", "MurviShieldConfig"] });
  page = phone.page;
  screen = page.locator("#screen");
  await page.goto(phone.address);
  fs.mkdirSync(artifacts, { recursive: true });
});

after(async () => {
  if (phone) await phone.close();
});

const shoot = (name) => shootLightAndDark(page, name);

// A murvi-device command's output, or "" when it fails.
function device(...args) {
  try {
    return execFileSync(phone.murviDevice, ["--device", phone.device, ...args],
      { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  } catch (e) {
    return "";
  }
}

test("a new user walks the introduction and grants Screen Time access through the phone's prompt", async () => {
  // The steps are tapped on their nodes, once each and only once the step shows: the pages
  // draw their buttons in the same places and animate them in, so a press at a screen point
  // may land on a button that moved, and a second tap goes on past the next step.
  await screen.getByText("Welcome to Murvi").waitFor(bound);
  await shoot("intro-welcome");
  await tapNode(byId("introContinue"));
  await screen.getByText("Powerful Features").waitFor(bound);
  await tapUntil(byId("feature.1"), screen.getByText("QR Codes", { exact: true }));
  await shoot("intro-features");
  await tapNode(byId("introContinue"));
  await screen.getByText("One Last Step").waitFor(bound);
  await shoot("intro-permissions");

  // Back, then forward again: the welcome comes back and the steps follow.
  await tapNode(byId("introBack"));
  await screen.getByText("Powerful Features").waitFor(bound);
  await tapNode(byId("introContinue"));
  await screen.getByText("One Last Step").waitFor(bound);

  await tapNode(byId("introContinue"));
  const prompt = page.locator("#system-prompt");
  await prompt.getByText("\u201cMurvi\u201d Would Like to Access Screen Time").waitFor(bound);
  await prompt.getByRole("button", { name: "Continue" }).click();
  await screen.getByText("One Last Step").waitFor({ state: "detached", ...bound });
  await byId("homeSettings").waitFor(bound);
});

test("settings change the theme colour for the app group and the app icon the system keeps", async () => {
  await tapUntil(byId("homeSettings"), screen.getByText("Theme Color"));
  await screen.getByText("Authorized").waitFor(bound);
  await shoot("settings");

  // Each colour of the picker is drawn as its circle beside its name, the chosen one in the
  // closed row as well.
  const picker = screen.locator("details.color-picker").first();
  const swatches = picker.locator(".menu-items .picker-option .swatch");
  await openMenu(picker, swatches.nth(18));
  const colours = await swatches.evaluateAll((all) => all.map((s) => {
    const box = s.getBoundingClientRect();
    const style = getComputedStyle(s);
    return { fill: style.backgroundColor, radius: style.borderRadius, width: box.width, height: box.height };
  }));
  assert.equal(colours.length, 19);
  assert.equal(new Set(colours.map((c) => c.fill)).size, 19, "every colour its own fill");
  for (const c of colours) assert.ok(c.width > 10 && Math.abs(c.width - c.height) < 0.5 && c.radius === "50%", "a circle");
  const first = picker.locator(".picker-option").first();
  assert.match(await first.innerText(), /^Grimace Purple\s*✓$/);
  assert.match(await picker.locator(".picker-value").innerText(), /^Grimace Purple$/);
  await picker.locator(".picker-value .swatch").waitFor(bound);
  await picker.locator(".menu-items").scrollIntoViewIfNeeded();
  await shoot("settings-theme-colors");

  await tapNode(picker.locator('.picker-option[data-value="4"]'));
  const stored = await eventually(() => device("defaults", "--group", "murviThemeColorName"),
    (v) => v !== "" && !v.includes("Grimace Purple"));
  assert.ok(stored !== "" && !stored.includes("Grimace Purple"), "the colour reached the app group: " + stored);

  // Chosen, the icon's tile carries the checkmark (and takes no more taps).
  await tapUntil(byId("appIcon.cat"), byId("appIcon.cat").locator('[data-symbol="checkmark.circle.fill"]'));
  const iconFile = path.join(phone.device, "system", "app-icon.json");
  const icon = await eventually(() => (fs.existsSync(iconFile) ? fs.readFileSync(iconFile, "utf8") : ""),
    (v) => v.includes("murvi-icon-cat"));
  assert.match(icon, /murvi-icon-cat/);
  // The Home Screen draws the icon chosen.
  const homeIcon = page.locator("#app-grid .murvi img");
  await homeIcon.waitFor(bound);
  assert.match(await homeIcon.getAttribute("src"), /\/assets\/AppIconCatPreview\.svg$/);
  assert.ok(await homeIcon.evaluate((img) => img.complete && img.naturalWidth > 0), "the image is drawn");
  for (const colorScheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme });
    await page.locator("#panel-home").screenshot({ path: path.join(artifacts, `home-screen-icon-cat-${colorScheme}.png`) });
  }
  await page.emulateMedia({ colorScheme: "light" });
  // Chosen is not unavailable: the tile is drawn at full strength.
  const strength = await byId("appIcon.cat").locator('[data-symbol="checkmark.circle.fill"]').evaluate((node) => {
    let opacity = 1;
    for (let el = node; el; el = el.parentElement) opacity *= Number(getComputedStyle(el).opacity);
    return opacity;
  });
  assert.equal(strength, 1, "the chosen icon's tile is dimmed");
  await shoot("settings-icon-cat");
  await tapUntil(byId("settingsClose"), byId("homeSupport"));
});

test("a tip that waits for approval is celebrated once the App Store panel approves it", async () => {
  const store = page.locator("#panel-store");
  await store.locator("#store-outcome").selectOption("pending");
  await tapUntil(byId("homeSupport"), screen.getByText("Thank you for being here \u2665"));
  await screen.getByText("Tip $0.99 \u2764\uFE0F").waitFor(bound);
  await shoot("support");

  await tapUntil(byId("tip.tip_developer_support_5"), screen.getByText("Tip $4.99 \u{1F911}"));
  // One tap: a second would buy a second tip. The phone's purchase sheet asks first.
  await tapNode(byId("tipButton"));
  await answerPurchaseSheet(page);
  await screen.getByText("Your tip is awaiting approval. Thank you for your support!").waitFor(bound);

  const pending = store.locator("#store-purchases li", { hasText: "waiting for approval" });
  await pending.waitFor(bound);
  await pending.getByRole("button", { name: "Approve" }).click();
  await screen.getByText("Thank you so much!").waitFor(bound);
  await shoot("support-thank-you");
  await store.locator("#store-purchases li", { hasText: "bought" }).waitFor(bound);
});
