// The page lays out what the views state, measured from the drawn page light and dark: the
// flexible siblings of a row share it equally, square cells stay square and aligned, a higher
// layout priority takes its ideal width first and never pushes its row past the screen, a
// form's sections stay sections, a circular button is a circle, the running session fills the
// space below its header, and the alert's sheet is as tall as its content.
// Screenshots go to the artifacts (layout-*).
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/view_layout.test.mjs

import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startPhone, setAppearance, artifacts, bound, byId, tapNode, tapUntil, eventually } from "./phone.mjs";
import { scrollToRow, openMenuItem } from "./home_phone.mjs";

// Names of 10, 21, 48 and 100 characters.
const names = [
  "Study Hall",
  "Weekend Reading Block",
  "My Extremely Long Weekday Morning Focus Profiles",
  "Quarterly Planning and Deep Thinking Sessions for the Whole Product Team With Every Remote Colleague",
];
const longest = names[3];

// The box a view is drawn in: the element itself, or the first one inside it that has a size
// (identifiers and labels mark boxes that only carry attributes).
const drawnBox = `(el) => {
  const sized = (e) => { const r = e.getBoundingClientRect(); return r.width > 0 || r.height > 0; };
  let box = el;
  while (box && !sized(box)) box = [...box.children].find((c) => sized(c) || c.children.length) || null;
  const r = (box || el).getBoundingClientRect();
  return { x: r.x, y: r.y, width: r.width, height: r.height, right: r.right, bottom: r.bottom };
}`;
function rectOf(locator) {
  return locator.evaluate((el, source) => new Function(`return (${source})`)()(el), drawnBox, bound);
}
const near = (actual, expected, within, what) =>
  assert.ok(Math.abs(actual - expected) <= within, `${what}: ${actual}, expected ${expected} ± ${within}`);

