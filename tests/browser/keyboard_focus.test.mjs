// Keyboard focus both ways, in headless Chromium with the editor form's fixture: the page tells
// the program which field holds the keyboard (the reminder minutes box then draws its border in
// the theme colour, twice as thick), and a field the program focuses takes the keyboard (Return
// in the password field moves it to the confirmation field). Light and dark.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/keyboard_focus.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startPhone, setAppearance, artifacts, bound, tapNode, tapUntil, eventually } from "./phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

const theme = "rgb(137, 79, 163)"; // the default theme colour, Grimace Purple (#894fa3)

for (const scheme of ["light", "dark"]) {
  test(`focus goes from the page to the program and back (${scheme})`, async () => {
    const phone = await startPhone("editor_test_form_app_fixture");
    phones.push(phone);
    const { page } = phone;
    await page.goto(phone.address);
    const screen = page.locator("#screen");
    const byId = (id) => screen.locator(`[data-identifier="${id}"]`).first();
    await byId("fixtureSave").waitFor(bound);
    if (scheme === "dark") await setAppearance(page, "dark");
    const shot = (name) => {
      fs.mkdirSync(artifacts, { recursive: true });
      return page.locator(".phone").screenshot({ path: path.join(artifacts, `${name}-${scheme}.png`) });
    };

    // The minutes box: its border as drawn, and whether its field holds the keyboard.
    await tapNode(screen.getByRole("switch", { name: "Reminder" }).first());
    const minutes = byId("reminderMinutes");
    await minutes.locator("input").waitFor(bound);
    const border = () => minutes.evaluate((box) => {
      const shape = [...box.querySelectorAll(".shape")].find((s) => parseFloat(getComputedStyle(s).borderTopWidth) > 0);
      const style = shape ? getComputedStyle(shape) : null;
      return { width: style?.borderTopWidth, color: style?.borderTopColor,
        focused: document.activeElement === box.querySelector("input") };
    });
    const before = await border();
    assert.equal(before.width, "1px");
    assert.notEqual(before.color, theme);

    await minutes.locator("input").click(bound);
    const focused = await eventually(border, (b) => b.width === "2px");
    assert.deepEqual(focused, { width: "2px", color: theme, focused: true });
    await shot("focus-reminder-minutes");

    // The keyboard moves to another field: the box says so.
    await byId("profileName").locator("input").click(bound);
    const left = await eventually(border, (b) => b.width === "1px");
    assert.equal(left.width, "1px");
    assert.equal(left.focused, false);
    assert.notEqual(left.color, theme);

    // The password sheet: Return in the password field moves on to the confirmation field.
    await byId("profileName").locator("input").fill("Focus");
    await tapUntil(byId("fixtureSave"), byId("fixtureStatus").getByText(/^Saved Focus/));
    await tapUntil(byId("fixturePassword"), byId("profilePassword"));
    const password = byId("profilePassword").locator("input");
    await password.click(bound);
    await password.pressSequentially("trusted friend");
    await password.press("Enter");
    const holder = () => page.evaluate(() =>
      document.activeElement?.closest("[data-identifier]")?.dataset.identifier ?? null);
    assert.equal(await eventually(holder, (id) => id === "profilePasswordConfirmation"),
      "profilePasswordConfirmation");
    await shot("focus-password-confirmation");
  });
}
