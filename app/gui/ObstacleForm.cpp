/*
 * Builds the shapes dialog and ties its controls to the core's ::ObstacleForm handlers, which work
 * on the settings. Values travel both ways: InitShapesDialog copies the settings into the controls
 * with their signals blocked, and a change by the user calls the matching handler. Sliders and
 * check boxes call it directly, while the colour and appearance options and "Add Shape" go through
 * run_. The constructor neither fills the controls nor sets run_, so Open does both before it
 * shows the dialog.
 */
#include "app/gui/ObstacleForm.h"

#include "world/ObstacleForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace gui {

namespace {

// A slider with its two end captions below it and, optionally, a caption above.
QWidget* Scale(QWidget* parent, const char* caption, QSlider* slider, const char* low, const char* high) {
  auto* box = new QWidget(parent);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  // The caption takes a row only when there is one: with it the slider is in row 1 and the end
  // captions in row 2, without it they are in rows 0 and 1.
  int row = 0;
  if (caption) grid->addWidget(new QLabel(QString::fromLatin1(caption), box), row++, 0, 1, 2);
  // The slider was made as a child of the dialog; adding it to this layout makes it a child of
  // box.
  grid->addWidget(slider, row++, 0, 1, 2);
  grid->addWidget(new QLabel(QString::fromLatin1(low), box), row, 0, Qt::AlignLeft);
  grid->addWidget(new QLabel(QString::fromLatin1(high), box), row, 1, Qt::AlignRight);
  return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

// Radio buttons with the same parent exclude each other, so the group box passed as parent is what
// makes Random and Black one choice and Transparent and Opaque another.
QRadioButton* Option(QWidget* parent, const char* name, const char* caption) {
  auto* r = new QRadioButton(QString::fromLatin1(caption), parent);
  r->setObjectName(QString::fromLatin1(name));
  return r;
}

}  // namespace

QSlider* ObstacleForm::Slider(const char* name, int lo, int hi) {
  auto* s = new QSlider(Qt::Horizontal, this);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(lo, hi);
  // A page step is a tenth of the range, by integer division: a range of 200 gives 20, while a
  // range of 5 would give 0 and is raised to 1 so that paging still moves the slider.
  s->setPageStep(std::max(1, (hi - lo) / 10));
  s->setMinimumWidth(180);
  return s;
}

ObstacleForm::ObstacleForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ObstacleForm"));
  setWindowTitle(QStringLiteral("Shapes"));
  setModal(false);
  using namespace ::ObstacleForm;

  // The limits come from the core. They are set before a signal is connected, so a range that
  // shifts the starting value runs no handler.
  height_ = Slider("HeightSlider", SizeSliderMin, SizeSliderMax);
  width_ = Slider("WidthSlider", SizeSliderMin, SizeSliderMax);
  driftRate_ = Slider("DriftRateSlider", DriftRateMin, DriftRateMax);
  corridor_ = Slider("MazeWidthSlider", CorridorMin, CorridorMax);
  wall_ = Slider("WallThicknessSlider", WallMin, WallMax);

  auto* dimensions = new QGroupBox(QStringLiteral("Dimensions"), this);
  auto* dl = new QVBoxLayout(dimensions);
  dl->addWidget(Scale(dimensions, nullptr, height_, "Short", "Tall"));
  dl->addWidget(Scale(dimensions, nullptr, width_, "Skinny", "Fat"));

  auto* movement = new QGroupBox(QStringLiteral("Movement"), this);
  auto* ml = new QVBoxLayout(movement);
  driftH_ = Check(movement, "HorizontalDriftCheck", "Allow Horizontal Drift");
  driftV_ = Check(movement, "VerticalDriftCheck", "Allow Vertical Drift");
  ml->addWidget(driftH_);
  ml->addWidget(driftV_);
  ml->addWidget(Scale(movement, "Velocity", driftRate_, "Slow", "Fast"));

