// The models of the robot data window, the family ties window and the gene
// activations window, and the ordered robot list.

#include "tools/ActivForm.h"
#include "app/Genealogy.h"
#include "tools/datirob.h"
#include "tools/list.h"
#include "tools/parentele.h"

#include "app/Host.h"
#include "dna/DNATokenizing.h"
#include "world/Robots.h"

#include "tests/DnaTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Robot data window

class DataWindowTest : public dnatest::DnaWorldTest {
 protected:
  // Loads the form first so the window starts from its load state, then puts one robot with
  // distinctive values into slot 4. Each value probes a formatting rule: more than two decimals, a
  // tiny negative, a velocity of known length, a negative age.
  void SetUp() override {
    DnaWorldTest::SetUp();
    datirob::Form_Load();
    RobotRecord& r = dnatest::PlaceRobot(4, dnatest::Code("start 5 .up store stop"));
    r.FName = "Tester.txt";
    r.UniqueId = 77;
    r.ParentId = 70;
    r.Nrg = 1234.567f;
    r.Body = 3;
    r.Mass = 12.5f;
    r.Venom = -0.004f;
    r.Waste = 98765.43f;
    r.Vel = {3, 4, 0};
    r.Age = -1;
    // Cell i holds i - 500, so cell 1 holds -499 and cell 1000 holds 500. A dump that is off by
    // one cell shows at once.
    for (int i = 0; i <= 1000; ++i) r.MemoryCells[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i - 500);
    FocusedRobot = 4;
  }
  // The window model is shared by the tests, so the form is loaded again to drop the pane mode and
  // texts this test left.
  void TearDown() override {
    datirob::Form_Load();
    DnaWorldTest::TearDown();
  }
};

TEST_F(DataWindowTest, ValueTextsAndFormats) {
  // Numbers that are not negative carry a leading space where the sign would stand: 4 gives " 4",
  // but -1 gives "-1".
  const auto t = datirob::FieldTexts(4);
  EXPECT_EQ(t[datirob::Species], "Tester.txt");
  EXPECT_EQ(t[datirob::ComingFrom], "Self");
  EXPECT_EQ(t[datirob::ArrayId], " 4");
  EXPECT_EQ(t[datirob::UniqueId], " 77");
  EXPECT_EQ(t[datirob::ParentId], " 70");
  EXPECT_EQ(t[datirob::Age], "-1");
  EXPECT_EQ(t[datirob::Energy], " 1234.57");
  EXPECT_EQ(t[datirob::Body], " 3");
  EXPECT_EQ(t[datirob::Mass], " 12.5");
  EXPECT_EQ(t[datirob::Venom], " 0") << "-0.004 rounds to zero";
  EXPECT_EQ(t[datirob::Waste], " 98765.43");
  EXPECT_EQ(t[datirob::Velocity], " 5");
  // Building the texts changes the robot: Z was 0 in the set-up and is 5 after the call, the
  // length of (3, 4).
  EXPECT_FLOAT_EQ(RobotTable[4].Vel.Z, 5) << "the length is kept in the third component";
  // -2.125 is exact in binary, so this is a true half and tells rounding to even from rounding
  // away from zero, which would give -2.13.
  EXPECT_EQ(datirob::TwoDecimals(-2.125), "-2.12") << "halves to even";
  EXPECT_EQ(datirob::TwoDecimals(0.5), " .5");

  RobotTable[4].OwnerName = "friend";
  EXPECT_EQ(datirob::FieldTexts(4)[datirob::ComingFrom], "friend");
  for (int none : {0, -1, 20000})
    for (const std::string& s : datirob::FieldTexts(none)) EXPECT_EQ(s, "") << "no robot: " << none;
}

