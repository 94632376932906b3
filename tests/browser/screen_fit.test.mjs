// Small things measured where they are drawn, with a 100-character and a right-to-left profile
// name among the profiles, light and dark: a row's "…" menu floats over the screen without
// squeezing its row, the weekly chart's day labels keep apart, the guided review ends a cut name
// in an ellipsis, and the Temporary Access sheet's "Reset Opens" switch ends where its other
// controls end. Screenshots go to the artifacts as fit-*.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/screen_fit.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { openHome, byId, scrollToRow, tapNode, tapRowUntil, tapUntil, openMenuItem } from "./home_phone.mjs";
import { actUntil, artifacts, bound, eventually, nextGuidedStep, openMenu, setAppearance, shootLightAndDark } from "./phone.mjs";

const longName = "Deep focus for the thesis chapter on tidal energy, written before breakfast while the house is still";
const rtlName = "עבודה עמוקה לפני ארוחת הבוקר";
assert.equal(longName.length, 100);

let phone, page, screen;
const id = (identifier) => byId(screen, identifier);
const top = () => screen.locator(".sheet").last();

before(async () => {
  ({ phone, page, screen } = await openHome("light", { seedArgs: ["named", longName, rtlName] }));
});

after(async () => {
  if (phone) await phone.close();
});

// Runs `measure` in the phone's light and then dark appearance, and leaves it light.
async function inBothAppearances(measure) {
  for (const scheme of ["light", "dark"]) {
    await setAppearance(page, scheme);
    await measure(scheme);
  }
  await setAppearance(page, "light");
}

// The row's own boxes: its line (the stack of name, chart and menu), the name's button and the
// mini chart when the row has room for one.
function rowBoxes(menu) {
  return menu.evaluate((details) => {
    const box = (el) => {
      if (!el) return null;
      while (el.firstElementChild && getComputedStyle(el).display === "contents") el = el.firstElementChild;
      const b = el.getBoundingClientRect();
      return { left: b.left, right: b.right, top: b.top, bottom: b.bottom, width: b.width, height: b.height };
    };
    const id = details.closest('[data-identifier^="profileMenu."]').dataset.identifier.replace("profileMenu.", "");
    const name = document.querySelector(`#screen [data-identifier="profileRow.${id}"]`);
    const chart = document.querySelector(`#screen [data-identifier="profileChart.${id}"]`);
    let line = details.parentElement;
    while (getComputedStyle(line).display === "contents") line = line.parentElement;
    return { line: box(line), name: box(name), chart: box(chart) };
  });
}

test("a row's menu floats over the screen and leaves its row and chart as they were", async () => {
  for (const name of [longName, rtlName, "Deep Work"]) {
    const more = screen.getByLabel(`More actions for ${name}`).first();
    await scrollToRow(screen, more);
    const menu = more.locator("details.menu");
    await inBothAppearances(async (scheme) => {
      const closed = await rowBoxes(menu);
      await openMenu(menu, menu.getByText("Insights", { exact: true }));
      const open = await rowBoxes(menu);
      const drawn = await menu.evaluate((details) => {
        const box = (el) => {
          const b = el.getBoundingClientRect();
          return { left: b.left, right: b.right, top: b.top, bottom: b.bottom };
        };
        const items = details.querySelector(".menu-items");
        return {
          items: box(items), button: box(details.querySelector("summary")),
          screen: box(details.closest(".murvi-ui")), shadow: getComputedStyle(items).boxShadow,
        };
      });
      if (name !== "Deep Work") {
        fs.mkdirSync(artifacts, { recursive: true });
        await page.locator(".phone").screenshot({
          path: path.join(artifacts, `fit-row-menu-${name === longName ? "long" : "rtl"}-${scheme}.png`) });
      }
      await actUntil(async () => {
        if (await menu.evaluate((d) => d.open)) await tapNode(menu.locator("summary").first(), { timeout: 5000 });
      }, menu.locator(".menu-items"), "hidden");
      const label = `${scheme}, ${name.slice(0, 12)}`;
      // The row keeps its size, its name and its chart theirs: the menu takes no room in the row.
      for (const part of ["line", "name", "chart"]) {
        if (!closed[part]) continue;
        for (const edge of ["left", "right", "top", "bottom"]) {
          assert.ok(Math.abs(open[part][edge] - closed[part][edge]) < 0.5,
            `${label}: the row's ${part} ${JSON.stringify(closed[part])} → ${JSON.stringify(open[part])}`);
        }
      }
      // The menu lies over the screen beside its button, whole, with a shadow under it.
      const { items, button, screen: glass } = drawn;
      assert.ok(items.top >= button.bottom - 0.5 || items.bottom <= button.top + 0.5,
        `${label}: the menu ${JSON.stringify(items)} covers its button ${JSON.stringify(button)}`);
      assert.ok(items.left >= glass.left - 0.5 && items.right <= glass.right + 0.5 &&
        items.top >= glass.top - 0.5 && items.bottom <= glass.bottom + 0.5,
      `${label}: the menu ${JSON.stringify(items)} leaves the screen ${JSON.stringify(glass)}`);
      assert.notEqual(drawn.shadow, "none", `${label}: the menu has no shadow`);
    });
  }
});

