/*
 * Reads STEP assemblies whose parts may lie in other files, in two steps. Prepare lists the
 * external references and rates the copies linked to them, without transferring geometry.
 * ImportChosenParts reads the same file again, loads the chosen part files and lets
 * AssemblyBuilder put the product tree into an XCAF document. The steps share no session: a
 * reference is found again by its position and stored path together. Failures come back as
 * localized text, and an empty text means success.
 */
#include "ModelCore/MTAssemblyReader.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include <HeaderSection_FileName.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPConstruct_ExternRefs.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_Product.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionContext.hxx>
#include <StepBasic_ProductDefinitionFormation.hxx>
#include <StepData_StepModel.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TDataStd_Name.hxx>
#include <TopoDS_Iterator.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include "CadReading/InputLimits.h"
#include "ModelCore/Localization.h"

namespace ModelCore {
namespace {

// Sub-assemblies deeper than the reader's bound are not followed.
constexpr int kMaxBuildDepth = CadReading::kMaxAssemblyDepth;

using ProductDefinition = Handle(StepBasic_ProductDefinition);

// The initialiser of the static runs once, even with several threads; it takes the stream printers
// off the toolkit's default messenger, so its messages are not printed there.
void SilenceToolkit() {
  static const bool silenced = [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    return true;
  }();
  (void)silenced;
}

std::string Text(const Handle(TCollection_HAsciiString)& text) { return text.IsNull() ? std::string() : text->ToCString(); }

std::string ProductName(const ProductDefinition& definition) {
  if (definition.IsNull() || definition->Formation().IsNull() || definition->Formation()->OfProduct().IsNull())
    return {};
  return Text(definition->Formation()->OfProduct()->Name());
}

// The definitions that stand for a referenced document, not for a part.
bool IsDocumentDefinition(const ProductDefinition& definition) {
  const auto context = definition->FrameOfReference();
  return !context.IsNull() && Text(context->Name()) == "digital document definition";
}

bool IsRegularFile(const std::string& path) {
  // The overload with an error code answers false where the other would throw, for instance on a
  // folder that may not be searched.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// One STEP file read into its own session. A missing file, a folder or a link to one, and any
// file the STEP parser refuses do not read.
struct StepFile {
  STEPControl_Reader reader;
  Handle(StepData_StepModel) model;

  // Files nested past the reader's bounds, and assemblies that contain themselves, do not read.
  bool Read(const std::string& path) {
    SilenceToolkit();
    // The nesting is checked before the parser gets the file, so one past the bound is refused
    // without being parsed.
    if (!IsRegularFile(path) || !CadReading::StepNestingWithin(path, CadReading::kMaxStepNesting)) return false;
    try {
      if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return false;
      model = reader.StepModel();
      if (model.IsNull()) return false;
      const auto depth = CadReading::StepAssemblyDepth(model);
      // An empty depth refuses the file just as one past the bound does.
      return depth && *depth <= CadReading::kMaxAssemblyDepth;
    } catch (...) {
      return false;
    }
  }

  // Needs a successful Read. Occurrences lacking either end are left out, so callers can use both
  // definitions without a null check.
  std::vector<Handle(StepRepr_NextAssemblyUsageOccurrence)> Occurrences() const {
    std::vector<Handle(StepRepr_NextAssemblyUsageOccurrence)> found;
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
      auto occurrence = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(model->Value(i));
      if (!occurrence.IsNull() && !occurrence->RelatingProductDefinition().IsNull() &&
          !occurrence->RelatedProductDefinition().IsNull())
        found.push_back(occurrence);
    }
    return found;
  }

  // The product definitions no assembly of the file uses: its top products, in file order.
  std::vector<ProductDefinition> TopDefinitions() const {
    // Compares entities by address, which works because the model keeps them alive and each stands
    // there once. If A uses B and B uses C, only A is left as a top.
    std::set<const Standard_Transient*> used;
    for (const auto& occurrence : Occurrences()) used.insert(occurrence->RelatedProductDefinition().get());
    std::vector<ProductDefinition> tops;
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
      auto definition = Handle(StepBasic_ProductDefinition)::DownCast(model->Value(i));
      if (!definition.IsNull() && !used.count(definition.get()) && !IsDocumentDefinition(definition))
        tops.push_back(definition);
    }
    return tops;
  }

