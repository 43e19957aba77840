// A graph window's data: series found and added by name, the ring of points, the
// sort of the legend, the scale, the plan a redraw draws, the layout and the name
// lists that number the species.

#include "tools/Flex.h"
#include "tools/grafico.h"

#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Teleport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using grafico::GraphStore;

// Fixture that gives each test a fresh graph on known global settings. GoogleTest builds a new
// fixture object per test, so the scale and the plan start over too, which ResetGraph alone would
// not do: it keeps both.
class GraphStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings and the Internet species table are globals shared with the other tests in the
    // process, so the settings are put back in TearDown and the table is emptied on both sides of
    // a test.
    saved_ = LiveSettings;
    LiveSettings = SettingsRecord{};
    LiveSettings.GraphInterval = 200;
    InternetSpeciesTable = {};
    InternetSpeciesCount = 0;
    // Random colours come from the simulation's generator; a fixed draw keeps them
    // known.
    Common::SetUniformSource([] { return 0.5f; });
    // The settings must be in place by now, because Load writes GraphInterval into the axis label.
    g_.Load();
    g_.ResetGraph();
  }
  void TearDown() override {
    Common::SetUniformSource({});
    LiveSettings = saved_;
    InternetSpeciesTable = {};
    InternetSpeciesCount = 0;
  }

  // One data point: each name gets its value, then the point is closed.
  void Point(const std::vector<std::pair<std::string, float>>& values) {
    for (const auto& [name, v] : values) g_.SetValues(name, v);
    // Closing the point moves the write position on, sorts the series and redraws, so the plan,
    // legend and order can be checked right after this call.
    g_.NewPoints();
  }

  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    for (int i = 0; i < g_.SeriesCount; ++i) names.push_back(g_.SeriesNames[i]);
    return names;
  }

  // Expected height of a value: zero lies 50 above the frame's bottom and a value equal to the
  // scale lies 150 below its top. A value well over the scale therefore ends up above the frame.
  float YOf(float v, float scale) const {
    const auto& f = g_.Frame;
    return f.Top + f.Height - 50 - (f.Height - 200) / scale * v;
  }

  SettingsRecord saved_;
  GraphStore g_;
};

// Numbers start at 1, and 0 is the answer for a new name when the list is full. The last element
// is never given out, so 31 elements hold 29 names.
TEST(FlexTest, NamesAreNumberedInOrderOfFirstAppearanceUpToTheListsCapacity) {
  std::array<std::string, 31> list;  // upper bound 30
  for (int i = 1; i <= 29; ++i) EXPECT_EQ(Flex::NameIndex("n" + std::to_string(i), list), i);
  EXPECT_EQ(Flex::NameIndex("n7", list), 7);
  EXPECT_EQ(Flex::NameIndex("N7", list), 0) << "compared exactly, and the list is full";
  EXPECT_EQ(Flex::NameIndex("n30", list), 0);
  EXPECT_TRUE(list[30].empty());
  EXPECT_EQ(Flex::NameCount(list), 29);

  std::array<std::string, 5> small;
  EXPECT_EQ(Flex::NameCount(small), 0);
  EXPECT_EQ(Flex::NameIndex("a", small), 1);
  EXPECT_EQ(Flex::NameIndex("b", small), 2);
  EXPECT_EQ(Flex::NameCount(small), 2);
}

