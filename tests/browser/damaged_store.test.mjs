// A damaged store of the device: the page says which and why above its panels, and shows the
// rest of the phone (the app's screen, the home screen) as usual.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/

import { test, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startPhone, artifacts, bound } from "./phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

for (const colorScheme of ["light", "dark"]) {
  test(`a damaged store is named and the rest of the phone is shown (${colorScheme})`, async () => {
    const phone = await startPhone("device_test_page_app_fixture", {
      colorScheme,
      prepare(device) {
        const store = path.join(device, "system", "notifications.sqlite");
        fs.mkdirSync(path.dirname(store), { recursive: true });
        fs.writeFileSync(store, "this is no database, just some damaged bytes\n".repeat(100));
      },
    });
    phones.push(phone);
    const { page } = phone;
    await page.goto(phone.address);
    const damaged = page.locator("#damaged");
    await damaged.locator("p").first().waitFor(bound);
    assert.match(await damaged.locator("p").first().innerText(),
      /^The phone cannot show its notifications: The device's store system\/notifications\.sqlite cannot be read \(/);
    await page.locator("#screen").getByText("Screen Time: not asked").waitFor(bound);
    await page.locator("#app-grid").getByText("Murvi", { exact: true }).waitFor(bound);
    fs.mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, `damaged-store-${colorScheme}.png`) });
  });
}
