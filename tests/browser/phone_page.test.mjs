// The phone page in headless Chromium with the counter fixture standing in for the main
// program: the app's frame, taps, the clock, and who may drive the phone.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { startPhone, frozenAt, artifacts, bound } from "./phone.mjs";

let phone, address, context, page;

before(async () => {
  phone = await startPhone("device_test_counter_app_fixture");
  ({ address, context, page } = phone);
});

after(async () => {
  if (phone) await phone.close();
});

test("the page shows the app's frame, a tap reaches the app, and the clock moves the screen", async () => {
  await page.goto(address);
  const screen = page.locator("#screen");
  await screen.getByText("Count: 0").waitFor(bound);
  await screen.getByText(`Clock: ${frozenAt}`).waitFor();

  await screen.getByText("Increment").click();
  await screen.getByText("Count: 1").waitFor(bound);

  await page.getByRole("button", { name: "+1 hour" }).click();
  await screen.getByText(`Clock: ${frozenAt + 3600}`).waitFor(bound);
  await page.getByRole("button", { name: "+15 minutes" }).click();
  await screen.getByText(`Clock: ${frozenAt + 4500}`).waitFor(bound);
  assert.equal(await screen.getByText("Count: 1").count(), 1, "the count stays as it was");

  fs.mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, "phone-page.png"), fullPage: true });
});

test("panels whose programs are not built say so; the home screen opens apps", async () => {
  await page.locator("#panel-widget").getByText("The widget is not available yet").waitFor();
  assert.equal(await page.locator("#panel-nfc .unavailable").count(), 0, "the NFC field works");
  await page.locator("#panel-home").getByRole("button", { name: "Ledger" }).click();
  const other = page.locator("#app-screen");
  await other.getByRole("heading", { name: "Ledger" }).waitFor(bound);
  await other.getByRole("button", { name: "Back to Murvi" }).click(bound);
  await other.waitFor({ state: "hidden", ...bound });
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
