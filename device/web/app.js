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

// Inputs reach the app one at a time, in the order the user made them: a tap sent while the
// text typed just before it is still on its way would otherwise overtake it (a form saved
// without its last keystrokes, a password checked before it is typed).
let inputsSent = Promise.resolve();
function postInput(body) {
  const sent = inputsSent.then(() => post("/api/input", body));
  inputsSent = sent.catch(() => {});
  return sent;
}

function text(el, value) { el.textContent = value; return el; }
function make(tag, cls, value) {
  const el = document.createElement(tag);
  if (cls) el.className = cls;
  if (value !== undefined) el.textContent = value;
  return el;
}

// ---- the screen ----

// The screen is updated in place, element by element, so what the user holds survives a
// redraw: the focused field, its half-typed text and selection, open menus, scroll positions.
// Frames come whole or as a patch of the HTML cut before every "<" (the host cuts the same way).
let screenTokens = null;
let screenSequence = 0;

function htmlTokens(html) { return html === "" ? [] : html.split(/(?=<)/); }

function showFrame(frame) {
  let tokens;
  if (frame.patch) {
    if (!screenTokens || frame.base !== screenSequence) {
      // A patch for a screen this page does not hold: start the stream again for a whole frame.
      reconnect();
      return;
    }
    tokens = screenTokens.slice();
    for (let i = frame.patch.length - 1; i >= 0; --i) {
      const [at, removed, inserted] = frame.patch[i];
      tokens.splice(at, removed, ...inserted);
    }
  } else {
    tokens = htmlTokens(frame.html);
  }
  screenTokens = tokens;
  screenSequence = frame.sequence;
  const screen = $("screen");
  if (!screen.dataset.frame) screen.replaceChildren();
  const incoming = document.createElement("template");
  incoming.innerHTML = tokens.join("");
  const before = screenKey();
  const positions = scrollPositions();
  const anchors = lazyAnchors();
  morphChildren(screen, incoming.content);
  keepLazyAnchors(anchors);
  followFocus(screen);
  fitTexts(screen);
  screen.dataset.frame = String(frame.sequence);
  reportSafeAreaInsets();
  reportReaderSizes();
  reportLazyWindows();
  holdHiddenMotion();
  document.querySelector(".phone").classList.toggle("dark-screen",
    !!screen.querySelector(".murvi-ui.dark"));
  const after = screenKey();
  if (after !== before) {
    scrollsByScreen.set(before, positions);
    restoreScrollPositions(scrollsByScreen.get(after) || []);
  }
}

// An endless animation moves only while the user can see it: one scrolled out of view, or
// under a screen presented over its own (a cover, or a sheet over all of it), is held where it
// is and goes on from there once it shows again. Moving what nobody sees would keep the
// browser drawing for nothing.
const heldMotion = new WeakSet(); // the animations held here, which only this page lets go
const inView = new WeakMap(); // element -> whether it meets the screen, as last observed
const watched = new Set();
const viewWatch = new IntersectionObserver((entries) => {
  for (const entry of entries) inView.set(entry.target, entry.isIntersecting);
  holdHiddenMotion();
});
function coveredByLaterScreen(el) {
  const stage = el.closest(".murvi-ui > *");
  if (!stage) return false;
  const box = el.getBoundingClientRect();
  for (let over = stage.nextElementSibling; over; over = over.nextElementSibling) {
    if (over.classList.contains("cover")) return true;
    if (!over.classList.contains("sheet")) continue;
    const sheet = over.getBoundingClientRect();
    if (sheet.left <= box.left && sheet.right >= box.right && sheet.top <= box.top &&
        sheet.bottom >= box.bottom) return true;
  }
  return false;
}
function holdHiddenMotion() {
  const endless = $("screen").getAnimations({ subtree: true })
    .filter((a) => a.effect && a.effect.target && a.effect.getComputedTiming().iterations === Infinity);
  const targets = new Set(endless.map((a) => a.effect.target));
  for (const el of watched) {
    if (!targets.has(el)) { viewWatch.unobserve(el); watched.delete(el); }
  }
  for (const el of targets) {
    if (!watched.has(el)) { viewWatch.observe(el); watched.add(el); }
  }
  for (const a of endless) {
    const el = a.effect.target;
    const hidden = inView.get(el) === false || coveredByLaterScreen(el);
    if (hidden && a.playState === "running") {
      a.pause();
      heldMotion.add(a);
    } else if (!hidden && heldMotion.has(a)) {
      heldMotion.delete(a);
      a.play();
    }
  }
}

// Keyboard focus goes both ways. A field the app newly says is focused takes the keyboard, and
// one it newly says is not gives it up; a field the user moves the keyboard into or out of
// tells the app. The app's word counts only when it changes, and not while the user's own moves
// or typing are still on their way to it: a frame drawn before the app heard of them (the answer
// to an earlier move, say) must not take the keyboard back from where the user now is.
const focusSaid = new WeakMap();
let focusReportsInFlight = 0;
function followFocus(root) {
  const userAhead = focusReportsInFlight > 0 || typing.size > 0;
  let take = null;
  for (const el of root.querySelectorAll("[data-focused]")) {
    const said = el.dataset.focused;
    if (focusSaid.get(el) === said) continue;
    const before = focusSaid.get(el);
    focusSaid.set(el, said);
    if (userAhead) continue;
    if (said === "true" && document.activeElement !== el) take = el;
    else if (said === "false" && before === "true" && document.activeElement === el) el.blur();
  }
  if (take && !take.disabled) take.focus();
}
function reportFocus(event, focused) {
  const el = event.target;
  if (!(el instanceof Element) || !el.dataset.node || !("focused" in el.dataset)) return;
  // What the user did is what the app will say: its answer is no news.
  focusSaid.set(el, String(focused));
  if ((el.dataset.focused === "true") === focused) return;
  focusReportsInFlight++;
  postInput({ node: el.dataset.node, action: "focus", value: focused })
    .catch(() => {})
    .finally(() => focusReportsInFlight--);
}
$("screen").addEventListener("focusin", (event) => reportFocus(event, true));
$("screen").addEventListener("focusout", (event) => reportFocus(event, false));

// The boxes an element is drawn as: those under it when its own only carries styles.
function boxesOf(el) {
  return getComputedStyle(el).display === "contents" ? [...el.children].flatMap(boxesOf) : [el];
}

// A text allowed to shrink does so, down to its minimum scale, before it is cut: while it is
// wider than its box or has more lines than its limit. The page's fonts are wider than the
// phone's, so a title that fits there may need this here, and a little more than its minimum:
// what the phone fits at its minimum scale takes about a tenth more room in the page's font.
// The marker sits on a box that only carries styles, so the boxes under it are the ones scaled.
const pageFontWidth = 1.1;
function fitTexts(root) {
  const overflows = (el) => el.scrollWidth > el.clientWidth + 0.5 ||
    (el.classList.contains("clamp") && el.scrollHeight > el.clientHeight + 0.5);
  for (const marked of root.querySelectorAll("[data-minimum-scale]")) {
    const stated = Number(marked.dataset.minimumScale) || 1;
    const min = stated < 1 ? stated / pageFontWidth : 1;
    for (const box of boxesOf(marked)) {
      box.style.zoom = "";
      const cut = () => [box, ...box.querySelectorAll("*")].some(overflows);
      for (let scale = 1; scale > min && cut();) {
        scale = Math.max(min, scale - 0.02);
        box.style.zoom = String(scale);
      }
    }
  }
}