// A week of two-digit days (Sunday 19 to Saturday 25 January) has the widest labels.
test("the weekly chart's day labels keep apart", async () => {
  const setClock = (at) => execFileSync(phone.murviDevice, ["--device", phone.device, "clock", "set", at]);
  setClock("2025-01-22T09:00:00Z");
  await openMenuItem(screen, "Deep Work", "Insights", screen.getByText("Deep Work Insights").first());
  try {
    const filter = id("insightsFilterMenu").locator("details.menu").first();
    const thisWeek = id("filter.This Week");
    await openMenu(filter, thisWeek);
    await tapUntil(thisWeek, id("weeklySessionChart"));
    await inBothAppearances(async (scheme) => {
      // The text's own extent, line by line, of each day's label in order.
      const labels = await eventually(() => id("weeklySessionChart").evaluate((chart) =>
        [...chart.querySelectorAll(".chart-label.x")].map((label) => {
          const range = document.createRange();
          range.selectNodeContents(label);
          const rects = [...range.getClientRects()];
          return {
            text: label.textContent, left: Math.min(...rects.map((r) => r.left)),
            right: Math.max(...rects.map((r) => r.right)),
          };
        })), (found) => found.length === 7);
      assert.deepEqual(labels.map((l) => l.text), ["Sun 19", "Mon 20", "Tue 21", "Wed 22", "Thu 23", "Fri 24", "Sat 25"]);
      for (let i = 1; i < labels.length; i++) {
        assert.ok(labels[i - 1].right <= labels[i].left,
          `${scheme}: "${labels[i - 1].text}" ends at ${labels[i - 1].right}, past "${labels[i].text}" at ${labels[i].left}`);
      }
    });
    await shootLightAndDark(page, "fit-weekly-chart");
  } finally {
    await tapUntil(id("insightsClose"), id("weeklySessionChart"), "detached");
    setClock("2025-01-06T09:00:00Z");
  }
});

test("the Temporary Access sheet's Reset Opens switch ends where its other controls end", async () => {
  await tapRowUntil(screen, screen.getByLabel("Edit Workout"), id("profileEditor"));
  try {
    await tapNode(id("chooseStrategy"));
    await tapUntil(id("strategyCard.QRSoftUnblockBlockingStrategy"), id("useStrategy"));
    await tapUntil(id("useStrategy"), id("updateStartSettings"));
    await tapUntil(id("updateStartSettings"), id("resetOpens"));
    await inBothAppearances(async (scheme) => {
      const edges = await page.evaluate(() => {
        const right = (selector) => document.querySelector(`#screen ${selector}`).getBoundingClientRect().right;
        return {
          reset: right('[data-identifier="resetOpens"] input'),
          stepper: right('[data-identifier="opensStepper"] .stepper'),
          slider: right('[data-identifier="openTimeSlider"] input'),
        };
      });
      assert.ok(Math.abs(edges.reset - edges.stepper) < 1, `${scheme}: ${JSON.stringify(edges)}`);
      assert.ok(Math.abs(edges.slider - edges.stepper) < 3, `${scheme}: ${JSON.stringify(edges)}`);
    });
    await shootLightAndDark(page, "fit-temporary-access");
    await tapUntil(id("softUnblockCancel"), id("resetOpens"), "detached");
  } finally {
    await tapUntil(id("profileCancel"), id("profileEditor"), "detached");
  }
});

