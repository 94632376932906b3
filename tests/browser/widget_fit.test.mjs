// The widget panels with a 100-character and a right-to-left profile name, in a light and a dark
// browser: the rectangular lock-screen widget keeps a break's countdown on one line, the widget
// and Control Center pickers stay inside their panels, and the icon menu's text is readable on
// its plate. Screenshots go to the artifacts as widget-fit-*.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/widget_fit.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { bound, startPhone, shootRedrawn, artifacts, eventually, setAppearance } from "./phone.mjs";

const longName = "Deep focus for the thesis chapter on tidal energy, written before breakfast while the house is still";
const rtlName = "עבודה עמוקה לפני ארוחת הבוקר";
const arabicName = "العمل العميق على فصل الأطروحة قبل الإفطار بينما لا يزال البيت هادئا";
assert.equal(longName.length, 100);

const seed = (device, ...args) =>
  execFileSync(path.join(process.env.MURVI_BIN_DIR, "widget_test_seed_fixture"), ["--device", device, ...args]);
let phone, page;

before(async () => {
  phone = await startPhone("murvi", {
    programs: ["MurviWidgetExtension", "MurviDeviceMonitor"],
    prepare: (device) => {
      seed(device, "profiles");
      seed(device, "named", longName, rtlName, arabicName);
    },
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

async function chooseProfile(name) {
  const option = page.locator("#widget-profile option", { hasText: name });
  await option.waitFor({ ...bound, state: "attached" });
  await page.selectOption("#widget-profile", await option.getAttribute("value"));
}

test("the rectangular widget keeps a break's countdown on one line", async () => {
  for (const name of ["Deep work", longName, rtlName]) {
    seed(phone.device, "break", name);
    await chooseProfile(name);
    for (const scheme of ["light", "dark"]) {
      await setAppearance(page, scheme);
      await page.locator("#widget-grid" + (scheme === "dark" ? ".dark" : ":not(.dark)")).waitFor(bound);
      // Lines are the timer text's height over its line height, measured in one go: the panel
      // is drawn afresh every second.
      const timer = await (await page.waitForFunction(() => {
        const face = document.querySelector('.widget-cell.accessoryRectangular .widget-face[data-status="On a break"]');
        const text = face && face.querySelector('[data-kind="SessionTimerText"] .t');
        if (!text) return null;
        const box = text.getBoundingClientRect();
        const row = text.closest(".h").getBoundingClientRect();
        return { text: text.textContent, lines: box.height / parseFloat(getComputedStyle(text).lineHeight),
          left: box.left, right: box.right, rowLeft: row.left, rowRight: row.right };
      }, null, bound)).jsonValue();
      const label = `${scheme}, ${name.slice(0, 12)}`;
      assert.match(timer.text, /^\d+:\d\d$/, label);
      assert.equal(Math.round(timer.lines), 1, `${label}: ${JSON.stringify(timer)}`);
      assert.ok(timer.left >= timer.rowLeft - 0.5 && timer.right <= timer.rowRight + 0.5, `${label}: ${JSON.stringify(timer)}`);
    }
    await shoot(".widget-cell.accessoryRectangular", `widget-fit-rectangular-break-${name === longName ? "long" : name === rtlName ? "rtl" : "short"}-dark`);
    await setAppearance(page, "light");
    await shoot(".widget-cell.accessoryRectangular", `widget-fit-rectangular-break-${name === longName ? "long" : name === rtlName ? "rtl" : "short"}-light`);
  }
  seed(phone.device, "idle");
  await page.selectOption("#widget-profile", "");
});

// The profile control's tile and the inline widget as drawn with the profile `name`: the tile's
// height, and of its title and of the widget's text their lines, whether they are cut, and
// whether what shows of them is their start (the first letter inside the box, at the side its
// script begins), so that an ellipsis stands at their end. Measured in one go: the panels are
// drawn afresh every second.
function drawnFor(name) {
  return page.waitForFunction((name) => {
    const oneLine = (text) => {
      const box = text.getBoundingClientRect();
      const range = document.createRange();
      const node = [...text.childNodes].find((n) => n.nodeType === Node.TEXT_NODE);
      range.selectNodeContents(node);
      const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0)
        .map((r) => Math.round(r.bottom))).size;
      range.setStart(node, 0);
      range.setEnd(node, 1);
      const first = range.getBoundingClientRect();
      const rtl = /[\u0590-\u08ff]/.test(node.data[0]);
      return {
        lines, cut: text.scrollWidth > text.clientWidth + 0.5,
        ellipsis: getComputedStyle(text).textOverflow === "ellipsis",
        startShows: first.left >= box.left - 0.5 && first.right <= box.right + 0.5 &&
          (rtl ? box.right - first.right : first.left - box.left) < 2,
      };
    };
    const tile = document.querySelector('#control-grid .control-tile[data-kind="MurviProfileSessionControl"]');
    const title = tile && tile.querySelector(".control-title");
    const face = document.querySelector(".widget-cell.accessoryInline .widget-face");
    const text = face && [...face.querySelectorAll(".t")].find((t) => t.textContent === name);
    if (!title || title.textContent !== name || !text) return null;
    const box = text.getBoundingClientRect(), frame = face.getBoundingClientRect();
    return {
      tile: { height: tile.getBoundingClientRect().height, ...oneLine(title) },
      inline: { inside: box.left >= frame.left - 0.5 && box.right <= frame.right + 0.5 &&
        box.top >= frame.top - 0.5 && box.bottom <= frame.bottom + 0.5, ...oneLine(text) },
    };
  }, name, bound).then((handle) => handle.jsonValue());
}

// The system's Control Center tile keeps its size, and it draws the inline widget as one line:
// a long name is cut at its end, in its own direction.
test("a long name keeps the Control Center tile's size and the inline widget's one line", async () => {
  for (const scheme of ["light", "dark"]) {
    await setAppearance(page, scheme);
    await page.locator("#widget-grid" + (scheme === "dark" ? ".dark" : ":not(.dark)")).waitFor(bound);
    await chooseProfile("Deep work");
    const short = await drawnFor("Deep work");
    assert.equal(short.tile.cut, false, `${scheme}: the short title is cut`);
    for (const name of [longName, rtlName, arabicName]) {
      const label = `${scheme}, ${name.slice(0, 12)}`;
      await chooseProfile(name);
      const { tile, inline } = await drawnFor(name);
      assert.equal(tile.height, short.tile.height, `${label}: the tile is ${tile.height} high, ${short.tile.height} with a short name`);
      assert.equal(tile.lines, 1, `${label}: the tile's title: ${JSON.stringify(tile)}`);
      assert.ok(!tile.cut || tile.ellipsis, `${label}: the tile's title is cut without an ellipsis`);
      assert.ok(tile.startShows, `${label}: the tile's title does not show its start`);
      assert.equal(inline.lines, 1, `${label}: the inline widget: ${JSON.stringify(inline)}`);
      assert.ok(inline.inside, `${label}: the inline widget's text leaves its face`);
      assert.ok(!inline.cut || inline.ellipsis, `${label}: the inline widget's text is cut without an ellipsis`);
      assert.ok(inline.startShows, `${label}: the inline widget's text does not show its start`);
      const which = name === longName ? "long" : name === rtlName ? "hebrew" : "arabic";
      await shoot("#control-grid", `widget-fit-control-${which}-${scheme}`);
      await shoot(".widget-cell.accessoryInline", `widget-fit-inline-${which}-${scheme}`);
    }
  }
  await setAppearance(page, "light");
  await page.selectOption("#widget-profile", "");
});

// The browser's own scheme (not the phone's) decides the page's colours around the panels.
for (const scheme of ["light", "dark"]) {
  test(`the pickers stay inside their panels and the icon menu is readable (${scheme} browser)`, async () => {
    await page.emulateMedia({ colorScheme: scheme });
    try {
      await page.locator("#control-profile option", { hasText: longName }).waitFor({ ...bound, state: "attached" });
      await chooseProfile(longName);
      await page.locator("#control-profile").selectOption(await page.locator("#widget-profile").inputValue());
      await page.locator("#control-icon summary .icon-title").waitFor(bound);
      const fit = await page.evaluate(() => {
        const box = (el) => el.getBoundingClientRect();
        const inner = (panel) => {
          const b = box(panel);
          const s = getComputedStyle(panel);
          return { left: b.left + parseFloat(s.paddingLeft), right: b.right - parseFloat(s.paddingRight) };
        };
        return {
          widget: { picker: box(document.getElementById("widget-profile")).right, panel: inner(document.getElementById("panel-widget")) },
          control: { picker: box(document.getElementById("control-profile")).right, panel: inner(document.getElementById("panel-control-center")) },
        };
      });
      for (const [which, { picker, panel }] of Object.entries(fit)) {
        assert.ok(picker <= panel.right + 0.5, `${scheme}: the ${which} picker ends at ${picker}, past its panel at ${panel.right}`);
      }
      const menu = page.locator("#control-icon");
      await menu.locator("summary").click(bound);
      await menu.locator(".icon-item").first().waitFor(bound);
      // Every text and symbol of the menu against the plate drawn under it: WCAG's contrast ratio.
      const pairs = await menu.evaluate((details) => {
        const rgb = (c) => c.match(/[\d.]+/g).slice(0, 3).map(Number);
        const luminance = ([r, g, b]) => {
          const lin = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
          return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
        };
        const plate = (el) => {
          for (; el; el = el.parentElement) {
            const c = getComputedStyle(el).backgroundColor;
            if (!/rgba\(.*, 0\)$/.test(c) && c !== "transparent") return c;
          }
          return "rgb(255, 255, 255)";
        };
        return [...details.querySelectorAll("summary .icon-title, .icon-item .icon-title, .icon-symbol .sym")].map((t) => {
          const [a, b] = [luminance(rgb(getComputedStyle(t).color)), luminance(rgb(plate(t)))];
          return { text: t.textContent || t.dataset.symbol, ratio: (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05) };
        });
      });
      assert.ok(pairs.length > 1, JSON.stringify(pairs));
      for (const p of pairs) assert.ok(p.ratio >= 4.5, `${scheme}: "${p.text}" at a contrast of ${p.ratio.toFixed(2)}`);
      await shoot("#panel-control-center", `widget-fit-control-center-${scheme}-browser`);
      await menu.locator("summary").click(bound);
      await shoot("#panel-widget", `widget-fit-pickers-${scheme}-browser`);
      await page.selectOption("#widget-profile", await page.locator("#widget-profile option", { hasText: rtlName }).getAttribute("value"));
      await shoot("#panel-widget", `widget-fit-rtl-${scheme}-browser`);
    } finally {
      await page.emulateMedia({ colorScheme: "light" });
      await page.selectOption("#widget-profile", "");
    }
  });
}