  auto* maze = new QGroupBox(QStringLiteral("Maze Properties"), this);
  auto* zl = new QVBoxLayout(maze);
  zl->addWidget(Scale(maze, "Corridor Width", corridor_, "Narrow", "Wide"));
  zl->addWidget(Scale(maze, "Wall Thickness", wall_, "Thin", "Thick"));

  auto* color = new QGroupBox(QStringLiteral("Color"), this);
  auto* cl = new QVBoxLayout(color);
  random_ = Option(color, "RandomColorOption", "Random");
  black_ = Option(color, "BlackColorOption", "Black");
  cl->addWidget(random_);
  cl->addWidget(black_);

  auto* appearance = new QGroupBox(QStringLiteral("Appearance"), this);
  auto* al = new QVBoxLayout(appearance);
  transparent_ = Option(appearance, "TransparentOption", "Transparent");
  opaque_ = Option(appearance, "OpaqueOption", "Opaque");
  al->addWidget(transparent_);
  al->addWidget(opaque_);

  auto* physicality = new QGroupBox(QStringLiteral("Physicality"), this);
  auto* pl = new QVBoxLayout(physicality);
  visible_ = Check(physicality, "ShapesVisableCheck", "Bots can see shapes");
  seeThrough_ = Check(physicality, "ShapesSeeThroughCheck", "Bots can see through shapes");
  absorb_ = Check(physicality, "ShapesAbsorbShotsCheck", "Shapes absorb shots");
  pl->addWidget(visible_);
  pl->addWidget(seeThrough_);
  pl->addWidget(absorb_);

