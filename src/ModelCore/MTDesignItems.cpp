/*
 * Turns the bodies of a document into records and keeps a tree of item objects in step with them.
 * Each new set of records is matched to the existing items by key and type, so an object held by a
 * caller stays the same one while its item lives. An item's revision goes up whenever its record,
 * index or selection changes. The lists by folder are rebuilt along with the items, and the
 * selection is worked out after them, since a folder's state comes from its children. Listing,
 * looking up and selecting all go through those lists.
 */
#include "ModelCore/MTDesignItems.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include <BRepCheck_Analyzer.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TCollection_AsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>

#include "CadReading/Guarded.h"
#include "ModelCore/Items/MTItemStore.h"
#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTSelection.h"

namespace ModelCore {

namespace {

// An edge without its curve on a plane (as Boolean results leave them) has it worked out again at
// every use: by the check below, and by each later tool on the body. Stored once, in the shape.
void StoreCurvesOnPlanes(const TopoDS_Shape& shape) {
  // The result is not used: the check that follows runs whether or not the curves could be stored.
  CadReading::Guarded(false, [&] {
    for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
      const TopoDS_Face& planar = TopoDS::Face(face.Current());
      TopLoc_Location location;
      const Handle(Geom_Surface)& surface = BRep_Tool::Surface(planar, location);
      // Only planes are handled, as the call below builds curves for planar faces alone. The
      // adaptor looks through a trimmed surface, so a trimmed plane counts too.
      if (surface.IsNull() || GeomAdaptor_Surface(surface).GetType() != GeomAbs_Plane) continue;
      for (TopExp_Explorer edge(planar, TopAbs_EDGE); edge.More(); edge.Next())
        BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(edge.Current()), planar);
    }
    return true;
  });
}

// Writes into the shape although it is const: the curves are stored in the edges themselves, which
// other shapes may share.
bool HasFaults(const TopoDS_Shape& shape) {
  StoreCurvesOnPlanes(shape);
  return !BRepCheck_Analyzer(shape).IsValid();
}

}  // namespace

// `checks` decides what the fault check costs. Null checks each body anew, `skip` leaves HasFaults
// at its default, and otherwise results of the last pass are used again.
std::vector<MTDesignItemRecord> BodyItemsOfDocument(const Handle(TDocStd_Document)& document, MTBodyChecks* checks) {
  std::vector<MTDesignItemRecord> records;
  if (document.IsNull()) return records;
  decltype(MTBodyChecks::known) met;
  Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
  std::map<std::string, int> bodiesOfLabel;
  std::map<std::string, std::size_t> firstOfLabel;
  ForEachDesignBody(document, [&](const TDF_Label& label, const TopoDS_Shape& shape) {
    TCollection_AsciiString entry;
    TDF_Tool::Entry(label, entry);
    const std::string key = entry.ToCString();
    // Counts the bodies met so far under this label, so two bodies of label 0:1:1:2 get the ids
    // "0:1:1:2/0" and "0:1:1:2/1". The ids therefore depend on the order in which the bodies are
    // visited.
    const int n = bodiesOfLabel[key]++;
    MTDesignItemRecord record;
    record.BodyId = key + "/" + std::to_string(n);
    Handle(TDataStd_Name) name;
    if (label.FindAttribute(TDataStd_Name::GetID(), name)) {
      TCollection_AsciiString text(name->Get());
      record.Name = text.ToCString();
    }
    record.IsHidden = !colors.IsNull() && !colors->IsVisible(label);
    // A body without a single solid in it counts as a mesh.
    record.IsMesh = !TopExp_Explorer(shape, TopAbs_SOLID).More();
    if (!checks) {
      record.HasFaults = HasFaults(shape);
    } else if (!checks->skip) {
      // Looked up by the TShape, which leaves out the location: a body that was only moved keeps
      // its earlier result.
      const auto known = checks->known.find(shape.TShape().get());
      record.HasFaults = known != checks->known.end() ? known->second.second : HasFaults(shape);
      met.try_emplace(shape.TShape().get(), shape, record.HasFaults);
    }
    // The first body's name gets its number only once a second one turns up, so its place is
    // remembered; an index stays good while the vector grows. Three bodies of "Bracket" become
    // "Bracket 1", "Bracket 2" and "Bracket 3", while a single one stays "Bracket".
    if (n == 0) firstOfLabel[key] = records.size();
    // A shape of several bodies numbers them all.
    if (n == 1 && !records[firstOfLabel[key]].Name.empty()) records[firstOfLabel[key]].Name += " 1";
    if (n > 0 && !record.Name.empty()) record.Name += " " + std::to_string(n + 1);
    records.push_back(std::move(record));
  });
  // Bodies that left the design are forgotten.
  if (checks && !checks->skip) checks->known = std::move(met);
  // Unnamed bodies have a count of their own, apart from their place in the list: "", "Lid", ""
  // become "Body 1", "Lid", "Body 2".
  int unnamed = 0;
  for (auto& record : records)
    if (record.Name.empty()) record.Name = "Body " + std::to_string(++unnamed);
  return records;
}


