// The widget extension's panels: the home-screen widget in each family, Control Center's two
// controls and the Live Activity in every presentation. The host draws them; this page only
// places them, passes taps on (a widget opens its link, a control performs its intent) and
// asks again when they may have changed: when the phone's state says so (a reload asked for,
// the store, a Live Activity or the clock moved), each second while a timer runs on them, and
// when the clock reaches the next entry or reload the host named. Nothing else: an idle page
// costs the phone nothing.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const make = (tag, cls, content) => {
    const el = document.createElement(tag);
    if (cls) el.className = cls;
    if (content !== undefined) el.textContent = content;
    return el;
  };
  async function post(path, body) {
    try {
      const response = await fetch(path, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(body || {}),
      });
      return await response.json();
    } catch (error) {
      return { error: String(error) };
    }
  }
  // The host's HTML is the renderer's own output for views of this device.
  const drawn = (html) => {
    const box = make("div", "widget-drawn");
    box.innerHTML = html;
    return box;
  };
  const settings = {
    profile: "", period: "week", quickLaunch: false, dark: false, icon: "hourglass",
    tinted: false, tint: "#5fa8ff",
  };
  const familyNames = {
    systemSmall: "Small", systemMedium: "Medium", accessoryCircular: "Circular",
    accessoryRectangular: "Rectangular", accessoryInline: "Inline",
  };

  function setup() {
    const widgetBody = document.querySelector('[data-panel="widget"]');
    const ccBody = document.querySelector('[data-panel="controlCenter"]');
    const lockBody = document.querySelector('[data-panel="lockScreen"]');
    if (!widgetBody || !ccBody || !lockBody) return false;

    const form = make("div", "widget-settings row");
    form.innerHTML =
      '<label>Profile <select id="widget-profile"><option value="">Automatic</option></select></label>' +
      '<label>Activity view <select id="widget-period"><option value="week">Weekly chart</option>' +
      '<option value="month">Monthly grid</option></select></label>' +
      '<label><input type="checkbox" id="widget-quick-launch"> Quick Launch</label>' +
      '<label>Rendering <select id="widget-rendering"><option value="fullColor">Full Color</option>' +
      '<option value="tinted">Tinted</option></select></label>' +
      '<label>Tint <input type="color" id="widget-tint" value="' + settings.tint + '"></label>';
    widgetBody.append(form, make("div", "widget-grid", ""));
    widgetBody.querySelector(".widget-grid").id = "widget-grid";
    $("widget-profile").addEventListener("change", (e) => { settings.profile = e.target.value; refresh(); });
    $("widget-period").addEventListener("change", (e) => { settings.period = e.target.value; refresh(); });
    $("widget-quick-launch").addEventListener("change", (e) => { settings.quickLaunch = e.target.checked; refresh(); });
    // The home screen's tinted look: the widget's accent group in the tint, the rest in one colour.
    $("widget-rendering").addEventListener("change", (e) => { settings.tinted = e.target.value === "tinted"; refresh(); });
    $("widget-tint").addEventListener("change", (e) => { settings.tint = e.target.value; refresh(); });

    const ccForm = make("div", "widget-settings row");
    ccForm.innerHTML =
      '<label>Profile control <select id="control-profile"><option value="">Choose…</option></select></label>' +
      '<div class="icon-choice">Icon <details class="icon-menu" id="control-icon">' +
      '<summary aria-haspopup="menu"></summary><div class="icon-menu-items" role="menu"></div>' +
      "</details></div>";
    ccBody.append(ccForm, make("div", "control-grid"), make("p", "muted control-result"));
    ccBody.querySelector(".control-grid").id = "control-grid";
    ccBody.querySelector(".control-result").id = "control-result";
    $("control-profile").addEventListener("change", (e) => { settings.profile = e.target.value; refresh(); });
    $("control-icon").querySelector("summary").textContent = settings.icon;

    const views = make("div", "live-activity-views");
    views.id = "live-activity-views";
    lockBody.append(views);
    return true;
  }

  function fillProfiles(select, profiles, first) {
    const wanted = [first].concat(profiles.map((p) => p.id + "\u0000" + p.name)).join("\u0001");
    if (select.dataset.list === wanted) return;
    select.dataset.list = wanted;
    const keep = select.value;
    select.replaceChildren(make("option", "", first));
    select.firstChild.value = "";
    for (const p of profiles) {
      const o = make("option", "", p.name);
      o.value = p.id;
      select.append(o);
    }
    select.value = keep;
  }

  // When the clock alone changes the panels next (device seconds since 1970), and whether a
  // timer on them moves with it.
  const clockChanges = { ticking: false, next: null };
  function noteClockChanges(reply) {
    if (!reply || reply.error) return;
    clockChanges.ticking = clockChanges.ticking || !!reply.ticking;
    if (typeof reply.nextChange === "number" &&
      (clockChanges.next === null || reply.nextChange < clockChanges.next)) {
      clockChanges.next = reply.nextChange;
    }
  }

  async function showWidgets() {
    const reply = await post("/api/widgets", {
      scheme: settings.dark ? "dark" : "light", profile: settings.profile,
      period: settings.period, quickLaunch: settings.quickLaunch,
      tint: settings.tinted ? settings.tint : undefined,
    });
    const grid = $("widget-grid");
    if (reply.error) { grid.replaceChildren(make("p", "muted", reply.error)); return; }
    noteClockChanges(reply);
    fillProfiles($("widget-profile"), reply.profiles || [], "Automatic");
    fillProfiles($("control-profile"), reply.profiles || [], "Choose…");
    $("widget-profile").value = settings.profile;
    $("control-profile").value = settings.profile;
    grid.classList.toggle("dark", settings.dark);
    grid.classList.toggle("tinted", settings.tinted);
    grid.style.setProperty("--widget-tint", settings.tint);
    grid.replaceChildren();
    for (const w of reply.widgets) {
      const cell = make("figure", "widget-cell " + w.family);
      cell.dataset.family = w.family;
      if (w.error) {
        cell.append(make("p", "muted", w.error));
      } else {
        const button = make("button", "widget-face");
        button.title = "Opens " + w.launchURL;
        button.dataset.status = w.status;
        button.append(drawn(w.html));
        button.addEventListener("click", () => post("/api/open-url", { url: w.launchURL }));
        cell.append(button);
      }
      cell.append(make("figcaption", "", familyNames[w.family] || w.family));
      grid.append(cell);
    }
    fitTexts(grid);
  }

  // The profile control's icon choices, as the extension lists them: each its title with its
  // symbol image. The menu is built again only when the list or the choice changes, so an open
  // menu stays open under the pointer.
  function iconLabel(icon) {
    const label = make("span", "icon-label");
    const symbol = make("span", "icon-symbol");
    symbol.dataset.symbol = icon.systemImage;
    symbol.setAttribute("aria-hidden", "true");
    if (icon.symbolHtml) symbol.append(drawn(icon.symbolHtml));
    label.append(symbol, make("span", "icon-title", icon.title));
    return label;
  }
  function showIconMenu(icons) {
    const menu = $("control-icon");
    if (!icons || !icons.length) return;
    const wanted = JSON.stringify([settings.icon, icons.map((i) => [i.raw, i.title, i.systemImage])]);
    if (menu.dataset.list === wanted) return;
    menu.dataset.list = wanted;
    const chosen = icons.find((i) => i.raw === settings.icon) || icons[0];
    menu.querySelector("summary").replaceChildren(iconLabel(chosen));
    const items = menu.querySelector(".icon-menu-items");
    items.replaceChildren();
    for (const icon of icons) {
      const item = make("button", "icon-item");
      item.type = "button";
      item.dataset.icon = icon.raw;
      item.setAttribute("role", "menuitemradio");
      item.setAttribute("aria-checked", String(icon.raw === chosen.raw));
      item.append(iconLabel(icon));
      item.addEventListener("click", () => {
        menu.open = false;
        settings.icon = icon.raw;
        refresh();
      });
      items.append(item);
    }
  }

  async function showControls() {
    const reply = await post("/api/controls", { profile: settings.profile, icon: settings.icon });
    const grid = $("control-grid");
    if (reply.error) { grid.replaceChildren(make("p", "muted", reply.error)); return; }
    showIconMenu(reply.icons);
    grid.replaceChildren();
    for (const c of reply.controls || []) {
      const tile = make("button", "control-tile" + (c.isOn ? " on" : ""));
      tile.dataset.kind = c.kind;
      if (c.error) {
        tile.disabled = true;
        tile.append(make("span", "control-title", "Unavailable"), make("span", "muted", c.error));
        grid.append(tile);
        continue;
      }
      tile.style.setProperty("--tint", c.tint && c.tint.name ? "var(--c-" + c.tint.name + ")" : "orange");
      tile.title = c.actionHint;
      const icon = make("span", "control-icon");
      icon.dataset.symbol = c.valueLabel.systemImage;
      if (c.symbolHtml) icon.append(drawn(c.symbolHtml));
      tile.append(icon, make("span", "control-title", c.title), make("span", "control-value", c.valueLabel.text),
        make("span", "control-hint", c.actionHint));
      tile.addEventListener("click", async () => {
        clearTimeout(resultTimer);
        $("control-result").textContent = "";
        const parameters = Object.assign({}, c.action.parameters, { value: String(!c.isOn) });
        const result = await post("/api/intent", { name: c.action.intent, parameters });
        showControlResult(result.error || result.message ||
          (result.dialog && result.dialog.text) || (c.title + ": " + c.actionHint + " done."));
        refresh();
      });
      grid.append(tile);
    }
  }

  // What a control's action answered is a passing notice, as the phone's own: it goes after a
  // few seconds, and the next action replaces it.
  let resultTimer = null;
  function showControlResult(message) {
    clearTimeout(resultTimer);
    $("control-result").textContent = message;
    resultTimer = setTimeout(() => { $("control-result").textContent = ""; }, 4000);
  }

  // The Lock Screen's own dismissal of an activity, as the user's swipe: the system takes it
  // away, and the app finds it gone when it next looks for it.
  function dismissButton(id) {
    const button = make("button", "activity-dismiss", "\u00d7");
    button.type = "button";
    button.title = "Dismiss";
    button.setAttribute("aria-label", "Dismiss the Live Activity");
    button.addEventListener("click", async () => {
      button.disabled = true;
      await post("/api/live-activities/dismiss", { id });
      refresh();
    });
    return button;
  }

  async function showLiveActivities() {
    const reply = await post("/api/live-activities", { scheme: settings.dark ? "dark" : "light" });
    const box = $("live-activity-views");
    if (reply.error) { box.replaceChildren(make("p", "muted", reply.error)); return; }
    noteClockChanges(reply);
    const raw = $("live-activities");
    if (raw) raw.hidden = true;
    box.replaceChildren();
    for (const a of reply.activities) {
      const card = make("div", "activity-card");
      card.dataset.activity = a.id;
      if (a.error) { card.append(make("p", "muted", a.error)); box.append(card); continue; }
      const p = a.presentations;
      // The lock screen shows the activity's medium family.
      const lock = make("div", "activity-lock" + (settings.dark ? " dark" : ""));
      lock.dataset.family = "medium";
      if (a.families && a.families.medium) lock.append(drawn(a.families.medium));
      else lock.append(make("p", "muted", "The activity has no lock-screen family."));
      lock.append(dismissButton(a.id));
      const island = make("div", "island-row");
      const compact = make("button", "island compact");
      compact.title = "Opens " + a.islandURL;
      compact.append(drawn(p.compactLeading), make("span", "island-gap"), drawn(p.compactTrailing));
      compact.addEventListener("click", () => post("/api/open-url", { url: a.islandURL }));
      const minimal = make("div", "island minimal");
      minimal.append(drawn(p.minimal));
      const expanded = make("div", "island expanded");
      expanded.append(drawn(p.expandedLeading), drawn(p.expandedTrailing));
      for (const shape of [compact, minimal, expanded]) {
        if (a.keylineTint) shape.style.setProperty("--keyline", a.keylineTint);
      }
      island.append(compact, minimal);
      const standBy = make("div", "activity-standby");
      standBy.append(drawn(p.standBy));
      card.append(make("h3", "", "Lock screen"), lock, make("h3", "", "Dynamic Island"), island, expanded,
        make("h3", "", "StandBy"), standBy);
      box.append(card);
    }
    if (!reply.activities.length) box.append(make("p", "muted", "No Live Activity."));
    fitTexts(box);
  }

  // A refresh asked for while one runs comes after it, once: what it was asked for may have
  // come too late for the one running.
  let busy = false;
  let again = false;
  let timer = null;
  async function refresh() {
    if (busy) { again = true; return; }
    busy = true;
    clearTimeout(timer);
    timer = null;
    clockChanges.ticking = false;
    clockChanges.next = null;
    try {
      await showWidgets();
      await showControls();
      await showLiveActivities();
    } finally {
      busy = false;
    }
    if (again) {
      again = false;
      refresh();
      return;
    }
    scheduleClockRefresh();
  }

  // The phone's clock as the last state gave it: frozen, or running at an offset from the page's.
  const clock = { frozen: true, now: null, offset: 0 };
  function scheduleClockRefresh() {
    if (clock.frozen) return;  // it moves only by a change the state tells of
    let wait = null;
    if (clockChanges.ticking) {
      wait = 1000;
    } else if (clockChanges.next !== null) {
      const deviceNow = Date.now() / 1000 + clock.offset;
      wait = Math.max(0, (clockChanges.next - deviceNow) * 1000) + 50;
    }
    // Beyond a day the phone's state will have said something before then.
    if (wait !== null && wait < 86400000) timer = setTimeout(refresh, wait);
  }

  // What of the phone's state the panels draw: a change to it asks for them again.
  let followed = null;
  function onPhoneState(state) {
    // The widgets and the lock screen are drawn in the phone's appearance.
    settings.dark = state.appearance === "dark";
    const frozen = state.clock.mode === "frozen";
    const offset = state.clock.now - Date.now() / 1000;
    // A running clock moved by more than the page's own drift is a change of time.
    const moved = frozen !== clock.frozen || (frozen ? state.clock.now !== clock.now
      : Math.abs(offset - clock.offset) > 2);
    clock.frozen = frozen;
    clock.now = state.clock.now;
    clock.offset = offset;
    const key = JSON.stringify([state.widgets, state.liveActivities, state.panels &&
      state.panels.widget, state.permissions, state.appearance]);
    if (key === followed && !moved) return;
    followed = key;
    refresh();
  }

  if (setup()) {
    refresh();
    document.addEventListener("phonestate", (e) => onPhoneState(e.detail));
  }
})();
