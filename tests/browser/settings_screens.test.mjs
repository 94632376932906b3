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
import { startPhone, artifacts, shootLightAndDark } from "./phone.mjs";

let phone, page, screen;
const bound = { timeout: 30000 };
const byId = (id) => screen.locator(`[data-identifier="${id}"]`);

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

async function eventually(read, accept) {
  let value;
  for (let i = 0; i < 60; i++) {
    value = read();
    if (accept(value)) return value;
    await new Promise((r) => setTimeout(r, 500));
  }
  return value;
}

test("a new user walks the introduction and grants Screen Time access through the phone's prompt", async () => {
  await screen.getByText("Welcome to Murvi").waitFor(bound);
  await shoot("intro-welcome");
  await byId("intro-continue").click();
  await screen.getByText("Powerful Features").waitFor(bound);
  await byId("feature-1").click();
  await screen.getByText("QR Codes", { exact: true }).waitFor(bound);
  await shoot("intro-features");
  await byId("intro-continue").click();
  await screen.getByText("One Last Step").waitFor(bound);
  await shoot("intro-permissions");

  // Back, then forward again: the welcome comes back and the steps follow.
  await byId("intro-back").click();
  await screen.getByText("Powerful Features").waitFor(bound);
  await byId("intro-continue").click();
  await screen.getByText("One Last Step").waitFor(bound);

  await byId("intro-continue").click();
  const prompt = page.locator("#system-prompt");
  await prompt.getByText("\u201cMurvi\u201d Would Like to Access Screen Time").waitFor(bound);
  await prompt.getByRole("button", { name: "Continue" }).click();
  await screen.getByText("One Last Step").waitFor({ state: "detached", ...bound });
  await byId("home-settings").waitFor(bound);
});

test("settings change the theme colour for the app group and the app icon the system keeps", async () => {
  await byId("home-settings").click();
  await screen.getByText("Theme Color").waitFor(bound);
  await screen.getByText("Authorized").waitFor(bound);
  await shoot("settings");

  await byId("theme-color-picker").locator("select").selectOption({ index: 4 });
  const stored = await eventually(() => device("defaults", "--group", "murviThemeColorName"),
    (v) => v !== "" && !v.includes("Grimace Purple"));
  assert.ok(stored !== "" && !stored.includes("Grimace Purple"), "the colour reached the app group: " + stored);

  await byId("app-icon-cat").click();
  const iconFile = path.join(phone.device, "system", "app-icon.json");
  const icon = await eventually(() => (fs.existsSync(iconFile) ? fs.readFileSync(iconFile, "utf8") : ""),
    (v) => v.includes("murvi-icon-cat"));
  assert.match(icon, /murvi-icon-cat/);
  await shoot("settings-icon-cat");
  await byId("settings-close").click();
  await byId("home-support").waitFor(bound);
});

test("a tip that waits for approval is celebrated once the App Store panel approves it", async () => {
  const store = page.locator("#panel-store");
  await store.locator("#store-outcome").selectOption("pending");
  await byId("home-support").click();
  await screen.getByText("Thank you for being here \u2665").waitFor(bound);
  await screen.getByText("Tip $0.99 \u2764\uFE0F").waitFor(bound);
  await shoot("support");

  await byId("tip-tip_developer_support_5").click();
  await screen.getByText("Tip $4.99 \u{1F911}").waitFor(bound);
  await byId("tip-button").locator("button").first().click();
  await screen.getByText("Your tip is awaiting approval. Thank you for your support!").waitFor(bound);

  const pending = store.locator("#store-purchases li", { hasText: "waiting for approval" });
  await pending.waitFor(bound);
  await pending.getByRole("button", { name: "Approve" }).click();
  await screen.getByText("Thank you so much!").waitFor(bound);
  await shoot("support-thank-you");
  await store.locator("#store-purchases li", { hasText: "bought" }).waitFor(bound);
});
