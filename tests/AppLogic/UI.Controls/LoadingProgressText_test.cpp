/*
 * Checks the ring and the label that LoadingProgressText derives from one progress state. A table
 * row holds the parts of the state with three expected results: the ring, the label showing the
 * phase, and the label showing a percentage.
 */
#include "AppLogic/UI.Controls/LoadingProgressText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace Korvane::UI::Controls {
namespace {

using ModelCore::ProgressIndicatorPhase;
using ModelCore::ProgressIndicatorState;
using ModelCore::ProgressIndicatorStatus;

// Cuts the key to the part after its last dot and puts it in angle brackets, so the table shows
// which text was asked for. A key without a dot stays whole, because npos + 1 is 0.
std::string Localize(std::string_view key) { return "<" + std::string(key.substr(key.rfind('.') + 1)) + ">"; }

struct OverlayCase {
  const char* name;
  ProgressIndicatorStatus status;
  ProgressIndicatorPhase phase;
  std::int32_t current;
  std::int32_t total;
  LoadingRing ring;
  const char* phaseLabel;
  const char* percentLabel;
};

TEST(LoadingProgressTextTest, RingAndLabelTable) {
  using enum ProgressIndicatorStatus;
  using P = ProgressIndicatorPhase;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Ring and percentage part ways at the edges: 12 of 10 fills the ring to 100 but reads 120%, and
  // 40 with total 0 leaves it at 0 but reads 40%. 1 of 200 is 0.5, which rounds to the even 0%.
  const OverlayCase cases[] = {
      {"working, no total", Working, P::Load_ReadingWorkspaceObjects, 0, 0, {true, 0}, "<readingObjects>", "0%"},
      {"working, no total, count", Working, P::Unknown, 40, 0, {true, 0}, "<processing>", "40%"},
      {"working half", Working, P::Import_1_ProcessingSourceFile, 3, 6, {true, 50}, "<processingSourceFile> 3/6",
       "50%"},
      {"half a percent rounds to even", Working, P::TessellatingBodies, 1, 200, {true, 0.5},
       "<tessellatingBodies> 1/200", "0%"},
      {"counts beyond 32 bits when scaled", Working, P::Unknown, kMax, kMax, {true, 100},
       "<processing> 2147483647/2147483647", "100%"},
      {"more done than total", Working, P::Unknown, 12, 10, {true, 100}, "<processing> 12/10", "120%"},
      {"completed", Completed, P::SketchPlaneUpdate, 5, 5, {false, 100}, "<updatingSketchPlanes> 5/5", ""},
      {"failed", Failed, P::Import_3_RepairingGeometry, 1, 4, {false, 100}, "<repairingGeometry> 1/4", ""},
      {"idle", Idle, P::Unknown, 0, 0, {true, 0}, "<processing>", ""},
      {"unknown status", static_cast<ProgressIndicatorStatus>(9), P::Unknown, 1, 2, {true, 0}, "<processing> 1/2",
       ""},
      {"download has no phase text", Working, P::Sync_Downloading, 2, 5, {true, 40}, " 2/5", "40%"},
      {"export phase", Working, P::USDZExport_WritingToFile, 0, 0, {true, 0}, "", "0%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Total comes before current here, the reverse of OverlayCase; swapped, 3/6 would read 6/3.
    ProgressIndicatorState state{c.status, c.phase, c.total, c.current, std::nullopt};
    EXPECT_EQ(LoadingProgressText::Ring(state), c.ring);
    EXPECT_EQ(LoadingProgressText::Label(state, false, Localize), c.phaseLabel);
    EXPECT_EQ(LoadingProgressText::Label(state, true, Localize), c.percentLabel);
  }
}

}  // namespace
}  // namespace Korvane::UI::Controls
