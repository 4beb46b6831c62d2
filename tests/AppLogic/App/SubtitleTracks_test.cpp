/*
 * Follows subtitles from file to screen: text is parsed into cues, the file name gives a track its
 * language, a folder is loaded into tracks, and then a track is chosen by interface language and a
 * cue by playback position. All times are in milliseconds. Both choices return an index, with -1
 * for no match. Apart from the folder test, which writes real files into a temporary folder, the
 * checks work on values in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "AppLogic/App/SubtitleTracks.h"
#include "TestSupport/TemporaryFolder.h"

namespace Korvane::App {
namespace {

// The byte order mark is a literal of its own because "\xBF" directly followed by "1" would be
// read as one longer hex escape.
TEST(SrtParserTest, ReadsCuesWithTheirTimesAndLines) {
  // BOM, CRLF, a cue with position hints, a dot as millisecond separator and a missing counter.
  const char* text =
      "\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:04,250\r\nFirst line\r\nSecond line\r\n\r\n"
      "2\n00:01:02,003 --> 00:01:05,000 X1:10 X2:20\nOnly line\n\n\n"
      "01:00:00.500 --> 01:00:01.000\nNo counter\n";
  auto cues = ParseSrt(text);
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0], (SubtitleCue{1000, 4250, {"First line", "Second line"}}));
  // 00:01:02,003 is 60000 + 2000 + 3 = 62003. The position hints after the end time do not reach
  // the cue.
  EXPECT_EQ(cues[1], (SubtitleCue{62003, 65000, {"Only line"}}));
  EXPECT_EQ(cues[2], (SubtitleCue{3600500, 3601000, {"No counter"}}));
}

TEST(SrtParserTest, SkipsMalformedBlocksAndKeepsTheRest) {
  // Each block but the last breaks one rule. A bad block is dropped up to the next blank line, so
  // it must not take the good cue with it.
  const char* text =
      "1\n00:00:01,000 -> 00:00:02,000\nbad arrow\n\n"
      "2\n00:00:05,000 --> 00:00:04,000\nends before it starts\n\n"
      "3\n00:61:00,000 --> 00:62:00,000\nminutes out of range\n\n"
      "4\nnot a time --> 00:00:01,000\n\n"
      "garbage line\nmore garbage\n\n"
      "5\n00:00:07,000 --> 00:00:08,000\ngood\n";
  auto cues = ParseSrt(text);
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0], (SubtitleCue{7000, 8000, {"good"}}));
  EXPECT_TRUE(ParseSrt("").empty());
  // A counter with no time line after it makes no cue.
  EXPECT_TRUE(ParseSrt("\n\n1\n").empty());
}

TEST(SubtitleLanguageTest, LanguageComesFromTheFileName) {
  // The language is the part after the last underscore. Without an underscore it is "en", while a
  // trailing underscore gives an empty label.
  EXPECT_EQ(SubtitleLanguageFromFileName("intro_de.srt"), "de");
  EXPECT_EQ(SubtitleLanguageFromFileName("my_intro_de-DE.srt"), "de-DE");
  EXPECT_EQ(SubtitleLanguageFromFileName("intro.srt"), "en");
  EXPECT_EQ(SubtitleLanguageFromFileName("intro_.srt"), "");
  EXPECT_TRUE(IsSubtitleFileName("intro_de.srt"));
  EXPECT_TRUE(IsSubtitleFileName("intro_de.SRT"));
  EXPECT_FALSE(IsSubtitleFileName("intro_de.srt.txt"));
  EXPECT_FALSE(IsSubtitleFileName(".srt"));
}

TEST(SubtitleLanguageTest, TrackChoiceFollowsTheInterfaceLanguageWithEnglishAsFallback) {
  struct Case {
    std::vector<std::string> tracks;
    const char* override;
    int expected;
  };
  // A label matches when the interface language begins with it: "de" serves "de-DE", but "de-DE"
  // does not serve "de". With no match the English track is taken, and without one the result is
  // -1.
  for (const auto& c : {Case{{"en", "de"}, "de-DE", 1}, Case{{"en", "de"}, "fr-FR", 0}, Case{{"en", "de"}, "", 0},
                        Case{{"de", "en"}, "", 1}, Case{{"de"}, "fr-FR", -1}, Case{{}, "de-DE", -1},
                        Case{{"fr", "en", "de"}, "de", 2}, Case{{"de-DE"}, "de", -1},
                        Case{{"de", ""}, "fr", 1}})  // an empty label matches any language
    EXPECT_EQ(ChooseTrackIndex(c.tracks, c.override), c.expected) << c.override;
}

TEST(SubtitleLanguageTest, CueLinesAreJoinedWithOneBlank) {
  EXPECT_EQ(CueText({"Draw a line", "then extrude it"}), "Draw a line then extrude it");
  EXPECT_EQ(CueText({"One"}), "One");
  EXPECT_EQ(CueText({}), "");
}

TEST(SubtitleTrackLoadingTest, OneLabelledTrackPerFileDirectlyInTheFolder) {
  Korvane::Testing::TemporaryFolder temporary("korvane-srt");
  const auto folder = temporary.Path();
  std::filesystem::create_directories(folder / "nested");
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // folder is loaded.
  auto write = [](const std::filesystem::path& path, const char* text) { std::ofstream(path) << text; };
  write(folder / "tutorial_de.srt", "1\n00:00:01,000 --> 00:00:02,000\nHallo\n");
  write(folder / "tutorial.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n");
  write(folder / "notes.txt", "1\n00:00:01,000 --> 00:00:02,000\nnot a subtitle file\n");
  write(folder / "nested" / "tutorial_fr.srt", "1\n00:00:01,000 --> 00:00:02,000\nBonjour\n");
  std::filesystem::create_directories(folder / "folder_it.srt");  // a folder with a subtitle name is no file

  auto tracks = LoadSubtitleTracks(folder);
  ASSERT_EQ(tracks.size(), 2u);
  // The tracks come in file name order, not in the order of writing: "tutorial.srt" precedes
  // "tutorial_de.srt" because a dot sorts before an underscore.
  EXPECT_EQ(tracks[0].label, "en");
  EXPECT_EQ(tracks[0].cues.at(0).lines, std::vector<std::string>{"Hello"});
  EXPECT_EQ(tracks[1].label, "de");
  EXPECT_EQ(tracks[1].cues.at(0).lines, std::vector<std::string>{"Hallo"});

  std::filesystem::remove_all(folder);
  // A missing folder is an error, not an empty list.
  EXPECT_THROW(LoadSubtitleTracks(folder), std::filesystem::filesystem_error);
}

TEST(SubtitleTrackLoadingTest, ActiveCueRunsFromItsStartUpToItsEnd) {
  std::vector<SubtitleCue> cues{{1000, 2000, {"a"}}, {2000, 3000, {"b"}}, {2500, 4000, {"c"}}};
  struct Case {
    std::int64_t positionMs;
    int expected;
  };
  // The start belongs to a cue and the end does not, so 2000 already gives the second cue. At 2600
  // the second and third overlap and the earlier one wins; the third shows from 3000 on.
  for (const auto& c : {Case{0, -1}, Case{999, -1}, Case{1000, 0}, Case{1999, 0}, Case{2000, 1}, Case{2600, 1},
                        Case{3000, 2}, Case{4000, -1}})
    EXPECT_EQ(ActiveCueIndex(cues, c.positionMs), c.expected) << c.positionMs;
  EXPECT_EQ(ActiveCueIndex({}, 0), -1);
}

}  // namespace
}  // namespace Korvane::App
