#include "platform/ui/html_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/foundation/data.h"
#include "platform/ui/html_writer.h"

namespace platform::ui {

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  html::appendEscaped(out, text);
  return out;
}

namespace html {

void appendEscaped(std::string& out, std::string_view text) {
  // Copied in stretches between the characters that need escaping: most texts and every node
  // id have none, and each node's id is written into the page at least once per frame.
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (unsigned char c : std::string_view("&<>\"'")) escaped[c] = true;
    return escaped;
  }();
  std::size_t from = 0;
  std::size_t i = 0;
  // Eight characters at a time while none of them needs escaping (ids are long and plain).
  auto plainWord = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto has = [&](unsigned char c) {
      const std::uint64_t x = word ^ (ones * c);
      return (x - ones) & ~x & highs;
    };
    return !(has('&') | has('<') | has('>') | has('"') | has('\''));
  };
  for (; i < text.size(); ++i) {
    while (i + 8 <= text.size() && plainWord(i)) i += 8;
    if (i >= text.size()) break;
    if (!kEscaped[static_cast<unsigned char>(text[i])]) continue;
    std::string_view entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      default:
        entity = "&#39;";
        break;
    }
    out.append(text, from, i - from);
    out += entity;
    from = i + 1;
  }
  out.append(text, from, std::string_view::npos);
}

}  // namespace html

bool isAssetName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '+' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

std::string assetAddressPart(const std::string& name) {
  std::string out;
  for (char c : name) out += c == ' ' ? std::string("%20") : std::string(1, c);
  return out;
}

