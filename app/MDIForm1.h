#pragma once
#include <QMainWindow>

namespace gui {

// The main window: holds the arena view and opens the tool windows and dialogs.
class MDIForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit MDIForm1(QWidget* parent = nullptr);
};

}  // namespace gui
