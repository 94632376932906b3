// Starts the real app for the insights and diagnostics page tests on a device seeded by
// insights_test_seed_fixture (Screen Time given, the introduction seen) and waits for its home
// screen. Screenshots of the phone go to the artifacts.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startPhone, setAppearance, artifacts, actUntil, bound, tapNode, tapUntil as tapNodeUntil } from "./phone.mjs";

export { actUntil, bound };

export async function openApp(state, colorScheme, phones) {
  const seed = path.join(process.env.MURVI_BIN_DIR, "insights_test_seed_fixture");
  const phone = await startPhone("murvi", {
    colorScheme,
    prepare: (device) => execFileSync(seed, ["--device", device, state]),
  });
  phones.push(phone);
  await phone.page.goto(phone.address);
  await phone.page.locator('#screen [data-identifier="homeSettings"]').waitFor(bound);
  // The window's scheme only dresses the page; the phone itself turns dark in its Settings.
  if (colorScheme === "dark") await setAppearance(phone.page, "dark");
  return phone;
}

export function shot(page, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  return page.locator(".phone").screenshot({ path: path.join(artifacts, name) });
}

// Taps the control of the first node the selector finds.
export const tap = (screen, selector) => tapNode(screen.locator(selector).first());

// Taps it until `result` is in `state` (attached unless said): a close button's own going away
// is waited for as "detached".
export const tapUntil = (screen, selector, result, state) =>
  tapNodeUntil(screen.locator(selector).first(), result, state);