namespace html {

void HtmlBuffer::insert(std::size_t mark, std::initializer_list<std::string_view> parts) {
  // Nothing written since the mark: the text simply comes next.
  if (mark == text_.size()) {
    for (std::string_view part : parts) text_ += part;
    return;
  }
  std::string& inserted = work_.inserted;
  const std::size_t from = inserted.size();
  for (std::string_view part : parts) inserted += part;
  if (inserted.size() > from) work_.insertions.push_back({mark, from, inserted.size() - from, 0});
}

HtmlBuffer::HtmlBuffer(Spare& spare) : work_(std::move(spare)), spare_(&spare) {
  work_.inserted.clear();
  work_.insertions.clear();
  text_.reserve(work_.length);
}

std::string HtmlBuffer::take() {
  // The tags come in the order their boxes closed, inner ones first; the page needs each before
  // the tags inside its box, which are the ones put at or after its place since the box began.
  auto& insertions = work_.insertions;
  auto& runs = work_.runs;
  runs.clear();
  for (std::size_t i = 0; i < insertions.size(); ++i) {
    Run run{i, i, insertions[i].at};
    std::size_t inside = runs.size();
    while (inside > 0 && runs[inside - 1].at >= run.at) --inside;
    for (std::size_t r = inside; r < runs.size(); ++r) {
      insertions[run.last].next = runs[r].first;
      run.last = runs[r].last;
    }
    runs.resize(inside);
    runs.push_back(run);
  }
  auto& order = work_.order;
  order.clear();
  for (const Run& run : runs)
    for (std::size_t i = run.first;; i = insertions[i].next) {
      order.push_back(i);
      if (i == run.last) break;
    }
  // Joined in place from the end: each stretch of text moves up by the length of what is
  // put before it.
  std::size_t end = text_.size();
  text_.resize(text_.size() + work_.inserted.size());
  std::size_t to = text_.size();
  for (auto o = order.rbegin(); o != order.rend(); ++o) {
    const Insertion& i = insertions[*o];
    to -= end - i.at;
    std::memmove(text_.data() + to, text_.data() + i.at, end - i.at);
    to -= i.length;
    std::memcpy(text_.data() + to, work_.inserted.data() + i.from, i.length);
    end = i.at;
  }
  work_.length = text_.size();
  if (spare_) *spare_ = std::move(work_);
  return std::move(text_);
}

namespace {

double detentHeight(const Json& detent, double windowHeight) {
  // The large detent leaves the status bar's strip of the screen above the sheet; no detent is
  // taller than it.
  const double large = windowHeight - 44;
  const std::string kind = detent.value("kind", "large");
  if (kind == "medium") return windowHeight / 2;
  if (kind == "height") return std::min(detent.value("value", 300.0), large);
  if (kind == "fraction") return std::min(detent.value("value", 0.5) * windowHeight, large);
  return large;
}

}  // namespace

void Writer::collectPresentations(const Node& n, std::vector<const Node*>& out) {
  for (const auto& p : n.presentations) out.push_back(&p);
  for (const auto& c : n.children) collectPresentations(c, out);
  for (const auto& a : n.attachments) collectPresentations(a, out);
  for (const auto& p : n.presentations) collectPresentations(p, out);
}

std::string Writer::presentation(const Node& p) {
  std::string kind = p.kind;
  std::string attrs = " data-node=\"" + escapeHtml(p.id) + "\"";
  const Node* content = p.children.empty() ? nullptr : &p.children[0];
  if (kind == "Alert" || kind == "ConfirmationDialog") {
    std::string out = "<div class=\"scrim\"></div><div class=\"dialog " +
                      std::string(kind == "Alert" ? "alert" : "confirm") + "\"" + attrs +
                      " role=\"alertdialog\">";
    if (content) {
      out +=
          "<div class=\"dialog-title\">" + escapeHtml(content->props.value("title", "")) + "</div>";
      if (content->props.contains("message"))
        out += "<div class=\"dialog-message\">" + escapeHtml(content->props.value("message", "")) +
               "</div>";
      std::string fields, buttons;
      for (const auto& c : content->children)
        (c.kind == "Button" ? buttons : fields) += node(c, Inherited{"dialog"});
      out += fields + "<div class=\"dialog-buttons\">" + buttons + "</div>";
    }
    if (kind == "ConfirmationDialog")
      out += "<button class=\"dialog-cancel\" data-node=\"" + escapeHtml(p.id) +
             "\" data-action=\"dismiss\">Cancel</button>";
    return out + "</div>";
  }
  if (kind == "FileExporter" && content) {
    // The phone's share sheet for the file: its preview (the image itself, for an image), its
    // title and size, a link that downloads it, and saving it to Files. Either way the export
    // is done; only Cancel leaves it undone.
    const std::string name = content->props.value("defaultFilename", "");
    const std::string filename = content->props.value("filename", name);
    const std::string title = content->props.value("title", filename);
    const std::string mediaType =
        content->props.value("mediaType", std::string("application/octet-stream"));
    const std::string href =
        "data:" + escapeHtml(mediaType) + ";base64," + content->props.value("data", "");
    const std::string value = escapeHtml(Json(name).dump());
    const std::string target =
        "data-node=\"" + escapeHtml(content->id) + "\" data-action=\"export\"";
    const auto bytes = static_cast<long>(content->props.value("byteCount", 0.0));
    const std::string size = bytes < 1000 ? std::to_string(bytes) + " bytes"
                                          : std::to_string((bytes + 500) / 1000) + " KB";
    const std::string preview = mediaType.rfind("image/", 0) == 0
                                    ? "<img class=\"share-preview\" alt=\"" + escapeHtml(filename) +
                                          "\" src=\"" + href + "\">"
                                    : "<span class=\"share-file\" aria-hidden=\"true\"></span>";
    return "<div class=\"scrim\"></div><div class=\"dialog exporter share-sheet\"" + attrs +
           " role=\"dialog\" aria-label=\"Share\"><div class=\"share-header\">" + preview +
           "<div><div class=\"dialog-title\">" + escapeHtml(title) +
           "</div><div class=\"dialog-message\">" + escapeHtml(size) +
           "</div></div></div><a class=\"share-action\" " + target + " data-value=\"" + value +
           "\" download=\"" + escapeHtml(filename) + "\" href=\"" + href +
           "\">Download</a><button class=\"share-action\" " + target + " data-value=\"" + value +
           "\">Save to Files</button><button class=\"dialog-cancel\" " + target +
           ">Cancel</button></div>";
  }
  if (kind != "Sheet") {
    std::string out = "<div class=\"scrim\"></div><div class=\"cover\"" + attrs + ">";
    if (content) out += node(*content, Inherited{});
    return out + "</div>";
  }
  // The page moves the sheet between its detents: it gets each detent's height to snap to,
  // and the grabber's tap goes on to the next taller one (from the tallest back to the
  // shortest). The program draws the one chosen.
  const Json detents = p.props.value("detents", Json::array());
  const double window = options_.window.height;
  std::vector<double> heights;
  for (const auto& d : detents) heights.push_back(detentHeight(d, window));
  Json selected = p.props.contains("selectedDetent") ? p.props.json("selectedDetent")
                  : !detents.empty()                 ? detents[0]
                                                     : Json{{"kind", "large"}};
  const double height = detentHeight(selected, window);
  std::string heightList;
  for (double h : heights) heightList += (heightList.empty() ? "" : ",") + num(h);
  std::string out =
      "<div class=\"scrim\"></div><div class=\"sheet\"" + attrs + " style=\"height:" + px(height) +
      ";\" data-detents=\"" + escapeHtml(detents.dump()) + "\" data-detent-heights=\"[" +
      heightList + "]\"" +
      (p.props.value("interactiveDismissDisabled", false) ? "" : " data-dismissable") + ">";
  if (p.props.value("dragIndicator", "") == "visible") {
    std::string tap = " data-action=\"dismiss\"";
    if (heights.size() > 1) {
      std::size_t next = 0;  // the shortest, when none is taller than the one shown
      for (std::size_t i = 1; i < heights.size(); ++i)
        if (heights[i] < heights[next]) next = i;
      for (std::size_t i = 0; i < heights.size(); ++i)
        if (heights[i] > height && (heights[next] <= height || heights[i] < heights[next]))
          next = i;
      tap = " data-action=\"selectDetent\" data-value=\"" + escapeHtml(detents[next].dump()) + "\"";
    }
    out += "<div class=\"grabber\" data-node=\"" + escapeHtml(p.id) + "\"" + tap + "></div>";
  }
  if (content) out += node(*content, Inherited{});
  return out + "</div>";
}

}  // namespace html

