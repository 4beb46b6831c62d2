#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Korvane::Bench {

enum class MemoryPage { Welcome, Dashboard, Editor };

inline constexpr std::size_t kDashboardDesigns = 1000;
inline constexpr int kEditorFaces = 3500;

// This process's anonymous memory (heap and anonymous mappings), from /proc/self/smaps_rollup.
std::optional<std::int64_t> AnonymousBytes();

// The probe process's side, for `--memory-probe NAME [DESIGN]`: "welcome", "dashboard" and
// "editor" (the application), "video" and "video-and-viewer" (the baselines); the editor and the
// viewer open the STEP file DESIGN. Prints "anonymous_bytes N" once the page has settled and ends
// the process.
int RunMemoryProbe(const std::string& name, const std::filesystem::path& design);
[[noreturn]] int Report();
[[noreturn]] int Fail(const char* why);

// The design of kEditorFaces faces the editor's probes open, as a STEP file.
void WriteEditorDesign(const std::filesystem::path& file);

// Runs this program again as the probe `probe` and answers what it reported.
std::optional<std::int64_t> MeasureInChildProcess(const std::string& probe, const std::filesystem::path& design = {});

}  // namespace Korvane::Bench
