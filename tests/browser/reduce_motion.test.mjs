// The phone's Reduce Motion setting, turned on in the page's Settings panel, reaches the app:
// the home launcher's light stops sweeping (the view draws no sweep under it) while the running
// card's aurora, whose clock is never paused, goes on, and the panel follows the setting when
// the command line turns it off again. The browser's own reduced-motion preference is not
// the phone's: the app's motion plays as the phone's setting says. Light and dark.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/reduce_motion.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { startPhone, bound, eventually } from "./phone.mjs";
import { openHome, shot, startFromLauncher } from "./home_phone.mjs";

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

// The running card's aurora, as the page plays it: its drifting layers, moving or held (the
// page holds them while the screen is scrolled out of the window, say), or only those moving.
function auroras(page, { moving = false } = {}) {
  return page.evaluate((moving) => document.getElementById("screen").getAnimations({ subtree: true })
    .filter((a) => a.animationName === "murvi-timeline" && (!moving || a.playState === "running"))
    .length, moving);
}

for (const scheme of ["light", "dark"]) {
  // The card's aurora runs on a clock that is never paused: it is not one of the ambient
  // motions (the petals, the launcher's sweep) that give way to Reduce Motion.
  test(`Reduce Motion leaves the running card's aurora drifting on the home screen (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme);
    phones.push(phone);
    assert.equal(await eventually(() => sweeps(page), (n) => n > 0), 1);
    await page.locator("#settings-reduce-motion").click(bound);
    assert.equal(await eventually(() => sweeps(page), (n) => n === 0), 0, "the setting reached the app");
    await page.locator("#screen").scrollIntoViewIfNeeded();
    await startFromLauncher(screen, screen.getByLabel("Active Profile Deep Work"));
    assert.ok(await eventually(() => auroras(page, { moving: true }), (n) => n > 0) > 0,
      "the aurora drifts under Reduce Motion");
    await shot(page, `reduce-motion-aurora-${scheme}.png`);
  });
}

// The welcome step's entrances (fades that play once) and its ring of stickers (turning for
// ever): the introduction's own motion.
function welcomeMotion(page) {
  return page.evaluate(() => {
    const step = document.querySelector('#screen [data-kind="WelcomeIntroScreen"]');
    const list = step ? step.getAnimations({ subtree: true }) : [];
    return {
      entrances: list.filter((a) => a.effect.getComputedTiming().iterations === 1 &&
        getComputedStyle(a.effect.target).animationName !== "none").length,
      turning: list.filter((a) => a.effect.getComputedTiming().iterations === Infinity).length,
    };
  });
}

test("the browser's reduced-motion preference leaves the app's motion to the phone's setting", async () => {
  const phone = await startPhone("murvi");
  phones.push(phone);
  const { page } = phone;
  await page.emulateMedia({ reducedMotion: "reduce" });
  await page.goto(phone.address);
  assert.equal(await page.evaluate(() => matchMedia("(prefers-reduced-motion: reduce)").matches), true);
  const seen = await eventually(() => welcomeMotion(page), (m) => m.entrances > 0 && m.turning === 4);
  assert.ok(seen.entrances > 0, "the welcome step's texts and logo come in: " + JSON.stringify(seen));
  assert.equal(seen.turning, 4, "the four stickers turn with the ring");
  await phone.close();
  phones.splice(phones.indexOf(phone), 1);

  // The home launcher's sweep too: the phone's Reduce Motion is off.
  const home = await openHome("light");
  phones.push(home.phone);
  await home.page.emulateMedia({ reducedMotion: "reduce" });
  assert.equal(await eventually(() => sweeps(home.page), (n) => n > 0), 1);
});
