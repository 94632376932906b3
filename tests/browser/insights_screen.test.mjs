// A profile's insights in the real app: opened from its row on the home screen, the monthly
// and weekly charts with a day picked, a session's details, and deleting a session.
// Screenshots light and dark go to the artifacts.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/insights_screen.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { actUntil, bound, openApp, shot, tap, tapUntil } from "./insights_app.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

for (const scheme of ["light", "dark"]) {
  test(`a profile's insights with its charts, a session and a deletion (${scheme})`, async () => {
    const { page } = await openApp("insights", scheme, phones);
    const screen = page.locator("#screen");
    // The profile's weekly bars open its insights.
    await tapUntil(screen, '[data-identifier^="profileChart."]', screen.getByText("Deep Work Insights").first());
    await screen.locator('[data-identifier="monthDay3"]').waitFor(bound);
    await shot(page, `insights-month-${scheme}.png`);
    const section = screen.locator('[data-identifier="monthlySessionChart"]').first();
    // The identifier may sit on a box that only carries styles: the drawn box is under it.
    const rightEdge = () => section.evaluate((el) => {
      while (el.firstElementChild && getComputedStyle(el).display === "contents") el = el.firstElementChild;
      return el.getBoundingClientRect().right;
    });
    const unpicked = await rightEdge();

    await tapUntil(screen, '[data-identifier="monthDay3"]', screen.getByText("Sessions for Friday, Jan 3"));
    await shot(page, `insights-month-day-${scheme}.png`);
    // A picked day's wide total gives way inside the card instead of widening it past the screen.
    const picked = await rightEdge();
    assert.ok(Math.abs(picked - unpicked) <= 1, `the chart card's right edge moved from ${unpicked} to ${picked}`);

    const filterMenu = screen.locator('[data-identifier="insightsFilterMenu"] details.menu').first();
    await screen.locator('[data-identifier="insightsFilterMenu"] summary').click();
    await screen.locator('[data-identifier="filter.This Week"]').first().waitFor({ state: "visible", ...bound });
    await shot(page, `insights-filter-menu-${scheme}.png`);
    // The menu floats over the screen: the navigation bar keeps its height.
    const bar = await filterMenu.evaluate((menu) => menu.closest(".navbar").getBoundingClientRect().height);
    assert.ok(bar < 70, `the navigation bar grew to ${bar} px with its menu open`);
    await tapUntil(screen, '[data-identifier="filter.This Week"]', screen.locator('[data-identifier="weeklySessionChart"]'));
    // A choice closes the menu.
    await page.waitForFunction(() =>
      !document.querySelector('#screen [data-identifier="insightsFilterMenu"] details.menu[open]'), null, bound);
    await screen.locator('[data-identifier="weeklySessionChart"] rect.hit').nth(1).dispatchEvent("click");
    await screen.locator('[data-identifier="chartHeaderDay"]').getByText("Monday, Jan 6").waitFor(bound);
    await screen.locator('[data-identifier="weeklySessionChart"] rect.hit').nth(0).dispatchEvent("click");
    await screen.getByText("Sessions for Sunday, Jan 5").waitFor(bound);
    await shot(page, `insights-week-day-${scheme}.png`);

    await tapUntil(screen, '[data-identifier^="session."]', screen.getByText("Session Details").first());
    await screen.getByText("Force Started").waitFor(bound);
    await shot(page, `insights-session-details-${scheme}.png`);
    await tap(screen, '[data-identifier="sessionDetailsClose"]');
    await screen.getByText("Session Details").first().waitFor({ state: "detached", ...bound });

    if (scheme === "light") {
      await screen.locator('[data-identifier="insightsFilterMenu"] summary').click();
      await tapUntil(screen, '[data-identifier="filter.All Sessions"]', screen.getByText("All Sessions").first());
      // The list is redrawn as the filter changes: find the first row again on each try.
      let id;
      await actUntil(async () => {
        const first = screen.locator('[data-identifier^="session."]').first();
        id = await first.getAttribute("data-identifier", { timeout: 3000 });
        const withActions = first.locator("xpath=..");
        await withActions.hover({ timeout: 3000 });
        await withActions.locator(".swipe-actions [data-action]").first().evaluate((b) => b.click(), null, { timeout: 3000 });
      }, screen.getByText("Delete Session"));
      await screen.getByText("Delete Session").waitFor(bound);
      await shot(page, "insights-delete-confirm-light.png");
      await screen.locator(".alert").getByRole("button", { name: "Delete", exact: true }).click();
      await screen.locator(`[data-identifier="${id}"]`).waitFor({ state: "detached", ...bound });
      await shot(page, "insights-after-delete-light.png");
    }
  });
}

