/*
 * Answers what a modifier's name stands for (its arguments, its effect on layout, how it is drawn)
 * from one constant array and an index over the names in it, both computed at compile time. A
 * lookup goes from the name through the index to an entry, and modifierDeclaration is
 * findModifierDeclaration with the missing case turned into an exception. Callers receive a span,
 * pointer or reference into static data, not copies. Nothing here changes while the program runs,
 * so reads need no set-up call and no lock. Adding a modifier takes one new entry, and the index
 * follows from it.
 */
#include "platform/ui/modifier_table.h"

#include <string>

#include "platform/ui/modifier_args.h"
#include "platform/ui/name_index.h"

namespace platform::ui {

namespace {
using L = ModifierLayout;
using D = ModifierDrawing;
namespace draw = html::drawings;

// Sorted by group; names are the platform's. Made when the program is compiled: a program
// starts without building it and looks names up without hashing them.
constexpr ModifierDeclaration kTable[] = {
    // identity
    {"id", "value: any", L::none, D::recorded, args::value},
    {"accessibilityIdentifier", "identifier: string", L::none, D::marked, args::name,
     draw::accessibilityIdentifier},
    // layout
    {"padding", "edges: [edge], length: number", L::insets, D::box, args::edgeLength,
     draw::padding},
    {"frame",
     "width, height, minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight: length, "
     "alignment: alignment",
     L::size, D::box, args::frame, draw::frame},
    {"fixedSize", "horizontal: bool, vertical: bool", L::size, D::box, args::axes, draw::fixedSize},
    {"lineLimit", "lines: int | null", L::size, D::style, args::lineLimit, draw::lineLimit},
    {"lineSpacing", "spacing: number", L::text, D::style, args::number, draw::lineSpacing},
    {"minimumScaleFactor", "factor: number", L::size, D::style, args::number,
     draw::minimumScaleFactor},
    {"allowsTightening", "on: bool", L::text, D::recorded, args::flag},
    {"multilineTextAlignment", "alignment: text alignment", L::none, D::style, args::name,
     draw::multilineTextAlignment},
    // FIXME: not drawn yet; a clamped text ends in an ellipsis whatever the mode.
    {"truncationMode", "mode: string", L::none, D::recorded, args::name},
    {"layoutPriority", "priority: number", L::size, D::style, args::number, draw::layoutPriority},
    {"zIndex", "z: number", L::none, D::style, args::number, draw::zIndex},
    {"offset", "x: number, y: number", L::moves, D::style, args::point, draw::offset},
    {"position", "x: number, y: number", L::moves, D::box, args::point, draw::position},
    {"aspectRatio", "ratio: number | null, contentMode: fit | fill", L::size, D::box,
     args::aspectRatio, draw::aspectRatio},
    // FIXME: the safe area's edges are not drawn yet; the runtime reads these two for the
    // safe area it gives the content.
    {"ignoresSafeArea", "edges: [edge]", L::insets, D::recorded, args::edges},
    {"safeAreaInset", "edge: edge, spacing: number, alignment: alignment; carries the inset view",
     L::carries, D::box, args::safeAreaInset, draw::safeAreaInset},
    {"safeAreaPadding", "edges: [edge], length: number", L::insets, D::recorded, args::edgeLength},
    // text and style
    {"font", "style | size, weight, design: font", L::text, D::style, args::font, draw::font},
    {"fontWeight", "weight: weight", L::text, D::style, args::name, draw::fontWeight},
    {"fontDesign", "design: design", L::text, D::style, args::name, draw::fontDesign},
    {"bold", "on: bool", L::text, D::style, args::flag, draw::bold},
    {"italic", "on: bool", L::text, D::style, args::flag, draw::italic},
    {"monospacedDigit", "", L::text, D::style, args::none, draw::monospacedDigit},
    {"underline", "on: bool, color: color", L::none, D::style, args::underline, draw::underline},
    {"strikethrough", "on: bool", L::none, D::style, args::flag, draw::strikethrough},
    {"kerning", "kerning: number", L::text, D::style, args::number, draw::kerning},
    {"textCase", "case: string | null", L::text, D::style, args::optionalName, draw::textCase},
    {"textSelection", "enabled: bool", L::none, D::recorded, args::flag},
    {"foregroundStyle", "style: shape style", L::none, D::style, args::style,
     draw::foregroundStyle},
    {"tint", "color: color", L::none, D::style, args::tint, draw::tint},
    {"background", "style: shape style, shape: view | alignment; carries the background view",
     L::carries, D::box, args::background, draw::background},
    {"overlay", "alignment: alignment; carries the overlay view", L::carries, D::box, args::aligned,
     draw::overlay},
    {"clipShape", "shape: shape", L::none, D::box, args::shape, draw::clipShape},
    {"cornerRadius", "radius: number", L::none, D::box, args::number, draw::cornerRadius},
    {"shadow", "color: color, radius: number, x: number, y: number", L::none, D::style,
     args::shadow, draw::shadow},
    {"opacity", "value: number", L::none, D::style, args::number, draw::opacity},
    {"scaleEffect", "x: number, y: number, anchor: unit point", L::moves, D::style, args::scale,
     draw::scaleEffect},
    {"rotationEffect", "degrees: number, anchor: unit point", L::moves, D::style, args::rotation,
     draw::rotationEffect},
    {"blur", "radius: number", L::none, D::style, args::number, draw::blur},
    {"blendMode", "mode: blend mode", L::none, D::style, args::name, draw::blendMode},
    {"mask", "carries the mask view", L::none, D::box, args::none, draw::mask},
    {"brightness", "amount: number", L::none, D::style, args::number, draw::brightness},
    {"saturation", "amount: number", L::none, D::style, args::number, draw::saturation},
    {"grayscale", "amount: number", L::none, D::style, args::number, draw::grayscale},
    {"glassEffect", "shape: shape, tint: color, interactive: bool", L::none, D::box, args::glass,
     draw::glassEffect},
    {"contentShape", "shape: shape", L::none, D::recorded, args::shape},
    {"preferredColorScheme", "scheme: light | dark | null", L::none, D::recorded,
     args::optionalName},
    {"drawingGroup", "", L::none, D::recorded, args::none},
    {"compositingGroup", "", L::none, D::recorded, args::none},
    // shapes and images
    {"fill", "style: shape style", L::none, D::ofView, args::style},
    {"stroke", "style: shape style, lineWidth: number, lineCap: string", L::none, D::ofView,
     args::stroke},
    {"strokeBorder", "style: shape style, lineWidth: number", L::none, D::ofView, args::stroke},
    {"trim", "from: number, to: number", L::none, D::ofView, args::trim},
    {"resizable", "", L::size, D::ofView, args::none},
    // FIXME: not drawn yet (images keep their own colours, symbols take the text's).
    {"renderingMode", "mode: original | template", L::none, D::recorded, args::name},
    {"symbolRenderingMode", "mode: string", L::none, D::recorded, args::name},
    // FIXME: not drawn yet (a symbol takes its text's size).
    {"imageScale", "scale: string", L::text, D::recorded, args::name},
    {"interpolation", "value: string", L::none, D::recorded, args::name},
    // control styles
    {"buttonStyle", "style: string, custom: bool", L::none, D::inherited, args::buttonStyle},
    {"buttonBorderShape", "shape: automatic | capsule | circle | roundedRectangle", L::none,
     D::inherited, args::name},
    {"toggleStyle", "style: string", L::none, D::inherited, args::name},
    {"pickerStyle", "style: menu | wheel | segmented | inline", L::none, D::inherited, args::name},
    {"datePickerStyle", "style: compact | graphical | wheel", L::none, D::inherited, args::name},
    {"progressViewStyle", "style: linear | circular", L::none, D::inherited, args::name},
    {"listStyle", "style: string", L::none, D::recorded, args::name},
    {"textFieldStyle", "style: string", L::none, D::recorded, args::name},
    {"labelsHidden", "", L::none, D::inherited, args::none},
    {"controlSize", "size: string", L::none, D::recorded, args::name},
    {"scrollIndicators", "visibility: visibility", L::none, D::recorded, args::name},
    {"scrollContentBackground", "visibility: visibility", L::none, D::recorded, args::name},
    {"scrollDisabled", "on: bool", L::none, D::recorded, args::flag},
    {"scrollDismissesKeyboard", "mode: automatic | immediately | interactively | never", L::none,
     D::style, args::name, draw::scrollDismissesKeyboard},
    {"scrollBounceBehavior", "behavior: string, axes: string", L::none, D::recorded,
     args::scrollBounce},
    {"listRowBackground", "carries the row's background view", L::carries, D::box, args::none,
     draw::listRowBackground},
    {"listRowInsets", "top, leading, bottom, trailing: number", L::insets, D::recorded,
     args::insets},
    {"listRowSeparator", "visibility: visibility", L::none, D::recorded, args::name},
    {"keyboardType", "type: string", L::none, D::recorded, args::name},
    {"textContentType", "type: string", L::none, D::recorded, args::name},
    {"autocorrectionDisabled", "on: bool", L::none, D::recorded, args::flag},
    {"textInputAutocapitalization", "mode: string", L::none, D::recorded, args::name},
    {"submitLabel", "label: string", L::none, D::recorded, args::name},
    {"clearButtonMode", "mode: string", L::none, D::recorded, args::name},
    {"searchable", "prompt: string, text: string; carries the search field", L::carries,
     D::attached, args::search, draw::searchable},
    // state and accessibility
    {"disabled", "on: bool", L::none, D::state, args::flag, draw::disabled},
    {"hidden", "on: bool", L::none, D::state, args::flag, draw::hidden},
    {"allowsHitTesting", "on: bool", L::none, D::state, args::flag, draw::allowsHitTesting},
    {"accessibilityLabel", "label: string", L::none, D::marked, args::name,
     draw::accessibilityLabel},
    {"accessibilityHint", "hint: string", L::none, D::recorded, args::name},
    {"accessibilityValue", "value: string", L::none, D::recorded, args::name},
    {"accessibilityHidden", "on: bool", L::none, D::marked, args::flag, draw::accessibilityHidden},
    {"privacySensitive", "on: bool", L::none, D::style, args::flag, draw::privacySensitive},
    {"accessibilityElement", "children: combine | ignore | contain", L::none, D::recorded,
     args::name},
    {"accessibilityAddTraits", "traits: string", L::none, D::recorded, args::name},
    // interaction
    {"longPressGesture", "minimumDuration: number, maximumDistance: number", L::none, D::recorded,
     args::longPress},
    {"gesture", "kind: drag, minimumDistance: number, coordinateSpace: string", L::none, D::style,
     args::drag, draw::gesture},
    {"sensoryFeedback", "feedback: haptic, trigger: any, intensity: number?", L::none, D::marked,
     args::feedback, draw::sensoryFeedback},
    {"contextMenu", "carries the menu's items", L::none, D::attached, args::none,
     draw::contextMenu},
    {"swipeActions", "edge: edge, allowsFullSwipe: bool; carries the buttons", L::none, D::attached,
     args::swipeActions, draw::swipeActions},
    {"onSubmit", "", L::none, D::recorded, args::none},
    {"onGeometryChange", "watches: bool", L::none, D::recorded, args::flag},
    {"preference", "key: string, value: any", L::none, D::recorded, args::preference},
    {"onPreferenceChange", "key: string, default: any", L::none, D::recorded,
     args::preferenceChange},
    // lifecycle
    {"onAppear", "", L::none, D::recorded, args::none},
    {"onDisappear", "", L::none, D::recorded, args::none},
    {"onChange", "value: any, initial: bool", L::none, D::recorded, args::change},
    {"task", "key: any", L::none, D::recorded, args::value},
    {"onTimer", "interval: number", L::none, D::recorded, args::number},
    // animation
    {"animation", "animation: animation | null, value: any", L::none, D::marked, args::animated,
     draw::animation},
    {"transition", "transition: transition", L::none, D::marked, args::value, draw::transition},
    {"contentTransition", "transition: transition", L::none, D::marked, args::value,
     draw::contentTransition},
    // environment
    {"environment", "key: string", L::none, D::recorded, args::name},
    {"environmentObject", "", L::none, D::recorded, args::none},
    // navigation
    {"navigationTitle", "title: string", L::none, D::ofView, args::name},
    {"navigationBarTitleDisplayMode", "mode: inline | large", L::none, D::recorded, args::name},
    {"navigationBarHidden", "on: bool", L::none, D::ofView, args::flag},
    {"navigationBarBackButtonHidden", "on: bool", L::none, D::recorded, args::flag},
    {"navigationSplitViewStyle", "style: string", L::none, D::recorded, args::name},
    {"preferredCompactColumn", "column: sidebar | content | detail", L::none, D::recorded,
     args::name},
    {"toolbar", "carries the toolbar items", L::none, D::ofView, args::none},
    {"navigationDestination", "presented: bool; carries the destination while presented", L::none,
     D::presented, args::flag},
    {"navigationDestinationFor", "for: type name; builds the destination of a pushed value",
     L::none, D::presented, args::name},
    {"sectionHeader", "carries the header view", L::carries, D::ofView, args::none},
    {"sectionFooter", "carries the footer view", L::carries, D::ofView, args::none},
    // presentations
    {"presentation", "kind: string, presented: bool; carries the content while presented", L::none,
     D::presented, args::presentation},
    {"presentationDetents", "detents: [detent], selection: detent", L::none, D::presented,
     args::detents},
    {"presentationDragIndicator", "visibility: visibility", L::none, D::presented, args::name},
    {"presentationBackground", "style: shape style", L::none, D::presented, args::style},
    {"presentationCornerRadius", "radius: number", L::none, D::presented, args::number},
    {"interactiveDismissDisabled", "on: bool", L::none, D::presented, args::flag},
    // widgets and Live Activities
    {"widgetURL", "url: string", L::none, D::recorded, args::name},
    {"widgetAccentable", "accentable: bool", L::none, D::inherited, args::flag},
    {"widgetAccentedRenderingMode", "mode: string", L::none, D::inherited, args::name},
    // The widget's mark that its background is the container's: an accented widget leaves that
    // background to the system. The background itself is drawn by `background`.
    {"containerBackground", "placement: string; carries the background view", L::carries,
     D::recorded, args::name},
    {"activityBackgroundTint", "color: color | null", L::none, D::recorded, args::optionalTint},
};

// The table is ordered by group for its readers, not by name, so a lookup by name depends on this
// index. It is derived from kTable and therefore has to stand below it; entries can be added or
// moved between groups with no second list to update. Being constexpr, it also holds the table to
// constant expressions: an entry whose text or argument type were only known at run time would
// stop the build here instead of costing work at start-up.
constexpr auto kByName = nameIndex(kTable);
}  // namespace

// The span covers the array itself, in the order declared above: `id` comes first and
// `activityBackgroundTint` last. The array has static storage and its names are views of string
// literals, so a caller may keep the span, an entry's address or its name for as long as the
// program runs. Code that walks the entries has to expect a null `draw`: `padding` is a box and
// brings draw::padding, while `fill` is drawn by its own view, leaves the last field out and so
// gets the nullptr default from the struct.
std::span<const ModifierDeclaration> modifierTable() { return kTable; }

// The lookup for callers that can go on without an entry: an unknown name gives null instead of an
// exception, so the result must be tested before use. For a known name the pointer leads to the
// table's own entry, which is constant and is never freed, so it can be stored without owning
// anything. For example, `offset` leads to the entry with layout `moves` and drawing `style`,
// while a misspelt `ofset` gives null.
const ModifierDeclaration* findModifierDeclaration(std::string_view name) {
  // The table and the index go in together because the index describes this one array. Pairing it
  // with another table, or with a reordered copy, would break the link between a name and its
  // entry, so both stay private to this file and callers pass just the name.
  return findByName(kTable, kByName, name);
}

// The lookup for callers to whom an unknown name is an error: it either returns a valid entry or
// throws, so there is no null to test. The reference must stay valid for the whole program,
// because declared() keeps it in a function-local static and hands it out again on later calls.
// When this throws during that first call, the static stays uninitialised and the next call looks
// the name up again. UnknownModifier derives from std::invalid_argument, as WrongModifierArguments
// does, so a handler for the base type catches both.
const ModifierDeclaration& modifierDeclaration(std::string_view name) {
  // The pointer exists only inside the if, so it can't be dereferenced in the failing case. A name
  // that is found returns here before any string is built; the cost of the message falls on the
  // unknown name alone.
  if (const ModifierDeclaration* entry = findModifierDeclaration(name)) return *entry;
  // The name is copied into a std::string because a view need not end in a null character and
  // can't be joined to a literal with + directly. The exception then holds its own text and stays
  // readable after the caller's buffer is gone. For `paddin` the message begins: unknown modifier
  // "paddin". The path in the message is plain text that nothing checks, so it has to be edited by
  // hand if the table moves to another file.
  throw UnknownModifier("unknown modifier \"" + std::string(name) +
                        "\" (platform/ui/modifier_table.cpp lists the known ones)");
}

}  // namespace platform::ui
