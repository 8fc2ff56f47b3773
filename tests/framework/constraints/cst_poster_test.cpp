// The poster-layout check: how a zoomed page fits the poster's sheets, and
// when the watch of the poster settings runs at all.
#include <gtest/gtest.h>

#include <win/testing.h>

#include "framework/constraints/cst_poster.h"
#include "framework/description/fake_data_mgr.h"

namespace {

TEST(PosterLayout, AZoomedPageFitsIsTooLargeOrNeedsFewerSheets) {
  const struct {
    DWORD mode;
    LONGLONG zoom;
    int fit;
  } cases[] = {{258, 100, Qvpf::kPosterFits},     {258, 40, Qvpf::kPosterFewerSheets},
               {258, 200, Qvpf::kPosterTooLarge}, {514, 100, Qvpf::kPosterFewerSheets},
               {514, 150, Qvpf::kPosterFits},     {514, 201, Qvpf::kPosterTooLarge},
               {257, 100, Qvpf::kPosterFits},     {257, 101, Qvpf::kPosterTooLarge}};
  // An A4 page on A4 sheets, in any unit.
  for (const auto& c : cases)
    EXPECT_EQ(Qvpf::ComparePosterLayout(c.mode, 210, 297, 210, 297, c.zoom), c.fit) << c.mode << " at " << c.zoom;
}

TEST(PosterLayout, TheWatchRunsOnlyForItsLanguageAndNeedsEveryWatchedSetting) {
  qvtest::ui::ResetUi();
  qvtest::FakeDataMgr data;
  Qvpf::CCstHandler_Poster poster(nullptr, &data, nullptr);
  data.current_options = {{"PDLKind", "PCL"}};
  EXPECT_TRUE(poster.CheckPoster("PageLayout", "Poster"));
  data.current_options = {{"PDLKind", "MRQ"}, {"PaperSize", "A4"}};
  EXPECT_FALSE(poster.CheckPoster("PageLayout", "Poster"));
  // Every setting read, but no poster mode number: nothing to tell.
  data.current_options = {
      {"PDLKind", "MRQ"},        {"PaperSize", "A4"},         {"OutputPaperSize", "SameAsPaperSize"},
      {"ApplicationZoom", "On"}, {"SpecifyZoomValue", "200"}, {"PosterMode", "2x1"}};
  EXPECT_TRUE(poster.CheckPoster("PageLayout", "Poster"));
  EXPECT_TRUE(qvtest::ui::MessageBoxLog().empty());
}

}  // namespace