// The weekly chart as drawn: 210 points high axes included, its value labels alone on the
// trailing side 10 points past the plot area, no grid line and no tick, drawn at its own size
// (labels at their text sizes, not a scaled picture).
for (const scheme of ["light", "dark"]) {
  test(`the weekly chart is drawn at its frame's size with trailing value labels (${scheme})`, async () => {
    const { page } = await openApp("insights", scheme, phones);
    const screen = page.locator("#screen");
    await tapUntil(screen, '[data-identifier^="profileChart."]', screen.getByText("Deep Work Insights").first());
    await screen.locator('[data-identifier="insightsFilterMenu"] summary').click();
    await tapUntil(screen, '[data-identifier="filter.This Week"]', screen.locator('[data-identifier="weeklySessionChart"] .chart-plot'));
    await shot(page, `insights-week-${scheme}.png`);
    const drawn = await screen.locator('[data-identifier="weeklySessionChart"] .chart').first().evaluate((chart) => {
      const box = (el) => el.getBoundingClientRect();
      const plot = box(chart.querySelector(".chart-plot"));
      const yLabels = [...chart.querySelectorAll(".chart-label.y")];
      const xLabels = [...chart.querySelectorAll(".chart-label.x")];
      const bars = [...chart.querySelectorAll("rect.bar")].map((b) => box(b));
      return {
        chart: box(chart).toJSON(), plot: plot.toJSON(),
        yLeft: yLabels.map((l) => box(l).left), yTexts: yLabels.map((l) => l.textContent),
        yColor: yLabels.length ? getComputedStyle(yLabels[0]).color : "",
        ySize: yLabels.length ? getComputedStyle(yLabels[0]).fontSize : "",
        xSize: xLabels.length ? getComputedStyle(xLabels[0]).fontSize : "",
        xWeight: xLabels.length ? getComputedStyle(xLabels[0]).fontWeight : "",
        xTexts: xLabels.map((l) => l.textContent),
        xCentres: xLabels.map((l) => (box(l).left + box(l).right) / 2),
        barCentres: bars.map((b) => (b.left + b.right) / 2),
        barBottoms: bars.map((b) => b.bottom),
        grid: chart.querySelectorAll("line.grid").length, ticks: chart.querySelectorAll(".chart-tick").length,
      };
    });
    assert.ok(Math.abs(drawn.chart.height - 210) <= 1, `the chart is ${drawn.chart.height} high`);
    assert.equal(drawn.grid, 0, "no grid line");
    assert.equal(drawn.ticks, 0, "no tick");
    assert.ok(drawn.yTexts.length >= 2, `value labels ${drawn.yTexts}`);
    for (const left of drawn.yLeft) {
      assert.ok(left >= drawn.plot.right + 10 - 1, `a value label at ${left} sits past the plot's padding (${drawn.plot.right} + 10)`);
    }
    assert.ok(drawn.chart.right - drawn.plot.right < 80, "the labels take only their own width");
    assert.equal(drawn.ySize, "11px");
    assert.equal(drawn.xSize, "12px");
    assert.equal(drawn.xWeight, "500");
    assert.equal(drawn.yColor, scheme === "dark" ? "rgba(235, 235, 245, 0.6)" : "rgba(60, 60, 67, 0.6)");
    assert.equal(drawn.xTexts.length, 7);
    assert.equal(drawn.barCentres.length, 7);
    drawn.barCentres.forEach((c, i) => assert.ok(Math.abs(c - drawn.xCentres[i]) <= 1, `bar ${i} under its label`));
    for (const bottom of drawn.barBottoms) assert.ok(Math.abs(bottom - drawn.plot.bottom) <= 1, "bars stand on the plot's floor");
    // Seven days share the plot's width equally.
    const step = (drawn.xCentres[6] - drawn.xCentres[0]) / 6;
    assert.ok(Math.abs(step - drawn.plot.width / 7) <= 1, `a day is ${step} wide in a plot of ${drawn.plot.width}`);
  });
}

test("the sessions of a profile are exported as CSV", async () => {
  const { page, device } = await openApp("insights", "light", phones);
  const screen = page.locator("#screen");
  await tapUntil(screen, '[data-identifier="homeProfilesManage"]', screen.locator('[data-identifier="profilesExport"]'));
  await tapUntil(screen, '[data-identifier="profilesExport"]', screen.locator('[data-identifier="exportCsv"]'));
  // One tap: the row toggles, so a second tap sent while a slow frame is still on its way would
  // take the profile out again. Export is only enabled once the profile shows as chosen.
  await tap(screen, '[data-identifier^="exportProfile."]');
  await screen.locator('[data-identifier^="exportProfile."] [data-symbol="checkmark.circle.fill"]').first().waitFor(bound);
  await tapUntil(screen, '[data-identifier="exportCsv"]', screen.locator(".exporter"));
  await shot(page, "insights-export-light.png");
  await screen.locator(".exporter").getByRole("button", { name: "Save" }).click();
  const folder = path.join(device, "Files");
  const files = () => (fs.existsSync(folder) ? fs.readdirSync(folder) : []).filter((f) => f.startsWith("murvi_sessions_"));
  const deadline = Date.now() + bound.timeout;
  while (files().length === 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 200));
  const [name] = files();
  assert.ok(name, "a CSV file was saved");
  const lines = fs.readFileSync(path.join(folder, name), "utf8").split("\n");
  assert.equal(lines[0], "session_id,profile_name,start_time,end_time,break_start_time,break_end_time");
  assert.ok(lines.length > 1);
  assert.match(lines[1], /^[0-9A-F-]{36},(Deep Work|Reading),\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d),/);
});
