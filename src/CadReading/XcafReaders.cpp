/*
 * Loads STEP and IGES files into XCAF documents, and creates and saves such documents through one
 * shared application. Both readers take the same path: initialise the controller, set the modes,
 * read the file into a model, measure that model, transfer it into the given document and look for
 * free shapes. The order matters, since each bound is checked before the step it guards, and the
 * returned outcome tells how far the file got.
 */
#include "CadReading/XcafReaders.h"

#include <fstream>
#include <optional>

#include <BinXCAFDrivers.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESControl_Controller.hxx>
#include <Interface_Static.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPConstruct_ExternRefs.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XmlXCAFDrivers.hxx>

#include "CadReading/InputLimits.h"

namespace CadReading {

namespace {

// Free shapes are the top-level ones that no other shape refers to; a transfer can report success
// and still leave none.
bool HasFreeShapes(const Handle(TDocStd_Document)& doc) {
  TDF_LabelSequence freeShapes;
  XCAFDoc_DocumentTool::ShapeTool(doc->Main())->GetFreeShapes(freeShapes);
  return !freeShapes.IsEmpty();
}

}  // namespace

Handle(TDocStd_Application) XcafApplication() {
  // Set up once, on the first call, so both formats are defined before a caller gets the handle.
  static Handle(TDocStd_Application) application = [] {
    Handle(TDocStd_Application) app = XCAFApp_Application::GetApplication();
    app->MessageDriver()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    BinXCAFDrivers::DefineFormat(app);
    XmlXCAFDrivers::DefineFormat(app);
    return app;
  }();
  return application;
}

Handle(TDocStd_Document) NewXcafDocument() {
  Handle(TDocStd_Document) doc;
  // The format named here is the one SaveAs writes later, so it must be among those
  // XcafApplication defines.
  XcafApplication()->NewDocument("BinXCAF", doc);
  return doc;
}

void CloseDocument(const Handle(TDocStd_Document)& doc) {
  // Closing a null or already closed document does nothing, so a second call is harmless.
  if (doc.IsNull() || !doc->IsOpened()) return;
  // Layer and other graph nodes hold their fathers and children; forgetting every attribute
  // unlinks them, else closing leaves each such cycle behind.
  doc->Main().Root().ForgetAllAttributes(Standard_True);
  // The document's own application: a design still open at exit is closed by whatever static
  // held it last, which may come after XcafApplication's.
  Handle(TDocStd_Application) application = Handle(TDocStd_Application)::DownCast(doc->Application());
  (application.IsNull() ? XcafApplication() : application)->Close(doc);
}

bool SaveDocument(const Handle(TDocStd_Document)& doc, const std::string& path) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  if (!stream || XcafApplication()->SaveAs(doc, stream) != PCDM_SS_OK) return false;
  // Closing flushes what is still buffered, so a full disk may show only now; the state is read
  // after it for that reason.
  stream.close();
  return static_cast<bool>(stream);
}

ReadOutcome ReadStep(const std::string& path, const ReadOptions& options, const Handle(TDocStd_Document)& doc,
                     const Message_ProgressRange& progress) {
  STEPCAFControl_Controller::Init();
  // A process-wide setting that outlives this call; it follows Init, which registers the reader's
  // parameters.
  Interface_Static::SetIVal("read.stepcaf.subshapes.name", 1);
  STEPCAFControl_Reader reader;
  reader.SetNameMode(options.names);
  reader.SetColorMode(Standard_True);
  reader.SetLayerMode(Standard_True);
  reader.SetPropsMode(options.properties);
  if (!StepNestingWithin(path, kMaxStepNesting)) return ReadOutcome::Failed;
  const IFSelect_ReturnStatus read = reader.ReadFile(path.c_str());
  if (read == IFSelect_RetVoid) return ReadOutcome::NoData;
  if (read != IFSelect_RetDone) return ReadOutcome::Failed;
  // A cycle gives an empty measure and ends here as well, before Transfer would walk the assembly.
  if (!WithinAssemblyBounds(MeasureStepAssembly(reader.Reader().StepModel()))) return ReadOutcome::Failed;
  // The document has not been handed to the reader yet, so a refused file leaves it as it was.
  if (options.refuseExternalReferences) {
    STEPConstruct_ExternRefs references(reader.Reader().WS());
    references.LoadExternRefs();
    if (references.NbExternRefs() > 0) return ReadOutcome::ExternalReferences;
  }
  if (reader.NbRootsForTransfer() == 0) return ReadOutcome::NoData;
  // Transfer takes a handle it may write to. This copy points to the same document, so the last
  // check can look at doc.
  Handle(TDocStd_Document) target = doc;
  if (!reader.Transfer(target, progress)) return ReadOutcome::Failed;
  return HasFreeShapes(doc) ? ReadOutcome::Done : ReadOutcome::NoData;
}

// Of the options only names is used here, and ExternalReferences is never returned.
ReadOutcome ReadIges(const std::string& path, const ReadOptions& options, const Handle(TDocStd_Document)& doc,
                     const Message_ProgressRange& progress) {
  IGESControl_Controller::Init();
  IGESCAFControl_Reader reader;
  reader.SetNameMode(options.names);
  reader.SetColorMode(Standard_True);
  reader.SetLayerMode(Standard_True);
  const IFSelect_ReturnStatus read = reader.ReadFile(path.c_str());
  if (read == IFSelect_RetVoid) return ReadOutcome::NoData;
  if (read != IFSelect_RetDone) return ReadOutcome::Failed;
  // Subfigures may nest 100 levels against 1000 for a STEP assembly; the limit of 250000 instances
  // is the same.
  if (!WithinAssemblyBounds(MeasureIgesSubfigures(Handle(IGESData_IGESModel)::DownCast(reader.Model())),
                            kMaxIgesSubfigureDepth))
    return ReadOutcome::Failed;
  if (reader.NbRootsForTransfer() == 0) return ReadOutcome::NoData;
  Handle(TDocStd_Document) target = doc;
  if (!reader.Transfer(target, progress)) return ReadOutcome::Failed;
  return HasFreeShapes(doc) ? ReadOutcome::Done : ReadOutcome::NoData;
}

}  // namespace CadReading