// A scroll view that asks for its safe-area insets (one that sizes its sheet to its content)
// gets them as the phone reports them: under a navigation bar its top inset is the bar.
const reportedInsets = new Map();
function reportSafeAreaInsets() {
  for (const el of $("screen").querySelectorAll("[data-insets-node]")) {
    const bar = el.closest(".nav")?.querySelector(":scope > .navbar");
    const insets = { top: bar ? bar.offsetHeight : 0, leading: 0, bottom: 0, trailing: 0 };
    const node = el.dataset.insetsNode;
    const text = JSON.stringify(insets);
    if (reportedInsets.get(node) === text) continue;
    reportedInsets.set(node, text);
    postInput({ node, action: "safeAreaInsets", value: insets });
  }
}

// A geometry reader's content is laid out for the reader's own size: the page says what that is
// (in points) once the reader is drawn and whenever it changes by a point or more.
const reportedSizes = new Map();
function reportReaderSizes() {
  for (const el of $("screen").querySelectorAll("[data-size-node]")) {
    const width = el.offsetWidth;
    const height = el.offsetHeight;
    if (!width && !height) continue; // not drawn
    const node = el.dataset.sizeNode;
    const last = reportedSizes.get(node);
    if (last && Math.abs(last.width - width) < 1 && Math.abs(last.height - height) < 1) continue;
    reportedSizes.set(node, { width, height });
    postInput({ node, action: "size", value: { width, height } });
  }
}

// A lazy stack builds only the rows near what the page shows of it: the page says what that is
// (in the stack's own points, from its top) after each frame and as the user scrolls, once it
// has moved far enough to need other rows.
const reportedWindows = new Map();
function lazyRowElements(el) {
  if (!el.classList.contains("lazy-mark")) return [...el.children].filter((c) => !c.classList.contains("lazy-gap"));
  const rows = [];
  for (let c = el.nextElementSibling; c && !c.classList.contains("lazy-end"); c = c.nextElementSibling) {
    if (!c.classList.contains("lazy-gap")) rows.push(c);
  }
  return rows;
}
function scrollingAncestor(el) {
  for (let a = el.parentElement; a && a !== $("screen"); a = a.parentElement) {
    const overflow = getComputedStyle(a).overflowY;
    if (overflow === "auto" || overflow === "scroll") return a;
  }
  return null;
}
function reportLazyWindows() {
  for (const el of $("screen").querySelectorAll("[data-lazy-node]")) {
    const scroller = scrollingAncestor(el);
    if (!scroller) continue;
    const view = scroller.getBoundingClientRect();
    // Rectangles are in the zoomed page's pixels, the stack's rows in its own.
    const scale = scroller.offsetHeight > 0 ? view.height / scroller.offsetHeight : 1;
    const top = el.getBoundingClientRect().top;
    const rows = lazyRowElements(el);
    // A row whose own box only carries styles (a list's last, without its divider) is as high
    // as the boxes under it: counted as none, it would pull the rows' height down each time the
    // last row is built, and the room of every row not built with it, moving the rows in view.
    const heightOf = (row) => boxesOf(row).reduce((h, b) => h + b.offsetHeight, 0);
    const rowHeight = rows.length ? rows.reduce((h, r) => h + heightOf(r), 0) / rows.length : 0;
    // What the page puts between two rows (a list's own room, the rows' margins) is part of
    // each row's place: the room standing for rows not built takes it too.
    const spanOf = (row) => {
      const rects = boxesOf(row).map((b) => b.getBoundingClientRect());
      return rects.length ? { top: Math.min(...rects.map((r) => r.top)), bottom: Math.max(...rects.map((r) => r.bottom)) } : null;
    };
    const [one, two] = rows.length >= 2 ? [spanOf(rows[0]), spanOf(rows[1])] : [null, null];
    const value = {
      top: Math.round((view.top - top) / scale),
      bottom: Math.round((view.bottom - top) / scale),
      rowHeight: Math.round(rowHeight),
    };
    if (one && two) value.rowGap = Math.max(0, Math.round((two.top - one.bottom) / scale));
    const node = el.dataset.lazyNode;
    const last = reportedWindows.get(node);
    // Empty space standing for rows in view is always asked for again: a report the program
    // took before a slow frame came, or one that never reached it, must not leave it empty.
    const gapInView = [...el.parentElement.querySelectorAll(":scope .lazy-gap")].some((g) => {
      const r = g.getBoundingClientRect();
      return r.height > 0 && r.bottom > view.top && r.top < view.bottom;
    });
    // Rows of a list differ by a pixel or so as they are drawn (a text's line, a rounding), so
    // the average moves a little each time the phone builds other rows: a report for that would
    // make it build again, then report again, for ever on a page nobody touches.
    const rowHeightMoved = last && Math.abs(last.rowHeight - value.rowHeight) >
      Math.max(2, last.rowHeight * 0.03);
    if (!gapInView && last && Math.abs(last.top - value.top) < 40 &&
        Math.abs(last.bottom - value.bottom) < 40 && !rowHeightMoved) continue;
    reportedWindows.set(node, value);
    postWindow(node, value);
  }
}
// The program builds a lazy list's rows around those in view again as it is scrolled, and the
// room it keeps for the rows it let go is an estimate: a frame would move the rows in view by
// the difference, under the eyes and the finger of a user who did nothing. The first row in
// view of each list is kept where it was drawn by giving the room above it what it lacks, so
// the list's scroll position stays too; the browser's own anchoring, which would move the
// scroll position instead, is off for these lists.
function lazyAnchors() {
  const anchors = [];
  for (const el of $("screen").querySelectorAll("[data-lazy-node]")) {
    const scroller = scrollingAncestor(el);
    if (!scroller) continue;
    const view = scroller.getBoundingClientRect();
    for (const row of lazyRowElements(el)) {
      const box = boxesOf(row)[0];
      const r = box ? box.getBoundingClientRect() : null;
      if (!r || r.height <= 0 || r.bottom <= view.top) continue;
      const key = rowKeyOf(row);
      if (key) anchors.push({ node: el.dataset.lazyNode, scroller, key, top: r.top });
      break;
    }
  }
  return anchors;
}
function keepLazyAnchors(anchors) {
  // Before anything is measured: a frame may have drawn a scroller's style afresh.
  for (const { scroller } of anchors) scroller.style.overflowAnchor = "none";
  for (const { node, scroller, key, top } of anchors) {
    const el = [...$("screen").querySelectorAll("[data-lazy-node]")].find((e) => e.dataset.lazyNode === node);
    if (!el || !scroller.isConnected || scrollingAncestor(el) !== scroller) continue;
    const row = lazyRowElements(el).find((r) => rowKeyOf(r) === key);
    const box = row && boxesOf(row)[0];
    if (!box) continue;
    const moved = box.getBoundingClientRect().top - top;
    if (Math.abs(moved) < 0.5) continue;
    const scale = scroller.offsetHeight > 0 ? scroller.getBoundingClientRect().height / scroller.offsetHeight : 1;
    const first = el.classList.contains("lazy-mark") ? el.nextElementSibling : el.firstElementChild;
    const room = first && first.classList.contains("lazy-gap") ? first : null;
    if (room && room.offsetHeight - moved / scale >= 0) {
      room.style.height = (room.offsetHeight - moved / scale) + "px";
    } else {
      scroller.scrollTop += moved / scale; // no room above to take it from: the top of the list
    }
  }
}