TEST_F(DataWindowTest, MemoryDump) {
  const std::string dump = datirob::GetRobMemoryString(4);
  std::vector<std::string> lines;
  // Collects the text before each line break. Text after the last break would be missed here, so
  // the check below that the dump ends in a break completes it.
  for (std::size_t p = 0, e; (e = dump.find("\r\n", p)) != std::string::npos; p = e + 2) lines.push_back(dump.substr(p, e - p));
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(dump.substr(dump.size() - 2), "\r\n");
  EXPECT_EQ(lines[0], " 1:\t-499\t-498\t-497\t-496\t-495\t-494\t-493\t-492\t-491\t-490") << "cell 0 is not shown";
  // The last row starts at cell 991, which holds 991 - 500 = 491, and ends at cell 1000 with 500.
  EXPECT_EQ(lines[99].substr(0, 10), " 991:\t 491");
  EXPECT_EQ(lines[99].substr(lines[99].size() - 4), " 500");
  RobotTable[4].Exist = 0;
  EXPECT_EQ(datirob::GetRobMemoryString(4), "This robot is dead");
}

// The steps form one sequence: each click starts from the widths, mode and robot state the step
// before it left, so moving one changes what the later ones see.
TEST_F(DataWindowTest, PaneModes) {
  int changes = 0;
  // The callback holds a reference to a local counter. It has to be cleared before the test
  // returns, or a later change of the window would write to a variable that is gone.
  datirob::Changed = [&changes] { ++changes; };
  datirob::Model& w = datirob::Window;
  EXPECT_EQ(w.Width, datirob::NarrowWidth);

  datirob::dnashow_Click();
  EXPECT_EQ(w.Width, 12645);
  EXPECT_EQ(w.PaneWidth, 9050);
  EXPECT_EQ(w.FrameWidth, 12750);
  EXPECT_FALSE(w.MemoryCheckShown);
  EXPECT_EQ(w.PaneText, DNATokenizing::GenomeToText(4, false));

  datirob::ShrinkWin_Click();
  EXPECT_EQ(w.Width, 3255);
  EXPECT_EQ(w.enlarged, 0);
  EXPECT_EQ(w.MutDetailsCaption, "Mutation details->");

  datirob::MemoryCommand_Click();
  EXPECT_TRUE(w.MemoryCheckShown);
  EXPECT_EQ(w.showingMemory, -1);
  EXPECT_EQ(w.PaneText, datirob::GetRobMemoryString(4));
  RobotTable[4].MemoryCells[1] = 4242;
  datirob::infoupdate(4);
  EXPECT_EQ(w.PaneText.substr(0, 9), " 1:\t 4242") << "the memory pane follows each refresh";

  RobotTable[4].Exist = 0;
  // The click on a dead robot writes the DNA message, yet the memory mode stays on. The next
  // refresh therefore replaces it with the dead text of the memory dump.
  datirob::MemoryCommand_Click();
  EXPECT_EQ(w.PaneText, "This Robot is dead.  No DNA available.");
  datirob::infoupdate(4);
  EXPECT_EQ(w.PaneText, "This robot is dead");
  EXPECT_EQ(w.Values[datirob::Energy], " 1234.57") << "a free slot shows what it holds";

  datirob::MutDetails_Click();
  EXPECT_EQ(w.PaneText, "No mutations");
  RobotTable[4].Exist = -1;
  datirob::ShowDna();
  EXPECT_EQ(w.Width, 6700);
  EXPECT_EQ(w.PaneWidth, 9050) << "the pane keeps its width";
  EXPECT_EQ(w.enlarged, -1);
  EXPECT_EQ(w.showingMemory, 0);
  RobotTable[4].MutationDetails = "a mutation";
  datirob::MutDetails_Click();
  EXPECT_EQ(w.PaneText, "a mutation");

  datirob::MemoryStateCheck_Click(true);
  EXPECT_EQ(w.ShowMemoryEarlyCycle, -1);
  // Ten window calls were made since the callback was set. The bound asks for more than eight
  // notices without fixing how many each call sends.
  EXPECT_GT(changes, 8);
  datirob::Changed = nullptr;
}

TEST_F(DataWindowTest, ButtonsWithoutARobotDoNothing) {
  FocusedRobot = -1;
  datirob::Descendants_Click();
  EXPECT_EQ(datirob::Window.DescendantsText, "------");
  datirob::Repro_Click();
  datirob::dnashow_Click();
  EXPECT_EQ(datirob::Window.PaneText, "This Robot is dead.  No DNA available.");
  datirob::infoupdate(-1);
  EXPECT_EQ(datirob::Window.Values[datirob::Energy], "");
}