// The ring starts zeroed, so one point gives a line that runs at zero through 299 of its 300
// vertices and jumps to 5 at the last one.
TEST_F(GraphStoreTest, TheFirstPointIsDrawnFlatUntilTheLastSegment) {
  Point({{"A", 5}});
  const grafico::RedrawPlan& plan = g_.Plan;
  ASSERT_EQ(plan.SeriesCount, 1);
  const auto& f = g_.Frame;
  // The horizontal step: 200 of the frame's width stay free and the rest is split into 301 parts.
  // Vertex 0 sits at the left edge but vertex 1 already at two steps, so the first segment is
  // twice as long as the others.
  const float s = (f.Width - 200) / 301;
  const auto& line = plan.Series[0].Line;
  // Drawn against the scale 1 (no earlier redraw), from the frame's left edge.
  EXPECT_FLOAT_EQ(line[0].X, f.Left);
  EXPECT_FLOAT_EQ(line[0].Y, YOf(0, 1));
  EXPECT_FLOAT_EQ(plan.Series[0].Dot.X, f.Left + s);
  for (int k = 2; k < 300; ++k) {
    EXPECT_FLOAT_EQ(line[k - 1].X, f.Left + k * s);
    EXPECT_FLOAT_EQ(line[k - 1].Y, YOf(0, 1)) << k;
  }
  EXPECT_FLOAT_EQ(line[299].X, f.Left + 300 * s);
  EXPECT_FLOAT_EQ(line[299].Y, YOf(5, 1));
  EXPECT_EQ(g_.Legend[0].Value, " 5");
  EXPECT_TRUE(g_.Legend[0].Visible);
  EXPECT_EQ(g_.XLabel, " 200 cycles per data point.  1 data points.");
  EXPECT_EQ(plan.MidLabel, "0.5");
  // The redraw used scale 1 but leaves the largest value it drew, 5, for the next one. That is why
  // the middle label goes from 0.5 to 2.5.
  EXPECT_FLOAT_EQ(g_.GraphScale, 5);

  // The next redraw takes the scale of the values drawn by this one.
  Point({{"A", 2}});
  EXPECT_EQ(g_.Plan.MidLabel, "2.5");
  EXPECT_FLOAT_EQ(g_.Plan.Series[0].Line[299].Y, YOf(2, 5));
  EXPECT_FLOAT_EQ(g_.Plan.Series[0].Line[298].Y, YOf(5, 5));
}

TEST_F(GraphStoreTest, TheScaleFollowsThePreviousRedrawAndStaysAtLeastOne) {
  Point({{"A", 0.25f}});
  Point({{"A", 0.5f}});
  EXPECT_FLOAT_EQ(g_.GraphScale, 0.5f);
  Point({{"A", 0.75f}});
  EXPECT_FLOAT_EQ(g_.Plan.Series[0].Line[299].Y, YOf(0.75f, 1)) << "values below 1 are drawn against 1";
  Point({{"A", 40}});
  EXPECT_LT(g_.Plan.Series[0].Line[299].Y, g_.Frame.Top) << "above the previous maximum: above the frame";
  Point({{"A", 40}});
  EXPECT_GT(g_.Plan.Series[0].Line[299].Y, g_.Frame.Top);
  // No series at all: the scale falls to -1000, and the next redraw takes 1.
  g_.ResetGraph();
  g_.NewPoints();
  EXPECT_FLOAT_EQ(g_.GraphScale, -1000);
  g_.NewPoints();
  EXPECT_EQ(g_.Plan.MidLabel, "0.5");
}

// The ring has 301 slots, 0 to 300, of which 300 are drawn and one is being filled. Closing the
// point in slot 300 wraps the write position to 0, so the newest complete point is 300 and not 0 -
// 1.
TEST_F(GraphStoreTest, TheRingWrapsAfterPoint300AndTheSortKeysOnTheNewestCompletePoint) {
  for (int i = 0; i < 300; ++i) Point({{"A", 3}, {"B", 1}});
  EXPECT_EQ(g_.GraphWritePos, 300);
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B"}));
  g_.SetValues("A", 1);
  g_.SetValues("B", 2);
  g_.NewPoints();
  EXPECT_EQ(g_.GraphWritePos, 0);
  EXPECT_EQ(g_.NewestPoint(), 300);
  EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(g_.SeriesData[0][0], 0) << "the point being filled starts from 0";
  EXPECT_EQ(g_.SeriesData[1][0], 0);
  EXPECT_EQ(g_.Legend[0].Name, "B");
  EXPECT_EQ(g_.Legend[0].Value, " 2");
  // The label counts by the write position, so it falls back to 0 at the wrap although 300 points
  // are drawn.
  EXPECT_EQ(g_.XLabel, " 200 cycles per data point.  0 data points.");
  // The oldest point is 1, the newest 300; the one being filled is never drawn.
  EXPECT_FLOAT_EQ(g_.Plan.Series[0].Line[299].Y, YOf(2, 3));
  EXPECT_FLOAT_EQ(g_.Plan.Series[0].Line[0].Y, YOf(1, 3));
}

