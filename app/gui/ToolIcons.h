#pragma once
// The pictures of the toolbar buttons, the indicators and the program, drawn with
// QPainter at start-up: simple shapes in a few colours, so that they read at 24
// pixels and need no picture files.

#include <QIcon>
#include <QString>

namespace gui {

// The picture for a toolbar key ("play", "savesim", ...) or indicator ("daypic",
// "nightpic", "F1Piccy", "InternetStatusGreen", ...); "Vivarix" is the program's
// icon. An unknown key gives an empty frame.
QIcon ToolIcon(const QString& key);

}  // namespace gui