// ---------------------------------------------------------------------------
// Family ties

class FamilyTest : public dnatest::DnaWorldTest {
 protected:
  // 1 -> 2, 3; 2 -> 4; 4 -> 5; 3 -> 6 (dead).
  void SetUp() override {
    DnaWorldTest::SetUp();
    Host::Install(&host_);
    // Indexed by slot, with entry 0 as filler and 0 for no parent. Ids are 100 + slot, so robot 4
    // gets id 104 and parent id 102, and mixing up ids and slots would show.
    const int parents[] = {0, 0, 1, 1, 2, 4, 3};
    for (int i = 1; i <= 6; ++i) {
      RobotRecord& r = dnatest::PlaceRobot(i, dnatest::Code("5 .up store"));
      r.UniqueId = 100 + i;
      r.ParentId = parents[i] == 0 ? 0 : 100 + parents[i];
    }
    // Robot 6 is placed first and then marked dead, so its record still names robot 3 as parent
    // and a walk by parent id alone would count it.
    RobotTable[6].Exist = 0;
    FocusedRobot = 1;
  }
  struct LineHost : Host::Services {
    int lines = 0, redraws = 0;
    void ArenaLine(double, double, double, double, int) override { ++lines; }
    void Redraw() override { ++redraws; }
    void DrawAllRobs() override { ++redraws; }
  } host_;
};

TEST_F(FamilyTest, CountsByDepthMarksAndTree) {
  // The argument is the depth. From robot 1, depth 1 finds 2 and 3, depth 2 adds 4 and depth 3
  // adds 5.
  EXPECT_EQ(parentele::CountDescendants(1), " 2");
  EXPECT_EQ(parentele::CountDescendants(2), " 3");
  EXPECT_EQ(parentele::CountDescendants(3), " 4");
  EXPECT_EQ(parentele::CountDescendants(10), " 4") << "the dead grandchild is not counted";
  std::int16_t visits = 0;
  EXPECT_EQ(Form1::discendenti(1, visits), 4);
  EXPECT_EQ(visits, 4);

  // Depth 1 marks only the children 2 and 3, not the grandchild 4, and the marking asks for a
  // single redraw.
  EXPECT_EQ(parentele::MarkOffspring(1), " 2");
  EXPECT_NE(RobotTable[2].Highlight, 0);
  EXPECT_NE(RobotTable[3].Highlight, 0);
  EXPECT_EQ(RobotTable[4].Highlight, 0);
  EXPECT_EQ(host_.redraws, 1);

  FocusedRobot = 4;
  parentele::ShowAllFamilyTree();
  // From robot 4 the ancestry leads over 2 to 1. The tree below 1 has the links 1-2, 1-3, 2-4 and
  // 4-5, at two lines each.
  EXPECT_EQ(host_.lines, 2 * 4) << "the tree of the oldest live ancestor, two halves a link";

  FocusedRobot = 5;
  EXPECT_EQ(parentele::CountDescendants(5), " 0");
}

TEST_F(FamilyTest, NoSelectionAndSharedIdsStaySound) {
  // Inserted robots have parent id 0, the id of the empty slot 0.
  FocusedRobot = 0;
  // Robot 1 has parent id 0, so a plain comparison of ids would make it a child of slot 0.
  EXPECT_EQ(parentele::MarkOffspring(1), " 0");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(RobotTable[i].Highlight, 0);
  // Two robots sharing an id make the ancestry a loop: the walk still ends.
  RobotTable[5].UniqueId = 101;
  // Robots 2 and 3 name 101 as parent and so belong to robot 5 too: 1, 2, 4, 5 and then 2 again.
  // Each descendant must still count once, which keeps the answer at 4.
  FocusedRobot = 1;
  EXPECT_EQ(parentele::CountDescendants(10), " 4");
  parentele::ShowAllFamilyTree();
}

// ---------------------------------------------------------------------------
// Gene activations

