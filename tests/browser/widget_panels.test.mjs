// The widget extension's panels in headless Chromium, with the real app: the home-screen
// widget in every family while idle, running, on a break and paused, a session started from
// Control Center's profile control with its Live Activity on the lock screen and in the island,
// and a break taken with the break control. Screenshots light and dark go to the artifacts.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/widget_panels.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { bound, startPhone, shootRedrawn, artifacts, actUntil, eventually, setAppearance } from "./phone.mjs";

const seed = (device, state) =>
  execFileSync(path.join(process.env.MURVI_BIN_DIR, "widget_test_seed_fixture"), ["--device", device, state]);
let phone, page;

before(async () => {
  phone = await startPhone("murvi", {
    programs: ["MurviWidgetExtension", "MurviDeviceMonitor"],
    prepare: (device) => seed(device, "profiles"),
  });
  page = phone.page;
  await page.goto(phone.address);
  fs.mkdirSync(artifacts, { recursive: true });
});

after(async () => {
  if (phone) await phone.close();
});

// The panel is drawn afresh every second.
function shoot(selector, name) {
  return shootRedrawn(page, selector, name);
}

// The panels follow the phone's appearance, switched in its Settings.
async function setDark(on) {
  await setAppearance(page, on ? "dark" : "light");
  await page.locator("#widget-grid" + (on ? ".dark" : ":not(.dark)")).waitFor(bound);
}

async function widgetsShow(status) {
  for (const family of ["systemSmall", "systemMedium", "accessoryCircular", "accessoryRectangular",
    "accessoryInline"]) {
    await page.locator(`.widget-cell.${family} .widget-face[data-status="${status}"]`).waitFor(bound);
  }
}

test("the widget shows each family idle, running, on a break and paused", async () => {
  await widgetsShow("Open profile");
  const small = page.locator(".widget-cell.systemSmall");
  await small.getByText("Deep work").waitFor(bound);
  for (const scheme of ["light", "dark"]) {
    await setDark(scheme === "dark");
    await shoot("#panel-widget", `widget-idle-${scheme}`);
  }
  await page.selectOption("#widget-period", "month");
  await page.locator(".widget-cell.systemMedium").getByText("focused this month").waitFor(bound);
  await shoot("#panel-widget", "widget-idle-month-dark");
  await setDark(false);
  await shoot("#panel-widget", "widget-idle-month-light");
  await page.selectOption("#widget-period", "week");

  const states = { running: "Focusing", break: "On a break", paused: "Paused" };
  for (const [state, status] of Object.entries(states)) {
    seed(phone.device, state);
    await widgetsShow(status);
    for (const scheme of ["light", "dark"]) {
      await setDark(scheme === "dark");
      await shoot("#panel-widget", `widget-${state}-${scheme}`);
      await page.locator(".activity-card").first().waitFor(bound);
      await shoot("#panel-lock-screen", `live-activity-${state}-${scheme}`);
      // The island's keyline is drawn in the activity's theme colour (Grimace Purple, #894fa3).
      for (const shape of [".island.compact", ".island.minimal", ".island.expanded"]) {
        await page.waitForFunction((selector) => getComputedStyle(document.querySelector(selector)).boxShadow
          .includes("rgb(137, 79, 163)"), shape, bound);
      }
    }
    await setDark(false);
  }
  // A running session's timer is computed when it is drawn: the minutes move with the clock.
  seed(phone.device, "running");
  await widgetsShow("Focusing");
  const trailing = page.locator(".island.compact").first();
  await trailing.waitFor(bound);
  const before = await trailing.textContent();
  await page.getByRole("button", { name: "+1 minute" }).click();
  await page.waitForFunction((text) => document.querySelector(".island.compact")?.textContent !== text,
    before, bound);

  seed(phone.device, "idle");
  await widgetsShow("Open profile");
});

// The panels are drawn afresh every second, so a press at a point may go down on one drawing
// of a widget or control and come up on the next, which is no click: taps go to the element.
const tap = (element) => element.dispatchEvent("click", null, { timeout: 5000 });

