// Resolving again only the parts of the tree whose bodies read what changed.
#include "platform/ui/runtime_records.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/ui/motion.h"
#include "platform/ui/runtime.h"

namespace platform::ui {

// The nodes from `at` down to the node `id` (both included), along the nodes it lies within;
// empty when `id` is not in the tree.
bool pathTo(Node& at, const std::string& id, std::vector<Node*>& path) {
  path.push_back(&at);
  if (at.id == id) return true;
  for (auto* nodes : {&at.children, &at.attachments, &at.presentations})
    for (auto& n : *nodes)
      if (isWithin(id, n.id) && pathTo(n, id, path)) return true;
  path.pop_back();
  return false;
}

bool isPresentationOf(const Node& parent, const Node* child) {
  return !parent.presentations.empty() && child >= parent.presentations.data() &&
         child < parent.presentations.data() + parent.presentations.size();
}

// The records that read what changed, each as the part to resolve again (none inside another),
// with where it is in the tree; none when only the whole window will do.
std::optional<std::vector<Runtime::Located>> Runtime::partsToResolve() {
  std::set<std::string> ids;
  for (const auto& id : bodies_->changed) {
    // A record gone with the last evaluation read nothing shown any more.
    if (!bodies_->records.count(id)) continue;
    const Record* record = bodies_->resolvable(id);
    if (!record) return std::nullopt;
    ids.insert(record->id);
  }
  bodies_->changed.clear();
  std::vector<Located> parts;
  for (const auto& id : ids) {
    if (bodies_->inside(id, ids)) continue;
    std::vector<Node*> path;
    if (!pathTo(tree_, id, path)) return std::nullopt;
    Located part{id, path.back(), nullptr, {}};
    // What a presentation takes from its content (detents, dismissal) is taken again when a
    // part of its content changes.
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
      if (!isPresentationOf(*path[i - 1], path[i])) continue;
      auto content = bodies_->records.find(path[i + 1]->id);
      if (content == bodies_->records.end() || !content->second.presentationContent)
        return std::nullopt;
      part.presentation = path[i];
      part.presentationProps = content->second.presentationProps;
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

namespace {
// The ids of `node` and of every node below it.
void collectIds(const Node& node, std::vector<std::string>& ids) {
  ids.push_back(node.id);
  for (auto* nodes : {&node.children, &node.attachments, &node.presentations})
    for (const auto& n : *nodes) collectIds(n, ids);
}
}  // namespace

void Runtime::resolvePart(const Located& part, Pass& pass, std::vector<std::string>& owners,
                          const std::map<std::string, Json>& animatedChanges) {
  // The part is made again in place: every body around it holds other nodes from now on.
  {
    std::vector<Node*> path;
    if (pathTo(tree_, part.id, path))
      for (Node* around : path)
        if (around->made) around->made = newBodyNumber();
  }
  Record was = std::move(bodies_->records.at(part.id));
  // Only the part's own record goes: those inside it are made again as it is resolved, and a
  // component that keeps what its body made last time keeps the records inside that too.
  bodies_->records.erase(part.id);
  const std::size_t ownersBefore = owners.size();
  collectIds(*part.node, owners);
  auto enclosing = bodies_->records.find(was.enclosing);
  pass.current = enclosing != bodies_->records.end() ? &enclosing->second
                                                     : &bodies_->records[Bodies::kOutside];
  pass.presentationContent = was.presentationContent;
  pass.presentationProps = was.presentationProps;
  pass.part = part.id;
  pass.previousPart = part.node;
  pass.kept.clear();
  Node fresh = resolve(was.view, was.parentId, was.position, was.scope, pass);
  pass.part.clear();
  pass.previousPart = nullptr;
  // Set by the caller, not by resolving.
  fresh.slot = part.node->slot;
  fresh.modifierIndex = part.node->modifierIndex;
  // The state of a kept component and of what its body made is still in use, though this pass
  // read none of it.
  for (const auto& [component, body] : pass.kept) {
    auto kept = [&](const std::string& owner) {
      return owner == component || isWithin(owner, body);
    };
    owners.erase(std::remove_if(owners.begin() + static_cast<std::ptrdiff_t>(ownersBefore),
                                owners.end(), kept),
                 owners.end());
  }
  // A kept part of the tree is the one before: while motion is marked it is shown where it was
  // and left out of the new tree, then moved back.
  auto swapKept = [&](Node& now, Node& before) {
    for (const auto& [component, body] : pass.kept) {
      std::vector<Node*> inNow, inBefore;
      if (pathTo(now, component, inNow) && pathTo(before, component, inBefore))
        std::swap(inNow.back()->children, inBefore.back()->children);
    }
  };
  {
    // What moves is marked against what it replaces, under a parent both had, as in a whole
    // tree (a view that was there keeps the mark of its coming in).
    swapKept(fresh, *part.node);
    Node before, after;
    before.id = after.id = was.parentId;
    before.children.push_back(std::move(*part.node));
    after.children.push_back(std::move(fresh));
    if (markMotion(after, before, animatedChanges, moved_)) moved_ = true;
    swapKept(after.children.front(), before.children.front());
    *part.node = std::move(after.children.front());
  }
  if (part.presentation) {
    part.presentation->props = part.presentationProps;
    part.presentation->actions.erase("selectDetent");
    describePresentation(*part.presentation);
  }
}

// What the window's records read and left, in the order of the tree.
void Runtime::gather(const Record& record, Pass& pass, std::set<std::string>& lazy) {
  pass.observed.insert(record.observed.begin(), record.observed.end());
  for (const auto& [key, watch] : record.watched) pass.watched.try_emplace(key, watch);
  for (const auto& model : record.models)
    if (auto read = model.lock(); read && pass.modelsSeen.insert(read.get()).second)
      pass.models.push_back(model);
  lazy.insert(record.lazy.begin(), record.lazy.end());
  pass.minRefresh = std::min(pass.minRefresh, record.minRefresh);
  for (const auto& r : record.registrations) {
    if (r.inner.empty()) {
      pass.registrations.push_back(&r);
    } else if (auto inner = bodies_->records.find(r.inner); inner != bodies_->records.end()) {
      gather(inner->second, pass, lazy);
    }
  }
}

}  // namespace platform::ui
