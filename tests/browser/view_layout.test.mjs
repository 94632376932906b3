// The page lays out what the views state, measured from the drawn page light and dark: the
// flexible siblings of a row share it equally, square cells stay square and aligned, a higher
// layout priority takes its ideal width first and never pushes its row past the screen, so a
// long or right-to-left name is cut to its ellipsis in every list and keeps its beginning, a
// form's and the insights list's sections stay sections, a circular button is a circle, the
// running session fills the space below its header, and the alert's sheet is as tall as its
// content. Screenshots go to the artifacts (layout-*).
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/view_layout.test.mjs

import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startPhone, setAppearance, artifacts, bound, byId, tapNode, tapUntil, eventually } from "./phone.mjs";
import { scrollToRow, openMenuItem, tapRowUntil } from "./home_phone.mjs";

// Names of 10, 21, 48 and 100 characters, and a right-to-left one of 46.
const names = [
  "Study Hall",
  "Weekend Reading Block",
  "My Extremely Long Weekday Morning Focus Profiles",
  "Quarterly Planning and Deep Thinking Sessions for the Whole Product Team With Every Remote Colleague",
  "שעת לימוד ארוכה מאוד לכל הצוות בבוקר יום ראשון",
];
const longest = names[3];
const rightToLeft = names[4];
// The two that no list has room for.
const cutNames = [longest, rightToLeft];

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

// How a name is drawn inside an element: the box of the text itself, where its letters lie (a
// range over the text: past the box where the text is cut), whether it is cut and how, and the
// room of the list row around it (its box less its padding), when it is in one.
const nameDrawing = `(el, name) => {
  const text = [...el.querySelectorAll(".t")].find((t) => t.textContent === name);
  if (!text) return null;
  const range = document.createRange();
  range.selectNodeContents(text);
  const box = text.getBoundingClientRect(), letters = range.getBoundingClientRect();
  const row = text.closest(".row");
  let room = null;
  if (row) {
    const r = row.getBoundingClientRect(), style = getComputedStyle(row);
    room = { left: r.left + parseFloat(style.paddingLeft), right: r.right - parseFloat(style.paddingRight) };
  }
  return { left: box.left, right: box.right, lettersLeft: letters.left, lettersRight: letters.right,
    cut: text.scrollWidth > text.clientWidth + 0.5, textOverflow: getComputedStyle(text).textOverflow, room };
}`;
function drawnName(locator, name) {
  return locator.evaluate((el, [source, name]) => new Function(`return (${source})`)()(el, name),
    [nameDrawing, name], bound);
}