test("the widget's month grid keeps each day in its weekday's column to the last row", async () => {
  await page.selectOption("#widget-period", "month");
  const medium = page.locator(".widget-cell.systemMedium");
  await medium.getByText("focused this month").waitFor(bound);
  for (const scheme of ["light", "dark"]) {
    await setDark(scheme === "dark");
    // The days in the grid's order, each the box its label marks (the blanks carry none).
    const days = await eventually(() => medium.evaluate((cell) => [...cell.querySelectorAll("[aria-label]")]
      .filter((e) => /^[A-Z][a-z]+ \d+, /.test(e.getAttribute("aria-label")))
      .map((e) => {
        let box = e;
        while (box.getBoundingClientRect().width === 0 && box.firstElementChild) box = box.firstElementChild;
        const r = box.getBoundingClientRect();
        return { x: r.x, width: r.width };
      })), (d) => d.length >= 28);
    assert.ok(days.length >= 28, `${days.length} days drawn`);
    for (let i = 7; i < days.length; ++i) {
      assert.ok(Math.abs(days[i].x - days[i - 7].x) <= 1,
        `${scheme}: day ${i + 1} at ${days[i].x}, day ${i - 6} at ${days[i - 7].x}`);
      assert.ok(Math.abs(days[i].width - days[0].width) <= 1, `${scheme}: day ${i + 1}'s width ${days[i].width}`);
    }
  }
  await setDark(false);
  await page.selectOption("#widget-period", "week");
});

test("a tap on the widget opens the app on the profile's link", async () => {
  const opened = page.waitForRequest((r) => r.url().endsWith("/api/open-url"), bound);
  await tap(page.locator(".widget-cell.systemSmall .widget-face").first());
  const { url } = JSON.parse((await opened).postData());
  assert.match(url, /^https:\/\/murvi\.example\/navigate\/[0-9A-F-]{36}$/);
});

test("Control Center starts a session and a break; the session shows on the lock screen", async () => {
  const center = page.locator("#panel-control-center");
  await center.locator('.control-tile[data-kind="MurviBreakSessionControl"]').getByText("No Session").waitFor(bound);
  const deepWork = await page.locator("#control-profile option", { hasText: "Deep work" }).getAttribute("value");
  await page.selectOption("#control-profile", deepWork);
  const profileTile = center.locator('.control-tile[data-kind="MurviProfileSessionControl"]');
  await profileTile.getByText("Deep work").waitFor(bound);
  await profileTile.getByText("Start", { exact: true }).waitFor(bound);
  await shoot("#panel-control-center", "control-center-idle");

  // A control sets the state it showed when tapped, so a tap on a drawing that still shows
  // Start may be made again.
  const showing = (tile, text) => tile.filter({ has: page.getByText(text, { exact: true }) }).first();
  await actUntil(() => tap(showing(profileTile, "Start")), profileTile.getByText("Active", { exact: true }));
  const lock = page.locator("#live-activity-views");
  await lock.locator(".activity-card").first().waitFor(bound);
  // The activity also draws a message picked at random, which may itself begin "Deep work".
  await lock.getByText("Deep work", { exact: true }).first().waitFor(bound);
  // The lock screen shows the activity's medium family, at that family's width.
  const medium = lock.locator('.activity-lock[data-family="medium"] .murvi-ui').first();
  await medium.getByText("Deep work", { exact: true }).waitFor(bound);
  // The card may be drawn again between the wait and the measure, which has no box for a moment.
  const width = await eventually(
    async () => Math.round((await medium.boundingBox())?.width ?? 0),
    (w) => w === 360,
  );
  assert.equal(width, 360);
  await shoot("#panel-control-center", "control-center-running");
  for (const scheme of ["light", "dark"]) {
    await setDark(scheme === "dark");
    await shoot("#panel-lock-screen", `control-live-activity-running-${scheme}`);
  }
  await setDark(false);

  const breakTile = center.locator('.control-tile[data-kind="MurviBreakSessionControl"]');
  await breakTile.getByText("Start Break", { exact: true }).waitFor(bound);
  await actUntil(() => tap(showing(breakTile, "Start Break")), breakTile.getByText("On Break"));
  await breakTile.getByText("End break").waitFor(bound);
  await shoot("#panel-control-center", "control-center-break");
});

// The profile control's icon choices: the title of each case with its symbol image, never its
// raw value; the one chosen is the symbol the control draws.
test("Control Center's icon menu shows each icon's title with its symbol", async () => {
  const menu = page.locator("#control-icon");
  const expected = [["hourglass", "Hourglass", "hourglass"], ["shield", "Shield", "shield.lefthalf.filled"],
    ["block", "Block", "hand.raised.fill"], ["nfc", "NFC", "wave.3.right"], ["qrCode", "QR Code", "qrcode"],
    ["timer", "Timer", "timer"], ["pause", "Pause", "pause.circle.fill"]];
  await menu.locator(".icon-item").first().waitFor({ state: "attached", ...bound });
  await menu.locator("summary").click(bound);
  const items = await menu.locator(".icon-item").evaluateAll((els) => els.map((el) => {
    const glyph = el.querySelector(".icon-symbol .sym");
    const box = glyph ? glyph.getBoundingClientRect() : { width: 0, height: 0 };
    return { raw: el.dataset.icon, text: el.querySelector(".icon-title")?.textContent, symbol: glyph ? glyph.dataset.symbol : null,
      width: box.width, height: box.height, font: glyph ? getComputedStyle(glyph).fontFamily : "" };
  }));
  assert.deepEqual(items.map((i) => [i.raw, i.text, i.symbol]), expected);
  for (const item of items) {
    assert.ok(item.width > 6 && item.height > 6, `${item.text}'s symbol is drawn (${item.width}x${item.height})`);
    assert.match(item.font, /ForkAwesome/);
  }
  await shoot("#panel-control-center", "control-center-icon-menu");
  await menu.locator('.icon-item[data-icon="qrCode"]').click(bound);
  await menu.locator("summary").getByText("QR Code").waitFor(bound);
  await page.locator('.control-tile[data-kind="MurviProfileSessionControl"] .control-icon[data-symbol="qrcode"]')
    .waitFor(bound);
  assert.equal(await menu.evaluate((d) => d.open), false, "a choice closes the menu");
});

