// Motion played by the page, with the real program: the permission step's rings pulse (grow and
// fade to nothing, forever, the second 0.6 s behind), the home launcher's shimmer sweeps after
// its wait, and the running session's petals move with each second. The page plays them as CSS
// animations of what the views recorded, with no frame from the program while only an
// animation runs. On the running session's screens every endless animation moves a layer drawn
// once (its transform or opacity), and none moves under the session screen. Light and dark.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/motion.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startPhone, setAppearance, bound, byId, tapNode, eventually } from "./phone.mjs";
import { openHome, shot, startFromLauncher, advanceClock, tapUntil } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// The page's running animations of the screen: the recorded ones it plays.
function screenAnimations(page) {
  return page.evaluate(() => document.getAnimations()
    .filter((a) => a.animationName && a.animationName.startsWith("murvi-") &&
      document.getElementById("screen").contains(a.effect.target))
    .map((a) => {
      const t = a.effect.getComputedTiming();
      const target = a.effect.target;
      return {
        name: a.animationName, duration: t.duration, delay: t.delay, iterations: t.iterations,
        // A CSS animation's curve is its keyframes' own.
        direction: t.direction, easing: a.effect.getKeyframes()[0]?.easing, state: a.playState,
        opacity: Number(getComputedStyle(target).opacity),
        // Where it moves from, as the box itself says (the values are inherited by the boxes in it).
        from: getComputedStyle(target).getPropertyValue(
          a.animationName.startsWith("murvi-o") ? "--from-opacity" : "--from-transform").trim(),
        inPetals: !!target.closest('[data-kind="ActiveSessionPetalView"]'),
      };
    }));
}

const frameShown = (page) => page.evaluate(() => document.getElementById("screen").dataset.frame);