// A report still waiting its turn behind other inputs gives way to a newer one of the same
// stack: a page scrolled faster than a slow phone answers says where it is now, not every place
// it passed on the way, each of which the phone would draw before the rows in view.
const waitingWindows = new Map();
function postWindow(node, value) {
  const waiting = waitingWindows.has(node);
  waitingWindows.set(node, value);
  if (waiting) return;
  const sent = inputsSent.then(() => {
    const newest = waitingWindows.get(node);
    waitingWindows.delete(node);
    return post("/api/input", { node, action: "visibleRect", value: newest });
  });
  inputsSent = sent.catch(() => {});
}
let lazyReportPending = false;
$("screen").addEventListener("scroll", () => {
  if (lazyReportPending) return;
  lazyReportPending = true;
  requestAnimationFrame(() => {
    lazyReportPending = false;
    reportLazyWindows();
  });
}, true);

// Scroll positions belong to a screen: going on to another screen starts it at its top, and
// coming back finds it where it was left. A screen is known by its components and navigation
// titles.
const scrollsByScreen = new Map();
function screenKey() {
  const screen = $("screen");
  const kinds = [...screen.querySelectorAll(".c[data-kind]")].slice(0, 4).map((e) => e.dataset.kind);
  const titles = [...screen.querySelectorAll(".navtitle")].map((e) => e.textContent);
  return kinds.join("/") + "|" + titles.join("/");
}
function scrollers() { return [...$("screen").querySelectorAll(".window, .navcontent, .scroll, .cover, .sheet")]; }
function scrollPositions() { return scrollers().map((e) => [e.scrollTop, e.scrollLeft]); }
function restoreScrollPositions(positions) {
  scrollers().forEach((e, i) => {
    const [top, left] = positions[i] || [0, 0];
    e.scrollTop = top;
    e.scrollLeft = left;
  });
}

// An element that takes input is matched by its node and action (a stepper's two buttons
// share a node); other elements by their place among their siblings.
function keyOf(node) {
  if (node.nodeType !== Node.ELEMENT_NODE || !node.dataset.node) return "";
  return node.dataset.node + "\u0000" + (node.dataset.action || "") + "\u0000" +
    (node.dataset.value || "");
}

// The rows of a lazy list are matched by the row, known by the first node inside it, not by
// their place: the program builds other rows around them as the list scrolls, and a row matched
// by place would take another's content under the finger on it, and under the browser's hold
// of what the list shows, which keeps the rows in view where they are as rows above come and go.
function holdsLazyRows(el) {
  return "lazyNode" in el.dataset || el.querySelector(":scope > .lazy-mark") !== null;
}
function rowKeyOf(node) {
  const own = keyOf(node);
  if (own || node.nodeType !== Node.ELEMENT_NODE) return own;
  if (node.classList.contains("lazy-gap")) {
    const before = node.previousElementSibling;
    return !before || before.classList.contains("lazy-mark") ? "gap\u0000above" : "gap\u0000below";
  }
  const inner = node.querySelector("[data-node]");
  return inner ? "row\u0000" + inner.dataset.node : "";
}

function morphChildren(parent, source) {
  const lazy = parent.nodeType === Node.ELEMENT_NODE && holdsLazyRows(parent);
  const keyFor = lazy ? rowKeyOf : keyOf;
  if (lazy) {
    // The rows let go leave first, so that those kept stay where they are in the page rather
    // than being moved past them: a row moved is a row taken out, and the browser forgets a
    // press on it, which then taps nothing.
    const kept = new Set(Array.from(source.childNodes, keyFor));
    for (const child of [...parent.children]) {
      const key = keyFor(child);
      if (key && !kept.has(key)) child.remove();
    }
  }
  const keyed = new Map();
  for (const child of parent.children) {
    const key = keyFor(child);
    if (key && !keyed.has(key)) keyed.set(key, child);
  }
  let cursor = parent.firstChild;
  for (const incoming of Array.from(source.childNodes)) {
    const key = keyFor(incoming);
    let match = null;
    if (key) {
      const old = keyed.get(key);
      if (old && old.tagName === incoming.tagName) { match = old; keyed.delete(key); }
    } else if (cursor && !keyFor(cursor) && cursor.nodeType === incoming.nodeType &&
      cursor.nodeName === incoming.nodeName) {
      match = cursor;
    }
    if (!match) {
      parent.insertBefore(incoming, cursor);
      if (incoming.nodeType === Node.ELEMENT_NODE) {
        restoreSecureTexts(incoming);
        noteDrawnValues(incoming);
      }
      continue;
    }
    if (match === cursor) cursor = cursor.nextSibling;
    else parent.insertBefore(match, cursor);
    morphNode(match, incoming);
  }
  while (cursor) {
    const next = cursor.nextSibling;
    cursor.remove();
    cursor = next;
  }
}

// What was typed in each secure field, by its node: the program says only how long the text
// is, so a field drawn afresh (its section redrawn around it) gets back what was typed in it
// while the program still holds as many characters, rather than showing empty beside a count.
const secureTexts = new Map();
function restoreSecureTexts(root) {
  const fields = root.matches('input[type="password"]') ? [root]
    : root.querySelectorAll('input[type="password"]');
  for (const el of fields) {
    const kept = secureTexts.get(el.dataset.node);
    if (kept !== undefined && el.value === "" && [...kept].length === Number(el.dataset.length)) {
      el.value = kept;
    }
  }
}

// A field the user is in, or whose typed text is still on its way to the app, keeps what the
// user typed: a frame drawn before the app saw the last keystroke must not take it back.
function holdsUserText(el) {
  return el === document.activeElement || typing.has(el.dataset.node);
}

