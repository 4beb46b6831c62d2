// The same read and write that the stand-in toolkit does, straight on OpenCASCADE, as a program of
// its own: the benchmark runs it beside the converter, so that both pay for a process start and load
// the same libraries (the document formats the stand-in defines at start-up are defined here too).
// With "-phases" it prints the seconds of each phase to standard error.
//   DirectConversion <input.stp> <output> IGES|AP203|AP214|AP242 [-phases]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <BinXCAFDrivers.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Controller.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XmlXCAFDrivers.hxx>

namespace {

using Clock = std::chrono::steady_clock;

struct Phases {
  bool print = false;
  Clock::time_point last = Clock::now();
  void Mark(const char* name) {
    const auto now = Clock::now();
    if (print) std::fprintf(stderr, "%s %.3f\n", name, std::chrono::duration<double>(now - last).count());
    last = now;
  }
};

const char* Schema(const std::string& format) {
  if (format == "AP203") return "AP203";
  if (format == "AP242") return "AP242DIS";
  return "AP214IS";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: DirectConversion <input.stp> <output> IGES|AP203|AP214|AP242 [-phases]\n");
    return 2;
  }
  const std::string format = argv[3];
  Phases phases;
  phases.print = argc > 4 && std::strcmp(argv[4], "-phases") == 0;
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));

  Handle(TDocStd_Application) application = XCAFApp_Application::GetApplication();
  BinXCAFDrivers::DefineFormat(application);
  XmlXCAFDrivers::DefineFormat(application);
  Handle(TDocStd_Document) doc;
  application->NewDocument("MDTV-XCAF", doc);
  STEPCAFControl_Controller::Init();
  Interface_Static::SetIVal("read.stepcaf.subshapes.name", 1);
  STEPCAFControl_Reader reader;
  reader.SetNameMode(Standard_True);
  reader.SetColorMode(Standard_True);
  reader.SetLayerMode(Standard_True);
  reader.SetPropsMode(Standard_True);
  if (reader.ReadFile(argv[1]) != IFSelect_RetDone) return 1;
  phases.Mark("parse");
  if (!reader.Transfer(doc)) return 1;
  phases.Mark("transfer");

  if (format == "IGES") {
    IGESControl_Controller::Init();
    Interface_Static::SetIVal("write.iges.brep.mode", 1);
    IGESCAFControl_Writer writer;
    writer.SetNameMode(Standard_True);
    writer.SetColorMode(Standard_True);
    writer.SetLayerMode(Standard_True);
    if (!writer.Transfer(doc)) return 1;
    phases.Mark("write-transfer");
    if (!writer.Write(argv[2])) return 1;
  } else {
    STEPCAFControl_Controller::Init();
    Interface_Static::SetCVal("write.step.schema", Schema(format));
    Interface_Static::SetIVal("write.stepcaf.subshapes.name", 1);
    STEPCAFControl_Writer writer;
    writer.ChangeWriter().Model(Standard_True);
    writer.SetNameMode(Standard_True);
    writer.SetColorMode(Standard_True);
    writer.SetLayerMode(Standard_True);
    writer.SetPropsMode(Standard_True);
    if (!writer.Transfer(doc, STEPControl_AsIs)) return 1;
    phases.Mark("write-transfer");
    if (writer.Write(argv[2]) != IFSelect_RetDone) return 1;
  }
  phases.Mark("write");
  return 0;
}
