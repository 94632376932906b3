// A profile's link outside the app, in the real program on the phone page: written to a tag by
// the profile's editor and held to the phone with no reader open, shown as the editor's QR code
// to the camera with no scanner open, and typed in the browser. Each time the phone opens the
// app on the profile. Light and dark.
//
//   MURVI_BIN_DIR=build/bin MURVI_ARTIFACTS_DIR=build/artifacts node --test tests/browser/app_links.test.mjs

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { openHome, openMenuItem, scrollToRow, byId, tapNode, tapUntil, wait } from "./home_phone.mjs";
import { artifacts, openMenu, shootLightAndDark } from "./phone.mjs";

let phone, page, screen;

before(async () => {
  ({ phone, page, screen } = await openHome("light"));
});

after(async () => {
  if (phone) await phone.close();
});

// The profile's identifier, as its row's menu names its entries.
async function profileId(name) {
  await scrollToRow(screen, screen.getByLabel(`More actions for ${name}`));
  const edit = screen.getByLabel(`More actions for ${name}`).first()
    .locator('[data-identifier^="profileEdit."]').first();
  return (await edit.getAttribute("data-identifier", wait)).replace("profileEdit.", "");
}

// The topmost sheet: the profile's editor, or what it presents.
const top = () => screen.locator(".sheet").last();

// Opens the profile's editor from its row and picks `entry` of its actions menu until `effect`
// shows.
async function editorAction(name, entry, effect) {
  await openMenuItem(screen, name, "Edit", byId(top(), "profileActionsMenu"));
  const menu = byId(top(), "profileActionsMenu").locator("details").first();
  const item = byId(top(), entry).locator("button, [data-action]").first();
  await openMenu(menu, item);
  await tapUntil(item, effect, "visible");
}

// Closes the editor (and what it presents) back to the home screen.
async function closeEditor() {
  await tapUntil(byId(top(), "profileCancel"), byId(screen, "profileCancel"), "detached");
}

const sessionOf = (name) => screen.getByLabel(`Active Profile ${name}`).first();
const idle = () => byId(screen, "homeLauncherStart");

test("a tag the editor wrote, held to the phone with no reader open, starts and stops the profile", async () => {
  const id = await profileId("Deep Work");
  const link = `https://murvi.example/profile/${id}`;
  const nfc = page.locator("#panel-nfc");
  await editorAction("Deep Work", "profileActionWriteTag", page.locator("#nfc-sheet"));
  await nfc.getByRole("button", { name: "New blank tag" }).click();
  const blank = nfc.locator("#nfc-tags li", { hasText: "blank" }).first();
  const tagId = (await blank.textContent(wait)).split(" ")[0];
  const tag = nfc.locator("#nfc-tags li", { hasText: tagId });
  await tag.getByRole("button", { name: "Hold to phone" }).click();
  await nfc.locator("#nfc-tags li", { hasText: `${tagId} · ${link}` }).waitFor(wait);
  await page.locator("#nfc-sheet").waitFor({ state: "hidden", ...wait });
  await closeEditor();
  await idle().waitFor(wait);

  await tag.getByRole("button", { name: "Hold to phone" }).click();
  await sessionOf("Deep Work").waitFor(wait);
  await nfc.getByText(`Tag ${tagId}: Murvi opened the link`).waitFor(wait);
  await shootLightAndDark(page, "app-link-tag");

  await tag.getByRole("button", { name: "Hold to phone" }).click();
  await idle().waitFor(wait);
});

test("the editor's QR code shown to the camera with no scanner open starts the profile", async () => {
  const camera = page.locator("#panel-camera");
  await editorAction("Deep Work", "profileActionQr", byId(screen, "qrCodeImage"));
  // The code as the camera would see it on the screen, with the white around it. A picture of
  // the code alone first waits for the sheet to stand still.
  const qr = screen.locator('[data-identifier="qrCodeImage"] svg.bitmap, svg.bitmap[data-identifier="qrCodeImage"]')
    .first();
  const picture = path.join(artifacts, "app-link-qr-code.png");
  fs.mkdirSync(artifacts, { recursive: true });
  await qr.screenshot({ path: picture, ...wait });
  const box = await qr.boundingBox(wait);
  await page.screenshot({ path: picture,
    clip: { x: box.x - 16, y: box.y - 16, width: box.width + 32, height: box.height + 32 } });
  await tapUntil(byId(screen, "qrClose"), byId(screen, "qrCodeImage"), "detached");
  await closeEditor();
  await idle().waitFor(wait);

  await camera.getByText("No scanner is open.").waitFor(wait);
  await page.setInputFiles("#scan-image", picture);
  await camera.getByRole("button", { name: "Show image" }).click();
  await sessionOf("Deep Work").waitFor(wait);
  await camera.getByText("The camera's code: Murvi opened the link").waitFor(wait);
  await shootLightAndDark(page, "app-link-qr");
  await openMenuItem(screen, "Deep Work", "Stop", idle());
});

test("the app's links typed in the browser open in the app, other addresses as before", async () => {
  const browser = page.locator("#panel-browser");
  const go = async (address) => {
    await page.fill("#browser-domain", address);
    await browser.getByRole("button", { name: "Go" }).click();
  };
  // Typed without its scheme, as people type addresses.
  const id = await profileId("Evening");
  await go(`murvi.example/navigate/${id}`);
  const picked = byId(screen, `pickerRow.${id}`);
  await picked.locator('[data-symbol="checkmark.circle.fill"]').waitFor(wait);
  await screen.getByLabel("Start selected profile").first().waitFor(wait);
  await shootLightAndDark(page, "app-link-browser");
  await tapUntil(screen.getByLabel("Start selected profile").first(), sessionOf("Evening"), "visible");
  await openMenuItem(screen, "Evening", "Stop", idle());

  // The app's scheme opens the app; another site's link is no domain, as before.
  await go("murvi://");
  await browser.getByText(/^Murvi (took|opened) the link/).waitFor(wait);
  await go("https://shop.example/nfc");
  await browser.getByText("Type a domain such as example.com.").waitFor(wait);
  assert.equal(await sessionOf("Evening").count(), 0);
});
