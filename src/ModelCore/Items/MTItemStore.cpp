/*
 * Keeps the tree's arrangement of design items (folder, order, hidden flag, given name) as entries
 * under one label of the OCAF document, each tied to its item by key. Load merges the design's own
 * items with those entries into a Tree; Arrange flattens it for display, while most changes edit
 * nodes, mark them dirty and let Save write them back. Bodies, sketches and construction items
 * have their position in their key, so removing one renames those after it. ItemsRemoved must
 * therefore follow such a removal, or entries would describe the wrong items. Visibility may also
 * live on a body's shape, and opacity lives on the picture's own label.
 */
#include "ModelCore/Items/MTItemStore.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <set>

#include <TCollection_AsciiString.hxx>
#include <TCollection_ExtendedString.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_AsciiString.hxx>
#include <TDataStd_ByteArray.hxx>
#include <TDataStd_Integer.hxx>
#include <TDataStd_IntegerArray.hxx>
#include <TDataStd_Name.hxx>
#include <TDataStd_Real.hxx>
#include <TDataStd_RealArray.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>

#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTDesignLists.h"
#include "ModelCore/MTShapeOperations.h"
#include "ModelCore/Sketch/MTSketch.h"

namespace ModelCore::MTItemStore {

namespace {

constexpr std::int32_t kPicturesTag = 100;  // MTDesignPictures' label
// Folder ids are kept as 32-bit integers.
constexpr std::uint64_t kMaxFolderId = INT32_MAX;
// An entry's integers: parent folder, order in it, hidden, a folder's own id.
enum Field { kParent = 0, kOrder = 1, kHidden = 2, kFolder = 3, kFieldCount = 4 };

// Given no replacement character, Open CASCADE's conversion yields UTF-8, so names beyond ASCII
// survive.
std::string Utf8(const TCollection_ExtendedString& text) { return TCollection_AsciiString(text).ToCString(); }

// A search backwards from position 0 can match nowhere but at the start, so the rest of the text
// is not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// One item while a change is worked out: what the design says of it joined with what the store
// says of it.
struct Node {
  MTDesignItemRecord record;  // its key, type and default name
  std::size_t natural = 0;    // its place in the design's own order
  TDF_Label entry;            // in the store; null when it holds none
  // The largest value, so an item without a stored place sorts behind the placed ones and then by
  // its natural place.
  std::int32_t order = INT32_MAX;
  // Hiding has two sources, this flag in the entry and the visibility of the body's free shape.
  // Either one hides a body, so showing it means clearing both.
  bool flagHidden = false;
  std::optional<std::string> name;  // given
  TDF_Label shape;                  // a body's free shape
  bool shapeHidden = false;
  // Save skips a node without this mark, so a change to a stored field needs it set.
  bool dirty = false;
};

// The whole arrangement in memory. Maps hold indices into `nodes` and not pointers, since the
// vector may move when a folder is added. Folder id 0 stands for the root and has no node.
// `children` gives each folder's items in shown order and must agree with the ParentFolderID of
// the nodes it lists.
struct Tree {
  Handle(TDocStd_Document) document;
  TDF_Label store;
  std::vector<Node> nodes;
  std::map<std::string, std::size_t> byKey;
  std::map<std::uint64_t, std::size_t> folders;
  std::map<std::uint64_t, std::vector<std::size_t>> children;
  std::uint64_t nextFolder = 1;

