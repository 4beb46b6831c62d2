#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "CadReading/XcafReaders.h"
#include "ModelCore/Export/MTExportWriter.h"
#include "ModelCore/Localization.h"
#include "ModelCore/Sketch/MTSketch.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace fs = std::filesystem;
using ModelCore::ExportFormat;
using ModelCore::MTExportOptions;
using ModelCore::MTSketch;

namespace {

// What another program reads in the file (ezdxf for DXF, an XML parser for SVG).
nlohmann::json ReadAsOthersDo(const fs::path& file) {
  const std::string command =
      // Debian's own interpreter, which has the DXF reader installed.
      "/usr/bin/python3 '" KORVANE_SOURCE_DIR "/tests/ModelCore/check_sketch_files.py' '" + file.string() + "' 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  auto json = nlohmann::json::parse(output, nullptr, false);
  EXPECT_FALSE(json.is_discarded()) << output;
  return json;
}

int Count(const nlohmann::json& dxf, const std::string& type, const std::string& layer = "0") {
  int count = 0;
  for (const auto& e : dxf.at("entities")) count += e.at("type") == type && e.at("layer") == layer;
  return count;
}

const nlohmann::json& First(const nlohmann::json& dxf, const std::string& type) {
  for (const auto& e : dxf.at("entities"))
    if (e.at("type") == type) return e;
  static const nlohmann::json none;
  ADD_FAILURE() << "no " << type;
  return none;
}

void ExpectPoint(const nlohmann::json& point, double x, double y, double z) {
  ASSERT_EQ(point.size(), 3u);
  EXPECT_NEAR(point[0].get<double>(), x, 1e-6);
  EXPECT_NEAR(point[1].get<double>(), y, 1e-6);
  EXPECT_NEAR(point[2].get<double>(), z, 1e-6);
}

std::vector<std::string> EntriesOf(const fs::path& zip) {
  int error = 0;
  zip_t* archive = zip_open(zip.c_str(), ZIP_RDONLY, &error);
  std::vector<std::string> names;
  if (!archive) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.push_back(zip_get_name(archive, i, 0));
  zip_close(archive);
  return names;
}

fs::path Extract(const fs::path& zip, int index, const fs::path& to) {
  int error = 0;
  zip_t* archive = zip_open(zip.c_str(), ZIP_RDONLY, &error);
  zip_stat_t stat;
  zip_stat_index(archive, index, 0, &stat);
  std::string bytes(stat.size, '\0');
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  zip_fread(entry, bytes.data(), bytes.size());
  zip_fclose(entry);
  zip_close(archive);
  std::ofstream(to, std::ios::binary) << bytes;
  return to;
}

}  // namespace

// A design with two sketches: on the ground plane a 40 x 20 rectangle with a half circle of radius
// 10 beside it (its top half, centre (60, 10)); on the front plane (normal -Y) a circle of radius
// 5 about (10, 0, 30). The rectangle's bottom is 40 long by constraint, the circle 5 by radius.
class SketchFileWriterTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    _doc = CadReading::NewXcafDocument();
    MTSketch ground(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
    const auto sides = ground.AddRectangle({0, 0}, {40, 20});
    ASSERT_TRUE(sides);
    ASSERT_TRUE(ground.AddArcThroughPoints({70, 10}, {60, 20}, {50, 10}));
    ASSERT_TRUE(ground.AddConstraint({ModelCore::MTSketchConstraintKind::Distance, {-1, -1}, {sides->front(), -1}, 40}));
    ASSERT_TRUE(ground.AddLine({0, -10}, {40, -10}, /*construction=*/true));
    MTSketch front(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)));
    const auto circle = front.AddCircle({10, 30}, 5);
    ASSERT_TRUE(circle);
    ASSERT_TRUE(front.AddConstraint({ModelCore::MTSketchConstraintKind::Radius, {-1, -1}, {*circle, -1}, 5}));
    ModelCore::MTDesignSketches::Add(_doc, ground);
    ModelCore::MTDesignSketches::Add(_doc, front);
    _folder = _home->Path() / "export";
    fs::create_directories(_folder);
  }
  void TearDown() override {
    CadReading::CloseDocument(_doc);
    ModelCoreTest::TearDown();
  }

  ModelCore::MTExportResult Write(const MTExportOptions& options) {
    return ModelCore::MTExportWriter::Write(_doc, 1, _folder, options);
  }

  Handle(TDocStd_Document) _doc;
  fs::path _folder;
};

