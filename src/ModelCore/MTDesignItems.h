#pragma once
// The model tree's items of the open design: its bodies, sketch planes, construction geometry,
// pictures and folders, as the design's item store (Items/MTItemStore) arranges them.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unordered_map>
#include <utility>

#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>

#include "ModelCore/IMTItem.h"

namespace ModelCore {

class MTSelection;

// One item as the tree lists it; taken on the worker, from the document.
struct MTDesignItemRecord {
  std::string BodyId;  // the item's key: a body's id as BodiesOfDocument names it, "sketch:2", "folder:3"...
  std::string Name;
  bool IsHidden = false;
  bool HasFaults = false;
  bool IsMesh = false;
  MTItemType Type = MTItemType::Body;
  std::uint64_t ParentFolderID = 0;
  std::uint64_t FolderID = 0;  // a folder's own
  float Alpha = 1;             // a picture's
  bool operator==(const MTDesignItemRecord&) const = default;
};

// What the shape check said of the bodies met last, so that a body is checked once, when it
// enters the design. Worker thread.
struct MTBodyChecks {
  bool skip = false;  // nothing is checked: no body has faults
  std::unordered_map<const TopoDS_TShape*, std::pair<TopoDS_Shape, bool>> known;
};

// Worker thread. The design's bodies alone, in the order the design holds them: a body takes its
// free shape's name (numbered when the shape holds several), or "Body N" when the shape has none;
// a shape hidden in the document hides its bodies; a body that fails the shape check has faults;
// one without a solid (faces only, as an STL import) is a mesh.
// With `checks`, a body checked before is not checked again. A body checked has its edges' curves
// on its planar faces stored in its shape, where they were missing: the geometry stays as it was.
std::vector<MTDesignItemRecord> BodyItemsOfDocument(const Handle(TDocStd_Document)& document,
                                                    MTBodyChecks* checks = nullptr);
// Worker thread. Every item of the design, each folder's items in their order, a folder's items
// right after the folder; a design without a store has them all in the root folder (0): the
// bodies, then the sketches, construction items and pictures.
std::vector<MTDesignItemRecord> ItemsOfDocument(const Handle(TDocStd_Document)& document, MTBodyChecks* checks = nullptr);

// An item of the design: lasting as long as the item is in the design.
class MTTreeItem : public IMTItem {
public:
  explicit MTTreeItem(MTDesignItemRecord record) : _record(std::move(record)) {}
  MTItemType Type() const override { return _record.Type; }
  std::string Name() const override { return _record.Name; }
  bool IsHidden() const override { return _record.IsHidden; }
  ItemSelectionType SelectionType() const override { return _selectionType; }
  bool HasFaults() const override { return _record.HasFaults; }
  std::uint64_t ParentFolderID() const override { return _record.ParentFolderID; }
  std::uint32_t IndexInParent() const override { return _index; }
  std::uint64_t Revision() const override { return _revision; }
  const std::string& BodyId() const { return _record.BodyId; }
  const MTDesignItemRecord& Record() const { return _record; }

protected:
  // Something the item answers changed otherwise than by its record.
  void Changed() { ++_revision; }

private:
  friend class MTDesignItems;
  MTDesignItemRecord _record;
  ItemSelectionType _selectionType = ItemSelectionType::None;
  std::uint32_t _index = 0;
  std::uint64_t _revision = 1;  // counts the changes of the record, the selection and the place
};

class MTBodyItem : public MTTreeItem, public IMTBodyItem {
public:
  using MTTreeItem::MTTreeItem;
  bool IsMesh() const override { return Record().IsMesh; }
};

class MTSketchPlaneItem : public MTTreeItem {
public:
  using MTTreeItem::MTTreeItem;
};

class MTConstructionGeometryItem : public MTTreeItem {
public:
  using MTTreeItem::MTTreeItem;
};

class MTFolderItem : public MTTreeItem, public IMTFolderItem {
public:
  using MTTreeItem::MTTreeItem;
  std::uint64_t FolderID() const override { return Record().FolderID; }
};

class MTImageItem : public MTTreeItem, public IMTImageItem {
public:
  using MTTreeItem::MTTreeItem;
  // A value being previewed, until the design answers with the stored one.
  float Alpha() const override { return _preview.value_or(Record().Alpha); }
  void PreviewAlpha(float alpha) {
    _preview = alpha;
    Changed();
  }

private:
  friend class MTDesignItems;
  std::optional<float> _preview;
};

// UI thread: the items of the open design and their selection states.
class MTDesignItems {
public:
  // Answers whether anything the tree shows changed.
  bool SetRecords(std::vector<MTDesignItemRecord> records, const MTSelection& selection);
  bool UpdateSelection(const MTSelection& selection);
  // The items that pass the filter, in order: all of them (recursive) or a folder's own, below
  // folder `folderID` (0: the root). A filter keeps its matches and the folders that hold them;
  // with no filter every folder is kept.
  MTItems Items(MTItemFilter filter, std::uint64_t folderID = 0, bool includeFolders = true, bool recursive = true) const;
  // The selected items that no selected folder holds.
  MTItems SelectedItems() const;
  std::shared_ptr<MTFolderItem> Folder(std::uint64_t folderID) const;
  std::shared_ptr<MTTreeItem> ItemAt(std::uint64_t parentFolderID, std::uint32_t index) const;
  // Whether `item` is one of the design's items now (a deleted item is not).
  std::shared_ptr<MTTreeItem> Current(const std::shared_ptr<IMTItem>& item) const;
  // The items that are not folders below `item` (itself, when it is none) that pass `filter`.
  std::vector<std::shared_ptr<MTTreeItem>> Leaves(const std::shared_ptr<MTTreeItem>& item, MTItemFilter filter = {}) const;
  // Replaces (or adds to) the selection with the whole bodies of `items`; a folder stands for
  // what it holds that passes `filter`, as the tree shows it.
  void Select(const MTItems& items, MTSelection& selection, bool shouldSelect, bool isAdditive,
              MTItemFilter filter = {}) const;

private:
  std::vector<std::shared_ptr<MTTreeItem>> _items;
  std::map<std::uint64_t, std::vector<std::shared_ptr<MTTreeItem>>> _children;  // by folder
  std::map<std::uint64_t, std::shared_ptr<MTFolderItem>> _folders;
};

}  // namespace ModelCore
