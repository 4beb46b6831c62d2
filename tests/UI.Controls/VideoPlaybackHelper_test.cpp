/*
 * Runs a playback helper against a real media player and a subtitle control, using media and
 * subtitle files generated for each test. The helper receives a video path and a subtitle folder,
 * loads both, and puts the text of the current cue into the control. Loading and cue changes
 * arrive through the event loop, so the tests poll with a timeout instead of reading results at
 * once. The cases cover failed sources, the choice of subtitle language and subtitle visibility
 * across loading.
 */
#include <gtest/gtest.h>

#include <QMediaPlayer>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/SubtitleControl.h"
#include "UI.Controls/VideoPlaybackHelper.h"

namespace Korvane::UI::Controls {
namespace {

namespace fs = std::filesystem;

// A few seconds of silent mono PCM: media the backend can open without any packaged file.
void WriteSilentWav(const fs::path& path, int seconds) {
  // Two bytes per sample at 8000 samples a second: one second gives 16000 bytes, five seconds
  // 80000.
  const std::uint32_t rate = 8000, dataSize = rate * 2 * seconds;
  std::ofstream out(path, std::ios::binary);
  // Both writers copy the integer's memory as it is, so the header matches WAV's little-endian
  // layout on a little-endian host.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, so one second
  // of sound gives 16036.
  u32(36 + dataSize);
  out << "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out << "data";
  u32(dataSize);
  out << std::string(dataSize, '\0');
}

class VideoPlaybackHelperTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    Platform::AppModel::ApplicationData::SetCurrent(nullptr);
    tutorial = home / "Tutorials" / "sketch";
    fs::create_directories(tutorial);
    // The file without a language suffix holds the English text and is the fallback. The line
    // break inside the cue is deliberate: the tests expect the two lines joined by a space.
    std::ofstream(tutorial / "sketch.srt") << "1\n00:00:00,000 --> 00:00:03,000\nDraw a line\nthen close it\n";
    std::ofstream(tutorial / "sketch_de.srt") << "1\n00:00:00,000 --> 00:00:03,000\nZeichne eine Linie\nund schliesse sie\n";
    std::ofstream(tutorial / "sketch_fr-FR.srt") << "1\n00:00:00,000 --> 00:00:03,000\nTracez une ligne\n";
    helper = std::make_unique<VideoPlaybackHelper>(&player, dispatcher, &subtitles);
  }
  void TearDown() override {
    // The helper holds pointers to the player and the subtitle control, so it goes first and is no
    // longer there when the source is cleared.
    helper.reset();
    player.setSource(QUrl());
    Platform::AppModel::ApplicationData::SetCurrent(nullptr);
    QtTest::TearDown();
  }

  std::string Folder() const { return QUrl::fromLocalFile(QString::fromStdString(tutorial.string() + "/")).toString().toStdString(); }

  // Pumps events until the player reaches one of the given statuses. When InvalidMedia is listed
  // first, a player error also ends the wait successfully, so the order of the list matters and it
  // must not be empty.
  bool WaitForStatus(std::initializer_list<QMediaPlayer::MediaStatus> statuses) {
    return Testing::ProcessEventsUntil([&] {
      for (auto status : statuses)
        if (player.mediaStatus() == status) return true;
      return player.error() != QMediaPlayer::NoError && std::data(statuses)[0] == QMediaPlayer::InvalidMedia;
    });
  }

  fs::path tutorial;
  QMediaPlayer player;
  SubtitleControl subtitles;
  std::unique_ptr<VideoPlaybackHelper> helper;
};

