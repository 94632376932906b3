// The phone's Reduce Motion setting, turned on in the page's Settings panel, reaches the app:
// the home launcher's light stops sweeping (the view draws no sweep under it), and the panel
// follows the setting when the command line turns it off again. Light and dark.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/reduce_motion.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { bound, eventually } from "./phone.mjs";
import { openHome, shot } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// The launcher's sweep: the screen's one animation that waits 2.5 s, crosses in 1.15 s and
// starts again for ever.
function sweeps(page) {
  return page.evaluate(() => document.getAnimations()
    .filter((a) => a.animationName && a.animationName.startsWith("murvi-") &&
      document.getElementById("screen").contains(a.effect.target))
    .map((a) => a.effect.getComputedTiming())
    .filter((t) => t.iterations === Infinity && t.duration === 3650).length);
}

for (const scheme of ["light", "dark"]) {
  test(`Reduce Motion from the phone's Settings stops the launcher's sweep (${scheme})`, async () => {
    const { phone, page } = await openHome(scheme);
    phones.push(phone);
    assert.equal(await eventually(() => sweeps(page), (n) => n > 0), 1);
    const toggle = page.locator("#settings-reduce-motion");
    assert.equal(await toggle.isChecked(), false);
    await toggle.click(bound);
    assert.equal(await eventually(() => sweeps(page), (n) => n === 0), 0, "no sweep under Reduce Motion");
    await shot(page, `reduce-motion-home-${scheme}.png`);

    // The command line turns it off on the phone that serves the device; the panel follows.
    execFileSync(phone.murviDevice, ["--device", phone.device, "reduce-motion", "off"]);
    assert.equal(await eventually(() => toggle.isChecked(), (on) => on === false), false);
    assert.equal(execFileSync(phone.murviDevice, ["--device", phone.device, "reduce-motion"]).toString(),
      "Reduce Motion off\n");
  });
}
