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
assert.equal(longName.length, 100);

const seed = (device, ...args) =>
  execFileSync(path.join(process.env.MURVI_BIN_DIR, "widget_test_seed_fixture"), ["--device", device, ...args]);
let phone, page;

before(async () => {
  phone = await startPhone("murvi", {
    programs: ["MurviWidgetExtension", "MurviDeviceMonitor"],
    prepare: (device) => {
      seed(device, "profiles");
      seed(device, "named", longName, rtlName);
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