// A name over two lines of the review ends in an ellipsis on its second line: the box that cuts
// it is the clamp of two lines, and the ellipsis it draws falls inside what is shown.
test("the guided review cuts a long name after two lines with an ellipsis", async () => {
  await tapUntil(id("homeProfilesManage"), id("profilesNewMenu"));
  const guided = top().locator('[data-identifier="profilesNewGuided"] button, [data-identifier="profilesNewGuided"] [data-action=tap]').first();
  await openMenu(top().locator('[data-identifier="profilesNewMenu"] details').first(), guided);
  await tapUntil(guided, screen.getByText("Step 1 of 11").first());
  try {
    for (const name of [longName, rtlName]) {
      const input = id("profileName").locator("input").first();
      await input.fill(name, bound);
      await input.press("Enter");
      while (!(await screen.getByText("Review your profile").count())) await nextGuidedStep(screen);
      const value = id("review.Name");
      await value.getByText(name).waitFor(bound);
      await inBothAppearances(async (scheme) => {
        const drawn = await eventually(() => value.evaluate((el) => {
          const clamp = el.querySelector(".clamp");
          const text = el.querySelector(".t");
          const zoom = parseFloat(getComputedStyle(clamp).zoom) || 1;
          const range = document.createRange();
          range.selectNodeContents(text);
          const lineBoxes = [...range.getClientRects()];
          const tops = [...new Set(lineBoxes.map((r) => Math.round(r.top)))].sort((a, b) => a - b);
          const shown = clamp.getBoundingClientRect();
          // The end of the last line shown, and how wide the ellipsis is in the text's font.
          const lastShown = lineBoxes.filter((r) => r.bottom <= shown.bottom + 0.5);
          const ellipsis = document.createElement("span");
          ellipsis.textContent = "\u2026";
          text.parentElement.append(ellipsis);
          const ellipsisWidth = ellipsis.getBoundingClientRect().width;
          ellipsis.remove();
          return {
            lines: Math.round(shown.height / (parseFloat(getComputedStyle(text).lineHeight) * zoom)),
            cut: tops.length > 2,
            lastLineEnd: Math.max(...lastShown.filter((r) => Math.round(r.top) === Math.max(...lastShown.map((b) => Math.round(b.top)))).map((r) => r.right)),
            shownRight: shown.right, ellipsisWidth,
          };
        }), (d) => d.lines <= 2);
        const label = `${scheme}, ${name.slice(0, 12)}`;
        assert.ok(drawn.lines <= 2, `${label}: ${JSON.stringify(drawn)}`);
        if (name === longName) {
          assert.equal(drawn.lines, 2, `${label}: ${JSON.stringify(drawn)}`);
          assert.ok(drawn.cut, `${label}: the name is cut (${JSON.stringify(drawn)})`);
          // The ellipsis follows the end of the second line, inside what the clamp shows.
          assert.ok(drawn.shownRight - drawn.lastLineEnd >= drawn.ellipsisWidth - 0.5,
            `${label}: no room for the ellipsis after the second line (${JSON.stringify(drawn)})`);
        }
      });
      if (name === longName) await shootLightAndDark(page, "fit-guided-review-long-name");
      else await shootLightAndDark(page, "fit-guided-review-rtl-name");
      // Back to the name, one step a tap, each once its step shows.
      for (let step = 11; step > 1; step--) {
        await tapUntil(id("guidedBack"), screen.getByText(`Step ${step - 1} of 11`).first());
      }
    }
  } finally {
    await tapUntil(id("guidedCancel"), screen.getByText("Step 1 of 11").first(), "detached");
    await tapUntil(top().locator('[data-identifier="profilesClose"]').first(), id("profilesNewMenu"), "detached");
  }
});
