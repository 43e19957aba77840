// The "Species" tab until the species table editor is built: the species list
// stands for what the edit copy holds, so "Start new" keeps its species.

#include "settings/gui/OptionsPage.h"

#include "settings/SettingsRecord.h"

namespace gui {

namespace {

class SpeciesPage : public OptionsPage {
 public:
  using OptionsPage::OptionsPage;
  void TakeBoxes(::optionsform::DialogBoxes& boxes) const override {
    boxes.SpecList.clear();
    for (int k = 0; k < SpeciesInUse(TmpOtps); ++k) boxes.SpecList.push_back(TmpOtps.Specie[k].Name);
  }
};

}  // namespace

OptionsPage* MakeSpeciesPage(optionsform&, QWidget* parent) {
  auto* page = new SpeciesPage(parent);
  page->setObjectName(QStringLiteral("SpeciesPage"));
  return page;
}

}  // namespace gui
