#pragma once
// A part of the settings dialog that is built on its own: the species tab, the
// general tab, the physics frame and the cost presets. The dialog creates each
// through its factory below, puts it in its place and calls it at the points the
// dialog itself has: the fill, before "Change", "Start new" and "Cancel" (a box
// whose lost-focus handler must run), and when "Change" and "Start new" read the
// boxes.
//
// A page sets its controls in Fill with their signals blocked (SetText and friends
// below), so that a fill runs no handler and a value outside a control's range
// stays in the record. After one of its modal sub-dialogs returns, a page calls
// optionsform::Activate() of the dialog, which refills every page.

#include "settings/optionsform.h"
#include "settings/optionsformFill.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWidget>

#include <string>
#include <vector>

namespace gui {

class optionsform;

class OptionsPage : public QWidget {
 public:
  explicit OptionsPage(QWidget* parent = nullptr) : QWidget(parent) {}

  // The fill: the page's controls from `values` and TmpOtps.
  virtual void Fill(const ::optionsform::FillValues& values) { (void)values; }
  // Runs the lost-focus handler of the page's box that has the focus, if any.
  virtual void CommitFocusedBox() {}
  // The page's boxes that "Change" and "Start new" take.
  virtual void TakeBoxes(::optionsform::DialogBoxes& boxes) const { (void)boxes; }
  // "Change" or "Start new" went through (the placement drag ends, for one).
  virtual void Applied() {}
};

// The factories, each defined in the page's own source file.
// Tab 0 "Species": the species list, its buttons, the comment box and the frame
// "Species starting properties". TakeBoxes gives the species list (SpecList).
OptionsPage* MakeSpeciesPage(optionsform& dialog, QWidget* parent);
// Tab 1 "General": the frame "General properties". TakeBoxes gives ChartInterval.
OptionsPage* MakeGeneralPage(optionsform& dialog, QWidget* parent);
// Tab 2 "Physics and Costs": the frame "Physics", and the cost presets at the top of
// the frame "Costs and Returned Shots" (the shot energy exchange below them is the
// dialog's own).
OptionsPage* MakePhysicsFrame(optionsform& dialog, QWidget* parent);
OptionsPage* MakeCostPresets(optionsform& dialog, QWidget* parent);

// Setting a control from the program: no signal, so no handler runs.
inline void SetText(QLineEdit* box, const std::string& text) {
  QSignalBlocker block(box);
  box->setText(QString::fromStdString(text));
}
inline void SetText(QComboBox* box, const std::string& text) {
  QSignalBlocker block(box);
  box->setCurrentText(QString::fromStdString(text));
}
inline void SetChecked(QAbstractButton* button, bool on) {
  QSignalBlocker block(button);
  button->setChecked(on);
}
// A slider shows the position it can; the record keeps the value.
inline void SetPosition(QAbstractSlider* slider, int position) {
  QSignalBlocker block(slider);
  slider->setValue(position);
}
// Selects option `index` of a group of option buttons, or none for -1.
void SelectOption(const std::vector<QAbstractButton*>& options, int index);

}  // namespace gui
