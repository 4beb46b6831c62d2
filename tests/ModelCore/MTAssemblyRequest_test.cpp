/*
 * Checks that an assembly record survives being turned into text or into a file and back. ToJson
 * and FromJson carry it as JSON text, where bytes that are no UTF-8 are replaced, while WriteFile
 * and ReadFile must keep such bytes. Both ways back answer with an empty result for input they
 * cannot take, so the tests assert on the result before reading fields from it.
 */
#include "ModelCore/MTAssemblyRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport/TemporaryFolder.h"

using ModelCore::MTAssemblyImport;
using ModelCore::MTAssemblyRequest;
using ModelCore::MTXRef;
using ModelCore::MTXRefLink;
using ModelCore::XRefLinkQuality;

namespace {

// The first reference is switched off and has a link with an error, so a field that is dropped on
// the way shows up instead of being covered by its default.
TEST(AssemblyRequest, ARecordComesBackAsItWent) {
  MTAssemblyImport record;
  record.OriginalPath = "C:\\parts\\bracket.stp";
  record.LocalPath = "/tmp/import/temp_import.stp";
  record.UserPath = "/home/u/bracket.stp";
  // Puts an empty list into the optional; the push_back calls below need it to exist.
  record.XRefs.emplace();
  auto linked = std::make_shared<MTXRef>();
  linked->OriginalPath = "../Plate.stp";
  linked->Identity = 0;
  linked->WantImported = false;
  linked->LinkQuality = XRefLinkQuality::Mismatched;
  linked->Link = std::make_shared<MTXRefLink>(MTXRefLink{"/tmp/copy.stp", "/home/u/Plate.stp", 2, "unreadable"});
  auto unlinked = std::make_shared<MTXRef>();
  unlinked->OriginalPath = "Pin.stp";
  unlinked->Identity = 1;
  record.XRefs->push_back(linked);
  record.XRefs->push_back(unlinked);

  const auto back = MTAssemblyRequest::FromJson(MTAssemblyRequest::ToJson(record));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->OriginalPath, record.OriginalPath);
  EXPECT_EQ(back->LocalPath, record.LocalPath);
  EXPECT_EQ(back->UserPath, record.UserPath);
  ASSERT_TRUE(back->XRefs);
  ASSERT_EQ(back->XRefs->size(), 2u);
  const MTXRef& first = *back->XRefs->at(0);
  EXPECT_EQ(first.OriginalPath, "../Plate.stp");
  EXPECT_FALSE(first.WantImported);
  EXPECT_EQ(first.LinkQuality, XRefLinkQuality::Mismatched);
  ASSERT_TRUE(first.Link);
  EXPECT_EQ(first.Link->LocalPath, "/tmp/copy.stp");
  EXPECT_EQ(first.Link->UserPath, "/home/u/Plate.stp");
  EXPECT_EQ(first.Link->Error, 2);
  EXPECT_EQ(first.Link->ErrorMessage, "unreadable");
  EXPECT_EQ(back->XRefs->at(1)->Identity, 1);
  // A missing link must come back as null and not as an empty link object.
  EXPECT_FALSE(back->XRefs->at(1)->Link);

  MTAssemblyImport plain;
  plain.LocalPath = "/tmp/a.stp";
  const auto noReferences = MTAssemblyRequest::FromJson(MTAssemblyRequest::ToJson(plain));
  ASSERT_TRUE(noReferences);
  EXPECT_FALSE(noReferences->XRefs) << "no references stays apart from an empty list";
}

TEST(AssemblyRequest, ReferenceTextThatIsNoUtf8IsKeptAsFarAsItGoes) {
  MTAssemblyImport record;
  record.XRefs.emplace();
  auto reference = std::make_shared<MTXRef>();
  // The byte 0xFF occurs nowhere in valid UTF-8. The escape ends at the dot, which is no hex
  // digit; a letter from a to f in its place would be taken into it.
  reference->OriginalPath = "part\xff.stp";
  record.XRefs->push_back(reference);
  const auto back = MTAssemblyRequest::FromJson(MTAssemblyRequest::ToJson(record));
  ASSERT_TRUE(back);
  // The three bytes are U+FFFD, the replacement character, so the one bad byte is exchanged and
  // the text around it stays.
  EXPECT_EQ(back->XRefs->at(0)->OriginalPath, "part\xEF\xBF\xBD.stp");
}

