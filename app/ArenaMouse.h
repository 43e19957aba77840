#pragma once
// The arena window's mouse handling without the window: what a press, a move, a
// release, a click and a double click at an arena point do to the world, the
// selections and the view. The Qt window turns its events into these calls (in
// arena units) and the core reaches the menus and windows through Host::Get().
//
// The handlers rely on this order of calls: a click is press, release, click; a
// double click then brings a double click and a second release.

#include <cstdint>
#include <string>

namespace Form1 {

enum MouseButton : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

// The mouse's state between events.
inline std::int32_t MouseX = 0;   // last pointer position seen with no button
inline std::int32_t MouseY = 0;   // pressed: the pan origin and the click point
inline bool PanningView = false;  // a left-button pan is in progress
inline bool ZoomingHeld = false;  // the middle button is held for zooming
inline bool DraggingRob = false;  // the last press was on a robot

// The robot under (x, y): the nearest live robot within its radius on both axes
// and less than 100 units from the point, the lower slot at equal distance; 0
// when there is none.
std::int16_t RobotAtPoint(float x, float y);

// One step of the middle-button zoom: the view shrinks by 1.02 around (x, y).
// Like the toolbar's zoom in, it stops at a visible width of 480.
void MiddleZoomStep(float x, float y);

// The handlers; `button` is the button pressed (MouseButton) for a press, the
// buttons held (a sum of them) for a move. A middle press only sets ZoomingHeld:
// the window repeats MiddleZoomStep until the release.
void Form_MouseDown(int button, float x, float y);
void Form_MouseMove(int buttons, float x, float y);
void Form_MouseUp();
void Form_Click();
void Form_DblClick();

// The species slot that insert mode takes for the species box's text: the first
// slot from 0 whose name is empty or `name`, within the species table; -1 when
// none is.
int InsertSpeciesSlot(const std::string& name);

// The text of the toolbar's species box (MDIForm1.Combo1), for insert mode.
inline std::string SpeciesBoxText;

}  // namespace Form1
