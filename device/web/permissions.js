// The system's permission prompts over the app's screen, and the Settings panel where a
// decision is changed later.
"use strict";

const permissionTexts = {
  screenTime: {
    name: "Screen Time",
    title: "\u201cMurvi\u201d Would Like to Access Screen Time",
    message: "Allowing \u201cMurvi\u201d to access Screen Time may allow it to see your activity " +
      "data, restrict content, and limit the usage of apps and websites.",
    allow: "Continue",
    deny: "Don\u2019t Allow",
  },
  notifications: {
    name: "Notifications",
    title: "\u201cMurvi\u201d Would Like to Send You Notifications",
    message: "Notifications may include alerts, sounds, and icon badges. These can be " +
      "configured in Settings.",
    allow: "Allow",
    deny: "Don\u2019t Allow",
  },
};

// The oldest prompt the app waits on shows; the next shows once it is answered. The App Store's
// sheets (store.js) show here too.
function showPrompts(prompts, state) {
  const box = $("system-prompt");
  const kind = (prompts || []).find((k) => permissionTexts[k] || storeSheets[k]);
  if (!kind) {
    box.hidden = true;
    delete box.dataset.kind;
    delete box.dataset.shows;
    return;
  }
  const shows = JSON.stringify([kind, kind === 'purchase' ? state.purchaseSheet : null]);
  if (box.dataset.shows === shows && !box.hidden) return;
  box.dataset.shows = shows;
  box.classList.toggle('sheet', kind === 'purchase');
  if (storeSheets[kind]) {
    box.replaceChildren(storeSheets[kind](state));
    box.dataset.kind = kind;
    box.hidden = false;
    return;
  }
  const t = permissionTexts[kind];
  const alert = make("div", "prompt-alert");
  alert.setAttribute("role", "alertdialog");
  alert.append(make("p", "prompt-title", t.title), make("p", "prompt-message", t.message));
  const buttons = make("div", "prompt-buttons");
  for (const [label, allow] of [[t.deny, false], [t.allow, true]]) {
    const b = make("button", allow ? "allow" : "deny", label);
    b.addEventListener("click", async () => {
      for (const other of buttons.children) other.disabled = true;
      const reply = await post("/api/prompt", { kind, allow });
      if (reply.error) {
        alert.append(make("p", "prompt-message", reply.error));
        for (const other of buttons.children) other.disabled = false;
      }
    });
    buttons.append(b);
  }
  alert.append(buttons);
  box.replaceChildren(alert);
  box.dataset.kind = kind;
  box.hidden = false;
}

const permissionStates = { allowed: "Allowed", denied: "Not allowed", notDetermined: "Not asked yet" };

function showPermissions(permissions) {
  redraw("permissions", permissions || {}, () => {
    const list = $("settings-permissions");
    list.replaceChildren();
    for (const [kind, t] of Object.entries(permissionTexts)) {
      const state = (permissions || {})[kind] || "notDetermined";
      const li = make("li");
      const label = make("label", "", t.name);
      const toggle = make("input");
      toggle.type = "checkbox";
      toggle.setAttribute("role", "switch");
      toggle.checked = state === "allowed";
      toggle.setAttribute("aria-label", "Allow Murvi " + t.name);
      toggle.addEventListener("change", () => post("/api/permission", { kind, allow: toggle.checked }));
      li.append(label, make("span", "muted", permissionStates[state]), toggle);
      list.append(li);
    }
  });
}

// The phone's appearance: the app's screen is drawn in it and the app hears of it.
function showAppearance(appearance) {
  const toggle = $("settings-dark");
  if (document.activeElement !== toggle) toggle.checked = appearance === "dark";
}

// Reduce Motion, an accessibility setting: the app hears of it and its screens draw what they
// say under it. A switch holds no half-made choice, so it follows the phone even while focused
// (the command line may change the setting after a click).
function showReduceMotion(on) {
  $("settings-reduce-motion").checked = on === true;
}

document.addEventListener("DOMContentLoaded", () => {
  $("settings-dark").addEventListener("change", (e) => post("/api/appearance", { dark: e.target.checked }));
  $("settings-reduce-motion").addEventListener("change",
    (e) => post("/api/reduce-motion", { on: e.target.checked }));
});
