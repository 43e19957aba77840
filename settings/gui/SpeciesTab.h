#pragma once
// The species tab of the settings dialog: the list of the species of the edit
// copy with its four commands and the DNA comment of the selected species, and the
// frame of the selected species' starting properties (individuals, energy, the
// flag boxes, colour, skin, placement and the mutation rates). Every edit goes
// into the edit copy at once; the species table logic is the core's
// (settings/SpeciesTable.h), the placement preview gui::PlacementEditor.
//
// The settings dialog holds one of these as its "Species" tab. It calls
// datatolist when it loads and after "Load settings", Activate each time it
// becomes the active window, Entries for "Change" and "Start new", and DragEnd
// before either applies the settings.

#include "settings/SettingsRecord.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace gui {

class PlacementEditor;
class SkinPreview;

class SpeciesTab : public QWidget {
  Q_OBJECT
 public:
  explicit SpeciesTab(SettingsRecord& tmp, QWidget* parent = nullptr);

  // The list rebuilt from the table, the comments read anew.
  void datatolist();
  // The dialog became the active window: the list shows slots 0 to SpeciesCount - 1
  // with none selected, nothing is selected for the frame and its flag boxes are
  // unticked.
  void Activate();
  // Ends a drag of the placement box.
  void DragEnd();
  // The entries of the species list, in order.
  const std::vector<std::string>& Entries() const { return list_; }

 signals:
  // "Mutation rates" with a species selected (optionsform::CurrSpec): the dialog
  // shows the mutation rates dialog for it.
  void MutationRatesRequested();

 private:
  void BuildLayout();
  void Connect();
  void ShowList();
  void Select(int entry);
  void EnableSpeciesFrame(bool enabled);
  void DrawSkinPreview(int slot);
  void ShowColor(std::int32_t color);
  void AddSpec();
  void Duplicate();
  void Delete();
  void ClearAll();
  void ColorChosen(int entry);
  void Step(QLineEdit* box, int direction, int step, int low, int high);
  SpeciesRecord* Selected();

  SettingsRecord& tmp_;
  std::vector<std::string> list_;

  QListWidget* specList_;
  QPushButton* addSpec_;
  QPushButton* duplica_;
  QPushButton* delSpec_;
  QPushButton* clearSpec_;
  QTextEdit* commentBox_;
  QGroupBox* frame_;
  QLineEdit* specQty_;
  QLineEdit* specNrg_;
  std::array<QCheckBox*, 7> flags_{};
  QComboBox* specCol_;
  QPushButton* skinChange_;
  SkinPreview* skin_;
  PlacementEditor* ipb_;
  QPushButton* posReset_;
  QPushButton* mutRates_;
};

}  // namespace gui
