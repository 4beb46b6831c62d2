/*
 * Runs whole exports against an editor controller, a save picker and a dialog manager that the
 * test answers by hand, and pumps the dispatcher between steps. An export starts and waits at the
 * picker. A picked path makes the exporter queue a request on the controller, and the test's
 * answer to that request decides how the export ends. Event handlers append to the shared
 * `reports` list, so the order of events is checked along with their text, the target file and
 * what is left in the folders. The drawing fixture builds on the workspace one, and two tests use
 * the real controller instead.
 */
#include "AppLogic/ImportExport/Exporter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "AppLogic/ImportExport/ExportDialogViewModel.h"
#include "AppLogic/Foundation/StorageHelper.h"
#include "AppLogic/ImportExport/ExportFilePicker.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/Await.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/FakePickers.h"
#include "TestSupport/TemporaryFolder.h"
#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::ImportExport {
namespace {

namespace fs = std::filesystem;
using ModelCore::ExportFormat;
using ModelCore::Localization;
using ModelCore::MTExportOptions;
using Choices = Platform::AppModel::FileTypeChoiceMap;

// Binary mode keeps line endings as they are on disk. A file that can't be opened reads as an
// empty string, so comparing with a non-empty text also proves that the file exists.
std::string ReadBytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// An editor controller whose exports the test answers: it writes what the component would have
// written, or nothing, and calls back.
class ScriptedExportController : public Testing::FakeEditorController, public ModelCore::IMTEditorExport {
public:
  struct Request {
    fs::path folder;
    MTExportOptions options;
    ExportCompletedDelegate completed;
  };
  // Only queues the call. The exporter gets control back before any answer exists, which lets a
  // test look at the request, and at the state of the export, while the component would still be
  // working.
  void Export(fs::path folder, MTExportOptions options, ExportCompletedDelegate completed) override {
    Requests.push_back({std::move(folder), std::move(options), std::move(completed)});
  }
  // Writes `bytes` as `name` into a fresh folder inside the export folder and answers its path.
  void AnswerWithFile(const std::string& name, const std::string& bytes) {
    // The request leaves the queue before its delegate runs, so whatever the delegate starts finds
    // a queue without the request being answered.
    auto request = Take();
    const fs::path folder = request.folder / "export-1";
    fs::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // exporter must not be told of the file while bytes are still in a buffer.
    std::ofstream(folder / name, std::ios::binary) << bytes;
    // The middle argument is a fixed 12 whatever the length of `bytes`; the reports these exports
    // produce don't show it.
    request.completed((folder / name).string(), 12, "");
  }
  // Path and error may both be empty: that stands for a component that produced nothing and gave
  // no reason, and the exporter must still report a failure.
  void Answer(std::string path, std::string error) { Take().completed(std::move(path), 0, std::move(error)); }
  // Hands out the oldest request and removes it, so after an answer the size of `Requests` counts
  // only what is still open. Tests rely on that when they expect exactly one request for a second
  // export.
  Request Take() {
    EXPECT_FALSE(Requests.empty());
    Request request = std::move(Requests.front());
    Requests.erase(Requests.begin());
    return request;
  }
  std::vector<Request> Requests;
};

// Keeps each view model alive and shows nothing. The test plays the user by calling the callbacks
// of the stored view model.
class RecordingDialogs : public Dialogs::IDialogManager {
public:
  void OpenDialog(std::shared_ptr<Dialogs::IDialogViewModel> viewModel) override { Opened.push_back(viewModel); }
  std::vector<std::shared_ptr<Dialogs::IDialogViewModel>> Opened;
};

// `patterns` is the raw text, such as "*.step, *.stp"; splitting it into ".step" and ".stp" is
// left to the exporter under test.
std::shared_ptr<ExportFormatInfo> Info(ExportFormat format, const std::string& name, const std::string& patterns) {
  return std::make_shared<ExportFormatInfo>(ModelCore::MTExportFormatInfo{format, name, patterns, {}});
}

class ExporterTest : public Workspace::Testing::WorkspaceTest {
protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    // The last argument overwrites a value already in the environment. TearDown removes the
    // variable again, so it doesn't outlive the test.
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    Localization::Reset();
    Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    // A new settings object for each test, so a flag stored by one test, such as having seen the
    // 3MF question, is not there in the next. It is installed through a static call, which is why
    // TearDown has to take it out again.
    _settings = std::make_shared<Preferences::MockLocalApplicationSettings>();
    Preferences::UserPreferences::SetLocalSettings(_settings);
    Exporter::ForgetExportFolderForTesting();
    exporter = std::make_shared<Exporter>(controller, std::make_shared<ExportFilePicker>(picker), dialogs);
    // All three handlers write to the same list, so a comparison with {"succeeded STP", "ended"}
    // also fails when the events come in the other order or twice.
    _mine.push_back(exporter->ExportSucceeded.Subscribe([this](const std::string& type) {
      reports.push_back("succeeded " + type);
    }));
    _mine.push_back(exporter->ExportFailed.Subscribe([this](const std::string& message, const std::string& type) {
      reports.push_back("failed " + type + ": " + message);
    }));
    _mine.push_back(exporter->ExportEnded.Subscribe([this] { reports.push_back("ended"); }));
    documents = Home() / "Documents";
    fs::create_directories(documents);
  }
  void TearDown() override {
    // The limit is static and one test lowers it. Lifting it here, and not in that test, covers a
    // test that ends early on a failed assertion.
    Foundation::StorageHelper::SetCopyLimitForTesting(std::nullopt);
    // The handlers capture `this` and write to `reports`, so the subscriptions go before the
    // exporter that raises the events.
    _mine.clear();
    exporter.reset();
    Localization::Reset();
    unsetenv("KORVANE_ASSETS");
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    WorkspaceTest::TearDown();
  }

