// The phone page's Shortcuts panel with the real program: a shortcut run by the title the panel
// lists it by, and an entry chosen from the list with the fields it needs and nothing of the
// entry chosen before it.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/

import { test, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { openHome, wait } from "./home_phone.mjs";
import { artifacts } from "./phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

const noSession = "No Murvi session is active.";

for (const scheme of ["light", "dark"]) {
  test(`a listed title runs its shortcut and a chosen entry starts with no parameters (${scheme})`, async () => {
    const { phone, page } = await openHome(scheme, { seeded: false });
    phones.push(phone);
    const panel = page.locator("#panel-shortcuts");
    const result = page.locator("#intent-result");

    // Typed as the list shows it, in any case.
    for (const typed of ["Session Info", "session info"]) {
      await result.evaluate((box) => box.replaceChildren());
      await page.fill("#intent-name", typed);
      await panel.getByRole("button", { name: "Run", exact: true }).click(wait);
      await result.locator("p").first().waitFor(wait);
      assert.equal(await result.locator("p").first().textContent(), noSession, typed);
    }

    await panel.getByRole("button", { name: "List shortcuts" }).click(wait);
    const entry = (title) => result.getByRole("button", { name: title, exact: true });
    await entry("Start Profile").click(wait);
    assert.equal(await page.inputValue("#intent-name"), "StartProfileIntent");
    await page.fill("#intent-params", "profile=Deep Work");
    await entry("Session Info").click(wait);
    assert.equal(await page.inputValue("#intent-name"), "GetActiveSessionInfoIntent");
    assert.equal(await page.inputValue("#intent-params"), "", "the last entry's parameters stay");
    fs.mkdirSync(artifacts, { recursive: true });
    await panel.screenshot({ path: path.join(artifacts, `shortcuts-panel-list-${scheme}.png`) });

    await panel.getByRole("button", { name: "Run", exact: true }).click(wait);
    await result.locator("p.dialog").waitFor(wait);
    assert.equal(await result.locator("p.dialog").textContent(), noSession);
    assert.equal(await result.locator("p.error").count(), 0);
    await panel.screenshot({ path: path.join(artifacts, `shortcuts-panel-run-${scheme}.png`) });
  });
}
