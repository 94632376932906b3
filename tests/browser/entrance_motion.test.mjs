// The introduction's entrances as the page plays them, with the real program: on the welcome
// step the texts and the logo fade in once (ease-out 0.6 s after 0.3 s), the logo springs to
// its size, the stickers show after a second and the ring keeps turning every 10 s; on the
// last step the shield springs to its size while it fades in. Each change keeps the animation
// it was made with. Read from the page's running CSS animations; light and dark.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/entrance_motion.test.mjs

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startPhone, setAppearance, bound, byId, tapNode, eventually } from "./phone.mjs";
import { shot } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

const easeOut = "cubic-bezier(0, 0, 0.58, 1)";
const easeIn = "cubic-bezier(0.42, 0, 1, 1)";

// The page's recorded animations on the screen, each with what it moves ("opacity" or
// "transform") and the identified view it belongs to, if any ("" for none).
function screenAnimations(page) {
  return page.evaluate(() => document.getAnimations()
    .filter((a) => a.animationName && a.animationName.startsWith("murvi-") &&
      document.getElementById("screen").contains(a.effect.target))
    .map((a) => {
      const t = a.effect.getComputedTiming();
      const target = a.effect.target;
      const owner = target.closest("[data-identifier]");
      return {
        moves: a.animationName.startsWith("murvi-o") ? "opacity" : a.animationName.startsWith("murvi-t")
          ? "transform" : a.animationName,
        duration: t.duration, delay: t.delay, iterations: t.iterations,
        easing: a.effect.getKeyframes()[0]?.easing,
        identifier: owner ? owner.dataset.identifier : "",
        text: target.textContent.trim().slice(0, 60),
        step: target.closest("[data-kind$=IntroScreen]")?.dataset.kind || "",
      };
    }));
}

// The timing of an animation, to compare with what the step asked for.
const timing = (a) => [a.moves, a.duration, a.delay, a.iterations,
  a.easing.startsWith("linear(") && a.easing.length > 12 ? "spring" : a.easing];

for (const scheme of ["light", "dark"]) {
  test(`the welcome step fades in once and only its ring keeps turning (${scheme})`, async () => {
    const phone = await startPhone("murvi", { colorScheme: scheme });
    phones.push(phone);
    const { page } = phone;
    await page.goto(phone.address);
    const screen = page.locator("#screen");
    await screen.getByText("Welcome to Murvi").first().waitFor(bound);
    if (scheme === "dark") await setAppearance(page, "dark");
    // The welcome step's own: the home screen beneath the introduction moves as it says.
    const welcome = async () => (await screenAnimations(page)).filter((a) => a.step === "WelcomeIntroScreen");
    const list = await eventually(welcome, (l) => l.filter((a) => a.iterations === Infinity).length >= 4);
    const of = (pick) => list.filter(pick).map(timing).sort();

    // Header and tagline: each fades in and slides into place once, after 0.3 s.
    for (const text of ["Welcome to Murvi", "Live your best life with focus and intention.",
      "Your attention belongs to you. Block apps and find focus."]) {
      assert.deepEqual(of((a) => a.text === text),
        [["opacity", 600, 300, 1, easeOut], ["transform", 600, 300, 1, easeOut]], text);
    }
    // The logo springs from half its size after 0.2 s and fades in with the texts.
    const logo = list.filter((a) => a.identifier === "welcomeLogo");
    assert.deepEqual(logo.map(timing).sort(),
      [["opacity", 600, 300, 1, easeOut], ["transform", springDuration(logo), 200, 1, "spring"]]);
    // The four stickers: shown after a second, and turning with the ring for as long as it shows.
    const stickers = list.filter((a) => a.identifier === "" && !a.text);
    assert.deepEqual(stickers.map(timing).sort(), [
      ...Array(4).fill(["opacity", 200, 1000, 1, easeIn]),
      ...Array(4).fill(["transform", 10000, 0, Infinity, "linear"]),
    ], JSON.stringify(list));
    assert.equal(list.filter((a) => a.iterations === Infinity).length, 4, "only the ring repeats");
    await shot(page, `entrance-welcome-${scheme}.png`);
  });

  test(`the last step's shield springs to its size while it fades in (${scheme})`, async () => {
    const phone = await startPhone("murvi", { colorScheme: scheme });
    phones.push(phone);
    const { page } = phone;
    await page.goto(phone.address);
    const screen = page.locator("#screen");
    if (scheme === "dark") await setAppearance(page, "dark");
    for (const heading of ["Welcome to Murvi", "Powerful Features"]) {
      await screen.getByText(heading).first().waitFor(bound);
      await tapNode(byId(screen, "introContinue"));
    }
    await byId(screen, "permissionsShield").waitFor(bound);
    const shield = (l) => l.filter((a) => a.identifier === "permissionsShield");
    const list = shield(await eventually(() => screenAnimations(page), (l) => shield(l).length >= 2));
    assert.deepEqual(list.map(timing).sort(),
      [["opacity", 600, 300, 1, easeOut], ["transform", springDuration(list), 200, 1, "spring"]]);
    await shot(page, `entrance-shield-${scheme}.png`);
  });
}

// A spring lasts as long as it takes to settle: the duration the page gives it.
function springDuration(list) {
  const spring = list.find((a) => a.moves === "transform");
  return spring ? spring.duration : -1;
}
