/*
 * Converts a rectangle between a control's place in nested containers, screen pixels and window
 * twips. SetRectToCtrl adds the container offsets that SetCtrlToRect takes off again; the pixel
 * conversions treat each edge separately, so crossed edges stay crossed.
 */
#include "settings/CRect.h"

#include "world/Numbers.h"

#include <utility>

void CRect::SetRectToCtrl(const Control& ctl, const Control& parent, const Control& superparent,
                          const Control& masterparent) {
  const double dx = parent.Left + superparent.Left + masterparent.Left;
  const double dy = parent.Top + superparent.Top + masterparent.Top;
  left_ = Numbers::ToInt32(ctl.Left + dx);
  top_ = Numbers::ToInt32(ctl.Top + dy);
  // Rounded from the full sum, not from the rounded left: Left 10.4 and Width 10.4 without offsets
  // give edges 10 and 21.
  right_ = Numbers::ToInt32(ctl.Left + ctl.Width + dx);
  bottom_ = Numbers::ToInt32(ctl.Top + ctl.Height + dy);
}

void CRect::SetCtrlToRect(Control& ctl, const Control& parent, const Control& superparent,
                          const Control& masterparent) {
  // Must come first: edges crossed at 300 and 100 would give the control a width of -200.
  NormalizeRect();
  ctl.Left = double(left_) - parent.Left - superparent.Left - masterparent.Left;
  ctl.Top = double(top_) - parent.Top - superparent.Top - masterparent.Top;
  ctl.Width = double(right_) - double(left_);
  ctl.Height = double(bottom_) - double(top_);
}

void CRect::ScreenToTwips(const Screen& screen) {
  left_ = Numbers::ToInt32(double(left_ - screen.OriginX) * screen.TwipsPerPixelX);
  top_ = Numbers::ToInt32(double(top_ - screen.OriginY) * screen.TwipsPerPixelY);
  right_ = Numbers::ToInt32(double(right_ - screen.OriginX) * screen.TwipsPerPixelX);
  bottom_ = Numbers::ToInt32(double(bottom_ - screen.OriginY) * screen.TwipsPerPixelY);
}

void CRect::TwipsToScreen(const Screen& screen) {
  // The origin is in pixels, so it is added after the division: 150 twips at 15 per pixel and
  // origin 200 give 210.
  left_ = Numbers::ToInt32(left_ / screen.TwipsPerPixelX) + screen.OriginX;
  top_ = Numbers::ToInt32(top_ / screen.TwipsPerPixelY) + screen.OriginY;
  right_ = Numbers::ToInt32(right_ / screen.TwipsPerPixelX) + screen.OriginX;
  bottom_ = Numbers::ToInt32(bottom_ / screen.TwipsPerPixelY) + screen.OriginY;
}

void CRect::NormalizeRect() {
  if (right_ < left_) std::swap(left_, right_);
  if (bottom_ < top_) std::swap(top_, bottom_);
}

std::int16_t CRect::PtInRect(float x, float y) const {
  // An empty or crossed rectangle contains no point.
  return Numbers::Flag(float(left_) <= x && x < float(right_) && float(top_) <= y && y < float(bottom_));
}
