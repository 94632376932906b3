// The blocking screen over a shielded app or web domain, drawn exactly as the shield
// configuration extension describes it: background colour and blur, icon, title and subtitle
// in their colours, the buttons' labels and background. A button's response acts as on the
// phone: "close" goes back to the home screen, "defer" asks for the configuration again and
// redraws, "none" keeps the screen as it is.
"use strict";

function shieldColor(c) {
  if (!c) return "";
  const part = (v) => Math.round(Math.min(1, Math.max(0, Number(v) || 0)) * 255);
  return `rgba(${part(c.red)}, ${part(c.green)}, ${part(c.blue)}, ${c.alpha ?? 1})`;
}

// The blur styles by raw value: extra light, light, dark.
const shieldBlurs = [
  { tint: "rgba(255, 255, 255, 0.82)", text: "#000" },
  { tint: "rgba(242, 242, 247, 0.72)", text: "#000" },
  { tint: "rgba(28, 28, 30, 0.78)", text: "#fff" },
];

function isDark(colour, blur) {
  if (!colour) return blur === shieldBlurs[2];
  const luminance = 0.2126 * colour.red + 0.7152 * colour.green + 0.0722 * colour.blue;
  return (colour.alpha ?? 1) > 0.5 ? luminance < 0.55 : blur === shieldBlurs[2];
}

function labelColor(style, key, fallback) {
  return shieldColor(style[key] && style[key].color) || fallback;
}

// `reopen` asks the system again for what the item shows now (a deferred answer).
function showShield(outcome, reopen) {
  const shield = $("shield");
  const c = outcome.configuration || {};
  const style = c.style || {};
  const blur = shieldBlurs[style.backgroundBlurStyle] || null;
  const text = blur ? blur.text : "#000";

  shield.className = "shield-screen" + (blur ? " blurred" : "");
  shield.style.background = [shieldColor(style.backgroundColor), blur ? blur.tint : ""]
    .filter(Boolean).map((colour) => `linear-gradient(${colour}, ${colour})`).join(", ") ||
    "#f2f2f7";
  shield.dataset.item = outcome.item;

  const content = make("div", "shield-content");
  if (style.icon && style.icon.emoji) {
    const icon = make("div", "shield-icon", style.icon.emoji);
    const side = Number(style.icon.side) > 0 ? Number(style.icon.side) : 60;
    icon.style.width = icon.style.height = side + "px";
    // The emoji is drawn at 0.78 of the image's side, centred in it.
    icon.style.fontSize = side * 0.78 + "px";
    content.append(icon);
  }
  const title = make("h2", "shield-title", c.title || outcome.subject);
  title.style.color = labelColor(style, "title", text);
  content.append(title);
  if (c.subtitle) {
    const subtitle = make("p", "shield-subtitle", c.subtitle);
    subtitle.style.color = labelColor(style, "subtitle", text);
    content.append(subtitle);
  }

  const buttons = make("div", "shield-buttons");
  const status = make("p", "shield-status");
  status.setAttribute("role", "status");
  for (const button of ["primary", "secondary"]) {
    const label = c[button + "ButtonLabel"];
    if (!label) continue;
    const b = make("button", "shield-button " + button, label);
    b.style.color = labelColor(style, button + "ButtonLabel", button === "primary" ? "#fff" : "#007aff");
    if (button === "primary") {
      b.style.background = shieldColor(style.primaryButtonBackgroundColor) || "#007aff";
    }
    b.addEventListener("click", async () => {
      const reply = await post("/api/shield-action",
        { button, item: outcome.item, token: outcome.token });
      if (reply.error) { text(status, reply.error); return; }
      if (reply.response === "close") hideShield();
      else if (reply.response === "defer") reopen();
      // "none": the screen stays as it is.
    });
    buttons.append(b);
  }
  shield.replaceChildren(content, buttons, status);
  shield.hidden = false;
  const phone = document.querySelector(".phone");
  phone.classList.add("shield-shown");
  // The status bar reads light over a dark blocking screen, dark over a light one.
  phone.classList.toggle("shield-dark", isDark(style.backgroundColor, blur));
}

function hideShield() {
  const shield = $("shield");
  shield.hidden = true;
  shield.replaceChildren();
  document.querySelector(".phone").classList.remove("shield-shown", "shield-dark");
}
