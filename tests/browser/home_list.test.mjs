// The home screen's profile list at the phone's width with six profiles of realistic names, and
// the running card of a profile with breaks, light and dark: a row's chart keeps its frame of 118
// by 62 points beside the texts, a text that has no room ends in an ellipsis on its one line, and
// no text is cut any other way (the card's fixed height holds its three lines).
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/home_list.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { openHome, shot, byId, scrollToRow, tapUntil, wait } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

const names = ["Deep Work", "Reading", "Workout", "Evening", "Focus Pause", "Social Media Detox"];

// The texts under `scope` that are cut: wider or taller than the box that shows them. A text
// cut on its own line with an ellipsis, as a line-limited text is, counts as cut only when
// `ellipsisIsCut`.
function cutTexts(scope, { ellipsisIsCut = true } = {}) {
  return scope.evaluate((root, ellipsisIsCut) => {
    const cut = [];
    // The area the scope draws in: a box that only carries styles has none of its own.
    const boxesOf = (el) =>
      getComputedStyle(el).display === "contents" ? [...el.children].flatMap(boxesOf) : [el];
    const rects = boxesOf(root).map((el) => el.getBoundingClientRect());
    const frame = { top: Math.min(...rects.map((r) => r.top)), bottom: Math.max(...rects.map((r) => r.bottom)) };
    for (const text of root.querySelectorAll(".t")) {
      for (let box = text; box && box !== root; box = box.parentElement) {
        const style = getComputedStyle(box);
        if (style.display === "contents") continue;
        if (box.scrollWidth > box.clientWidth + 1 || box.scrollHeight > box.clientHeight + 1) {
          const ellipsis = box === text && style.textOverflow === "ellipsis" &&
            style.whiteSpace === "nowrap" && box.scrollHeight <= box.clientHeight + 1;
          if ((style.overflow !== "visible" || box.classList.contains("clamp")) && (ellipsisIsCut || !ellipsis))
            cut.push(text.textContent);
          break;
        }
        if (box === text.parentElement?.closest(".h")) break;
      }
      const shown = text.getBoundingClientRect();
      if (shown.bottom > frame.bottom + 1 || shown.top < frame.top - 1) cut.push(text.textContent);
    }
    return cut;
  }, ellipsisIsCut);
}

for (const scheme of ["light", "dark"]) {
  test(`six profiles share the list's rows at the phone's width (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme, { seedArgs: ["six"] });
    phones.push(phone);
    for (const name of names) await scrollToRow(screen, screen.getByText(name, { exact: true }));
    const list = byId(screen, "homeProfilesManage").locator("xpath=..");
    await screen.getByText("Social Media Detox", { exact: true }).first().scrollIntoViewIfNeeded();
    await shot(page, `home-list-six-${scheme}.png`);

    const rows = screen.locator('[data-identifier^="profileRow."]');
    assert.equal(await rows.count(), names.length);
    for (let i = 0; i < names.length; ++i) {
      const row = rows.nth(i);
      assert.deepEqual(await cutTexts(row, { ellipsisIsCut: false }), [], `a text of row ${i + 1} is cut`);
    }
    // At the phone's width every row has room for its chart, in its own frame whatever the name
    // beside it, and drawn within its row.
    const charts = screen.locator('[data-identifier^="profileChart."]');
    assert.equal(await charts.count(), names.length);
    const frames = await charts.evaluateAll((marks) => marks.map((mark) => {
      const boxesOf = (el) =>
        getComputedStyle(el).display === "contents" ? [...el.children].flatMap(boxesOf) : [el];
      const rects = boxesOf(mark).map((el) => el.getBoundingClientRect());
      const width = Math.max(...rects.map((r) => r.right)) - Math.min(...rects.map((r) => r.left));
      const height = Math.max(...rects.map((r) => r.bottom)) - Math.min(...rects.map((r) => r.top));
      return [Math.round(width), Math.round(height)];
    }));
    assert.deepEqual(frames, names.map(() => [118, 62]), "a row's chart is not in its frame");
    const outside = await charts.evaluateAll((marks) => marks.filter((mark) => {
      const row = mark.parentElement.getBoundingClientRect();
      return [...mark.querySelectorAll("*")].some((el) => {
        if (getComputedStyle(el).display === "contents") return false;
        const drawn = el.getBoundingClientRect();
        return drawn.width > 0 && (drawn.right > row.right + 1 || drawn.left < row.left - 1);
      });
    }).length);
    assert.equal(outside, 0, "a row's chart is drawn past its row");
    assert.ok(await list.count() > 0);
  });

  // Beside the chart's fixed frame the texts have the room they have on the phone: drawn in a
  // font as wide as the phone's, a short name and a short count show whole, without an ellipsis.
  test(`a row's short name and count show whole beside its chart (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme, { seedArgs: ["six"] });
    phones.push(phone);
    await scrollToRow(screen, screen.getByText("Focus Pause", { exact: true }));
    await screen.getByText("Focus Pause", { exact: true }).first().scrollIntoViewIfNeeded();
    await shot(page, `home-list-short-texts-${scheme}.png`);
    const rows = screen.locator('[data-identifier^="profileRow."]');
    const cut = [];
    let counts = 0;
    for (let i = 0; i < await rows.count(); ++i) {
      const texts = await rows.nth(i).locator(".t").allTextContents();
      counts += texts.filter((t) => t === "0 Apps | 0 Domains").length;
      cut.push(...(await cutTexts(rows.nth(i))).filter((t) => t === "Focus Pause" || t === "0 Apps | 0 Domains"));
    }
    assert.ok(counts >= 1, "no row shows 0 Apps | 0 Domains");
    assert.ok(await screen.getByText("Focus Pause", { exact: true }).count() > 0);
    assert.deepEqual(cut, [], "a short text of a row is cut");
  });

  test(`the running card of a profile with breaks holds its lines (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme);
    phones.push(phone);
    await tapUntil(byId(screen, "homeLauncherStart"), screen.getByText("Go", { exact: true }), "visible");
    // The picker's first row sits below the sheet's top by its paddings (30 and 12 points),
    // with no empty bar or centring above it.
    const firstRow = screen.locator('[data-identifier^="pickerRow."]').first();
    await firstRow.waitFor(wait);
    await shot(page, `home-start-picker-top-${scheme}.png`);
    const gap = await firstRow.evaluate((row) => {
      const sheet = row.closest(".sheet");
      const boxesOf = (el) =>
        getComputedStyle(el).display === "contents" ? [...el.children].flatMap(boxesOf) : [el];
      const top = Math.min(...boxesOf(row).map((el) => el.getBoundingClientRect().top));
      return sheet ? top - sheet.getBoundingClientRect().top : -1;
    });
    assert.ok(gap >= 30 && gap < 60, `the first row is ${gap} points below the sheet's top`);
    await tapUntil(screen.getByLabel("Start selected profile").first(), screen.getByLabel("Active Profile Deep Work"));
    const card = screen.getByLabel("Active Profile Deep Work").first();
    await card.getByText("Breaks", { exact: true }).waitFor(wait);
    await shot(page, `home-running-card-${scheme}.png`);
    assert.deepEqual(await cutTexts(card), [], "a line of the card is cut");
  });
}