std::vector<MTDesignItemRecord> ItemsOfDocument(const Handle(TDocStd_Document)& document, MTBodyChecks* checks) {
  return MTItemStore::Arrange(document, BodyItemsOfDocument(document, checks));
}

namespace {

// Each body with a part picked: a whole one is selected, one with a face, edge or vertex picked
// semi-selected.
std::unordered_map<std::string, ItemSelectionType> SelectionOf(const MTSelection& selection) {
  std::unordered_map<std::string, ItemSelectionType> types;
  for (const auto& part : selection.Parts()) {
    auto& type = types[part.BodyId];
    // The order of the parts does not matter: a whole body overrides an earlier face, and a later
    // face does not lower a body that is already Selected.
    if (part.Kind == MTBodyPartKind::Body) type = ItemSelectionType::Selected;
    else if (type == ItemSelectionType::None) type = ItemSelectionType::SemiSelected;
  }
  return types;
}

// The class follows the record's type, and SetRecords relies on that when it casts an item by its
// Type(). A type not listed here becomes a body item.
std::shared_ptr<MTTreeItem> MakeItem(MTDesignItemRecord record) {
  switch (record.Type) {
    case MTItemType::Folder: return std::make_shared<MTFolderItem>(std::move(record));
    case MTItemType::SketchPlane: return std::make_shared<MTSketchPlaneItem>(std::move(record));
    case MTItemType::ConstructionGeometry: return std::make_shared<MTConstructionGeometryItem>(std::move(record));
    case MTItemType::Image: return std::make_shared<MTImageItem>(std::move(record));
    case MTItemType::Body:
    default: return std::make_shared<MTBodyItem>(std::move(record));
  }
}

// Folders do not match by themselves; Items lists them by what they hold.
bool Matches(const MTTreeItem& item, MTItemFilter filter) {
  if (item.Type() == MTItemType::Folder) return false;
  if (filter.visibilityFilter == ItemVisibilityFilter::Visible && item.IsHidden()) return false;
  if (filter.visibilityFilter == ItemVisibilityFilter::Hidden && !item.IsHidden()) return false;
  switch (filter.typeFilter) {
    case ItemTypeFilter::All: return true;
    case ItemTypeFilter::Bodies: return item.Type() == MTItemType::Body;
    case ItemTypeFilter::ConstructionGeometries: return item.Type() == MTItemType::ConstructionGeometry;
    case ItemTypeFilter::Images: return item.Type() == MTItemType::Image;
    case ItemTypeFilter::Sketches: return item.Type() == MTItemType::SketchPlane;
  }
  return false;
}

}  // namespace

