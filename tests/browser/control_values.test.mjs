// Values the app sets reach the page's controls, in headless Chromium with the editor form's
// fixture: a domain added with Return leaves its field empty, as the + button does; the timer
// slider's duration text follows the thumb while it is held (1h 40m at 100 minutes, the pointer
// still down), and the slider snaps to the nearest of its points within ten minutes only when
// the user lets it go: released at 100 minutes it shows 1h 30m; the arrow keys step it past
// every point (from 90: 95, 100, 105) and it snaps when the focus leaves it. The slider's cases
// run again with the page's CPU slowed five times. Light and dark screenshots are kept as
// artifacts (control-values-*).
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/control_values.test.mjs

import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { startPhone, shootLightAndDark, artifacts, bound, tapNode, tapUntil, actUntil, eventually } from "./phone.mjs";

let phone, page, screen;
const byId = (id) => screen.locator(`[data-identifier="${id}"]`).first();

async function shots(name) {
  fs.mkdirSync(artifacts, { recursive: true });
  await shootLightAndDark(page, `control-values-${name}`);
}

before(async () => {
  phone = await startPhone("editor_test_form_app_fixture");
  page = phone.page;
  await page.goto(phone.address);
  screen = page.locator("#screen");
  await byId("fixtureSave").waitFor(bound);
});

after(async () => {
  if (phone) await phone.close();
});

test("a domain added with Return leaves its field empty for the next one", async () => {
  await tapUntil(byId("domainSelector"), byId("domainEntry"));
  const field = byId("domainEntry").locator("input");
  for (const domain of ["a.b", "news.example"]) {
    await field.click(bound);
    await field.pressSequentially(domain);
    await field.press("Enter");
    await byId(`domainRow.${domain}`).waitFor(bound);
    assert.equal(await eventually(() => field.inputValue(), (v) => v === ""), "",
      `the field still reads what was added (${domain})`);
  }
  assert.equal(await screen.getByText("Domain already exists").count(), 0);
  await shots("domains");
  await tapUntil(byId("domainPickerDone"), byId("domainSelector.status").getByText("2 domains selected"));
});

let slider;
const label = () => byId("durationText").innerText();
const value = () => slider.inputValue();

async function openTimerSheet() {
  const card = byId("strategyCard.NFCTimerBlockingStrategy");
  await tapUntil(byId("chooseStrategy"), card);
  await actUntil(async () => {
    await tapNode(card, { timeout: 5000 });
    await tapNode(byId("useStrategy"), { timeout: 5000 });
  }, card, "detached");
  await tapUntil(byId("updateStartSettings"), byId("durationSlider"));
  slider = screen.locator('[data-identifier="durationSlider"] input[type="range"], ' +
    'input[type="range"][data-identifier="durationSlider"]').first();
}

// The buttons never snap: they bring the slider to `minutes`, five at a time.
async function bringTo(minutes) {
  await slider.waitFor(bound);
  for (let taps = 0; taps < 40; ++taps) {
    const now = Number(await value());
    if (now === minutes) return;
    const before = await label();
    await tapNode(byId(now < minutes ? "durationPlus" : "durationMinus"));
    await eventually(label, (t) => t !== before);
  }
}

function sliderCases(slowdown) {
  const named = (title) => slowdown > 1 ? `${title} (CPU slowed ${slowdown} times)` : title;
  let cdp;
  before(async () => {
    if (!slider) await openTimerSheet();
    if (slowdown > 1) {
      cdp = await page.context().newCDPSession(page);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    }
  });
  after(async () => {
    if (cdp) await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  });

  test(named("the duration text follows the held thumb, and the release snaps it"), async () => {
    // Pressed at its left end and moved, while held, to where it reads 100 minutes. The sheet
    // slides in first: the slider is measured once it stays where it is.
    const box = await eventually(async () => {
      await slider.scrollIntoViewIfNeeded();
      const a = await slider.boundingBox();
      await page.waitForTimeout(300);
      const b = await slider.boundingBox();
      return a && b && a.x === b.x && a.y === b.y ? b : null;
    }, (b) => b !== null);
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + 1, y);
    await page.mouse.down();
    let low = box.x, high = box.x + box.width;
    for (let i = 0; i < 30; ++i) { // the first x at which it reads 100 or more
      const mid = (low + high) / 2;
      await page.mouse.move(mid, y);
      if (Number(await value()) >= 100) high = mid; else low = mid;
    }
    await page.mouse.move(high, y);
    assert.equal(await value(), "100", "the drag could not be brought to 100 minutes");
    assert.equal(await eventually(label, (t) => t === "1h 40m"), "1h 40m",
      "the text does not follow the thumb held at 100 minutes");
    // The appearance switch is a click, which would let the thumb go: the held thumb is shot as
    // it is drawn.
    if (slowdown === 1) {
      fs.mkdirSync(artifacts, { recursive: true });
      await page.locator(".phone").screenshot({ path: `${artifacts}/control-values-timer-held.png` });
    }
    assert.equal(await value(), "100", "the held thumb moved");
    await page.mouse.up();
    assert.equal(await eventually(label, (t) => t === "1h 30m"), "1h 30m");
    assert.equal(await eventually(value, (v) => v === "90"), "90", "the thumb stays where it was let go");
    if (slowdown === 1) await shots("timer-released");
  });

  test(named("the arrow keys step past the snap points, which snap when the focus leaves"), async () => {
    await bringTo(90);
    assert.equal(await label(), "1h 30m");
    const step = async (key, minutes, text) => {
      await page.keyboard.press(key);
      assert.equal(await eventually(label, (t) => t === text), text, `${key} to ${minutes}`);
      assert.equal(await value(), minutes, `${key} to ${minutes}`);
    };
    await slider.focus();
    for (const [minutes, text] of [["95", "1h 35m"], ["100", "1h 40m"], ["105", "1h 45m"]]) {
      await step("ArrowRight", minutes, text);
    }
    // Let go at 105 minutes, as far from 90 as from 120, it stays: the next step down is 100.
    await page.keyboard.press("Tab");
    await slider.focus();
    const steps = [["ArrowLeft", "100", "1h 40m"], ["ArrowRight", "105", "1h 45m"],
      ["ArrowRight", "110", "1h 50m"], ["ArrowRight", "115", "1h 55m"],
      ["ArrowRight", "120", "2h"], ["ArrowRight", "125", "2h 5m"], ["ArrowLeft", "120", "2h"],
      ["ArrowLeft", "115", "1h 55m"], ["ArrowLeft", "110", "1h 50m"],
      ["ArrowLeft", "105", "1h 45m"], ["ArrowLeft", "100", "1h 40m"]];
    for (const [key, minutes, text] of steps) await step(key, minutes, text);
    // Let go at 100 minutes, it snaps to 90.
    await page.keyboard.press("Tab");
    assert.equal(await eventually(label, (t) => t === "1h 30m"), "1h 30m");
    assert.equal(await eventually(value, (v) => v === "90"), "90");
    if (slowdown === 1) await shots("timer-keyboard");
  });
}

describe("the timer slider", () => sliderCases(1));
describe("the timer slider under load", () => sliderCases(5));