  // Starts an export; the picker is open when it returns.
  Task<void> Start(std::shared_ptr<ExportFormatInfo> info, MTExportOptions options,
                   std::optional<Exporter::FileTypeGroup> group = std::nullopt) {
    // The options arrive by value and go on in an object of their own, so a test can start two
    // exports from one options variable without the first changing the second.
    auto task = exporter->ExportWorkspace(std::move(info), std::make_shared<MTExportOptions>(std::move(options)), group);
    dispatcher->RunUntilIdle();
    return task;
  }
  // Directory order is unspecified, hence the sort. The iterator throws when the folder doesn't
  // exist, so an expected empty list means that the folder is still there and has nothing in it.
  std::vector<std::string> Leftovers(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The text still holds its "{0}" placeholder; callers put the picked path there before they
  // compare.
  static std::string CreateError() {
    return Localization::LocalizedString("Export.Feedback.Failure.Description.createError.Win");
  }

  std::shared_ptr<ScriptedExportController> controller = std::make_shared<ScriptedExportController>();
  std::shared_ptr<Testing::ScriptedFileSavePicker> picker = std::make_shared<Testing::ScriptedFileSavePicker>();
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  std::shared_ptr<Exporter> exporter;
  std::vector<std::string> reports;
  fs::path documents;

private:
  std::shared_ptr<Preferences::MockLocalApplicationSettings> _settings;
  std::vector<Subscription> _mine;
};

// The picker offers one choice under the format's name; its extensions come from the patterns,
// or the Parasolid pair, or ".zip" for an archive.
TEST_F(ExporterTest, PickerChoicesFollowTheFormatAndItsOptions) {
  MTExportOptions xtText(ExportFormat::Parasolid, "");
  xtText.FormatSpecific = ModelCore::MTXTExportOptions{ModelCore::XTOutputFormat::Text};
  MTExportOptions xtBinary(ExportFormat::Parasolid, "");
  xtBinary.FormatSpecific = ModelCore::MTXTExportOptions{ModelCore::XTOutputFormat::Binary};
  // Copied from the text variant on purpose: the same format-specific options give ".x_t" and
  // ".xmt_txt" without the group flag and ".zip" with it, so the flag outranks the output format.
  MTExportOptions xtGroups = xtText;
  xtGroups.EachGroupIntoSeparateFile = true;
  MTExportOptions objMaterials(ExportFormat::OBJ, "");
  objMaterials.FormatSpecific = ModelCore::MTOBJExportOptions{ModelCore::OBJColorExportMode::AsMaterials};
  struct Case {
    const char* name;
    std::shared_ptr<ExportFormatInfo> info;
    MTExportOptions options;
    Choices choices;
  };
  // The two plain Parasolid rows pass the same patterns and differ only in their options, so the
  // expected pairs can't come from the patterns; ".xmt_txt" and ".xmt_bin" don't appear there at
  // all.
  const Case cases[] = {
      {"two patterns", Info(ExportFormat::STEP, "STEP", "*.step, *.stp"), MTExportOptions(ExportFormat::STEP, ""),
       {{"STEP", {".step", ".stp"}}}},
      {"one pattern", Info(ExportFormat::STL, "STL", "*.stl"), MTExportOptions(ExportFormat::STL, ""), {{"STL", {".stl"}}}},
      {"Parasolid text", Info(ExportFormat::Parasolid, "Parasolid", "*.x_t, *.x_b"), xtText,
       {{"Parasolid", {".x_t", ".xmt_txt"}}}},
      {"Parasolid binary", Info(ExportFormat::Parasolid, "Parasolid", "*.x_t, *.x_b"), xtBinary,
       {{"Parasolid", {".x_b", ".xmt_bin"}}}},
      {"each group a file", Info(ExportFormat::Parasolid, "Parasolid", "*.x_t, *.x_b"), xtGroups, {{".zip", {".zip"}}}},
      {"OBJ with materials", Info(ExportFormat::OBJ, "OBJ", "*.obj"), objMaterials, {{".zip", {".zip"}}}},
  };
  std::vector<std::string> initiated;
  auto subscription = exporter->ExportInitiated.Subscribe([&](const std::string& name) { initiated.push_back(name); });
  for (const Case& c : cases) {
    // A stale choice is planted first. An exporter that added to the map instead of replacing it
    // would leave the old entry in and fail the comparison.
    picker->FileTypeChoices() = {{"left from before", {".old"}}};
    auto task = Start(c.info, c.options);
    ASSERT_TRUE(picker->IsOpen()) << c.name;
    EXPECT_EQ(picker->FileTypeChoices(), c.choices) << c.name;
    // The event carries the label of the choice, not the format's name: an OBJ export with
    // materials announces ".zip".
    EXPECT_EQ(initiated.back(), c.choices.front().first) << c.name;
    EXPECT_EQ(picker->SuggestedStartLocation(), Platform::AppModel::PickerLocationId::DocumentsLibrary);
    // Cancelling has to finish the task without a report, since the user chose to stop and nothing
    // went wrong.
    picker->Cancel();
    dispatcher->RunUntilIdle();
    EXPECT_TRUE(task.IsCompleted()) << c.name;
  }
  EXPECT_TRUE(controller->Requests.empty()) << "a cancelled pick exports nothing";
  EXPECT_TRUE(reports.empty());
}

TEST_F(ExporterTest, SuggestedNamesAreFileNames) {
  EXPECT_EQ(Exporter::GetSuggestedFileName(), "Export") << "no design open";
  EXPECT_EQ(Exporter::GetSuggestedSketchFileName(),
            "Export " + Localization::LocalizedString("Export.Sketches.suggestedname.postfix.Win"));
  // With the Sketch group passed along, the picker must carry the sketch name, the one with the
  // postfix, and not the plain "Export".
  auto task = Start(Info(ExportFormat::DXF, "DXF", "*.dxf"), MTExportOptions(ExportFormat::DXF, ""),
                    Exporter::FileTypeGroup::Sketch);
  EXPECT_EQ(picker->SuggestedFileName(), Exporter::GetSuggestedSketchFileName());
  picker->Cancel();
  dispatcher->RunUntilIdle();
}

// The produced file replaces the picked one; the export's own folder goes; the file type and the
// analytics follow the picked extension.
TEST_F(ExporterTest, ProducedFileReplacesThePickedOneAndIsReported) {
  const fs::path target = documents / "Bracket.stp";
  // The old text is 15 characters and the new one 13, so an overwrite in place that kept the tail
  // would show up in the byte comparison.
  std::ofstream(target) << "an older export";
  MTExportOptions step(ExportFormat::STEP, "");
  step.FormatSpecific = ModelCore::MTSTEPExportOptions{ModelCore::STEPFileFormat::AP242};
  auto task = Start(Info(ExportFormat::STEP, "STEP", "*.step, *.stp"), step, Exporter::FileTypeGroup::ThreedModel);
  picker->Answer(target);
  dispatcher->RunUntilIdle();
  ASSERT_EQ(controller->Requests.size(), 1u);
  // The component gets the stem of the picked name: "Bracket.stp" becomes "Bracket", and the
  // extension is left to it.
  EXPECT_EQ(controller->Requests[0].options.FileName, "Bracket");
  EXPECT_EQ(controller->Requests[0].folder, Platform::AppModel::ApplicationData::Current()->TemporaryFolder() / "export");
  // Completion of the task says nothing about the outcome, as no file exists yet. Code that needs
  // the outcome has to wait for the success, failure and end events.
  EXPECT_TRUE(task.IsCompleted()) << "done once the component has the request";
  // The component names its file ".step" while the user picked ".stp". The picked name must win,
  // and the reported type is STP for the same reason.
  controller->AnswerWithFile("Bracket.step", "ISO-10303-21;");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(ReadBytes(target), "ISO-10303-21;");
  EXPECT_EQ(reports, (std::vector<std::string>{"succeeded STP", "ended"}));
  // The "export-1" folder made by the answer is gone while the export folder itself remains.
  EXPECT_EQ(Leftovers(Platform::AppModel::ApplicationData::Current()->TemporaryFolder() / "export"),
            std::vector<std::string>{});
  EXPECT_EQ(EventsNamed("workspace_export_saving_initiated").size(), 1u);
  EXPECT_EQ(EventsNamed("file_exported").size(), 1u);
  EXPECT_EQ(EventsNamed("export_parameters_used_step").size(), 1u);
}

// Whatever goes wrong is reported once as a failure, and the user's earlier file at the target
// stays byte for byte; no part of the export is left beside it.
TEST_F(ExporterTest, FailuresAreReportedAndLeaveThePickedFileAsItWas) {
  // On the memory file system, whatever the temporary folder is.
  Korvane::Testing::TemporaryFolder elsewhere((fs::relative("/dev/shm", fs::temp_directory_path()) / "korvane-export").string());
  // Lies outside the export folder, so the exporter must neither move it nor delete it, even when
  // the component answers with its path.
  const std::string outside = (elsewhere.Path() / "not-ours.step").string();
  std::ofstream(outside) << "someone else's";
  struct Case {
    const char* name;
    std::function<void()> answer;
    std::string message;
  };
  const std::string copyError = [] {
    return Localization::LocalizedString("Export.Feedback.Failure.Description.copyError.Win");
  }();
  // Fills the first "{0}" and returns a text without a placeholder unchanged. The path put in is
  // the one the user picked, since that is the one the message has to name.
  auto withPath = [](std::string text, const std::string& path) {
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, path);
    return text;
  };
  const fs::path target = documents / "Bracket.step";
  // The answers are stored as functions because they need a pending request, which exists only
  // after the picker has been answered. An error text from the component reaches the user word for
  // word. An empty answer gives the create message, while a path that can't be used gives the copy
  // message.
  const Case cases[] = {
      {"native message", [&] { controller->Answer("", "This build cannot write Parasolid files"); },
       "This build cannot write Parasolid files"},
      {"no path", [&] { controller->Answer("", ""); }, withPath(CreateError(), target.string())},
      {"a path outside the export folder", [&] { controller->Answer(outside, ""); }, withPath(copyError, target.string())},
      {"a path that is gone",
       [&] {
         controller->Answer(
             (Platform::AppModel::ApplicationData::Current()->TemporaryFolder() / "export" / "gone.step").string(), "");
       },
       withPath(copyError, target.string())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    // Written anew for each case, so damage done by one case can't be hidden or passed on by the
    // next.
    std::ofstream(target) << "the user's own";
    auto task = Start(Info(ExportFormat::STEP, "STEP", "*.step, *.stp"), MTExportOptions(ExportFormat::STEP, ""));
    picker->Answer(target);
    dispatcher->RunUntilIdle();
    // Has to follow the pump above: the request is queued only when the dispatcher has carried the
    // picked path to the exporter.
    c.answer();
    dispatcher->RunUntilIdle();
    EXPECT_EQ(reports, (std::vector<std::string>{"failed STEP: " + c.message, "ended"}));
    EXPECT_EQ(ReadBytes(target), "the user's own");
    // The listing shows that no partial or temporary file stays next to the target.
    EXPECT_EQ(Leftovers(documents), std::vector<std::string>{"Bracket.step"});
  }
  EXPECT_EQ(ReadBytes(outside), "someone else's") << "a file the component did not write is never touched";

  // A target in a folder that has gone since it was picked.
  reports.clear();
  // The folder "removed" is never created. The export gets as far as a finished file and fails on
  // the way to the target, and the exporter must not create the folder to make it work.
  auto gone = Start(Info(ExportFormat::STEP, "STEP", "*.step"), MTExportOptions(ExportFormat::STEP, ""));
  picker->Answer(documents / "removed" / "Bracket.step");
  dispatcher->RunUntilIdle();
  controller->AnswerWithFile("Bracket.step", "ISO-10303-21;");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "failed STEP: " + withPath(CreateError(), (documents / "removed" / "Bracket.step").string()), "ended"}));
  EXPECT_FALSE(fs::exists(documents / "removed"));

  // A move to another file system stopped halfway.
  reports.clear();
  // This target is on the memory file system. When the temporary folder is on another one, a
  // rename can't bring the file here and its content has to be copied, which is the step the limit
  // below interrupts.
  const fs::path far = elsewhere.Path() / "Bracket.step";
  std::ofstream(far) << "kept as it was";
  // A limit of 4 against a file of 1000 bytes stops the copy early. Since the old content must
  // survive that, the bytes can't go straight into the target. The limit stays in force until
  // TearDown.
  Foundation::StorageHelper::SetCopyLimitForTesting(4);
  auto stopped = Start(Info(ExportFormat::STEP, "STEP", "*.step"), MTExportOptions(ExportFormat::STEP, ""));
  picker->Answer(far);
  dispatcher->RunUntilIdle();
  // Pumping until idle isn't enough after this answer, because the dispatcher may be idle while
  // the copy still runs elsewhere. The wait is therefore for both reports, the failure and the
  // end.
  controller->AnswerWithFile("Bracket.step", std::string(1000, 's'));
  // The copy runs on the thread pool.
  EXPECT_TRUE(dispatcher->RunUntil([&] { return reports.size() == 2; }));
  EXPECT_EQ(reports, (std::vector<std::string>{"failed STEP: " + withPath(CreateError(), far.string()), "ended"}));
  EXPECT_EQ(ReadBytes(far), "kept as it was");
  EXPECT_EQ(Leftovers(elsewhere.Path()), (std::vector<std::string>{"Bracket.step", "not-ours.step"}));
  // Four cases from the table, the removed folder and the stopped copy make six, one event for
  // each failed export.
  EXPECT_EQ(EventsNamed("export_file_failed").size(), 6u);
}