TEST_F(VideoPlaybackHelperTest, MissingOrUndecodableVideoLeavesThePlayerWithoutPicture) {
  std::ofstream(tutorial / "broken.mp4") << std::string(4096, 'x');
  for (const fs::path& video : {tutorial / "missing.mp4", tutorial / "broken.mp4"}) {
    helper->SetMediaPlayerSource(Foundation::VideoInfo(video.string(), Folder()));
    EXPECT_TRUE(WaitForStatus({QMediaPlayer::InvalidMedia, QMediaPlayer::NoMedia})) << video;
    EXPECT_NE(player.mediaStatus(), QMediaPlayer::LoadedMedia) << video;
    Testing::FlushDeferredDeletes();
    EXPECT_EQ(subtitles.Text(), "");
  }
  // A missing subtitle folder reaches the caller; the player is left with no source, and with no
  // tracks of the video before.
  WriteSilentWav(tutorial / "video.wav", 1);
  helper->SetMediaPlayerSource(Foundation::VideoInfo((tutorial / "video.wav").string(), Folder()));
  // Proves there were tracks to lose; otherwise the emptiness check after the exception would show
  // nothing.
  ASSERT_FALSE(helper->SubtitleTracks().empty());
  EXPECT_THROW(helper->SetMediaPlayerSource(Foundation::VideoInfo((tutorial / "video.wav").string(), "/nowhere/at/all/")),
               std::filesystem::filesystem_error);
  EXPECT_TRUE(helper->SubtitleTracks().empty());
  EXPECT_TRUE(player.source().isEmpty());
  // No video at all is accepted input, and the source stays empty.
  helper->SetMediaPlayerSource(std::nullopt);
  EXPECT_TRUE(player.source().isEmpty());
}

TEST_F(VideoPlaybackHelperTest, SubtitlesFollowTheInterfaceLanguageWithEnglishOtherwise) {
  WriteSilentWav(tutorial / "video.wav", 5);
  struct Case {
    const char* language;
    const char* shown;
  };
  // "de-DE" has no exact file and is served by the one suffixed "_de", while "it-IT" matches none
  // and gets the unsuffixed file. The empty override ends with the English text too.
  for (const auto& c : {Case{"de-DE", "Zeichne eine Linie und schliesse sie"}, Case{"it-IT", "Draw a line then close it"},
                        Case{"", "Draw a line then close it"}}) {
    Foundation::ApplicationLanguages::SetPrimaryLanguageOverride(c.language);
    helper->SetMediaPlayerSource(Foundation::VideoInfo((tutorial / "video.wav").string(), Folder()));
    // One track per subtitle file. The helper is reused for all languages, so a count above three
    // would mean that tracks of the previous round were kept.
    ASSERT_EQ(helper->SubtitleTracks().size(), 3u);
    ASSERT_TRUE(WaitForStatus({QMediaPlayer::LoadedMedia})) << c.language;
    EXPECT_TRUE(Testing::ProcessEventsUntil([&] { return subtitles.Text() == c.shown; }, 5000))
        << c.language << ": " << subtitles.Text();
    EXPECT_FALSE(subtitles.isHidden());

    // The cue ends at 3000 ms and the sound lasts 5000 ms, so this position lies after the cue but
    // still inside the media.
    player.setPosition(4000);  // past the cue: the line empties
    EXPECT_TRUE(Testing::ProcessEventsUntil([&] { return subtitles.Text().empty(); }, 5000)) << c.language;
  }
}

// Subtitles hidden before the video has loaded (a muted thumbnail's) stay hidden once it has; shown
// again when asked.
TEST_F(VideoPlaybackHelperTest, HiddenSubtitlesStayHiddenWhenTheVideoLoads) {
  WriteSilentWav(tutorial / "video.wav", 5);
  Foundation::ApplicationLanguages::SetPrimaryLanguageOverride("");
  // Hiding comes before the source is set, so the request has to survive the loading that follows.
  helper->SetSubtitleVisibility(false);
  helper->SetMediaPlayerSource(Foundation::VideoInfo((tutorial / "video.wav").string(), Folder()));
  ASSERT_TRUE(WaitForStatus({QMediaPlayer::LoadedMedia}));
  // The cue's text comes after the loaded video's visibility.
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return subtitles.Text() == "Draw a line then close it"; }, 5000));
  // The text has been delivered although the control is hidden: visibility and cue text are
  // independent of each other.
  EXPECT_TRUE(subtitles.isHidden());
  helper->SetSubtitleVisibility(true);
  EXPECT_TRUE(Testing::ProcessEventsUntil([&] { return !subtitles.isHidden(); }));
}

}  // namespace
}  // namespace Korvane::UI::Controls