// A field's or a slider's value as the page sent it and the app has not drawn back yet, oldest
// first, by node. A frame that draws one of them is the app catching up with the user, no word
// of its own (a frame drawn before the app saw the latest keystroke must not take it back). A
// value the app draws that the page did not send is the app's own, a field it emptied after a
// Return or a slider it snapped, and reaches the control, focused or not, unless the user is
// typing or dragging in it at that moment.
const unconfirmed = new Map(); // node -> [value sent]
const appValues = new WeakMap(); // control -> the value the app last drew in it
function noteSent(node, value) {
  const sent = unconfirmed.get(node) || [];
  sent.push(String(value));
  if (sent.length > 64) sent.shift(); // an app that draws none of them back
  unconfirmed.set(node, sent);
}
// Another input on the control (Return, the focus leaving it) may have the app answer with a
// value the user typed on the way: from then on only the latest text sent is the user's.
function settleSent(node) {
  const sent = unconfirmed.get(node);
  if (sent && sent.length > 1) sent.splice(0, sent.length - 1);
}
function takeAppValue(el, value) {
  const node = el.dataset.node;
  const same = (a, b) => el.type === "range" ? Number(a) === Number(b) : a === b;
  const before = appValues.get(el);
  appValues.set(el, value);
  if (typing.has(node) || sliderEdit?.node === node) return;
  const sent = unconfirmed.get(node) || [];
  const echoed = sent.findIndex((v) => same(v, value));
  if (echoed >= 0) {
    sent.splice(0, echoed + 1);
    if (!sent.length) unconfirmed.delete(node);
    // Caught up with the latest: the control shows it, should a value drawn meanwhile differ.
    if (!sent.length && !same(el.value, value)) el.value = value;
    return;
  }
  if (before !== undefined && same(before, value)) return; // the app's word is unchanged
  unconfirmed.delete(node);
  if (!same(el.value, value)) el.value = value;
}

// A control drawn afresh holds the value the app drew in it: its first frame is the app's
// word as much as any later one. Unknown, the next frame (perhaps drawn before the app saw the
// letter just typed in it) would count as the app's own word and take that letter back.
function noteDrawnValues(root) {
  const controls = root.matches("input, textarea") ? [root] : root.querySelectorAll("input, textarea");
  for (const el of controls) {
    if (el.tagName === "TEXTAREA") appValues.set(el, el.value);
    else if (isTextField(el) || el.type === "range") appValues.set(el, el.getAttribute("value") || "");
  }
}

function morphNode(el, source) {
  if (el.nodeType !== Node.ELEMENT_NODE) {
    if (el.nodeValue !== source.nodeValue) el.nodeValue = source.nodeValue;
    return;
  }
  // A sheet under the finger stays where the finger holds it.
  // So does a menu the user opened: the program does not know it is open.
  const held = (attr) => (attr.name === 'style' && sheetDrag?.moved && el === sheetDrag.sheet) ||
      (attr.name === 'open' && el.tagName === 'DETAILS' && el.classList.contains('menu'));
  for (const attr of Array.from(el.attributes)) {
    if (!source.hasAttribute(attr.name) && !held(attr)) el.removeAttribute(attr.name);
  }
  for (const attr of Array.from(source.attributes)) {
    if (el.getAttribute(attr.name) !== attr.value && !held(attr)) el.setAttribute(attr.name, attr.value);
  }
  if (el.tagName === "INPUT") {
    if (el.type === "checkbox") el.checked = source.hasAttribute("checked");
    else if (el.type === "password") {
      // A secure field's text stays in the program: the frame says only how long it is, so the
      // page keeps what was typed here and lets it go when the program emptied the field.
      if (!holdsUserText(el) && source.dataset.length === "0") {
        el.value = "";
        secureTexts.delete(el.dataset.node);
      }
    } else if (isTextField(el) || el.type === "range") {
      takeAppValue(el, source.getAttribute("value") || "");
    } else if (!holdsUserText(el)) {
      const value = source.getAttribute("value") || "";
      if (el.value !== value) el.value = value;
    }
    return;
  }
  if (el.tagName === "TEXTAREA") {
    takeAppValue(el, source.value);
    return;
  }
  morphChildren(el, source);
  if (el.tagName === "SELECT") {
    const chosen = source.querySelector("option[selected]");
    if (chosen) el.value = chosen.value;
  }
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
  if (action === "text" || action === "slide") noteSent(body.node, value);
  else settleSent(body.node);
  return postInput(body);
}
const fieldTags = ["INPUT", "SELECT", "TEXTAREA"];
const textTypes = ["text", "password", "search", "email", "url", "tel", ""];
function isTextField(el) {
  return el.tagName === "TEXTAREA" || (el.tagName === "INPUT" && textTypes.includes(el.type));
}

// Text goes to the app as it is typed, one request at a time per field and always the latest
// text, so keystrokes arrive in order and none is lost while a request is on its way.
const typing = new Map(); // node -> { value, done }
function sendTyped(el) {
  const node = el.dataset.node;
  let entry = typing.get(node);
  if (entry) { entry.value = el.value; return entry.done; }
  entry = { value: el.value };
  typing.set(node, entry);
  entry.done = (async () => {
    try {
      while (entry.value !== null) {
        const value = entry.value;
        entry.value = null;
        await sendInput(el, "text", value);
      }
    } finally {
      typing.delete(node);
    }
  })();
  return entry.done;
}

// A drag area hears the finger as it goes: where it comes down, where it moves while down, and
// where it lifts, in the area's own points. The program's gesture decides what that was (a tap,
// a drag, a hold that lasted long enough without moving too far); the page measures nothing.
// The inputs of one press go out one at a time and in order, moves coalesced to the latest.
let press = null; // { node, el, start, moved, queue, ended }
let pressJustEnded = null; // the drag area whose click the press already delivered
function pointInArea(el, event) {
  const rect = el.getBoundingClientRect();
  // The phone may be drawn scaled; the program counts in its own points.
  const sx = el.offsetWidth ? el.offsetWidth / rect.width : 1;
  const sy = el.offsetHeight ? el.offsetHeight / rect.height : 1;
  return { x: (event.clientX - rect.left) * sx, y: (event.clientY - rect.top) * sy };
}
function deliverPress(current, action, location) {
  // The point also goes bare, for areas that read where the drag ended as a plain point.
  const value = { startLocation: current.start, location, x: location.x, y: location.y };
  return postInput({ node: current.node, action, value });
}
function sendPress(current, action, location) {
  current.queue = current.queue.then(() => deliverPress(current, action, location));
}
$("screen").addEventListener("pointerdown", (event) => {
  const el = event.target.closest('[data-gesture="drag"][data-node]');
  if (!el || event.button !== 0 || press) return;
  pressJustEnded = null;
  const start = pointInArea(el, event);
  press = { node: el.dataset.node, el, start, moved: null, queue: Promise.resolve() };
  sendPress(press, "dragChanged", start);
});
window.addEventListener("pointermove", (event) => {
  if (!press) return;
  const current = press;
  const pending = current.moved;
  current.moved = pointInArea(current.el, event);
  if (pending) return; // the move already waiting takes the latest point
  current.queue = current.queue.then(() => {
    const location = current.moved;
    current.moved = null;
    if (!location || current.ended) return undefined;
    return deliverPress(current, "dragChanged", location);
  });
});
function endPress(event) {
  if (!press) return;
  const current = press;
  press = null;
  const location = event.type === "pointercancel" ? current.start : pointInArea(current.el, event);
  sendPress(current, "dragEnded", location);
  current.ended = true;
  pressJustEnded = current.node;
}
window.addEventListener("pointerup", endPress);
window.addEventListener("pointercancel", endPress);

