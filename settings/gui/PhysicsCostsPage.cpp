// The physics frame and the cost presets of the "Physics and Costs" tab until the
// physics and costs options are built: an empty frame "Physics" and no presets.

#include "settings/gui/OptionsPage.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace gui {

namespace {

class PhysicsFrame : public OptionsPage {
 public:
  explicit PhysicsFrame(QWidget* parent) : OptionsPage(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QGroupBox(QStringLiteral("Physics"), this), 1);
  }
};

}  // namespace

OptionsPage* MakePhysicsFrame(optionsform&, QWidget* parent) {
  auto* page = new PhysicsFrame(parent);
  page->setObjectName(QStringLiteral("PhysicsFrame"));
  return page;
}

OptionsPage* MakeCostPresets(optionsform&, QWidget* parent) {
  auto* page = new OptionsPage(parent);
  page->setObjectName(QStringLiteral("CostPresets"));
  return page;
}

}  // namespace gui
