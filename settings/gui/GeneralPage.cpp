// The "General" tab until the general options are built: an empty frame "General
// properties"; the graph interval comes from the edit copy.

#include "settings/gui/OptionsPage.h"

#include "settings/SettingsRecord.h"
#include "world/Numbers.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace gui {

namespace {

class GeneralPage : public OptionsPage {
 public:
  explicit GeneralPage(QWidget* parent) : OptionsPage(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QGroupBox(QStringLiteral("General properties"), this), 1);
  }
  void TakeBoxes(::optionsform::DialogBoxes& boxes) const override {
    boxes.ChartInterval = Numbers::Plain(TmpOtps.GraphInterval);
  }
};

}  // namespace

OptionsPage* MakeGeneralPage(optionsform&, QWidget* parent) {
  auto* page = new GeneralPage(parent);
  page->setObjectName(QStringLiteral("GeneralPage"));
  return page;
}

}  // namespace gui