// A picked name no path may hold is refused before anything is written; an odd but valid one is
// exported as picked.
TEST_F(ExporterTest, PickedNamesThatCannotBeWrittenAreRefused) {
  // The name holds a line break. The refusal comes after the pick but before the component is
  // asked, so the request list stays empty.
  auto bad = Start(Info(ExportFormat::STEP, "STEP", "*.step"), MTExportOptions(ExportFormat::STEP, ""));
  const fs::path badName = documents / "line\nbreak.step";
  picker->Answer(badName);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(controller->Requests.empty());
  std::string message = CreateError();
  // Needs the placeholder to be in the text: `replace` throws when `find` has returned npos.
  message.replace(message.find("{0}"), 3, badName.string());
  // There is no "ended" here, unlike in failures after the request has been handed over.
  EXPECT_EQ(reports, std::vector<std::string>{"failed STEP: " + message});

  reports.clear();
  // Spaces, "#", "&", brackets and a letter outside ASCII must pass unchanged, both into the
  // component's file name and into the target path.
  const fs::path odd = documents / "Träger #2 (neu) & co.step";
  auto fine = Start(Info(ExportFormat::STEP, "STEP", "*.step"), MTExportOptions(ExportFormat::STEP, ""));
  picker->Answer(odd);
  dispatcher->RunUntilIdle();
  ASSERT_EQ(controller->Requests.size(), 1u);
  EXPECT_EQ(controller->Requests[0].options.FileName, "Träger #2 (neu) & co");
  // The component's file has an unrelated name, which shows that the target is taken from the pick
  // alone.
  controller->AnswerWithFile("x.step", "ISO");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(ReadBytes(odd), "ISO");
  EXPECT_EQ(reports, (std::vector<std::string>{"succeeded STEP", "ended"}));
}