using html::Inherited;
using html::px;
using html::Writer;

HtmlRenderCache::HtmlRenderCache() : entries_(std::make_unique<Entries>()) {}
HtmlRenderCache::~HtmlRenderCache() = default;

void HtmlRenderCache::forget(const std::string& nodeId) { entries_->byNode.erase(nodeId); }

void HtmlRenderCache::clear() {
  entries_->byNode.clear();
  entries_->large.clear();
  entries_->options.reset();
}

std::size_t HtmlRenderCache::drawnNodes() const { return entries_->drawn; }

std::size_t HtmlRenderCache::size() const { return entries_->byNode.size(); }

std::string HtmlRenderer::render(const Node& root) const { return render(root, nullptr); }

std::string HtmlRenderer::render(const Node& root, HtmlRenderCache& cache) const {
  auto& entries = *cache.entries_;
  if (entries.options != options_) {
    entries.byNode.clear();
    entries.large.clear();
    entries.options = options_;
  }
  entries.drawn = 0;
  return render(root, &entries);
}

std::string HtmlRenderer::render(const Node& root, HtmlRenderCache::Entries* cache) const {
  Writer w(options_, cache);
  // Kept by each thread that renders: frames follow one another on the thread that draws them.
  thread_local html::HtmlBuffer::Spare spare;
  html::HtmlBuffer out(spare);
  out.append("<div class=\"murvi-ui " + toString(options_.scheme) +
             (options_.redacted ? " redacted" : "") +
             "\" style=\"width:" + px(options_.window.width) +
             ";height:" + px(options_.window.height) + "\"><div class=\"window\">");
  if (options_.widgetAccent) out.append(w.accentFilters());
  w.node(out, root, Inherited{});
  out.append("</div>");
  std::vector<const Node*> presented;
  w.collectPresentations(root, presented);
  for (const Node* p : presented) out.append(w.presentation(*p));
  out.append("</div>");
  return out.take();
}

std::string HtmlRenderer::document(const Node& root, const std::string& title) const {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
         "</title><style>" + stylesheet(options_) + "</style></head><body>" + render(root) +
         "</body></html>";
}

std::string cssColorText(const foundation::Json& color) { return html::cssColor(color); }

}  // namespace platform::ui