// Takes over a new set of records and returns whether anything visible changed. With equal places
// the items are updated where they stand; otherwise the list, the folder lists and the folder map
// are built again from reused and new items.
bool MTDesignItems::SetRecords(std::vector<MTDesignItemRecord> records, const MTSelection& selection) {
  // The same items in the same folders (a rename, a hidden flag): their places and the folders
  // stay, only the records change.
  const bool samePlaces =
      records.size() == _items.size() &&
      std::equal(records.begin(), records.end(), _items.begin(), [](const MTDesignItemRecord& record, const auto& item) {
        return item && item->_record.BodyId == record.BodyId && item->_record.Type == record.Type &&
               item->_record.ParentFolderID == record.ParentFolderID && item->_record.FolderID == record.FolderID;
      });
  if (samePlaces) {
    bool changed = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
      MTTreeItem& item = *_items[i];
      if (item._record != records[i]) {
        item._record = std::move(records[i]);
        ++item._revision;
        changed = true;
      }
      if (item.Type() == MTItemType::Image) {
        auto& image = static_cast<MTImageItem&>(item);
        // New records end an image's preview. That counts as a change only if the previewed alpha
        // differs from the record's, but the revision goes up in both cases.
        changed = changed || (image._preview && *image._preview != image._record.Alpha);
        if (image._preview) ++image._revision;
        image._preview.reset();
      }
    }
    // UpdateSelection stands first because it has to run each time; behind `changed ||` it would
    // be skipped.
    return UpdateSelection(selection) || changed;
  }

  // Mostly the items stay where they were: an item is looked for in its old place first, and
  // by its key only once one is not there.
  std::unordered_map<std::string, std::size_t> kept;  // old place by key
  // The key map is built at the first item that is out of place, so an update that only appends or
  // drops items at the end need not look through all the old ones for each record.
  bool keptBuilt = false;
  // Catches items dropped from the end, where the ones that remain all keep their places.
  bool changed = records.size() != _items.size();
  std::vector<std::shared_ptr<MTTreeItem>> items;
  items.reserve(records.size());
  std::map<std::uint64_t, std::vector<std::shared_ptr<MTTreeItem>>> children;
  // Points into the map above; a std::map does not move its values when further folders are added.
  std::vector<std::shared_ptr<MTTreeItem>>* siblings = nullptr;
  std::uint64_t siblingsOf = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    MTDesignItemRecord& record = records[i];
    std::shared_ptr<MTTreeItem> item;
    // A new item takes the record over: it is read from the item from then on.
    bool made = false;
    // An old place is null once its item was taken for an earlier record. From A, B, C to B, C, A:
    // B is taken from place 1, C from place 2 and A from place 0, all by key, and no item is made
    // anew.
    if (i < _items.size() && _items[i] && _items[i]->BodyId() == record.BodyId && _items[i]->Type() == record.Type) {
      item = std::move(_items[i]);
    } else {
      if (!keptBuilt) {
        for (std::size_t j = 0; j < _items.size(); ++j)
          if (_items[j]) kept.try_emplace(_items[j]->BodyId(), j);
        keptBuilt = true;
      }
      // Taken from its old place, so that a key the records repeat makes an item of its own.
      const auto found = kept.find(record.BodyId);
      // The type has to match as well, since an object cannot change its class: a key that returns
      // with another type gets a new item.
      if (found != kept.end() && _items[found->second] && _items[found->second]->Type() == record.Type) {
        item = std::move(_items[found->second]);
      } else {
        item = MakeItem(std::move(record));
        made = true;
      }
      changed = true;
    }
    // A folder's items mostly come one after another: its list is looked up once for them.
    const std::uint64_t parent = made ? item->_record.ParentFolderID : record.ParentFolderID;
    if (!siblings || siblingsOf != parent) {
      siblings = &children[parent];
      siblingsOf = parent;
    }
    // The place among the folder's children. ItemAt and Current find items by it, so it has to
    // match the lists stored below.
    const auto index = static_cast<std::uint32_t>(siblings->size());
    if (item->_index != index) {
      item->_index = index;
      ++item->_revision;
      changed = true;
    }
    // A new item is left out because its record was moved from: comparing would overwrite the
    // item's record with the emptied one. Index and record each raise the revision, so a revision
    // tells that something changed, not how much.
    if (!made && item->_record != record) {
      item->_record = std::move(record);
      ++item->_revision;
      changed = true;
    }
    if (item->Type() == MTItemType::Image) {
      const auto image = std::static_pointer_cast<MTImageItem>(item);
      changed = changed || (image->_preview && *image->_preview != image->_record.Alpha);
      if (image->_preview) ++image->_revision;
      image->_preview.reset();
    }
    siblings->push_back(item);
    items.push_back(std::move(item));
  }
  // Replaced only now, as the loop takes its items out of the old list. Items no record asked for
  // go with it, unless a caller still holds them.
  _items = std::move(items);
  _children = std::move(children);
  // A folder may have taken another id.
  _folders.clear();
  for (const auto& item : _items)
    if (item->Type() == MTItemType::Folder) _folders.emplace(item->_record.FolderID, std::static_pointer_cast<MTFolderItem>(item));
  return UpdateSelection(selection) || changed;
}

