// The blocking screen as the phone draws it: a temporary-access session shields Chatterbox,
// and opening it on the home screen shows exactly what MurviShieldConfig configured (colours,
// blur, icon, labels); its buttons answer as the phone does.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts, bound, eventually } from "./phone.mjs";

let phone, page, configuration;

const rgba = (c) => {
  const part = (v) => Math.round(v * 255);
  return c.alpha === 1 || c.alpha === undefined
    ? `rgb(${part(c.red)}, ${part(c.green)}, ${part(c.blue)})`
    : `rgba(${part(c.red)}, ${part(c.green)}, ${part(c.blue)}, ${c.alpha})`;
};

before(async () => {
  phone = await startPhone("device_test_counter_app_fixture", {
    programs: ["MurviShieldConfig", "MurviShieldAction", "MurviDeviceMonitor"],
  });
  page = phone.page;
  execFileSync(path.join(phone.binDir, "e2e_test_temporary_access_session_fixture"),
    ["--device", phone.device]);
  // What the system gets from the extension, as `murvi-device open-app` prints it.
  configuration = JSON.parse(execFileSync(phone.murviDevice,
    ["--device", phone.device, "open-app", "Chatterbox"], { encoding: "utf8" }));
});

after(async () => {
  if (phone) await phone.close();
});

async function openChatterbox() {
  await page.locator("#panel-home").getByRole("button", { name: "Chatterbox", exact: true }).click();
  await page.locator("#shield").waitFor({ state: "visible", ...bound });
}

test("the blocking screen draws the configuration's colours, icon and labels", async () => {
  await page.goto(phone.address);
  await openChatterbox();
  const shield = page.locator("#shield");
  const style = configuration.style;

  await shield.getByRole("heading", { name: configuration.title }).waitFor();
  assert.equal(await shield.locator(".shield-subtitle").innerText(), configuration.subtitle);
  const primary = shield.getByRole("button", { name: configuration.primaryButtonLabel });
  const secondary = shield.getByRole("button", { name: configuration.secondaryButtonLabel });
  await primary.waitFor();
  await secondary.waitFor();

  const css = (locator, property) => locator.evaluate((el, p) => getComputedStyle(el)[p], property);
  if (style.title) assert.equal(await css(shield.locator(".shield-title"), "color"), rgba(style.title.color));
  if (style.subtitle) {
    assert.equal(await css(shield.locator(".shield-subtitle"), "color"), rgba(style.subtitle.color));
  }
  if (style.primaryButtonBackgroundColor) {
    assert.equal(await css(primary, "backgroundColor"), rgba(style.primaryButtonBackgroundColor));
  }
  if (style.primaryButtonLabel) assert.equal(await css(primary, "color"), rgba(style.primaryButtonLabel.color));
  if (style.icon) {
    assert.equal(await shield.locator(".shield-icon").innerText(), style.icon.emoji);
    // The emoji is drawn into an image of the icon's side at 0.78 of that side.
    const icon = await shield.locator(".shield-icon").evaluate((el) => ({
      side: el.getBoundingClientRect().width,
      font: parseFloat(getComputedStyle(el).fontSize),
    }));
    assert.equal(icon.side, 96);
    assert.ok(Math.abs(icon.font - 96 * 0.78) < 0.05, `emoji drawn at ${icon.font}px`);
  }
  if (style.backgroundBlurStyle !== undefined) {
    assert.match(await css(shield, "backdropFilter"), /blur/);
  }
  if (style.backgroundColor) {
    assert.ok((await css(shield, "backgroundImage")).includes(rgba(style.backgroundColor)));
  }

  fs.mkdirSync(artifacts, { recursive: true });
  await page.locator(".phone").screenshot({ path: path.join(artifacts, "blocking-screen.png") });
});

test("a close answer goes back to the home screen, and nothing stays behind", async () => {
  const shield = page.locator("#shield");
  await shield.getByRole("button", { name: configuration.secondaryButtonLabel }).click();
  await shield.waitFor({ state: "hidden", ...bound });
  assert.equal(await page.getByText('"response"').count(), 0, "no raw answer is shown");
  await page.locator("#screen").getByText("Count: 0").waitFor();
});

test("in the dark the page's own panels stay readable", async () => {
  await page.emulateMedia({ colorScheme: "dark" });
  await openChatterbox();
  await page.screenshot({ path: path.join(artifacts, "blocking-screen-dark.png"), fullPage: true });
  const icon = page.locator("#panel-home").getByRole("button", { name: "Ledger", exact: true });
  // The panel is drawn anew on each state event: a button taken out of the page just as it is
  // read has no computed style, so it is read again from the panel as it stands.
  const [color, background] = await eventually(() => icon.evaluate((el) =>
    [getComputedStyle(el).color, getComputedStyle(el).backgroundColor]), ([drawn]) => !!drawn);
  assert.notEqual(color, background);
  assert.equal(color, "rgb(242, 242, 242)", "light labels on dark icons");
  await page.emulateMedia({ colorScheme: "light" });
});
