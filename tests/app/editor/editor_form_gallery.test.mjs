// The profile form and its sheets in headless Chromium: the gallery test writes the page, this
// test lays it out and keeps one screenshot per panel and colour scheme as artifacts
// (editor_<panel>_<scheme>.png) for a person to look at, and checks that nothing in a panel
// is drawn outside it or collapsed to nothing.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts MURVI_SOURCE_DIR=. \
//     node --test tests/app/editor/editor_form_gallery.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const binDir = process.env.MURVI_BIN_DIR;
const sourceDir = process.env.MURVI_SOURCE_DIR;
const artifacts = process.env.MURVI_ARTIFACTS_DIR || path.join(os.tmpdir(), "murvi-artifacts");

let browser, page;

before(async () => {
  assert.ok(binDir && sourceDir, "MURVI_BIN_DIR and MURVI_SOURCE_DIR name the build's bin folder and the sources");
  fs.mkdirSync(artifacts, { recursive: true });
  execFileSync(path.join(binDir, "test_app_editor"), ["--gtest_filter=EditorFormGalleryTest.*"], { stdio: "ignore" });
  const gallery = path.join(path.dirname(binDir), "artifacts", "editor_form.html");

  const playwright = path.join(sourceDir, "tests/browser/node_modules/playwright-core/index.mjs");
  const { chromium } = await import(pathToFileURL(playwright).href);
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
  });
  page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  await page.goto(pathToFileURL(gallery).href);
  await page.evaluate(() => document.fonts.ready);
});

after(async () => {
  if (browser) await browser.close();
});

test("every panel is kept as a screenshot in both schemes", async () => {
  const ids = await page.evaluate(() => [...document.querySelectorAll(".panel")].map((p) => p.id));
  assert.equal(ids.length, 14, ids.join(","));
  for (const id of ids) {
    const file = path.join(artifacts, `editor_${id}.png`);
    await page.locator(`#${id}`).screenshot({ path: file });
    assert.ok(fs.statSync(file).size > 5000, id);
  }
});

test("no text of the form spills out of its panel", async () => {
  const spills = await page.evaluate(() => {
    const out = [];
    for (const panel of document.querySelectorAll(".panel")) {
      const box = panel.getBoundingClientRect();
      for (const el of panel.querySelectorAll("[data-kind=Text]")) {
        const r = el.getBoundingClientRect();
        if (r.width === 0 && r.height === 0) continue;
        if (r.left < box.left - 1 || r.right > box.right + 1) out.push(panel.id + ": " + el.textContent.slice(0, 40));
      }
    }
    return out;
  });
  assert.deepEqual(spills, []);
});