// DXF: every regular curve where it lies in the design (the front circle's centre read back
// through its object coordinates), in the unit chosen, the constraints only when asked for.
TEST_F(SketchFileWriterTest, DxfHoldsTheCurvesInTheUnitAndTheDimensionsWhenAsked) {
  MTExportOptions millimetres(ExportFormat::DXF, "Sketches");
  millimetres.FormatSpecific = ModelCore::MTDXFExportOptions{};
  const auto plain = Write(millimetres);
  ASSERT_EQ(plain.errorMessage, "");
  EXPECT_EQ(plain.file.filename(), "Sketches.dxf");
  const auto dxf = ReadAsOthersDo(plain.file);
  EXPECT_EQ(dxf.at("units"), 4) << "millimetres";
  EXPECT_EQ(Count(dxf, "LINE"), 4) << "the construction line is no part of the drawing";
  EXPECT_EQ(Count(dxf, "ARC"), 1);
  EXPECT_EQ(Count(dxf, "CIRCLE"), 1);
  EXPECT_EQ(Count(dxf, "TEXT", "ANNOTATIONS"), 0);
  const auto& arc = First(dxf, "ARC");
  ExpectPoint(arc.at("centre"), 60, 10, 0);
  ExpectPoint(arc.at("start"), 70, 10, 0);
  ExpectPoint(arc.at("end"), 50, 10, 0);
  EXPECT_NEAR(arc.at("radius").get<double>(), 10, 1e-9);
  const auto& circle = First(dxf, "CIRCLE");
  ExpectPoint(circle.at("centre"), 10, 0, 30);
  EXPECT_NEAR(circle.at("radius").get<double>(), 5, 1e-9);

  // The 40 mm distance and the 5 mm radius, as each unit and imperial format writes them.
  using F = ModelCore::DrawingImperialLengthFormat;
  const struct {
    ModelCore::Unit unit;
    F format;
    int unitCode;
    std::vector<std::string> texts;
  } cases[] = {
      {ModelCore::Unit::Inch, F::Decimal, 1, {"1.575", "R0.1969"}},
      {ModelCore::Unit::Inch, F::Fractional, 1, {"1 37/64\"", "R13/64\""}},
      {ModelCore::Unit::Foot, F::Architectural, 2, {"1 37/64\"", "R13/64\""}},
      {ModelCore::Unit::Centimeter, F::Fractional, 5, {"4", "R0.5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.unit) * 10 + static_cast<int>(c.format));
    MTExportOptions options(ExportFormat::DXF, "Sketches");
    ModelCore::MTDXFExportOptions annotated;
    annotated.IncludeAnnotations = true;
    annotated.ExportUnitType = c.unit;
    annotated.ImperialLengthFormat = c.format;
    options.FormatSpecific = annotated;
    const auto dimensioned = ReadAsOthersDo(Write(options).file);
    EXPECT_EQ(dimensioned.at("units"), c.unitCode);
    EXPECT_EQ(Count(dimensioned, "LINE", "ANNOTATIONS"), 1);
    std::vector<std::string> texts;
    for (const auto& e : dimensioned.at("entities"))
      if (e.at("type") == "TEXT") texts.push_back(e.at("text"));
    EXPECT_EQ(texts, c.texts);
  }
  MTExportOptions inches(ExportFormat::DXF, "Sketches");
  ModelCore::MTDXFExportOptions inInches;
  inInches.ExportUnitType = ModelCore::Unit::Inch;
  inches.FormatSpecific = inInches;
  ExpectPoint(First(ReadAsOthersDo(Write(inches).file), "ARC").at("centre"), 60 / 25.4, 10 / 25.4, 0);
}

// SVG draws one plane a file: two planes make an archive of two pictures, each as large as its
// curves; joined segments make the rectangle one polyline.
TEST_F(SketchFileWriterTest, SvgIsAPictureAPlaneAtItsSize) {
  MTExportOptions options(ExportFormat::SVG, "Sketches");
  options.FormatSpecific = ModelCore::MTSVGExportOptions{};
  const auto result = Write(options);
  ASSERT_EQ(result.errorMessage, "");
  EXPECT_EQ(result.file.filename(), "Sketches.zip");
  ASSERT_EQ(EntriesOf(result.file), (std::vector<std::string>{"Sketches 1.svg", "Sketches 2.svg"}));
  const auto ground = ReadAsOthersDo(Extract(result.file, 0, _home->Path() / "ground.svg"));
  EXPECT_EQ(ground.at("width"), "70mm");
  EXPECT_EQ(ground.at("height"), "20mm");
  EXPECT_EQ(ground.at("viewBox"), "0 0 264.567 75.5906") << "96 user units an inch";
  EXPECT_EQ(ground.at("elements"), (nlohmann::json{{"line", 4}, {"path", 1}}));
  // The top half from (70, 10) to (50, 10): a sweep of 0 on the picture, whose y runs down.
  EXPECT_EQ(ground.at("paths")[0], "M 264.567 37.7953 A 37.7953 37.7953 0 0 0 188.976 37.7953");
  const auto front = ReadAsOthersDo(Extract(result.file, 1, _home->Path() / "front.svg"));
  EXPECT_EQ(front.at("width"), "10mm");
  EXPECT_EQ(front.at("elements"), (nlohmann::json{{"circle", 1}}));

  ModelCore::MTDesignSketches::Write(_doc, 1, MTSketch(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0))));
  ModelCore::MTSVGExportOptions joined;
  joined.JoinSegments = true;
  joined.ExportUnitType = ModelCore::Unit::Inch;
  joined.DPI = 72;
  options.FormatSpecific = joined;
  const auto single = Write(options);
  EXPECT_EQ(single.file.filename(), "Sketches.svg") << "one plane left with curves";
  const auto picture = ReadAsOthersDo(single.file);
  EXPECT_EQ(picture.at("width"), "2.75591in");
  EXPECT_EQ(picture.at("viewBox"), "0 0 198.425 56.6929");
  EXPECT_EQ(picture.at("elements"), (nlohmann::json{{"polyline", 1}, {"path", 1}}));
  EXPECT_EQ(picture.at("polylinePoints"), (nlohmann::json{5})) << "closed round the rectangle";
}