  auto* makeShape = new QPushButton(QStringLiteral("Add Shape"), this);
  makeShape->setObjectName(QStringLiteral("MakeShape"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
  // this one and add a shape unasked.
  makeShape->setAutoDefault(false);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(dimensions, 0, 0);
  grid->addWidget(movement, 0, 1);
  grid->addWidget(maze, 0, 2);
  auto* options = new QHBoxLayout;
  options->addWidget(color);
  options->addWidget(appearance);
  grid->addLayout(options, 1, 0);
  grid->addWidget(physicality, 1, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(makeShape);
  buttons->addWidget(ok);
  grid->addLayout(buttons, 1, 2);

  // Each handler runs for a change of the control; the fill blocks them all.
  // Changes of the obstacles and of their looks wait for the running pass and are
  // then drawn.
  auto after = [this](std::function<void()> f) {
    // run_ is looked up when the control is clicked, not when the slot is made: during the
    // constructor it is still empty, and Open may replace it later. Without a runner the change is
    // made at once.
    return [this, f = std::move(f)] {
      if (run_) run_(f);
      else f();
    };
  };
  // valueChanged also fires when the program sets a value, which is why InitShapesDialog needs its
  // blocker. During a drag it comes for each new value, so the handler must cope with many calls
  // in a row.
  connect(height_, &QSlider::valueChanged, this, [](int v) { HeightSlider_Change(v); });
  connect(width_, &QSlider::valueChanged, this, [](int v) { WidthSlider_Change(v); });
  connect(driftRate_, &QSlider::valueChanged, this, [](int v) { DriftRateSlider_Change(v); });
  connect(corridor_, &QSlider::valueChanged, this, [](int v) { MazeWidthSlider_Change(v); });
  connect(wall_, &QSlider::valueChanged, this, [](int v) { WallThicknessSlider_Change(v); });
  // clicked comes from the user's clicks and not from setChecked, so setting a box in code does
  // not reach the handler.
  connect(driftH_, &QCheckBox::clicked, this, [](bool on) { HorizontalDriftCheck_Click(on); });
  connect(driftV_, &QCheckBox::clicked, this, [](bool on) { VerticalDriftCheck_Click(on); });
  connect(transparent_, &QRadioButton::clicked, this, after([] { TransparentOption_Click(); }));
  connect(opaque_, &QRadioButton::clicked, this, after([] { OpaqueOption_Click(); }));
  // A click on the option that is already chosen emits clicked too, so these handlers can run
  // again without a change.
  connect(black_, &QRadioButton::clicked, this, after([] { BlackColorOption_Click(); }));
  connect(random_, &QRadioButton::clicked, this, after([] { RandomColorOption_Click(); }));
  // The core decides how two linked boxes go together: its handler gets the new state of the
  // clicked box and the present state of the other, and returns how the other must look. Here that
  // answer is applied with the other box's signals blocked, so the two cannot set each other off.
  // The lambda is captured by value because the slots outlive the constructor.
  auto exclude = [](QCheckBox* other, OtherBox box) {
    const QSignalBlocker block(other);
    other->setChecked(box.checked);
    other->setEnabled(box.enabled);
  };
  connect(visible_, &QCheckBox::clicked, this,
          [this, exclude](bool on) { exclude(seeThrough_, ShapesVisableCheck_Click(on, seeThrough_->isChecked())); });
  connect(seeThrough_, &QCheckBox::clicked, this,
          [this, exclude](bool on) { exclude(visible_, ShapesSeeThroughCheck_Click(on, visible_->isChecked())); });
  connect(absorb_, &QCheckBox::clicked, this, [](bool on) { ShapesAbsorbShotsCheck_Click(on); });
  connect(makeShape, &QPushButton::clicked, this, after([] { MakeShape_Click(); }));
  // The dialog is hidden, not destroyed, so the next Open finds it again by its object name.
  connect(ok, &QPushButton::clicked, this, &QDialog::hide);
}

ObstacleForm* ObstacleForm::Open(QWidget* owner, Runner run) {
  auto* form = owner->findChild<ObstacleForm*>(QStringLiteral("ObstacleForm"), Qt::FindDirectChildrenOnly);
  if (!form) form = new ObstacleForm(owner);
  // Replaced at each opening, so a dialog made earlier also uses the newest runner.
  form->run_ = std::move(run);
  // Filled again each time, since the settings may have changed while the dialog was hidden.
  form->InitShapesDialog();
  form->show();
  form->raise();
  form->activateWindow();
  return form;
}

void ObstacleForm::InitShapesDialog() {
  const ::ObstacleForm::ShapesDialogShown d = ::ObstacleForm::InitShapesDialog();
  // The blocker holds back signals until the end of the call; the slider still repaints itself at
  // its new value.
  auto setSlider = [](QSlider* s, int v) {
    const QSignalBlocker block(s);
    s->setValue(v);
  };
  auto setCheck = [](QAbstractButton* b, bool on) {
    const QSignalBlocker block(b);
    b->setChecked(on);
  };
  setSlider(height_, d.height);
  setSlider(width_, d.width);
  setSlider(driftRate_, d.driftRate);
  setSlider(corridor_, d.corridor);
  setSlider(wall_, d.wall);
  setCheck(driftH_, d.driftH);
  setCheck(driftV_, d.driftV);
  // One of each pair is set to true and the other to false. A checked radio button ignores being
  // unchecked while it is the chosen one of its group, so it is the true call that clears its
  // partner. Both calls are therefore needed: with black on and d.black false, the first does
  // nothing and the second moves the choice to Random.
  setCheck(black_, d.black);
  setCheck(random_, !d.black);
  setCheck(transparent_, d.transparent);
  setCheck(opaque_, !d.transparent);
  setCheck(visible_, d.visible);
  setCheck(seeThrough_, d.seeThrough);
  setCheck(absorb_, d.absorb);
  // The linked boxes take their enabled state from the same record as their ticks, so the dialog
  // opens in the state that a click would have left.
  visible_->setEnabled(d.visibleEnabled);
  seeThrough_->setEnabled(d.seeThroughEnabled);
}

}  // namespace gui
