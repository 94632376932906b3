// Values the app sets reach the page's controls, in headless Chromium with the editor form's
// fixture: a domain added with Return leaves its field empty, as the + button does; the timer
// slider says when the user lets it go, by the pointer or by an arrow key, and then snaps to
// the nearest of its points within ten minutes (released at 100 minutes it shows 1h 30m; three
// presses of the right arrow from 100 reach 120). Light and dark screenshots are kept as
// artifacts (control-values-*).
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/control_values.test.mjs

import { test, before, after } from "node:test";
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

test("the timer slider snaps when the user lets it go by the pointer", async () => {
  const card = byId("strategyCard.NFCTimerBlockingStrategy");
  await tapUntil(byId("chooseStrategy"), card);
  await actUntil(async () => {
    await tapNode(card, { timeout: 5000 });
    await tapNode(byId("useStrategy"), { timeout: 5000 });
  }, card, "detached");
  await tapUntil(byId("updateStartSettings"), byId("durationSlider"));
  slider = screen.locator('[data-identifier="durationSlider"] input[type="range"], ' +
    'input[type="range"][data-identifier="durationSlider"]').first();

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
  await page.mouse.up();
  assert.equal(await eventually(label, (t) => t === "1h 30m"), "1h 30m");
  assert.equal(await eventually(value, (v) => v === "90"), "90", "the thumb stays where it was let go");
  await shots("timer-released");
});

test("the timer slider snaps after each arrow key the user lets go", async () => {
  // The buttons never snap: they bring it to 100 minutes, five at a time.
  await slider.waitFor(bound);
  for (let taps = 0; taps < 40; ++taps) {
    const minutes = Number(await value());
    if (minutes === 100) break;
    const before = await label();
    await tapNode(byId(minutes < 100 ? "durationPlus" : "durationMinus"));
    await eventually(label, (t) => t !== before);
  }
  assert.equal(await label(), "1h 40m");
  await slider.focus();
  for (let i = 0; i < 3; ++i) await page.keyboard.press("ArrowRight");
  assert.equal(await eventually(label, (t) => t === "2h"), "2h");
  assert.equal(await eventually(value, (v) => v === "120"), "120");
  await shots("timer-keyboard");
});