  // The pointer is good until a node is added to the vector.
  Node* Find(const std::string& key) {
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : &nodes[found->second];
  }
  std::uint64_t ParentOf(std::size_t node) const { return nodes[node].record.ParentFolderID; }
  // Whether folder `folder` is `ancestor` or lies below it.
  bool IsWithin(std::uint64_t folder, std::uint64_t ancestor) const {
    // Climbs from parent to parent. With folder 3 in 2 and 2 in 1, asking about 3 within 1 visits
    // 3, 2, 1 and says yes. The root is within nothing, and the step limit ends the climb even if
    // the parents form a ring.
    for (std::size_t steps = 0; folder != 0 && steps <= folders.size(); ++steps) {
      if (folder == ancestor) return true;
      const auto found = folders.find(folder);
      if (found == folders.end()) return false;
      folder = ParentOf(found->second);
    }
    return false;
  }
  // The items that are not folders below a folder node (the node itself otherwise).
  void Leaves(std::size_t node, std::vector<std::size_t>& out, int depth = 0) const {
    if (nodes[node].record.Type != MTItemType::Folder) {
      out.push_back(node);
      return;
    }
    const auto found = children.find(nodes[node].record.FolderID);
    // The depth limit bounds the recursion; anything nested deeper is left out of the result.
    if (found == children.end() || depth > 1000) return;
    for (std::size_t child : found->second) Leaves(child, out, depth + 1);
  }
  // Unlike Leaves this lists the folders on the way too, each ahead of its contents, but not the
  // folder it starts from.
  void Descendants(std::uint64_t folder, std::vector<std::size_t>& out, int depth = 0) const {
    const auto found = children.find(folder);
    if (found == children.end() || depth > 1000) return;
    for (std::size_t child : found->second) {
      out.push_back(child);
      if (nodes[child].record.Type == MTItemType::Folder) Descendants(nodes[child].record.FolderID, out, depth + 1);
    }
  }
  // A folder's items were moved: each is stored at its place.
  void Reordered(std::uint64_t folder) {
    // Indexing the map creates an empty list for a folder that had none.
    auto& held = children[folder];
    for (std::size_t i = 0; i < held.size(); ++i) {
      Node& node = nodes[held[i]];
      // Places become 0, 1, 2 and so on without gaps. Each item held is marked dirty, so one move
      // also stores the places of siblings that had no entry before.
      node.order = static_cast<std::int32_t>(i);
      node.record.ParentFolderID = folder;
      node.dirty = true;
    }
  }
  // Takes the node out of its parent's list and closes the gap there. Its own ParentFolderID still
  // names the old folder until Reordered runs on the list it is put in, so a detach must be
  // followed by an insertion.
  void Detach(std::size_t node) {
    auto& held = children[ParentOf(node)];
    held.erase(std::remove(held.begin(), held.end(), node), held.end());
    Reordered(ParentOf(node));
  }
};

// Without `create` the result is a null label if the store was never written, which lets readers
// look without changing the document.
TDF_Label StoreLabel(const Handle(TDocStd_Document)& document, bool create) {
  if (document.IsNull()) return {};
  return document->Main().FindChild(kTag, create);
}

std::string DisplayName(const Node& node) { return node.name ? *node.name : node.record.Name; }

// The design's items other than its bodies, in their own order.
void AddOtherItems(const Handle(TDocStd_Document)& document, std::vector<MTDesignItemRecord>& items) {
  // A sketch's default name follows its list index, so index 2 is "Sketch 3" even if an earlier
  // label was skipped.
  for (std::int32_t i = 0; i < MTDesignSketches::Count(document); ++i) {
    // A label of the list that holds no sketch (the list's tag is shared) is none.
    if (!MTDesignLists::Read(document, MTDesignSketches::kTag, i)) continue;
    items.push_back({.BodyId = MTDesignSketches::IdOf(i), .Name = "Sketch " + std::to_string(i + 1),
                     .Type = MTItemType::SketchPlane});
  }
  // Axes and planes are numbered apart: an axis, a plane and an axis become "Axis 1", "Plane 1"
  // and "Axis 2". Their ids still come from the shared list index.
  int axes = 0, planes = 0;
  for (std::int32_t i = 0; i < MTDesignConstruction::Count(document); ++i) {
    const auto item = MTDesignConstruction::Read(document, i);
    if (!item) continue;
    const bool axis = item->kind == MTConstructionKind::Axis;
    items.push_back({.BodyId = MTDesignConstruction::IdOf(i),
                     .Name = axis ? "Axis " + std::to_string(++axes) : "Plane " + std::to_string(++planes),
                     .Type = MTItemType::ConstructionGeometry});
  }
  const TDF_Label pictures = document->Main().FindChild(kPicturesTag, Standard_False);
  if (pictures.IsNull()) return;
  int count = 0;
  for (TDF_ChildIterator it(pictures); it.More(); it.Next()) {
    // A deleted picture leaves its label behind without attributes, and this test passes over it.
    // The key uses the label's tag and the name a running count: pictures on tags 1 and 3 are
    // called "Picture 1" and "Picture 2".
    if (!it.Value().IsAttribute(TDataStd_ByteArray::GetID())) continue;
    Handle(TDataStd_Real) alpha;
    MTDesignItemRecord record{.BodyId = kPicturePrefix + std::to_string(it.Value().Tag()),
                              .Name = "Picture " + std::to_string(++count), .Type = MTItemType::Image};
    if (it.Value().FindAttribute(TDataStd_Real::GetID(), alpha))
      record.Alpha = static_cast<float>(std::clamp(alpha->Get(), 0.0, 1.0));
    items.push_back(std::move(record));
  }
}

// A body's id is its free shape's label entry, a slash and the body's index there: "0:1:1:2/3"
// gives "0:1:1:2". An id without a slash gives an empty string, which LabelOfEntry turns into a
// null label.
std::string ShapeEntryOf(const std::string& bodyId) {
  const auto slash = bodyId.rfind('/');
  return slash == std::string::npos ? std::string() : bodyId.substr(0, slash);
}

TDF_Label LabelOfEntry(const Handle(TDocStd_Document)& document, const std::string& entry) {
  TDF_Label label;
  if (!entry.empty()) TDF_Tool::Label(document->GetData(), TCollection_AsciiString(entry.c_str()), label, Standard_False);
  return label;
}

// Builds the tree in stages: nodes for the design's items, then the store's entries laid over them
// with folders added, then parents checked, and last the sorted child lists. It writes nothing to
// the document.
Tree Load(const Handle(TDocStd_Document)& document, std::vector<MTDesignItemRecord> items) {
  Tree tree;
  tree.document = document;
  tree.store = StoreLabel(document, false);
  AddOtherItems(document, items);
  for (auto& item : items) {
    // The first record of a key wins; a second node would leave byKey pointing at one of two.
    if (tree.byKey.contains(item.BodyId)) continue;
    Node node;
    node.natural = tree.nodes.size();
    if (item.Type == MTItemType::Body) {
      node.shape = LabelOfEntry(document, ShapeEntryOf(item.BodyId));
      node.shapeHidden = item.IsHidden;
    }
    node.record = std::move(item);
    // The parent comes from the store alone; whatever the record brought is cleared.
    node.record.ParentFolderID = 0;
    tree.byKey.emplace(node.record.BodyId, tree.nodes.size());
    tree.nodes.push_back(std::move(node));
  }
  std::uint64_t storedNext = 0;
  if (!tree.store.IsNull()) {
    Handle(TDataStd_Integer) next;
    if (tree.store.FindAttribute(TDataStd_Integer::GetID(), next) && next->Get() > 0)
      storedNext = static_cast<std::uint64_t>(next->Get());
    // Parents wait until all entries are read, because an item's entry may come before that of its
    // folder.
    std::map<std::size_t, std::uint64_t> storedParents;
    for (TDF_ChildIterator it(tree.store); it.More(); it.Next()) {
      Handle(TDataStd_AsciiString) keyAttribute;
      Handle(TDataStd_IntegerArray) fields;
      // Entries emptied by ItemsRemoved have no key and fall out here, as do those whose integers
      // are missing or too few.
      if (!it.Value().FindAttribute(TDataStd_AsciiString::GetID(), keyAttribute) ||
          !it.Value().FindAttribute(TDataStd_IntegerArray::GetID(), fields) || fields->Array().IsNull() ||
          fields->Length() < kFieldCount)
        continue;
      const auto field = [&](Field f) { return fields->Value(fields->Lower() + f); };
      const std::string key = keyAttribute->Get().ToCString();
      Handle(TDataStd_Name) name;
      std::optional<std::string> given;
      if (it.Value().FindAttribute(TDataStd_Name::GetID(), name)) given = Utf8(name->Get());
      std::size_t index = 0;
      if (StartsWith(key, kFolderPrefix)) {
        const std::int32_t id = field(kFolder);
        // A folder's key names its id; a repeated one is dropped.
        if (id <= 0 || key != kFolderPrefix + std::to_string(id) || tree.folders.contains(static_cast<std::uint64_t>(id)))
          continue;
        Node node;
        node.natural = tree.nodes.size();
        node.record = {.BodyId = key, .Name = "Folder " + std::to_string(id), .Type = MTItemType::Folder,
                       .FolderID = static_cast<std::uint64_t>(id)};
        index = tree.nodes.size();
        tree.folders.emplace(node.record.FolderID, index);
        tree.byKey.emplace(key, index);
        tree.nodes.push_back(std::move(node));
      } else {
        const auto found = tree.byKey.find(key);
        // Skips an entry whose item is not in the design, and a second entry for an item that
        // already has one.
        if (found == tree.byKey.end() || !tree.nodes[found->second].entry.IsNull()) continue;
        index = found->second;
      }
      Node& node = tree.nodes[index];
      node.entry = it.Value();
      node.order = field(kOrder);
      node.flagHidden = field(kHidden) != 0;
      node.name = given;
      storedParents[index] = field(kParent) > 0 ? static_cast<std::uint64_t>(field(kParent)) : 0;
    }
    // A parent that is no folder of the design puts the item in the root; so does a cycle.
    for (const auto& [index, parent] : storedParents)
      tree.nodes[index].record.ParentFolderID = tree.folders.contains(parent) ? parent : 0;
    // Walks up from each folder until the root or a repeat. If folder 1 lies in 2 and 2 in 1, the
    // walk from 1 meets 1 again and puts it in the root; the walk from 2 then ends at the root, so
    // 2 stays inside 1. The lookup by `at` holds because parents that are no folder were set to 0
    // above.
    for (const auto& [id, index] : tree.folders) {
      std::set<std::uint64_t> seen{id};
      for (std::uint64_t p = tree.ParentOf(index); p != 0; p = tree.ParentOf(tree.folders.at(p))) {
        if (!seen.insert(p).second) {
          tree.nodes[index].record.ParentFolderID = 0;
          break;
        }
      }
    }
  }
  // The next id lies above every folder present and not below the stored counter, so the id of a
  // deleted folder is not handed out again. With folders 1 and 2 and a stored 5, the next is 5.
  for (const auto& [id, index] : tree.folders) tree.nextFolder = std::max(tree.nextFolder, id + 1);
  if (storedNext <= kMaxFolderId) tree.nextFolder = std::max(tree.nextFolder, storedNext);
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) tree.children[tree.ParentOf(i)].push_back(i);
  for (auto& [folder, held] : tree.children)
    std::stable_sort(held.begin(), held.end(), [&](std::size_t a, std::size_t b) {
      const Node& x = tree.nodes[a];
      const Node& y = tree.nodes[b];
      // Equal orders, as among items never placed, fall back to the design's own order.
      return x.order != y.order ? x.order < y.order : x.natural < y.natural;
    });
  return tree;
}

// A folder's state is derived: it is hidden when every leaf below it is, so one visible leaf shows
// it. An empty folder has nothing to derive from and uses its own flag.
bool IsHidden(const Tree& tree, std::size_t index) {
  const Node& node = tree.nodes[index];
  if (node.record.Type != MTItemType::Folder) return node.flagHidden || node.shapeHidden;
  std::vector<std::size_t> leaves;
  tree.Leaves(index, leaves);
  if (leaves.empty()) return node.flagHidden;
  return std::all_of(leaves.begin(), leaves.end(), [&](std::size_t leaf) { return IsHidden(tree, leaf); });
}

// Depth first, so each folder comes directly before its contents. Names and hidden states are
// worked out on the copy, leaving the tree as loaded.
void Emit(const Tree& tree, std::uint64_t folder, std::vector<MTDesignItemRecord>& out, int depth) {
  const auto found = tree.children.find(folder);
  if (found == tree.children.end() || depth > 1000) return;
  for (std::size_t index : found->second) {
    const Node& node = tree.nodes[index];
    MTDesignItemRecord record = node.record;
    record.Name = DisplayName(node);
    record.IsHidden = IsHidden(tree, index);
    out.push_back(std::move(record));
    if (node.record.Type == MTItemType::Folder) Emit(tree, node.record.FolderID, out, depth + 1);
  }
}

// Compares first and returns if the four integers already match, so an unchanged entry is not
// written again.
void SetFields(const TDF_Label& label, const std::array<std::int32_t, kFieldCount>& values) {
  Handle(TDataStd_IntegerArray) fields;
  if (label.FindAttribute(TDataStd_IntegerArray::GetID(), fields) && !fields->Array().IsNull() &&
      fields->Length() == kFieldCount) {
    bool same = true;
    for (int f = 0; f < kFieldCount; ++f) same = same && fields->Value(fields->Lower() + f) == values[f];
    if (same) return;
  }
  // The new array has bounds 0 to 3, which is why a Field can index it directly here, while
  // readers add Lower().
  fields = TDataStd_IntegerArray::Set(label, 0, kFieldCount - 1);
  for (int f = 0; f < kFieldCount; ++f) fields->SetValue(f, values[f]);
}

// Writes what changed of the tree's items.
void Save(Tree& tree) {
  // The store's label is made on the first save, so a design that was never arranged has none.
  if (tree.store.IsNull()) tree.store = StoreLabel(tree.document, true);
  for (Node& node : tree.nodes) {
    if (!node.dirty) continue;
    node.dirty = false;
    // A first entry gets its key here; later changes of the key are made by ItemsRemoved.
    if (node.entry.IsNull()) {
      node.entry = tree.store.NewChild();
      TDataStd_AsciiString::Set(node.entry, TCollection_AsciiString(node.record.BodyId.c_str()));
    }
    SetFields(node.entry, {static_cast<std::int32_t>(node.record.ParentFolderID), node.order, node.flagHidden ? 1 : 0,
                           static_cast<std::int32_t>(node.record.FolderID)});
    Handle(TDataStd_Name) name;
    // The name attribute exists only for a given name. Without one it is removed, and the default
    // name shows again.
    const bool has = node.entry.FindAttribute(TDataStd_Name::GetID(), name);
    if (node.name && (!has || Utf8(name->Get()) != *node.name))
      TDataStd_Name::Set(node.entry, TCollection_ExtendedString(node.name->c_str(), Standard_True));
    else if (!node.name && has)
      node.entry.ForgetAttribute(TDataStd_Name::GetID());
  }
  Handle(TDataStd_Integer) next;
  // Kept on the store's own label, next to the entries, so the counter outlives the folders it
  // numbered.
  if (!tree.store.FindAttribute(TDataStd_Integer::GetID(), next) || static_cast<std::uint64_t>(next->Get()) != tree.nextFolder)
    TDataStd_Integer::Set(tree.store, static_cast<Standard_Integer>(tree.nextFolder));
}

// A change needs not know which bodies have faults.
Tree LoadAll(const Handle(TDocStd_Document)& document) {
  MTBodyChecks unchecked;
  unchecked.skip = true;
  return Load(document, BodyItemsOfDocument(document, &unchecked));
}

// The nodes of `keys`, each once; none when one is unknown or (for a folder) `target` lies
// within it.
std::optional<std::vector<std::size_t>> Movable(Tree& tree, const std::vector<std::string>& keys, std::uint64_t target) {
  // The result keeps the order of `keys`, which becomes the order in the target. A folder aimed at
  // itself is refused as well, since IsWithin counts a folder as within itself; the root as target
  // passes for any folder.
  std::vector<std::size_t> moved;
  for (const std::string& key : keys) {
    const auto found = tree.byKey.find(key);
    if (found == tree.byKey.end()) return std::nullopt;
    const Node& node = tree.nodes[found->second];
    if (node.record.Type == MTItemType::Folder && tree.IsWithin(target, node.record.FolderID)) return std::nullopt;
    if (std::find(moved.begin(), moved.end(), found->second) == moved.end()) moved.push_back(found->second);
  }
  return moved;
}

// Puts `moved` into `target` before its item at `index` (as the folder is before the move).
void Insert(Tree& tree, const std::vector<std::size_t>& moved, std::uint64_t target, std::optional<std::uint32_t> index) {
  // Moving A before index 2 in A, B, C, D: one moved item lies ahead of the place, so it becomes
  // 1; without A the list is B, C, D, and the insertion gives B, A, C, D. Without that correction
  // A would land behind C.
  auto& held = tree.children[target];
  std::size_t at = held.size();
  if (index) {
    at = std::min<std::size_t>(*index, held.size());
    // Those moved from ahead of the place leave it.
    at -= static_cast<std::size_t>(std::count_if(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(at),
                                                 [&](std::size_t n) { return std::find(moved.begin(), moved.end(), n) != moved.end(); }));
  }
  // Detaching comes before inserting because it finds the old list through the node's parent,
  // which Reordered overwrites at the end.
  for (std::size_t node : moved) tree.Detach(node);
  auto& into = tree.children[target];
  at = std::min(at, into.size());
  into.insert(into.begin() + static_cast<std::ptrdiff_t>(at), moved.begin(), moved.end());
  tree.Reordered(target);
}

// A picture of which keys lie where, in order, used to tell whether a move changed anything. Empty
// lists are dropped because merely touching a folder in the map creates one.
std::map<std::uint64_t, std::vector<std::string>> Arrangement(const Tree& tree) {
  std::map<std::uint64_t, std::vector<std::string>> keys;
  for (const auto& [folder, held] : tree.children)
    for (std::size_t node : held) keys[folder].push_back(tree.nodes[node].record.BodyId);
  std::erase_if(keys, [](const auto& entry) { return entry.second.empty(); });
  return keys;
}

std::optional<std::int32_t> IndexAfter(const std::string& key, const char* prefix) {
  return StartsWith(key, prefix) ? MTDesignLists::IndexOf(prefix, key) : std::nullopt;
}

// The key an item has once the listed items of its kind are gone; none for one that is gone.
std::optional<std::string> KeyAfterRemoval(const std::string& key, const std::set<std::string>& removed) {
  // Works on keys as they were before the removal. With sketch indices 1 and 3 removed, index 4
  // has two below it and becomes 2, while index 0 stays.
  if (removed.contains(key)) return std::nullopt;
  const auto shift = [&](std::int32_t index, const std::function<std::optional<std::int32_t>(const std::string&)>& of) {
    std::int32_t below = 0;
    for (const std::string& gone : removed)
      if (const auto i = of(gone); i && *i < index) ++below;
    return index - below;
  };
  for (const char* prefix : {MTDesignSketches::kIdPrefix, MTDesignConstruction::kIdPrefix})
    if (const auto index = IndexAfter(key, prefix))
      return MTDesignLists::IdOf(prefix, shift(*index, [prefix](const std::string& gone) { return IndexAfter(gone, prefix); }));
  const std::string shape = ShapeEntryOf(key);
  // Folder ids and picture tags do not shift when others go, so these keys stay as they are.
  if (shape.empty() || StartsWith(key, kFolderPrefix) || StartsWith(key, kPicturePrefix)) return key;
  // The later bodies of a free shape move up when one before them goes.
  const auto bodyIndex = [&shape](const std::string& id) -> std::optional<std::int32_t> {
    if (ShapeEntryOf(id) != shape) return std::nullopt;
    return MTDesignLists::IndexOf("", id.substr(shape.size() + 1));
  };
  // Only removed bodies of the same free shape count: when index 0 of a shape goes, its index 1
  // becomes 0 and bodies of other shapes keep their keys.
  const auto index = bodyIndex(key);
  return index ? shape + "/" + std::to_string(shift(*index, bodyIndex)) : key;
}

}  // namespace

