/*
 * Turns mouse events in arena coordinates into changes of focus, selection, view and object
 * positions. A press looks for a robot first, then a teleporter, then an obstacle, and records
 * what it found. Moves with the left button then drag that object or pan the view, and the release
 * ends the drag, pan or zoom. Clicks carry no coordinates of their own: they use MouseX and
 * MouseY, the last position seen with no button held.
 */
#include "app/ArenaMouse.h"

#include "app/Forms.h"
#include "app/Genealogy.h"
#include "app/Host.h"
#include "dna/DNAManipulations.h"
#include "settings/SettingsRecord.h"
#include "world/Numbers.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Teleport.h"

#include <algorithm>
#include <cmath>

namespace Form1 {

namespace {

bool Live(int slot) { return slot >= 1 && slot <= MaxRobotSlot && RobotTable[slot].Exist != 0; }

bool Held(int buttons, int button) { return (buttons & button) != 0; }

// A point the press or move handed over, to whole arena units.
std::int32_t Whole(double v) { return Numbers::ToInt32(v); }

// The focus moved onto robot a by a press or a double click.
void FocusOn(int a) {
  FocusedRobot = static_cast<std::int16_t>(a);
  Host::Get().EnableRobotsMenu();
  // Highlights survive when the newly focused robot is itself highlighted, so a highlighted group
  // is kept while the focus moves within it.
  if (RobotTable[a].Highlight == 0) ClearHighlights();
}

// A click or a double click on empty space: no robot is focused any more.
void DropFocus() {
  Host::Services& host = Host::Get();
  host.HideDataWindow();
  FocusedRobot = 0;
  host.DisableRobotsMenu();
  host.GeneActivationsNoFocus();
}

// While the simulation is paused MainLoopTurn makes no pass and so no redraw; without this call a
// change made with the mouse would stay unseen.
void RedrawWhilePaused() {
  if (!Active) Host::Get().Redraw();
}

}  // namespace

std::int16_t RobotAtPoint(float x, float y) {
  // Distances are compared squared, so 10000 stands for 100 units. A robot of radius 200 pressed
  // 120 units from its centre passes the box test, but 14400 is too far.
  double best = 10000;
  std::int16_t result = 0;
  const int bound = std::clamp<int>(HighestRobotSlot, 0, MaxRobotSlot);
  for (int i = 1; i <= bound; ++i) {
    const RobotRecord& rob = RobotTable[i];
    if (rob.Exist == 0) continue;
    const double dx = double{rob.Pos.X} - x;
    const double dy = double{rob.Pos.Y} - y;
    if (!(std::abs(dx) < rob.Radius && std::abs(dy) < rob.Radius)) continue;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      result = static_cast<std::int16_t>(i);
    }
  }
  return result;
}

void MiddleZoomStep(float x, float y) {
  // Without a bound the view would shrink to nothing and the drawing's widths and
  // scale would divide by zero: the toolbar's bound holds here too.
  if (!(visiblew > 480)) return;
  visiblew = static_cast<float>(double{visiblew} / 1.02);
  visibleh = Numbers::ToInt32(visibleh / 1.02);
  ScaleHeight = static_cast<float>(visibleh);
  ScaleWidth = visiblew;
  // Half the new size is taken off each coordinate, which puts (x, y) at the centre of the view: a
  // width of 1020 becomes 1000, and x = 700 then gives a left edge of 200.
  ScaleTop = static_cast<float>(double{y} - double{ScaleHeight} / 2);
  ScaleLeft = static_cast<float>(double{x} - double{ScaleWidth} / 2);
  Host::Get().Redraw();
}

int InsertSpeciesSlot(const std::string& name) {
  for (int k = 0; k < MaxSpeciesCount; ++k) {
    const std::string& n = LiveSettings.Specie[k].Name;
    // An empty name ends the search as a match, so a species stored behind an empty slot is not
    // found.
    if (n.empty() || n == name) return k;
  }
  return -1;
}

void Form_MouseDown(int button, float x, float y) {
  Host::Services& host = Host::Get();
  if (button == MiddleButton) ZoomingHeld = true;

  const std::int16_t a = RobotAtPoint(x, y);
  // Set on each press, so that a later move drags the focused robot only when this press landed on
  // one.
  DraggingRob = a != 0;
  if (a == 0) SelectedTeleporter = Teleport::TeleporterAt(x, y);
  if (a == 0 && SelectedTeleporter == 0) {
    SelectedShape = Obstacles::ObstacleAt(x, y);
    host.EnableDeleteShapeMenu(SelectedShape != 0);
  }

  if (button == RightButton) {
    FocusedRobot = a;
    if (a > 0) {
      host.ShowRobotsPopup();
      host.EnableRobotsMenu();
    }
  }

  // While the wall tool is tracing, a press adds a point to the wall and leaves the focus alone.
  const bool tracing = host.WallToolTracing();
  if (!tracing && a > 0) FocusOn(a);
  else if (tracing) host.WallToolPoint(x, y);

  if (button == LeftButton && a == 0 && MDIForm1::insrob != 0) {
    const int k = InsertSpeciesSlot(SpeciesBoxText);
    if (k >= 0 && LiveSettings.Specie[k].Path == "Invalid Path") {
      host.Message("The path for this robot is invalid.");
    } else if (k >= 0) {
      std::int16_t species = static_cast<std::int16_t>(k);
      float px = x, py = y;
      Shots_Module::AddRobotOfSpecies(species, px, py);
    }
  }
  // Only permits panning; Form_MouseMove also requires that no shape or teleporter is selected.
  if (button == LeftButton && MDIForm1::insrob == 0 && a == 0) PanningView = true;
  if (!tracing) host.Redraw();
}

