/*
 * Loads SubRip files into tracks of timed cues and picks what to show from them.
 * LoadSubtitleTracks filters and sorts the files of a folder, then labels each by its name and
 * passes its text to ParseSrt, which works on views into that text and copies only the lines it
 * keeps. ChooseTrackIndex and ActiveCueIndex then search plain vectors, and both answer -1 when
 * nothing fits.
 */
#include "AppLogic/App/SubtitleTracks.h"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>

namespace Korvane::App {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Accepts a whole non-negative number or nothing: empty text, trailing characters, blanks and
// overflow all give none.
std::optional<std::int64_t> Number(std::string_view s) {
  std::int64_t value = 0;
  if (s.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
  return value;
}

// "HH:MM:SS,mmm" (a "." is accepted for the comma) in milliseconds.
std::optional<std::int64_t> Timestamp(std::string_view s) {
  s = Trim(s);
  std::size_t c1 = s.find(':');
  // A missing separator carries npos forward, so the one test on sep covers all three.
  std::size_t c2 = c1 == std::string_view::npos ? c1 : s.find(':', c1 + 1);
  std::size_t sep = c2 == std::string_view::npos ? c2 : s.find_first_of(",.", c2 + 1);
  if (sep == std::string_view::npos) return std::nullopt;
  auto h = Number(s.substr(0, c1));
  auto m = Number(s.substr(c1 + 1, c2 - c1 - 1));
  auto sec = Number(s.substr(c2 + 1, sep - c2 - 1));
  auto ms = Number(s.substr(sep + 1));
  // The limit on hours keeps the millisecond sum far inside 64 bits. Digit counts are not checked,
  // so ",5" means 5 ms, not 500.
  if (!h || !m || !sec || !ms || *m > 59 || *sec > 59 || *ms > 999 || *h > 1'000'000) return std::nullopt;
  // "00:01:02,500" gives ((0 * 60 + 1) * 60 + 2) * 1000 + 500 = 62500.
  return ((*h * 60 + *m) * 60 + *sec) * 1000 + *ms;
}

// "start --> end", possibly followed by position hints.
bool TimingLine(std::string_view line, SubtitleCue& cue) {
  std::size_t arrow = line.find("-->");
  if (arrow == std::string_view::npos) return false;
  // Trimmed first, or the blank after the arrow would be taken for the end of the second
  // timestamp.
  std::string_view rest = Trim(line.substr(arrow + 3));
  std::size_t blank = rest.find_first_of(" \t");
  auto start = Timestamp(line.substr(0, arrow));
  auto end = Timestamp(rest.substr(0, blank));
  // The cue is written only after this test, so a failed attempt leaves it untouched for the next
  // one. An end equal to the start passes, though ActiveCueIndex never finds such a cue.
  if (!start || !end || *end < *start) return false;
  cue.startMs = *start;
  cue.endMs = *end;
  return true;
}

// The views point into the caller's text, which must outlive them. A final newline adds no empty
// line, and the "\r" of a Windows line ending is cut off.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<SubtitleCue> ParseSrt(std::string_view text) {
  // A UTF-8 byte order mark would stick to the first line and make the first block unreadable.
  if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<SubtitleCue> cues;
  auto lines = Lines(text);
  std::size_t i = 0;
  while (i < lines.size()) {
    // A block: an optional counter line, the timing line, then text lines up to a blank line.
    while (i < lines.size() && Trim(lines[i]).empty()) ++i;
    if (i >= lines.size()) break;
    SubtitleCue cue;
    bool timed = TimingLine(lines[i], cue);
    // Only a line that is wholly a number counts as a counter; the timing is then expected on the
    // line after it.
    if (!timed && i + 1 < lines.size() && Number(Trim(lines[i]))) timed = TimingLine(lines[++i], cue);
    ++i;
    // Lines of an untimed block are walked over as well, so that the next block starts after a
    // blank line.
    for (; i < lines.size() && !Trim(lines[i]).empty(); ++i)
      if (timed) cue.lines.emplace_back(lines[i]);
    if (timed) cues.push_back(std::move(cue));
  }
  return cues;
}

bool IsSubtitleFileName(std::string_view fileName) {
  // A name that is nothing but ".srt" does not count.
  if (fileName.size() <= 4) return false;
  std::string_view ext = fileName.substr(fileName.size() - 4);
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 's' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'r' && std::tolower(static_cast<unsigned char>(ext[3])) == 't';
}

std::string SubtitleLanguageFromFileName(std::string_view fileName) {
  std::size_t underscore = fileName.rfind('_');
  if (underscore == std::string_view::npos) return "en";
  std::size_t dot = fileName.rfind('.');
  // In "intro_de.srt" the underscore is at 5 and the dot at 8, giving "de". In "v1.2_de" the last
  // dot comes before the underscore, so the language runs to the end of the name.
  std::size_t end = (dot == std::string_view::npos || dot < underscore) ? fileName.size() : dot;
  return std::string(fileName.substr(underscore + 1, end - underscore - 1));
}

int ChooseTrackIndex(const std::vector<std::string>& trackLanguages, std::string_view primaryLanguageOverride) {
  // The track's language must be the shorter side: a track "de" serves "de-AT", but a track
  // "en-US" does not serve "en". Case matters.
  auto firstPrefixOf = [&](std::string_view language) {
    for (std::size_t i = 0; i < trackLanguages.size(); ++i)
      if (StartsWith(language, trackLanguages[i])) return static_cast<int>(i);
    return -1;
  };
  int index = firstPrefixOf("en");
  // With tracks "en" and "de", the override "de-AT" selects 1, while "fr-FR" finds nothing and
  // keeps 0.
  if (!primaryLanguageOverride.empty())
    if (int chosen = firstPrefixOf(primaryLanguageOverride); chosen != -1) index = chosen;
  return index;
}

std::string CueText(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += ' ';
    text += lines[i];
  }
  return text;
}

std::vector<SubtitleTrack> LoadSubtitleTracks(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::error_code error;
    // With an error code the check answers false instead of throwing, so an entry that cannot be
    // examined is skipped.
    if (entry.is_regular_file(error) && IsSubtitleFileName(entry.path().filename().string())) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps track indices the same from run to run.
  std::sort(files.begin(), files.end());
  std::vector<SubtitleTrack> tracks;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that broke off gives no partial track. An empty file still gives a track, with no
    // cues.
    if (in.bad()) continue;
    tracks.push_back({SubtitleLanguageFromFileName(file.filename().string()), ParseSrt(text)});
  }
  return tracks;
}

int ActiveCueIndex(const std::vector<SubtitleCue>& cues, std::int64_t positionMs) {
  // Searches in file order without assuming that the cues are sorted by time. With cues 1000 to
  // 2000 and 2000 to 3000, position 2000 finds the second.
  for (std::size_t i = 0; i < cues.size(); ++i)
    if (cues[i].startMs <= positionMs && positionMs < cues[i].endMs) return static_cast<int>(i);
  return -1;
}

}  // namespace Korvane::App
