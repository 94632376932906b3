// What a new user sees in the details of the screens, measured in the page light and dark: the
// status bar's clock, the app icon's check mark, the QR code's share sheet, a wrong password
// kept in its field, strategy names centred on their cards, the phone's stepper, an alert
// title and a period label that are not cut short, and the panels beside the phone (the widget
// in the phone's appearance, Control Center's passing notices). Screenshots go to the
// artifacts as details-*.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/screen_details.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { openHome, byId, tapNode, tapRowUntil, tapUntil } from "./home_phone.mjs";
import { actUntil, bound, eventually, openMenu, setAppearance, shootLightAndDark } from "./phone.mjs";

let phone, page, screen;
const id = (identifier) => byId(screen, identifier);
const shoot = (name) => shootLightAndDark(page, `details-${name}`);

// Runs `measure` in the phone's light and then dark appearance, and leaves it light.
async function inBothAppearances(measure) {
  for (const scheme of ["light", "dark"]) {
    await setAppearance(page, scheme);
    await measure(scheme);
  }
  await setAppearance(page, "light");
}

// Picks `item` in a menu of the screen.
async function pick(owner, item) {
  const menu = owner.locator("details.menu").first();
  const entry = menu.getByText(item, { exact: true });
  await openMenu(menu, entry);
  await tapNode(entry);
}

async function openEditor(name) {
  await tapRowUntil(screen, screen.getByLabel(`Edit ${name}`), id("profileEditor"));
}

async function closeEditor() {
  await tapUntil(id("profileCancel"), id("profileEditor"), "detached");
}

before(async () => {
  ({ phone, page, screen } = await openHome("light"));
});

after(async () => {
  if (phone) await phone.close();
});

test("the status bar writes the hour without a leading zero", async () => {
  const time = page.locator("#status-time");
  const shown = await eventually(() => time.textContent(), (t) => /\d/.test(t));
  // 9:00 in the morning wherever the page's zone puts the frozen clock within a 12-hour dial.
  assert.match(shown, /^([1-9]|1[0-2]):\d\d\s?[AP]M$/);
});

test("the chosen app icon carries a white check on the theme colour", async () => {
  await tapUntil(id("homeSettings"), screen.getByText("Theme Color"));
  const mark = id("appIcon.cat").locator('[data-symbol="checkmark.circle.fill"]');
  await tapUntil(id("appIcon.cat"), mark);
  try {
    await inBothAppearances(async (scheme) => {
      await mark.scrollIntoViewIfNeeded();
      const drawn = await eventually(() => mark.evaluate((glyph) => {
      // The topmost disc under the glyph's middle: what shows through the check cut out of it.
      const box = glyph.getBoundingClientRect();
      const disc = document.elementsFromPoint(box.left + box.width / 2, box.top + box.height / 2)
        .find((el) => el.matches('.shape[data-shape="circle"]'));
      return { glyph: getComputedStyle(glyph).color, behind: disc && getComputedStyle(disc).backgroundColor };
      }), (d) => d.behind !== undefined);
      assert.notEqual(drawn.glyph, "rgb(255, 255, 255)", `${scheme}: the disc is the theme colour`);
      assert.equal(drawn.behind, "rgb(255, 255, 255)", `${scheme}: the check shows white`);
    });
    await shoot("app-icon-check");
  } finally {
    await tapUntil(id("settingsClose"), id("homeSettings"));
  }
});

