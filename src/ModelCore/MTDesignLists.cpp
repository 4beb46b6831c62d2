#include "ModelCore/MTDesignLists.h"

#include <algorithm>

#include <TColStd_HArray1OfReal.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_Label.hxx>
#include <TDataStd_RealArray.hxx>

namespace ModelCore::MTDesignLists {

namespace {

TDF_Label ListLabel(const Handle(TDocStd_Document)& document, std::int32_t tag, bool create) {
  if (document.IsNull()) return {};
  return document->Main().FindChild(tag, create);
}

TDF_Label ItemLabel(const Handle(TDocStd_Document)& document, std::int32_t tag, std::int32_t index) {
  if (index < 0) return {};
  const TDF_Label list = ListLabel(document, tag, false);
  if (list.IsNull()) return {};
  return list.FindChild(index + 1, Standard_False);
}

}  // namespace

std::int32_t Count(const Handle(TDocStd_Document)& document, std::int32_t tag) {
  const TDF_Label list = ListLabel(document, tag, false);
  if (list.IsNull()) return 0;
  // The last tag that holds anything ends them: labels stay in a document once made, emptied by
  // an undo or a removal.
  std::int32_t count = 0;
  for (TDF_ChildIterator it(list); it.More(); it.Next())
    if (it.Value().HasAttribute()) count = std::max(count, it.Value().Tag());
  return count;
}

std::int32_t Add(const Handle(TDocStd_Document)& document, std::int32_t tag, const std::vector<double>& data) {
  const std::int32_t index = Count(document, tag);
  ListLabel(document, tag, true).FindChild(index + 1, Standard_True);
  Write(document, tag, index, data);
  return index;
}

bool Write(const Handle(TDocStd_Document)& document, std::int32_t tag, std::int32_t index, const std::vector<double>& data) {
  const TDF_Label label = ItemLabel(document, tag, index);
  if (label.IsNull() || data.empty()) return false;
  Handle(TColStd_HArray1OfReal) array = new TColStd_HArray1OfReal(0, static_cast<Standard_Integer>(data.size()) - 1);
  for (std::size_t i = 0; i < data.size(); ++i) array->SetValue(static_cast<Standard_Integer>(i), data[i]);
  TDataStd_RealArray::Set(label, 0, static_cast<Standard_Integer>(data.size()) - 1)->ChangeArray(array, Standard_False);
  return true;
}

std::optional<std::vector<double>> Read(const Handle(TDocStd_Document)& document, std::int32_t tag, std::int32_t index) {
  const TDF_Label label = ItemLabel(document, tag, index);
  Handle(TDataStd_RealArray) array;
  if (label.IsNull() || !label.FindAttribute(TDataStd_RealArray::GetID(), array) || array->Array().IsNull())
    return std::nullopt;
  std::vector<double> data;
  for (Standard_Integer i = array->Lower(); i <= array->Upper(); ++i) data.push_back(array->Value(i));
  return data;
}

std::string IdOf(const char* prefix, std::int32_t index) { return prefix + std::to_string(index); }

std::optional<std::int32_t> IndexOf(const char* prefix, const std::string& id) {
  const std::string start = prefix;
  if (id.size() <= start.size() || id.compare(0, start.size(), start) != 0 || id.size() > start.size() + 9)
    return std::nullopt;
  std::int32_t index = 0;
  for (std::size_t i = start.size(); i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9') return std::nullopt;
    index = index * 10 + (id[i] - '0');
  }
  return index;
}

}  // namespace ModelCore::MTDesignLists
