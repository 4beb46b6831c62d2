#include "ModelCore/MTDesignItems.h"

#include <BRepCheck_Analyzer.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TCollection_AsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>

#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTSelection.h"

namespace ModelCore {

std::vector<MTDesignItemRecord> ItemsOfDocument(const Handle(TDocStd_Document)& document) {
  std::vector<MTDesignItemRecord> records;
  if (document.IsNull()) return records;
  Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
  std::map<std::string, int> bodiesOfLabel;
  std::map<std::string, std::size_t> firstOfLabel;
  ForEachDesignBody(document, [&](const TDF_Label& label, const TopoDS_Shape& shape) {
    TCollection_AsciiString entry;
    TDF_Tool::Entry(label, entry);
    const std::string key = entry.ToCString();
    const int n = bodiesOfLabel[key]++;
    MTDesignItemRecord record;
    record.BodyId = key + "/" + std::to_string(n);
    Handle(TDataStd_Name) name;
    if (label.FindAttribute(TDataStd_Name::GetID(), name)) {
      TCollection_AsciiString text(name->Get());
      record.Name = text.ToCString();
    }
    record.IsHidden = !colors.IsNull() && !colors->IsVisible(label);
    record.IsMesh = !TopExp_Explorer(shape, TopAbs_SOLID).More();
    record.HasFaults = !BRepCheck_Analyzer(shape).IsValid();
    if (n == 0) firstOfLabel[key] = records.size();
    // A shape of several bodies numbers them all.
    if (n == 1 && !records[firstOfLabel[key]].Name.empty()) records[firstOfLabel[key]].Name += " 1";
    if (n > 0 && !record.Name.empty()) record.Name += " " + std::to_string(n + 1);
    records.push_back(std::move(record));
  });
  int unnamed = 0;
  for (auto& record : records)
    if (record.Name.empty()) record.Name = "Body " + std::to_string(++unnamed);
  return records;
}

namespace {

ItemSelectionType SelectionOf(const std::string& bodyId, const MTSelection& selection) {
  ItemSelectionType type = ItemSelectionType::None;
  for (const auto& part : selection.Parts()) {
    if (part.BodyId != bodyId) continue;
    if (part.Kind == MTBodyPartKind::Body) return ItemSelectionType::Selected;
    type = ItemSelectionType::SemiSelected;  // a picked face, edge or vertex of it
  }
  return type;
}

}  // namespace

bool MTDesignItems::SetRecords(std::vector<MTDesignItemRecord> records, const MTSelection& selection) {
  std::map<std::string, std::shared_ptr<MTBodyItem>> kept;
  for (auto& item : _items) kept.emplace(item->BodyId(), item);
  bool changed = records.size() != _items.size();
  std::vector<std::shared_ptr<MTBodyItem>> items;
  for (std::uint32_t i = 0; i < records.size(); ++i) {
    auto found = kept.find(records[i].BodyId);
    std::shared_ptr<MTBodyItem> item = found != kept.end() ? found->second : std::make_shared<MTBodyItem>(records[i]);
    changed = changed || item->_record != records[i] || item->_index != i || _items[i] != item;
    item->_record = std::move(records[i]);
    item->_index = i;
    items.push_back(std::move(item));
  }
  _items = std::move(items);
  return UpdateSelection(selection) || changed;
}

bool MTDesignItems::UpdateSelection(const MTSelection& selection) {
  bool changed = false;
  for (auto& item : _items) {
    const ItemSelectionType type = SelectionOf(item->BodyId(), selection);
    changed = changed || type != item->_selectionType;
    item->_selectionType = type;
  }
  return changed;
}

MTItems MTDesignItems::Items(MTItemFilter filter) const {
  MTItems items;
  if (filter.typeFilter != ItemTypeFilter::All && filter.typeFilter != ItemTypeFilter::Bodies) return items;
  for (const auto& item : _items) {
    if (filter.visibilityFilter == ItemVisibilityFilter::Visible && item->IsHidden()) continue;
    if (filter.visibilityFilter == ItemVisibilityFilter::Hidden && !item->IsHidden()) continue;
    items.push_back(item);
  }
  return items;
}

MTItems MTDesignItems::SelectedItems() const {
  MTItems items;
  for (const auto& item : _items)
    if (item->SelectionType() == ItemSelectionType::Selected) items.push_back(item);
  return items;
}

void MTDesignItems::Select(const MTItems& items, MTSelection& selection, bool shouldSelect, bool isAdditive) {
  std::vector<MTSelectedPart> parts;
  for (const auto& item : items)
    if (auto body = std::dynamic_pointer_cast<MTBodyItem>(item)) parts.push_back({body->BodyId(), MTBodyPartKind::Body, 0});
  if (!shouldSelect) {
    std::vector<MTSelectedPart> kept;
    for (const auto& part : selection.Parts())
      if (std::find(parts.begin(), parts.end(), part) == parts.end()) kept.push_back(part);
    selection.Select(std::move(kept));
    return;
  }
  if (isAdditive) selection.Add(parts);
  else selection.Select(std::move(parts));
}

}  // namespace ModelCore
