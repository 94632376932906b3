/*
 * Maps the name of a view kind to its fixed traits: its axis and size, flags such as taking taps
 * or being transparent, and the html::kinds function that draws it. The rows and the index over
 * their names are made at compile time, so a lookup reads constant data and needs no setup call.
 * findViewKind searches through that index, and viewKind builds on it by putting a plain container
 * in place of an unknown name. Rows marked drawnByHolder, such as Sheet, name no draw function, so
 * code that draws has to look at that flag first.
 */
#include "platform/ui/view_kind.h"

#include "platform/ui/name_index.h"

namespace platform::ui {

namespace {
using A = KindAxis;
using S = KindSize;
namespace draw = html::kinds;

// Sorted by group; names are the platform's. Made when the program is compiled, as the
// modifier table is.
constexpr ViewKind kKinds[] = {
    // stacks and layout
    {.name = "VStack",
     .axis = A::vertical,
     .stack = true,
     .size = S::column,
     .draw = draw::verticalStack},
    {.name = "LazyVStack",
     .axis = A::vertical,
     .stack = true,
     .size = S::column,
     .draw = draw::verticalStack},
    {.name = "HStack",
     .axis = A::horizontal,
     .stack = true,
     .size = S::row,
     .draw = draw::horizontalStack},
    {.name = "LazyHStack",
     .axis = A::horizontal,
     .stack = true,
     .size = S::row,
     .draw = draw::horizontalStack},
    {.name = "ZStack", .draw = draw::zStack},
    {.name = "LazyVGrid", .draw = draw::grid},
    {.name = "LazyHGrid", .draw = draw::grid},
    {.name = "Group", .size = S::column, .transparent = true, .draw = draw::container},
    {.name = "ForEach", .size = S::column, .transparent = true, .draw = draw::container},
    {.name = "LazyGap", .size = S::recorded, .draw = draw::lazyGap},
    {.name = "Spacer", .size = S::nothing, .draw = draw::spacer},
    {.name = "Divider", .size = S::line, .draw = draw::divider},
    {.name = "EmptyView", .size = S::nothing, .draw = draw::emptyView},
    {.name = "ScrollView", .size = S::offered, .draw = draw::scrollView},
    {.name = "ViewThatFits", .transparent = true, .draw = draw::container},
    {.name = "GeometryReader",
     .size = S::offered,
     .takesWhatIsLeft = true,
     .draw = draw::geometryReader},
    {.name = "Component", .transparent = true, .draw = draw::container},
    // content
    {.name = "Text", .size = S::text, .draw = draw::text},
    {.name = "Image", .size = S::symbol, .draw = draw::image},
    {.name = "Label", .axis = A::horizontal, .size = S::symbol, .draw = draw::horizontalStack},
    {.name = "Shape", .size = S::offered, .draw = draw::shape},
    {.name = "Color", .size = S::offered, .draw = draw::color},
    {.name = "Canvas", .size = S::offered, .transparent = true, .draw = draw::container},
    {.name = "CanvasDrawing", .draw = draw::canvasDrawing},
    {.name = "TimelineView", .transparent = true, .draw = draw::container},
    {.name = "ProgressView", .draw = draw::progressView},
    {.name = "Chart", .size = S::offered, .draw = draw::chart},
    {.name = "ChartMark", .drawnByHolder = true},
    // controls
    {.name = "Button", .takesTap = true, .draw = draw::button},
    {.name = "Link", .takesTap = true, .draw = draw::link},
    {.name = "ShareLink", .takesTap = true, .draw = draw::link},
    {.name = "Toggle", .size = S::control, .draw = draw::toggle},
    {.name = "Slider", .size = S::control, .draw = draw::slider},
    {.name = "Stepper", .draw = draw::stepper},
    {.name = "TextField", .size = S::text, .draw = draw::field},
    {.name = "SecureField", .size = S::text, .draw = draw::field},
    {.name = "TextEditor", .draw = draw::textEditor},
    {.name = "SearchField", .draw = draw::searchField},
    {.name = "Picker", .draw = draw::picker},
    {.name = "Menu", .draw = draw::menu},
    {.name = "DatePicker", .draw = draw::datePicker},
    {.name = "DatePickerMonth", .drawnByHolder = true},
    {.name = "CodeScanner", .draw = draw::container},
    // lists and navigation
    {.name = "List", .size = S::column, .draw = draw::list},
    {.name = "Form", .size = S::column, .draw = draw::list},
    {.name = "Section", .size = S::column, .draw = draw::section},
    {.name = "DisclosureGroup", .draw = draw::disclosureGroup},
    {.name = "NavigationStack", .size = S::offered, .draw = draw::navigationStack},
    {.name = "NavigationLink", .takesTap = true, .draw = draw::link},
    {.name = "NavigationDestination", .transparent = true, .draw = draw::container},
    {.name = "ToolbarItem", .transparent = true, .draw = draw::container},
    // presentations and what they show
    {.name = "Sheet", .drawnByHolder = true},
    {.name = "FullScreenCover", .drawnByHolder = true},
    {.name = "Alert", .drawnByHolder = true},
    {.name = "AlertContent", .drawnByHolder = true},
    {.name = "ConfirmationDialog", .drawnByHolder = true},
    {.name = "DialogContent", .drawnByHolder = true},
    {.name = "FileExporter", .drawnByHolder = true},
    {.name = "FileExporterContent", .drawnByHolder = true},
};

// Stands in for names that the table does not have. It is kept outside kKinds, so viewKindTable
// does not list it, and its empty name lets a caller tell it from a real row. Fields not set here
// keep the defaults of ViewKind.
const ViewKind kPlainContainer{.name = "", .draw = draw::container};

// Built from the array itself, so a new row needs no second entry here. The index belongs to this
// array and has to be passed to findByName together with it.
constexpr auto kKindsByName = nameIndex(kKinds);
}  // namespace

// The span looks straight into the static table: nothing is copied, the rows come in table order,
// and it stays valid for the whole run.
std::span<const ViewKind> viewKindTable() { return kKinds; }

// Gives null for a name that is not in the table, so the caller must test the result. Otherwise
// the pointer leads into the static table and must not be freed.
const ViewKind* findViewKind(std::string_view name) {
  return findByName(kKinds, kKindsByName, name);
}

// For callers that need an entry whatever the name: viewKind("Divider") gives the table's row,
// while a name without a row gives kPlainContainer and is drawn as a container. Both have static
// storage, so the reference stays valid. Use findViewKind where an unknown name must be noticed.
const ViewKind& viewKind(std::string_view name) {
  const ViewKind* entry = findViewKind(name);
  return entry ? *entry : kPlainContainer;
}

}  // namespace platform::ui