  std::string HeaderFileName() const {
    auto header = Handle(HeaderSection_FileName)::DownCast(model->HeaderEntity(STANDARD_TYPE(HeaderSection_FileName)));
    return header.IsNull() ? std::string() : Text(header->Name());
  }
};

struct ExternalReference {
  std::string fileName;
  std::string productName;
  ProductDefinition definition;
};

// The toolkit counts references from 1 and the result from 0; that index becomes the Identity of
// an MTXRef. Names may be empty and definitions null.
std::vector<ExternalReference> ExternalReferences(StepFile& file) {
  STEPConstruct_ExternRefs references(file.reader.WS());
  references.LoadExternRefs();
  std::vector<ExternalReference> found;
  for (Standard_Integer i = 1; i <= references.NbExternRefs(); ++i) {
    const char* name = references.FileName(i);
    found.push_back({name ? name : "", ProductName(references.ProdDef(i)), references.ProdDef(i)});
  }
  return found;
}

std::shared_ptr<MTXRefLink> LinkFor(const MTAssemblyImport& record, const MTXRef& reference) {
  if (!record.XRefs) return nullptr;
  for (const auto& given : *record.XRefs)
    if (given && given->Identity == reference.Identity && given->OriginalPath == reference.OriginalPath) {
      if (!given->Link) return nullptr;
      // Only the paths are taken over, into a new link, so an error from an earlier prepare does
      // not stick and the caller's record is not shared.
      auto link = std::make_shared<MTXRefLink>();
      link->LocalPath = given->Link->LocalPath;
      link->UserPath = given->Link->UserPath;
      return link;
    }
  return nullptr;
}

// No value means that the record holds no such reference, which Prepare takes as wanted; this
// differs from a stored false.
std::optional<bool> ChoiceFor(const MTAssemblyImport& record, const MTXRef& reference) {
  if (!record.XRefs) return std::nullopt;
  for (const auto& given : *record.XRefs)
    if (given && given->Identity == reference.Identity && given->OriginalPath == reference.OriginalPath)
      return given->WantImported;
  return std::nullopt;
}

// Checks the link's copy and rates it against the product the reference names.
void RateLink(MTXRef& reference, const std::string& referencedProduct) {
  auto& link = *reference.Link;
  // Declared outside the checks because its top products are compared again further down.
  StepFile copy;
  if (!IsRegularFile(link.LocalPath)) {
    link.Error = kXRefLinkErrorFileNotFound;
  } else if (!copy.Read(link.LocalPath) || copy.TopDefinitions().empty()) {
    link.Error = kXRefLinkErrorUnreadable;
  }
  link.ErrorMessage = MTAssemblyReader::LinkErrorMessage(link.Error);
  if (link.Error != kXRefLinkErrorNone) {
    reference.LinkQuality = XRefLinkQuality::Missing;
    return;
  }
  // Without a product name there is nothing to compare, so the copy is usable but unconfirmed.
  if (referencedProduct.empty()) {
    reference.LinkQuality = XRefLinkQuality::Unreliable;
    return;
  }
  bool same = false;
  // One matching top product is enough, whatever else the copy contains.
  for (const auto& top : copy.TopDefinitions()) same = same || ProductName(top) == referencedProduct;
  reference.LinkQuality = same ? XRefLinkQuality::Verified : XRefLinkQuality::Mismatched;
}

// Mismatched and unreliable links still count as chosen; only a missing link, an error or an
// unwanted reference rules the part out.
bool IsChosen(const MTXRef& reference) {
  return reference.WantImported && reference.Link && reference.Link->Error == kXRefLinkErrorNone &&
         reference.LinkQuality != XRefLinkQuality::Missing;
}

// Looks up what the transfer made of an entity, so the file's roots must have been transferred
// before; otherwise the shape is null.
TopoDS_Shape ShapeOf(StepFile& file, const Handle(Standard_Transient)& entity) {
  const Handle(Transfer_TransientProcess) process = file.reader.WS()->TransferReader()->TransientProcess();
  if (process.IsNull()) return {};
  const Handle(Transfer_Binder) binder = process->Find(entity);
  if (binder.IsNull() || !binder->HasResult()) return {};
  return TransferBRep::ShapeResult(process, binder);
}

// A compound counts only if something inside it is not a compound: an empty one, or one that holds
// only empty ones, has no geometry.
bool HasGeometry(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return false;
  if (shape.ShapeType() != TopAbs_COMPOUND) return true;
  for (TopoDS_Iterator it(shape); it.More(); it.Next())
    if (HasGeometry(it.Value())) return true;
  return false;
}

// Builds the assembly tree of the root file into the document, taking each external part from
// `parts` (absent when not chosen).
class AssemblyBuilder {
public:
  // The builder keeps a reference to the root file and uses addresses of its entities as map keys,
  // so the file must outlive it.
  AssemblyBuilder(StepFile& root, Handle(XCAFDoc_ShapeTool) shapes, std::map<const Standard_Transient*, TDF_Label> parts)
      : _root(root), _shapes(std::move(shapes)), _parts(std::move(parts)) {
    for (const auto& occurrence : _root.Occurrences())
      _children[occurrence->RelatingProductDefinition().get()].push_back(occurrence);
  }

