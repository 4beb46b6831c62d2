/*
 * Exercises MTAssemblyReader against STEP files written to a temporary folder. The fixture keeps
 * the authored assembly apart from renamed copies, so a part can be found only through the link
 * put on its reference. Control runs in two rounds: a first Prepare lists the references, the test
 * puts links on them, and a second Prepare rates each link before ImportChosenParts places the
 * parts in a document. Failures are checked through the returned error text, and the last test
 * covers how Clone copies a record.
 */
#include "ModelCore/MTAssemblyReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport/AssemblyFixtures.h"
#include "TestSupport/TemporaryFolder.h"

using namespace ModelCore;
namespace fs = std::filesystem;
namespace Fixtures = Korvane::Testing::AssemblyFixtures;

namespace {

// Writes in binary mode so that no line ending is translated, and streams a std::string so that
// zero bytes inside the content are written too instead of ending it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The authored assembly in "authoring", and copies of its files in "copies" as the importer
// would make them: the reader must find parts only through the links.
class MTAssemblyReaderTest : public ::testing::Test {
protected:
  // The part copies get names other than the stored ones, so looking for Plate.stp or Pin.stp
  // beside temp_import.stp finds nothing.
  void SetUp() override {
    fs::create_directories(_authoring);
    fs::create_directories(_copies);
    Fixtures::WriteBracket(_authoring, "C:\\Proj\\bracket.sldasm");
    fs::copy_file(_authoring / "bracket.stp", _copies / "temp_import.stp");
    fs::copy_file(_authoring / "Plate.stp", _copies / "plate-copy.stp");
    fs::copy_file(_authoring / "Pin.stp", _copies / "pin-copy.stp");
  }

  // OriginalPath and XRefs stay unset, because the first Prepare has to fill them from the file.
  MTAssemblyImport Record() const {
    MTAssemblyImport record;
    record.LocalPath = (_copies / "temp_import.stp").string();
    record.UserPath = "/home/user/bracket.stp";
    return record;
  }

  // Uses EXPECT because ASSERT cannot leave a function that returns a value. A failed Prepare
  // therefore hands on whatever pointer it gave, and a caller that wants to stop must assert on it
  // before dereferencing.
  static std::shared_ptr<MTAssemblyImport> Prepared(const MTAssemblyImport& record) {
    auto result = MTAssemblyReader::Prepare(record);
    EXPECT_EQ(result.ErrorText, "");
    return result.Prepared;
  }

  // Takes the identity as the index into XRefs, which holds for a list from Prepare, where entry i
  // has Identity i. It leaves LinkQuality as it was, so the record needs another Prepare before a
  // rating can be expected.
  static void Link(MTAssemblyImport& record, int identity, const fs::path& copy) {
    auto link = std::make_shared<MTXRefLink>();
    link->LocalPath = copy.string();
    link->UserPath = "/home/user/parts/" + copy.filename().string();
    record.XRefs->at(identity)->Link = link;
  }

  // Needs both rounds: the references exist only after the first Prepare, and the links are rated
  // in the second.
  std::shared_ptr<MTAssemblyImport> LinkedToCopies() {
    auto record = Prepared(Record());
    Link(*record, 0, _copies / "plate-copy.stp");
    Link(*record, 1, _copies / "pin-copy.stp");
    return Prepared(*record);
  }

