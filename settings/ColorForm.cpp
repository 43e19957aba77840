/*
 * Keeps the colour dialog's three channels and their composed colour in step: setcolor splits a
 * colour, Scroll replaces one channel, and both end in Compose.
 */
#include "settings/ColorForm.h"

#include <algorithm>

namespace ColorForm {

void setcolor(std::int32_t col) {
  const std::int64_t c = std::int64_t(col) & 0xFFFFFF;
  // &H804020 gives blue 128, green 64 and red 32.
  BluePart = static_cast<std::int32_t>(c / 65536);
  const std::int64_t rest = c - 65536 * std::int64_t(BluePart);
  GreenPart = static_cast<std::int32_t>(rest / 256);
  RedPart = static_cast<std::int32_t>(rest - 256 * std::int64_t(GreenPart));
  Compose();
}

void Compose() { color = RedPart + 256 * GreenPart + 65536 * BluePart; }

void Load() {
  OldColor = color;
  setcolor(color);
}

void Scroll(Channel channel, int value) {
  // Unclamped, a red of 256 would compose to the same colour as green 1.
  const std::int32_t v = std::clamp(value, 0, 255);
  switch (channel) {
    case Channel::Red: RedPart = v; break;
    case Channel::Green: GreenPart = v; break;
    case Channel::Blue: BluePart = v; break;
  }
  Compose();
}

void UseColor_Click() {
  UseThisColor = true;
  SelectColor = true;
}

std::int32_t ChosenColor() { return SelectColor ? color : OldColor; }

}  // namespace ColorForm
