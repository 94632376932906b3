// Starts the phone page for a browser test: murvi-device serves it on a fresh device with a
// frozen clock (Monday 2025-01-06 09:00 UTC), with a test fixture standing in for the main
// program (installed as "murvi" next to a copy of murvi-device in a temporary bin folder,
// never in the build's), and a headless Chromium opens it.

import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

export const frozenAt = 757846800; // 2025-01-06T09:00:00Z in reference seconds
// The bound of every wait on the phone: a loaded machine may take long to draw a frame.
export const bound = { timeout: 60000 };
export const artifacts =
  process.env.MURVI_ARTIFACTS_DIR || path.join(os.tmpdir(), "murvi-artifacts");

// Hosts still running when the test process ends (a test that failed before closing its phone)
// end with it rather than staying behind on the machine.
const running = new Set();
process.on("exit", () => {
  for (const host of running) host.kill("SIGTERM");
});

function startHost(program, device) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, ["--device", device, "run", "--port", "0"],
      { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    const timer = setTimeout(() => {
      child.kill("SIGTERM");
      reject(new Error("murvi-device printed no address: " + out));
    }, 30000);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const match = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (match) {
        clearTimeout(timer);
        resolve({ child, address: match[0] });
      }
    });
    child.stderr.on("data", (chunk) => process.stderr.write(chunk));
    child.on("exit", (code) => reject(new Error("murvi-device ended with " + code + ": " + out)));
  });
}

// The App Store's rating sheet comes when the program decides to ask (Murvi: after a few
// sessions started or stopped), over whatever a test is doing then. A phone whose test is not
// about it answers it "Not Now" as soon as it shows.
async function answerRatingSheetsNotNow(context) {
  await context.addInitScript(() => {
    new MutationObserver(() => {
      const notNow = document.querySelector("#system-prompt:not([hidden]) .review-sheet button.deny");
      if (notNow && !notNow.disabled && notNow.textContent === "Not Now") notNow.click();
    }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ["hidden"] });
  });
}

// { address, page, context, device, close() }. `programs` names more of the build's programs
// to install on the phone (the extensions), `viewport` and `colorScheme` set the window,
// `prepare(device)` runs on the fresh device before the host starts. `showsRatingSheet` keeps
// the rating sheet up for the test to answer.
export async function startPhone(fixture,
  { programs = [], viewport, colorScheme, prepare, showsRatingSheet = false } = {}) {
  const binDir = process.env.MURVI_BIN_DIR;
  if (!binDir) throw new Error("MURVI_BIN_DIR names the build's bin folder");
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "murvi-phone-page-"));
  const bin = path.join(work, "bin");
  const device = path.join(work, "device");
  fs.mkdirSync(bin);
  fs.copyFileSync(path.join(binDir, "murvi-device"), path.join(bin, "murvi-device"));
  fs.chmodSync(path.join(bin, "murvi-device"), 0o755);
  fs.symlinkSync(path.join(binDir, fixture), path.join(bin, "murvi"));
  for (const program of programs) {
    fs.symlinkSync(path.join(binDir, program), path.join(bin, program));
  }
  const murviDevice = path.join(bin, "murvi-device");
  // Frozen first, then set: a frozen clock takes the time exactly, where freezing a set clock
  // would keep however many seconds passed between the two commands.
  execFileSync(murviDevice, ["--device", device, "clock", "freeze"]);
  execFileSync(murviDevice, ["--device", device, "clock", "set", "2025-01-06T09:00:00Z"]);
  if (prepare) prepare(device);

  let host, context;
  const close = async () => {
    if (context) await context.close();
    if (host) {
      host.removeAllListeners("exit");
      if (host.exitCode === null && host.signalCode === null) {
        const ended = new Promise((resolve) => host.once("exit", resolve));
        host.kill("SIGTERM");
        await ended;
      }
      running.delete(host);
    }
    fs.rmSync(work, { recursive: true, force: true });
  };
  try {
    const started = await startHost(murviDevice, device);
    host = started.child;
    running.add(host);
    context = await chromium.launchPersistentContext(path.join(work, "profile"), {
      executablePath: "/usr/bin/chromium",
      headless: true,
      viewport: viewport || { width: 1400, height: 960 },
      colorScheme: colorScheme || "light",
      args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    });
    // Waits and taps that name no bound of their own get the shared one too.
    context.setDefaultTimeout(bound.timeout);
    if (!showsRatingSheet) await answerRatingSheetsNotNow(context);
    const page = context.pages()[0] || await context.newPage();
    return { address: started.address, page, context, device, murviDevice, binDir, close };
  } catch (error) {
    await close();
    throw error;
  }
}

// Photographs the phone's frame light and dark into the artifacts as NAME-light.png and
// NAME-dark.png, switching the phone's appearance between the two, and leaves it light.
export async function shootLightAndDark(page, name) {
  for (const scheme of ["light", "dark"]) {
    await setAppearance(page, scheme);
    await page.locator(".phone").screenshot({ path: path.join(artifacts, `${name}-${scheme}.png`) });
  }
  await setAppearance(page, "light");
}

// Photographs the element at `selector` into the artifacts as NAME.png. A panel the page draws
// afresh every second may replace the element as it is taken ("not attached", or "not visible
// or not an HTMLElement" when it went between two checks): the shot changes nothing, so it is
// taken again of the new element until the bound, and the last failure is reported.
export async function shootRedrawn(page, selector, name) {
  const until = Date.now() + bound.timeout;
  for (;;) {
    try {
      return await page.locator(selector).screenshot({ path: path.join(artifacts, name + ".png"), ...bound });
    } catch (error) {
      if (Date.now() > until) throw error;
    }
  }
}

