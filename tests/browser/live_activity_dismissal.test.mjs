// The Lock Screen's dismissal of the Live Activity, in headless Chromium with the real app: a
// session started from Control Center shows its activity with a dismiss button on the Lock
// Screen panel; the button takes it away, and a relaunch of the app (a new process, after the
// phone ended the one before) during the same session does not bring it back. The next session
// shows a new one, which `murvi-device dismiss-live-activity` takes away as the button does.
// Screenshots light and dark go to the artifacts.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/live_activity_dismissal.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { bound, startPhone, shootRedrawn, artifacts, actUntil, eventually, setAppearance } from "./phone.mjs";

let phone, page;

before(async () => {
  phone = await startPhone("murvi", {
    programs: ["MurviWidgetExtension", "MurviDeviceMonitor"],
    prepare: (device) => execFileSync(path.join(process.env.MURVI_BIN_DIR, "widget_test_seed_fixture"),
      ["--device", device, "profiles"]),
  });
  page = phone.page;
  await page.goto(phone.address);
  fs.mkdirSync(artifacts, { recursive: true });
});

after(async () => {
  if (phone) await phone.close();
});

// The panels are drawn afresh every second: taps go to the element, not to a point.
const tap = (element) => element.dispatchEvent("click", null, { timeout: 5000 });
const state = () => page.evaluate(async () => (await fetch("/api/state")).json());
const views = () => page.locator("#live-activity-views");

// The main program's processes on this phone (the extensions and the host are others).
function murviProcesses() {
  const device = fs.realpathSync(phone.device);
  const pids = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (fs.readFileSync(`/proc/${entry}/comm`, "utf8").trim() !== "murvi") continue;
      const environment = fs.readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (environment.includes("MURVI_DEVICE_DIR=" + device) ||
        environment.includes("MURVI_DEVICE_DIR=" + phone.device)) pids.push(Number(entry));
    } catch {
      // Gone between the listing and the read.
    }
  }
  return pids;
}

const profileTile = () =>
  page.locator('#panel-control-center .control-tile[data-kind="MurviProfileSessionControl"]');

// Starts or stops Deep work from Control Center's profile control. A control sets the state it
// showed when tapped, so a tap on a drawing that still shows the old state may be made again.
async function toggleDeepWork(from, to) {
  const tile = profileTile();
  const showing = tile.filter({ has: page.getByText(from, { exact: true }) }).first();
  await actUntil(() => tap(showing), tile.getByText(to, { exact: true }));
}

async function activityShown() {
  const card = views().locator(".activity-card").first();
  await card.waitFor(bound);
  await card.locator('.activity-lock[data-family="medium"] .murvi-ui').getByText("Deep work", { exact: true })
    .waitFor(bound);
  return card;
}

async function noActivityShown() {
  await views().getByText("No Live Activity.", { exact: true }).waitFor(bound);
  assert.equal(await views().locator(".activity-card").count(), 0);
}

// Murvi's console lines so far, as `murvi-device log` prints them.
const consoleLines = () => execFileSync(phone.murviDevice, ["--device", phone.device, "log"], { encoding: "utf8" });

test("the Lock Screen's dismiss button takes the activity away and a relaunch does not bring it back", async () => {
  const deepWork = await page.locator("#control-profile option", { hasText: "Deep work" }).getAttribute("value");
  await page.selectOption("#control-profile", deepWork);
  await profileTile().getByText("Start", { exact: true }).waitFor(bound);
  await toggleDeepWork("Start", "Active");
  await activityShown();

  // The button sits on the panel's top-right corner, in reach: nothing covers it.
  for (const scheme of ["light", "dark"]) {
    await setAppearance(page, scheme);
    // The panels follow the phone's appearance once they are drawn again.
    await views().locator(".activity-lock" + (scheme === "dark" ? ".dark" : ":not(.dark)")).first().waitFor(bound);
    const placed = await eventually(() => page.evaluate(() => {
      const lock = document.querySelector('#live-activity-views .activity-lock[data-family="medium"]');
      const button = lock && lock.querySelector(".activity-dismiss");
      if (!button) return null;
      button.scrollIntoView({ block: "center" });
      const l = lock.getBoundingClientRect();
      const b = button.getBoundingClientRect();
      const hit = document.elementFromPoint(b.x + b.width / 2, b.y + b.height / 2);
      return { dx: b.right - l.right, dy: b.top - l.top, width: b.width, height: b.height,
        label: button.getAttribute("aria-label"), onTop: hit === button,
        hit: hit ? hit.tagName + "." + hit.className : "nothing",
        radius: getComputedStyle(button).borderRadius };
    }), (p) => p && p.onTop);
    assert.ok(placed, "the Lock Screen panel has a dismiss button");
    assert.equal(placed.label, "Dismiss the Live Activity");
    assert.ok(placed.onTop, `${scheme}: the button is covered by ${placed.hit}`);
    assert.ok(placed.width >= 24 && placed.height >= 24, `${scheme}: ${placed.width}x${placed.height}`);
    assert.ok(Math.abs(placed.dx - 8) <= 1 && Math.abs(placed.dy + 8) <= 1,
      `${scheme}: the button's corner is ${placed.dx}, ${placed.dy} from the panel's`);
    assert.equal(placed.radius, "50%");
    await shootRedrawn(page, "#panel-lock-screen", `live-activity-dismiss-button-${scheme}`);
  }
  await setAppearance(page, "light");

  const dismissed = page.waitForResponse((r) => r.url().endsWith("/api/live-activities/dismiss"), bound);
  await tap(views().locator(".activity-dismiss").first());
  assert.equal((await dismissed).status(), 200);
  await noActivityShown();
  assert.deepEqual((await state()).liveActivities, []);
  await shootRedrawn(page, "#panel-lock-screen", "live-activity-dismissed");

  // The phone ends the app; the app starts again as a new process during the same session.
  const [before] = murviProcesses();
  assert.ok(before, "the app runs");
  const launches = (await state()).app.launches;
  process.kill(before, "SIGKILL");
  const relaunched = await eventually(async () => {
    const s = await state();
    const pids = murviProcesses();
    return { launches: s.app.launches, running: s.app.running, pids };
  }, (r) => r.launches > launches && r.running && r.pids.length === 1 && r.pids[0] !== before);
  assert.ok(relaunched.launches > launches && relaunched.pids[0] !== before,
    `relaunched: ${JSON.stringify(relaunched)}`);
  // The new process has loaded the running session and asked for its activity.
  const lines = await eventually(consoleLines, (text) => text.includes("Live Activity was dismissed for this session"));
  assert.match(lines, /Live Activity was dismissed for this session/);
  await profileTile().getByText("Active", { exact: true }).waitFor(bound);
  await noActivityShown();
  assert.deepEqual((await state()).liveActivities, []);

  // The next session shows a new one; the command takes it away as the button does.
  await toggleDeepWork("Active", "Start");
  await toggleDeepWork("Start", "Active");
  await activityShown();
  const [shown] = (await state()).liveActivities;
  const said = execFileSync(phone.murviDevice, ["--device", phone.device, "dismiss-live-activity"], { encoding: "utf8" });
  assert.equal(said, `Dismissed the Live Activity ${shown.id}\n`);
  await noActivityShown();
  await toggleDeepWork("Active", "Start");
});