// Takes the bodies from the caller and adds the other kinds through Load. The result runs from the
// root downwards, and a null document gives an empty list.
std::vector<MTDesignItemRecord> Arrange(const Handle(TDocStd_Document)& document, std::vector<MTDesignItemRecord> bodies) {
  std::vector<MTDesignItemRecord> records;
  if (document.IsNull()) return records;
  Tree tree = Load(document, std::move(bodies));
  Emit(tree, 0, records, 0);
  return records;
}

// Builds a test for asking about many ids without loading the tree. Stored flags are read once,
// now, and a shape's visibility on its first question, so make a new test after the design
// changes. An id without a slash is judged by its flag alone.
std::function<bool(const std::string&)> HiddenTest(const Handle(TDocStd_Document)& document) {
  std::set<std::string> flagged;
  if (const TDF_Label store = StoreLabel(document, false); !store.IsNull())
    for (TDF_ChildIterator it(store); it.More(); it.Next()) {
      Handle(TDataStd_AsciiString) key;
      Handle(TDataStd_IntegerArray) fields;
      if (it.Value().FindAttribute(TDataStd_AsciiString::GetID(), key) &&
          it.Value().FindAttribute(TDataStd_IntegerArray::GetID(), fields) && !fields->Array().IsNull() &&
          fields->Length() >= kFieldCount && fields->Value(fields->Lower() + kHidden) != 0)
        flagged.insert(key->Get().ToCString());
    }
  Handle(XCAFDoc_ColorTool) colors = document.IsNull() ? nullptr : XCAFDoc_DocumentTool::ColorTool(document->Main());
  // Shared, so that copies of the returned function use one cache.
  auto shapes = std::make_shared<std::map<std::string, bool>>();
  return [document, flagged = std::move(flagged), colors, shapes](const std::string& id) {
    if (flagged.contains(id)) return true;
    const std::string shape = ShapeEntryOf(id);
    if (shape.empty() || colors.IsNull()) return false;
    auto [found, fresh] = shapes->try_emplace(shape, false);
    if (fresh) {
      const TDF_Label label = LabelOfEntry(document, shape);
      found->second = !label.IsNull() && !colors->IsVisible(label);
    }
    return found->second;
  };
}

