// The "Species" tab: the species table editor over the edit copy.

#include "settings/gui/OptionsPage.h"

#include "settings/SettingsRecord.h"
#include "settings/gui/MutationsProbability.h"
#include "settings/gui/SpeciesTab.h"
#include "settings/gui/optionsform.h"

#include <QVBoxLayout>

namespace gui {

namespace {

class SpeciesPage : public OptionsPage {
 public:
  SpeciesPage(optionsform& dialog, QWidget* parent) : OptionsPage(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(species_ = new SpeciesTab(TmpOtps, this));
    connect(species_, &SpeciesTab::MutationRatesRequested, this, [this, &dialog] {
      MutationsProbability::ShowFor(this);
      dialog.Activate();
    });
    // The dialog's load: the list and the species' comments from their DNA files.
    species_->datatolist();
  }

  SpeciesTab* Species() const { return species_; }

  // Every fill shows the table anew with no species selected, as the dialog does
  // when it becomes active; the record stays as it is.
  void Fill(const ::optionsform::FillValues&) override { species_->Activate(); }
  // A drag of the placement box ends before the dialog's buttons act.
  void CommitFocusedBox() override { species_->DragEnd(); }
  void TakeBoxes(::optionsform::DialogBoxes& boxes) const override {
    boxes.SpecList = species_->Entries();
  }

 private:
  SpeciesTab* species_ = nullptr;
};

}  // namespace

OptionsPage* MakeSpeciesPage(optionsform& dialog, QWidget* parent) {
  auto* page = new SpeciesPage(dialog, parent);
  page->setObjectName(QStringLiteral("SpeciesPage"));
  return page;
}

}  // namespace gui
