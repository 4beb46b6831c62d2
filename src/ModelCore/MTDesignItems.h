#pragma once
// The model tree's items of the open design: for now its bodies, in the order the design holds
// them, in one folder (the active one, 0).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <TDocStd_Document.hxx>

#include "ModelCore/IMTItem.h"

namespace ModelCore {

class MTSelection;

// One body as the tree lists it; taken on the worker, from the document.
struct MTDesignItemRecord {
  std::string BodyId;  // as BodiesOfDocument names it
  std::string Name;
  bool IsHidden = false;
  bool HasFaults = false;
  bool IsMesh = false;
  bool operator==(const MTDesignItemRecord&) const = default;
};

// Worker thread. A body takes its free shape's name (numbered when the shape holds several), or
// "Body N" when the shape has none; a shape hidden in the document hides its bodies; a body that
// fails the shape check has faults; one without a solid (faces only, as an STL import) is a mesh.
std::vector<MTDesignItemRecord> ItemsOfDocument(const Handle(TDocStd_Document)& document);

// The body's item: lasting as long as the body is in the design.
class MTBodyItem : public IMTItem, public IMTBodyItem {
public:
  explicit MTBodyItem(MTDesignItemRecord record) : _record(std::move(record)) {}
  MTItemType Type() const override { return MTItemType::Body; }
  std::string Name() const override { return _record.Name; }
  bool IsHidden() const override { return _record.IsHidden; }
  ItemSelectionType SelectionType() const override { return _selectionType; }
  bool HasFaults() const override { return _record.HasFaults; }
  std::uint64_t ParentFolderID() const override { return 0; }
  std::uint32_t IndexInParent() const override { return _index; }
  bool IsMesh() const override { return _record.IsMesh; }
  const std::string& BodyId() const { return _record.BodyId; }

private:
  friend class MTDesignItems;
  MTDesignItemRecord _record;
  ItemSelectionType _selectionType = ItemSelectionType::None;
  std::uint32_t _index = 0;
};

// UI thread: the items of the open design and their selection states.
class MTDesignItems {
public:
  // Answers whether anything the tree shows changed.
  bool SetRecords(std::vector<MTDesignItemRecord> records, const MTSelection& selection);
  bool UpdateSelection(const MTSelection& selection);
  // The items that pass the filter, in order.
  MTItems Items(MTItemFilter filter) const;
  MTItems SelectedItems() const;
  // Replaces (or adds to) the selection with the whole bodies of `items`.
  static void Select(const MTItems& items, MTSelection& selection, bool shouldSelect, bool isAdditive);

private:
  std::vector<std::shared_ptr<MTBodyItem>> _items;
};

}  // namespace ModelCore