// Applies to the leaves, so hiding a folder hides what lies below it and the folder's state
// follows. Returns false when every leaf already is as asked.
bool SetHidden(const Handle(TDocStd_Document)& document, const std::string& key, bool hidden) {
  Tree tree = LoadAll(document);
  const auto found = tree.byKey.find(key);
  if (found == tree.byKey.end()) return false;
  std::vector<std::size_t> leaves;
  tree.Leaves(found->second, leaves);
  if (leaves.empty()) leaves.push_back(found->second);  // an empty folder keeps its own flag
  Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
  std::map<std::string, int> bodiesOfShape;
  for (const Node& node : tree.nodes)
    if (node.record.Type == MTItemType::Body) ++bodiesOfShape[ShapeEntryOf(node.record.BodyId)];
  bool changed = false;
  for (std::size_t leaf : leaves) {
    Node& node = tree.nodes[leaf];
    // Tested against the tree as changed so far, so a leaf sees what an earlier one did to a shape
    // they share.
    if (IsHidden(tree, leaf) == hidden) continue;
    changed = true;
    if (!node.shape.IsNull() && bodiesOfShape[ShapeEntryOf(node.record.BodyId)] == 1) {
      // The body is its shape's only one: the shape's own visibility says it.
      colors->SetVisibility(node.shape, !hidden);
      node.shapeHidden = hidden;
      // The flag must go as well, or it would keep the body hidden after its shape is shown.
      if (node.flagHidden) node.flagHidden = false, node.dirty = true;
      continue;
    }
    // Reached when showing, since a body whose shape is hidden already counts as hidden. For a
    // shape of three bodies, showing the second makes the shape visible and flags all three; the
    // line after this block then clears the second's flag.
    if (node.shapeHidden) {
      // A shape of several bodies shown for one of them: the others stay hidden by their flags.
      colors->SetVisibility(node.shape, true);
      for (Node& other : tree.nodes)
        if (other.shape == node.shape) other.shapeHidden = false, other.flagHidden = true, other.dirty = true;
    }
    node.flagHidden = hidden;
    node.dirty = true;
  }
  if (!changed) return false;
  Save(tree);
  return true;
}