  // Must be declared before the two paths, since members are initialised in declaration order and
  // both paths are built from it.
  Korvane::Testing::TemporaryFolder _folder{"korvane-assembly"};
  fs::path _authoring = _folder / "authoring";
  fs::path _copies = _folder / "copies";
};

TEST_F(MTAssemblyReaderTest, FirstPrepareListsTheReferencesAsStoredAllMissing) {
  const auto prepared = Prepared(Record());
  ASSERT_TRUE(prepared);
  // Comes from the STEP file, as Record leaves this field empty.
  EXPECT_EQ(prepared->OriginalPath, "C:\\Proj\\bracket.sldasm");
  EXPECT_EQ(prepared->LocalPath, Record().LocalPath);
  EXPECT_EQ(prepared->UserPath, "/home/user/bracket.stp");
  ASSERT_TRUE(prepared->XRefs);
  ASSERT_EQ(prepared->XRefs->size(), 2u);
  const char* names[] = {"Plate.stp", "Pin.stp"};
  for (int i = 0; i < 2; ++i) {
    const auto& reference = *prepared->XRefs->at(i);
    EXPECT_EQ(reference.OriginalPath, names[i]);
    EXPECT_EQ(reference.Identity, i);
    EXPECT_TRUE(reference.WantImported);
    EXPECT_FALSE(reference.Link);
    EXPECT_EQ(reference.LinkQuality, XRefLinkQuality::Missing);
  }
}

TEST_F(MTAssemblyReaderTest, LinksToTheRightPartsAreVerifiedAndImportThreeSolids) {
  const auto prepared = LinkedToCopies();
  for (const auto& reference : *prepared->XRefs) {
    EXPECT_EQ(reference->LinkQuality, XRefLinkQuality::Verified) << reference->OriginalPath;
    EXPECT_EQ(reference->Link->Error, kXRefLinkErrorNone);
    EXPECT_EQ(reference->Link->UserPath, "/home/user/parts/" + fs::path(reference->Link->LocalPath).filename().string());
  }
  const auto document = Fixtures::NewDocument();
  EXPECT_EQ(MTAssemblyReader::ImportChosenParts(*prepared, document), "");
  // Plate gives one of the three solids and Pin the other two; the import without Plate further
  // down counts two.
  EXPECT_EQ(Fixtures::CountSolids(document), 3);
  document->Close();
}

TEST_F(MTAssemblyReaderTest, LinkRatings) {
  fs::create_directories(_copies / "a-folder");
  Fixtures::WritePart(_copies / "bolt.stp", "Bolt", true);
  // Begins like a STEP file but has no usable content, so a look at the first bytes alone would
  // not reject it.
  WriteBytes(_copies / "noise.stp", "ISO-10303-21;\nHEADER;\nnot really");
  // A link can be readable and still not be Verified: bolt.stp opens without an error but carries
  // the product Bolt, which makes it Mismatched, or Unreliable once the assembly names no product
  // to compare with. The rows with an error all stay Missing, and the code tells a copy that is
  // not there, or is a folder, from one that cannot be read.
  struct Row {
    const char* name;
    fs::path pinCopy;
    bool clearNames;
    XRefLinkQuality quality;
    std::int32_t error;
    const char* text;
  } rows[] = {
      {"right product", _copies / "pin-copy.stp", false, XRefLinkQuality::Verified, kXRefLinkErrorNone, ""},
      {"another product", _copies / "bolt.stp", false, XRefLinkQuality::Mismatched, kXRefLinkErrorNone, ""},
      {"reference names none", _copies / "bolt.stp", true, XRefLinkQuality::Unreliable, kXRefLinkErrorNone, ""},
      {"copy gone", _copies / "gone.stp", false, XRefLinkQuality::Missing, kXRefLinkErrorFileNotFound,
       "AssemblyLoader.Link.fileNotFound"},
      {"copy is a folder", _copies / "a-folder", false, XRefLinkQuality::Missing, kXRefLinkErrorFileNotFound,
       "AssemblyLoader.Link.fileNotFound"},
      {"copy is noise", _copies / "noise.stp", false, XRefLinkQuality::Missing, kXRefLinkErrorUnreadable,
       "AssemblyLoader.Link.unreadable"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts each row from a fresh assembly, because a row with clearNames alters the file in
    // place. Overwriting must be asked for, as SetUp already put a copy there and copy_file fails
    // on an existing target otherwise.
    fs::copy_file(_authoring / "bracket.stp", _copies / "temp_import.stp", fs::copy_options::overwrite_existing);
    if (row.clearNames) Fixtures::ClearReferencedProductNames(_copies / "temp_import.stp");
    auto record = Prepared(Record());
    Link(*record, 1, row.pinCopy);
    const auto prepared = Prepared(*record);
    const auto& pin = *prepared->XRefs->at(1);
    EXPECT_EQ(pin.LinkQuality, row.quality);
    ASSERT_TRUE(pin.Link);
    EXPECT_EQ(pin.Link->Error, row.error);
    EXPECT_EQ(pin.Link->ErrorMessage, row.text);
    // The path stays even on a link that failed; only the rating and the error fields tell the
    // difference.
    EXPECT_EQ(pin.Link->LocalPath, row.pinCopy.string());
    // Plate never gets a link here, so rating Pin must not spill over to it.
    EXPECT_EQ(prepared->XRefs->at(0)->LinkQuality, XRefLinkQuality::Missing);
  }
}

// A second Prepare is to take over choice and link from the given record only where identity and
// path both match. Plate matches and keeps WantImported false. Entry 1 was renamed to Other.stp,
// so it comes back as a new reference, with WantImported true and no link.
TEST_F(MTAssemblyReaderTest, ChoicesAndLinksCarryOverByIdentityAndPathOnly) {
  auto record = Prepared(Record());
  Link(*record, 0, _copies / "plate-copy.stp");
  record->XRefs->at(0)->WantImported = false;
  // Same identity, another path: not the same reference.
  record->XRefs->at(1)->OriginalPath = "Other.stp";
  Link(*record, 1, _copies / "pin-copy.stp");
  record->XRefs->at(1)->WantImported = false;
  const auto prepared = Prepared(*record);
  EXPECT_FALSE(prepared->XRefs->at(0)->WantImported);
  EXPECT_EQ(prepared->XRefs->at(0)->LinkQuality, XRefLinkQuality::Verified);
  EXPECT_TRUE(prepared->XRefs->at(1)->WantImported);
  EXPECT_FALSE(prepared->XRefs->at(1)->Link);
  // The prepare shares nothing with the record it was given.
  EXPECT_NE(prepared->XRefs->at(0)->Link, record->XRefs->at(0)->Link);
}

TEST_F(MTAssemblyReaderTest, ImportPlacesOnlyTheChosenParts) {
  auto record = LinkedToCopies();
  // Set after the last Prepare, so the import has to read the choice from the record itself.
  // Dropping Plate takes the count from three to two.
  record->XRefs->at(0)->WantImported = false;
  const auto document = Fixtures::NewDocument();
  EXPECT_EQ(MTAssemblyReader::ImportChosenParts(*record, document), "");
  EXPECT_EQ(Fixtures::CountSolids(document), 2);
  document->Close();
}

TEST_F(MTAssemblyReaderTest, ReferencedPathsAreNeverRead) {
  // Decoys where the references point, beside the copy and at an absolute path: they must not count.
  Fixtures::WritePart(_copies / "Plate.stp", "Plate");
  Fixtures::WritePart(_copies / "Pin.stp", "Pin", true);
  // Points the reference at a file that does exist, so Missing can only mean that the path was not
  // followed.
  Fixtures::RewriteReference(_copies / "temp_import.stp", "Pin.stp", (_authoring / "Pin.stp").string());
  const auto prepared = Prepared(Record());
  EXPECT_EQ(prepared->XRefs->at(1)->OriginalPath, (_authoring / "Pin.stp").string());
  for (const auto& reference : *prepared->XRefs) EXPECT_EQ(reference->LinkQuality, XRefLinkQuality::Missing);
  const auto document = Fixtures::NewDocument();
  // With no part linked, the import must report an error and leave the document without solids.
  EXPECT_NE(MTAssemblyReader::ImportChosenParts(*prepared, document), "");
  EXPECT_EQ(Fixtures::CountSolids(document), 0);
  document->Close();
}

TEST_F(MTAssemblyReaderTest, HostileReferenceTextsAreKeptAsStored) {
  // The apostrophe ends a string in STEP text and the backslash starts an escape, so these texts
  // also check that both survive being written and read back. The asterisk and the parent folders
  // must stay plain text.
  const std::string texts[] = {"..\\..\\..\\etc\\passwd", "/etc/passwd", "it's \"quoted\" *.stp", "C:\\Windows\\x.stp"};
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    fs::copy_file(_authoring / "bracket.stp", _copies / "temp_import.stp", fs::copy_options::overwrite_existing);
    Fixtures::RewriteReference(_copies / "temp_import.stp", "Pin.stp", text);
    const auto prepared = Prepared(Record());
    EXPECT_EQ(prepared->XRefs->at(1)->OriginalPath, text);
    EXPECT_EQ(prepared->XRefs->at(1)->LinkQuality, XRefLinkQuality::Missing);
  }
}

TEST_F(MTAssemblyReaderTest, FilesThatAreNoStepAssemblyFail) {
  // A compound-document file as the other assembly format has it, an empty file, a folder, nothing.
  WriteBytes(_copies / "genuine.sldasm", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
  WriteBytes(_copies / "empty.stp", "");
  // Includes a folder that exists and an empty path, so the reader must cope with more than
  // missing files.
  const fs::path paths[] = {_copies / "genuine.sldasm", _copies / "empty.stp", _copies, _copies / "none.stp", ""};
  for (const auto& path : paths) {
    SCOPED_TRACE(path.string());
    MTAssemblyImport record;
    record.LocalPath = path.string();
    const auto result = MTAssemblyReader::Prepare(record);
    EXPECT_FALSE(result.Prepared);
    EXPECT_EQ(result.ErrorText, "AssemblyLoader.Error.notAnAssembly");
    const auto document = Fixtures::NewDocument();
    // Gets a record that no Prepare accepted, so the import has to come to the same error by
    // itself.
    EXPECT_EQ(MTAssemblyReader::ImportChosenParts(record, document), "AssemblyLoader.Error.notAnAssembly");
    document->Close();
  }
}

TEST_F(MTAssemblyReaderTest, AStepFileWithoutReferencesHasNoneAndImportsAsItIs) {
  Fixtures::WritePlainStep(_copies / "plain.stp");
  MTAssemblyImport record;
  record.LocalPath = (_copies / "plain.stp").string();
  const auto prepared = Prepared(record);
  ASSERT_TRUE(prepared);
  // Stays unset rather than becoming an empty list, and the import must still take the one solid
  // of the file itself.
  EXPECT_FALSE(prepared->XRefs);
  const auto document = Fixtures::NewDocument();
  EXPECT_EQ(MTAssemblyReader::ImportChosenParts(*prepared, document), "");
  EXPECT_EQ(Fixtures::CountSolids(document), 1);
  document->Close();
}

TEST(MTAssemblyImportTest, CloneSharesNoReferenceOrLink) {
  MTAssemblyImport record{"orig", "local", "user", std::vector<std::shared_ptr<MTXRef>>{std::make_shared<MTXRef>()}};
  record.XRefs->front()->Link = std::make_shared<MTXRefLink>(MTXRefLink{"copy", "mine", 0, ""});
  const auto copy = record.Clone();
  ASSERT_TRUE(copy.XRefs);
  // Compares the pointers, not what they point to: a change to a reference of the copy must not
  // reach the record.
  EXPECT_NE(copy.XRefs->front(), record.XRefs->front());
  EXPECT_NE(copy.XRefs->front()->Link, record.XRefs->front()->Link);
  EXPECT_EQ(copy.XRefs->front()->Link->LocalPath, "copy");
  // Cloning a record without a list must not create one.
  EXPECT_FALSE(MTAssemblyImport{}.Clone().XRefs);
}

}  // namespace
