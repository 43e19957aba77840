#pragma once
// The teleporter dialog: a new teleporter ("New Teleporter...") or the properties
// of the selected one (a double click on it in the arena). Modeless; OK applies
// through the core's TeleportForm (world/TeleportForm.h), Cancel only hides. The
// dialog fills itself when it is opened, not whenever it becomes active again.

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QWidget;

namespace TeleportForm {
struct TeleportDialogShown;
}

namespace gui {

class TeleportForm : public QDialog {
  Q_OBJECT
 public:
  // Runs a change of the world as a command of the main window and redraws.
  using Runner = std::function<void(std::function<void()>)>;

  explicit TeleportForm(QWidget* parent = nullptr);

  // Opens the dialog of `owner` (made on first use) in `mode` (0 new, 1
  // properties). It is filled when it was hidden, when the mode changes and for
  // every properties request; a new-mode request while it shows in new mode keeps
  // what the user has entered.
  static TeleportForm* Open(QWidget* owner, int mode, Runner run);

 private:
  void Fill();
  void KindChosen(int kind);
  ::TeleportForm::TeleportDialogShown Entered() const;
  void OKButton_Click();

  Runner run_;
  QLineEdit* path_;
  QButtonGroup* kinds_;
  std::array<QRadioButton*, 4> kindOptions_{};
  QCheckBox* heterotrophs_;
  QCheckBox* veggies_;
  QCheckBox* corpses_;
  QLineEdit* pollEvery_;
  QLineEdit* botsPerPoll_;
  std::array<QLabel*, 4> pollLabels_{};
  QCheckBox* fixed_;
  QCheckBox* respectShapes_;
  QSlider* size_;
  QGroupBox* statistics_;
  QLabel* numTeleported_;
};

}  // namespace gui
