// The phone's App Store account: how the next purchase ends, the storefront, and the purchases
// with their approvals (as a parent approves an asked-for purchase) and refunds. And the App
// Store's own sheets over the app: the rating request and the purchase confirmation, shown and
// answered as the system's other prompts are (permissions.js).
"use strict";

const storeOutcomeNames = {
  success: "Succeeds",
  pending: "Asks for approval",
  cancelled: "Is cancelled",
  failed: "Fails",
  unverified: "Cannot be verified",
};
const storefronts = ["USA", "GBR", "DEU", "FRA", "JPN"];

async function storeAction(body) {
  const reply = await post("/api/store", body);
  const result = $("store-result");
  if (reply.error) {
    result.textContent = reply.error;
    return;
  }
  result.textContent = "";
  showStore(reply);
}

function showStore(state) {
  const outcome = $("store-outcome");
  if (!outcome.options.length) {
    for (const o of state.outcomes) outcome.append(new Option(storeOutcomeNames[o] || o, o));
  }
  outcome.value = state.purchaseOutcome;
  const front = $("store-storefront");
  if (!front.options.length) for (const s of storefronts) front.append(new Option(s, s));
  if (![...front.options].some((o) => o.value === state.storefront)) front.append(new Option(state.storefront, state.storefront));
  front.value = state.storefront;

  const names = Object.fromEntries(state.products.map((p) => [p.id, `${p.displayName} (${p.displayPrice})`]));
  const list = $("store-purchases");
  const rows = state.transactions.slice().reverse().map((t) => {
    const li = make("li");
    const when = new Date((t.purchaseDate + referenceDateOffset) * 1000).toLocaleString();
    let status = t.state === "pending" ? "waiting for approval" : "bought";
    if (t.revocationDate !== undefined) status = "refunded";
    else if (!t.verified) status = "bought, not verified";
    li.append(make("span", "", `#${t.id} ${names[t.productID] || t.productID}: ${status}, ${when}`));
    if (t.state === "pending") {
      const approve = make("button", "", "Approve");
      approve.addEventListener("click", () => storeAction({ action: "approve", id: t.id }));
      li.append(approve);
    } else if (t.revocationDate === undefined) {
      const refund = make("button", "", "Refund");
      refund.addEventListener("click", () => storeAction({ action: "refund", id: t.id }));
      li.append(refund);
    }
    return li;
  });
  if (!rows.length) rows.push(make("li", "muted", "No purchases yet."));
  list.replaceChildren(...rows);
}

document.addEventListener("DOMContentLoaded", () => {
  $("store-outcome").addEventListener("change", (e) => storeAction({ action: "outcome", outcome: e.target.value }));
  $("store-storefront").addEventListener("change", (e) => storeAction({ action: "storefront", countryCode: e.target.value }));
  storeAction({ action: "state" });
  // Purchases happen in the app; the list follows them as the phone's state tells of them.
  let shownStore = null;
  document.addEventListener("phonestate", (e) => {
    const store = e.detail.store;
    const text = JSON.stringify(store);
    if (!store || !store.outcomes || text === shownStore) return;
    shownStore = text;
    showStore(store);
  });
});

// Murvi's icon as the Home Screen shows it.
function storeAppIcon(state) {
  const icon = make('img', 'store-app-icon');
  const image = (state && state.appIcon && state.appIcon.image) || 'AppIconDefaultPreview';
  icon.src = '/assets/' + encodeURIComponent(image) + '.svg';
  icon.alt = '';
  return icon;
}

// Answers the sheet of `kind`; the buttons wait for the answer, and an answer the phone refuses
// is said on the sheet.
async function answerSheet(sheet, buttons, body) {
  for (const b of buttons) b.disabled = true;
  const reply = await post('/api/prompt', body);
  if (reply.error) {
    sheet.append(make('p', 'prompt-message', reply.error));
    for (const b of buttons) b.disabled = false;
  }
}

// The rating request: stars to tap, then Submit; or Not Now.
function reviewSheet(state) {
  const sheet = make('div', 'prompt-alert review-sheet');
  sheet.setAttribute('role', 'alertdialog');
  sheet.setAttribute('aria-label', 'Enjoying Murvi?');
  const stars = make('div', 'review-stars');
  stars.setAttribute('role', 'radiogroup');
  stars.setAttribute('aria-label', 'Rating');
  const buttons = make('div', 'prompt-buttons');
  let chosen = 0;
  const showButtons = () => {
    const choices = chosen ? [['Cancel', false], ['Submit', true]] : [['Not Now', false]];
    buttons.replaceChildren(...choices.map(([label, rate]) => {
      const b = make('button', rate ? 'allow' : 'deny', label);
      b.addEventListener(
          'click',
          () => answerSheet(
              sheet, [...buttons.children, ...stars.children],
              rate ? {kind: 'review', allow: true, stars: chosen} :
                     {kind: 'review', allow: false}));
      return b;
    }));
  };
  for (let n = 1; n <= 5; n++) {
    const star = make('button', 'review-star', '\u2606');
    star.setAttribute('role', 'radio');
    star.setAttribute('aria-checked', 'false');
    star.setAttribute('aria-label', n === 1 ? '1 star' : `${n} stars`);
    star.addEventListener('click', () => {
      chosen = n;
      [...stars.children].forEach((s, i) => {
        s.textContent = i < n ? '\u2605' : '\u2606';
        s.setAttribute('aria-checked', String(i + 1 === n));
      });
      showButtons();
    });
    stars.append(star);
  }
  showButtons();
  sheet.append(
      storeAppIcon(state), make('p', 'prompt-title', 'Enjoying Murvi?'),
      make('p', 'prompt-message', 'Tap a star to rate it on the App Store.'), stars, buttons);
  return sheet;
}

// The purchase confirmation: what is bought and for how much, bought or cancelled here.
function purchaseSheet(state) {
  const product = (state && state.purchaseSheet) || {};
  const sheet = make('div', 'purchase-sheet');
  sheet.setAttribute('role', 'dialog');
  sheet.setAttribute('aria-label', 'App Store');
  const cancel = make('button', 'purchase-cancel', 'Cancel');
  const confirm = make('button', 'purchase-confirm', 'Purchase');
  const head = make('div', 'purchase-head');
  head.append(make('span', 'purchase-store', 'App Store'), cancel);
  const about = make('div', 'purchase-about');
  about.append(
      make('p', 'purchase-name', product.displayName || ''),
      make('p', 'purchase-kind', 'Murvi \u00b7 In-App Purchase'));
  const row = make('div', 'purchase-product');
  row.append(
      storeAppIcon(state), about, make('span', 'purchase-price', product.displayPrice || ''));
  sheet.append(head, row);
  if (product.description) sheet.append(make('p', 'purchase-description', product.description));
  sheet.append(confirm);
  cancel.addEventListener(
      'click', () => answerSheet(sheet, [cancel, confirm], {kind: 'purchase', allow: false}));
  confirm.addEventListener(
      'click', () => answerSheet(sheet, [cancel, confirm], {kind: 'purchase', allow: true}));
  return sheet;
}

const storeSheets = {
  review: reviewSheet,
  purchase: purchaseSheet
};