TEST_F(GraphStoreTest, EqualLatestValuesAreNeverExchanged) {
  Point({{"A", 1}, {"B", 1}, {"C", 2}});
  // C changes places with A directly, which leaves B ahead of A. A stable sort would give C, A, B
  // instead.
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "B", "A"}));
  // Colours, points and legend rows travel with their series.
  const int c = g_.FindSeries("C");
  EXPECT_EQ(c, 0);
  EXPECT_EQ(g_.Legend[0].Name, "C");
  EXPECT_EQ(g_.Legend[2].Name, "A");
  EXPECT_EQ(g_.SeriesData[0][0], 2);
  EXPECT_TRUE(g_.SeriesNames[grafico::ScratchSlot].empty());
}

// A value is not carried over from one point to the next: A had 7, gets nothing for the second
// point, counts as 0 there and sorts below B.
TEST_F(GraphStoreTest, AFeedWithoutAValueLeavesTheSeriesAtZero) {
  Point({{"A", 7}, {"B", 3}});
  Point({{"B", 3}});
  EXPECT_EQ(g_.LatestValue(g_.FindSeries("A")), 0);
  EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(g_.Legend[1].Value, " 0");
}

TEST_F(GraphStoreTest, TheFortyFirstNameTakesOverSlot39) {
  // The values fall from 100 to 61, so the slots are already in order and s39 holds the smallest.
  for (int i = 0; i < 40; ++i) g_.SetValues("s" + std::to_string(i), static_cast<float>(100 - i));
  g_.NewPoints();
  ASSERT_EQ(g_.SeriesCount, 40);
  EXPECT_EQ(g_.SeriesNames[39], "s39") << "the smallest latest value after the sort";
  g_.SetValues("new", 1);
  EXPECT_EQ(g_.SeriesCount, 40);
  EXPECT_EQ(g_.SeriesNames[39], "new");
  EXPECT_EQ(g_.Legend[39].Name, "new");
  // The replaced name leaves its history behind: slot 39 still has 61 at point 0, while the value
  // for "new" goes to point 1.
  EXPECT_EQ(g_.SeriesData[39][0], 61) << "the old series' earlier points stay in the slot";
  g_.SetValues("newer", 2);
  EXPECT_EQ(g_.SeriesNames[39], "newer");
  EXPECT_EQ(g_.FindSeries("new"), -1);
  EXPECT_TRUE(g_.SeriesNames[grafico::ScratchSlot].empty());
}

// The colour is looked up when SetValues first meets a name: among the species in use, then the
// Internet species, else it is random. "Cost Multiplier" gets a random colour even though a
// species of that name exists.
TEST_F(GraphStoreTest, ANewSeriesTakesItsSpeciesColourExceptTheCostSeries) {
  LiveSettings.SpeciesCount = 2;
  LiveSettings.Specie[0].Name = "Grazer.txt";
  LiveSettings.Specie[0].Color = 0x00A0FF;
  LiveSettings.Specie[1].Name = "Cost Multiplier";
  LiveSettings.Specie[1].Color = 0x0000FF;
  LiveSettings.Specie[2].Name = "Outside.txt";  // beyond the species in use
  LiveSettings.Specie[2].Color = 0x111111;
  InternetSpeciesCount = 1;
  InternetSpeciesTable[0].Name = "Far.txt";
  InternetSpeciesTable[0].Color = 0x445566;

  // Every random component is floor(0.5 * 156 + 100) = 178.
  const std::int32_t random = 178 | (178 << 8) | (178 << 16);
  struct Case {
    const char* name;
    std::int32_t color;
  };
  for (const Case& c : {Case{"Grazer.txt", 0x00A0FF}, Case{"Cost Multiplier", random}, Case{"Total Bots", random},
                        Case{"Far.txt", 0x445566}, Case{"Outside.txt", random}, Case{"Unknown.txt", random}}) {
    g_.SetValues(c.name, 1);
    const int slot = g_.FindSeries(c.name);
    ASSERT_GE(slot, 0) << c.name;
    EXPECT_EQ(g_.SeriesColors[slot], c.color) << c.name;
    EXPECT_EQ(g_.Legend[slot].Color, c.color) << c.name;
  }
  g_.setcolor("Far.txt", 0x010203);
  EXPECT_EQ(g_.Legend[g_.FindSeries("Far.txt")].Color, 0x010203);
  // Setting the colour of an unknown name adds no series, so the count stays at the six cases
  // above.
  g_.setcolor("Nobody", 0x010203);
  EXPECT_EQ(g_.SeriesCount, 6);
}