// A sheet moves between its detents as on the phone: the finger takes its grabber or its top
// edge up or down, and where it lifts the sheet settles at the nearest detent it offers, or
// closes when pulled well below the shortest one and it may be dismissed. The choice goes to
// the program, whose next frame draws the sheet there; until then the page holds the sheet
// where the finger left it. A tap on the grabber is the grabber's own input.
const sheetEdge = 20; // points along a sheet's top that take the sheet
let sheetDrag = null; // { sheet, style, startY, scale, startHeight, height, moved }
let sheetDragJustEnded = false;
function sheetHandle(event) {
  const sheet = event.target.closest(".sheet[data-node]");
  if (!sheet || !$("screen").contains(sheet)) return null;
  if (event.target.closest(".grabber")) return sheet;
  const control = event.target.closest("[data-action], [data-gesture], input, select, textarea, a");
  if (control && sheet.contains(control)) return null;
  return pointInArea(sheet, event).y <= sheetEdge ? sheet : null;
}
function detentHeights(sheet) {
  try { return JSON.parse(sheet.dataset.detentHeights || "[]"); } catch (e) { return []; }
}
$("screen").addEventListener("pointerdown", (event) => {
  sheetDragJustEnded = false;
  if (event.button !== 0 || sheetDrag || press) return;
  const sheet = sheetHandle(event);
  if (!sheet) return;
  const rect = sheet.getBoundingClientRect();
  sheetDrag = {
    sheet, style: sheet.getAttribute("style"), startY: event.clientY,
    scale: rect.height ? sheet.offsetHeight / rect.height : 1,
    startHeight: sheet.offsetHeight, height: sheet.offsetHeight, moved: false,
  };
});
window.addEventListener("pointermove", (event) => {
  if (!sheetDrag) return;
  const drag = sheetDrag;
  const dy = (event.clientY - drag.startY) * drag.scale;
  if (!drag.moved && Math.abs(dy) < 4) return; // a tap's wobble
  drag.moved = true;
  const tallest = Math.max(drag.startHeight, ...detentHeights(drag.sheet));
  drag.height = Math.max(0, Math.min(tallest, drag.startHeight - dy));
  drag.sheet.style.height = drag.height + "px";
});
function endSheetDrag(event) {
  if (!sheetDrag) return;
  const drag = sheetDrag;
  sheetDrag = null;
  if (!drag.moved) return;
  sheetDragJustEnded = true;
  window.getSelection()?.removeAllRanges();
  const sheet = drag.sheet;
  let detents = [];
  try { detents = JSON.parse(sheet.dataset.detents || "[]"); } catch (e) { /* none offered */ }
  const heights = detentHeights(sheet);
  if (event.type === "pointercancel") {
    sheet.setAttribute("style", drag.style || "");
    return;
  }
  const shortest = heights.length ? Math.min(...heights) : drag.startHeight;
  if ("dismissable" in sheet.dataset && drag.height < shortest / 2) {
    postInput({ node: sheet.dataset.node, action: "dismiss" });
    return;
  }
  let nearest = -1;
  heights.forEach((h, i) => {
    if (nearest < 0 || Math.abs(h - drag.height) < Math.abs(heights[nearest] - drag.height)) nearest = i;
  });
  if (nearest < 0 || detents[nearest] === undefined) {
    sheet.setAttribute("style", drag.style || "");
    return;
  }
  sheet.style.height = heights[nearest] + "px";
  holdHiddenMotion();
  postInput({ node: sheet.dataset.node, action: "selectDetent", value: detents[nearest] });
}
window.addEventListener("pointerup", endSheetDrag);
window.addEventListener("pointercancel", endSheetDrag);

// A menu closes once a choice is made in it, or on a tap anywhere else, as on the phone.
function closeMenusAfterTap(target) {
  for (const menu of $('screen').querySelectorAll('details.menu[open]')) {
    const inside = menu.contains(target);
    if (!inside || target.closest('.menu-items')) menu.open = false;
  }
}
function tapControl(el) {
  if (el.tagName === "SUMMARY") {
    sendInput(el, "toggle", !el.parentElement.open);
  } else {
    sendInput(el, el.dataset.action, valueOf(el));
  }
}

// A tap is a press and a release on one control. A frame may draw that control afresh between
// the two (the section around it drawn again): the browser then clicks no control, or the one
// around it. The page then taps the control itself when the finger lifts over the control of
// the same identity, and the browser's click of that press is not a tap.
let tapPress = null; // { el, key } of the control the finger came down on
let tapDeliveredOnRelease = false;
$("screen").addEventListener("pointerdown", (event) => {
  tapDeliveredOnRelease = false;
  const el = event.button === 0 ? event.target.closest("[data-node][data-action]") : null;
  tapPress = el && !fieldTags.includes(el.tagName) && !el.dataset.gesture
    ? { el, key: keyOf(el) } : null;
});
window.addEventListener("pointerup", (event) => {
  const down = tapPress;
  tapPress = null;
  if (!down || down.el.isConnected || sheetDragJustEnded) return;
  const el = event.target instanceof Element
    ? event.target.closest("[data-node][data-action]") : null;
  if (!el || !$("screen").contains(el) || keyOf(el) !== down.key || el.hasAttribute("disabled")) {
    return;
  }
  tapDeliveredOnRelease = true;
  closeMenusAfterTap(el);
  tapControl(el);
});
window.addEventListener("pointercancel", () => { tapPress = null; });

$("screen").addEventListener("click", (event) => {
  if (sheetDragJustEnded) { // the press moved a sheet: it was no tap
    sheetDragJustEnded = false;
    event.preventDefault();
    return;
  }
  // Its control was drawn afresh and already tapped. A click from the keyboard (detail 0) is a
  // tap of its own.
  if (tapDeliveredOnRelease && event.detail > 0) {
    tapDeliveredOnRelease = false;
    event.preventDefault();
    return;
  }
  // A tap on the dimmed screen above a sheet that may be swiped away closes it.
  const scrim = event.target.closest('.scrim');
  const above = scrim?.nextElementSibling;
  if (above?.classList.contains('sheet') && 'dismissable' in above.dataset) {
    event.preventDefault();
    postInput({node: above.dataset.node, action: 'dismiss'});
    return;
  }
  closeMenusAfterTap(event.target);
  const el = event.target.closest("[data-node][data-action]");
  if (!el || !$("screen").contains(el) || fieldTags.includes(el.tagName)) return;
  // A link that downloads a file (the share sheet's) downloads it as well as telling the app.
  if (!(el.tagName === 'A' && el.hasAttribute('download'))) event.preventDefault();
  if (el.dataset.gesture === "drag" && pressJustEnded === el.dataset.node) {
    pressJustEnded = null;
    return;
  }
  tapControl(el);
});

