// The app's screen is dressed by the renderer's own sheet alone: on every list screen of the real
// app (home, a profile's insights with its Sessions section, the profile list and editor,
// Settings and its debug screen), light and dark, no rule of the page's sheets matches an
// element of the screen unless it names the renderer's output on purpose, a section's rows
// touch one another, and a list without a font of its own draws in the screen's 17-point body.
// Screenshots go to the artifacts as screen-styles-*.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/screen_styles.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { bound, openApp, shot, tapUntil } from "./insights_app.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// Every rule of the page's own sheets whose selector matches an element of the app's screen.
// A rule that names the renderer's output (its root, .murvi-ui, or a view's data-kind) is there
// to place the screen and is left out; a rule for a state (hover, focus) is tried as though the
// state held.
function pageRulesInScreen(page) {
  return page.evaluate(() => {
    const rules = [];
    const walk = (list) => {
      for (const rule of list) {
        if (rule.selectorText !== undefined) rules.push(rule.selectorText);
        if (rule.cssRules) walk(rule.cssRules);
      }
    };
    for (const sheet of document.styleSheets) {
      if (/\/(style|widgets)\.css$/.test(sheet.href || "")) walk(sheet.cssRules);
    }
    const screen = document.querySelector("#screen .murvi-ui");
    const elements = [screen, ...screen.querySelectorAll("*")];
    const hits = [];
    for (const selector of rules) {
      if (/murvi-ui|data-kind/.test(selector)) continue;
      const stateless = selector.replace(/:(hover|active|focus-visible|focus-within|focus)\b/g, "");
      const hit = elements.find((el) => el.matches(stateless));
      if (hit) hits.push(`${selector} matches <${hit.localName} class="${hit.className.baseVal ?? hit.className}">`);
    }
    return { rules: rules.length, hits };
  });
}

// The grouped lists of the screen as drawn: each list's font size beside the screen's, the
// margins of its rows, and the space between two rows of one section.
function listsAsDrawn(page) {
  return page.evaluate(() => {
    const screen = document.querySelector("#screen .murvi-ui");
    const px = (el, property) => parseFloat(getComputedStyle(el)[property]);
    const lists = [...screen.querySelectorAll(".list")].map((list) => px(list, "fontSize"));
    const margins = [...screen.querySelectorAll(".list .row")]
      .flatMap((row) => [px(row, "marginTop"), px(row, "marginBottom")]);
    const gaps = [...screen.querySelectorAll(".section-body > .row + .row")].map((row) =>
      row.getBoundingClientRect().top - row.previousElementSibling.getBoundingClientRect().bottom);
    return { body: px(screen, "fontSize"), lists, margins, gaps };
  });
}

// What of `name`'s screen is dressed otherwise than its views state, as lines of a report.
async function check(page, name, scheme, { lists = true, sectionRows = false } = {}) {
  await shot(page, `screen-styles-${name}-${scheme}.png`);
  const found = [];
  const { rules, hits } = await pageRulesInScreen(page);
  if (rules < 100) found.push(`only ${rules} rules read from the page's sheets`);
  found.push(...hits.map((hit) => `${name}: ${hit}`));
  const drawn = await listsAsDrawn(page);
  if (drawn.body !== 17) found.push(`${name}: the screen's body is ${drawn.body} px`);
  if (lists && !drawn.lists.length) found.push(`${name}: no grouped list on the screen`);
  if (sectionRows && !drawn.gaps.length) found.push(`${name}: no section with two rows`);
  for (const size of new Set(drawn.lists)) if (size !== 17) found.push(`${name}: a list draws its text at ${size} px`);
  for (const margin of new Set(drawn.margins)) if (margin !== 0) found.push(`${name}: a row has a margin of ${margin} px`);
  for (const gap of new Set(drawn.gaps.map(Math.round))) if (gap !== 0) found.push(`${name}: two rows of a section ${gap} px apart`);
  return found;
}

for (const scheme of ["light", "dark"]) {
  test(`only the renderer's sheet dresses the app's list screens (${scheme})`, async () => {
    const { page } = await openApp("insights", scheme, phones);
    const screen = page.locator("#screen");
    const found = [];
    const byId = (id) => screen.locator(`[data-identifier="${id}"]`).first();
    await byId("homeProfilesManage").waitFor(bound);
    found.push(...await check(page, "home", scheme, { lists: false }));

    await tapUntil(screen, '[data-identifier^="profileChart."]', screen.getByText("Deep Work Insights").first());
    await tapUntil(screen, '[data-identifier="monthDay3"]', screen.getByText("Sessions for Friday, Jan 3"));
    await screen.getByText("Sessions for Friday, Jan 3").first().scrollIntoViewIfNeeded();
    found.push(...await check(page, "insights-sessions", scheme, { sectionRows: true }));
    await tapUntil(screen, '[data-identifier="insightsClose"]', screen.locator('[data-identifier="insightsClose"]').first(), "detached");

    await tapUntil(screen, '[data-identifier="homeProfilesManage"]', screen.locator('.sheet [data-identifier="profilesClose"]').first());
    found.push(...await check(page, "profiles", scheme));
    await tapUntil(screen, '.sheet [data-identifier^="profileRow."]', screen.locator('.sheet [data-identifier="profileActionsMenu"]').first());
    found.push(...await check(page, "editor", scheme));
    await tapUntil(screen, '.sheet [data-identifier="profileCancel"]', screen.locator('.sheet [data-identifier="profileActionsMenu"]').first(), "detached");
    await tapUntil(screen, '.sheet [data-identifier="profilesClose"]', screen.locator('[data-identifier="profilesClose"]').first(), "detached");

    await tapUntil(screen, '[data-identifier="homeSettings"]', byId("settingsDebugMode"));
    found.push(...await check(page, "settings", scheme, { sectionRows: true }));
    await tapUntil(screen, '[data-identifier="settingsDebugMode"]', screen.getByText("Strategy Manager").first());
    found.push(...await check(page, "diagnostics", scheme, { sectionRows: true }));
    assert.deepEqual(found, [], "the app's screens are dressed otherwise than their views state");
  });
}