// A sketch on the same plane seen from its other side runs its arcs the other way round: the
// picture draws its half circle below the line, not above.
TEST_F(SketchFileWriterTest, SvgDrawsASketchFacingTheOtherWayAsItLies) {
  const Handle(TDocStd_Document) doc = CadReading::NewXcafDocument();
  MTSketch ground(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
  ASSERT_TRUE(ground.AddLine({-10, 0}, {10, 0}));
  MTSketch underneath(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1), gp_Dir(1, 0, 0)));  // its y is the world's -y
  ASSERT_TRUE(underneath.AddArcThroughPoints({10, 0}, {0, 10}, {-10, 0}));  // world y below 0
  ModelCore::MTDesignSketches::Add(doc, ground);
  ModelCore::MTDesignSketches::Add(doc, underneath);
  MTExportOptions options(ExportFormat::SVG, "Sketches");
  options.FormatSpecific = ModelCore::MTSVGExportOptions{};
  const auto result = ModelCore::MTExportWriter::Write(doc, 1, _folder, options);
  CadReading::CloseDocument(doc);
  ASSERT_EQ(result.errorMessage, "");
  EXPECT_EQ(result.file.filename(), "Sketches.svg") << "one plane";
  const auto picture = ReadAsOthersDo(result.file);
  EXPECT_EQ(picture.at("height"), "10mm");
  EXPECT_EQ(picture.at("paths")[0], "M 75.5906 0 A 37.7953 37.7953 0 0 1 0 0") << "clockwise from above, below the line";
}