// The two draws are the ends of the range: 0 gives 100, and 0.999999 * 156 + 100 is just under 256
// and floors to 255, which still fits the component's byte.
TEST_F(GraphStoreTest, RandomColoursKeepEveryComponentAtLeast100) {
  for (float u : {0.0f, 0.999999f}) {
    Common::SetUniformSource([u] { return u; });
    const std::int32_t c = grafico::RandomColor();
    const int expected = u == 0.0f ? 100 : 255;
    EXPECT_EQ(c & 0xFF, expected);
    EXPECT_EQ((c >> 8) & 0xFF, expected);
    EXPECT_EQ((c >> 16) & 0xFF, expected);
  }
}

TEST_F(GraphStoreTest, SeriesCanBeCountedSwappedAndDeleted) {
  g_.IncSeries("A");
  g_.IncSeries("A");
  // GetPosition adds the missing name and returns its slot, which SetValuesP then writes to
  // directly.
  EXPECT_EQ(g_.GetPosition("B"), 1);
  g_.SetValuesP(1, 9);
  g_.IncSeries("C");
  EXPECT_EQ(g_.SeriesData[0][0], 2);
  EXPECT_EQ(g_.SeriesData[1][0], 9);

  g_.SwapSeries(0, 2);
  EXPECT_EQ(g_.SeriesNames[0], "C");
  EXPECT_EQ(g_.SeriesNames[2], "A");
  EXPECT_EQ(g_.SeriesData[2][0], 2);
  EXPECT_EQ(g_.Legend[2].Name, "A");
  EXPECT_TRUE(g_.SeriesNames[grafico::ScratchSlot].empty());

  // Deleting slot 0 moves the later series down one place in their order, points and legend rows
  // included, then clears and hides the slot left over at the end.
  g_.DelSeries(0);
  EXPECT_EQ(g_.SeriesCount, 2);
  EXPECT_EQ(g_.SeriesNames[0], "B");
  EXPECT_EQ(g_.SeriesNames[1], "A");
  EXPECT_EQ(g_.SeriesData[1][0], 2);
  EXPECT_TRUE(g_.SeriesNames[2].empty());
  EXPECT_FALSE(g_.Legend[2].Visible);
  EXPECT_EQ(g_.Legend[1].Name, "A");
}

TEST_F(GraphStoreTest, ResetEmptiesTheSeriesButKeepsTheScaleAndTheDrawing) {
  Point({{"A", 4}});
  const std::uint32_t drawn = g_.Plan.Version;
  g_.ResetGraph();
  EXPECT_EQ(g_.SeriesCount, 0);
  EXPECT_EQ(g_.GraphWritePos, 0);
  EXPECT_TRUE(g_.SeriesNames[0].empty());
  EXPECT_EQ(g_.SeriesData[0][0], 0);
  EXPECT_FALSE(g_.Legend[0].Visible);
  EXPECT_FLOAT_EQ(g_.GraphScale, 4);
  // An unchanged version number shows that the reset did not redraw; the old picture stays until
  // the next redraw.
  EXPECT_EQ(g_.Plan.Version, drawn);
  // A legend row comes back when the window is activated only for a named slot.
  g_.Activate();
  EXPECT_FALSE(g_.Legend[0].Visible);
}