// Works out each item's selection state again and returns whether one changed. It needs the
// current folder lists, so SetRecords calls it last.
bool MTDesignItems::UpdateSelection(const MTSelection& selection) {
  bool changed = false;
  const auto picked = SelectionOf(selection);
  // Folders come ahead of what they hold: backwards, a folder's items are known before it.
  for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
    MTTreeItem& item = **it;
    ItemSelectionType type = ItemSelectionType::None;
    if (item.Type() != MTItemType::Folder) {
      if (const auto found = picked.empty() ? picked.end() : picked.find(item.BodyId()); found != picked.end())
        type = found->second;
    } else if (const auto found = _children.find(item._record.FolderID); found != _children.end() && !found->second.empty()) {
      const auto& held = found->second;
      // Children A selected and B not make the folder SemiSelected, both selected make it
      // Selected. A subfolder that is SemiSelected makes its parent so too. An empty folder does
      // not get here and stays None, where all_of would have called it Selected.
      const bool all = std::all_of(held.begin(), held.end(),
                                   [](const auto& child) { return child->_selectionType == ItemSelectionType::Selected; });
      const bool any = std::any_of(held.begin(), held.end(),
                                   [](const auto& child) { return child->_selectionType != ItemSelectionType::None; });
      type = all ? ItemSelectionType::Selected : any ? ItemSelectionType::SemiSelected : ItemSelectionType::None;
    }
    if (type != item._selectionType) {
      item._selectionType = type;
      ++item._revision;
      changed = true;
    }
  }
  return changed;
}

MTItems MTDesignItems::Items(MTItemFilter filter, std::uint64_t folderID, bool includeFolders, bool recursive) const {
  // With the default filter nothing is tested and empty folders are listed too; with any other, a
  // folder appears only if it holds a match.
  const bool everything = filter == MTItemFilter{};
  // Whether a folder holds a match, anywhere below it (the records hold no cycle; a depth bound
  // keeps a damaged answer from recursing without end).
  std::map<std::uint64_t, bool> holdsMatch;
  std::function<bool(std::uint64_t, int)> holds = [&](std::uint64_t folder, int depth) {
    if (depth > 1000) return false;
    // Each folder's answer is kept for the length of this call, so nested folders are not searched
    // again at each level.
    if (const auto known = holdsMatch.find(folder); known != holdsMatch.end()) return known->second;
    bool any = false;
    if (const auto found = _children.find(folder); found != _children.end())
      for (const auto& child : found->second)
        any = any || (child->Type() == MTItemType::Folder ? holds(child->_record.FolderID, depth + 1) : Matches(*child, filter));
    holdsMatch[folder] = any;
    return any;
  };
  MTItems items;
  std::function<void(std::uint64_t, int)> visit = [&](std::uint64_t folder, int depth) {
    const auto found = _children.find(folder);
    if (found == _children.end() || depth > 1000) return;
    for (const auto& child : found->second) {
      if (child->Type() != MTItemType::Folder) {
        if (everything || Matches(*child, filter)) items.push_back(child);
        continue;
      }
      // A folder listed as its own child is skipped, as visiting it would lead straight back here.
      if (child->_record.FolderID == folder || (!everything && !holds(child->_record.FolderID, depth + 1))) continue;
      // The folder goes in ahead of its contents. With `recursive` but without `includeFolders`,
      // the result is a flat list of the items at all levels.
      if (includeFolders) items.push_back(child);
      if (recursive) visit(child->_record.FolderID, depth + 1);
    }
  };
  visit(folderID, 0);
  return items;
}

