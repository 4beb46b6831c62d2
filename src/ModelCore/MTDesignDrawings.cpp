/*
 * Keeps a design's drawings inside its OCAF document, one child label per drawing with an id
 * attribute and a name attribute. Nothing is cached: each call walks the labels again, so undo and
 * redo need no extra handling here. New drawings and copies go through one helper that makes the
 * label, the id and the title, after the current list has been searched for a free title. Removing
 * strips the two attributes, and the listing then passes over the label that remains.
 */
#include "ModelCore/MTDesignDrawings.h"

#include <set>

#include <TCollection_AsciiString.hxx>
#include <TCollection_ExtendedString.hxx>
#include <TDataStd_AsciiString.hxx>
#include <TDataStd_Name.hxx>
#include <TDF_ChildIterator.hxx>

#include "Core/Guid.h"

namespace ModelCore {

namespace {

constexpr Standard_Integer kDrawingsTag = MTDesignDrawings::kLabelTag;

// The conversion writes UTF-8, the encoding that titles are decoded from when they are stored.
std::string Utf8(const TCollection_ExtendedString& text) { return TCollection_AsciiString(text).ToCString(); }

// The id names the drawing's thumbnail files: an id a design file brings that is not the GUID we
// write could name a path outside the design's folder, so such a drawing is not listed.
bool IsOurId(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // The 8-4-4-4-12 form: hyphens at 8, 13, 18 and 23, lower-case hex digits elsewhere. An
    // upper-case digit is refused too.
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A removed drawing keeps its label, emptied: labels are never taken out of an OCAF document.
std::optional<TDF_Label> LabelOf(const Handle(TDocStd_Document)& document, const std::string& persistentId) {
  // Standard_False looks without creating, so a search leaves a document without drawings
  // unchanged.
  const TDF_Label drawings = document->Main().FindChild(kDrawingsTag, Standard_False);
  if (drawings.IsNull()) return std::nullopt;
  for (TDF_ChildIterator it(drawings); it.More(); it.Next()) {
    Handle(TDataStd_AsciiString) id;
    if (it.Value().FindAttribute(TDataStd_AsciiString::GetID(), id) && persistentId == id->Get().ToCString())
      return it.Value();
  }
  return std::nullopt;
}

MTDrawingRecord Add(const Handle(TDocStd_Document)& document, const std::string& title) {
  // NewChild numbers children from a counter kept on the parent label, so a removed drawing's
  // label is not handed out again.
  const TDF_Label label = document->Main().FindChild(kDrawingsTag, Standard_True).NewChild();
  MTDrawingRecord record{label.Tag(), Korvane::NewGuidString(), title};
  TDataStd_AsciiString::Set(label, TCollection_AsciiString(record.PersistentId.c_str()));
  // Standard_True decodes the title as UTF-8; without it each byte would become a character of its
  // own.
  TDataStd_Name::Set(label, TCollection_ExtendedString(title.c_str(), Standard_True));
  return record;
}

std::string FirstFree(const std::vector<MTDrawingRecord>& drawings, const std::string& before, const std::string& after,
                      int from) {
  std::set<std::string> titles;
  for (const MTDrawingRecord& drawing : drawings) titles.insert(drawing.Title);
  // Ends after at most one try more than there are titles. With "Drawing 1" and "Drawing 3"
  // present, the answer is "Drawing 2".
  for (int n = from;; ++n)
    if (std::string title = before + std::to_string(n) + after; !titles.contains(title)) return title;
}

}  // namespace

std::vector<MTDrawingRecord> MTDesignDrawings::Of(const Handle(TDocStd_Document)& document) {
  std::vector<MTDrawingRecord> records;
  const TDF_Label drawings = document.IsNull() ? TDF_Label() : document->Main().FindChild(kDrawingsTag, Standard_False);
  if (drawings.IsNull()) return records;
  for (TDF_ChildIterator it(drawings); it.More(); it.Next()) {
    Handle(TDataStd_AsciiString) id;
    Handle(TDataStd_Name) name;
    // A label emptied by Remove has neither attribute and is skipped here.
    if (!it.Value().FindAttribute(TDataStd_AsciiString::GetID(), id) || !it.Value().FindAttribute(TDataStd_Name::GetID(), name) ||
        !IsOurId(id->Get().ToCString()))
      continue;
    records.push_back({it.Value().Tag(), id->Get().ToCString(), Utf8(name->Get())});
  }
  return records;
}

MTDrawingRecord MTDesignDrawings::AddNext(const Handle(TDocStd_Document)& document) {
  return Add(document, FirstFree(Of(document), "Drawing ", "", 1));
}

std::optional<MTDrawingRecord> MTDesignDrawings::Duplicate(const Handle(TDocStd_Document)& document,
                                                           const std::string& persistentId) {
  const auto drawings = Of(document);
  // The whole title is the stem: copying "Plan" beside "Plan (2)" gives "Plan (3)", and copying
  // "Plan (2)" gives "Plan (2) (2)".
  for (const MTDrawingRecord& drawing : drawings)
    if (drawing.PersistentId == persistentId) return Add(document, FirstFree(drawings, drawing.Title + " (", ")", 2));
  return std::nullopt;
}

bool MTDesignDrawings::SetTitle(const Handle(TDocStd_Document)& document, const std::string& persistentId,
                                const std::string& title) {
  const auto label = LabelOf(document, persistentId);
  Handle(TDataStd_Name) name;
  // Compared before setting, so an unchanged title leaves the document untouched and the caller
  // learns of it by false.
  if (!label || !label->FindAttribute(TDataStd_Name::GetID(), name) || Utf8(name->Get()) == title) return false;
  name->Set(TCollection_ExtendedString(title.c_str(), Standard_True));
  return true;
}

bool MTDesignDrawings::Remove(const Handle(TDocStd_Document)& document, const std::string& persistentId) {
  const auto label = LabelOf(document, persistentId);
  if (!label) return false;
  // Only the drawing's own attributes go: the sketches' list shares the drawings' tag, so a
  // drawing's label may hold a sketch too.
  label->ForgetAttribute(TDataStd_AsciiString::GetID());
  // With the id gone LabelOf finds nothing, so removing the same drawing again returns false.
  label->ForgetAttribute(TDataStd_Name::GetID());
  return true;
}

std::filesystem::path MTDesignDrawings::ThumbnailPath(const std::filesystem::path& projectFolder,
                                                      const std::string& persistentId, bool dark) {
  // The id goes into the file name as given, so pass one that Of or an adding call returned.
  return projectFolder / "Drawings" / (persistentId + (dark ? "_dark.png" : "_light.png"));
}

}  // namespace ModelCore