  // Counts an own part when it is made and a chosen external part each time it is reached. Zero
  // after the build means that nothing was imported.
  int placed = 0;

  // The label of a product definition, made once: a chosen part, a sub-assembly or a part of the
  // root file's own; a null label when nothing of it is imported.
  TDF_Label LabelOf(const ProductDefinition& definition, int depth) {
    const Standard_Transient* key = definition.get();
    if (auto part = _parts.find(key); part != _parts.end()) {
      ++placed;
      return part->second;
    }
    if (auto made = _labels.find(key); made != _labels.end()) return made->second;
    // A definition already in _building would contain itself. This return skips _labels, so a
    // definition refused for its depth can still be built when reached by a shorter path.
    if (depth > kMaxBuildDepth || _building.count(key)) return {};
    TDF_Label label;
    if (auto children = _children.find(key); children != _children.end()) {
      _building.insert(key);
      for (const auto& occurrence : children->second) {
        const TDF_Label child = LabelOf(occurrence->RelatedProductDefinition(), depth + 1);
        if (child.IsNull()) continue;
        // The assembly's label is made with its first imported child, so an assembly with none
        // leaves no empty node in the document.
        if (label.IsNull()) {
          label = _shapes->NewShape();
          TDataStd_Name::Set(label, TCollection_ExtendedString(ProductName(definition).c_str(), true));
        }
        // Only the location of the occurrence's shape is used; without a shape the child is placed
        // at the origin.
        const TopoDS_Shape placedShape = ShapeOf(_root, occurrence);
        _shapes->AddComponent(label, child, placedShape.IsNull() ? TopLoc_Location() : placedShape.Location());
      }
      _building.erase(key);
    } else if (const TopoDS_Shape own = ShapeOf(_root, definition); HasGeometry(own) && !_external.count(key)) {
      // The part is stored without its location because the component in the parent carries the
      // placement; keeping both would move it twice.
      TopoDS_Shape unplaced = own;
      unplaced.Location(TopLoc_Location());
      label = _shapes->AddShape(unplaced, false);
      TDataStd_Name::Set(label, TCollection_ExtendedString(ProductName(definition).c_str(), true));
      ++placed;
    }
    // Null labels are remembered too, so a definition that gives nothing is not searched again.
    _labels[key] = label;
    return label;
  }

  // Must come before the first LabelOf. A marked definition without a chosen part then does not
  // import the shape the root file itself may hold for it. Chosen parts are found earlier, so the
  // mark does not affect them.
  void MarkExternal(const ProductDefinition& definition) { _external.insert(definition.get()); }

private:
  StepFile& _root;
  Handle(XCAFDoc_ShapeTool) _shapes;
  std::map<const Standard_Transient*, TDF_Label> _parts;
  std::map<const Standard_Transient*, std::vector<Handle(StepRepr_NextAssemblyUsageOccurrence)>> _children;
  std::map<const Standard_Transient*, TDF_Label> _labels;
  std::set<const Standard_Transient*> _building;
  std::set<const Standard_Transient*> _external;
};

}  // namespace

