// The phone page: draws the frames the host pushes, sends taps and text back as inputs on the
// frame's nodes, and drives the panels. Everything goes to the page's own server.
"use strict";

const $ = (id) => document.getElementById(id);
let lastState = null;

async function post(path, body) {
  const response = await fetch(path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body || {}),
  });
  let reply = {};
  try { reply = await response.json(); } catch (e) { /* an empty or non-JSON answer */ }
  if (!response.ok && !reply.error) reply.error = "The phone answered " + response.status + ".";
  return reply;
}

function text(el, value) { el.textContent = value; return el; }
function make(tag, cls, value) {
  const el = document.createElement(tag);
  if (cls) el.className = cls;
  if (value !== undefined) el.textContent = value;
  return el;
}

// ---- the screen ----

function showFrame(frame) {
  $("screen").innerHTML = frame.html;
  $("screen").dataset.frame = String(frame.sequence);
}

function showScreenMessage(message) {
  const screen = $("screen");
  screen.replaceChildren(make("div", "screen-message", message));
  delete screen.dataset.frame;
}

// Inputs go to the node that carries them: the renderer marks every element that takes input
// with data-node (the node's identity) and data-action, and data-value where the action
// takes a fixed value.
function valueOf(el) {
  if (!("value" in el.dataset)) return undefined;
  try { return JSON.parse(el.dataset.value); } catch (e) { return el.dataset.value; }
}
function sendInput(el, action, value) {
  const body = { node: el.dataset.node, action };
  if (value !== undefined) body.value = value;
  return post("/api/input", body);
}
const fieldTags = ["INPUT", "SELECT", "TEXTAREA"];

$("screen").addEventListener("click", (event) => {
  const el = event.target.closest("[data-node][data-action]");
  if (!el || !$("screen").contains(el) || fieldTags.includes(el.tagName)) return;
  event.preventDefault();
  if (el.tagName === "SUMMARY") {
    sendInput(el, "toggle", !el.parentElement.open);
  } else {
    sendInput(el, el.dataset.action, valueOf(el));
  }
});

$("screen").addEventListener("change", (event) => {
  const el = event.target.closest("[data-node][data-action]");
  if (!el || !fieldTags.includes(el.tagName)) return;
  if (el.type === "checkbox") {
    sendInput(el, "toggle", el.checked);
  } else if (el.type === "range") {
    sendInput(el, "slide", Number(el.value));
  } else if (el.tagName === "SELECT") {
    const n = Number(el.value);
    sendInput(el, "select", el.value !== "" && !Number.isNaN(n) ? n : el.value);
  } else {
    sendInput(el, "text", el.value);
  }
});

$("screen").addEventListener("keydown", (event) => {
  const el = event.target;
  if (event.key === "Enter" && el.tagName === "INPUT" && el.dataset.node) {
    sendInput(el, "text", el.value).then(() => sendInput(el, "submit"));
  }
});

// ---- state and panels ----

function formatClock(seconds) {
  const d = new Date(seconds * 1000);
  return d.toLocaleString(undefined, {
    weekday: "short", year: "numeric", month: "short", day: "numeric",
    hour: "2-digit", minute: "2-digit", second: "2-digit",
  });
}