// The first STL export asks about 3MF, once per installation; yes writes 3MF beside the picked
// name, under a name of its own when that one is taken.
TEST_F(ExporterTest, FirstSTLExportOffers3MFOnce) {
  // Takes the name the 3MF file would get, so the exporter has to move on to "Bracket (2)".
  std::ofstream(documents / "Bracket.3mf") << "taken";
  MTExportOptions stl(ExportFormat::STL, "");
  ModelCore::MTSTLExportOptions specific;
  // Set to High so the test can tell whether the resolution is carried from the STL options into
  // the 3MF options, or replaced there by a default.
  specific.TessellationResolution.Preset = ModelCore::ExportTessellationResolutionPresetType::High;
  stl.FormatSpecific = specific;
  auto first = Start(Info(ExportFormat::STL, "STL", "*.stl"), stl);
  picker->Answer(documents / "Bracket.stl");
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(Preferences::UserPreferences::HasSeen3MFIsBetterThanSTLDialog()) << "stored before the answer";
  // The question comes after the pick and before the request: the picker has been answered by now,
  // and the controller is asked only when the dialog is.
  ASSERT_EQ(dialogs->Opened.size(), 1u);
  auto hint = std::dynamic_pointer_cast<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel>(dialogs->Opened[0]);
  ASSERT_TRUE(hint);
  // The first call fetches the callback and the second runs it with the user's yes.
  hint->DoneCallback()(true);
  dispatcher->RunUntilIdle();
  ASSERT_EQ(controller->Requests.size(), 1u);
  EXPECT_EQ(controller->Requests[0].options.FileType, ExportFormat::ThreeMF);
  // `get_if` gives null when the variant holds other options, so the assertion below has to come
  // before the dereference.
  const auto* threeMF = std::get_if<ModelCore::MTThreeMFExportOptions>(&controller->Requests[0].options.FormatSpecific);
  ASSERT_TRUE(threeMF);
  EXPECT_EQ(threeMF->TessellationResolution.Preset, ModelCore::ExportTessellationResolutionPresetType::High);
  // The free name is settled before the component is asked, so the request already says "Bracket
  // (2)" and the file is not renamed at the end.
  EXPECT_EQ(controller->Requests[0].options.FileName, "Bracket (2)");
  controller->AnswerWithFile("Bracket (2).3mf", "PK");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(ReadBytes(documents / "Bracket (2).3mf"), "PK");
  EXPECT_EQ(ReadBytes(documents / "Bracket.3mf"), "taken");
  EXPECT_EQ(reports, (std::vector<std::string>{"succeeded 3MF", "ended"}));
  EXPECT_EQ(EventsNamed("threemf_over_stl_seen").size(), 1u);
  EXPECT_EQ(EventsNamed("threemf_over_stl_option_tapped").size(), 1u);

  auto second = Start(Info(ExportFormat::STL, "STL", "*.stl"), stl);
  picker->Answer(documents / "Bracket.stl");
  dispatcher->RunUntilIdle();
  // The list of dialogs isn't cleared in between, so a size of 1 means that the second export
  // opened none.
  EXPECT_EQ(dialogs->Opened.size(), 1u) << "never asked twice";
  ASSERT_EQ(controller->Requests.size(), 1u);
  EXPECT_EQ(controller->Requests[0].options.FileType, ExportFormat::STL);
  // Closes the open export so that nothing is pending when the fixture is torn down; its outcome
  // is not checked.
  controller->Answer("", "no");
  dispatcher->RunUntilIdle();
}

// A zip answer for a single-file pick keeps the picked name with ".zip", never over another file.
TEST_F(ExporterTest, ZipAnswerTakesTheNameWithZip) {
  // "Sketch.svg" was picked but an archive came back, so the extension changes and "Sketch.zip" is
  // the first candidate. As it is taken, "Sketch (2).zip" is used: the user agreed to replace the
  // picked file, not this one.
  std::ofstream(documents / "Sketch.zip") << "taken";
  auto task = Start(Info(ExportFormat::SVG, "SVG", "*.svg"), MTExportOptions(ExportFormat::SVG, ""));
  picker->Answer(documents / "Sketch.svg");
  dispatcher->RunUntilIdle();
  controller->AnswerWithFile("Sketch.zip", "PK");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(ReadBytes(documents / "Sketch (2).zip"), "PK");
  EXPECT_EQ(ReadBytes(documents / "Sketch.zip"), "taken");
  // The type follows the file that was written, not the ".svg" that was picked.
  EXPECT_EQ(reports, (std::vector<std::string>{"succeeded ZIP", "ended"}));
}