TEST(AssemblyRequest, TheFileKeepsPathsByteForByteAndADamagedOneReadsAsNone) {
  // A file name that is no UTF-8 must reach the reader as it is, or it looks for another file.
  Korvane::Testing::TemporaryFolder folder;
  MTAssemblyImport record;
  // 0xE9 opens a UTF-8 sequence of three bytes and the dot cannot continue it, so this path would
  // not come through the JSON text unchanged.
  record.LocalPath = "/import/assembl\xe9.stp";
  record.XRefs.emplace();
  auto reference = std::make_shared<MTXRef>();
  reference->OriginalPath = "part\xff.stp";
  reference->Link = std::make_shared<MTXRefLink>();
  reference->Link->LocalPath = "/granted/p\xe4rt.stp";
  record.XRefs->push_back(reference);
  const auto file = folder.Path() / "request";
  ASSERT_TRUE(MTAssemblyRequest::WriteFile(file, record));
  const auto back = MTAssemblyRequest::ReadFile(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->LocalPath, record.LocalPath);
  EXPECT_EQ(back->XRefs->at(0)->OriginalPath, "part\xff.stp");
  EXPECT_EQ(back->XRefs->at(0)->Link->LocalPath, "/granted/p\xe4rt.stp");

  // Cuts the file in half, so its start is still right and only the lost end can give it away.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  EXPECT_FALSE(MTAssemblyRequest::ReadFile(file));
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before ReadFile opens it.
  std::ofstream(file, std::ios::trunc) << R"({"OriginalPath": "", "LocalPath": "", "UserPath": "", "XRefs": null})";
  EXPECT_FALSE(MTAssemblyRequest::ReadFile(file)) << "JSON text is no request file";
  EXPECT_FALSE(MTAssemblyRequest::ReadFile(folder.Path() / "missing"));
}

TEST(AssemblyRequest, TextThatIsNoRecordReadsAsNone) {
  // Asserted valid first, so that the cases below fail for their own defect and not for a mistake
  // in the shared text.
  const std::string good = R"({"OriginalPath":"","LocalPath":"a","UserPath":"b","XRefs":null})";
  ASSERT_TRUE(MTAssemblyRequest::FromJson(good));
  const std::string reference =
      R"({"OriginalPath":"p","Identity":0,"WantImported":true,"Link":null,"LinkQuality":%Q})";
  // Fills the placeholder in a copy of the reference and wraps it in a full record, so
  // withQuality("4") differs from the accepted withQuality("3") in that digit alone.
  const auto withQuality = [&](const std::string& quality) {
    std::string text = reference;
    text.replace(text.find("%Q"), 2, quality);
    return R"({"OriginalPath":"","LocalPath":"a","UserPath":"b","XRefs":[)" + text + "]}";
  };
  // 3 is the highest quality accepted, so 4 and -1 below lie just outside the two ends of the
  // range.
  ASSERT_TRUE(MTAssemblyRequest::FromJson(withQuality("3")));
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"garbage", "\x01\x02 not json"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"an array", "[1,2]"},
      {"a field missing", R"({"OriginalPath":"","LocalPath":"a","XRefs":null})"},
      {"a field of another type", R"({"OriginalPath":"","LocalPath":7,"UserPath":"b","XRefs":null})"},
      {"references that are no list", R"({"OriginalPath":"","LocalPath":"a","UserPath":"b","XRefs":{}})"},
      {"a quality past the last", withQuality("4")},
      {"a negative quality", withQuality("-1")},
  };
  // EXPECT lets the remaining cases run when one is accepted by mistake.
  for (const auto& c : cases) EXPECT_FALSE(MTAssemblyRequest::FromJson(c.text)) << c.name;
}

}  // namespace