function showState(state) {
  lastState = state;
  const d = new Date(state.clock.now * 1000);
  text($("status-time"), d.toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit" }));
  text($("clock-now"), formatClock(state.clock.now));
  text($("clock-mode"), state.clock.mode === "frozen" ? "The clock is frozen." :
    state.clock.mode === "offset" ? "The clock runs, moved from real time." : "Real time.");

  const app = state.app;
  if (!app.installed) {
    showScreenMessage(state.panels.screen.message);
  } else if (!app.running && !$("screen").dataset.frame) {
    const box = make("div", "screen-message", "Murvi is not running. ");
    const open = make("button", "", "Open Murvi");
    open.addEventListener("click", () => post("/api/launch"));
    box.append(open);
    $("screen").replaceChildren(box);
  }
  text($("status-app"), app.running ? "" : (app.installed ? "not running" : ""));

  const grid = $("app-grid");
  grid.replaceChildren();
  const murvi = make("button", "app-icon murvi", "Murvi");
  murvi.addEventListener("click", () => post("/api/launch").then(reply => {
    if (reply.error) showOverlay(make("p", "", reply.error));
  }));
  grid.append(murvi);
  for (const a of state.apps || []) {
    const icon = make("button", "app-icon" + (a.shielded ? " shielded" : ""), a.name);
    icon.title = a.category + (a.shielded ? " · shielded" : "");
    icon.addEventListener("click", () => openApp(a.name));
    grid.append(icon);
  }

  for (const body of document.querySelectorAll("[data-panel]")) {
    const panel = state.panels[body.dataset.panel];
    if (!panel) continue;
    let note = body.querySelector(":scope > .unavailable");
    if (!panel.available) {
      if (!note) { note = make("p", "unavailable"); body.prepend(note); }
      text(note, panel.message);
      for (const el of body.querySelectorAll("input, button")) el.disabled = true;
    } else {
      if (note) note.remove();
      for (const el of body.querySelectorAll("input, button")) el.disabled = false;
    }
  }

  showQuickActions(state.quickActions || []);
  showNfc(state);
  showCamera(state.scanner);
  showNotifications(state.notifications);
  showLockScreen(state);

  const list = $("notices");
  list.replaceChildren();
  for (const n of (state.notices || []).slice(-12).reverse()) {
    list.append(make("li", "", new Date(n.time * 1000).toLocaleTimeString() + "  " + n.text));
  }
}

// Lists are drawn again only when they change, so a button is not replaced under the pointer.
const drawn = {};
function redraw(key, value, draw) {
  const text = JSON.stringify(value);
  if (drawn[key] === text) return;
  drawn[key] = text;
  draw();
}

function showQuickActions(items) {
  redraw("quickActions", items, () => {
    const box = $("quick-actions");
    box.replaceChildren();
    items.forEach((item, index) => {
      const b = make("button", "", "Murvi · " + item.localizedTitle);
      b.title = "Quick action " + item.type;
      b.addEventListener("click", () => post("/api/quick-action", { index }).then(reply => {
        if (reply.error) showOverlay(make("p", "", reply.error));
      }));
      box.append(b);
    });
  });
}

function showNfc(state) {
  const reader = state.nfc || {};
  text($("nfc-reader"), reader.open
    ? "Murvi is reading tags: hold one to the phone."
    : "No app is reading NFC tags.");
  $("nfc-sheet").hidden = !reader.open;
  text($("nfc-sheet-message"), reader.alertMessage || "");
  redraw("tags", state.tags || [], () => {
    const list = $("nfc-tags");
    list.replaceChildren();
    for (const tag of state.tags || []) {
      const item = make("li", "", tag.identifier + " · " + tag.content);
      item.title = tag.kind + ", " + tag.status + ", " + tag.capacity + " bytes";
      const hold = make("button", "", "Hold to phone");
      hold.addEventListener("click", async () => {
        const reply = await post("/api/nfc/hold", { identifier: tag.identifier });
        text($("nfc-result"), reply.error || reply.message);
      });
      item.append(hold);
      list.append(item);
    }
    if (!(state.tags || []).length) list.append(make("li", "muted", "No tags yet."));
  });
}

function showCamera(scanner) {
  const types = scanner && scanner.settings && scanner.settings.codeTypes;
  text($("camera-status"), scanner && scanner.presented
    ? "Murvi's scanner is open" + (types && types.length ? " (" + types.join(", ") + ")." : ".")
    : "No scanner is open.");
}

function showNotifications(notifications) {
  const n = notifications || { delivered: [], pending: [] };
  redraw("notifications", n, () => {
    const delivered = $("notifications-delivered");
    delivered.replaceChildren();
    for (const item of n.delivered) {
      const li = make("li", "", new Date(item.time * 1000).toLocaleTimeString() + "  ");
      li.append(make("strong", "", item.title), document.createTextNode(" " + item.body));
      delivered.append(li);
    }
    if (!n.delivered.length) delivered.append(make("li", "muted", "None delivered."));
    const pending = $("notifications-pending");
    pending.replaceChildren();
    for (const item of n.pending) {
      pending.append(make("li", "", formatClock(item.time) + ": " + item.title));
    }
    if (!n.pending.length) pending.append(make("li", "muted", "None."));
  });
}

function showLockScreen(state) {
  const panel = state.panels.lockScreen || {};
  text($("lock-screen-note"), panel.note || "");
  redraw("liveActivities", state.liveActivities || [], () => {
    const box = $("live-activities");
    box.replaceChildren();
    for (const a of state.liveActivities || []) {
      const card = make("div", "live-activity", "Live Activity · " + a.attributesType + " · " + a.activityState);
      card.append(make("pre", "", JSON.stringify(a.state, null, 2)));
      box.append(card);
    }
    if (!(state.liveActivities || []).length) box.append(make("p", "muted", "No Live Activity."));
  });
}

let bannerTimer = null;
function showBanner(n) {
  const banner = $("banner");
  banner.replaceChildren(make("strong", "", n.title), make("span", "", n.body));
  banner.hidden = false;
  clearTimeout(bannerTimer);
  bannerTimer = setTimeout(() => { banner.hidden = true; }, 6000);
}

function addNotice(n) {
  if (!lastState) return;
  lastState.notices = (lastState.notices || []).concat([n]);
  showState(lastState);
}

// ---- shields ----

function showOverlay(...children) {
  const overlay = $("overlay");
  const close = make("button", "overlay-close", "Close");
  close.addEventListener("click", () => { overlay.hidden = true; });
  overlay.replaceChildren(...children, close);
  overlay.hidden = false;
}

function shieldScreen(outcome) {
  const box = make("div", "shield");
  const c = outcome.configuration || {};
  const pick = (v) => (v && typeof v === "object" ? (v.text || JSON.stringify(v)) : v);
  box.append(make("h3", "", pick(c.title) || outcome.subject));
  if (c.subtitle) box.append(make("p", "", pick(c.subtitle)));
  for (const button of ["primary", "secondary"]) {
    const label = pick(c[button + "ButtonLabel"]);
    if (!label) continue;
    const b = make("button", "shield-button " + button, label);
    b.addEventListener("click", async () => {
      const reply = await post("/api/shield-action",
        { button, item: outcome.item, token: outcome.token });
      const result = make("pre", "result", reply.error || JSON.stringify(reply, null, 2));
      box.append(result);
    });
    box.append(b);
  }
  return box;
}

function showOutcome(outcome, where) {
  if (outcome.outcome === "opened") {
    if (where) { text(where, outcome.subject + " opened."); return; }
    showOverlay(make("p", "opened-app", outcome.subject + " opened."));
  } else if (outcome.outcome === "shielded") {
    showOverlay(shieldScreen(outcome));
  } else {
    const message = outcome.message || outcome.error || "Could not open it.";
    if (where) { text(where, message); return; }
    showOverlay(make("p", "", message));
  }
}

async function openApp(name) { showOutcome(await post("/api/open-app", { name })); }

$("browser-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  const reply = await post("/api/open-domain", { domain: $("browser-domain").value.trim() });
  if (reply.error) { text($("browser-result"), reply.error); return; }
  showOutcome(reply, reply.outcome === "shielded" ? null : $("browser-result"));
});