// A name longer than the small widget's header line ends in an ellipsis where it is cut, never
// cut off mid-word without one.
test("the small widget ends a long profile name with an ellipsis", async () => {
  seed(phone.device, "long-name");
  const name = "Thesis Writing Before Breakfast";
  const option = page.locator("#widget-profile option", { hasText: name });
  await option.waitFor({ ...bound, state: "attached" });
  await page.selectOption("#widget-profile", await option.getAttribute("value"));
  try {
    const small = page.locator(".widget-cell.systemSmall");
    await small.getByText(name).waitFor(bound);
    for (const scheme of ["light", "dark"]) {
      await setDark(scheme === "dark");
      await small.getByText(name).waitFor(bound);
      await shoot(".widget-cell.systemSmall", `widget-small-long-name-${scheme}`);
    }
    // The box that cuts the name is the text's own, and it draws the ellipsis. The panel is
    // drawn afresh every second: the text is found and measured in one go.
    const cut = await (await page.waitForFunction((name) => {
      const text = [...document.querySelectorAll(".widget-cell.systemSmall .t")].find((t) => t.textContent === name);
      for (let box = text; box; box = box.parentElement) {
        const style = getComputedStyle(box);
        if (style.display !== "contents" && style.overflowX !== "visible" && box.scrollWidth > box.clientWidth + 0.5)
          return { isText: box === text, textOverflow: style.textOverflow };
      }
      return null;
    }, name, bound)).jsonValue();
    assert.deepEqual(cut, { isText: true, textOverflow: "ellipsis" });
  } finally {
    // The tests after this one show the widget of no chosen profile, light.
    await setDark(false);
    await page.selectOption("#widget-profile", "");
  }
});

// Tinted, as the home screen can draw widgets: the accentable parts (status symbol, bars) in the
// tint, the profile's sticker in its own colours, the rest in one colour, the widget on the
// system's tinted glass; the lock screen's families keep their own look.
test("the home screen's widgets can be drawn tinted", async () => {
  seed(phone.device, "running");
  await widgetsShow("Focusing");
  await page.selectOption("#widget-rendering", "tinted");
  for (const scheme of ["light", "dark"]) {
    await setDark(scheme === "dark");
    const drawn = await (await page.waitForFunction(() => {
      const groups = (family) => {
        const face = document.querySelector(`.widget-cell.${family} .widget-face`);
        if (!face || !face.querySelector("svg.accent-filters") && !family.startsWith("accessory")) return null;
        const filtered = [...face.querySelectorAll("[style*='filter:url(#murvi-']")];
        const sticker = face.querySelector(".asset");
        return {
          accent: filtered.filter((b) => b.style.filter.includes("murvi-accent-")).length > 0,
          monochrome: filtered.filter((b) => b.style.filter.includes("murvi-monochrome-")).length > 0,
          stickerInFullColour: !!sticker && !sticker.closest("[style*='filter:url(#murvi-']"),
          glass: getComputedStyle(face).backgroundColor !== "rgba(0, 0, 0, 0)",
        };
      };
      const small = groups("systemSmall"), medium = groups("systemMedium"), circular = groups("accessoryCircular");
      return small && medium && circular ? { small, medium, circular } : null;
    }, null, bound)).jsonValue();
    const tinted = { accent: true, monochrome: true, stickerInFullColour: true, glass: true };
    assert.deepEqual(drawn.small, tinted);
    assert.deepEqual(drawn.medium, tinted);
    assert.equal(drawn.circular.accent || drawn.circular.monochrome, false);
    await shoot("#panel-widget", `widget-tinted-${scheme}`);
  }
  await page.selectOption("#widget-rendering", "fullColor");
  await page.waitForFunction(() => !document.querySelector("#widget-grid svg.accent-filters"), null, bound);
  await setDark(false);
});