$("screen").addEventListener("input", (event) => {
  const el = event.target;
  if (el.dataset.node && el.type === "password") secureTexts.set(el.dataset.node, el.value);
  if (el.dataset.node && isTextField(el)) sendTyped(el);
});

// A slider says when the user takes it and when they let it go, as the phone's slider reports
// that editing began and ended. The pointer holds it from its press to its release. A key that
// moves it is a step, not a drag of its own: the keyboard holds it from the first such key until
// the focus leaves it, so a step is never pulled back to the point it just left. While it is
// held, the value goes to the app as the thumb moves (once a frame, one request at a time and
// always the latest), so what the app draws from it follows the thumb; the last value goes
// before the release.
const sliderKeys = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "PageUp", "PageDown", "Home", "End"];
let sliderEdit = null; // { node, el, by: "pointer" | "key", sent, frame, delivered }
let sliderReleased = null; // { node, value } of the edit that ended last
function beginSliderEdit(el, by) {
  if (sliderEdit?.el === el) {
    // Taken by the pointer between two keys, it is let go with the pointer.
    if (by === "pointer") sliderEdit.by = by;
    return;
  }
  endSliderEdit();
  sliderReleased = null;
  sliderEdit = { node: el.dataset.node, el, by, sent: el.value, frame: 0, delivered: Promise.resolve() };
  sendInput(el, "editing", true);
}
function slideTo(el) {
  const edit = sliderEdit;
  if (edit) {
    if (edit.sent === el.value) return;
    edit.sent = el.value;
  }
  const sent = sendInput(el, "slide", Number(el.value));
  if (edit) edit.delivered = sent.catch(() => {});
}
function slideWhileHeld(edit) {
  if (edit.frame) return;
  edit.frame = requestAnimationFrame(async () => {
    await edit.delivered;
    edit.frame = 0;
    if (sliderEdit === edit) slideTo(edit.el);
  });
}
function endSliderEdit(by) {
  if (!sliderEdit || (by && sliderEdit.by !== by)) return;
  const { el } = sliderEdit;
  slideTo(el);
  sliderEdit = null;
  sliderReleased = { node: el.dataset.node, value: el.value };
  sendInput(el, "editing", false);
}
$("screen").addEventListener("pointerdown", (event) => {
  const el = event.target.closest('input[type="range"][data-node]');
  if (el && event.button === 0 && !el.disabled) beginSliderEdit(el, "pointer");
});
window.addEventListener("pointerup", () => endSliderEdit("pointer"));
window.addEventListener("pointercancel", () => endSliderEdit("pointer"));
$("screen").addEventListener("keydown", (event) => {
  const el = event.target;
  if (el.type === "range" && el.dataset.node && !el.disabled && sliderKeys.includes(event.key)) {
    beginSliderEdit(el, "key");
  }
});
$("screen").addEventListener("focusout", (event) => {
  if (sliderEdit?.el === event.target) endSliderEdit();
});
$("screen").addEventListener("input", (event) => {
  const el = event.target;
  if (el.type === "range" && sliderEdit?.el === el) slideWhileHeld(sliderEdit);
});
function slid(el) {
  if (sliderEdit?.node === el.dataset.node) return slideTo(el);
  // The browser reports a pointer's change after its release, which already sent it.
  const released = sliderReleased;
  sliderReleased = null;
  if (released?.node === el.dataset.node && released.value === el.value) return;
  // Moved some other way, it is an edit of its own.
  sendInput(el, "editing", true);
  sendInput(el, "slide", Number(el.value));
  sendInput(el, "editing", false);
}

$("screen").addEventListener("change", (event) => {
  const el = event.target.closest("[data-node][data-action]");
  if (!el || !fieldTags.includes(el.tagName) || isTextField(el)) return;
  if (el.type === "checkbox") {
    sendInput(el, "toggle", el.checked);
  } else if (el.type === "range") {
    slid(el);
  } else if (el.tagName === "SELECT") {
    const n = Number(el.value);
    sendInput(el, "select", el.value !== "" && !Number.isNaN(n) ? n : el.value);
  }
});

// A scroll area marked to dismiss the keyboard takes the focus off the field being typed in
// when the user scrolls it, as dragging such a list does on the phone. Only the user's own
// scrolling counts: a field brought into view as it takes the focus keeps it.
function dismissKeyboardOnScroll(event) {
  const marked = event.target instanceof Element && event.target.closest("[data-scroll-dismisses-keyboard]");
  const field = document.activeElement;
  if (marked && field && marked.contains(field) && isTextField(field)) field.blur();
}
$("screen").addEventListener("wheel", dismissKeyboardOnScroll, { capture: true, passive: true });
$("screen").addEventListener("touchmove", dismissKeyboardOnScroll, { capture: true, passive: true });

$("screen").addEventListener("keydown", (event) => {
  const el = event.target;
  if (event.key === "Enter" && el.tagName === "INPUT" && el.dataset.node) {
    sendTyped(el).then(() => sendInput(el, "submit"));
  }
});

// ---- state and panels ----

// Values as people read them: names and texts as they are, dates (seconds since 2001, as the
// programs keep them) as local dates and times. The raw form stays one click away.
const referenceDateOffset = 978307200; // 2001-01-01 in seconds since 1970
const dateKey = /(At|Date|date|Time|time|start|end|Start|End|until|Until)$/;
function readableScalar(key, value) {
  if (typeof value === "number" && dateKey.test(key) && value > 1e8 && value < 2e9) {
    return formatClock(value + referenceDateOffset);
  }
  if (typeof value === "boolean") return value ? "yes" : "no";
  if (value === null || value === undefined) return "—";
  return String(value);
}
function readable(value, key = "") {
  if (Array.isArray(value)) {
    const list = make("ul", "readable-list");
    value.forEach((item) => { const li = make("li"); li.append(readable(item, key)); list.append(li); });
    if (!value.length) list.append(make("li", "muted", "none"));
    return list;
  }
  if (value && typeof value === "object") {
    const dl = make("dl", "readable");
    for (const [k, v] of Object.entries(value)) {
      dl.append(make("dt", "", k));
      const dd = make("dd");
      dd.append(readable(v, k));
      dl.append(dd);
    }
    return dl;
  }
  return document.createTextNode(readableScalar(key, value));
}
function rawToggle(value) {
  const details = make("details", "raw");
  details.append(make("summary", "", "Raw"), make("pre", "", JSON.stringify(value, null, 2)));
  return details;
}

function formatClock(seconds) {
  const d = new Date(seconds * 1000);
  return d.toLocaleString(undefined, {
    weekday: "short", year: "numeric", month: "short", day: "numeric",
    hour: "2-digit", minute: "2-digit", second: "2-digit",
  });
}