TEST(GeneActivations, LevelsClimbAndFall) {
  ActivForm::Levels levels;
  const std::vector<std::int16_t> on = {0, -1}, off = {0, 0};
  // An active gene gains a fifth of what is missing to 100, rounded: 20 + 16 = 36, then 48.8 gives
  // 49. At 98 the next value is 98.4, which rounds back, so 100 is never reached.
  const int climb[] = {20, 36, 49, 59, 67, 74, 79, 83, 86, 89, 91, 93, 94, 95, 96, 97, 98, 98, 98};
  // The array has indexes 0..1 from the load: one gene keeps it, and no ruler.
  EXPECT_FALSE(levels.DrawGrid(on).RulerRedrawn);
  // Starts at 1 because the call above already made the first step.
  for (std::size_t i = 1; i < std::size(climb); ++i) levels.DrawGrid(on);
  EXPECT_EQ(levels.ActivityLevels()[1], 98);
  std::int16_t l = 0;
  for (int step : climb) EXPECT_EQ(l = ActivForm::NextLevel(l, true), step);
  for (int i = 0; i < 40; ++i) levels.DrawGrid(off);
  EXPECT_EQ(levels.ActivityLevels()[1], 2) << "a fifth of 2 rounds back to 2";
}

TEST(GeneActivations, CarryOverResetAndBoxes) {
  ActivForm::Levels levels;
  std::vector<std::int16_t> a = {0, -1, 0, -1};
  ActivForm::Plan p = levels.DrawGrid(a);
  EXPECT_TRUE(p.RulerRedrawn);
  // One on/off box a gene comes first, then a blue and cyan pair for each gene: gene 1 has boxes 3
  // and 4, gene 2 has 5 and 6.
  ASSERT_EQ(p.Boxes.size(), 3u + 6u);
  EXPECT_EQ(p.Boxes[0].Color, ActivForm::Green);
  EXPECT_EQ(p.Boxes[1].Color, ActivForm::Red);
  EXPECT_FLOAT_EQ(p.Boxes[1].X1, 5715.0f / 3);
  EXPECT_FLOAT_EQ(p.Boxes[1].Y1, 555);
  EXPECT_FLOAT_EQ(p.Boxes[1].Y2, 795);
  // Gene 1 at 20: a blue part of 80 % over a cyan part of 20 %.
  EXPECT_EQ(p.Boxes[3].Color, ActivForm::Blue);
  EXPECT_FLOAT_EQ(p.Boxes[3].Y2, 570 - 0.2f * 570);
  EXPECT_EQ(p.Boxes[4].Color, ActivForm::Cyan);
  EXPECT_FLOAT_EQ(p.Boxes[4].Y1, p.Boxes[3].Y2);
  EXPECT_FLOAT_EQ(p.Boxes[6].Y2 - p.Boxes[5].Y1, 570) << "gene 2 all blue";

  // Another robot with three genes carries the levels on.
  std::vector<std::int16_t> b = {0, 0, 0, 0};
  p = levels.DrawGrid(b);
  EXPECT_FALSE(p.RulerRedrawn);
  // The same gene count keeps the old levels, so gene 1 falls by a fifth from 20 to 16.
  EXPECT_EQ(levels.ActivityLevels()[1], 16);
  // Another gene count restarts them.
  std::vector<std::int16_t> c = {0, -1};
  EXPECT_TRUE(levels.DrawGrid(c).RulerRedrawn);
  // Had the level of 16 been carried over, an active gene would stand at 33 here instead of 20.
  EXPECT_EQ(levels.ActivityLevels()[1], 20);
  // No genes: nothing drawn, a single zero level, a ruler with a single 1.
  p = levels.DrawGrid(std::vector<std::int16_t>{0});
  EXPECT_TRUE(p.Boxes.empty());
  ASSERT_EQ(p.Ruler.size(), 1u);
  EXPECT_EQ(p.Ruler[0].Text, "1");
  EXPECT_EQ(levels.ActivityLevels().size(), 1u);
  EXPECT_TRUE(levels.DrawGrid({}).Boxes.empty());
}

