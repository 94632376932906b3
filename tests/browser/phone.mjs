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
export const artifacts =
  process.env.MURVI_ARTIFACTS_DIR || path.join(os.tmpdir(), "murvi-artifacts");

function startHost(program, device) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, ["--device", device, "run", "--port", "0"],
      { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    const timer = setTimeout(() => reject(new Error("murvi-device printed no address: " + out)), 30000);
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

// { address, page, context, device, close() }. `programs` names more of the build's programs
// to install on the phone (the extensions), `viewport` and `colorScheme` set the window,
// `prepare(device)` runs on the fresh device before the host starts.
export async function startPhone(fixture, { programs = [], viewport, colorScheme, prepare } = {}) {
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
  execFileSync(murviDevice, ["--device", device, "clock", "set", "2025-01-06T09:00:00Z"]);
  execFileSync(murviDevice, ["--device", device, "clock", "freeze"]);
  if (prepare) prepare(device);

  let host, context;
  const close = async () => {
    if (context) await context.close();
    if (host) {
      host.removeAllListeners("exit");
      const ended = new Promise((resolve) => host.once("exit", resolve));
      host.kill("SIGTERM");
      await ended;
    }
    fs.rmSync(work, { recursive: true, force: true });
  };
  try {
    const started = await startHost(murviDevice, device);
    host = started.child;
    context = await chromium.launchPersistentContext(path.join(work, "profile"), {
      executablePath: "/usr/bin/chromium",
      headless: true,
      viewport: viewport || { width: 1400, height: 960 },
      colorScheme: colorScheme || "light",
      args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    });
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

// Switches the phone's appearance in its Settings, as a user would, and waits until the
// screen is drawn in it.
export async function setAppearance(page, scheme) {
  const toggle = page.locator("#settings-dark");
  if ((await toggle.isChecked()) !== (scheme === "dark")) await toggle.click();
  await page.locator(`#screen .murvi-ui.${scheme}`).first().waitFor({ timeout: 30000 });
  // The app draws its own next frame in the new appearance just after the host's redraw.
  await page.waitForTimeout(300);
}