// The real component writes the packaged design as STEP; the exported file reads back with the
// same solids.
TEST_F(ExporterTest, BracketExportsToSTEPAndReadsBack) {
  auto real = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  const fs::path design = Home() / "workspaces" / "Bracket";
  // The target folder has to exist first, as the recursive copy then puts the content of the
  // source folder into it. Working on a copy keeps the packaged design unchanged.
  fs::create_directories(design);
  fs::copy(fs::path(KORVANE_SOURCE_ASSETS_DIR) / "TestWorkspaces" / "Bracket", design, fs::copy_options::recursive);
  real->OpenProject(design / "project", ModelCore::ProjectMode::Stable);
  // Two waits in this order: the first lets the controller finish its work, the second runs what
  // that work posted to the dispatcher. The same pair follows the pick below.
  real->WaitIdleForTesting();
  dispatcher->RunUntilIdle();
  // Takes the place of the fixture's exporter. The handlers from SetUp belong to the old one, so
  // new ones are subscribed, and they record the bare type or message.
  exporter = std::make_shared<Exporter>(real, std::make_shared<ExportFilePicker>(picker), dialogs);
  auto subscription = exporter->ExportSucceeded.Subscribe([this](const std::string& type) { reports.push_back(type); });
  auto failed = exporter->ExportFailed.Subscribe([this](const std::string& m, const std::string&) { reports.push_back(m); });

  auto task = Start(Info(ExportFormat::STEP, "STEP", "*.step, *.stp"), MTExportOptions(ExportFormat::STEP, ""));
  picker->Answer(documents / "Bracket.step");
  dispatcher->RunUntilIdle();
  real->WaitIdleForTesting();
  dispatcher->RunUntilIdle();
  // Failures go into the same list, so a failed export prints its message here instead of just an
  // empty list.
  ASSERT_EQ(reports, std::vector<std::string>{"STEP"});
  const auto read = ModelCore::MTDesignDocument::Read(design / "project" / "workspace", nullptr);
  const auto doc = CadFixtures::ReadStep(documents / "Bracket.step");
  // Solids and faces are counted rather than bytes compared, because the design and the STEP file
  // are different formats.
  EXPECT_EQ(CadFixtures::CountSolids(doc), CadFixtures::CountSolids(read.document));
  EXPECT_EQ(CadFixtures::CountFaces(doc), CadFixtures::CountFaces(read.document));
  // Both documents are closed by hand, after the last count that reads them.
  CadFixtures::Close(doc);
  CadFixtures::Close(read.document);
  // The exporter was given the controller, so it is released first.
  exporter.reset();
  real.reset();
}

// The picker is Current while it picks, and closes on every path.
TEST(ExportFilePickerTest, EveryWayAPickEndsClosesAndClearsCurrent) {
  auto platform = std::make_shared<Testing::ScriptedFileSavePicker>();
  auto picker = std::make_shared<ExportFilePicker>(platform);
  int closed = 0;
  auto subscription = picker->Closed.Subscribe([&] { ++closed; });
  // One picker object goes through all three endings: 0 answers with a path, 1 cancels, 2 fails.
  // An ending that left state behind would spoil the next round.
  for (int end = 0; end < 3; ++end) {
    auto pick = picker->PickSaveFileAsync();
    EXPECT_EQ(ExportFilePicker::Current(), picker);
    if (end == 0) platform->Answer("/home/user/Bracket.step");
    if (end == 1) platform->Cancel();
    if (end == 2) platform->Fail();
    // This test has no dispatcher, so the pick must complete within the platform picker's answer
    // itself.
    ASSERT_TRUE(pick.IsCompleted());
    EXPECT_EQ(closed, end + 1);
    EXPECT_EQ(ExportFilePicker::Current(), nullptr);
    // The failure isn't thrown where it happens. It is kept in the task and comes out when the
    // result is read.
    if (end == 2) {
      EXPECT_THROW(pick.Result(), std::runtime_error);
    }
  }
}

}  // namespace
}  // namespace Korvane::ImportExport

namespace Korvane::ImportExport {
namespace {

// The dialog flow: the empty design gets its alert; otherwise the dialog, and Export runs the
// chosen format's export. The flow state spans exactly that.
TEST_F(ExporterTest, DialogFlowOpensTheAlertOrTheDialogAndEndsWithIt) {
  // Holds each change in order, so the comparisons also catch a repeated value or a flow that
  // never ends.
  std::vector<bool> flow;
  auto subscription = exporter->IsInExportFlowChanged.Subscribe([&](bool value) { flow.push_back(value); });
  controller->WorkspaceEmpty = true;
  exporter->ShowDialog(nullptr);
  ASSERT_EQ(dialogs->Opened.size(), 1u);
  auto alert = std::dynamic_pointer_cast<Dialogs::ConfirmationDialogViewModel>(dialogs->Opened[0]);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->Title(), Localization::LocalizedString("Overlay.Modals.EmptyDesignAlert.title"));
  EXPECT_TRUE(exporter->IsInExportFlow());
  // Runs the callback the alert would run on closing; the flow ends with that and not with the
  // opening of the alert.
  alert->OnClosed()();
  dispatcher->RunUntilIdle();
  EXPECT_EQ(flow, (std::vector<bool>{true, false}));

  // The dialog's selection is kept in static state, so it is reset before this part and again at
  // the end, to keep other tests apart from it.
  ExportDialogViewModel::Reset();
  controller->WorkspaceEmpty = false;
  // False closes the dialog without an export, and the flow must still end. True goes all the way
  // to a written file.
  for (bool shouldExport : {false, true}) {
    dialogs->Opened.clear();
    exporter->ShowDialog(nullptr);
    ASSERT_EQ(dialogs->Opened.size(), 1u);
    auto dialog = std::dynamic_pointer_cast<ExportDialogViewModel>(dialogs->Opened[0]);
    ASSERT_TRUE(dialog);
    // The format has to be one of the dialog's own entries, so it is looked up in the first group
    // of the 3D tab instead of being built here.
    const auto groups = ExportDialogViewModel::GetExportDialogTabGroups(ExportDialogTab::Model3DTab);
    for (const auto& info : groups[0].ExportFormats)
      if (info->Format() == ExportFormat::STEP) dialog->SetSelectedFormat(info);
    dialog->SetSelectedTab(ExportDialogTab::Model3DTab);
    // The callback gives back a task. For a declined dialog it completes without the picker being
    // opened; otherwise it lasts until the request has been handed over.
    auto done = dialog->DoneCallback()(shouldExport, dialog);
    dispatcher->RunUntilIdle();
    if (shouldExport) {
      ASSERT_TRUE(picker->IsOpen());
      EXPECT_EQ(picker->FileTypeChoices(), (Choices{{"STEP", {".step", ".stp"}}}));
      EXPECT_TRUE(exporter->IsInExportFlow()) << "until the export has been handed over";
      picker->Answer(documents / "Bracket.step");
      dispatcher->RunUntilIdle();
      ASSERT_EQ(controller->Requests.size(), 1u);
      // The test sets no STEP version, so AP214 is what the dialog supplies by itself.
      EXPECT_EQ(std::get<ModelCore::MTSTEPExportOptions>(controller->Requests[0].options.FormatSpecific).OutputFormat,
                ModelCore::STEPFileFormat::AP214);
      controller->AnswerWithFile("Bracket.step", "ISO");
      dispatcher->RunUntilIdle();
    }
    EXPECT_TRUE(done.IsCompleted());
    EXPECT_FALSE(exporter->IsInExportFlow());
  }
  // Three pairs of true and false: the alert, the declined dialog and the export.
  EXPECT_EQ(flow, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_EQ(reports, (std::vector<std::string>{"succeeded STEP", "ended"}));
  const auto saved = EventsNamed("workspace_export_saving_initiated");
  // The declined round must not be tracked, so one event remains, and its group follows from the
  // 3D tab.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(Analytics::Testing::TextOf(saved[0], "file_type_group"), "threed_model");
  ExportDialogViewModel::Reset();
}

}  // namespace
}  // namespace Korvane::ImportExport