MTItems MTDesignItems::SelectedItems() const {
  MTItems items;
  for (const auto& item : _items) {
    if (item->SelectionType() != ItemSelectionType::Selected) continue;
    const auto parent = Folder(item->ParentFolderID());
    // A selected folder stands for what it holds: with A and B both selected in folder F only F is
    // returned, with A alone only A. Looking at the direct parent is enough, because a folder is
    // Selected only when all its children are.
    if (parent && parent->SelectionType() == ItemSelectionType::Selected) continue;
    items.push_back(item);
  }
  return items;
}

std::shared_ptr<MTFolderItem> MTDesignItems::Folder(std::uint64_t folderID) const {
  const auto found = _folders.find(folderID);
  return found == _folders.end() ? nullptr : found->second;
}

std::shared_ptr<MTTreeItem> MTDesignItems::ItemAt(std::uint64_t parentFolderID, std::uint32_t index) const {
  const auto found = _children.find(parentFolderID);
  if (found == _children.end() || index >= found->second.size()) return nullptr;
  return found->second[index];
}

std::shared_ptr<MTTreeItem> MTDesignItems::Current(const std::shared_ptr<IMTItem>& item) const {
  // An item of the design is where its record and index put it; one that left it is not there
  // (another item may be, or none).
  const auto* tree = dynamic_cast<const MTTreeItem*>(item.get());
  if (!tree) return nullptr;
  // An item that left the design keeps its last folder and index, so the item found there may be a
  // different one; only the same object counts. This needs no search through the design.
  auto there = ItemAt(tree->_record.ParentFolderID, tree->_index);
  return there.get() == tree ? there : nullptr;
}

std::vector<std::shared_ptr<MTTreeItem>> MTDesignItems::Leaves(const std::shared_ptr<MTTreeItem>& item,
                                                               MTItemFilter filter) const {
  std::vector<std::shared_ptr<MTTreeItem>> leaves;
  if (!item) return leaves;
  // The filter applies to a folder's contents only; an item asked for directly is returned
  // whatever the filter says.
  if (item->Type() != MTItemType::Folder) return {item};
  for (const auto& held : Items(filter, item->_record.FolderID, true, true))
    if (held->Type() != MTItemType::Folder) leaves.push_back(std::static_pointer_cast<MTTreeItem>(held));
  return leaves;
}

// Changes the selection alone. The items' own selection states follow once UpdateSelection or
// SetRecords is given it.
void MTDesignItems::Select(const MTItems& items, MTSelection& selection, bool shouldSelect, bool isAdditive,
                           MTItemFilter filter) const {
  std::vector<MTSelectedPart> parts;
  for (const auto& item : items) {
    const auto tree = std::dynamic_pointer_cast<MTTreeItem>(item);
    if (!tree) continue;
    const auto current = Current(tree);
    // A folder still in the design is replaced by the items below it that pass the filter. An item
    // no longer there is taken by its own key, and a folder no longer there adds nothing.
    for (const auto& leaf : current ? Leaves(current, filter) : std::vector{tree})
      if (leaf->Type() != MTItemType::Folder) parts.push_back({leaf->BodyId(), MTBodyPartKind::Body, 0});
  }
  // Deselecting takes out only parts equal to the whole-item parts gathered above; the others are
  // kept in their order.
  if (!shouldSelect) {
    std::vector<MTSelectedPart> kept;
    for (const auto& part : selection.Parts())
      if (std::find(parts.begin(), parts.end(), part) == parts.end()) kept.push_back(part);
    selection.Select(std::move(kept));
    return;
  }
  // Without `isAdditive` the gathered parts are handed over as the complete selection, so no
  // matching items means an empty one.
  if (isAdditive) selection.Add(parts);
  else selection.Select(std::move(parts));
}

}  // namespace ModelCore
