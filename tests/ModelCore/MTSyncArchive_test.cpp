/*
 * Packs folders with MTSyncArchive and unpacks them again, then gives Unpack archives built by
 * hand with libzip. MakeArchive turns a list of entries into a real zip with chosen names, modes
 * and compression, so a table row can aim at one rule of Unpack. Rows unpack into numbered folders
 * below one temporary folder, which leaves room to look for files written above the target. The
 * first row's archive is used once more at the end, cut in half.
 */
#include "ModelCore/MTSyncArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport/TemporaryFolder.h"

using namespace ModelCore;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// An archive as a hostile peer might make it: each entry a name, its bytes and its Unix mode.
struct Entry {
  std::string name;
  std::string bytes;
  mode_t mode = S_IFREG | 0644;
  bool compressed = false;  // ours are stored
};

void MakeArchive(const fs::path& file, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_TRUE(archive);
  for (const auto& entry : entries) {
    auto* data = new std::string(entry.bytes);  // kept until the process ends: the source only points at it
    // The last argument, 0, tells libzip not to free the buffer. The bytes are read at zip_close,
    // after the loop is over, so they must outlive their turn of it.
    zip_source_t* source = zip_source_buffer(archive, data->data(), data->size(), 0);
    zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0) << entry.name;
    // A Unix mode sits in the upper 16 bits of the external attributes: S_IFLNK | 0777 is 0xA1FF
    // and is stored as 0xA1FF0000.
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(entry.mode) << 16);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    static std::vector<std::unique_ptr<std::string>> keep;
    keep.emplace_back(data);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

TEST(SyncArchiveTest, ADesignFolderRoundTripsWithoutItsRecordOrLinks) {
  Korvane::Testing::TemporaryFolder folder("korvane-archive");
  auto design = folder.Path() / "design";
  // The explicit length 13 keeps the nul and what follows it; without it the string would end at
  // "body".
  Write(design / "project" / "workspace", std::string("body\0with nul", 13));
  Write(design / "project" / "parts" / "a.bin", std::string(100000, 'x'));
  Write(design / MTSyncArchive::kSkippedFileName, "{}");
  fs::create_symlink("/etc/passwd", design / "project" / "link");
  ASSERT_TRUE(MTSyncArchive::Pack(design, folder.Path() / "a.zip"));
  auto target = folder.Path() / "target";
  fs::create_directory(target);
  ASSERT_TRUE(MTSyncArchive::Unpack(folder.Path() / "a.zip", target));
  EXPECT_EQ(Read(target / "project" / "workspace"), Read(design / "project" / "workspace"));
  EXPECT_EQ(Read(target / "project" / "parts" / "a.bin"), std::string(100000, 'x'));
  EXPECT_FALSE(fs::exists(target / MTSyncArchive::kSkippedFileName));
  // symlink_status looks at the link itself. A plain exists would follow it and report its target
  // instead.
  EXPECT_FALSE(fs::exists(fs::symlink_status(target / "project" / "link")));

  // An empty design travels as its folder.
  auto empty = folder.Path() / "empty";
  fs::create_directory(empty);
  ASSERT_TRUE(MTSyncArchive::Pack(empty, folder.Path() / "e.zip"));
  fs::create_directory(folder.Path() / "e");
  EXPECT_TRUE(MTSyncArchive::Unpack(folder.Path() / "e.zip", folder.Path() / "e"));
}

TEST(SyncArchiveTest, HostileArchivesAreRefusedAndWriteNothingOutside) {
  Korvane::Testing::TemporaryFolder folder("korvane-archive");
  struct Row {
    const char* name;
    std::vector<Entry> entries;
    bool accepted;
  };
  std::vector<Entry> many;
  // The bound is inclusive, so this makes kMaxEntries + 1 distinct names, one more than the limit.
  for (std::size_t i = 0; i <= MTSyncArchive::kMaxEntries; ++i) many.push_back({"f" + std::to_string(i), "x"});
  const std::vector<Row> rows{
      {"plain", {{"project/workspace", "w"}, {"project/", "", S_IFDIR | 0755}}, true},
      {"climbing", {{"../outside", "x"}}, false},
      {"climbing in the middle", {{"project/../../outside", "x"}}, false},
      {"absolute", {{"/tmp/outside", "x"}}, false},
      {"a dot part", {{"project/./workspace", "x"}}, false},
      {"a backslash", {{"project\\..\\outside", "x"}}, false},
      {"a space", {{"my file", "x"}}, false},
      {"a link", {{"project/link", "/etc/passwd", S_IFLNK | 0777}}, false},
      {"a device", {{"project/dev", "", S_IFCHR | 0644}}, false},
      {"the same name twice", {{"a", "1"}, {"a/b", "2"}}, false},
      {"too many entries", many, false},
      {"too many bytes", {{"big", std::string(MTSyncArchive::kMaxBytes + 1, '\0')}}, false},
      {"a compressed entry", {{"project/workspace", "w", S_IFREG | 0644, true}}, false},
  };
  // Rows are numbered in table order, so "plain" gets folder "0", which the truncation check below
  // reads by that name.
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto base = folder.Path() / std::to_string(n++);
    auto target = base / "target";
    fs::create_directories(target);
    MakeArchive(base / "a.zip", row.entries);
    EXPECT_EQ(MTSyncArchive::Unpack(base / "a.zip", target), row.accepted);
    // From base/target, both "../outside" and "project/../../outside" resolve to base/outside; the
    // next check looks one folder higher.
    EXPECT_FALSE(fs::exists(base / "outside"));
    EXPECT_FALSE(fs::exists(folder.Path() / "outside"));
  }
  // Bytes that are not an archive at all.
  Write(folder.Path() / "garbage.zip", "PK\x03\x04 not really");
  fs::create_directory(folder.Path() / "g");
  EXPECT_FALSE(MTSyncArchive::Unpack(folder.Path() / "garbage.zip", folder.Path() / "g"));
  // A truncated one.
  auto whole = Read(folder.Path() / "0" / "a.zip");
  // A zip keeps its central directory at the end, so the first half has entry data but no list of
  // entries.
  Write(folder.Path() / "cut.zip", whole.substr(0, whole.size() / 2));
  fs::create_directory(folder.Path() / "c");
  EXPECT_FALSE(MTSyncArchive::Unpack(folder.Path() / "cut.zip", folder.Path() / "c"));
}

}  // namespace
