// The debug screen of the real app during a temporary-access session, reached from Settings'
// Debug Mode row, light and dark, and its report copied to the phone's Clipboard panel.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/diagnostics_screen.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { artifacts } from "./phone.mjs";
import { bound, openApp, shot, tapUntil } from "./insights_app.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

for (const scheme of ["light", "dark"]) {
  test(`the debug screen shows a temporary-access session (${scheme})`, async () => {
    const { page } = await openApp("temporary-access", scheme, phones);
    const screen = page.locator("#screen");
    await tapUntil(screen, '[data-identifier="homeSettings"]', screen.locator('[data-identifier="settingsDebugMode"]'));
    await tapUntil(screen, '[data-identifier="settingsDebugMode"]', screen.getByText("Strategy Manager").first());
    await screen.getByText("Strategy Manager").first().waitFor(bound);
    await screen.getByText("Active Session").first().waitFor(bound);
    await screen.getByText("Focus Shield").first().waitFor(bound);
    await screen.getByText("Soft Unblock Grant Timer").first().waitFor(bound);
    await shot(page, `diagnostics-debug-screen-${scheme}.png`);
    await screen.getByText("Stored Grants").first().scrollIntoViewIfNeeded();
    await shot(page, `diagnostics-debug-grants-${scheme}.png`);
    // Long unbroken values (identifiers joined without spaces) wrap within the screen.
    await screen.getByText(/^SoftUnblockGrantTimerActivity/).first().waitFor(bound);
    const beyond = await screen.evaluate((root) => {
      const edge = root.getBoundingClientRect();
      return [...root.querySelectorAll(".t")]
        .filter((t) => { const box = t.getBoundingClientRect(); return box.width > 0 && box.right > edge.right + 1; })
        .map((t) => t.textContent);
    });
    assert.deepEqual(beyond, [], "texts run past the screen's edge");

    if (scheme === "light") {
      // The screen redraws as its timers count: the copy is tapped on its node until it is
      // confirmed.
      await tapUntil(screen, '[data-identifier="debugCopyMarkdown"]', screen.getByText("Copied to Clipboard"));
      const clipboard = page.locator("#clipboard-text");
      await clipboard.getByText("# Debug Information", { exact: false }).waitFor(bound);
      const text = await clipboard.innerText();
      assert.match(text, /## Active Session/);
      assert.match(text, /- \*\*Effective Grants:\*\* 1/);
      assert.match(text, /### Profile 1: Focus Shield/);
      await shot(page, "diagnostics-copied-light.png");
      await page.locator("#clipboard-text").screenshot({ path: path.join(artifacts, "diagnostics-clipboard-panel.png") });
    }
  });
}