TEST(GeneActivations, Ruler) {
  // Up to 24 genes each get a number. From 25 on only multiples of five below the gene count are
  // numbered, each with a tick.
  const auto r24 = ActivForm::GeneNumbers(24, 5715);
  ASSERT_EQ(r24.size(), 24u);
  EXPECT_EQ(r24[23].Text, "24");
  EXPECT_FALSE(r24[0].Tick);
  EXPECT_FLOAT_EQ(r24[9].Left, 5715.0f / 24 * 9 + 5715.0f / 24 / 2 - 80);
  const auto r25 = ActivForm::GeneNumbers(25, 5715);
  ASSERT_EQ(r25.size(), 4u);
  EXPECT_EQ(r25[0].Text, "5");
  EXPECT_EQ(r25[3].Text, "20") << "25 is not numbered";
  EXPECT_TRUE(r25[3].Tick);
  // The tick stands at the left edge of the gene's column: gene 20 has 19 columns of 228.6 before
  // it.
  EXPECT_FLOAT_EQ(r25[3].TickX, 5715.0f / 25 * 19);
  EXPECT_EQ(ActivForm::GeneNumbers(26, 5715).back().Text, "25");
}

// ---------------------------------------------------------------------------
// Ordered robot list

std::vector<int> Order(const OrderedList::list& l) {
  // Follows the chain sorted by position. The end is the list's own last node, not a null pointer.
  std::vector<int> v;
  for (OrderedList::node* n = l.firstorder(); n != l.last(); n = OrderedList::list::nextorder(n)) v.push_back(n->robn);
  return v;
}

// Follows the other chain, which keeps the order in which the robots were added whatever their
// positions do.
std::vector<int> Main(const OrderedList::list& l) {
  std::vector<int> v;
  for (OrderedList::node* n = l.firstrob(); n != l.last(); n = OrderedList::list::nextnode(n)) v.push_back(n->robn);
  return v;
}

TEST(OrderedRobotList, ChainsAndMoves) {
  OrderedList::list l;
  EXPECT_EQ(l.firstorder(), l.last());
  EXPECT_EQ(l.firstrob(), l.last());
  // In an empty list the outer links of the two end nodes point back at themselves, so a step
  // beyond either end stays in the list.
  EXPECT_EQ(l.head()->orp, l.head());
  EXPECT_EQ(l.last()->pn, l.last());
  OrderedList::node* a = l.addrobot(1, 300);
  OrderedList::node* b = l.addrobot(2, 100);
  OrderedList::node* c = l.addrobot(3, 200);
  OrderedList::node* d = l.addrobot(4, 200);
  EXPECT_EQ(Order(l), (std::vector<int>{2, 4, 3, 1})) << "a new node goes before equal positions";
  EXPECT_EQ(Main(l), (std::vector<int>{1, 2, 3, 4}));

  l.stay(b, 200);  // moving right settles before equals
  EXPECT_EQ(Order(l), (std::vector<int>{2, 4, 3, 1}));
  l.stay(b, 250);
  EXPECT_EQ(Order(l), (std::vector<int>{4, 3, 2, 1}));
  // Robot 1 goes from 300 to 200, passes robot 2 at 250 and stops behind 4 and 3, which already
  // stand at 200.
  l.stay(a, 200);  // moving left settles after equals
  EXPECT_EQ(Order(l), (std::vector<int>{4, 3, 1, 2}));
  l.stay(c, -50);
  EXPECT_EQ(Order(l), (std::vector<int>{3, 4, 1, 2}));
  // The position -50 was raised to 0 before the node was sorted in.
  EXPECT_FLOAT_EQ(c->xpos, 0);

  EXPECT_EQ(l.firstprox(b, 10000), c) << "a large distance reaches the first node";
  EXPECT_EQ(l.firstprox(b, 60), d) << "200 lies within 60 of 250";
  EXPECT_EQ(l.firstprox(b, 10), b);
  EXPECT_EQ(l.firstpos(10, 195), d);
  EXPECT_EQ(l.firstpos(0, 1e6f), l.last());
  EXPECT_EQ(l.searchrob(3), c);
  EXPECT_EQ(l.searchrob(9), l.last());

  // Removing a robot has to unlink it from both chains, so both are read again.
  l.delrobot(d);
  EXPECT_EQ(Order(l), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(Main(l), (std::vector<int>{1, 2, 3}));
  l.deleteall();
  EXPECT_EQ(l.firstorder(), l.last());
  EXPECT_EQ(l.last()->pp, l.head());
}

}  // namespace