// An ellipse, on a plane DXF's object coordinates do not follow: a closed polyline on it in DXF,
// an ellipse turned as it lies in SVG (the picture's y runs down), the picture as large as its box.
// A spline is an open polyline in both.
TEST_F(SketchFileWriterTest, EllipsesAndSplinesArePolylinesInDxfAndAnEllipseAndAPolylineInSvg) {
  const Handle(TDocStd_Document) doc = CadReading::NewXcafDocument();
  MTSketch tilted(gp_Ax3(gp_Pnt(0, 0, 5), gp_Dir(0, -1, 1), gp_Dir(1, 0, 0)));
  // Axis 8 along 30 degrees, the other semi-axis 3.
  const gp_Vec2d along(std::cos(M_PI / 6), std::sin(M_PI / 6));
  ASSERT_TRUE(tilted.AddEllipse({10, 10}, gp_Pnt2d(10, 10).Translated(along * 8), 3));
  // And a spline through three points beside it, drawn as an open polyline in both.
  ASSERT_TRUE(tilted.AddSpline({{0, 20}, {5, 24}, {12, 21}}, true));
  ModelCore::MTDesignSketches::Add(doc, tilted);
  MTExportOptions dxfOptions(ExportFormat::DXF, "Oval");
  dxfOptions.FormatSpecific = ModelCore::MTDXFExportOptions{};
  const auto dxfFile = ModelCore::MTExportWriter::Write(doc, 1, _folder, dxfOptions);
  MTExportOptions svgOptions(ExportFormat::SVG, "Oval");
  svgOptions.FormatSpecific = ModelCore::MTSVGExportOptions{};
  const auto svgFile = ModelCore::MTExportWriter::Write(doc, 1, _folder, svgOptions);
  CadReading::CloseDocument(doc);
  ASSERT_EQ(dxfFile.errorMessage, "");
  ASSERT_EQ(svgFile.errorMessage, "");

  const auto dxf = ReadAsOthersDo(dxfFile.file);
  ASSERT_EQ(Count(dxf, "POLYLINE"), 2);
  const auto& spline = dxf.at("entities")[1];
  EXPECT_FALSE(spline.at("closed").get<bool>());
  ExpectPoint(spline.at("points").front(), tilted.Placed({0, 20}).X(), tilted.Placed({0, 20}).Y(), tilted.Placed({0, 20}).Z());
  ExpectPoint(spline.at("points").back(), tilted.Placed({12, 21}).X(), tilted.Placed({12, 21}).Y(), tilted.Placed({12, 21}).Z());
  const auto& polyline = First(dxf, "POLYLINE");
  EXPECT_TRUE(polyline.at("closed").get<bool>());
  ASSERT_GE(polyline.at("points").size(), 64u);
  for (const auto& p : polyline.at("points")) {
    const gp_Pnt2d on = tilted.OnPlane(gp_Pnt(p[0].get<double>(), p[1].get<double>(), p[2].get<double>()));
    EXPECT_NEAR(gp_Vec(tilted.Placed(on), gp_Pnt(p[0].get<double>(), p[1].get<double>(), p[2].get<double>())).Magnitude(), 0, 1e-6);
    const gp_Vec2d from(gp_Pnt2d(10, 10), on);
    const double x = from.Dot(along) / 8, y = from.Crossed(along) / 3;
    EXPECT_NEAR(x * x + y * y, 1, 1e-7);  // DXF keeps ten figures
  }

  const auto svg = ReadAsOthersDo(svgFile.file);
  EXPECT_EQ(svg.at("elements"), (nlohmann::json{{"ellipse", 1}, {"polyline", 1}}));
  const auto& ellipse = svg.at("ellipses")[0];
  EXPECT_NEAR(std::stod(ellipse.at("rx").get<std::string>()), 8 * 96 / 25.4, 1e-3);
  EXPECT_NEAR(std::stod(ellipse.at("ry").get<std::string>()), 3 * 96 / 25.4, 1e-3);
  EXPECT_EQ(ellipse.at("transform").get<std::string>().rfind("rotate(-30 ", 0), 0u) << ellipse.at("transform");
  // Its box: 2 sqrt(64 cos^2 + 9 sin^2) wide, from x = 10 less half of that; the spline starts at 0.
  const double reach = std::hypot(8 * std::cos(M_PI / 6), 3 * std::sin(M_PI / 6));
  EXPECT_NEAR(std::stod(svg.at("width").get<std::string>()), 10 + reach, 1e-3);
}

// Nothing to draw, or a form this build cannot write: a message, and nothing left behind.
TEST_F(SketchFileWriterTest, WithoutSketchesOrInBinaryDxfNothingIsWritten) {
  MTExportOptions binary(ExportFormat::DXF, "Sketches");
  binary.FormatSpecific = ModelCore::MTDXFExportOptions{false, ModelCore::DXFOutputFormat::Binary};
  EXPECT_EQ(Write(binary).errorMessage, "This build cannot write binary DXF files");
  EXPECT_EQ(Write(MTExportOptions(ExportFormat::DWG, "Sketches")).errorMessage, "This build cannot write DWG files");
  const Handle(TDocStd_Document) empty = CadReading::NewXcafDocument();
  for (ExportFormat format : {ExportFormat::DXF, ExportFormat::SVG}) {
    const auto result = ModelCore::MTExportWriter::Write(empty, 1, _folder, MTExportOptions(format, "Sketches"));
    EXPECT_EQ(result.errorMessage, "This design has no sketches");
    EXPECT_EQ(result.file, fs::path());
  }
  CadReading::CloseDocument(empty);
  EXPECT_TRUE(fs::is_empty(_folder));
}