// Switches the phone's appearance in its Settings, as a user would, and waits until the
// screen is drawn in it. The switch waits for the app's first frame, and is made again should
// the page's next state put the box back before the host took it.
export async function setAppearance(page, scheme) {
  const toggle = page.locator("#settings-dark");
  await page.locator("#screen .murvi-ui").first().waitFor(bound);
  const switching = (await toggle.isChecked()) !== (scheme === "dark");
  const before = switching ? await appFrames(page) : 0;
  await actUntil(async () => {
    // A loaded machine may take long to find the box steady: the click waits the usual bound.
    if ((await toggle.isChecked()) !== (scheme === "dark")) await toggle.click(bound);
  }, page.locator(`#screen .murvi-ui.${scheme}`).first(), "visible");
  // The host redraws the screen in the new appearance at once, and the app then draws its own
  // next frame in it: two frames after the switch.
  if (switching) await eventually(() => appFrames(page), (frames) => frames >= before + 2);
}

// How many frames the host has had from the app, those that changed nothing on the screen (and
// so never reach the page) included.
function appFrames(page) {
  return page.evaluate(async () => (await (await fetch("/api/state")).json()).app.frame);
}

// Reads `read()` until `accept` takes what it gives, within the usual bound, and gives the last
// value read: the caller asserts on it, so that a failure says what was seen.
export async function eventually(read, accept) {
  const deadline = Date.now() + bound.timeout;
  for (;;) {
    const value = await read();
    if (accept(value) || Date.now() > deadline) return value;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// Answers the App Store's purchase sheet the app put up over its screen: Purchase, or Cancel
// when `buy` is false. The purchase goes on in the app only once the sheet is answered.
export async function answerPurchaseSheet(page, { buy = true } = {}) {
  const sheet = page.locator("#system-prompt .purchase-sheet");
  await sheet.getByRole("button", { name: buy ? "Purchase" : "Cancel", exact: true }).click(bound);
  await sheet.waitFor({ state: "hidden", ...bound });
}

// Answers the App Store's rating sheet the app asked for: `stars` (one to five) and Submit, or
// Not Now without stars.
export async function answerRatingSheet(page, { stars = 0 } = {}) {
  const sheet = page.locator("#system-prompt .review-sheet");
  if (stars) {
    await sheet.getByRole("radio", { name: stars === 1 ? "1 star" : `${stars} stars`, exact: true })
      .click(bound);
  }
  await sheet.getByRole("button", { name: stars ? "Submit" : "Not Now", exact: true }).click(bound);
  await sheet.waitFor({ state: "hidden", ...bound });
}

// The element the program gave this identifier.
export function byId(scope, identifier) {
  return scope.locator(`[data-identifier="${identifier}"]`).first();
}

// Taps the control of a node (the node when it takes taps, else the control inside it, else the
// tappable view around it) rather than a point of the screen. A frame may move the nodes
// between Playwright finding the node's point and pressing it (a launcher that grows as a
// session starts, a sheet sliding in), and the press then lands on whatever moved there.
export function tapNode(locator, options = bound) {
  return locator.evaluate((node) => {
    const control = node.matches("[data-action]") ? node
      : node.querySelector("[data-action]") || node.closest("[data-action]");
    (control || node).click();
  }, null, options);
}

// A frame may replace the node between finding and acting on it: act again until `result`
// shows, within the usual bound. Each try waits a while for its result, so a slow frame is
// not taken for a lost tap.
export async function actUntil(act, result, state = "attached") {
  const deadline = Date.now() + bound.timeout;
  for (;;) {
    await act().catch(() => {});
    try {
      await result.waitFor({ state, timeout: 5000 });
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
  }
}

// Taps the control of `target` on its node until `result` shows: the tap may go to a node a
// frame replaced, or to a sheet still sliding in.
export const tapUntil = (target, result, state) =>
  actUntil(() => tapNode(target, { timeout: 5000 }), result, state);

// Opens a menu of the screen (a <details> the app keeps open across redraws) until `entry`
// shows in it: a redraw may close the menu again as it opens.
export async function openMenu(menu, entry) {
  await actUntil(async () => {
    if (!(await menu.evaluate((details) => details.open, null, { timeout: 5000 }))) {
      await tapNode(menu.locator("summary").first(), { timeout: 5000 });
    }
  }, entry, "visible");
}

// Walks the first-run introduction's three pages to the system's Screen Time prompt and allows
// it. One tap a page, each once its page shows: the pages draw their buttons in the same
// places, so a second tap meant for a page the app has already left goes to the next page's
// Back.
export async function passIntroduction(page) {
  const screen = page.locator("#screen");
  for (const heading of ["Welcome to Murvi", "Powerful Features", "One Last Step"]) {
    await screen.getByText(heading).first().waitFor(bound);
    // The page's buttons move as the app animates them in (Back grows in beside Continue on
    // the second page), so the tap goes to the node rather than to where it was last seen.
    await tapNode(byId(screen, "introContinue"));
  }
  await page.locator("#system-prompt").getByRole("button", { name: "Continue" }).click(bound);
  await screen.getByText("One Last Step").waitFor({ state: "detached", ...bound });
}

// Goes on one step in the guided creation of a profile: taps its main button once and waits for
// the next step. A tap sent before the app has shown the next step would go on past that one,
// and past the review it creates the profile.
export async function nextGuidedStep(screen) {
  const label = await screen.getByText(/Step \d+ of \d+/).first().textContent(bound);
  const step = Number(label.match(/Step (\d+)/)[1]);
  await byId(screen, "guidedPrimary").locator("button").first().click(bound);
  await screen.getByText(`Step ${step + 1} of`).first().waitFor(bound);
}
