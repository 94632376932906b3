// The phone page keeps what the user holds while the app redraws: a field's focus, its typed
// text and selection, and a list's scroll position, across the host's once-a-second redraws.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts } from "./phone.mjs";

let phone, page;

before(async () => {
  phone = await startPhone("device_test_page_app_fixture");
  ({ page } = phone);
});

after(async () => {
  if (phone) await phone.close();
});

async function redraws() {
  const text = await page.locator("#screen").getByText(/^Redraws: \d+$/).textContent();
  return Number(text.split(": ")[1]);
}

async function waitForRedraws(count) {
  const start = await redraws();
  await page.waitForFunction(([start, count]) => {
    const el = [...document.querySelectorAll("#screen *")]
      .find((e) => e.childElementCount === 0 && /^Redraws: \d+$/.test(e.textContent));
    return el && Number(el.textContent.split(": ")[1]) >= start + count;
  }, [start, count], { timeout: 30000 });
}

test("a field keeps its focus, typed text and selection across ten redraws", async () => {
  await page.goto(phone.address);
  const screen = page.locator("#screen");
  await screen.getByText(/^Redraws: \d+$/).waitFor({ timeout: 30000 });
  const field = screen.getByPlaceholder("Name");

  await field.click();
  // Typed slowly, so that redraws fall between the keystrokes.
  await field.pressSequentially("Deep Work", { delay: 120 });
  await waitForRedraws(10);

  assert.equal(await field.evaluate((el) => el === document.activeElement), true, "still focused");
  assert.equal(await field.inputValue(), "Deep Work");
  await screen.getByText("The app has: Deep Work").waitFor({ timeout: 30000 });

  await field.evaluate((el) => el.setSelectionRange(2, 6));
  await waitForRedraws(2);
  assert.deepEqual(await field.evaluate((el) => [el.selectionStart, el.selectionEnd]), [2, 6]);
  await page.keyboard.type("X");
  await screen.getByText("The app has: DeXork").waitFor({ timeout: 30000 });
  assert.equal(await field.inputValue(), "DeXork");
});

test("a scrolled list keeps its position across redraws", async () => {
  const row = page.locator("#screen").getByText("Row 40", { exact: true });
  await row.scrollIntoViewIfNeeded();
  const scroller = async () => row.evaluate((el) => {
    for (let p = el.parentElement; p; p = p.parentElement) {
      if (p.scrollTop > 0) return { top: p.scrollTop, id: p.id };
    }
    return null;
  });
  const before = await scroller();
  assert.ok(before && before.top > 0, "the list scrolled");
  await waitForRedraws(3);
  assert.deepEqual(await scroller(), before);

  fs.mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, "screen-redraw.png") });
});

test("a redraw sends the page a patch, not the whole screen", async () => {
  const sizes = await page.evaluate(() => new Promise((resolve) => {
    const events = new EventSource("/events");
    const seen = [];
    events.addEventListener("frame", (e) => {
      seen.push({ patch: "patch" in JSON.parse(e.data), bytes: e.data.length });
      if (seen.length === 3) { events.close(); resolve(seen); }
    });
  }));
  assert.equal(sizes[0].patch, false, "a new stream starts with the whole screen");
  for (const later of sizes.slice(1)) {
    assert.equal(later.patch, true);
    assert.ok(later.bytes * 20 < sizes[0].bytes, `a patch of ${later.bytes} bytes`);
  }
});

test("a tap reaches its button when a frame draws the button afresh under the finger", async () => {
  const screen = page.locator("#screen");
  const button = screen.getByRole("button", { name: "Next screen" });
  await button.scrollIntoViewIfNeeded();
  const box = await button.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  // As a frame does when the section around a control is drawn again: the same control, a new
  // element in its place.
  const replaced = await button.evaluate((el) => {
    const fresh = el.cloneNode(true);
    el.replaceWith(fresh);
    return !el.isConnected && fresh.isConnected;
  });
  assert.equal(replaced, true);
  await page.mouse.up();
  await screen.getByText("Other screen", { exact: true }).waitFor({ timeout: 30000 });

  // The press was one tap: the next, made with the keyboard, is a tap of its own.
  await screen.getByRole("button", { name: "Back to the form" }).focus();
  await page.keyboard.press("Enter");
  await screen.getByRole("button", { name: "Next screen" }).waitFor({ timeout: 30000 });
});

// Each control whose value the page holds for the user until the app draws it back, edited as
// the user edits it.
const freshControls = [
  { kind: "text field", control: 'input[placeholder="Name"]', edit: "type" },
  { kind: "text editor", control: "textarea", edit: "type" },
  { kind: "slider", control: 'input[type="range"]', edit: "slide" },
];
for (const { kind, control, edit } of freshControls) {
  test(`an edit of a ${kind} just drawn afresh outlasts a frame the app drew before it`, async () => {
    await page.goto(phone.address);
    await page.locator(`#screen ${control}`).waitFor({ state: "attached", timeout: 30000 });
    const field = await page.evaluate(async ([control, edit]) => {
      // From here on only the frames handed to the page below reach it.
      events.close();
      const screen = document.getElementById("screen");
      // The screen as the app last drew it, drawn afresh: every element new to the page, as on
      // a screen's first frame or after the page reconnects.
      const drawn = { sequence: screenSequence, html: screenTokens.join("") };
      delete screen.dataset.frame;
      showFrame(drawn);
      const input = screen.querySelector(control);
      const edited = edit === "type" ? input.value + "D" : String((Number(input.value) + 40) % 100);
      input.focus();
      input.value = edited;
      input.dispatchEvent(new Event(edit === "type" ? "input" : "change", { bubbles: true }));
      await inputsSent;
      await new Promise((resolve) => setTimeout(resolve, 0));
      // The app's answer came back; a frame it drew before the edit reached it comes after.
      showFrame(drawn);
      return { edited, shown: input.value };
    }, [control, edit]);
    assert.equal(field.shown, field.edited, "the edit stays in the control");
  });
}
