#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::App {

// One timed text of a SubRip (".srt") file.
struct SubtitleCue {
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  std::vector<std::string> lines;

  friend bool operator==(const SubtitleCue&, const SubtitleCue&) = default;
};

// The cues of one subtitle file, labelled with the file's language.
struct SubtitleTrack {
  std::string label;
  std::vector<SubtitleCue> cues;
};

// Reads the cues of a SubRip file. Blocks that do not parse are skipped; the rest are kept in file order.
std::vector<SubtitleCue> ParseSrt(std::string_view text);

// Whether `fileName` names a subtitle file (extension ".srt", any case).
bool IsSubtitleFileName(std::string_view fileName);

// The language of a subtitle file: the text between the last "_" and the last "." of its name;
// "en" when the name has no "_".
std::string SubtitleLanguageFromFileName(std::string_view fileName);

// The track to use: the first whose language is a prefix of "en", replaced by the first whose
// language is a prefix of `primaryLanguageOverride` when one is set and such a track exists.
// -1 when none fits. An empty track language is a prefix of every language.
int ChooseTrackIndex(const std::vector<std::string>& trackLanguages, std::string_view primaryLanguageOverride);

// The text shown for a cue: its lines joined with one blank.
std::string CueText(const std::vector<std::string>& lines);

// One track per subtitle file directly in `folder` (subfolders are not searched), in file-name
// order. A file that cannot be read gives no track. Throws std::filesystem::filesystem_error when
// the folder cannot be listed.
std::vector<SubtitleTrack> LoadSubtitleTracks(const std::filesystem::path& folder);

// The cue shown at `positionMs` (from its start up to, not including, its end); -1 when none. The
// first of overlapping cues wins.
int ActiveCueIndex(const std::vector<SubtitleCue>& cues, std::int64_t positionMs);

}  // namespace Korvane::App
