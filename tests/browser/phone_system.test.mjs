// The phone's own parts around the app: the permission prompts and the Settings panel, the
// clipboard, one screen size with safe areas, scroll positions kept per screen, and a page
// that fits narrow windows.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/

import { test, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts, bound } from "./phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

async function open(options) {
  const phone = await startPhone("device_test_page_app_fixture", options);
  phones.push(phone);
  await phone.page.goto(phone.address);
  await phone.page.locator("#screen").getByText("Screen Time: not asked").waitFor(bound);
  return phone;
}

function shot(page, name, locator) {
  fs.mkdirSync(artifacts, { recursive: true });
  return (locator || page).screenshot({ path: path.join(artifacts, name), fullPage: !locator });
}

test("the Screen Time prompt shows over the app, which gets the answer chosen", async () => {
  const { page } = await open();
  const screen = page.locator("#screen");
  await screen.getByText("Ask for Screen Time").click();
  const prompt = page.locator("#system-prompt");
  await prompt.getByText("\u201cMurvi\u201d Would Like to Access Screen Time").waitFor(bound);
  await shot(page, "prompt-screen-time.png", page.locator(".phone"));
  assert.equal(await screen.getByText("Screen Time: not asked").count(), 1, "the app waits");

  await prompt.getByRole("button", { name: "Continue" }).click();
  await screen.getByText("Screen Time: approved").waitFor(bound);
  await prompt.waitFor({ state: "hidden" });
  await page.locator("#panel-settings").getByText("Allowed").waitFor(bound);
});

test("on a fresh phone a denial reaches the app and Settings changes it later", async () => {
  const { page } = await open({ colorScheme: "dark" });
  const screen = page.locator("#screen");
  await screen.getByText("Ask for notifications").click();
  const prompt = page.locator("#system-prompt");
  await prompt.getByText("\u201cMurvi\u201d Would Like to Send You Notifications").waitFor(bound);
  await prompt.getByRole("button", { name: "Don\u2019t Allow" }).click();
  await screen.getByText("Notifications: denied").waitFor(bound);

  const settings = page.locator("#panel-settings");
  const toggle = settings.getByRole("switch", { name: "Allow Murvi Notifications" });
  await settings.getByText("Not allowed").waitFor(bound);
  await toggle.check();
  await settings.getByText("Allowed").waitFor(bound);
  await shot(page, "settings-dark.png");
});

test("the screen is the app's 852-point screen, the status bar lies over its safe area", async () => {
  const { page } = phones[0];
  const box = await page.locator("#screen").boundingBox();
  assert.deepEqual([box.width, box.height], [393, 852]);
  const root = await page.locator("#screen .murvi-ui").boundingBox();
  assert.deepEqual([root.y, root.height], [box.y, 852]);
  const first = await page.locator("#screen").getByText(/^Redraws: \d+$/).boundingBox();
  const bar = await page.locator(".status-bar").boundingBox();
  assert.ok(first.y >= bar.y + bar.height, "the content starts below the status bar");

  // An alert's dimming covers the status bar too.
  await page.locator("#screen").getByText("Show alert").click();
  await page.locator("#screen .scrim").waitFor(bound);
  const onTop = await page.evaluate(([x, y]) => document.elementFromPoint(x, y).className,
    [bar.x + bar.width / 2, bar.y + bar.height / 2]);
  assert.equal(onTop, "scrim");
  await shot(page, "alert-over-status-bar.png", page.locator(".phone"));
  await page.locator("#screen").getByRole("button", { name: "OK" }).click();
  await page.locator("#screen .scrim").waitFor({ state: "hidden", ...bound });
});

test("each screen keeps its own scroll position", async () => {
  const { page } = phones[0];
  const screen = page.locator("#screen");
  const windowScroll = () => page.locator("#screen .murvi-ui > .window").evaluate((el) => el.scrollTop);
  await screen.getByText("Next screen").scrollIntoViewIfNeeded();
  const scrolled = await windowScroll();
  assert.ok(scrolled > 0, "the form scrolled");
  await screen.getByText("Next screen").click();
  await screen.getByText("Other screen").waitFor(bound);
  assert.equal(await windowScroll(), 0, "the next screen starts at its top");
  const title = await screen.getByText("Other screen").boundingBox();
  const bar = await page.locator(".status-bar").boundingBox();
  assert.ok(title.y >= bar.y + bar.height, "its title is not under the status bar");
  await screen.getByText("Back to the form").click();
  await screen.getByText("Next screen").waitFor(bound);
  assert.equal(await windowScroll(), scrolled, "the form is where it was left");
});

test("the page fits an 800-pixel and a 360-pixel window without scrolling sideways", async () => {
  const { page } = phones[0];
  for (const width of [800, 360]) {
    await page.setViewportSize({ width, height: 900 });
    const overflow = await page.evaluate(() => ({
      page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      grid: (() => { const g = document.getElementById("app-grid"); return g.scrollWidth - g.clientWidth; })(),
    }));
    assert.deepEqual(overflow, { page: 0, grid: 0 }, `at ${width} pixels`);
    await shot(page, `page-${width}.png`);
  }
  await page.setViewportSize({ width: 1400, height: 960 });
});

test("what the app copies shows in the Clipboard panel", async () => {
  const { page } = phones[0];
  const field = page.locator("#screen").getByPlaceholder("Name");
  await field.fill("Deep Work notes");
  await page.locator("#screen").getByText("The app has: Deep Work notes").waitFor(bound);
  await page.locator("#screen").getByText("Copy", { exact: true }).click();
  await page.locator("#clipboard-text").getByText("Deep Work notes").waitFor(bound);
  assert.match(await page.locator("#clipboard-when").innerText(), /^Copied .*2025/);
});
