#pragma once
// How the HTML renderer draws the modifiers that draw around the view they are on: the
// drawings the modifier table's entries carry (modifier_table.cpp), defined in
// html_renderer_modifiers.cpp. Each puts a box around what is drawn inside the modifier, or
// marks that box with what the page reads. Modifiers drawn elsewhere (by the view they are on,
// by the controls inside, by a presentation) have none.

namespace platform::ui::html {

class ModifierSite;
using ModifierDrawingFunction = void (*)(ModifierSite&);

namespace drawings {
// identity
void accessibilityIdentifier(ModifierSite&);
// layout
void padding(ModifierSite&);
void frame(ModifierSite&);
void fixedSize(ModifierSite&);
void lineLimit(ModifierSite&);
void lineSpacing(ModifierSite&);
void minimumScaleFactor(ModifierSite&);
void multilineTextAlignment(ModifierSite&);
void layoutPriority(ModifierSite&);
void zIndex(ModifierSite&);
void offset(ModifierSite&);
void position(ModifierSite&);
void aspectRatio(ModifierSite&);
void safeAreaInset(ModifierSite&);
// text and style
void font(ModifierSite&);
void fontWeight(ModifierSite&);
void fontDesign(ModifierSite&);
void bold(ModifierSite&);
void italic(ModifierSite&);
void monospacedDigit(ModifierSite&);
void underline(ModifierSite&);
void strikethrough(ModifierSite&);
void kerning(ModifierSite&);
void textCase(ModifierSite&);
void foregroundStyle(ModifierSite&);
void tint(ModifierSite&);
void background(ModifierSite&);
void overlay(ModifierSite&);
void clipShape(ModifierSite&);
void cornerRadius(ModifierSite&);
void shadow(ModifierSite&);
void opacity(ModifierSite&);
void scaleEffect(ModifierSite&);
void rotationEffect(ModifierSite&);
void blur(ModifierSite&);
void blendMode(ModifierSite&);
void mask(ModifierSite&);
void brightness(ModifierSite&);
void saturation(ModifierSite&);
void grayscale(ModifierSite&);
void glassEffect(ModifierSite&);
// control styles
void scrollDismissesKeyboard(ModifierSite&);
void listRowBackground(ModifierSite&);
void searchable(ModifierSite&);
// state and accessibility
void disabled(ModifierSite&);
void hidden(ModifierSite&);
void allowsHitTesting(ModifierSite&);
void accessibilityLabel(ModifierSite&);
void accessibilityHidden(ModifierSite&);
void privacySensitive(ModifierSite&);
// interaction
void gesture(ModifierSite&);
void sensoryFeedback(ModifierSite&);
void contextMenu(ModifierSite&);
void swipeActions(ModifierSite&);
// animation
void animation(ModifierSite&);
void transition(ModifierSite&);
void contentTransition(ModifierSite&);
}  // namespace drawings

}  // namespace platform::ui::html
