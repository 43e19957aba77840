#pragma once
// The colour dialog "Define colour..." without its window: three channels composed
// into a colour &HBBGGRR. Its variables outlive the window, so a caller reads the
// result after the dialog has closed: `color` when the user pressed "Use This
// Color" (SelectColor), else the colour it opened with (OldColor).

#include <cstdint>

namespace ColorForm {

inline std::int32_t color = 0;
inline std::int32_t OldColor = 0;
inline bool SelectColor = false;
inline bool UseThisColor = false;
inline std::int32_t RedPart = 0;
inline std::int32_t GreenPart = 0;
inline std::int32_t BluePart = 0;

enum class Channel { Red, Green, Blue };

// Splits `col` into the three channels and composes `color` from them. Only the
// low 24 bits are a colour: a value outside 0..&HFFFFFF (a system colour, say)
// gives the channels of those bits, each within the sliders' 0..255.
void setcolor(std::int32_t col);
// color := red + 256 green + 65536 blue.
void Compose();
// The dialog's load: OldColor := color, then setcolor(color).
void Load();
// A slider moved: its channel takes `value` and the colour is composed.
void Scroll(Channel channel, int value);
// "Use This Color".
void UseColor_Click();
// What the caller takes when the dialog has closed.
std::int32_t ChosenColor();

}  // namespace ColorForm