namespace Korvane::ImportExport {
namespace {

using ModelCore::DrawingFileFormat;

// Replaces the first "{0}" and leaves a text without one as it is, so expected messages can be
// built from any localized string.
std::string WithPath(std::string text, const std::string& path) {
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, path);
  return text;
}

// Inherits the controller, picker and report list, and adds an entry for each drawing that
// succeeds. A drawing's success therefore gives two entries, the general one first.
class ExporterDrawingTest : public ExporterTest {
protected:
  void SetUp() override {
    ExporterTest::SetUp();
    // For example "drawing d-3 2 6": the persistent id, the format's numeric value and the size,
    // here the 6 bytes of "AC1009".
    _mine.push_back(exporter->ExportDrawingSucceeded.Subscribe(
        [this](const ModelCore::MTDrawingID& id, DrawingFileFormat format, std::uint64_t size) {
          reports.push_back("drawing " + id.PersistentValue + " " + std::to_string(static_cast<int>(format)) + " " +
                            std::to_string(size));
        }));
  }
  void TearDown() override {
    // This fixture's subscription goes first, because the base class destroys the exporter it
    // belongs to.
    _mine.clear();
    ExporterTest::TearDown();
  }
  // The design is made for the same user who then signs in. The assertion at the end leaves only
  // this helper, not the calling test.
  void OpenDesignTitled(const std::string& title) {
    auto id = MakeDesign("user-a", title, 1000);
    Init();
    SignIn("user-a");
    ASSERT_TRUE(Workspace::WorkspaceKernelInterop::SetActiveProject(id));
  }
  fs::path ExportFolder() const { return Platform::AppModel::ApplicationData::Current()->TemporaryFolder() / "export"; }