MTAssemblyReader::PrepareResult MTAssemblyReader::Prepare(const MTAssemblyImport& record) {
  StepFile root;
  if (!root.Read(record.LocalPath)) return {nullptr, Localization::LocalizedString("AssemblyLoader.Error.notAnAssembly")};
  auto prepared = std::make_shared<MTAssemblyImport>();
  prepared->LocalPath = record.LocalPath;
  prepared->UserPath = record.UserPath;
  prepared->OriginalPath = root.HeaderFileName();
  try {
    const auto references = ExternalReferences(root);
    // XRefs stays without a value here, which tells a plain file from an assembly with references.
    if (references.empty()) return {prepared, {}};
    prepared->XRefs.emplace();
    for (std::size_t i = 0; i < references.size(); ++i) {
      auto reference = std::make_shared<MTXRef>();
      reference->OriginalPath = references[i].fileName;
      reference->Identity = static_cast<std::int32_t>(i);
      // Identity and OriginalPath must be set before this line, since ChoiceFor and LinkFor search
      // the earlier record by both.
      reference->WantImported = ChoiceFor(record, *reference).value_or(true);
      reference->Link = LinkFor(record, *reference);
      if (reference->Link) RateLink(*reference, references[i].productName);
      prepared->XRefs->push_back(std::move(reference));
    }
  } catch (...) {
    return {nullptr, Localization::LocalizedString("AssemblyLoader.Error.notAnAssembly")};
  }
  return {prepared, {}};
}

std::string MTAssemblyReader::ImportChosenParts(const MTAssemblyImport& record, const Handle(TDocStd_Document)& document) {
  const std::string failed = Localization::LocalizedString("AssemblyLoader.Error.importFailed");
  if (document.IsNull()) return failed;
  StepFile root;
  if (!root.Read(record.LocalPath)) return Localization::LocalizedString("AssemblyLoader.Error.notAnAssembly");
  try {
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    // The transfer has to come before OneShape and before the builder, which look up its results.
    root.reader.TransferRoots();
    const auto references = ExternalReferences(root);
    if (references.empty()) {
      const TopoDS_Shape model = root.reader.OneShape();
      if (!HasGeometry(model)) return failed;
      // With true the toolkit splits a compound into an assembly; the part files below are added
      // with false and stay one shape each.
      shapes->AddShape(model, true);
      return {};
    }

    // Every chosen part file once, even when several references name it.
    std::map<const Standard_Transient*, TDF_Label> parts;
    // Keyed by the path of the copy: three references to one file read it once and share one
    // label, with an entry in parts for each definition.
    std::map<std::string, TDF_Label> partsByCopy;
    for (std::size_t i = 0; i < references.size(); ++i) {
      const auto& definition = references[i].definition;
      if (definition.IsNull() || !record.XRefs) continue;
      for (const auto& reference : *record.XRefs) {
        // Position and path must both match, so a record prepared from a different file does not
        // attach its parts to the wrong references.
        if (!reference || reference->Identity != static_cast<std::int32_t>(i) ||
            reference->OriginalPath != references[i].fileName || !IsChosen(*reference))
          continue;
        auto known = partsByCopy.find(reference->Link->LocalPath);
        if (known == partsByCopy.end()) {
          StepFile part;
          // One chosen part that cannot be read or has no geometry fails the whole import instead
          // of being left out.
          if (!part.Read(reference->Link->LocalPath)) return failed;
          part.reader.TransferRoots();
          const TopoDS_Shape shape = part.reader.OneShape();
          if (!HasGeometry(shape)) return failed;
          const TDF_Label label = shapes->AddShape(shape, false);
          const auto tops = part.TopDefinitions();
          // The part is named after the first top product of its own file, or after the reference
          // if the file has none.
          const std::string name = tops.empty() ? references[i].productName : ProductName(tops.front());
          TDataStd_Name::Set(label, TCollection_ExtendedString(name.c_str(), true));
          known = partsByCopy.emplace(reference->Link->LocalPath, label).first;
        }
        parts[definition.get()] = known->second;
      }
    }

    AssemblyBuilder builder(root, shapes, parts);
    // All references are marked, chosen or not, because LabelOf tells them apart by the parts map.
    for (const auto& reference : references)
      if (!reference.definition.IsNull()) builder.MarkExternal(reference.definition);
    for (const auto& top : root.TopDefinitions()) builder.LabelOf(top, 0);
    if (builder.placed == 0) return failed;
    // Components were added one by one, so the assemblies' compound shapes are brought up to date
    // at the end.
    shapes->UpdateAssemblies();
  } catch (...) {
    return failed;
  }
  return {};
}

std::string MTAssemblyReader::LinkErrorMessage(std::int32_t error) {
  switch (error) {
    case kXRefLinkErrorNone: return {};
    case kXRefLinkErrorFileNotFound: return Localization::LocalizedString("AssemblyLoader.Link.fileNotFound");
    // Any code other than the two above gets the text for an unreadable copy.
    default: return Localization::LocalizedString("AssemblyLoader.Link.unreadable");
  }
}

}  // namespace ModelCore