// A name lies between `left` and `right`. One that does not fit there is cut, ends in an
// ellipsis and keeps its beginning: the first letter of its writing direction sits at its box's
// edge (the right one for a right-to-left name).
function assertNameBetween(drawn, left, right, name, what) {
  assert.ok(drawn, `${what}: the name is drawn`);
  assert.ok(drawn.left >= left - 0.5 && drawn.right <= right + 0.5,
    `${what}: the name lies at ${drawn.left}..${drawn.right}, within ${left}..${right}`);
  if (cutNames.includes(name)) assert.ok(drawn.cut, `${what}: the name is cut`);
  if (!drawn.cut) return;
  assert.equal(drawn.textOverflow, "ellipsis", `${what}: the cut name ends in an ellipsis`);
  if (name === rightToLeft) near(drawn.lettersRight, drawn.right, 1, `${what}: the right-to-left name's beginning`);
  else near(drawn.lettersLeft, drawn.left, 1, `${what}: the name's beginning`);
}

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

    test("a long profile name is cut beside its chart and menu and never pushes its row past the screen", async () => {
      const phoneScreen = await screenRect();
      for (const name of names) {
        const menu = screen.getByLabel(`More actions for ${name}`).first();
        await scrollToRow(screen, menu);
        const menuBox = await rectOf(menu.locator("details").first());
        const summary = await rectOf(screen.getByLabel(`Edit ${name}`).first());
        near(menuBox.width, 32, 1, `the menu of "${name}"`);
        assert.ok(menuBox.right <= phoneScreen.right - 16, `the menu of "${name}" is on the screen`);
        assert.ok(summary.right <= menuBox.x, `the name of "${name}" stays clear of its menu`);
        // The chart keeps its frame whatever the name beside it; the name takes what is left.
        const chart = await rectOf(screen.getByLabel(`Show ${name} insights`).first());
        near(chart.width, 118, 0.5, `the chart beside "${name}": width`);
        near(chart.height, 62, 0.5, `the chart beside "${name}": height`);
        assert.ok(chart.x >= summary.right && chart.right <= menuBox.x, `the chart of "${name}" lies between the name and the menu`);
        const drawn = await drawnName(screen.getByLabel(`Edit ${name}`).first(), name);
        assertNameBetween(drawn, summary.x, chart.x, name, `the home row of "${name}"`);
      }
      // Nothing reaches past the list: it never slides sideways.
      const sideways = await screen.locator("[data-lazy-node]").first().evaluate((stack) => {
        let scroll = stack.parentElement;
        while (scroll && getComputedStyle(scroll).overflowY !== "auto") scroll = scroll.parentElement;
        return scroll.scrollWidth - scroll.clientWidth;
      });
      assert.ok(sideways <= 1, `the home list is ${sideways} px wider than the screen`);
      await shot("long-names");
    });

    test("the Profiles sheet cuts a long name inside its row", async () => {
      await tapUntil(byId(screen, "homeProfilesManage"), byId(screen, "profilesClose"), "visible");
      const sheet = top();
      for (const name of cutNames) {
        const row = sheet.locator('[data-identifier^="profileRow."]').filter({ hasText: name });
        await scrollToRow(sheet, row);
        const drawn = await drawnName(row.first(), name);
        assert.ok(drawn && drawn.room, `the row of "${name}" in the Profiles sheet`);
        assertNameBetween(drawn, drawn.room.left, drawn.room.right, name, `the Profiles sheet's row of "${name}"`);
      }
      await shot("profiles-sheet-long-names");
      await tapUntil(byId(sheet, "profilesClose"), byId(screen, "profilesClose"), "detached");
    });

    test("the small widget cuts a long name and keeps its beginning", async () => {
      const small = page.locator(".widget-cell.systemSmall");
      try {
        for (const name of cutNames) {
          const option = page.locator("#widget-profile option", { hasText: name });
          await option.waitFor({ ...bound, state: "attached" });
          await page.selectOption("#widget-profile", await option.getAttribute("value"));
          // The panel is drawn afresh every second: the name is found and measured in one go,
          // again should the face be replaced as it is read.
          const face = small.locator(".widget-face");
          const drawn = await eventually(async () => {
            const [drawn, box] = await Promise.all([drawnName(face, name), rectOf(face)]).catch(() => [null, null]);
            return drawn && { ...drawn, face: box };
          }, (d) => d !== null);
          assert.ok(drawn, `the small widget draws "${name}"`);
          assertNameBetween(drawn, drawn.face.x, drawn.face.right, name, `the small widget of "${name}"`);
          fs.mkdirSync(artifacts, { recursive: true });
          await small.screenshot({ path: path.join(artifacts, `layout-widget-${cutNames.indexOf(name)}-${scheme}.png`) });
        }
      } finally {
        await page.selectOption("#widget-profile", "");
      }
    });

    // The name in a picker row or on the running card lies between the row's leading edge and
    // its accessory (the check mark, the timer).
    async function assertNameBeforeAccessory(row, accessory, name, what) {
      const rowBox = await rectOf(row);
      const accessoryBox = await rectOf(accessory);
      assert.ok(accessoryBox.right <= rowBox.right + 0.5, `${what}: the accessory is inside its row`);
      assertNameBetween(await drawnName(row, name), rowBox.x, accessoryBox.x, name, what);
    }

    async function pickInPicker(name) {
      await tapUntil(byId(screen, "homeLauncherStart"), screen.getByLabel("Start selected profile"), "visible");
      const rows = top().locator('[data-identifier^="pickerRow."]').filter({ hasText: name });
      const row = rows.first();
      const mark = row.locator('[data-symbol="checkmark.circle.fill"]');
      await tapRowUntil(top(), rows, mark);
      await assertNameBeforeAccessory(row, mark.first(), name, `the start picker's row of "${name}"`);
    }

    async function assertRunningCard(name) {
      const card = screen.getByLabel(`Active Profile ${name}`).first();
      const time = byId(screen, "homeLauncherTime");
      await time.getByText("00:00:00").first().waitFor(bound);
      const timer = await time.getByText("00:00:00").first().evaluate((t) =>
        ({ cut: t.scrollWidth > t.clientWidth + 1, right: t.getBoundingClientRect().right }));
      assert.ok(!timer.cut, "the timer is shown whole");
      assert.ok(timer.right <= (await screenRect()).right, "the timer is on the screen");
      await assertNameBeforeAccessory(card, time, name, `the running card of "${name}"`);
    }

    test("a long name in the start picker and the running card is cut before the check mark and the timer", async () => {
      await pickInPicker(longest);
      await shot("start-picker");
      await tapUntil(screen.getByLabel("Start selected profile").first(), screen.getByLabel(`Active Profile ${longest}`));
      await assertRunningCard(longest);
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

    test("a right-to-left name in the start picker and the running card keeps its beginning", async () => {
      await pickInPicker(rightToLeft);
      await shot("start-picker-right-to-left");
      await tapUntil(screen.getByLabel("Start selected profile").first(), screen.getByLabel(`Active Profile ${rightToLeft}`));
      await assertRunningCard(rightToLeft);
      await shot("running-card-right-to-left");
      await openMenuItem(screen, rightToLeft, "Stop", byId(screen, "homeLauncherStart"));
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

    test("the insights list is three sections, the chart's card 16 points in from each edge", async () => {
      await tapUntil(screen.getByLabel("Show Deep Work insights").first(), screen.getByText("Deep Work Insights").first());
      await screen.locator('[data-identifier="monthDay31"]').waitFor(bound);
      const list = await byId(screen, "insightsList").evaluate((el) => {
        const list = el.querySelector(".list") || el.closest(".list");
        const sections = [...list.querySelectorAll("section.section")].map((s) => {
          const body = s.querySelector(":scope > .section-body").getBoundingClientRect();
          const header = s.querySelector(":scope > .section-header");
          return { inRow: !!s.closest(".row"), header: header ? header.textContent : "",
            top: body.top, bottom: body.bottom };
        });
        // The chart's card is drawn by its rounded background; its row draws none.
        const row = list.querySelector('[data-identifier="monthlySessionChart"]').closest(".row");
        const card = [...row.querySelectorAll(".shape")]
          .find((shape) => getComputedStyle(shape).borderTopLeftRadius === "24px");
        const cardBox = card && card.getBoundingClientRect();
        return { sections, card: card && { left: cardBox.left, right: cardBox.right },
          rowBackground: getComputedStyle(row).backgroundColor };
      });
      const phone = await screenRect();
      assert.deepEqual(list.sections.map((s) => [s.inRow, s.header]),
        [[false, ""], [false, "Sessions"], [false, "Summary"]], "three sections of the list, in order");
      for (let i = 1; i < list.sections.length; ++i)
        assert.ok(list.sections[i].top > list.sections[i - 1].bottom, `section ${i + 1} lies below section ${i}`);
      assert.ok(list.card, "the chart's card is drawn");
      near(list.card.left - phone.x, 16, 0.5, "the chart card's leading inset");
      near(phone.right - list.card.right, 16, 0.5, "the chart card's trailing inset");
      assert.equal(list.rowBackground, "rgba(0, 0, 0, 0)", "the chart's row draws no background of its own");
      await shot("insights-sections");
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