// The phone's clock as the page shows it. The host sends its state only when something changed,
// not at every second: the page keeps a running clock going itself, from the time and the
// moment of the last state it got.
const pageClock = { now: 0, at: 0, frozen: true };
function setPageClock(clock) {
  pageClock.now = clock.now;
  pageClock.at = Date.now();
  pageClock.frozen = clock.mode === "frozen";
}
function deviceNow() {
  return pageClock.frozen ? pageClock.now : pageClock.now + (Date.now() - pageClock.at) / 1000;
}
function showClockTime() {
  const now = deviceNow();
  const d = new Date(now * 1000);
  // The phone's status bar writes the hour without a leading zero ("9:41").
  text($("status-time"), d.toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" }));
  text($("clock-now"), formatClock(now));
}
setInterval(() => { if (!pageClock.frozen) showClockTime(); }, 1000);

function showState(state) {
  lastState = state;
  showClockTime();
  text($("clock-mode"), state.clock.mode === "frozen" ? "The clock is frozen." :
    state.clock.mode === "offset" ? "The clock runs, moved from real time." : "Real time.");

  const app = state.app;
  if (!app.installed) {
    showScreenMessage(state.panels.screen.message);
  } else if (!app.running && !$("screen").dataset.frame) {
    // Stopped after crashing, the screen says why (a full disk, say).
    const box = make("div", "screen-message",
      app.stopped ? app.stopped + " " : "Murvi is not running. ");
    const open = make("button", "", "Open Murvi");
    open.addEventListener("click", () => post("/api/launch"));
    box.append(open);
    $("screen").replaceChildren(box);
  }
  text($("status-app"), app.running ? "" : (app.installed ? "not running" : ""));

  showAppGrid(state.apps || []);
  showMurviIcon(state.appIcon);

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
  showPasteboard(state.pasteboard || {});
  showPrompts(state.prompts, state);
  showPermissions(state.permissions);
  showAppearance(state.appearance);
  showReduceMotion(state.reduceMotion);
  showSystemAppearance(state.appearance);
  showSceneState(app);

  showDamaged(state.damaged || []);

  const list = $("notices");
  list.replaceChildren();
  for (const n of (state.notices || []).slice(-12).reverse()) {
    list.append(make("li", "", new Date(n.time * 1000).toLocaleTimeString() + "  " + n.text));
  }
}

// The Home Screen's icons are kept and changed in place: an icon replaced between a press and
// its release loses the click.
function showAppGrid(apps) {
  const grid = $('app-grid');
  let murvi = grid.querySelector(':scope > .murvi');
  if (!murvi) {
    murvi = make('button', 'app-icon murvi', 'Murvi');
    murvi.addEventListener('click', () => openMurvi());
    grid.prepend(murvi);
  }
  const icons = new Map();
  for (const icon of grid.querySelectorAll(':scope > [data-app]'))
    icons.set(icon.dataset.app, icon);
  let previous = murvi;
  for (const a of apps) {
    let icon = icons.get(a.name);
    icons.delete(a.name);
    if (!icon) {
      icon = make('button', 'app-icon', a.name);
      icon.dataset.app = a.name;
      icon.addEventListener('click', () => openApp(icon.dataset.app));
    }
    icon.classList.toggle('shielded', !!a.shielded);
    const title = a.category + (a.shielded ? ' \u00b7 shielded' : '');
    if (icon.title !== title) icon.title = title;
    if (previous.nextElementSibling !== icon) previous.after(icon);
    previous = icon;
  }
  for (const gone of icons.values()) gone.remove();
}

// Murvi's icon on the Home Screen is the one it chose: an alternate icon's image, or its own.
// The button stays, so a click on it is never lost to the change.
function showMurviIcon(icon) {
  const murvi = $('app-grid').querySelector(':scope > .murvi');
  const image = (icon && icon.image) || '';
  if (!murvi || murvi.dataset.image === image) return;
  murvi.dataset.image = image;
  murvi.classList.toggle('alternate', !!image);
  if (image) {
    const picture = make('img');
    picture.src = '/assets/' + encodeURIComponent(image) + '.svg';
    picture.alt = '';
    murvi.replaceChildren(picture, make('span', '', 'Murvi'));
  } else {
    murvi.replaceChildren('Murvi');
  }
}

// A damaged store of the device: the parts of the phone it holds are empty, and the page says
// why above the panels, which show the rest.
function showDamaged(reasons) {
  let box = $("damaged");
  if (!box) {
    box = make("div", "damaged");
    box.id = "damaged";
    box.setAttribute("role", "alert");
    document.querySelector(".panels").prepend(box);
  }
  box.replaceChildren(...reasons.map((r) => make("p", "", r)));
  box.hidden = reasons.length === 0;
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
      // A quick action opens the app: it comes to the front over any other app or blocking
      // screen, as on the phone.
      b.addEventListener("click", () => post("/api/quick-action", { index }).then(reply => {
        if (reply.error) { showOverlay(make("p", "", reply.error)); return; }
        hideAppScreen();
        hideShield();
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
        cameForward(reply);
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
      const card = make("div", "live-activity");
      card.append(make("strong", "", "Live Activity · " + a.attributesType + " · " + a.activityState));
      card.append(readable(a.state), rawToggle(a));
      box.append(card);
    }
    if (!(state.liveActivities || []).length) box.append(make("p", "muted", "No Live Activity."));
  });
}

function showPasteboard(pasteboard) {
  const has = typeof pasteboard.string === "string";
  text($("clipboard-text"), has ? pasteboard.string : "");
  $("clipboard-text").hidden = !has;
  text($("clipboard-when"), has && pasteboard.copiedAt
    ? "Copied " + formatClock(pasteboard.copiedAt) + "." : "Nothing has been copied.");
}

// A notification shows as a banner over whatever the phone shows; a tap on it opens Murvi
// (launched when it does not run) on top of any other app, and Murvi hears which one it was.
let bannerTimer = null;
function showBanner(n) {
  const banner = $("banner");
  banner.replaceChildren(make("strong", "", n.title), make("span", "", n.body));
  banner.dataset.identifier = n.identifier;
  banner.classList.toggle('dark', !!(lastState && lastState.appearance === 'dark'));
  banner.hidden = false;
  clearTimeout(bannerTimer);
  bannerTimer = setTimeout(() => { banner.hidden = true; }, 6000);
}
async function openBanner() {
  const banner = $('banner');
  if (banner.hidden) return;
  banner.hidden = true;
  clearTimeout(bannerTimer);
  hideAppScreen();
  hideShield();
  const reply = await post('/api/notification-open', {identifier: banner.dataset.identifier});
  if (reply.error) showOverlay(make('p', '', reply.error));
}
$('banner').addEventListener('click', openBanner);
$('banner').addEventListener('keydown', (event) => {
  if (event.key === 'Enter' || event.key === ' ') {
    event.preventDefault();
    openBanner();
  }
});

// Another app opened from the Home Screen takes the whole screen, as on the phone, until Murvi
// is opened again: from the Home Screen, a notification, or the bar along the bottom edge
// (the phone's swipe back to the previous app).
function showAppScreen(name) {
  const app = ((lastState && lastState.apps) || []).find((a) => a.name === name) || {};
  const screen = $('app-screen');
  const dark = !!(lastState && lastState.appearance === 'dark');
  screen.classList.toggle('dark', dark);
  screen.dataset.app = name;
  const icon = make('div', 'app-screen-icon', name.slice(0, 1).toUpperCase());
  icon.setAttribute('aria-hidden', 'true');
  const back = make('button', 'app-screen-back');
  back.setAttribute('aria-label', 'Back to Murvi');
  back.title = 'Back to Murvi';
  back.addEventListener('click', () => openMurvi());
  screen.replaceChildren(
      make('h2', 'app-screen-title', name), make('div', 'app-screen-body'), back);
  screen.querySelector('.app-screen-body')
      .append(icon, make('p', 'app-screen-category', app.category || ''));
  screen.setAttribute('aria-label', name);
  screen.hidden = false;
  const phone = document.querySelector('.phone');
  phone.classList.add('app-screen-shown');
  phone.classList.toggle('app-screen-dark', dark);
}
// What the phone itself draws (a banner, another app) follows its appearance.
function showSystemAppearance(appearance) {
  const dark = appearance === 'dark';
  $('banner').classList.toggle('dark', dark);
  $('app-screen').classList.toggle('dark', dark);
  $('system-prompt').classList.toggle('dark', dark);
  document.querySelector('.phone').classList.toggle(
      'app-screen-dark', dark && !$('app-screen').hidden);
}
function hideAppScreen() {
  const screen = $('app-screen');
  screen.hidden = true;
  screen.replaceChildren();
  delete screen.dataset.app;
  document.querySelector('.phone').classList.remove('app-screen-shown', 'app-screen-dark');
}
function openMurvi() {
  hideAppScreen();
  hideShield();
  return post('/api/launch').then(reply => {
    if (reply.error) showOverlay(make('p', '', reply.error));
  });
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

// `reopen` opens the same app or domain again (for a blocking screen's deferred answer).
function showOutcome(outcome, where, reopen) {
  if (outcome.outcome === "opened") {
    hideShield();
    if (where) { text(where, outcome.subject + " opened."); return; }
    showAppScreen(outcome.subject);
  } else if (outcome.outcome === "shielded") {
    showShield(outcome, reopen);
  } else {
    const message = outcome.message || outcome.error || "Could not open it.";
    if (where) { text(where, message); return; }
    showOverlay(make("p", "", message));
  }
}

async function openApp(name) {
  showOutcome(await post("/api/open-app", { name }), null, () => openApp(name));
}

// A link the phone opened in the app brings the app to the front, over any blocking screen.
function cameForward(reply) {
  if (!reply.link) return;
  hideShield();
  $("overlay").hidden = true;
}

// Each address typed replaces the last one's answer: the line is cleared at once, and an answer
// that comes after a newer address was typed is not shown over that one's.
let browserRequests = 0;

async function openDomain(domain) {
  const asked = ++browserRequests;
  text($("browser-result"), "");
  const reply = await post("/api/open-domain", { domain });
  if (asked !== browserRequests) return;
  if (reply.error) { text($("browser-result"), reply.error); return; }
  cameForward(reply);
  showOutcome(reply, reply.outcome === "shielded" ? null : $("browser-result"),
    () => openDomain(domain));
}

$("browser-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  await openDomain($("browser-domain").value.trim());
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
  cameForward(reply);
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

// The picture chosen on the camera panel is what the camera sees: the app's scanner shows it
// as its camera's view, as long as it stays chosen.
$('scan-image').addEventListener('change', async () => {
  const file = $('scan-image').files[0];
  const screen = $('screen');
  if (!file || file.size > 4 * 1024 * 1024) {
    screen.style.removeProperty('--camera-picture');
    return;
  }
  const data = await fileAsBase64(file);
  screen.style.setProperty(
      '--camera-picture', `url("data:${file.type || 'image/png'};base64,${data}")`);
});

$("scan-image-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  const file = $("scan-image").files[0];
  if (!file) { text($("scan-result"), "Choose an image first."); return; }
  if (file.size > 4 * 1024 * 1024) { text($("scan-result"), "The image is larger than 4 MB."); return; }
  const reply = await post("/api/scan", { image: await fileAsBase64(file) });
  cameForward(reply);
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
  const box = $("intent-result");
  box.replaceChildren();
  if (reply.error && !reply.id) { box.append(make("p", "", reply.error)); return; }
  if (reply.dialog) box.append(make("p", "dialog", reply.dialog));
  if (reply.result != null) box.append(readable(reply.result));
  if (reply.error) box.append(make("p", "error", reply.error));
  if (!reply.dialog && reply.result == null && !reply.error) box.append(make("p", "muted", "Done."));
  box.append(rawToggle(reply));
});
$("shortcuts-list").addEventListener("click", async () => {
  const reply = await post("/api/shortcuts");
  const box = $("intent-result");
  box.replaceChildren();
  if (reply.error) { box.append(make("p", "", reply.error)); return; }
  const list = make("ul", "list shortcuts");
  // The App Shortcuts with their phrases, then the app's other actions; each with the sentence
  // Shortcuts shows for it.
  for (const s of [...(reply.shortcuts || []), ...(reply.actions || [])]) {
    const li = make("li");
    const name = make("button", "link", s.title || s.intent);
    name.title = "Fill in " + s.intent;
    // Another entry's parameters would run this one with values nobody chose for it.
    name.addEventListener("click", () => {
      $("intent-name").value = s.intent;
      $("intent-params").value = "";
    });
    li.append(name);
    if (s.action && s.action.summary) li.append(make("span", "summary", " " + s.action.summary));
    const phrases = s.phrases || [];
    if (phrases.length) li.append(make("span", "muted", " “" + phrases.join("”, “") + "”"));
    list.append(li);
  }
  if (!(reply.shortcuts || []).length) list.append(make("li", "muted", "No shortcuts."));
  box.append(list, rawToggle({ shortcuts: reply.shortcuts, actions: reply.actions }));
});

// ---- events ----

let events = null;
function reconnect() {
  if (events) events.close();
  screenTokens = null;
  connect();
}

function connect() {
  events = new EventSource("/events");
  events.addEventListener("frame", (e) => showFrame(JSON.parse(e.data)));
  events.addEventListener("state", (e) => {
    const state = JSON.parse(e.data);
    setPageClock(state.clock);
    showState(state);
    // The panels of other scripts follow the phone's state too.
    document.dispatchEvent(new CustomEvent("phonestate", { detail: state }));
  });
  events.addEventListener("notice", (e) => addNotice(JSON.parse(e.data)));
  events.addEventListener("notification", (e) => showBanner(JSON.parse(e.data)));
  events.onerror = () => {
    if (events.readyState === EventSource.CLOSED) setTimeout(reconnect, 1000);
  };
}
connect();

// The browser's Back button is the phone's back: it goes back a screen in the app, and the
// page stays. The page keeps one history entry of its own for the button to take.
history.pushState({phone: true}, '');
window.addEventListener('popstate', () => {
  history.pushState({phone: true}, '');
  const backs = [...$('screen').querySelectorAll('button.back')].filter((b) => b.offsetParent);
  if (backs.length) backs[backs.length - 1].click();
});