void Form_MouseMove(int buttons, float x, float y) {
  Host::Services& host = Host::Get();
  visibleh = Numbers::ToInt32(Numbers::Int(ScaleHeight));
  // These stay fixed while a button is down, which keeps the pan origin and gives the click its
  // position.
  if (buttons == 0) {
    MouseX = Whole(x);
    MouseY = Whole(y);
  }
  const bool left = Held(buttons, LeftButton);

  if (left && MDIForm1::insrob == 0 && SelectedShape == 0 && SelectedTeleporter == 0 && PanningView) {
    // Moves the view so that the point first pressed lies under the pointer again. With an origin
    // of 500, a top of 100 and the pointer at 450, the new top is 150; the pointer is 350 below
    // the top, which is 500 once more.
    double top = Whole(static_cast<double>(MouseY) + ScaleTop - y);
    double leftEdge = Whole(static_cast<double>(MouseX) + ScaleLeft - x);
    if (!MDIForm1::ZoomLock) {
      // At the left and top edges the pan origin follows the pointer; at the right
      // and bottom edges it stays. The origin is the point under the pointer once
      // the view stands at the edge: taken in the view before the move, the next
      // move would throw the view back to where it was.
      if (top < 0) {
        MouseY = Whole(double{y} - ScaleTop);
        top = 0;
      }
      if (leftEdge < 0) {
        leftEdge = 0;
        MouseX = Whole(double{x} - ScaleLeft);
      }
      if (top > static_cast<double>(LiveSettings.FieldHeight) - visibleh) top = static_cast<double>(LiveSettings.FieldHeight) - visibleh;
      if (leftEdge > LiveSettings.FieldWidth - double{visiblew})
        leftEdge = Whole(LiveSettings.FieldWidth - double{visiblew});
    }
    ScaleTop = static_cast<float>(top);
    ScaleLeft = static_cast<float>(leftEdge);
    host.Redraw();
  }

  if (left && Live(FocusedRobot) && DraggingRob) {
    RobotRecord& rob = RobotTable[FocusedRobot];
    rob.Pos.X = x;
    rob.Pos.Y = y;
    // The speed is cleared so that the robot does not carry on with its old motion from the new
    // place.
    rob.Vel.X = 0;
    rob.Vel.Y = 0;
    RedrawWhilePaused();
  }
  // Checked against the count because the selection is only a number and may outlast the shape it
  // named.
  if (left && SelectedShape > 0 && SelectedShape <= ObstacleCount) {
    ObstacleRecord& o = ObstacleTable[SelectedShape];
    // Centres the shape on the pointer: one 100 wide with the pointer at 500 gets its left edge at
    // 450.
    o.Pos.X = static_cast<float>(double{x} - o.Width / 2.0);
    o.Pos.Y = static_cast<float>(double{y} - o.Height / 2.0);
    RedrawWhilePaused();
  }
  if (left && SelectedTeleporter > 0 && SelectedTeleporter <= TeleporterCount) {
    TeleporterRecord& t = TeleporterTable[SelectedTeleporter];
    t.Pos.X = static_cast<float>(double{x} - t.Width / 2.0);
    t.Pos.Y = static_cast<float>(double{y} - t.Height / 2.0);
    RedrawWhilePaused();
  }
}

// Ends the drag modes but leaves focus and selections as they are, since a click may follow the
// release.
void Form_MouseUp() {
  PanningView = false;
  Host::Get().DefaultPointer();
  ZoomingHeld = false;
  DraggingRob = false;
}

void Form_Click() {
  Host::Services& host = Host::Get();
  const auto x = static_cast<float>(MouseX);
  const auto y = static_cast<float>(MouseY);
  const std::int16_t a = RobotAtPoint(x, y);
  std::int16_t b = 0;
  if (a == 0) {
    b = Teleport::TeleporterAt(x, y);
    if (b != 0) SelectedTeleporter = b;
  }
  if (a == 0 && b == 0) {
    b = Obstacles::ObstacleAt(x, y);
    if (b != 0) {
      SelectedShape = b;
      host.EnableDeleteShapeMenu(true);
    }
  }
  // The focus goes only when the click hit nothing at all and no wall is being traced.
  if (!host.WallToolTracing() && a == 0 && b == 0) DropFocus();
  RedrawWhilePaused();
}

void Form_DblClick() {
  Host::Services& host = Host::Get();
  const auto x = static_cast<float>(MouseX);
  const auto y = static_cast<float>(MouseY);
  const std::int16_t a = RobotAtPoint(x, y);
  std::int16_t c = 0;
  if (a == 0) c = Teleport::TeleporterAt(x, y);
  const bool tracing = host.WallToolTracing();
  if (!tracing && a > 0) {
    FocusOn(a);
    // Recounted from the DNA before the data window opens on this robot.
    RobotTable[a].GeneCount = DNAManipulations::CountGeneBodies(RobotTable[a].Dna);
    host.ShowDataWindow(a);
  } else if (c > 0) {
    host.EditTeleporter();
  } else {
    DropFocus();
    if (tracing) host.WallToolPoint(x, y);
  }
  RedrawWhilePaused();
}

}  // namespace Form1
