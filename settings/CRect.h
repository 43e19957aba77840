#pragma once
// An axis-parallel rectangle of four integer coordinates, in screen pixels or in
// twips of a window, whichever the caller works in. Nothing keeps it in order
// until NormalizeRect: an edge dragged past the opposite one stays crossed.
//
// The controls it reads and moves are plain geometry (CRect::Control, twips inside
// their container), and the conversions take the window's origin on the screen
// and the twips per pixel, so the arithmetic runs without a display.

#include <cstdint>

class CRect {
 public:
  // A control's place and size in its container, in twips.
  struct Control {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
  };
  // Where the window's client area lies on the screen, in pixels, and the screen's
  // twips per pixel.
  struct Screen {
    int OriginX = 0;
    int OriginY = 0;
    double TwipsPerPixelX = 15;
    double TwipsPerPixelY = 15;
  };

  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Right() const { return right_; }
  std::int32_t Bottom() const { return bottom_; }
  std::int32_t Width() const { return right_ - left_; }
  std::int32_t Height() const { return bottom_ - top_; }
  void SetLeft(std::int32_t NewLeft) { left_ = NewLeft; }
  void SetTop(std::int32_t NewTop) { top_ = NewTop; }
  void SetRight(std::int32_t NewRight) { right_ = NewRight; }
  void SetBottom(std::int32_t NewBottom) { bottom_ = NewBottom; }
  // Moves the right (bottom) edge; a negative size crosses the edges.
  void SetWidth(std::int32_t NewWidth) { right_ = left_ + NewWidth; }
  void SetHeight(std::int32_t NewHeight) { bottom_ = top_ + NewHeight; }

  // The rectangle := the control's, in the coordinates of the window holding
  // `masterparent`, the containers' offsets added.
  void SetRectToCtrl(const Control& ctl, const Control& parent, const Control& superparent,
                     const Control& masterparent);
  // Puts the rectangle in order, then moves and sizes `ctl` to it inside `parent`.
  void SetCtrlToRect(Control& ctl, const Control& parent, const Control& superparent, const Control& masterparent);
  // Screen pixels to twips of the window, and back; each corner rounded half to
  // even at the end.
  void ScreenToTwips(const Screen& screen);
  void TwipsToScreen(const Screen& screen);
  void NormalizeRect();
  // -1 when Left <= x < Right and Top <= y < Bottom: the right and bottom edges
  // lie outside.
  std::int16_t PtInRect(float x, float y) const;

  friend bool operator==(const CRect&, const CRect&) = default;

 private:
  std::int32_t left_ = 0;
  std::int32_t top_ = 0;
  std::int32_t right_ = 0;
  std::int32_t bottom_ = 0;
};