bool SetName(const Handle(TDocStd_Document)& document, const std::string& key, const std::string& name) {
  if (name.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return false;
  Tree tree = LoadAll(document);
  Node* node = tree.Find(key);
  // Compares with the name shown, so entering an item's default name stores nothing and it goes on
  // following its number.
  if (!node || DisplayName(*node) == name) return false;
  node->name = name;
  node->dirty = true;
  Save(tree);
  return true;
}

bool SetAlpha(const Handle(TDocStd_Document)& document, const std::string& key, double alpha) {
  // The negated range also turns away NaN.
  if (!StartsWith(key, kPicturePrefix) || !(alpha >= 0 && alpha <= 1)) return false;
  const auto tag = MTDesignLists::IndexOf(kPicturePrefix, key);
  const TDF_Label pictures = document->Main().FindChild(kPicturesTag, Standard_False);
  if (!tag || *tag <= 0 || pictures.IsNull()) return false;
  const TDF_Label picture = pictures.FindChild(*tag, Standard_False);
  if (picture.IsNull() || !picture.IsAttribute(TDataStd_ByteArray::GetID())) return false;
  Handle(TDataStd_Real) stored;
  // Without a stored value the opacity is written whatever it is, even if it equals the default
  // shown.
  if (picture.FindAttribute(TDataStd_Real::GetID(), stored) && stored->Get() == alpha) return false;
  TDataStd_Real::Set(picture, alpha);
  return true;
}

std::optional<std::uint64_t> CreateFolder(const Handle(TDocStd_Document)& document, const std::vector<std::string>& keys,
                                          std::uint64_t target, std::uint32_t index) {
  Tree tree = LoadAll(document);
  if (target != 0 && !tree.folders.contains(target)) return std::nullopt;
  if (tree.nextFolder > kMaxFolderId) return std::nullopt;
  // The one folder it goes into is not moved into it: the new folder starts empty.
  const bool intoSelected = keys.size() == 1 && keys.front() == kFolderPrefix + std::to_string(target) && target != 0;
  const auto moved = Movable(tree, intoSelected ? std::vector<std::string>{} : keys, target);
  if (!moved) return std::nullopt;
  const std::uint64_t id = tree.nextFolder++;
  std::set<std::string> names;
  for (const auto& [folder, node] : tree.folders) names.insert(DisplayName(tree.nodes[node]));
  std::string name;
  // Takes the first free name, which need not match the id: with "Folder 1" and "Folder 3" shown,
  // the next is "Folder 2" even if its id is 4. The name is stored as given, since the default
  // would be built from the id.
  for (int n = 1; names.contains(name = "Folder " + std::to_string(n)); ++n) {
  }
  Node folder;
  folder.natural = tree.nodes.size();
  folder.record = {.BodyId = kFolderPrefix + std::to_string(id), .Name = name, .Type = MTItemType::Folder,
                   .ParentFolderID = target, .FolderID = id};
  folder.name = name;
  const std::size_t node = tree.nodes.size();
  tree.nodes.push_back(std::move(folder));
  tree.byKey.emplace(tree.nodes[node].record.BodyId, node);
  tree.folders.emplace(id, node);
  tree.children[target];
  // Placed where the first of the items was asked to go, then the items go into it.
  std::vector<std::size_t> first{node};
  // The new node joins its parent's list first, because Insert begins by detaching it from there.
  // It is placed while the chosen items are still in the list, so `index` counts the list as the
  // caller saw it.
  tree.children[target].push_back(node);
  Insert(tree, first, target, index);
  Insert(tree, *moved, id, std::nullopt);
  Save(tree);
  return id;
}

bool Move(const Handle(TDocStd_Document)& document, const std::vector<std::string>& keys, std::uint64_t target,
          std::optional<std::uint32_t> index) {
  Tree tree = LoadAll(document);
  if (keys.empty() || (target != 0 && !tree.folders.contains(target))) return false;
  const auto moved = Movable(tree, keys, target);
  if (!moved) return false;
  const auto before = Arrangement(tree);
  Insert(tree, *moved, target, index);
  // Dropping items where they already lie returns false and saves nothing.
  if (Arrangement(tree) == before) return false;
  Save(tree);
  return true;
}

// Gathers the item and everything below it, removes each kind in its own way, and last brings the
// store's keys into line.
bool Delete(const Handle(TDocStd_Document)& document, const std::string& key) {
  Tree tree = LoadAll(document);
  const auto found = tree.byKey.find(key);
  if (found == tree.byKey.end()) return false;
  std::vector<std::size_t> gone{found->second};
  // Deleting a folder deletes its contents; nothing is moved up to the parent.
  if (tree.nodes[found->second].record.Type == MTItemType::Folder)
    tree.Descendants(tree.nodes[found->second].record.FolderID, gone);
  MTDesignChange bodies;
  std::set<std::string> removed;
  std::vector<std::int32_t> sketches, construction;
  for (std::size_t index : gone) {
    const Node& node = tree.nodes[index];
    removed.insert(node.record.BodyId);
    switch (node.record.Type) {
      case MTItemType::Body: bodies.removed.push_back(node.record.BodyId); break;
      case MTItemType::SketchPlane: sketches.push_back(*MTDesignSketches::IndexOf(node.record.BodyId)); break;
      case MTItemType::ConstructionGeometry:
        construction.push_back(*MTDesignConstruction::IndexOf(node.record.BodyId));
        break;
      // The picture's label is emptied and not removed, so the other pictures keep their tags and
      // keys.
      case MTItemType::Image: {
        const auto tag = MTDesignLists::IndexOf(kPicturePrefix, node.record.BodyId);
        const TDF_Label pictures = document->Main().FindChild(kPicturesTag, Standard_False);
        if (tag && *tag > 0 && !pictures.IsNull())
          if (TDF_Label picture = pictures.FindChild(*tag, Standard_False); !picture.IsNull()) picture.ForgetAllAttributes();
        break;
      }
      case MTItemType::Folder: break;
    }
  }
  if (!bodies.Empty() && !ApplyDesignChange(document, bodies)) return false;
  // From the last, so that each index still names its item.
  std::sort(sketches.rbegin(), sketches.rend());
  std::sort(construction.rbegin(), construction.rend());
  for (std::int32_t index : sketches)
    if (!RemoveListItem(document, MTDesignSketches::kTag, index)) return false;
  for (std::int32_t index : construction)
    if (!RemoveListItem(document, MTDesignConstruction::kTag, index)) return false;
  // `removed` still holds the keys from before the deletion, which is the numbering the store's
  // entries have at this point.
  ItemsRemoved(document, removed);
  return true;
}

// Must run once per removal, with the old keys: a second run would shift the later keys again.
// Each new key is worked out from the entry's old key and the list alone, so the order of entries
// does not matter.
void ItemsRemoved(const Handle(TDocStd_Document)& document, const std::set<std::string>& removed) {
  const TDF_Label store = StoreLabel(document, false);
  if (!store.IsNull())
    for (TDF_ChildIterator it(store); it.More(); it.Next()) {
      Handle(TDataStd_AsciiString) stored;
      if (!it.Value().FindAttribute(TDataStd_AsciiString::GetID(), stored)) continue;
      const std::string was = stored->Get().ToCString();
      const auto now = KeyAfterRemoval(was, removed);
      if (!now) {
        TDF_Label entry = it.Value();
        entry.ForgetAllAttributes();
      } else if (*now != was) {
        TDataStd_AsciiString::Set(it.Value(), TCollection_AsciiString(now->c_str()));
      }
    }
}

// Applies a change of bodies and then lets new bodies join the folder of the item they were made
// from, right behind it. `shapes` receives the label entries of the added shapes and is matched to
// `added` by position.
bool ApplyChange(const Handle(TDocStd_Document)& document, const MTDesignChange& change) {
  std::vector<std::string> shapes;
  if (!ApplyDesignChange(document, change, &shapes)) return false;
  const std::set<std::string> removed(change.removed.begin(), change.removed.end());
  if (!removed.empty()) ItemsRemoved(document, removed);
  // Without a store nothing has been arranged, so new bodies keep their natural place.
  if (change.added.empty() || StoreLabel(document, false).IsNull()) return true;
  Tree tree = LoadAll(document);
  // Several bodies from one item (a pattern's copies) follow it in their order.
  std::map<std::size_t, std::size_t> placedLast;
  bool changed = false;
  for (std::size_t i = 0; i < change.added.size() && i < shapes.size(); ++i) {
    // The origin is named as before the removal, so its key is shifted first. If it was itself
    // removed, or has no entry, the new body stays where Load put it.
    const auto from = KeyAfterRemoval(change.added[i].from, removed);
    const auto origin = from ? tree.byKey.find(*from) : tree.byKey.end();
    if (origin == tree.byKey.end() || tree.nodes[origin->second].entry.IsNull()) continue;
    const std::size_t source = origin->second;
    const std::uint64_t folder = tree.ParentOf(source);
    for (std::size_t added = 0; added < tree.nodes.size(); ++added) {
      Node& node = tree.nodes[added];
      if (node.record.Type != MTItemType::Body || ShapeEntryOf(node.record.BodyId) != shapes[i]) continue;
      // Starts at the source and moves on to each body placed: the first copy goes behind the
      // original, the second behind the first copy. Placing each behind the source would reverse
      // them.
      std::size_t& after = placedLast.try_emplace(source, source).first->second;
      const auto& held = tree.children[folder];
      const auto at = static_cast<std::uint32_t>(std::find(held.begin(), held.end(), after) - held.begin() + 1);
      Insert(tree, {added}, folder, at);
      // A name given to the source body passes to the new one; a default name does not, and
      // neither does that of a sketch.
      if (tree.nodes[source].record.Type == MTItemType::Body && tree.nodes[source].name)
        node.name = tree.nodes[source].name;
      node.dirty = true;
      after = added;
      changed = true;
    }
  }
  if (changed) Save(tree);
  return true;
}

// Closes the gap by copying each later item one place up and clearing the last. With four items
// and index 1, 2 goes to 1, 3 to 2, and 3 is cleared. An item at index i lies on the label with
// tag i + 1, and an empty place moves up as an empty place.
bool RemoveListItem(const Handle(TDocStd_Document)& document, std::int32_t tag, std::int32_t index) {
  const std::int32_t count = MTDesignLists::Count(document, tag);
  if (index < 0 || index >= count) return false;
  const TDF_Label list = document->Main().FindChild(tag, Standard_False);
  for (std::int32_t i = index; i < count; ++i) {
    const auto next = i + 1 < count ? MTDesignLists::Read(document, tag, i + 1) : std::nullopt;
    if (next) {
      MTDesignLists::Write(document, tag, i, *next);
    } else {
      // Only the item's reals go: a label of the list may hold what another list keeps there.
      TDF_Label label = list.FindChild(i + 1, Standard_False);
      if (!label.IsNull()) label.ForgetAttribute(TDataStd_RealArray::GetID());
    }
  }
  return true;
}

}  // namespace ModelCore::MTItemStore
