#include "platform/ui/view_kind.h"

#include <unordered_map>

namespace platform::ui {

namespace {
using A = KindAxis;
using S = KindSize;

// Sorted by group; names are the platform's.
const std::vector<ViewKind> kKinds = {
    // stacks and layout
    {.name = "VStack", .axis = A::vertical, .stack = true, .size = S::column},
    {.name = "LazyVStack", .axis = A::vertical, .stack = true, .size = S::column},
    {.name = "HStack", .axis = A::horizontal, .stack = true, .size = S::row},
    {.name = "LazyHStack", .axis = A::horizontal, .stack = true, .size = S::row},
    {.name = "ZStack"},
    {.name = "LazyVGrid"},
    {.name = "LazyHGrid"},
    {.name = "Group", .size = S::column, .transparent = true},
    {.name = "ForEach", .size = S::column, .transparent = true},
    {.name = "LazyGap", .size = S::recorded},
    {.name = "Spacer", .size = S::nothing},
    {.name = "Divider", .size = S::line},
    {.name = "EmptyView", .size = S::nothing},
    {.name = "ScrollView", .size = S::offered},
    {.name = "ViewThatFits", .transparent = true},
    {.name = "GeometryReader", .size = S::offered, .takesWhatIsLeft = true},
    {.name = "Component", .transparent = true},
    // content
    {.name = "Text", .size = S::text},
    {.name = "Image", .size = S::symbol},
    {.name = "Label", .axis = A::horizontal, .size = S::symbol},
    {.name = "Shape", .size = S::offered},
    {.name = "Color", .size = S::offered},
    {.name = "Canvas", .size = S::offered, .transparent = true},
    {.name = "CanvasDrawing"},
    {.name = "TimelineView", .transparent = true},
    {.name = "ProgressView"},
    {.name = "Chart", .size = S::offered},
    {.name = "ChartMark"},
    // controls
    {.name = "Button", .takesTap = true},
    {.name = "Link", .takesTap = true},
    {.name = "ShareLink", .takesTap = true},
    {.name = "Toggle", .size = S::control},
    {.name = "Slider", .size = S::control},
    {.name = "Stepper"},
    {.name = "TextField", .size = S::text},
    {.name = "SecureField", .size = S::text},
    {.name = "TextEditor"},
    {.name = "SearchField"},
    {.name = "Picker"},
    {.name = "Menu"},
    {.name = "DatePicker"},
    {.name = "DatePickerMonth"},
    {.name = "CodeScanner"},
    // lists and navigation
    {.name = "List", .size = S::column},
    {.name = "Form", .size = S::column},
    {.name = "Section", .size = S::column},
    {.name = "DisclosureGroup"},
    {.name = "NavigationStack", .size = S::offered},
    {.name = "NavigationLink", .takesTap = true},
    {.name = "NavigationDestination", .transparent = true},
    {.name = "ToolbarItem", .transparent = true},
    // presentations and what they show
    {.name = "Sheet"},
    {.name = "FullScreenCover"},
    {.name = "Alert"},
    {.name = "AlertContent"},
    {.name = "ConfirmationDialog"},
    {.name = "DialogContent"},
    {.name = "FileExporter"},
    {.name = "FileExporterContent"},
};

const ViewKind kPlainContainer{.name = ""};

const std::unordered_map<std::string_view, const ViewKind*>& kindsByName() {
  static const auto index = [] {
    std::unordered_map<std::string_view, const ViewKind*> m;
    for (const auto& entry : kKinds) m.emplace(entry.name, &entry);
    return m;
  }();
  return index;
}
}  // namespace

const std::vector<ViewKind>& viewKindTable() { return kKinds; }

const ViewKind* findViewKind(std::string_view name) {
  auto it = kindsByName().find(name);
  return it == kindsByName().end() ? nullptr : it->second;
}

const ViewKind& viewKind(std::string_view name) {
  const ViewKind* entry = findViewKind(name);
  return entry ? *entry : kPlainContainer;
}

}  // namespace platform::ui
