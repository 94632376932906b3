#pragma once
// How the HTML renderer draws each kind of view: the drawings the view-kind table's entries
// carry (view_kind.cpp), defined in html_renderer_content.cpp. Each writes the view's own
// HTML, inside the boxes its modifiers then put around it.

namespace platform::ui::html {

struct KindSite;
using KindDrawingFunction = void (*)(KindSite&);

namespace kinds {
// stacks and layout
void verticalStack(KindSite&);
void horizontalStack(KindSite&);
void zStack(KindSite&);
void grid(KindSite&);
void lazyGap(KindSite&);
void spacer(KindSite&);
void divider(KindSite&);
void emptyView(KindSite&);
void scrollView(KindSite&);
void geometryReader(KindSite&);
// Any other view: a box of its children, named after its kind.
void container(KindSite&);
// content
void text(KindSite&);
void image(KindSite&);
void shape(KindSite&);
void color(KindSite&);
void canvasDrawing(KindSite&);
void progressView(KindSite&);
void chart(KindSite&);
// controls
void button(KindSite&);
void link(KindSite&);
void toggle(KindSite&);
void slider(KindSite&);
void stepper(KindSite&);
void field(KindSite&);
void textEditor(KindSite&);
void searchField(KindSite&);
void picker(KindSite&);
void menu(KindSite&);
void datePicker(KindSite&);
// lists and navigation
void list(KindSite&);
void section(KindSite&);
void disclosureGroup(KindSite&);
void navigationStack(KindSite&);
}  // namespace kinds

}  // namespace platform::ui::html