test("Share QR code opens the phone's share sheet on the code's image", async () => {
  await openEditor("Deep Work");
  await pick(id("profileActionsMenu"), "Generate QR code");
  await id("shareQRCode").waitFor(bound);
  const sheet = screen.locator(".share-sheet");
  await tapUntil(id("shareQRCode"), sheet, "visible");
  const preview = sheet.locator("img.share-preview");
  await preview.waitFor(bound);
  const image = await preview.evaluate((img) => ({
    src: img.src.slice(0, 22), drawn: img.complete && img.naturalWidth > 0,
    square: img.naturalWidth === img.naturalHeight, width: img.getBoundingClientRect().width,
  }));
  assert.equal(image.src, "data:image/png;base64,");
  assert.ok(image.drawn && image.square && image.width > 30, JSON.stringify(image));
  assert.equal(await sheet.locator(".dialog-title").textContent(), "Deep Work");
  assert.equal(await sheet.locator("a.share-action").getAttribute("download"), "QRCode.png");
  await shoot("share-qr-code");
  await tapUntil(sheet.getByRole("button", { name: "Cancel" }), sheet, "detached");
  await tapUntil(id("qrClose"), id("shareQRCode"), "detached");
  await closeEditor();
});

test("a wrong password stays in its field, as many characters as its count says", async () => {
  await openEditor("Reading");
  await pick(id("profileActionsMenu"), "Protect Profile");
  // Typed again should the app have missed a keystroke on a loaded machine: the button is
  // enabled once it holds both texts.
  const submit = id("profilePasswordSubmit").locator("button:not([disabled])");
  await actUntil(async () => {
    await id("profilePassword").locator("input").fill("trusted friend");
    await id("profilePasswordConfirmation").locator("input").fill("trusted friend");
  }, submit);
  await submit.click(bound);
  await screen.getByText("Profile Locked").waitFor(bound);
  await id("profilePassword").waitFor({ state: "detached", ...bound });

  await id("profileLockAction").click(bound);
  await id("profilePassword").locator("input").fill("wrong");
  await id("profilePasswordSubmit").locator("button").click(bound);
  await id("profilePasswordError").waitFor(bound);
  await inBothAppearances(async (scheme) => {
    const field = id("profilePassword").locator("input");
    assert.equal((await field.inputValue()).length, 5, `${scheme}: the field keeps the text`);
    assert.equal(await id("profilePasswordCount").textContent(), "5/25 characters");
  });
  await shoot("wrong-password");
  await tapUntil(id("profilePasswordCancel"), id("profilePassword"), "detached");
  await closeEditor();
});

test("strategy names on two lines are centred on their cards, and the stepper is the phone's", async () => {
  await openEditor("Workout");
  await tapNode(id("chooseStrategy"));
  const card = id("strategyCard.QRManualBlockingStrategy");
  await card.waitFor(bound);
  await inBothAppearances(async (scheme) => {
    const lines = await card.evaluate((el) => {
      const text = [...el.querySelectorAll("span.t")].find((t) => t.textContent === "QR/Barcode + Manual");
      const range = document.createRange();
      range.selectNodeContents(text);
      const box = el.querySelector("button").getBoundingClientRect();
      const centre = box.left + box.width / 2;
      return [...range.getClientRects()].map((r) => r.left + r.width / 2 - centre);
    });
    assert.ok(lines.length >= 2, `${scheme}: the name takes two lines`);
    for (const offset of lines) assert.ok(Math.abs(offset) < 2, `${scheme}: a line off centre by ${offset}`);
  });
  await shoot("strategy-cards");

  await tapNode(card);
  await tapNode(id("strategyCard.QRSoftUnblockBlockingStrategy"));
  await tapUntil(id("useStrategy"), id("updateStartSettings"));
  await tapUntil(id("updateStartSettings"), id("opensStepper"));
  const stepper = id("opensStepper").locator(".stepper");
  await inBothAppearances(async (scheme) => {
    const buttons = await stepper.locator(":scope > button").evaluateAll((all) => all.map((b) => {
      const style = getComputedStyle(b);
      const box = b.getBoundingClientRect();
      return { text: b.textContent, width: box.width, height: box.height, fill: style.backgroundColor,
        border: style.borderTopStyle, left: style.borderTopLeftRadius, right: style.borderTopRightRadius };
    }));
    assert.deepEqual(buttons.map((b) => b.text), ["\u2212", "+"]);
    for (const b of buttons) {
      // One rounded 94 × 32 capsule of the system's light fill, split in two halves.
      assert.ok(Math.abs(b.width - 47) < 1 && Math.abs(b.height - 32) < 1, `${scheme}: ${JSON.stringify(b)}`);
      assert.equal(b.border, "none");
      assert.match(b.fill, /^rgba\(118, 118, 128, 0\.(12|24)\)$/);
    }
    assert.deepEqual([buttons[0].left, buttons[0].right, buttons[1].left, buttons[1].right],
      ["8px", "0px", "0px", "8px"]);
  });
  await shoot("temporary-access-stepper");
  await tapUntil(id("softUnblockCancel"), id("opensStepper"), "detached");
  await closeEditor();
});

