// A code the running session refuses, in headless Chromium: the session screen itself tells
// the user while it is shown, and the home screen has nothing left to say once it closes.
// Light and dark.

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { openHome, shot, byId, openMenuItem, tapUntil, wait } from "./home_phone.mjs";

const phones = [];
after(async () => {
  for (const phone of phones) await phone.close();
});

// Shows a code holding `text` to the scanner the program opened under `heading`.
async function showCode(page, heading, text) {
  const camera = page.locator("#panel-camera");
  await camera.getByText("Murvi's scanner is open", { exact: false }).waitFor(wait);
  await page.locator("#screen").getByText(heading).first().waitFor(wait);
  await page.fill("#scan-text", text);
  await camera.getByRole("button", { name: "Show to camera" }).click();
  await camera.getByText("No scanner is open.").waitFor(wait);
}

for (const scheme of ["light", "dark"]) {
  test(`a code the running session refuses is shown on the session screen (${scheme})`, async () => {
    const { phone, page, screen } = await openHome(scheme);
    phones.push(phone);
    const scanner = page.locator("#panel-camera").getByText("Murvi's scanner is open", { exact: false });
    await openMenuItem(screen, "Reading", "Start", scanner);
    await showCode(page, "Scan to start", "reading-card");
    await tapUntil(screen.getByLabel("Active Profile Reading").first(), byId(screen, "activeSession"));

    // Another code than the one that started the session: refused, on the screen where the
    // stop was asked for, over the session that goes on.
    await tapUntil(byId(screen, "sessionStop"), scanner, "visible");
    await showCode(page, "Scan to stop", "someone-elses-card");
    const alert = screen.locator(".dialog.alert");
    await alert.getByText("You must scan the original QR code to stop focus").waitFor(wait);
    assert.equal(await alert.getByText("Whoops").count(), 1);
    await byId(screen, "activeSession").waitFor(wait);
    // Drawn over the session screen, where a finger reaches its button: a trial tap fails
    // while anything else would take the press.
    const ok = byId(screen, "sessionAlertOk").locator("button");
    await ok.click({ trial: true, ...wait });
    await shot(page, `session-refusal-${scheme}.png`);
    await ok.click();
    await alert.waitFor({ state: "detached", ...wait });

    // The right code ends the session; the home screen has no old refusal to show.
    await tapUntil(byId(screen, "sessionStop"), scanner, "visible");
    await showCode(page, "Scan to stop", "reading-card");
    await byId(screen, "homeLauncherStart").waitFor(wait);
    await byId(screen, "activeSession").waitFor({ state: "detached", ...wait });
    assert.equal(await screen.locator(".dialog.alert").count(), 0, "an alert is left on the home screen");
  });
}
