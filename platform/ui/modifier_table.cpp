#include "platform/ui/modifier_table.h"

#include <string>
#include <unordered_map>

#include "platform/ui/modifier_args.h"

namespace platform::ui {

namespace {
using L = ModifierLayout;
using D = ModifierDrawing;

// Sorted by group; names are the platform's.
const std::vector<ModifierDeclaration> kTable = {
    // identity
    {"id", "value: any", L::none, D::recorded, args::value},
    {"accessibilityIdentifier", "identifier: string", L::none, D::recorded, args::name},
    // layout
    {"padding", "edges: [edge], length: number", L::insets, D::box, args::edgeLength},
    {"frame",
     "width, height, minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight: length, "
     "alignment: alignment",
     L::size, D::box, args::frame},
    {"fixedSize", "horizontal: bool, vertical: bool", L::size, D::box, args::axes},
    {"lineLimit", "lines: int | null", L::size, D::style, args::lineLimit},
    {"lineSpacing", "spacing: number", L::text, D::style, args::number},
    {"minimumScaleFactor", "factor: number", L::size, D::style, args::number},
    {"allowsTightening", "on: bool", L::text, D::recorded, args::flag},
    {"multilineTextAlignment", "alignment: text alignment", L::none, D::style, args::name},
    {"truncationMode", "mode: string", L::none, D::style, args::name},
    {"layoutPriority", "priority: number", L::size, D::style, args::number},
    {"zIndex", "z: number", L::none, D::style, args::number},
    {"offset", "x: number, y: number", L::moves, D::style, args::point},
    {"position", "x: number, y: number", L::moves, D::box, args::point},
    {"aspectRatio", "ratio: number | null, contentMode: fit | fill", L::size, D::box,
     args::aspectRatio},
    {"ignoresSafeArea", "edges: [edge]", L::insets, D::box, args::edges},
    {"safeAreaInset", "edge: edge, spacing: number, alignment: alignment; carries the inset view",
     L::carries, D::box, args::safeAreaInset},
    {"safeAreaPadding", "edges: [edge], length: number", L::insets, D::box, args::edgeLength},
    // text and style
    {"font", "style | size, weight, design: font", L::text, D::style, args::font},
    {"fontWeight", "weight: weight", L::text, D::style, args::name},
    {"fontDesign", "design: design", L::text, D::style, args::name},
    {"bold", "on: bool", L::text, D::style, args::flag},
    {"italic", "on: bool", L::text, D::style, args::flag},
    {"monospacedDigit", "", L::text, D::style, args::none},
    {"underline", "on: bool, color: color", L::none, D::style, args::underline},
    {"strikethrough", "on: bool", L::none, D::style, args::flag},
    {"kerning", "kerning: number", L::text, D::style, args::number},
    {"textCase", "case: string | null", L::text, D::style, args::optionalName},
    {"textSelection", "enabled: bool", L::none, D::recorded, args::flag},
    {"foregroundStyle", "style: shape style", L::none, D::style, args::style},
    {"tint", "color: color", L::none, D::style, args::tint},
    {"background", "style: shape style, shape: view | alignment; carries the background view",
     L::carries, D::box, args::background},
    {"overlay", "alignment: alignment; carries the overlay view", L::carries, D::box,
     args::aligned},
    {"clipShape", "shape: shape", L::none, D::box, args::shape},
    {"cornerRadius", "radius: number", L::none, D::box, args::number},
    {"shadow", "color: color, radius: number, x: number, y: number", L::none, D::style,
     args::shadow},
    {"opacity", "value: number", L::none, D::style, args::number},
    {"scaleEffect", "x: number, y: number, anchor: unit point", L::moves, D::style, args::scale},
    {"rotationEffect", "degrees: number, anchor: unit point", L::moves, D::style, args::rotation},
    {"blur", "radius: number", L::none, D::style, args::number},
    {"blendMode", "mode: blend mode", L::none, D::style, args::name},
    {"mask", "carries the mask view", L::none, D::box, args::none},
    {"brightness", "amount: number", L::none, D::style, args::number},
    {"saturation", "amount: number", L::none, D::style, args::number},
    {"grayscale", "amount: number", L::none, D::style, args::number},
    {"glassEffect", "shape: shape, tint: color, interactive: bool", L::none, D::box, args::glass},
    {"contentShape", "shape: shape", L::none, D::recorded, args::shape},
    {"preferredColorScheme", "scheme: light | dark | null", L::none, D::recorded,
     args::optionalName},
    {"drawingGroup", "", L::none, D::recorded, args::none},
    {"compositingGroup", "", L::none, D::recorded, args::none},
    // shapes and images
    {"fill", "style: shape style", L::none, D::style, args::style},
    {"stroke", "style: shape style, lineWidth: number, lineCap: string", L::none, D::style,
     args::stroke},
    {"strokeBorder", "style: shape style, lineWidth: number", L::none, D::style, args::stroke},
    {"trim", "from: number, to: number", L::none, D::style, args::trim},
    {"resizable", "", L::size, D::style, args::none},
    {"renderingMode", "mode: original | template", L::none, D::style, args::name},
    {"symbolRenderingMode", "mode: string", L::none, D::recorded, args::name},
    {"imageScale", "scale: string", L::text, D::style, args::name},
    {"interpolation", "value: string", L::none, D::recorded, args::name},
    // control styles
    {"buttonStyle", "style: string, custom: bool", L::none, D::inherited, args::buttonStyle},
    {"buttonBorderShape", "shape: string", L::none, D::recorded, args::name},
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
     D::style, args::name},
    {"scrollBounceBehavior", "behavior: string, axes: string", L::none, D::recorded,
     args::scrollBounce},
    {"listRowBackground", "carries the row's background view", L::carries, D::box, args::none},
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
     D::attached, args::search},
    // state and accessibility
    {"disabled", "on: bool", L::none, D::state, args::flag},
    {"hidden", "on: bool", L::none, D::state, args::flag},
    {"allowsHitTesting", "on: bool", L::none, D::state, args::flag},
    {"accessibilityLabel", "label: string", L::none, D::recorded, args::name},
    {"accessibilityHint", "hint: string", L::none, D::recorded, args::name},
    {"accessibilityValue", "value: string", L::none, D::recorded, args::name},
    {"accessibilityHidden", "on: bool", L::none, D::recorded, args::flag},
    {"privacySensitive", "on: bool", L::none, D::style, args::flag},
    {"accessibilityElement", "children: combine | ignore | contain", L::none, D::recorded,
     args::name},
    {"accessibilityAddTraits", "traits: string", L::none, D::recorded, args::name},
    // interaction
    {"longPressGesture", "minimumDuration: number, maximumDistance: number", L::none, D::recorded,
     args::longPress},
    {"gesture", "kind: drag, minimumDistance: number, coordinateSpace: string", L::none, D::style,
     args::drag},
    {"sensoryFeedback", "feedback: haptic, trigger: any", L::none, D::recorded, args::feedback},
    {"contextMenu", "carries the menu's items", L::none, D::attached, args::none},
    {"swipeActions", "edge: edge, allowsFullSwipe: bool; carries the buttons", L::none, D::attached,
     args::swipeActions},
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
    {"animation", "animation: animation | null, value: any", L::none, D::recorded, args::animated},
    {"transition", "transition: transition", L::none, D::recorded, args::value},
    {"contentTransition", "transition: transition", L::none, D::recorded, args::value},
    // environment
    {"environment", "key: string", L::none, D::recorded, args::name},
    {"environmentObject", "", L::none, D::recorded, args::none},
    // navigation
    {"navigationTitle", "title: string", L::none, D::attached, args::name},
    {"navigationBarTitleDisplayMode", "mode: inline | large", L::none, D::recorded, args::name},
    {"navigationBarHidden", "on: bool", L::none, D::attached, args::flag},
    {"navigationBarBackButtonHidden", "on: bool", L::none, D::recorded, args::flag},
    {"navigationSplitViewStyle", "style: string", L::none, D::recorded, args::name},
    {"toolbar", "carries the toolbar items", L::none, D::attached, args::none},
    {"navigationDestination", "presented: bool; carries the destination while presented", L::none,
     D::presented, args::flag},
    {"navigationDestinationFor", "for: type name; builds the destination of a pushed value",
     L::none, D::presented, args::name},
    {"sectionHeader", "carries the header view", L::carries, D::attached, args::none},
    {"sectionFooter", "carries the footer view", L::carries, D::attached, args::none},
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
    {"widgetAccentable", "accentable: bool", L::none, D::style, args::flag},
    {"widgetAccentedRenderingMode", "mode: string", L::none, D::style, args::name},
    {"containerBackground", "placement: string; carries the background view", L::carries, D::box,
     args::name},
    {"activityBackgroundTint", "color: color | null", L::none, D::recorded, args::optionalTint},
};

const std::unordered_map<std::string_view, const ModifierDeclaration*>& byName() {
  static const auto index = [] {
    std::unordered_map<std::string_view, const ModifierDeclaration*> m;
    for (const auto& entry : kTable) m.emplace(entry.name, &entry);
    return m;
  }();
  return index;
}
}  // namespace

const std::vector<ModifierDeclaration>& modifierTable() { return kTable; }

const ModifierDeclaration* findModifierDeclaration(std::string_view name) {
  auto it = byName().find(name);
  return it == byName().end() ? nullptr : it->second;
}

const ModifierDeclaration& modifierDeclaration(std::string_view name) {
  if (const ModifierDeclaration* entry = findModifierDeclaration(name)) return *entry;
  throw UnknownModifier("unknown modifier \"" + std::string(name) +
                        "\" (platform/ui/modifier_table.cpp lists the known ones)");
}

}  // namespace platform::ui