test("an alert's title is shown whole on its card", async () => {
  const screenTime = page.locator("#settings-permissions").getByRole("switch").first();
  await screenTime.click();
  const title = id("homeAlertCard.screen-time-access").locator("span.t");
  await title.waitFor(bound);
  await inBothAppearances(async (scheme) => {
    const cut = await eventually(() => title.evaluate((text) => {
      const clamp = text.closest(".clamp");
      return { text: text.textContent, cut: clamp.scrollHeight > clamp.clientHeight + 0.5 ||
        clamp.scrollWidth > clamp.clientWidth + 0.5 };
    }), (v) => !v.cut);
    assert.deepEqual(cut, { text: "Screen Time access needed", cut: false }, scheme);
  });
  await shoot("alert-card");
  await screenTime.click();
  await title.waitFor({ state: "detached", ...bound });
});

test("a long profile name leaves the insights period label on one line", async () => {
  const long = "My Extremely Long Weekday Morning Focus Profile";
  await openEditor("Evening");
  await id("profileName").locator("input").fill(long);
  await tapUntil(id("profileSave"), id("profileEditor"), "detached");
  await openEditor(long);
  const label = id("insightsFilterMenu").locator("summary span.t");
  await tapUntil(id("profileViewInsights"), label, "visible");
  await inBothAppearances(async (scheme) => {
    const drawn = await label.evaluate((text) => {
      const range = document.createRange();
      range.selectNodeContents(text);
      const bar = text.closest(".navbar").getBoundingClientRect();
      const box = text.getBoundingClientRect();
      return { lines: range.getClientRects().length, right: box.right - bar.right, text: text.textContent };
    });
    assert.deepEqual({ lines: drawn.lines, text: drawn.text }, { lines: 1, text: "This Month" }, scheme);
    assert.ok(drawn.right <= 0, `${scheme}: the label runs ${drawn.right} px past the bar`);
  });
  await shoot("insights-long-name");
  await tapUntil(id("insightsClose"), label, "detached");
  await closeEditor();
});

test("the widget is drawn in the phone's appearance, with no look of its own to choose", async () => {
  assert.equal(await page.locator("#widget-dark").count(), 0);
  await inBothAppearances(async (scheme) => {
    const grid = page.locator("#widget-grid" + (scheme === "dark" ? ".dark" : ":not(.dark)"));
    await grid.waitFor(bound);
    await page.locator("#widget-grid .widget-face").first().waitFor(bound);
    await page.locator("#panel-widget").screenshot({ path: `${process.env.MURVI_ARTIFACTS_DIR || "/tmp"}/details-widget-${scheme}.png` });
  });
});

test("Control Center's answer to a control passes, as the phone's notices do", async () => {
  const result = page.locator("#control-result");
  const tile = page.locator('.control-tile[data-kind="MurviBreakSessionControl"]');
  await tile.waitFor(bound);
  // No session runs: the break control is refused, and says so for a while.
  await tile.dispatchEvent("click");
  const said = await eventually(() => result.textContent(), (t) => t !== "");
  assert.notEqual(said, "");
  const later = await eventually(() => result.textContent(), (t) => t === "");
  assert.equal(later, "", "the notice went");
});
