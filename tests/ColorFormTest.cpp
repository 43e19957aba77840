// The colour dialog's channels: splitting, composing, confirming and closing.

#include "settings/ColorForm.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorFormTest, SplitsComposesAndGivesBackTheChosenOrTheOldColour) {
  struct Case {
    std::int32_t col, r, g, b;
  } cases[] = {{0x3CC83C, 60, 200, 60}, {0xFFFFFF, 255, 255, 255}, {0, 0, 0, 0}, {-1, 255, 255, 255},
               {std::int32_t(0x80000005u), 5, 0, 0}};
  // Red sits in the low byte, green in the next and blue in the third: 0x3CC83C splits into 60,
  // 200, 60. The top byte is dropped, so -1 composes back to 0xFFFFFF.
  for (const Case& c : cases) {
    ColorForm::setcolor(c.col);
    EXPECT_EQ(ColorForm::RedPart, c.r);
    EXPECT_EQ(ColorForm::GreenPart, c.g);
    EXPECT_EQ(ColorForm::BluePart, c.b);
    EXPECT_EQ(ColorForm::color, c.r + 256 * c.g + 65536 * c.b);
  }

  ColorForm::color = 0x3CC83C;
  ColorForm::SelectColor = false;
  ColorForm::Load();
  // Blue goes to 255, yet ChosenColor keeps giving the colour held at Load until UseColor_Click
  // confirms.
  ColorForm::Scroll(ColorForm::Channel::Blue, 255);
  EXPECT_EQ(ColorForm::ChosenColor(), 0x3CC83C);  // the close box: the old colour
  ColorForm::UseColor_Click();
  EXPECT_EQ(ColorForm::ChosenColor(), 0xFFC83C);
  EXPECT_TRUE(ColorForm::UseThisColor);
}

}  // namespace