for (const scheme of ["light", "dark"]) {
  test(`the permission step's rings pulse, fading to nothing, without frames (${scheme})`, async () => {
    const phone = await startPhone("murvi", { colorScheme: scheme });
    phones.push(phone);
    const { page } = phone;
    await page.goto(phone.address);
    const screen = page.locator("#screen");
    if (scheme === "dark") await setAppearance(page, "dark");
    // The switch scrolled the window to the Settings panel, and the page holds the motion of a
    // screen the window does not show: the phone is brought back into view, as a user looks.
    await page.locator(".phone").scrollIntoViewIfNeeded(bound);
    for (const heading of ["Welcome to Murvi", "Powerful Features"]) {
      await screen.getByText(heading).first().waitFor(bound);
      await tapNode(byId(screen, "introContinue"));
    }
    await screen.getByText("One Last Step").first().waitFor(bound);
    // The pulse starts half a second after the step shows, on the phone's clock (held still).
    advanceClock(phone, 1);
    const pulsing = (list) => list.filter((a) => a.iterations === Infinity && a.name.startsWith("murvi-o"));
    const rings = pulsing(await eventually(() => screenAnimations(page), (list) => pulsing(list).length >= 2));
    assert.equal(rings.length, 2, JSON.stringify(rings));
    rings.sort((a, b) => a.delay - b.delay);
    assert.deepEqual(rings.map((r) => [r.duration, r.delay, r.direction, r.easing]),
      [[2000, 0, "normal", "cubic-bezier(0, 0, 0.58, 1)"], [2000, 600, "normal", "cubic-bezier(0, 0, 0.58, 1)"]]);
    for (const r of rings) assert.equal(r.from, "0.6", "a ring fades from 0.6");
    // Each grows from its size as it fades: a scale played with it, as long and as late.
    const grows = (await screenAnimations(page))
      .filter((a) => a.iterations === Infinity && a.name.startsWith("murvi-t") && a.duration === 2000);
    assert.deepEqual(grows.map((g) => [g.duration, g.from]).sort(),
      [[2000, "matrix(1,0,0,1,0,0)"], [2000, "matrix(1,0,0,1,0,0)"]]);
    // Drawn, the rings are at some opacity between 0.6 and nothing, not the 0 the program ends at.
    const seen = new Set();
    const frame = await frameShown(page);
    for (let i = 0; i < 12; i++) {
      for (const r of pulsing(await screenAnimations(page))) seen.add(Math.round(r.opacity * 100));
      await page.waitForTimeout(150);
    }
    assert.ok([...seen].some((o) => o > 5 && o < 60), `the rings were drawn at ${[...seen]}`);
    assert.ok(seen.size >= 3, `the opacity moved: ${[...seen]}`);
    assert.equal(await frameShown(page), frame, "no frame came while only the rings moved");
    await shot(page, `motion-permission-rings-${scheme}.png`);

    // The introduction reads no motion setting, and the browser's is not the phone's.
    await page.emulateMedia({ reducedMotion: "reduce" });
    assert.equal(pulsing(await screenAnimations(page)).filter((r) => r.state === "running").length, 2,
      "the rings pulse whatever the browser prefers");
    await page.emulateMedia({ reducedMotion: "no-preference" });
  });

  test(`the launcher's shimmer sweeps after its wait, and the petals move with the session (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme);
    phones.push(phone);
    const sweeps = (list) => list.filter((a) => a.iterations === Infinity && a.duration === 3650);
    const sweep = sweeps(await eventually(() => screenAnimations(page), (list) => sweeps(list).length > 0));
    assert.equal(sweep.length, 1, JSON.stringify(sweep));
    // 2.5 s waiting at its start, then 1.15 s across, over and over, never reversed.
    assert.equal(sweep[0].delay, 0);
    assert.equal(sweep[0].direction, "normal");
    assert.match(sweep[0].easing, /^linear\(0 0%, 0 68\.49\d*%, /);
    assert.match(sweep[0].from, /^translate\(/);
    await shot(page, `motion-launcher-shimmer-${scheme}.png`);

    await startFromLauncher(screen, screen.getByLabel("Active Profile Deep Work"));
    await tapUntil(screen.getByLabel("Active Profile Deep Work").first(), byId(screen, "activeSession"));
    const petals = (list) => list.filter((a) => a.inPetals);
    advanceClock(phone, 1);
    const moving = petals(await eventually(async () => {
      advanceClock(phone, 1);
      return screenAnimations(page);
    }, (list) => petals(list).length > 0));
    assert.ok(moving.length > 0);
    // The platform's default animation: ease in and out over 0.35 s, once per change.
    for (const m of moving) {
      assert.equal(m.duration, 350);
      assert.equal(m.iterations, 1);
      assert.equal(m.easing, "cubic-bezier(0.42, 0, 0.58, 1)");
    }
    await shot(page, `motion-session-petals-${scheme}.png`);

    // The running card's aurora moves as one layer, drawn once: only its transform is animated,
    // never a filter over its blurred clouds, which the browser would draw again every frame.
    const aurora = await page.evaluate(() => document.getAnimations()
      .filter((a) => a.animationName === "murvi-timeline")
      .map((a) => ({
        animated: [...new Set(a.effect.getKeyframes().flatMap((k) => Object.keys(k)))]
          .filter((k) => !["offset", "computedOffset", "easing", "composite"].includes(k)),
        layer: getComputedStyle(a.effect.target).willChange,
        iterations: a.effect.getComputedTiming().iterations,
      })));
    assert.ok(aurora.length > 0, "the running card moves");
    for (const a of aurora) assert.deepEqual(a, { animated: ["transform"], layer: "transform", iterations: Infinity });
  });
}

// The screen's endless animations: what each one's keyframes move (read from the page's
// stylesheets), whether it plays, the layer it moves and where it is (under the session screen
// presented over the home screen, or on a screen of its own).
function endlessAnimations(page) {
  return page.evaluate(() => {
    const moved = (name) => {
      const properties = new Set();
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) {
          if (!(rule instanceof CSSKeyframesRule) || rule.name !== name) continue;
          for (const frame of rule.cssRules) {
            for (let i = 0; i < frame.style.length; i++) properties.add(frame.style[i]);
          }
        }
      }
      properties.delete("animation-timing-function");
      return [...properties].sort();
    };
    return document.getElementById("screen").getAnimations({ subtree: true })
      .filter((a) => a.effect.getComputedTiming().iterations === Infinity)
      .map((a) => ({
        name: a.animationName, moves: moved(a.animationName), state: a.playState,
        layer: getComputedStyle(a.effect.target).willChange,
        underCover: !!a.effect.target.closest(".window") &&
          !!document.querySelector("#screen .murvi-ui > .cover"),
      }));
  });
}

for (const scheme of ["light", "dark"]) {
  test(`a running session's endless motion moves drawn layers, and none under the session screen (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme);
    phones.push(phone);
    await startFromLauncher(screen, screen.getByLabel("Active Profile Deep Work"));
    const running = (list) => list.filter((a) => a.state === "running");
    const home = await eventually(() => endlessAnimations(page), (list) => running(list).length > 0);
    assert.ok(running(home).some((a) => a.name === "murvi-timeline"), JSON.stringify(home));
    for (const a of home) {
      assert.ok(a.moves.length > 0 && a.moves.every((p) => p === "transform" || p === "opacity"),
        `${a.name} moves ${a.moves}`);
      assert.ok(a.moves.every((p) => a.layer.includes(p)), `${a.name} moves a layer drawn once: ${a.layer}`);
    }

    // The session screen covers the home screen: the card's aurora beneath it is held.
    await tapUntil(screen.getByLabel("Active Profile Deep Work").first(), byId(screen, "activeSession"));
    const covered = await eventually(() => endlessAnimations(page),
      (list) => list.some((a) => a.underCover) && running(list).every((a) => !a.underCover));
    assert.ok(covered.some((a) => a.underCover && a.name === "murvi-timeline"), JSON.stringify(covered));
    assert.deepEqual(running(covered).filter((a) => a.underCover), [], "nothing moves under the session screen");
    for (const a of running(covered)) {
      assert.ok(a.moves.every((p) => p === "transform" || p === "opacity"), `${a.name} moves ${a.moves}`);
    }
    await shot(page, `motion-session-covers-home-${scheme}.png`);
  });
}