// ---- NFC and camera ----

$("nfc-new").addEventListener("click", async () => {
  const reply = await post("/api/nfc/new");
  text($("nfc-result"), reply.error || "New blank tag " + reply.tag.identifier + ".");
});

$("nfc-write-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  const reply = await post("/api/nfc/write",
    { identifier: $("nfc-write-id").value.trim(), url: $("nfc-write-url").value.trim() });
  text($("nfc-result"), reply.error || "Tag " + reply.tag.identifier + " holds " + reply.tag.content + ".");
});

$("scan-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  const reply = await post("/api/scan", { text: $("scan-text").value });
  text($("scan-result"), reply.error || reply.message);
});

function fileAsBase64(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result).replace(/^data:[^,]*,/, ""));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

$("scan-image-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  const file = $("scan-image").files[0];
  if (!file) { text($("scan-result"), "Choose an image first."); return; }
  if (file.size > 4 * 1024 * 1024) { text($("scan-result"), "The image is larger than 4 MB."); return; }
  const reply = await post("/api/scan", { image: await fileAsBase64(file) });
  text($("scan-result"), reply.error || reply.message);
});

// ---- clock ----

for (const b of document.querySelectorAll("[data-advance]")) {
  b.addEventListener("click", () => post("/api/clock", { advance: Number(b.dataset.advance) }));
}
$("clock-freeze").addEventListener("click", () => post("/api/clock", { mode: "freeze" }));
$("clock-real").addEventListener("click", () => post("/api/clock", { mode: "real" }));

// ---- shortcuts ----

$("intent-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  const parameters = {};
  for (const part of $("intent-params").value.split(",")) {
    const eq = part.indexOf("=");
    if (eq > 0) parameters[part.slice(0, eq).trim()] = part.slice(eq + 1).trim();
  }
  const reply = await post("/api/intent", { name: $("intent-name").value.trim(), parameters });
  text($("intent-result"), reply.error ||
    [reply.dialog, reply.result == null ? "" : JSON.stringify(reply.result, null, 2)]
      .filter(Boolean).join("\n"));
});
$("shortcuts-list").addEventListener("click", async () => {
  const reply = await post("/api/shortcuts");
  text($("intent-result"), reply.error || JSON.stringify(reply.shortcuts, null, 2));
});

// ---- events ----

function connect() {
  const events = new EventSource("/events");
  events.addEventListener("frame", (e) => showFrame(JSON.parse(e.data)));
  events.addEventListener("state", (e) => showState(JSON.parse(e.data)));
  events.addEventListener("notice", (e) => addNotice(JSON.parse(e.data)));
  events.addEventListener("notification", (e) => showBanner(JSON.parse(e.data)));
  events.onerror = () => {
    if (events.readyState === EventSource.CLOSED) setTimeout(connect, 1000);
  };
}
connect();
