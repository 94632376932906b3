// The stylesheet every rendered window shares: both palettes, and the layout rules that make
// flex boxes behave like the platform's stacks.
#include "platform/ui/html_renderer.h"

namespace platform::ui {

namespace {

// Holds one named colour as text ready for CSS. stylesheet() turns each row of the table below
// into a custom property called --c- plus the name, written once for light, once for dark, and a
// third time for dark sheets when the row has an elevated value. The layout rules then read these
// colours through var(--c-...), so a mistyped colour shows up in the browser and not when this is
// compiled. Rows are filled in by position, so swapping two members here would silently swap the
// values in every row.
struct PaletteEntry {
  // Becomes part of the property name exactly as written. CSS custom properties are
  // case-sensitive, so accentColor is reached by var(--c-accentColor) and by no other spelling.
  // The rules below give var(--c-...) no fallback: after a rename that misses one of them, a
  // background there turns transparent and a text colour falls back to the inherited one, with no
  // error. Names must also be unique, because two rows of the same name would put two declarations
  // in one block and the later would win.
  const char* name;
  // Any CSS colour text works, since it is pasted in unchanged; the table mixes hex values with
  // rgba() ones whose opacity lets the background show through. It must not be null, because it is
  // appended to a std::string without a check, and it must hold no semicolon or brace, which would
  // end the declaration or the block early. A light sheet uses this same value, as the elevated
  // rule applies to the dark appearance only.
  const char* light;
  // Needed even when it equals the light value, as for black, white and gray: the two appearances
  // are separate blocks and neither falls back to the other, so a colour left out here would be
  // undefined in a dark window. This is the colour at window level. For systemBackground it is
  // #000000, and a sheet over that window replaces it with the elevated #1c1c1e.
  const char* dark;
  // In dark appearance, what a sheet draws it in: presented content sits on an elevated
  // level, a lighter grey than the window under it, so that its edge shows. None when the
  // colour stays the same.
  const char* elevatedDark = nullptr;
};

// The platform's named colours in light and dark appearance.
constexpr PaletteEntry kPalette[] = {
    {"primary", "#000000", "#ffffff"},
    {"secondary", "rgba(60,60,67,0.6)", "rgba(235,235,245,0.6)"},
    {"tertiary", "rgba(60,60,67,0.3)", "rgba(235,235,245,0.3)"},
    {"quaternary", "rgba(60,60,67,0.18)", "rgba(235,235,245,0.16)"},
    {"accentColor", "#007aff", "#0a84ff"},
    {"black", "#000000", "#000000"},
    {"white", "#ffffff", "#ffffff"},
    {"gray", "#8e8e93", "#8e8e93"},
    {"red", "#ff3b30", "#ff453a"},
    {"orange", "#ff9500", "#ff9f0a"},
    {"yellow", "#ffcc00", "#ffd60a"},
    {"green", "#34c759", "#30d158"},
    {"mint", "#00c7be", "#63e6e2"},
    {"teal", "#30b0c7", "#40c8e0"},
    {"cyan", "#32ade6", "#64d2ff"},
    {"blue", "#007aff", "#0a84ff"},
    {"indigo", "#5856d6", "#5e5ce6"},
    {"purple", "#af52de", "#bf5af2"},
    {"pink", "#ff2d55", "#ff375f"},
    {"brown", "#a2845e", "#ac8e68"},
    {"systemBackground", "#ffffff", "#000000", "#1c1c1e"},
    {"secondarySystemBackground", "#f2f2f7", "#1c1c1e", "#2c2c2e"},
    {"tertiarySystemBackground", "#ffffff", "#2c2c2e", "#3a3a3c"},
    {"systemGroupedBackground", "#f2f2f7", "#000000", "#1c1c1e"},
    {"secondarySystemGroupedBackground", "#ffffff", "#1c1c1e", "#2c2c2e"},
    {"tertiarySystemGroupedBackground", "#f2f2f7", "#2c2c2e", "#3a3a3c"},
    {"systemFill", "rgba(120,120,128,0.2)", "rgba(120,120,128,0.36)"},
    {"secondarySystemFill", "rgba(120,120,128,0.16)", "rgba(120,120,128,0.32)"},
    {"tertiarySystemFill", "rgba(118,118,128,0.12)", "rgba(118,118,128,0.24)"},
    {"quaternarySystemFill", "rgba(116,116,128,0.08)", "rgba(118,118,128,0.18)"},
    {"separator", "rgba(60,60,67,0.29)", "rgba(84,84,88,0.6)"},
    {"systemGray", "#8e8e93", "#8e8e93"},
};

}  // namespace

// Builds the sheet as one string: the light, dark and elevated blocks grow side by side during one
// pass over the table, then are joined with the icon font and the fixed rules. Both appearances
// are written every time, and options contributes only the icon font's URL, so calls with the same
// URL return the same text whatever else the options say. The page picks the appearance by class:
// the element with class murvi-ui must itself also have light or dark, since the palette
// properties are defined nowhere else in this sheet.
std::string HtmlRenderer::stylesheet(const HtmlOptions& options) {
  // The block starts with four properties that are not palette colours, and its brace stays open
  // for the loop to add the palette. --material is the background of menus and dialogs and --glass
  // that of glass buttons; they are partly transparent because those rules blur what lies behind
  // them, and an opaque value would hide the blur. --glass-shadow is a whole shadow, not a colour:
  // the glass rules write it first in a box-shadow list and add inset shadows after a comma, so it
  // has to remain valid in that place.
  std::string light =
      ".murvi-ui.light{--material:rgba(255,255,255,0.55);--glass:rgba(255,255,255,0.55);"
      "--glass-edge:rgba(0,0,0,0.08);--glass-shadow:0 2px 10px rgba(0,0,0,.12);";
  // Defines the same four properties as the light block; one added to only one of the two would be
  // undefined in the other appearance. The values are not simple inversions. Glass drops from 55%
  // white to 8%, enough to lift it from a black window without turning it grey-white, and its edge
  // changes from black to white because a black hairline could not be seen there. The shadow goes
  // from 12% to 50% black, as a faint one would be lost on dark content.
  std::string dark =
      ".murvi-ui.dark{--material:rgba(40,40,44,0.55);--glass:rgba(255,255,255,0.08);"
      "--glass-edge:rgba(255,255,255,0.12);--glass-shadow:0 2px 10px rgba(0,0,0,.5);";
  // Collects overrides for sheets in the dark appearance. Custom properties inherit, so setting
  // them on the sheet's box changes the sheet's own background and whatever inside it reads them,
  // while the window underneath keeps its values. Only the class sheet is matched: a cover placed
  // directly in the window stays at window level. Values already worked out on the root are not
  // touched. --tint is set there from --c-accentColor and inherited as a finished colour, so an
  // elevated accentColor would not change --tint inside a sheet.
  std::string elevated = ".murvi-ui.dark .sheet{";
  // One pass feeds all three blocks, which keeps light and dark holding the same set of names.
  // Adding a row to the table is therefore enough to make a colour available to the rules as
  // var(--c-...) in both appearances. The order of the rows decides only the order of the
  // declarations in the text; as long as the names differ, it has no effect on how anything is
  // drawn.
  for (const auto& p : kPalette) {
    // The first piece has to be a std::string, because adding the literal to p.name directly would
    // be adding two pointers, which does not compile. The first row gives --c-primary:#000000;
    // here. The closing semicolon matters in each round: without it the next declaration would be
    // read as part of this value, and both colours would be lost.
    light += std::string("--c-") + p.name + ":" + p.light + ";";
    // Uses the same property name as the light line, so a rule names a colour once and the class
    // on the root decides which value it gets. For accentColor the light block says #007aff and
    // this one #0a84ff, and --tint follows without a rule of its own for dark.
    dark += std::string("--c-") + p.name + ":" + p.dark + ";";
    // The test is needed because appending a null pointer to a string is undefined behaviour. A
    // skipped colour is simply inherited from the dark root, as secondary is. Backgrounds have to
    // be raised together: systemBackground in a sheet becomes #1c1c1e, which is exactly the
    // window-level secondarySystemBackground. If that one were not raised to #2c2c2e as well, a
    // text field, which is painted with it, would have the same colour as the sheet behind it and
    // vanish.
    if (p.elevatedDark) elevated += std::string("--c-") + p.name + ":" + p.elevatedDark + ";";
  }
  // Closes the block opened where light was initialised. It has to come after the loop, or the
  // palette declarations would land outside the rule and belong to no element.
  light += "}";
  // Closes the dark block first, so that the sheet rule stands beside it as a rule of its own, and
  // then closes the sheet rule. Their order is free, since one matches the root and the other a
  // box inside it, and a value set on the sheet itself beats an inherited one. If no row had an
  // elevated value, the result would be an empty rule, which is valid CSS.
  dark += "}" + elevated + "}";
  // The fixed rules depend on their order. :is() weighs as much as its most specific member, so
  // .scroll.v makes the general column rule equal in weight to the later .scroll.v>* rule, which
  // wins only by coming later; moved up, it would let scrolled children grow again. The timeline's
  // scale follows 1+0.06*(1-cos): at 25%, 1+0.06*(1-0.7071)=1.01757. Each quarter of the 12
  // seconds takes 24 steps in 3 seconds, hence eight a second. The raw string ends at the first
  // closing parenthesis followed by a double quote, so no rule may contain that pair.
  return "@font-face{font-family:'ForkAwesome';src:url('" + options.iconFontUrl +
         "') format('woff2');}" + light + dark +
         // Layout. A node that takes all the space offered along an axis carries fx
         // (horizontally) or fy (vertically); its parent box says through --gx/--gy (grow
         // along the main axis), --bx (start from nothing along a row, so that the flexible
         // siblings of a row share its free width equally, whatever their content, as the
         // platform's stacks share it) and --sx/--sy (stretch across it) what that means there, so
         // the classes work whether the parent lays out a row, a column or layers. --fs is how
         // readily a box gives way when its row is too narrow: beside a view of higher layout
         // priority (lp) the others give way a thousand times sooner. A line cut to its ellipsis
         // ends where its own writing direction ends, so a right-to-left text keeps its
         // beginning (unicode-bidi: plaintext takes the direction from the text). Layers of a
         // ZStack share one grid cell (--ga) and are positioned (--gp) so that they paint in
         // order with the filtered and translucent layers among them, also through the boxes
         // that only carry styles (display: contents). They make no stacking context: blend
         // modes would cut the backdrop of materials at it. The root contains its paint: a
         // menu is fixed to it, beside its button, so it floats over the scrolling content
         // without resizing it and never draws past the screen. The text is drawn in
         // Liberation Sans, whose letters are about as wide as the phone's own (a desktop's
         // default sans is a tenth wider, and cuts names that fit on the phone); the emoji
         // font stays behind it for what it lacks. A running animation timeline (the active
         // card's aurora) drifts its layer, drawn once, along half a sine, eight steps a
         // second: each moves it by less than half a pixel, and every step the browser
         // composes again through the shadows and materials around it.
         R"(.murvi-ui{position:relative;overflow:hidden;contain:paint;font:17px/1.25 'Liberation Sans',system-ui,-apple-system,'Helvetica Neue',sans-serif,'Noto Color Emoji';color:var(--c-primary);background:var(--c-systemBackground);--tint:var(--c-accentColor);accent-color:var(--tint);box-sizing:border-box}
.murvi-ui *{box-sizing:border-box;grid-area:var(--ga,auto);position:var(--gp,static);flex-shrink:var(--fs,1)}
.murvi-ui .window{position:absolute;inset:0;display:flex;flex-direction:column;align-items:center;justify-content:safe center;overflow:auto}
.murvi-ui .v{display:flex;flex-direction:column}.murvi-ui .h{display:flex;flex-direction:row}
.murvi-ui .z{display:grid}
.murvi-ui .layer,.murvi-ui .m,.murvi-ui .btn,.murvi-ui .tappable{display:flex;flex-direction:column;align-items:center;justify-content:center}
.murvi-ui .geo{display:flex;flex-direction:column;align-items:flex-start;justify-content:flex-start}
.murvi-ui .s,.murvi-ui .c{display:contents}
.murvi-ui :is(.v,.m,.layer,.btn,.tappable,.geo,.window,.sheet,.cover,.scroll.v,.nav,.navcontent,.pos-at)>*{--gx:0;--sx:stretch;--gy:1;--sy:auto;--gxy:1;--bx:auto;--bxy:auto;--ga:auto;--gp:static;--fs:1}
.murvi-ui :is(.h,.scroll.h,.row,.link)>*{--gx:1;--sx:auto;--gy:0;--sy:stretch;--gxy:1;--bx:0%;--bxy:0%;--ga:auto;--gp:static;--fs:1}
.murvi-ui .grid>*{--gx:0;--sx:auto;--gy:0;--sy:stretch;--jx:stretch;--gxy:0;--ga:auto;--gp:static;--fs:1}
.murvi-ui .z>*{--gx:0;--sx:auto;--gy:0;--sy:stretch;--jx:stretch;--gxy:0;--ga:1/1;--gp:relative;--fs:1}
.murvi-ui .layer.over{pointer-events:none}.murvi-ui .layer.over>*{pointer-events:auto}
.murvi-ui .scroll.v>*{--gy:0;--gxy:0}.murvi-ui .scroll.h>*{--gx:0;--gxy:0;--bx:auto;--bxy:auto}
.murvi-ui .h.lp>*{--gx:1000;--fs:1000}
.murvi-ui .fx{min-width:0}.murvi-ui .fy{min-height:0}
.murvi-ui .fx:not(.fy){flex-grow:var(--gx,0);flex-basis:var(--bx,auto);align-self:var(--sx,auto);justify-self:var(--jx,auto)}
.murvi-ui .fy:not(.fx){flex-grow:var(--gy,0);align-self:var(--sy,auto)}
.murvi-ui .fx.fy{flex-grow:var(--gxy,1);flex-basis:var(--bxy,auto);align-self:stretch;justify-self:stretch}
.murvi-ui .pos{position:relative}.murvi-ui .pos-at{position:absolute;display:flex;flex-direction:column;align-items:center;justify-content:center;transform:translate(-50%,-50%)}
.murvi-ui .t{overflow-wrap:anywhere}
.murvi-ui .clamp{display:-webkit-box;-webkit-box-orient:vertical;overflow:hidden}
.murvi-ui .clamp.hang{padding-inline-end:1em;margin-inline-end:-1em}
.murvi-ui .clamp.one-line{display:grid;grid-template-columns:minmax(0,max-content);white-space:nowrap}.murvi-ui .one-line .t{overflow:hidden;text-overflow:ellipsis;unicode-bidi:plaintext}.murvi-ui [data-minimum-scale] .clamp.one-line{display:-webkit-box;white-space:normal}
.murvi-ui .lsp .t{line-height:calc(1.25em + var(--lsp))}
:is(.murvi-ui.redacted,.redacted .murvi-ui) .privacy-sensitive *{color:transparent!important;caret-color:transparent;-webkit-text-security:none}
:is(.murvi-ui.redacted,.redacted .murvi-ui) .privacy-sensitive :is(.t,input,textarea,.field){background:var(--c-systemFill)!important;border-radius:4px}
:is(.murvi-ui.redacted,.redacted .murvi-ui) .privacy-sensitive :is(svg,img,.asset,.sym){visibility:hidden}
.murvi-ui .divider{min-height:1px;min-width:1px;background:var(--c-separator)}
.murvi-ui .lazy-gap{flex:none;align-self:stretch}.murvi-ui :is(.lazy-mark,.lazy-end){flex:none;height:0;margin:0;padding:0;border:0}
.murvi-ui .scroll{overflow:auto;display:flex;align-items:center}.murvi-ui .scroll.v{flex-direction:column}
.murvi-ui .grid{display:grid;justify-items:center;align-items:center}
.murvi-ui .sym{font-family:'ForkAwesome';font-style:normal;display:inline-block;line-height:1}
.murvi-ui .sym-fit{container-type:size;display:flex;align-items:center;justify-content:center;min-width:1em;min-height:1em;overflow:visible}
.murvi-ui .sym-fit>.sym{font-size:min(100cqh,88cqw)}.murvi-ui .sym-fit>.sym-missing{font-size:min(30cqh,12px)}
.murvi-ui .sym-missing{font-size:0.6em;border:1px dashed currentColor;border-radius:4px;padding:0 2px}
.murvi-ui .asset{display:inline-block;width:18px;height:18px;background:center/contain no-repeat}
.murvi-ui .asset.fit{width:auto;height:auto;min-width:0;min-height:0;border-radius:22%}
.murvi-ui .bitmap.fx{width:100%;height:100%}
.murvi-ui .btn{font:inherit;text-align:inherit;color:var(--tint);background:none;border:none;padding:0;cursor:pointer}
.murvi-ui .btn.style-plain,.murvi-ui .btn.style-custom{color:inherit}
.murvi-ui .btn.style-bordered{background:color-mix(in srgb,var(--tint) 15%,transparent);padding:7px 12px;border-radius:8px}
.murvi-ui .btn.style-borderedProminent{background:var(--tint);color:#fff;padding:7px 12px;border-radius:8px}
.murvi-ui .btn.style-glass{color:inherit;background:var(--glass);padding:7px 14px;border-radius:9999px;border:0.5px solid var(--glass-edge);box-shadow:var(--glass-shadow),inset 0 1px 0 rgba(255,255,255,.35);backdrop-filter:blur(12px) saturate(1.6)}
.murvi-ui .btn.style-glassProminent{color:#fff;background:linear-gradient(rgba(255,255,255,.22),rgba(255,255,255,0) 55%),var(--tint);padding:5px 14px;border-radius:9999px;box-shadow:0 2px 10px color-mix(in srgb,var(--tint) 35%,transparent),inset 0 1px 0 rgba(255,255,255,.45),inset 0 -1px 0 rgba(0,0,0,.08)}
.murvi-ui .btn:is(.style-bordered,.style-borderedProminent,.style-glass,.style-glassProminent).shape-circle{border-radius:50%;padding:0;aspect-ratio:1}
.murvi-ui .btn.style-glass.shape-circle{border:none;box-shadow:var(--glass-shadow),inset 0 0 0 0.5px var(--glass-edge),inset 0 1px 0 rgba(255,255,255,.35)}
.murvi-ui .btn:is(.style-bordered,.style-borderedProminent,.style-glass,.style-glassProminent).shape-capsule{border-radius:9999px}
.murvi-ui .btn:is(.style-bordered,.style-borderedProminent,.style-glass,.style-glassProminent).shape-roundedRectangle{border-radius:8px}
.murvi-ui .btn.role-destructive{color:var(--c-red)}
.murvi-ui .btn:disabled,.murvi-ui .disabled .btn,.murvi-ui [disabled]{opacity:0.4;cursor:default}
.murvi-ui .toggle{display:flex;align-items:center;gap:8px;justify-content:space-between}
.murvi-ui .toggle input{appearance:none;flex:none;margin:0;margin-inline-start:auto;width:51px;height:31px;border-radius:16px;background:var(--c-tertiary);position:relative;transition:background .2s}
.murvi-ui .toggle input::after{content:'';position:absolute;top:2px;left:2px;width:27px;height:27px;border-radius:50%;background:#fff;transition:left .2s}
.murvi-ui .toggle input:checked{background:var(--tint,var(--c-green))}.murvi-ui .toggle input:checked::after{left:22px}
.murvi-ui .field{font:inherit;color:inherit;background:var(--c-secondarySystemBackground);border:none;border-radius:8px;padding:8px}
.murvi-ui .stepper{align-items:center;gap:8px}
.murvi-ui .stepper>button{flex:none;width:47px;height:32px;margin:0;padding:0;border:none;font:inherit;font-size:22px;font-weight:400;line-height:32px;color:var(--c-primary);background:var(--c-tertiarySystemFill);cursor:pointer}
.murvi-ui .stepper>button:nth-last-child(2){border-radius:8px 0 0 8px}
.murvi-ui .stepper>button:last-child{border-radius:0 8px 8px 0;background-image:linear-gradient(var(--c-separator),var(--c-separator));background-size:1px 18px;background-position:left center;background-repeat:no-repeat}
.murvi-ui .datepicker{gap:8px;align-items:center}.murvi-ui .datepicker.v{align-items:stretch}
.murvi-ui .dp-header{align-items:center;gap:8px}.murvi-ui .dp-month{font-weight:600}
.murvi-ui .dp-page{font-size:22px;padding:0 8px}
.murvi-ui .dp-grid{display:grid;grid-template-columns:repeat(7,1fr);gap:4px;text-align:center}
.murvi-ui .dp-weekday{font-size:12px;font-weight:600;color:var(--c-secondary)}
.murvi-ui .dp-day{font:inherit;color:inherit;background:none;border:none;border-radius:50%;aspect-ratio:1;cursor:pointer}
.murvi-ui .dp-day.today{color:var(--tint)}.murvi-ui .dp-day.selected{background:var(--tint);color:#fff;font-weight:600}
.murvi-ui .datepicker.compact{flex-wrap:wrap}.murvi-ui .datepicker input{flex:0 1 auto;min-width:0}
.murvi-ui .datepicker input[type=date]{width:9.5em}.murvi-ui .datepicker input[type=time]{width:8.5em}
.murvi-ui.dark .datepicker,.murvi-ui.dark .search{color-scheme:dark}
.murvi-ui .dp-wheels .picker-wheel{font:inherit;color:inherit;background:var(--c-secondarySystemBackground);border:none;border-radius:8px;padding:0 4px;scrollbar-width:none}
.murvi-ui .dp-wheels{gap:4px;justify-content:center}.murvi-ui .dp-time{justify-content:flex-end}
.murvi-ui .searchable{gap:8px}.murvi-ui .search{align-self:stretch;margin:0 16px}
.murvi-ui .segmented{display:flex;background:var(--c-secondarySystemBackground);border-radius:8px;padding:2px}
.murvi-ui .segment{flex:1;font:inherit;font-size:13px;border:none;background:none;color:inherit;padding:4px;border-radius:6px}
.murvi-ui .segment.selected{background:var(--c-systemBackground);box-shadow:0 1px 3px rgba(0,0,0,.2)}
.murvi-ui .menu summary{list-style:none;cursor:pointer}.murvi-ui .menu-items{display:flex;flex-direction:column;gap:8px;padding:8px;border-radius:12px;background:var(--material);backdrop-filter:blur(18px)}
.murvi-ui .menu:not(.color-picker,.navbar .menu){anchor-scope:--menu}.murvi-ui .menu:not(.color-picker,.navbar .menu)>summary{anchor-name:--menu}
.murvi-ui .menu:not([open])>.menu-items{display:none}
.murvi-ui .menu:not(.color-picker,.navbar .menu)>.menu-items{position:fixed;z-index:30;position-anchor:--menu;position-area:bottom span-left;position-try-fallbacks:flip-block,flip-inline,flip-block flip-inline;margin:6px 0;width:max-content;min-width:200px;max-width:280px;box-shadow:0 8px 28px rgba(0,0,0,.25)}
.murvi-ui .color-picker summary{align-items:center;gap:8px}.murvi-ui .color-picker .picker-value{gap:8px;align-items:center;color:var(--c-secondary)}.murvi-ui .color-picker .menu-items{margin-top:8px;gap:2px}
.murvi-ui .swatch{flex:none;width:20px;height:20px;border-radius:50%}.murvi-ui .picker-option{font:inherit;color:inherit;background:none;border:none;padding:6px 4px;gap:8px;align-items:center;text-align:left;cursor:pointer}.murvi-ui .picker-option .checkmark{color:var(--tint);font-weight:600}
.murvi-ui .link{color:var(--tint);cursor:pointer;display:flex;align-items:center;gap:6px}.murvi-ui .link .chevron{margin-left:auto;color:var(--c-tertiary)}
.murvi-ui .inline-link{color:var(--tint);text-decoration:none}
.murvi-ui .nav{display:flex;flex-direction:column}.murvi-ui .navbar{display:flex;align-items:center;gap:8px;padding:8px 16px;min-height:44px;align-self:stretch}
.murvi-ui .navtitle{font-weight:600;flex:0 1 auto;min-width:0;text-align:center;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}.murvi-ui .navbar>.toolbar{flex:1 1 0;min-width:max-content}.murvi-ui .navbar>.toolbar.trailing{justify-content:flex-end}.murvi-ui .back{font:inherit;color:var(--tint);background:none;border:none}
.murvi-ui .navbar .menu{position:relative}.murvi-ui .navbar .menu-items{position:absolute;z-index:30;top:calc(100% + 6px);min-width:200px;max-width:280px;box-shadow:0 8px 28px rgba(0,0,0,.25)}.murvi-ui .navbar .toolbar.trailing .menu-items{right:0}.murvi-ui .navbar .toolbar:not(.trailing) .menu-items{left:0}
.murvi-ui .navbar:not(:has(.back)):has(>.toolbar.leading:empty):has(>.navtitle:empty):has(>.toolbar.trailing:empty){display:none}
.murvi-ui .toolbar{display:flex;gap:12px}.murvi-ui .navcontent{flex:1;align-self:stretch;display:flex;flex-direction:column;align-items:center;justify-content:safe center;overflow:auto}
.murvi-ui .list{display:flex;flex-direction:column;gap:20px;padding:16px;background:var(--c-systemGroupedBackground)}
.murvi-ui :is(.list,.section-body)>.row{background:var(--c-secondarySystemGroupedBackground)}.murvi-ui :is(.list,.section-body)>.row.own-background{background:none}
.murvi-ui .list>.row{border-radius:10px}.murvi-ui .section-body>.row:not(.row~.row){border-top-left-radius:10px;border-top-right-radius:10px}.murvi-ui .section-body>.row:not(:has(~.row)){border-bottom-left-radius:10px;border-bottom-right-radius:10px}
.murvi-ui .section{display:flex;flex-direction:column;gap:6px}.murvi-ui .section-header,.murvi-ui .section-footer{font-size:13px;color:var(--c-secondary);padding:0 16px}
.murvi-ui .section-header{text-transform:uppercase}
.murvi-ui .row{display:flex;align-items:center;gap:8px;padding:11px 16px;min-height:44px;position:relative}
.murvi-ui .section-body>.row+.row{border-top:0.5px solid var(--c-separator)}
.murvi-ui .row>*{flex:1}.murvi-ui .row-delete{flex:0;color:#fff;background:var(--c-red);border:none;border-radius:50%;width:22px;height:22px}
.murvi-ui .row-move-handles{flex:0;display:flex;gap:4px}
.murvi-ui .row-move{flex:0;color:var(--c-secondary);background:none;border:none;font-size:14px;width:28px;height:28px}
.murvi-ui .with-actions{position:relative}.murvi-ui .swipe-actions,.murvi-ui .context-menu{display:none}
.murvi-ui .with-actions:hover>.swipe-actions{display:flex;position:absolute;right:0;top:0;bottom:0;gap:4px}
.murvi-ui .spinner{width:20px;height:20px;border-radius:50%;border:2px solid color-mix(in srgb,var(--tinted,var(--c-secondary)) 35%,transparent);border-top-color:var(--tinted,var(--c-secondary));animation:murvi-spin 1s linear infinite}
@keyframes murvi-spin{to{transform:rotate(360deg)}}
.murvi-ui .timeline-animation>*{animation:murvi-timeline 12s infinite alternate;will-change:transform}
@keyframes murvi-timeline{0%{transform:scale(1) rotate(0deg);animation-timing-function:steps(24)}25%{transform:scale(1.01757) rotate(0.5858deg);animation-timing-function:steps(24)}50%{transform:scale(1.06) rotate(2deg);animation-timing-function:steps(24)}75%{transform:scale(1.10243) rotate(3.4142deg);animation-timing-function:steps(24)}100%{transform:scale(1.12) rotate(4deg)}}
@keyframes murvi-o0{from{opacity:var(--from-opacity)}}@keyframes murvi-o1{from{opacity:var(--from-opacity)}}
@keyframes murvi-t0{from{transform:var(--from-transform)}}@keyframes murvi-t1{from{transform:var(--from-transform)}}
@keyframes murvi-w0{from{width:var(--from-width)}}@keyframes murvi-w1{from{width:var(--from-width)}}
@keyframes murvi-h0{from{height:var(--from-height)}}@keyframes murvi-h1{from{height:var(--from-height)}}
@keyframes murvi-p0{from{left:var(--from-left);top:var(--from-top)}}@keyframes murvi-p1{from{left:var(--from-left);top:var(--from-top)}}
.murvi-ui .ring{width:100%;height:100%;transform:rotate(-90deg)}.murvi-ui .ring-track{fill:none;stroke:var(--c-tertiary);stroke-width:4}
.murvi-ui .ring-fill{fill:none;stroke:var(--tint);stroke-width:4;stroke-linecap:round}
.murvi-ui progress{width:100%;accent-color:var(--tint)}
.murvi-ui .canvas{overflow:visible;flex:none}
.murvi-ui .chart{display:grid;min-height:60px;align-self:stretch}.murvi-ui .chart-plot{width:100%;height:100%;overflow:visible;display:block}
.murvi-ui .chart .grid{stroke:var(--c-tertiary);stroke-width:0.5}.murvi-ui .chart .hit{fill:transparent;cursor:pointer}
.murvi-ui .chart-label{position:relative;align-self:start;justify-self:start;white-space:nowrap;color:var(--c-secondary);line-height:1.2}
.murvi-ui .chart-label.y{transform:translateY(-50%)}.murvi-ui .chart-label.y.trailing{padding-left:4px}.murvi-ui .chart-label.y.leading{justify-self:end;padding-right:4px}
.murvi-ui .chart-label.x{transform:translateX(-50%);padding-top:4px}.murvi-ui .chart-label.x.band{white-space:normal;text-align:center;overflow-wrap:anywhere}.murvi-ui .chart-label.x.top{padding:0 0 4px}
.murvi-ui .chart-tick{position:relative;align-self:start;justify-self:start;border:0 solid var(--c-tertiary)}.murvi-ui .chart-tick.y{width:4px;border-top-width:0.5px}.murvi-ui .chart-tick.x{height:4px;border-left-width:0.5px}
.murvi-ui .glass{border:0.5px solid var(--glass-edge);box-shadow:var(--glass-shadow),inset 0 1px 0 rgba(255,255,255,.35);backdrop-filter:blur(12px) saturate(1.6);-webkit-backdrop-filter:blur(12px) saturate(1.6)}
.murvi-ui .tappable{cursor:pointer}.murvi-ui .drag{cursor:pointer;touch-action:none}
.murvi-ui .scrim{position:absolute;inset:0;background:rgba(0,0,0,.25)}
.murvi-ui .sheet{position:absolute;left:0;right:0;bottom:0;background:var(--c-systemBackground);border-radius:12px 12px 0 0;display:flex;flex-direction:column;align-items:center;justify-content:safe center;overflow:auto;box-shadow:0 -2px 12px rgba(0,0,0,.2)}
.murvi-ui .cover{position:absolute;inset:0;background:var(--c-systemBackground);display:flex;flex-direction:column;align-items:center;justify-content:safe center;overflow:auto}
.murvi-ui .grabber{position:absolute;top:5px;left:50%;transform:translateX(-50%);width:36px;height:5px;border-radius:3px;background:var(--c-tertiary);z-index:1;cursor:grab;touch-action:none}
.murvi-ui .grabber::before{content:"";position:absolute;inset:-5px -24px -8px}
.murvi-ui .dialog{position:absolute;left:50%;top:50%;transform:translate(-50%,-50%);width:270px;border-radius:14px;background:var(--material);backdrop-filter:blur(20px);display:flex;flex-direction:column;gap:8px;padding:16px;text-align:center}
.murvi-ui .dialog.confirm{top:auto;bottom:8px;transform:translateX(-50%);width:calc(100% - 16px)}
.murvi-ui .dialog-title{font-weight:600}.murvi-ui .dialog-message{font-size:13px}
.murvi-ui .dialog-buttons{display:flex;gap:8px;justify-content:center}.murvi-ui .dialog-buttons .btn{flex:1;align-items:center;padding:8px}
.murvi-ui .share-sheet{top:auto;bottom:8px;transform:translateX(-50%);width:calc(100% - 16px);text-align:left;gap:10px}
.murvi-ui .share-header{display:flex;align-items:center;gap:12px;padding-bottom:10px;border-bottom:0.5px solid var(--c-tertiary)}
.murvi-ui .share-file{flex:none;width:36px;height:44px;border-radius:4px;background:var(--c-systemBackground);border:1px solid var(--c-tertiary)}
.murvi-ui .share-preview{flex:none;width:64px;height:64px;object-fit:contain;image-rendering:pixelated;border-radius:6px;background:#fff;border:1px solid var(--c-tertiary)}
.murvi-ui .share-header .dialog-title{font-size:15px;overflow-wrap:anywhere}.murvi-ui .share-header .dialog-message{color:var(--c-secondary)}
.murvi-ui .share-action{display:block;font:inherit;border:none;border-radius:10px;padding:12px;background:var(--c-systemBackground);color:var(--c-primary);text-align:left;text-decoration:none;cursor:pointer}
.murvi-ui .dialog-cancel{font:inherit;font-weight:600;border:none;border-radius:10px;padding:12px;background:var(--c-systemBackground);color:var(--tint)}
)";
}

}  // namespace platform::ui