  std::shared_ptr<ModelCore::MTDrawingItem> front =
      std::make_shared<ModelCore::MTDrawingItem>(ModelCore::MTDrawingID{3, "d-3"}, "Front");

private:
  // Separate from the base class's private list of the same name, which can't be reached from
  // here; each fixture clears its own.
  std::vector<Subscription> _mine;
};

// Which drawing format the dialog's options, a picked extension and the analytics name.
TEST_F(ExporterDrawingTest, DrawingFormatsByOptionsExtensionAndAnalytics) {
  // The variant must hold DXF options before `std::get` asks for them, or it throws.
  auto dxf = [](ModelCore::DXFOutputFormat output) {
    MTExportOptions options(ExportFormat::DXF, "");
    options.FormatSpecific = ModelCore::MTDXFExportOptions{};
    std::get<ModelCore::MTDXFExportOptions>(options.FormatSpecific).OutputFormat = output;
    return options;
  };
  // Binary DXF counts as a format of its own, DXB. An empty result means that the export is no
  // drawing export, which holds for SVG although it is a flat format too.
  const std::pair<MTExportOptions, std::optional<DrawingFileFormat>> byOptions[] = {
      {MTExportOptions(ExportFormat::DWG, ""), DrawingFileFormat::DWG},
      {dxf(ModelCore::DXFOutputFormat::Binary), DrawingFileFormat::DXB},
      {dxf(ModelCore::DXFOutputFormat::Text), DrawingFileFormat::DXF},
      {MTExportOptions(ExportFormat::PDF, ""), DrawingFileFormat::PDF},
      {MTExportOptions(ExportFormat::SVG, ""), std::nullopt},
      {MTExportOptions(ExportFormat::STEP, ""), std::nullopt},
  };
  for (const auto& [options, format] : byOptions)
    EXPECT_EQ(Exporter::GetDrawingFileFormat(options), format) << static_cast<int>(options.FileType);

  // Letter case doesn't matter but the leading dot does: ".Dxb" is found and "pdf" is not.
  const std::pair<const char*, std::optional<DrawingFileFormat>> byExtension[] = {
      {".dwg", DrawingFileFormat::DWG}, {".DXF", DrawingFileFormat::DXF}, {".Dxb", DrawingFileFormat::DXB},
      {".pdf", DrawingFileFormat::PDF}, {".svg", std::nullopt},           {"", std::nullopt},
      {"pdf", std::nullopt},
  };
  for (const auto& [extension, format] : byExtension) EXPECT_EQ(Exporter::GetDrawingFileFormat(std::string(extension)), format) << extension;

  using Filetype = Analytics::DrawingExportSaveInitiated::Filetype;
  // Four formats map to three tracked file types, with DXB counted as DXF.
  EXPECT_EQ(Exporter::GetDrawingExportSaveInitiated(DrawingFileFormat::DWG), Filetype::DWG);
  EXPECT_EQ(Exporter::GetDrawingExportSaveInitiated(DrawingFileFormat::DXF), Filetype::DXF);
  EXPECT_EQ(Exporter::GetDrawingExportSaveInitiated(DrawingFileFormat::DXB), Filetype::DXF);
  EXPECT_EQ(Exporter::GetDrawingExportSaveInitiated(DrawingFileFormat::PDF), Filetype::PDF);
}

// The picker offers the four drawing formats in order, or the preset one alone; the name is the
// design's and the drawing's, made a file name.
TEST_F(ExporterDrawingTest, PickerChoicesAndSuggestedNames) {
  const std::string postfix = " " + Localization::LocalizedString("Export.Drawings.suggestedname.postfix.Win");
  // An empty name falls back to "Export", and without a preset all four formats are offered.
  exporter->SetUpPickerForDrawingExport("", std::nullopt);
  EXPECT_EQ(picker->SuggestedFileName(), "Export");
  EXPECT_EQ(picker->SuggestedStartLocation(), Platform::AppModel::PickerLocationId::DocumentsLibrary);
  EXPECT_EQ(picker->FileTypeChoices(),
            (Choices{{"DWG file", {".dwg"}}, {"DXF file", {".dxf"}}, {"DXB file", {".dxb"}}, {"PDF file", {".pdf"}}}));
  // The second call on the same picker must leave one choice, so the four from before are replaced
  // and not extended.
  exporter->SetUpPickerForDrawingExport("Sheet", DrawingFileFormat::PDF);
  EXPECT_EQ(picker->SuggestedFileName(), "Sheet");
  EXPECT_EQ(picker->FileTypeChoices(), (Choices{{"PDF file", {".pdf"}}}));

  EXPECT_EQ(Exporter::GetSuggestedDrawingFileName(*front), "Front" + postfix) << "no design open";
  // The slash would split the name into a folder and a file, so it becomes an underscore.
  EXPECT_EQ(Exporter::GetSuggestedDrawingFileName(ModelCore::MTDrawingItem({1, "x"}, "Top/Side")), "Top_Side" + postfix);
  OpenDesignTitled("Bracket");
  EXPECT_EQ(Exporter::GetSuggestedDrawingFileName(*front), "Bracket-Front" + postfix);
  // An empty title keeps the hyphen: the design's name, "-", nothing, then the postfix with its
  // leading space.
  EXPECT_EQ(Exporter::GetSuggestedDrawingFileName(ModelCore::MTDrawingItem({1, "x"}, "")), "Bracket-" + postfix);
}

// From the dialog: the drawing export has started, with its format's choice alone, when the
// task is done. The written file goes over the picked one; binary DXF is tracked as DXF.
TEST_F(ExporterDrawingTest, WrittenDrawingReplacesThePickedFileAndIsReported) {
  const fs::path target = documents / "Bracket-Front drawing.dxb";
  std::ofstream(target) << "an older drawing";
  // The name "Export" in these options isn't the one the component gets; that comes from the
  // drawing's title further down.
  MTExportOptions options(ExportFormat::DXF, "Export");
  options.FormatSpecific = ModelCore::MTDXFExportOptions{};
  std::get<ModelCore::MTDXFExportOptions>(options.FormatSpecific).OutputFormat = ModelCore::DXFOutputFormat::Binary;
  int initiated = 0;
  auto subscription = exporter->ExportDrawingInitiated.Subscribe([&] { ++initiated; });
  // Used as it stands, this title would lead out of the export folder. Turned into ".._Front" it
  // is an ordinary file name.
  auto titled = std::make_shared<ModelCore::MTDrawingItem>(ModelCore::MTDrawingID{3, "d-3"}, "../Front");
  auto task = exporter->ExportDrawing(std::make_shared<MTExportOptions>(options), titled);
  // Checked before any pumping: the task doesn't wait for the pick, so the dialog that called it
  // can end while the drawing export goes on by itself.
  EXPECT_TRUE(task.IsCompleted());
  dispatcher->RunUntilIdle();
  EXPECT_EQ(initiated, 1);
  ASSERT_TRUE(picker->IsOpen());
  // The preset format narrows the choices to the one the dialog's options name, here DXB because
  // the output is binary.
  EXPECT_EQ(picker->FileTypeChoices(), (Choices{{"DXB file", {".dxb"}}}));
  picker->Answer(target);
  dispatcher->RunUntilIdle();
  ASSERT_EQ(controller->DrawingExports.size(), 1u);
  EXPECT_EQ(controller->DrawingExports[0].format, DrawingFileFormat::DXB);
  EXPECT_EQ(controller->DrawingExports[0].folder, ExportFolder());
  EXPECT_EQ(controller->DrawingExports[0].fileName, ".._Front") << "the title stays one name inside the folder";
  controller->WriteDrawing(".dxb", "AC1009");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(ReadBytes(target), "AC1009");
  // No "ended" follows here, unlike after a workspace export: the second entry is the drawing's
  // own success event.
  EXPECT_EQ(reports, (std::vector<std::string>{"succeeded DXB", "drawing d-3 2 6"}));
  EXPECT_EQ(Leftovers(ExportFolder()), std::vector<std::string>{});
  const auto tracked = EventsNamed("drawing_export_save_initiated");
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(Analytics::Testing::TextOf(tracked[0], "filetype"), "dxf");
  EXPECT_EQ(Analytics::Testing::TextOf(tracked[0], "mode"), "save_to_files");

  // Without a preset format the picked extension decides, in any case.
  reports.clear();
  exporter->ExportDrawing(front);
  dispatcher->RunUntilIdle();
  picker->Answer(documents / "Sheet.PDF");
  dispatcher->RunUntilIdle();
  // One entry again, since writing the first drawing took its request off the list.
  ASSERT_EQ(controller->DrawingExports.size(), 1u);
  EXPECT_EQ(controller->DrawingExports[0].format, DrawingFileFormat::PDF);
  controller->WriteDrawing(".pdf", "%PDF-1.4");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(ReadBytes(documents / "Sheet.PDF"), "%PDF-1.4");
  // The type is PDF, 3 is the format's value and 8 the length of "%PDF-1.4".
  EXPECT_EQ(reports, (std::vector<std::string>{"succeeded PDF", "drawing d-3 3 8"}));
}

// Every way a drawing export goes wrong reaches the user once; the picked file stays as it was.
TEST_F(ExporterDrawingTest, FailuresAreReportedOnceAndKeepThePickedFile) {
  // The relative path climbs out of the temporary folder: with "/tmp" it starts with "../dev/shm",
  // so the folder lands in shared memory although a path relative to the temporary folder is
  // passed.
  Korvane::Testing::TemporaryFolder elsewhere((fs::relative("/dev/shm", fs::temp_directory_path()) / "korvane-drawing").string());
  const std::string outside = (elsewhere.Path() / "not-ours.dxf").string();
  std::ofstream(outside) << "someone else's";
  const fs::path target = documents / "Sheet.dxf";
  const std::string createError = WithPath(CreateError(), target.string());
  const std::string copyError =
      WithPath(Localization::LocalizedString("Export.Feedback.Failure.Description.copyError.Win"), target.string());
  struct Case {
    const char* name;
    fs::path picked;
    std::function<void()> answer;  // none: nothing reaches the component
    std::vector<std::string> reports;
  };
  // A path that is gone gives the create message here, where a workspace export gives the copy
  // message. In the last row the extension names no drawing format, so the export fails before the
  // component is asked and there is no answer to run.
  const Case cases[] = {
      {"no drawing written", target, [&] { controller->AnswerDrawing(""); },
       {"failed DXF: " + Localization::LocalizedString("ErrorMessages.drawingExportFailure")}},
      {"a path outside the export folder", target, [&] { controller->AnswerDrawing(outside); }, {"failed DXF: " + copyError}},
      {"a path that is gone", target, [&] { controller->AnswerDrawing((ExportFolder() / "gone.dxf").string()); },
       {"failed DXF: " + createError}},
      {"an extension of no drawing format", documents / "Sheet.txt", nullptr,
       {"failed TXT: " + WithPath(CreateError(), (documents / "Sheet.txt").string())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    std::ofstream(target) << "the user's own";
    exporter->ExportDrawing(front);
    dispatcher->RunUntilIdle();
    picker->Answer(c.picked);
    dispatcher->RunUntilIdle();
    // Zero requests are expected exactly where the case has no answer. An assertion is used
    // because the answer below needs the pending request.
    ASSERT_EQ(controller->DrawingExports.size(), c.answer ? 1u : 0u);
    if (c.answer) c.answer();
    dispatcher->RunUntilIdle();
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(ReadBytes(target), "the user's own");
  }
  EXPECT_EQ(ReadBytes(outside), "someone else's");

  // A target whose folder went since it was picked: the move fails.
  reports.clear();
  // The preset format settles the question here, so the picked extension isn't needed to choose
  // one. The failed move gives the copy message, where a workspace export reports the create
  // message.
  exporter->ExportDrawing(front, DrawingFileFormat::DXF);
  dispatcher->RunUntilIdle();
  picker->Answer(documents / "removed" / "Sheet.dxf");
  dispatcher->RunUntilIdle();
  controller->WriteDrawing(".dxf", "0\nSECTION");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "failed DXF: " + WithPath(Localization::LocalizedString("Export.Feedback.Failure.Description.copyError.Win"),
                                                   (documents / "removed" / "Sheet.dxf").string())}));
  // The written drawing is removed even though it never reached its target.
  EXPECT_EQ(Leftovers(ExportFolder()), std::vector<std::string>{});

