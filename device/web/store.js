// The phone's App Store account: how the next purchase ends, the storefront, and the purchases
// with their approvals (as a parent approves an asked-for purchase) and refunds.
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
  // Purchases happen in the app; the list follows them.
  setInterval(() => { if (!document.hidden) storeAction({ action: "state" }); }, 2000);
});
