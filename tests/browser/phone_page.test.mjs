// The phone page in headless Chromium: murvi-device serves it on a fresh device with a frozen
// clock, and the test fixture counter app stands in for the main program (installed as
// "murvi" next to a copy of murvi-device in a temporary bin folder, never in the build's).
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const binDir = process.env.MURVI_BIN_DIR;
const artifacts = process.env.MURVI_ARTIFACTS_DIR || path.join(os.tmpdir(), "murvi-artifacts");
const frozenAt = 757846800; // 2025-01-06T09:00:00Z in reference seconds

let work, host, address, context, page;

function startHost(program, device) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, ["--device", device, "run", "--port", "0"],
      { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    const timer = setTimeout(() => reject(new Error("murvi-device printed no address: " + out)), 15000);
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

before(async () => {
  assert.ok(binDir, "MURVI_BIN_DIR names the build's bin folder");
  work = fs.mkdtempSync(path.join(os.tmpdir(), "murvi-phone-page-"));
  const bin = path.join(work, "bin");
  const device = path.join(work, "device");
  fs.mkdirSync(bin);
  fs.copyFileSync(path.join(binDir, "murvi-device"), path.join(bin, "murvi-device"));
  fs.chmodSync(path.join(bin, "murvi-device"), 0o755);
  fs.symlinkSync(path.join(binDir, "device_test_counter_app_fixture"), path.join(bin, "murvi"));
  const murviDevice = path.join(bin, "murvi-device");
  execFileSync(murviDevice, ["--device", device, "clock", "set", "2025-01-06T09:00:00Z"]);
  execFileSync(murviDevice, ["--device", device, "clock", "freeze"]);

  ({ child: host, address } = await startHost(murviDevice, device));

  context = await chromium.launchPersistentContext(path.join(work, "profile"), {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1400, height: 960 },
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  page = context.pages()[0] || await context.newPage();
});

after(async () => {
  if (context) await context.close();
  if (host) {
    host.removeAllListeners("exit");
    const ended = new Promise((resolve) => host.once("exit", resolve));
    host.kill("SIGTERM");
    await ended;
  }
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test("the page shows the app's frame, a tap reaches the app, and the clock moves the screen", async () => {
  await page.goto(address);
  const screen = page.locator("#screen");
  await screen.getByText("Count: 0").waitFor({ timeout: 10000 });
  await screen.getByText(`Clock: ${frozenAt}`).waitFor();

  await screen.getByText("Increment").click();
  await screen.getByText("Count: 1").waitFor({ timeout: 10000 });

  await page.getByRole("button", { name: "+1 hour" }).click();
  await screen.getByText(`Clock: ${frozenAt + 3600}`).waitFor({ timeout: 10000 });
  await page.getByRole("button", { name: "+15 minutes" }).click();
  await screen.getByText(`Clock: ${frozenAt + 4500}`).waitFor({ timeout: 10000 });
  assert.equal(await screen.getByText("Count: 1").count(), 1, "the count stays as it was");

  fs.mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, "phone-page.png"), fullPage: true });
});

test("panels whose programs are not built say so", async () => {
  await page.locator("#panel-notifications").getByText("Notifications are not available yet").waitFor();
  await page.locator("#panel-home").getByRole("button", { name: "Ledger" }).click();
  await page.locator("#overlay").getByText("Ledger opened.").waitFor();
});

test("another local page cannot drive the phone", async () => {
  // A page of another local server tries the phone's API the ways a page can.
  const other = http.createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "text/html" });
    res.end("<!doctype html><title>other</title>");
  });
  await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
  const otherPage = await context.newPage();
  try {
    await otherPage.goto(`http://127.0.0.1:${other.address().port}/`);
    const before = (await (await page.request.get(address + "api/state")).json()).clock.now;
    const outcomes = await otherPage.evaluate(async (target) => {
      const attempt = (init) => fetch(target + "api/clock", { method: "POST", ...init })
        .then((r) => r.status, () => "blocked");
      return [
        await attempt({ headers: { "Content-Type": "application/json" }, body: '{"advance":86400}' }),
        await attempt({ mode: "no-cors", headers: { "Content-Type": "text/plain" }, body: '{"advance":86400}' }),
      ];
    }, address);
    assert.equal(outcomes[0], "blocked", "a JSON request needs a preflight, which is refused");
    const after = (await (await page.request.get(address + "api/state")).json()).clock.now;
    assert.equal(after, before, "the clock did not move");
  } finally {
    await otherPage.close();
    other.close();
  }
});