// NaN and infinity must not reach the coordinates or the maximum. The scale stays 2 because A's
// earlier point is still among the drawn values.
TEST_F(GraphStoreTest, ValuesThatAreNoNumberAreDrawnAtZeroAndLeaveTheScale) {
  Point({{"A", 2}});
  Point({{"A", std::nanf("")}, {"B", INFINITY}});
  EXPECT_FLOAT_EQ(g_.GraphScale, 2);
  EXPECT_FLOAT_EQ(g_.Plan.Series[0].Line[299].Y, YOf(0, 2));
  EXPECT_TRUE(std::isfinite(g_.Plan.Series[1].Line[299].Y));
}

// The numbers hang together: the frame's right edge is 120 + 6300 = 6420, the legend markers start
// 50 beyond it, and the update button ends flush with it, 10 below the frame's bottom at 5220.
TEST_F(GraphStoreTest, TheLayoutFollowsTheWindowAboveItsSmallestSize) {
  ASSERT_TRUE(g_.Layout(9000, 6000));
  EXPECT_FLOAT_EQ(g_.Frame.Left, 120);
  EXPECT_FLOAT_EQ(g_.Frame.Top, 20);
  EXPECT_FLOAT_EQ(g_.Frame.Width, 6300);
  EXPECT_FLOAT_EQ(g_.Frame.Height, 5200);
  EXPECT_FLOAT_EQ(g_.Legend[0].MarkerLeft, 6470);
  EXPECT_FLOAT_EQ(g_.Legend[3].Top, 645);
  EXPECT_FLOAT_EQ(g_.Legend[3].ValueLeft, 6635);
  EXPECT_FLOAT_EQ(g_.Legend[3].NameLeft, 7265);
  EXPECT_FLOAT_EQ(g_.UpdateNowAt.X, 6420 - grafico::UpdateNowWidth);
  EXPECT_FLOAT_EQ(g_.UpdateNowAt.Y, 5230);
  EXPECT_FLOAT_EQ(g_.XLabelTop, 6000 - grafico::XLabelHeight - 550);

  const std::uint32_t drawn = g_.Plan.Version;
  // Either side being too small is enough to refuse the layout, and a refusal leaves the earlier
  // frame untouched.
  EXPECT_FALSE(g_.Layout(1800, 6000));
  EXPECT_FALSE(g_.Layout(9000, 800));
  EXPECT_FLOAT_EQ(g_.Frame.Width, 6300);
  EXPECT_EQ(g_.Plan.Version, drawn) << "too small: no redraw";
}

TEST_F(GraphStoreTest, TheLoadTakesTheRememberedRectangleAndNamesTheInterval) {
  grafico::WindowRect r = g_.Load();
  EXPECT_EQ(r.Width, 5900);
  EXPECT_EQ(r.Height, 4000);
  EXPECT_EQ(g_.XLabel, " 200 cycles per data point");
  // The members run top, left, width, height, so the 45 in second place is the left edge.
  g_.Remembered = {30, 45, 7000, 5000};
  r = g_.Load();
  EXPECT_EQ(r.Left, 45);
  EXPECT_EQ(r.Height, 5000);
}

// The legend form puts a space where a minus sign would go and drops the zero before the decimal
// point; the middle line's form does neither. 0.5 becomes " .5" in one and "0.5" in the other.
TEST(GraphNumberFormatTest, LegendAndMidLineForms) {
  struct Case {
    float v;
    const char* legend;
    const char* mid;
  };
  for (const Case& c : {Case{0.5f, " .5", "0.5"}, Case{-3, "-3", "-3"}, Case{-0.25f, "-.25", "-0.25"},
                        Case{25.2f, " 25.2", "25.2"}, Case{1.0e7f, " 1E+07", "1E+07"}, Case{0, " 0", "0"}}) {
    EXPECT_EQ(grafico::ValueText(c.v), c.legend);
    EXPECT_EQ(grafico::MidLineText(c.v), c.mid);
  }
}

}  // namespace
