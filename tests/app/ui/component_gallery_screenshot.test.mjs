// The component gallery in headless Chromium: the gallery test writes the page, this test
// lays it out in the browser, keeps a screenshot of it as an artifact for a person to look
// at, and checks the laid-out boxes that the renderer's structure promises: no shape drawn
// behind or over something collapses to nothing, stretched controls span their column, and a
// resizable symbol fills its frame.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts MURVI_SOURCE_DIR=. \
//     node --test tests/app/ui/component_gallery_screenshot.test.mjs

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
  // The gallery test writes the page into the artifacts folder beside the bin folder.
  execFileSync(path.join(binDir, "test_app_ui"), ["--gtest_filter=ComponentGalleryTest.*"], { stdio: "ignore" });
  const gallery = path.join(path.dirname(binDir), "artifacts", "components.html");

  const playwright = path.join(sourceDir, "tests/browser/node_modules/playwright-core/index.mjs");
  const { chromium } = await import(pathToFileURL(playwright).href);
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
  });
  page = await browser.newPage({ viewport: { width: 940, height: 1000 } });
  await page.goto(pathToFileURL(gallery).href);
  await page.evaluate(() => document.fonts.ready);
});

after(async () => {
  if (browser) await browser.close();
});

test("the gallery is kept as a screenshot", async () => {
  const file = path.join(artifacts, "components.png");
  await page.screenshot({ path: file, fullPage: true });
  assert.ok(fs.statSync(file).size > 10000);
});

test("no shape collapses to nothing", async () => {
  const collapsed = await page.evaluate(() =>
    [...document.querySelectorAll(".murvi-ui .shape")]
      .map((el) => ({ el, box: el.getBoundingClientRect() }))
      .filter(({ box }) => box.width < 1 || box.height < 1)
      .map(({ el }) => el.dataset.shape + " in " + (el.closest("[data-kind]")?.dataset.kind ?? "?")));
  assert.deepEqual(collapsed, []);
});

test("stretched buttons span their column and the capsules behind them fill the button", async () => {
  const spans = await page.evaluate(() => {
    const out = [];
    for (const kind of ["ActionButton", "ShimmerLauncherButton"]) {
      for (const el of document.querySelectorAll(`.murvi-ui [data-kind="${kind}"]`)) {
        const button = el.querySelector("button").getBoundingClientRect();
        const column = el.closest(".v").getBoundingClientRect();
        const capsule = el.querySelector(".shape, .btn.style-glassProminent")?.getBoundingClientRect() ?? button;
        out.push({ kind, button: button.width, column: column.width, capsule: capsule.width, height: capsule.height });
      }
    }
    return out;
  });
  assert.ok(spans.length >= 8, JSON.stringify(spans));
  for (const s of spans) {
    // Older systems inset the capsule 20 points from each side; everything else is full width.
    assert.ok(s.button >= s.column - 41, JSON.stringify(s));
    assert.ok(s.capsule >= s.column - 41 && s.height >= 40, JSON.stringify(s));
  }
});

test("a resizable symbol fills its frame", async () => {
  const heights = await page.evaluate(() =>
    [...document.querySelectorAll('.murvi-ui [data-kind="EmptyView"] .sym-fit > .sym')].map(
      (el) => el.getBoundingClientRect().height));
  assert.equal(heights.length, 2);
  for (const h of heights) assert.ok(h > 80 && h <= 101, String(h));
});
