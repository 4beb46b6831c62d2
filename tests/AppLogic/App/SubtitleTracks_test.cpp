#include <gtest/gtest.h>

#include "AppLogic/App/SubtitleTracks.h"

namespace Korvane::App {
namespace {

TEST(SrtParserTest, ReadsCuesWithTheirTimesAndLines) {
  // BOM, CRLF, a cue with position hints, a dot as millisecond separator and a missing counter.
  const char* text =
      "\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:04,250\r\nFirst line\r\nSecond line\r\n\r\n"
      "2\n00:01:02,003 --> 00:01:05,000 X1:10 X2:20\nOnly line\n\n\n"
      "01:00:00.500 --> 01:00:01.000\nNo counter\n";
  auto cues = ParseSrt(text);
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0], (SubtitleCue{1000, 4250, {"First line", "Second line"}}));
  EXPECT_EQ(cues[1], (SubtitleCue{62003, 65000, {"Only line"}}));
  EXPECT_EQ(cues[2], (SubtitleCue{3600500, 3601000, {"No counter"}}));
}

TEST(SrtParserTest, SkipsMalformedBlocksAndKeepsTheRest) {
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
  EXPECT_TRUE(ParseSrt("\n\n1\n").empty());
}

TEST(SubtitleLanguageTest, LanguageComesFromTheFileName) {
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

}  // namespace
}  // namespace Korvane::App
