#pragma once
// The "Shapes" dialog: the options of obstacles and mazes, and "Add Shape". It is
// modeless and belongs to the main window; every change acts at once on the live
// settings through the core's ObstacleForm handlers (world/ObstacleForm.h). The
// fill blocks the controls' signals, so showing the dialog changes nothing.

#include <QDialog>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QRadioButton;
class QSlider;

namespace gui {

class ObstacleForm : public QDialog {
  Q_OBJECT
 public:
  explicit ObstacleForm(QWidget* parent = nullptr);

  // Runs a change of the obstacle table as a command of the main window (after the
  // running pass) and redraws the arena.
  using Runner = std::function<void(std::function<void()>)>;

  // "New Shape...": the dialog of `owner` (made on first use) filled from the
  // settings and shown.
  static ObstacleForm* Open(QWidget* owner, Runner run);

  // Sets every control from the settings without running a handler.
  void InitShapesDialog();

 private:
  QSlider* Slider(const char* name, int lo, int hi);

  Runner run_;
  QSlider* height_;
  QSlider* width_;
  QSlider* driftRate_;
  QSlider* corridor_;
  QSlider* wall_;
  QCheckBox* driftH_;
  QCheckBox* driftV_;
  QRadioButton* random_;
  QRadioButton* black_;
  QRadioButton* transparent_;
  QRadioButton* opaque_;
  QCheckBox* visible_;
  QCheckBox* seeThrough_;
  QCheckBox* absorb_;
};

}  // namespace gui