for (const scheme of ["light", "dark"]) {
  describe(`drawn ${scheme}`, () => {
    let phone, page, screen;
    const shot = (name) => {
      fs.mkdirSync(artifacts, { recursive: true });
      return page.locator(".phone").screenshot({ path: path.join(artifacts, `layout-${name}-${scheme}.png`) });
    };
    const screenRect = () => rectOf(page.locator("#screen"));
    const top = () => screen.locator(".sheet").last();

    before(async () => {
      const extensions = ["MurviDeviceMonitor", "MurviShieldConfig", "MurviShieldAction", "MurviWidgetExtension"];
      phone = await startPhone("murvi", {
        colorScheme: scheme,
        programs: extensions.filter((p) => fs.existsSync(path.join(process.env.MURVI_BIN_DIR, p))),
        prepare: (device) =>
          execFileSync(path.join(process.env.MURVI_BIN_DIR, "home_page_seed"), [device, "named", ...names]),
      });
      page = phone.page;
      screen = page.locator("#screen");
      await page.goto(phone.address);
      if (scheme === "dark") await setAppearance(page, "dark");
    });

    after(async () => {
      if (phone) await phone.close();
    });

    test("the introduction's Back and Continue share their row equally", async () => {
      await screen.getByText("Welcome to Murvi").first().waitFor(bound);
      await tapNode(byId(screen, "introContinue"));
      await screen.getByText("Powerful Features").first().waitFor(bound);
      const back = byId(screen, "introBack").locator("button").first();
      const next = byId(screen, "introContinue").locator("button").first();
      await back.waitFor(bound);
      // Layout widths, whatever scale the entrance transition has reached.
      const width = (button) => button.evaluate((el) => el.offsetWidth);
      const widths = await eventually(async () => [await width(back), await width(next)],
        ([b, n]) => b > 0 && n > 0);
      // 393 points less 20 on each side and 12 between them, in two equal halves.
      near(widths[0], 170.5, 1, "Back");
      near(widths[1], 170.5, 1, "Continue");
      await shot("introduction");
      await tapNode(next);
      await screen.getByText("One Last Step").first().waitFor(bound);
      await tapNode(byId(screen, "introContinue"));
      await page.locator("#system-prompt").getByRole("button", { name: "Continue" }).click(bound);
      await byId(screen, "homeLauncherStart").waitFor(bound);
    });

    test("a long profile name never pushes its row past the screen", async () => {
      const phoneScreen = await screenRect();
      for (const name of names) {
        const menu = screen.getByLabel(`More actions for ${name}`).first();
        await scrollToRow(screen, menu);
        const menuBox = await rectOf(menu.locator("details").first());
        const summary = await rectOf(screen.getByLabel(`Edit ${name}`).first());
        near(menuBox.width, 32, 1, `the menu of "${name}"`);
        assert.ok(menuBox.right <= phoneScreen.right - 16, `the menu of "${name}" is on the screen`);
        assert.ok(summary.right <= menuBox.x, `the name of "${name}" stays clear of its menu`);
        if (name.length === 10) {
          const chart = await rectOf(screen.getByLabel(`Show ${name} insights`).first());
          // The name takes its ideal width first; the chart gets what is left, up to 118.
          assert.ok(chart.width > 100 && chart.width <= 118.5, `the chart beside a short name: ${chart.width}`);
          assert.ok(chart.x >= summary.right, "the chart lies beside the name");
        }
      }
      await shot("long-names");
    });

    test("a long name in the running card leaves its timer whole", async () => {
      await tapUntil(byId(screen, "homeLauncherStart"), screen.getByLabel("Start selected profile"), "visible");
      const row = top().locator('[data-identifier^="pickerRow."]').filter({ hasText: longest }).first();
      await row.scrollIntoViewIfNeeded(bound);
      await tapNode(row);
      await eventually(() => row.locator('[data-symbol="checkmark.circle.fill"]').count(), (n) => n > 0);
      await shot("start-picker");
      await tapUntil(screen.getByLabel("Start selected profile").first(), screen.getByLabel(`Active Profile ${longest}`));
      const time = byId(screen, "homeLauncherTime");
      await time.getByText("00:00:00").first().waitFor(bound);
      const timer = await time.getByText("00:00:00").first().evaluate((t) =>
        ({ cut: t.scrollWidth > t.clientWidth + 1, right: t.getBoundingClientRect().right }));
      assert.ok(!timer.cut, "the timer is shown whole");
      assert.ok(timer.right <= (await screenRect()).right, "the timer is on the screen");
      await shot("running-card");
    });

    test("the session screen's close button is a 40-point circle and its content fills the space below it", async () => {
      await tapUntil(screen.getByLabel(`Active Profile ${longest}`).first(), byId(screen, "activeSession"));
      const close = byId(screen, "sessionClose").locator("button").first();
      await close.waitFor(bound);
      const button = await close.evaluate((el) => ({ width: el.offsetWidth, height: el.offsetHeight,
        radius: getComputedStyle(el).borderTopLeftRadius }));
      near(button.width, 40, 1, "close button width");
      near(button.height, 40, 1, "close button height");
      assert.ok(["50%", "20px"].includes(button.radius), `a circle: radius ${button.radius}`);
      // The reader holds the scroll view; the stack in it is at least the reader's height less
      // 16, and the two flexible spaces around the petals share what its content leaves.
      // The reader is as large as the space below the header and its content fits it: nothing
      // of the actions lies below the screen or needs scrolling to reach.
      const phone = await screenRect();
      const fit = await eventually(() => byId(screen, "activeSession").evaluate((el) => {
        const reader = el.querySelector(".geo");
        const scroll = reader && reader.querySelector(".scroll");
        const stop = el.querySelector('[data-identifier="sessionStop"]');
        return reader && scroll && stop && {
          readerBottom: reader.getBoundingClientRect().bottom,
          overflow: scroll.scrollHeight - scroll.clientHeight,
          stopBottom: stop.getBoundingClientRect().bottom,
        };
      }), (f) => f && f.overflow <= 1);
      assert.ok(fit.overflow <= 1, `the content fits its reader (overflow ${fit.overflow})`);
      assert.ok(fit.readerBottom <= phone.bottom + 1, "the reader ends on the screen");
      assert.ok(fit.stopBottom <= phone.bottom, "the stop button is on the screen");
      const geometry = await byId(screen, "activeSession").evaluate((el) => {
        const reader = el.querySelector(".geo");
        const scroll = reader && reader.querySelector(".scroll");
        const stack = scroll && scroll.firstElementChild;
        const first = scroll && scroll.querySelector(".spacer");
        const spacers = first ? [...first.parentElement.children].filter((c) => c.classList.contains("spacer")) : [];
        const box = (e) => e.getBoundingClientRect();
        return reader && { reader: box(reader).height, content: stack ? box(stack).height : 0,
          spacers: spacers.slice(0, 2).map((s) => box(s).height) };
      });
      assert.ok(geometry, "the content is in a geometry reader");
      near(geometry.content, geometry.reader, 2, "the padded stack is as tall as the reader");
      assert.equal(geometry.spacers.length, 2);
      near(geometry.spacers[0], geometry.spacers[1], 1, "the two flexible spaces");
      assert.ok(geometry.spacers[0] >= 24, "at least 24 points");
      await shot("session");
      await tapNode(byId(screen, "sessionClose"));
      await byId(screen, "activeSession").waitFor({ state: "detached", ...bound });
      await openMenuItem(screen, longest, "Stop", byId(screen, "homeLauncherStart"));
    });

    test("the month's cells share each row equally, stay square and keep their columns", async () => {
      await tapUntil(screen.getByLabel("Show Deep Work insights").first(), screen.getByText("Deep Work Insights").first());
      await screen.locator('[data-identifier="monthDay31"]').waitFor(bound);
      const cells = [];
      for (let day = 1; day <= 31; ++day) cells.push(await rectOf(screen.locator(`[data-identifier="monthDay${day}"]`)));
      const grid = await rectOf(screen.locator('[data-identifier="monthlySessionChart"]'));
      // Seven cells and six gaps of 4 across the grid's width.
      const side = (grid.width - 24) / 7;
      for (const [i, cell] of cells.entries()) {
        near(cell.width, side, 1, `day ${i + 1}'s width`);
        near(cell.height, cell.width, 1, `day ${i + 1}'s height`);
        // A week later: the same column, one row down.
        if (i >= 7) {
          near(cell.x, cells[i - 7].x, 1, `day ${i + 1} under day ${i - 6}`);
          near(cell.y - cells[i - 7].y, side + 4, 1, `day ${i + 1}'s row`);
        }
      }
      await shot("insights-month");
      await tapUntil(byId(screen, "insightsClose"), screen.getByText("Deep Work Insights").first(), "detached");
    });

    test("the alert's detail sheet is as tall as its content, with a grabber", async () => {
      await tapUntil(screen.getByText("Schedule needs repair").first(), screen.getByText("Details").first());
      const sheet = top();
      await sheet.locator(".grabber").waitFor({ state: "attached", ...bound });
      const drawn = await eventually(() => sheet.evaluate((el) => {
        const scroll = el.querySelector(".navcontent .scroll");
        return { sheet: el.getBoundingClientRect().height, content: scroll.scrollHeight,
          room: scroll.clientHeight };
      }), (d) => d.sheet < 600);
      // Sized to its content rather than the large detent (808 points on this phone).
      assert.ok(drawn.sheet < 600, `the sheet is ${drawn.sheet} tall`);
      assert.ok(drawn.sheet >= drawn.content, `the sheet (${drawn.sheet}) holds its content (${drawn.content})`);
      await shot("alert-detail");
      await tapUntil(sheet.getByLabel("Cancel").first(), screen.getByText("Details").first(), "detached");
    });

    test("the editor is a form of titled sections", async () => {
      await openMenuItem(screen, "Deep Work", "Edit", screen.getByText("Edit Profile").first());
      const editor = top();
      await editor.locator('[data-identifier="profileFormSections"]').waitFor({ state: "attached", ...bound });
      const sections = await editor.locator(".list").first().evaluate((list) =>
        [...list.querySelectorAll("section.section")].map((s) => {
          const header = s.querySelector(":scope > .section-header");
          const body = s.querySelector(":scope > .section-body");
          return { inRow: !!s.closest(".row"), header: header && header.textContent,
            headerBottom: header && header.getBoundingClientRect().bottom,
            bodyTop: body.getBoundingClientRect().top };
        }));
      const titled = sections.filter((s) => !s.inRow && s.header && s.headerBottom <= s.bodyTop);
      assert.ok(titled.length >= 10, `${titled.length} titled sections of the form: ${JSON.stringify(sections)}`);
      await shot("editor");
      await tapUntil(editor.locator('[data-identifier="profileCancel"]').first(), screen.getByText("Edit Profile").first(), "detached");
    });
  });
}