  // A picker that fails, and one the user cancels.
  reports.clear();
  exporter->ExportDrawing(front);
  dispatcher->RunUntilIdle();
  picker->Fail();
  dispatcher->RunUntilIdle();
  ASSERT_EQ(reports.size(), 1u);
  // With no picked file there is no type to name, so the text between "failed " and the colon is
  // empty. `rfind` from position 0 tests for the prefix, as the rest of the message isn't fixed
  // here.
  EXPECT_EQ(reports[0].rfind("failed : ", 0), 0u) << reports[0];
  reports.clear();
  exporter->ExportDrawing(front);
  dispatcher->RunUntilIdle();
  picker->Cancel();
  dispatcher->RunUntilIdle();
  // A cancelled pick is no failure and stays silent.
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(controller->DrawingExports.empty());
  // Covers the whole test: several of these exports reached the component, yet none was tracked,
  // so the event belongs to drawings that were really delivered.
  EXPECT_TRUE(EventsNamed("drawing_export_save_initiated").empty());
}

// The stand-in writes no drawing files yet: the user hears so, with the picked file's type.
TEST_F(ExporterDrawingTest, TheStandInsDrawingExportReportsTheFailure) {
  auto real = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  exporter = std::make_shared<Exporter>(real, std::make_shared<ExportFilePicker>(picker), dialogs);
  // The handlers from SetUp listen to the exporter that was just replaced, so this test collects
  // failures in a list of its own.
  std::vector<std::string> failed;
  auto subscription = exporter->ExportFailed.Subscribe(
      [&](const std::string& message, const std::string& type) { failed.push_back(type + ": " + message); });
  exporter->ExportDrawing(front);
  dispatcher->RunUntilIdle();
  picker->Answer(documents / "Front.dwg");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(failed, std::vector<std::string>{"DWG: " + Localization::LocalizedString("ErrorMessages.drawingExportFailure")});
  // A failed export must not leave an empty file under the picked name.
  EXPECT_FALSE(fs::exists(documents / "Front.dwg"));
  exporter.reset();
  real.reset();
}

// A picture the test's snapshot writes, or fails to.
class FakeSnapshot : public ModelCore::IMTSnapshot {
public:
  bool IsEmpty() const override { return false; }
  Task<void> SaveToFileAsync(fs::path file, std::optional<Platform::AppModel::BitmapSize> size) override {
    // Noted before the failure below, so a failed attempt is listed too. With a size the entry
    // reads "view.jpg 640", width only; without one it is just the file name.
    Saved.push_back(file.filename().string() + (size ? " " + std::to_string(size->Width) : ""));
    // Thrown inside a coroutine, so the error travels in the returned task and reaches the
    // exporter when it awaits the save.
    if (Fails) throw std::runtime_error("cannot write");
    std::ofstream(file, std::ios::binary) << "picture";
    co_return;
  }
  bool Fails = false;
  std::vector<std::string> Saved;
};

// The picture's name from the clock, on the desktop, PNG then JPEG; saved where picked, or the
// failure reported.
TEST_F(ExporterDrawingTest, ImageExportNamesItsFileByTheClockAndReportsItsEnd) {
  // 2026-12-19 09:15:00 UTC, seen one hour east.
  exporter->SetClock([] { return DateTimeOffset::FromUnixMilliseconds(1797671700000, std::chrono::minutes(60)); });
  auto snapshot = std::make_shared<FakeSnapshot>();
  auto task = exporter->ExportImage(snapshot, Platform::AppModel::BitmapSize{640, 480});
  // No pumping is needed: the exporter gets as far as the open picker within the call.
  ASSERT_TRUE(picker->IsOpen());
  // The name uses the clock's local time: 09:15:00 UTC plus 60 minutes gives "101500". Without an
  // open design a localized prefix stands in front.
  EXPECT_EQ(picker->SuggestedFileName(), Localization::LocalizedString("Export.Image.suggestedname.prefix.Win") + "-2026-12-19 101500");
  EXPECT_EQ(picker->SuggestedStartLocation(), Platform::AppModel::PickerLocationId::Desktop);
  EXPECT_EQ(picker->FileTypeChoices(), (Choices{{Localization::LocalizedString("Export.Png.shortTitle"), {".png"}},
                                                {Localization::LocalizedString("Export.Jpeg.shortTitle"), {".jpeg", ".jpg"}}}));
  picker->Answer(documents / "view.jpg");
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(snapshot->Saved, std::vector<std::string>{"view.jpg 640"});
  EXPECT_EQ(ReadBytes(documents / "view.jpg"), "picture");
  // The type is JPG from the picked ".jpg", not JPEG from the label or the first extension of the
  // choice.
  EXPECT_EQ(reports, std::vector<std::string>{"succeeded JPG"});

  OpenDesignTitled("Bracket: v2");
  reports.clear();
  snapshot->Fails = true;
  auto failing = exporter->ExportImage(snapshot);
  // With a design open its title takes the place of the prefix, and the colon, which not every
  // file system accepts, becomes an underscore. The clock is the same, so the time part is too.
  EXPECT_EQ(picker->SuggestedFileName(), "Bracket_ v2-2026-12-19 101500");
  picker->Answer(documents / "view.png");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(reports, std::vector<std::string>{"failed PNG: " + WithPath(CreateError(), (documents / "view.png").string())});

  reports.clear();
  auto cancelled = exporter->ExportImage(snapshot);
  picker->Cancel();
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(cancelled.IsCompleted());
  EXPECT_TRUE(reports.empty());
  // A null picture ends the call before the picker is opened, but not silently: exactly one report
  // is expected.
  auto none = exporter->ExportImage(nullptr);
  EXPECT_FALSE(picker->IsOpen()) << "no picture: nothing to ask for";
  EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace Korvane::ImportExport
