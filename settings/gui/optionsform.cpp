/*
 * Runs the settings dialog: builds its tabs, shows it, and moves values between the widgets and
 * the settings logic of the global ::optionsform. Showing the dialog fills it from one FillValues
 * record. Many boxes then pass on their changes at once, while the autosave and internet texts
 * wait in their boxes until Boxes gathers them. Change and Start new share Apply, which commits
 * the box being typed in, collects the boxes and hands the command to the installed runner.
 * Install has to come before Get, and Uninstall ends the single dialog.
 */
#include "settings/gui/optionsform.h"

#include "app/Form1.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "app/gui/Services.h"
#include "app/gui/localizzazione.h"
#include "net/F1Mode.h"
#include "settings/RunOptions.h"
#include "settings/Scripts.h"
#include "settings/SettingsRecord.h"
#include "settings/gui/OptionsPage.h"
#include "settings/gui/UpDown.h"
#include "storage/SettingsFile.h"
#include "world/Numbers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>

#include <memory>

namespace gui {

namespace {

// Q and S convert between the core's std::string and Qt's QString; Qt takes the bytes as UTF-8 in
// both directions.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Install stores the runner and the parent, and Get uses them to create the one dialog. The dialog
// takes its own copy of the runner, so a later Install does not change a dialog that already
// exists.
optionsform::CommandRunner installedRun;
QWidget* installedParent = nullptr;
optionsform* theDialog = nullptr;

// Hands the widget back with its own type, so that a widget can be created, named and assigned in
// one expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Texts that end up in the settings or internet settings file, which has no escape
// for a double quote and holds one value per line.
void FileSafe(QLineEdit* box) {
  // The pattern is shared by the boxes, while each validator is a child of its box and goes with
  // it. The pattern accepts an empty text, so a box can be cleared.
  static const QRegularExpression pattern(QStringLiteral("[^\"\\r\\n]*"));
  box->setValidator(new QRegularExpressionValidator(pattern, box));
}

QLabel* Note(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setFrameShape(QFrame::Box);
  label->setMargin(4);
  return label;
}

// Sets no validator: whatever is typed stays as it is until a handler or a spinner reads the
// number from the text.
QLineEdit* NumberBox(const char* name, QWidget* parent, int width = 60) {
  auto* box = Named(new QLineEdit(parent), name);
  box->setFixedWidth(width);
  return box;
}

// The number is stored as text, so a reader of the property gets a string and not an int. The tabs
// set their tags while they are built, before the constructor calls LocalizeForm.
void Tag(QWidget* w, int number) { w->setProperty(TagProperty, QString::number(number)); }

}  // namespace

// Checks the option at index and clears the others; a negative index clears them all. With option
// 0 down and index 2 in an exclusive group, clearing option 0 has no effect at first, since Qt
// keeps the last checked button down; checking option 2 then releases it.
void SelectOption(const std::vector<QAbstractButton*>& options, int index) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    QAbstractButton* b = options[i];
    // Blocks the signals of the button being set, so that setting it from the program does not run
    // its own click handling.
    QSignalBlocker block(b);
    // An exclusive group keeps one option down; a selection of none needs it off.
    QButtonGroup* group = b->group();
    bool exclusive = group && group->exclusive();
    // Exclusiveness is lifted just around the one setChecked and put back straight after, so the
    // group is exclusive again when the next button is handled.
    if (exclusive && index < 0) group->setExclusive(false);
    b->setChecked(static_cast<int>(i) == index);
    if (exclusive && index < 0) group->setExclusive(true);
  }
}

// ---------------------------------------------------------------------------
// Openers

void optionsform::Install(QWidget* parent, CommandRunner run) {
  // Creates nothing yet: the dialog is built by the first Get.
  installedParent = parent;
  installedRun = std::move(run);
}

// Returns nullptr while no parent is installed, so a caller must be ready for that before Install
// and after Uninstall. Later calls return the dialog the first one built.
optionsform* optionsform::Get() {
  if (!theDialog && installedParent) theDialog = new optionsform(installedParent, installedRun);
  return theDialog;
}

// Unlike Get this does not build the dialog, so it suits callers that have something to do only if
// the dialog is already there.
optionsform* optionsform::Existing() { return theDialog; }

void optionsform::Uninstall() {
  // The dialog is a child of the installed parent, so this has to run before that parent is
  // destroyed; otherwise theDialog would point to an object Qt has already deleted. Clearing
  // installedParent keeps a later Get from building a new dialog.
  delete theDialog;
  theDialog = nullptr;
  installedParent = nullptr;
  installedRun = nullptr;
}

void optionsform::OpenFromMenu(int tab) { Show(tab, true); }

void optionsform::OpenForNewSimulation() {
  // The copy comes before Show, because showing the dialog runs showEvent and with it the fill.
  // The dialog is not modal here, so the call returns while it is still open.
  CopySettings(TmpOtps, LiveSettings);
  Show(Species, false);
}

// Tab -1 leaves the current tab in front. The modal Show returns once the dialog has closed, and
// only then does Canc tell how it ended. If the dialog was already visible, Show just raises it
// and returns at once, so Canc is read as it stands.
bool optionsform::OpenFromToolbar() {
  Show(-1, true);
  return ::optionsform::Canc == 0;
}

// A tab number outside 0 to TabCount - 1 keeps the current tab. A dialog that is already visible
// is only brought to the front: it is not filled again, and exec is not entered a second time.
void optionsform::Show(int tab, bool modal) {
  if (tab >= 0 && tab < TabCount) tabs_->setCurrentIndex(tab);
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  if (!modal) {
    setModal(false);
    show();
    raise();
    activateWindow();
    return;
  }
  // The main loop stands while a modal window is open, as it does for a message box.
  Services::ModalScope scope;
  // The result of exec is not used; what the user decided has been dealt with by Apply or OnCancel
  // by the time it returns.
  exec();
}

// ---------------------------------------------------------------------------
// Load

optionsform::optionsform(QWidget* parent, CommandRunner run) : QDialog(parent), run_(std::move(run)) {
  setObjectName(QStringLiteral("optionsform"));
  setWindowTitle(QStringLiteral("Simulation Settings"));
  // With CustomizeWindowHint the title bar gets just the parts named here: the title and the close
  // button.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  tabs_ = Named(new QTabWidget(this), "tabs");
  layout->addWidget(tabs_);

  // The two pages are kept by their Tab value, so that Pages and Page can find them again.
  pages_[Species] = MakeSpeciesPage(*this, tabs_);
  pages_[General] = MakeGeneralPage(*this, tabs_);
  // Show passes a Tab value straight to setCurrentIndex, so the tabs have to be added in the order
  // of those values. A new tab needs the matching place in both.
  tabs_->addTab(pages_[Species], QStringLiteral("Species"));
  tabs_->addTab(pages_[General], QStringLiteral("General"));
  tabs_->addTab(BuildPhysicsAndCostsTab(), QStringLiteral("Physics and Costs"));
  tabs_->addTab(BuildMutationsTab(), QStringLiteral("Mutations"));
  tabs_->addTab(BuildRestartAndLeagueTab(), QStringLiteral("Restart and League"));
  tabs_->addTab(BuildInternetTab(), QStringLiteral("Internet"));
  tabs_->addTab(BuildRecordingTab(), QStringLiteral("Recording"));
  BuildButtons(layout);

  ::optionsform::CurrSpec = -1;
  // Runs after the tabs and buttons are built, so that it finds the whole widget tree. The title
  // is set once more after it and so keeps its wording.
  LocalizeForm(this);
  setWindowTitle(QStringLiteral("Simulation Settings"));
  // Start-up loads the dialog before the live settings are filled.
  if (LiveSettings.FieldWidth != 0) ::Form1::ScaleWidth = static_cast<float>(LiveSettings.FieldWidth);
  if (LiveSettings.FieldHeight != 0) ::Form1::ScaleHeight = static_cast<float>(LiveSettings.FieldHeight);
  // Each side of the edit copy's field is filled in by itself: a width of 8000 with a height of 0
  // becomes 8000 by 12000.
  if (TmpOtps.FieldWidth == 0) TmpOtps.FieldWidth = 16000;
  if (TmpOtps.FieldHeight == 0) TmpOtps.FieldHeight = 12000;
  ApplyDatabaseLock();
  // The dialog keeps the size its layout asks for and cannot be resized by the user; it follows
  // when the contents need more or less room.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The energy boxes have no change handler: a typed number is stored when the box loses the focus,
// through eventFilter, or by CommitFocusedBox. The radio buttons and the spinner store at once.
QWidget* optionsform::BuildPhysicsAndCostsTab() {
  auto* tab = new QWidget(tabs_);
  auto* row = new QHBoxLayout(tab);
  physics_ = MakePhysicsFrame(*this, tab);
  row->addWidget(physics_, 1);

  auto* costs = Named(new QGroupBox(QStringLiteral("Costs and Returned Shots"), tab), "CostsFrame");
  auto* col = new QVBoxLayout(costs);
  costPresets_ = MakeCostPresets(*this, costs);
  col->addWidget(costPresets_);
  col->addWidget(new QLabel(QStringLiteral("Shot Energy Exchange Method"), costs));
  auto* grid = new QGridLayout;
  exchangeFix_ = Named(new QRadioButton(QStringLiteral("Fixed Nrg"), costs), "ExchangeFix");
  exchangeProp_ = Named(new QRadioButton(QStringLiteral("Proportional"), costs), "ExchangeProp");
  auto* group = new QButtonGroup(costs);
  group->addButton(exchangeFix_);
  group->addButton(exchangeProp_);
  fixed_ = NumberBox("Fixed", costs);
  fixed_->setText(QStringLiteral("0"));
  // Steps from the number in the box: 15 goes up to 25, and 9995 goes up to 10000, where the range
  // ends.
  fixUpDn_ = Named(new UpDown(0, 10000, 10, costs), "FixUpDn");
  fixUpDn_->SetBuddy(fixed_);
  prop_ = NumberBox("Prop", costs);
  prop_->setText(QStringLiteral("0"));
  grid->addWidget(exchangeFix_, 0, 0);
  grid->addWidget(fixed_, 0, 1);
  grid->addWidget(fixUpDn_, 0, 2);
  grid->addWidget(exchangeProp_, 1, 0);
  grid->addWidget(prop_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), costs), 1, 2);
  grid->setColumnStretch(3, 1);
  col->addLayout(grid);
  col->addStretch(1);
  row->addWidget(costs);

  // Switching from one option to the other toggles both buttons. The test of on lets just the
  // newly chosen one run its handler.
  connect(exchangeProp_, &QRadioButton::toggled, this, [](bool on) {
    if (on) ::optionsform::ExchangeProp_Click();
  });
  connect(exchangeFix_, &QRadioButton::toggled, this, [](bool on) {
    if (on) ::optionsform::ExchangeFix_Click();
  });
  // The spinner writes the box with setText, which causes no loss of focus, so the new number has
  // to be stored from this signal.
  connect(fixUpDn_, &UpDown::Changed, this, [](int p) { ::optionsform::FixUpDn_Change(p); });
  // Without these filters eventFilter would not see the two boxes lose the focus.
  fixed_->installEventFilter(this);
  prop_->installEventFilter(this);
  return tab;
}

// The slider, check box and cycle boxes get their first values before the connections at the end,
// so that building the tab does not send those values to the settings handlers.
QWidget* optionsform::BuildMutationsTab() {
  auto* tab = new QWidget(tabs_);
  auto* grid = new QGridLayout(tab);

  auto* mult = new QGroupBox(QStringLiteral("Current Multiplier"), tab);
  auto* m = new QGridLayout(mult);
  mutLab_ = Named(new QLabel(QStringLiteral("1 X"), mult), "MutLab");
  mutLab_->setAlignment(Qt::AlignCenter);
  mutSlide_ = Named(new QSlider(Qt::Horizontal, mult), "MutSlide");
  mutSlide_->setRange(-5, 5);
  mutSlide_->setPageStep(1);
  mutSlide_->setTickPosition(QSlider::TicksBelow);
  mutSlide_->setValue(0);
  auto* low = new QLabel(QStringLiteral("low"), mult);
  Tag(low, 5003);
  auto* high = new QLabel(QStringLiteral("high"), mult);
  Tag(high, 5004);
  auto* one = new QLabel(QStringLiteral("1"), mult);
  one->setAlignment(Qt::AlignCenter);
  high->setAlignment(Qt::AlignRight);
  m->addWidget(mutLab_, 0, 0, 1, 3);
  m->addWidget(mutSlide_, 1, 0, 1, 3);
  m->addWidget(low, 2, 0);
  m->addWidget(one, 2, 1);
  m->addWidget(high, 2, 2);
  auto* note = Note(QStringLiteral("Here you can set a multiplier of the global mutation rates. Useful to increase "
                                   "genetic variability (rate high) or to reduce it via selection (rate low)"),
                    mult);
  Tag(note, 5005);
  m->addWidget(note, 3, 0, 1, 3);
  grid->addWidget(mult, 0, 0);

  auto* osc = new QGroupBox(QStringLiteral("Oscillation Frequency"), tab);
  auto* o = new QGridLayout(osc);
  mutOscill_ = Named(new QCheckBox(QStringLiteral("Make mutation fraquency oscillating between 16x and 1/16x"), osc),
                     "MutOscill");
  Tag(mutOscill_, 5101);
  cyclesHi_ = NumberBox("CyclesHi", osc, 70);
  cyclesHi_->setText(QStringLiteral("10000"));
  cyclesLo_ = NumberBox("CyclesLo", osc, 70);
  cyclesLo_->setText(QStringLiteral("100000"));
  // A tied spinner starts from the number in its box: 10000 goes up to 15000, while 2000 lies
  // below the range, counts as 5000 and goes up to 10000. Its setText sets off textChanged, whose
  // handler stores the number, so Changed needs no connection here.
  auto* hiUpDn = Named(new UpDown(5000, 500000, 5000, osc), "CyclesHiUpDn");
  hiUpDn->SetPosition(100000);
  hiUpDn->SetBuddy(cyclesHi_);
  auto* loUpDn = Named(new UpDown(5000, 500000, 5000, osc), "CyclesLoUpDn");
  loUpDn->SetPosition(10000);
  loUpDn->SetBuddy(cyclesLo_);
  auto* hiLabel = new QLabel(QStringLiteral("Cycles at 16x"), osc);
  Tag(hiLabel, 5102);
  auto* loLabel = new QLabel(QStringLiteral("Cycles at 1/16x"), osc);
  Tag(loLabel, 5103);
  o->addWidget(mutOscill_, 0, 0, 1, 4);
  o->addWidget(hiLabel, 1, 0);
  o->addWidget(cyclesHi_, 1, 1);
  o->addWidget(hiUpDn, 1, 2);
  o->addWidget(loLabel, 2, 0);
  o->addWidget(cyclesLo_, 2, 1);
  o->addWidget(loUpDn, 2, 2);
  o->setColumnStretch(3, 1);
  o->setRowStretch(3, 1);
  grid->addWidget(osc, 1, 0);

  auto* scr = new QGroupBox(QStringLiteral("Scripts"), tab);
  auto* s = new QGridLayout(scr);
  auto* help1 = new QLabel(QStringLiteral("Select a condition,and item and an action, then click on \"Add Script\" to "
                                          "add the script to the list."),
                           scr);
  auto* help2 = new QLabel(
      QStringLiteral("Select a script from the list and click on \"Delete Selected Script\" to remove it from the list"),
      scr);
  help1->setWordWrap(true);
  help2->setWordWrap(true);
  condition_ = Named(new QComboBox(scr), "Condition");
  item_ = Named(new QComboBox(scr), "Item");
  action_ = Named(new QComboBox(scr), "Action");
  for (QComboBox* box : {condition_, item_, action_}) {
    // The box has to be editable before lineEdit is asked for, since a combo box that is not
    // editable has none. NoInsert keeps a typed text out of the list when Enter is pressed, and
    // the size policy keeps long entries from widening the dialog.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    FileSafe(box->lineEdit());
    box->setMinimumContentsLength(12);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  }
  // These captions stand just until the first Fill, where FillScriptCombos empties the three
  // boxes.
  condition_->setCurrentText(QStringLiteral("Condition"));
  item_->setCurrentText(QStringLiteral("Item"));
  action_->setCurrentText(QStringLiteral("Action"));
  auto* add = Named(new QPushButton(QStringLiteral("Add Script"), scr), "AddScript");
  auto* del = Named(new QPushButton(QStringLiteral("Delete Selected Script"), scr), "DelScript");
  scripts_ = Named(new QListWidget(scr), "Scripts");
  scripts_->setMinimumWidth(360);
  auto* dnaCheck = Named(new QCheckBox(QStringLiteral("DNA Scripts Enabled"), scr), "DNACheck");
  s->addWidget(help1, 0, 0, 1, 3);
  s->addWidget(condition_, 1, 0);
  s->addWidget(item_, 1, 1);
  s->addWidget(action_, 1, 2);
  s->addWidget(add, 2, 0);
  s->addWidget(help2, 3, 0, 1, 3);
  s->addWidget(scripts_, 4, 0, 1, 3);
  s->addWidget(del, 5, 0);
  s->addWidget(dnaCheck, 5, 2);
  grid->addWidget(scr, 0, 1, 2, 1);

  // The handler takes the slider position and returns the text for the label, so the wording of
  // the multiplier is decided in one place.
  connect(mutSlide_, &QSlider::valueChanged, this,
          [this](int p) { mutLab_->setText(Q(::optionsform::MutSlide_Scroll(p))); });
  connect(mutOscill_, &QCheckBox::toggled, this, [](bool on) { ::optionsform::MutOscill_Click(on); });
  connect(cyclesHi_, &QLineEdit::textChanged, this, [](const QString& t) { ::optionsform::CyclesHi_Change(S(t)); });
  connect(cyclesLo_, &QLineEdit::textChanged, this, [](const QString& t) { ::optionsform::CyclesLo_Change(S(t)); });
  connect(add, &QPushButton::clicked, this, &optionsform::OnAddScript);
  connect(del, &QPushButton::clicked, this, &optionsform::OnDeleteScript);
  return tab;
}

// As on the mutations tab, the boxes get their first texts before they are connected, so building
// the tab stores nothing.
QWidget* optionsform::BuildRestartAndLeagueTab() {
  auto* tab = new QWidget(tabs_);
  auto* grid = new QGridLayout(tab);

  auto* contest = new QGroupBox(QStringLiteral("Contest Conditions"), tab);
  auto* c = new QGridLayout(contest);
  f1Check_ = Named(new QCheckBox(QStringLiteral("Use F1 Contest Conditions"), contest), "F1Check");
  f1Check_->setToolTip(QStringLiteral("Sets screen size, costs and conditions for F1 match"));
  auto* roundsLabel = new QLabel(QStringLiteral("Number of rounds in a Contest"), contest);
  roundsLabel->setToolTip(QStringLiteral("How many rounds of combat?"));
  contestsText_ = NumberBox("ContestsText", contest, 45);
  contestsText_->setText(QStringLiteral("5"));
  contestsUpDn_ = Named(new UpDown(1, 100, 1, contest), "ContestsUpDn");
  // This spinner has no buddy, so it steps from its own position and not from the box; it starts
  // at 5 to agree with the box. Fill has to set both for the same reason.
  contestsUpDn_->SetPosition(5);
  auto* drawLabel = new QLabel(QStringLiteral("Defender wins if contest exceeds"), contest);
  drawLabel->setToolTip(QStringLiteral("How many cycles between sampling"));
  maxRoundsToDrawText_ = NumberBox("MaxRoundsToDrawText", contest, 45);
  maxRoundsToDrawText_->setText(QStringLiteral("0"));
  maxRoundsToDrawText_->setToolTip(QStringLiteral("How many cycles between condition checking"));
  // A spinner that is tied to nothing and has no handler.
  auto* drawUpDn = Named(new UpDown(0, 100, 1, contest), "MaxRoundsToDrawUpDn");
  auto* cyclesLabel = new QLabel(QStringLiteral("Max cycles in a round"), contest);
  maxCyclesText_ = NumberBox("MaxCyclesText", contest, 70);
  cyclesLabel->setEnabled(false);
  maxCyclesText_->setEnabled(false);
  c->addWidget(f1Check_, 0, 0, 1, 4);
  c->addWidget(roundsLabel, 1, 0);
  c->addWidget(contestsText_, 1, 1);
  c->addWidget(contestsUpDn_, 1, 2);
  c->addWidget(drawLabel, 2, 0);
  c->addWidget(maxRoundsToDrawText_, 2, 1);
  c->addWidget(drawUpDn, 2, 2);
  c->addWidget(new QLabel(QStringLiteral("rounds"), contest), 2, 3);
  c->addWidget(cyclesLabel, 3, 0);
  c->addWidget(maxCyclesText_, 3, 1);
  c->setColumnStretch(4, 1);
  grid->addWidget(contest, 0, 0);

  auto* restart = new QGroupBox(QStringLiteral("General Restart Conditions"), tab);
  auto* r = new QVBoxLayout(restart);
  restartSimCheck_ = Named(new QCheckBox(QStringLiteral("Restart Sim when all Robots are Dead"), restart),
                           "RestartSimCheck");
  restartSimCheck_->setToolTip(QStringLiteral("Just what it says"));
  r->addWidget(restartSimCheck_);
  r->addStretch(1);
  grid->addWidget(restart, 1, 0);

  auto* league = new QGroupBox(QStringLiteral("Challenge League Conditions"), tab);
  auto* l = new QGridLayout(league);
  leagueCheck_ = Named(new QCheckBox(QStringLiteral("Run League on Start"), league), "LeagueCheck");
  leaguename_ = Named(new QLineEdit(league), "Leaguename");
  FileSafe(leaguename_);
  l->addWidget(leagueCheck_, 0, 0, 1, 4);
  l->addWidget(new QLabel(QStringLiteral("League Name"), league), 1, 0);
  l->addWidget(leaguename_, 1, 1, 1, 3);
  l->addWidget(new QLabel(QStringLiteral("Common Leagues:"), league), 2, 0, 1, 4);
  struct Button {
    const char* name;
    const char* caption;
    const char* tip;
  };
  // The place in this table is the number that goes to OnCommonLeague and on to CommonLeagueName:
  // SB is 2. Reordering the rows would therefore change which league a button names.
  static constexpr Button buttons[] = {
      {"LeagueF1Option", "F1", "All comers - no rules."},
      {"LeagueF2Option", "F2", "Tie feeding illegal."},
      {"LeageSBOption", "SB", "6 genes and under league."},
      {"LeagueMBOption", "MB", "Can't have a singlebot form that feeds."},
  };
  // The group is exclusive, so of the four checkable buttons at most one stays down.
  auto* common = new QButtonGroup(league);
  for (int i = 0; i < 4; ++i) {
    QPushButton* b = Named(new QPushButton(QString::fromLatin1(buttons[i].caption), league), buttons[i].name);
    b->setToolTip(QString::fromLatin1(buttons[i].tip));
    b->setCheckable(true);
    common->addButton(b, i);
    leagueButtons_[i] = b;
    l->addWidget(b, 3, i);
    // Uses clicked and not toggled: clicked comes from the user's press, while toggled would also
    // come when the group releases the previous button.
    connect(b, &QPushButton::clicked, this, [this, i] { OnCommonLeague(i); });
  }
  rerunCheck_ = Named(new QCheckBox(QStringLiteral("Rerun League"), league), "RerunCheck");
  l->addWidget(rerunCheck_, 4, 0, 1, 4);
  static constexpr const char* types[] = {"Challenge", "Ladder", "Last Man Standing", "Free-For-All Elimination"};
  auto* typeGroup = new QButtonGroup(league);
  // The four types share one object name and are told apart by their index. Just type 0 can be
  // chosen by the user, and OnLeagueCheck selects it when the league is ticked.
  for (int i = 0; i < 4; ++i) {
    leaguetype_[i] = Named(new QRadioButton(QString::fromLatin1(types[i]), league), "Leaguetype");
    leaguetype_[i]->setEnabled(i == 0);
    typeGroup->addButton(leaguetype_[i], i);
    l->addWidget(leaguetype_[i], 5 + i, 0, 1, 4);
  }
  l->setRowStretch(9, 1);
  grid->addWidget(league, 0, 1, 2, 1);

  connect(f1Check_, &QCheckBox::toggled, this, [](bool on) { ::optionsform::F1Check_Click(on); });
  connect(contestsText_, &QLineEdit::textChanged, this,
          [](const QString& t) { ::optionsform::ContestsText_Change(S(t)); });
  // setText sends textChanged only if the text differs from what the box shows. The direct call
  // after it makes sure the number is stored even when the box already held it.
  connect(contestsUpDn_, &UpDown::Changed, this, [this](int p) {
    // Not tied: the spinner writes the box, whose change stores MaxRounds.
    contestsText_->setText(QString::number(p));
    ::optionsform::ContestsText_Change(S(contestsText_->text()));
  });
  connect(maxRoundsToDrawText_, &QLineEdit::textChanged, this,
          [](const QString& t) { ::optionsform::MaxRoundsToDrawText_Change(S(t)); });
  connect(maxCyclesText_, &QLineEdit::textChanged, this,
          [](const QString& t) { ::optionsform::MaxCyclesText_Change(S(t)); });
  connect(restartSimCheck_, &QCheckBox::toggled, this, [](bool on) { ::optionsform::RestartSimCheck_Click(on); });
  // A method of the dialog and not a plain forward, because ticking the league also sets other
  // widgets on this tab.
  connect(leagueCheck_, &QCheckBox::toggled, this, &optionsform::OnLeagueCheck);
  connect(leaguename_, &QLineEdit::textChanged, this, [](const QString& t) { ::optionsform::Leaguename = S(t); });
  connect(rerunCheck_, &QCheckBox::toggled, this, [](bool on) { ::optionsform::RerunCheck_Click(on); });
  return tab;
}

// Nothing here stores the texts as they are typed; Boxes reads them when Change or Start new is
// pressed.
QWidget* optionsform::BuildInternetTab() {
  auto* tab = new QWidget(tabs_);
  auto* col = new QVBoxLayout(tab);
  auto* frame = new QGroupBox(QStringLiteral("Parameters"), tab);
  Tag(frame, 31100);
  auto* g = new QGridLayout(frame);
  intName_ = Named(new QLineEdit(frame), "IntName");
  // The limit holds for texts set by the program as well, so Fill shows at most the first 10
  // characters of a longer name.
  intName_->setMaxLength(10);
  ftpSrv_ = Named(new QLineEdit(frame), "FtpSrv");
  loginname_ = Named(new QLineEdit(frame), "Loginname");
  password_ = Named(new QLineEdit(frame), "password");
  password_->setMaxLength(15);
  password_->setEchoMode(QLineEdit::Password);
  intFolder_ = Named(new QLineEdit(frame), "IntFolder");
  intFolder_->setEnabled(false);
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"Nickname", intName_}, {"FTP server", ftpSrv_}, {"Login Name", loginname_},
      {"Password", password_}, {"Folder", intFolder_},
  };
  int row = 0;
  // The loop listens to textEdited, which comes from the user's typing and not from setText.
  // Filling the boxes therefore does not mark the internet settings as known.
  for (const auto& [label, box] : rows) {
    FileSafe(box);
    box->setMinimumWidth(220);
    g->addWidget(new QLabel(QString::fromLatin1(label), frame), row, 0);
    g->addWidget(box, row, 1);
    ++row;
    // A typed value is one the user knows: "Change" writes the file with it.
    connect(box, &QLineEdit::textEdited, this, [] { ::optionsform::InternetSettingsKnown = true; });
  }
  g->setColumnStretch(2, 1);
  col->addWidget(frame);
  col->addStretch(1);
  return tab;
}

QWidget* optionsform::BuildRecordingTab() {
  auto* tab = new QWidget(tabs_);
  auto* row = new QHBoxLayout(tab);

  auto* autosave = new QGroupBox(QStringLiteral("Autosave"), tab);
  auto* a = new QGridLayout(autosave);
  // Builds one row with a caption, a box, a spinner and the unit. The box and the spinner are
  // passed as references to the member pointers, which are set here. The spinner runs from 0 to
  // 120 and writes into its box; Boxes reads the number from there, so no handler is connected.
  auto minutesRow = [&](int r, int captionTag, const char* caption, QLineEdit*& box, const char* boxName,
                        UpDown*& updn, const char* updnName) {
    auto* label = new QLabel(QString::fromLatin1(caption), autosave);
    Tag(label, captionTag);
    box = NumberBox(boxName, autosave, 45);
    updn = Named(new UpDown(0, 120, 1, autosave), updnName);
    updn->SetBuddy(box);
    auto* minutes = new QLabel(QStringLiteral("minutes"), autosave);
    Tag(minutes, 3003);
    a->addWidget(label, r, 0);
    a->addWidget(box, r, 1);
    a->addWidget(updn, r, 2);
    a->addWidget(minutes, r, 3);
  };
  // Takes up two grid rows, r for the name and r + 1 for the note, so the next free row is r + 2:
  // called with 1 it fills rows 1 and 2, and the check box follows in row 3. A captionTag of 0
  // leaves the caption without a tag.
  auto nameRow = [&](int r, int captionTag, QLineEdit*& box, const char* boxName) {
    auto* label = new QLabel(QStringLiteral("File name"), autosave);
    if (captionTag) Tag(label, captionTag);
    box = Named(new QLineEdit(autosave), boxName);
    FileSafe(box);
    auto* note = new QLabel(QStringLiteral("Specify name only, without path/ extension"), autosave);
    Tag(note, 3008);
    a->addWidget(label, r, 0);
    a->addWidget(box, r, 1, 1, 3);
    a->addWidget(note, r + 1, 1, 1, 4);
  };
  minutesRow(0, 3002, "Save whole simulation every", autoSimTxt_, "AutoSimTxt", autoSimUpDn_, "AutoSimUpDn");
  nameRow(1, 0, autoSimPath_, "AutoSimPath");
  deleteOldFiles_ = Named(
      new QCheckBox(QStringLiteral("Keep only the last 10 saves    (Avoid filling up your hard drive!)"), autosave),
      "DeleteOldFiles");
  stripMutationsCheck_ = Named(
      new QCheckBox(QStringLiteral("Reduce file size by saving without Mutation Details"), autosave),
      "StripMutationsCheck");
  a->addWidget(deleteOldFiles_, 3, 0, 1, 5);
  a->addWidget(stripMutationsCheck_, 4, 0, 1, 5);
  minutesRow(5, 3006, "Save best robot every", autoRobTxt_, "AutoRobTxt", autoRobUpDn_, "AutoRobUpDn");
  nameRow(6, 3004, autoRobPath_, "AutoRobPath");
  deleteOldBotFilesCheck_ = Named(
      new QCheckBox(QStringLiteral("Keep only the last 10 bots    (Avoid filling up your hard drive)"), autosave),
      "DeleteOldBotFilesCheck");
  a->addWidget(deleteOldBotFilesCheck_, 8, 0, 1, 5);
  auto* note = Note(QStringLiteral("You can set a periodical saving of the whole simulation or of the best robots. "
                                   "Files are saved with increasing index number"),
                    autosave);
  Tag(note, 3007);
  a->addWidget(note, 9, 0, 1, 5);
  a->setColumnStretch(4, 1);
  row->addWidget(autosave);

  auto* db = new QGroupBox(QStringLiteral("Database"), tab);
  auto* d = new QGridLayout(db);
  dbEnable_ = Named(new QCheckBox(QStringLiteral("Enable database recording"), db), "DBEnable");
  Tag(dbEnable_, 30002);
  stopDBRec_ = Named(new QPushButton(QStringLiteral("Stop database recording"), db), "StopDBRec");
  Tag(stopDBRec_, 30001);
  // Starts disabled; ApplyDatabaseLock keeps it opposite to the recording options.
  stopDBRec_->setEnabled(false);
  // The label is kept as a member because ApplyDatabaseLock enables and disables it together with
  // the box it names.
  dbNameLabel_ = Named(new QLabel(QStringLiteral("Database Name"), db), "Label50");
  dbName_ = Named(new QLineEdit(db), "DBName");
  FileSafe(dbName_);
  dbName_->setMinimumWidth(200);
  dbBrowse_ = Named(new QPushButton(QStringLiteral("Browse"), db), "DBBrowse");
  Tag(dbBrowse_, 30004);
  dbExcludeVegs_ = Named(new QCheckBox(QStringLiteral("Exclude vegs from recording"), db), "DBExcludeVegs");
  Tag(dbExcludeVegs_, 30005);
  d->addWidget(dbEnable_, 0, 0, 1, 2);
  d->addWidget(stopDBRec_, 1, 0, 1, 2);
  d->addWidget(dbNameLabel_, 2, 0, 1, 2);
  d->addWidget(dbName_, 3, 0);
  d->addWidget(dbBrowse_, 3, 1);
  d->addWidget(dbExcludeVegs_, 4, 0, 1, 2);
  d->setRowStretch(5, 1);
  row->addWidget(db);

  connect(deleteOldFiles_, &QCheckBox::toggled, this, [](bool on) { ::optionsform::DeleteOldFiles_Click(on); });
  connect(deleteOldBotFilesCheck_, &QCheckBox::toggled, this,
          [](bool on) { ::optionsform::DeleteOldBotFilesCheck_Click(on); });
  connect(stripMutationsCheck_, &QCheckBox::toggled, this,
          [](bool on) { ::optionsform::StripMutationsCheck_Click(on); });
  connect(dbEnable_, &QCheckBox::toggled, this, [](bool on) { ::optionsform::DBEnable_Click(on); });
  connect(dbExcludeVegs_, &QCheckBox::toggled, this, [](bool on) { ::optionsform::DBExcludeVegs_Click(on); });
  // Reacts to each change of the text, whether typed or set by OnBrowseDatabase, and may ask the
  // question about appending.
  connect(dbName_, &QLineEdit::textChanged, this, &optionsform::OnDBNameChanged);
  connect(dbBrowse_, &QPushButton::clicked, this, &optionsform::OnBrowseDatabase);
  connect(stopDBRec_, &QPushButton::clicked, this, [] { ::optionsform::StopDBRec_Click(); });
  return tab;
}

void optionsform::BuildButtons(QBoxLayout* layout) {
  auto* bar = new QHBoxLayout;
  auto* load = Named(new QPushButton(QStringLiteral("Load settings"), this), "LoadSettings");
  auto* save = Named(new QPushButton(QStringLiteral("Save settings"), this), "SaveSettings");
  auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "Cancel");
  pauseButton_ = Named(new QPushButton(QStringLiteral("Pause"), this), "PauseButton");
  auto* startNew = Named(new QPushButton(QStringLiteral("Start new"), this), "StartNew");
  auto* ok = Named(new QPushButton(QStringLiteral("Change"), this), "OKButton");
  for (QPushButton* b : {load, save, cancel, pauseButton_, startNew, ok}) {
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // would press one of them, for example loading a file while a number is being typed.
    b->setAutoDefault(false);
    bar->addWidget(b);
  }
  layout->addLayout(bar);
  connect(load, &QPushButton::clicked, this, &optionsform::OnLoadSettings);
  connect(save, &QPushButton::clicked, this, &optionsform::OnSaveSettings);
  connect(cancel, &QPushButton::clicked, this, &optionsform::OnCancel);
  connect(pauseButton_, &QPushButton::clicked, this,
          [this] { pauseButton_->setText(Q(::optionsform::PauseButton_Click())); });
  connect(startNew, &QPushButton::clicked, this, &optionsform::OnStartNew);
  connect(ok, &QPushButton::clicked, this, &optionsform::OnChange);
}

// The parts that Fill, Boxes, CommitFocusedBox and Apply go through. The mutations, league,
// internet and recording tabs are not among them; the dialog handles their widgets itself, so a
// new widget there must be added to Fill, and to Boxes if nothing else stores it.
std::vector<OptionsPage*> optionsform::Pages() const {
  return {pages_[Species], pages_[General], physics_, costPresets_};
}

// Gives nullptr for a tab without a page of its own. For the physics tab it gives the physics
// frame; the cost presets on the same tab are reached through Pages.
OptionsPage* optionsform::Page(Tab tab) const {
  if (tab == PhysicsAndCosts) return physics_;
  return tab == Species || tab == General ? pages_[tab] : nullptr;
}

// ---------------------------------------------------------------------------
// Activate and the fill

bool optionsform::event(QEvent* e) {
  // The one-second timer stands while the dialog is the active window and runs
  // again when the user goes to another window of the program.
  if (e->type() == QEvent::WindowActivate) Host::Get().EnableTimer(Host::Services::Timer::Seconds, false);
  // The visibility test leaves a dialog that is being hidden to hideEvent, which resumes the timer
  // itself.
  if (e->type() == QEvent::WindowDeactivate && isVisible()) ::optionsform::ResumeSecondsTimer();
  return QDialog::event(e);
}

// Centres the dialog on the first show and leaves it where the user put it on later ones. With a
// free screen area of 1920 by 1040 at the origin and a dialog of 800 by 600, the centres (959,
// 519) and (399, 299) give the position (560, 220).
void optionsform::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!centred_) {
    centred_ = true;
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  }
  Activate();
}

void optionsform::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  ::optionsform::ResumeSecondsTimer();
}

void optionsform::Activate() {
  // Stops the seconds timer and fills the dialog, on each show. keepLoaded_ tells whether a
  // settings file was loaded since the last applied Change or Start new; it survives a Cancel, so
  // the next show still asks for the edit copy to be kept.
  Host::Get().EnableTimer(Host::Services::Timer::Seconds, false);
  Fill(keepLoaded_ ? ::optionsform::LiveCarry::KeepEditCopy : ::optionsform::LiveCarry::Carry);
}

void optionsform::Fill(::optionsform::LiveCarry carry) {
  // A depth and not a flag, because Fill can run inside itself: a refused database name at the end
  // calls it again, and the count must not reach 0 until the outer run is done.
  ++fillDepth_;
  const ::optionsform::FillValues v = ::optionsform::FillFormFromOptions(carry);
  pauseButton_->setText(Q(v.PauseButton));

  SetText(prop_, v.Prop);
  SetText(fixed_, v.Fixed);
  fixUpDn_->SetPosition(v.FixUpDn);
  // One value sets both buttons, so exactly one of the two methods is shown as chosen.
  SetChecked(exchangeProp_, v.ExchangeProp);
  SetChecked(exchangeFix_, !v.ExchangeProp);

  SetText(autoSimPath_, v.AutoSimPath);
  SetText(autoSimTxt_, v.AutoSimTxt);
  autoSimUpDn_->SetPosition(v.AutoSimUpDn);
  SetText(autoRobPath_, v.AutoRobPath);
  SetText(autoRobTxt_, v.AutoRobTxt);
  autoRobUpDn_->SetPosition(v.AutoRobUpDn);
  SetChecked(stripMutationsCheck_, v.StripMutationsCheck);
  SetChecked(deleteOldFiles_, v.DeleteOldFiles);
  SetChecked(deleteOldBotFilesCheck_, v.DeleteOldBotFilesCheck);

  SetPosition(mutSlide_, v.MutSlide);
  mutLab_->setText(Q(v.MutLab));
  SetChecked(mutOscill_, v.MutOscill);
  SetText(cyclesHi_, v.CyclesHi);
  SetText(cyclesLo_, v.CyclesLo);

  SetChecked(dbEnable_, v.DBEnable);
  SetChecked(dbExcludeVegs_, v.DBExcludeVegs);

  SetText(intName_, v.IntName);
  SetText(intFolder_, v.IntFolder);
  SetText(ftpSrv_, v.FtpSrv);
  SetText(password_, v.password);
  SetText(loginname_, v.Loginname);

  SetChecked(f1Check_, v.F1Check);
  SetChecked(restartSimCheck_, v.RestartSimCheck);
  // The rounds spinner is not tied to its box, so its position has to be set along with the text;
  // otherwise the next click would step from an older number.
  contestsUpDn_->SetPosition(v.ContestsUpDn);
  SetText(contestsText_, v.ContestsText);

  // The pages take their values from the same record as the rest, so the whole dialog shows one
  // state of the settings.
  for (OptionsPage* page : Pages()) page->Fill(v);

  FillScriptCombos();
  RefreshScriptList();
  ApplyDatabaseLock();

  // The database name last: a changed name may ask whether to append to the file
  // it names, and a refusal fills the dialog again.
  if (dbName_->text() != Q(v.DBName)) {
    // On a refusal OnDBNameChanged empties the box and calls Fill, which compares the names anew
    // and gets here again only if the filled name differs from the box.
    SetText(dbName_, v.DBName);
    OnDBNameChanged(dbName_->text());
  }
  --fillDepth_;
}

void optionsform::ApplyDatabaseLock() {
  // One flag drives both sides: either the recording options can be edited, or the stop button can
  // be pressed. The constructor and Fill call this, so a change of the flag shows up with the next
  // fill.
  const bool free = ::optionsform::DatabaseOptionsEnabled;
  for (QWidget* w : std::initializer_list<QWidget*>{dbEnable_, dbName_, dbBrowse_, dbNameLabel_, dbExcludeVegs_})
    w->setEnabled(free);
  stopDBRec_->setEnabled(!free);
}

void optionsform::FillScriptCombos() {
  // The table below holds pointers into lists, so lists has to live until the loop is done.
  const Scripts::ScriptCombos lists = Scripts::FillScriptCombos();
  const std::pair<QComboBox*, const std::vector<std::string>*> boxes[] = {
      {condition_, &lists.Condition}, {item_, &lists.Item}, {action_, &lists.Action}};
  for (const auto& [box, entries] : boxes) {
    // Adding the first entry to an empty combo box makes it the current one. The index is
    // therefore set back to -1 and the text cleared after the entries are in, and the signals stay
    // blocked meanwhile.
    QSignalBlocker block(box);
    box->clear();
    for (const std::string& e : *entries) box->addItem(Q(e));
    box->setCurrentIndex(-1);
    box->setCurrentText(QString());
  }
}

void optionsform::RefreshScriptList() {
  // The list is rebuilt from the core's lines and not patched, so no script is selected
  // afterwards.
  scripts_->clear();
  for (const std::string& line : Scripts::RefreshScriptList()) scripts_->addItem(Q(line));
}

::optionsform::DialogBoxes optionsform::Boxes() const {
  ::optionsform::DialogBoxes b = ::optionsform::BoxesFromSettings(TmpOtps);
  // The record starts from the edit copy, and the boxes read here replace its autosave and
  // internet texts. The pages come last and may replace further values with what their own boxes
  // hold.
  b.AutoSimTxt = S(autoSimTxt_->text());
  b.AutoRobTxt = S(autoRobTxt_->text());
  b.AutoSimPath = S(autoSimPath_->text());
  b.AutoRobPath = S(autoRobPath_->text());
  b.Internet.IntName = S(intName_->text());
  b.Internet.FtpSrv = S(ftpSrv_->text());
  b.Internet.password = S(password_->text());
  b.Internet.IntFolder = S(intFolder_->text());
  b.Internet.Loginname = S(loginname_->text());
  for (OptionsPage* page : Pages()) page->TakeBoxes(b);
  return b;
}

// ---------------------------------------------------------------------------
// Handlers

bool optionsform::eventFilter(QObject* watched, QEvent* e) {
  // Installed on the two energy boxes. It just watches: the event goes on to the base class, so
  // the box still handles its loss of focus as usual.
  if (e->type() == QEvent::FocusOut) {
    if (watched == prop_) ::optionsform::Prop_LostFocus(S(prop_->text()));
    if (watched == fixed_) ::optionsform::Fixed_Lostfocus(S(fixed_->text()));
  }
  return QDialog::eventFilter(watched, e);
}

void optionsform::CommitFocusedBox() {
  // A key press on a button, or the close box, takes no focus from the box: its
  // lost-focus handler runs here, so the typed value is not lost.
  QWidget* focused = focusWidget();
  // focused may be null or some other widget; then neither test holds and the dialog's own two
  // boxes need nothing. The pages do the same for the boxes they own.
  if (focused == prop_) ::optionsform::Prop_LostFocus(S(prop_->text()));
  if (focused == fixed_) ::optionsform::Fixed_Lostfocus(S(fixed_->text()));
  for (OptionsPage* page : Pages()) page->CommitFocusedBox();
}

// DBName_Change returns true when the user has to be asked about appending. Any answer but Cancel
// keeps the name. On Cancel the box is emptied and the refusal recorded before Fill, since Fill
// reads the settings again.
void optionsform::OnDBNameChanged(const QString& text) {
  if (!::optionsform::DBName_Change(S(text))) return;
  Host::Answer a = Services::Question(Q(::optionsform::AppendQuestion), {}, QMessageBox::Question, true,
                                      Host::Answer::Ok);
  if (a != Host::Answer::Cancel) return;
  SetText(dbName_, {});
  ::optionsform::DBName_Refused();
  Fill();
}

// Ticking the league brings the F1 conditions with it. They are ticked first, so F1Check_Click has
// run by the time LeagueCheck_Click does. Unticking leaves the F1 box and the league type as they
// are.
void optionsform::OnLeagueCheck(bool ticked) {
  if (ticked && !f1Check_->isChecked()) f1Check_->setChecked(true);  // its handler runs
  ::optionsform::LeagueCheck_Click(ticked);
  if (ticked && !leaguetype_[0]->isChecked()) leaguetype_[0]->setChecked(true);
}

void optionsform::OnCommonLeague(int button) {
  // Setting the name first stores it through textChanged, so it is in place when ticking the
  // league box runs OnLeagueCheck. If the league was ticked already, only the name changes.
  leaguename_->setText(Q(::optionsform::CommonLeagueName(button)));
  if (!leagueCheck_->isChecked()) leagueCheck_->setChecked(true);  // its handler runs
}

void optionsform::OnAddScript() {
  // An empty string means the script was added; otherwise the string is the message to show, and
  // the list stays as it is. OnDeleteScript follows the same convention.
  std::string refused =
      Scripts::AddScriptFromForm(S(condition_->currentText()), S(item_->currentText()), S(action_->currentText()));
  if (!refused.empty()) {
    Services::MessageBox(Q(refused));
    return;
  }
  RefreshScriptList();
}

void optionsform::OnDeleteScript() {
  // A list can have a current item that is not selected, so both are tested. With nothing selected
  // an empty line is passed on, and the core decides on the answer. The script is identified by
  // its text, not by its row.
  QListWidgetItem* selected = scripts_->currentItem();
  std::string line = selected && selected->isSelected() ? S(selected->text()) : std::string();
  std::string refused = Scripts::DeleteSelectedScript(line);
  if (!refused.empty()) {
    Services::MessageBox(Q(refused));
    return;
  }
  RefreshScriptList();
}

// Returns an empty string when the user cancels, which the callers take as nothing to do. A
// ChooseFile function, if set, answers in place of the file dialogs.
QString optionsform::Choose(FileChoice choice, const QString& folder) {
  if (ChooseFile) return ChooseFile(choice, folder);
  Services::ModalScope scope;
  switch (choice) {
    case FileChoice::LoadSettings:
      return QFileDialog::getOpenFileName(this, QStringLiteral("Load settings"), folder,
                                          QStringLiteral("Settings file (*.set)"));
    case FileChoice::SaveSettings: {
      // Built by hand, unlike the load dialog, to get a default suffix: a name typed as "mine"
      // comes back as "mine.set".
      QFileDialog dialog(this, QStringLiteral("Save settings"), folder, QStringLiteral("Settings file (*.set)"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QStringLiteral("set"));
      return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                      : QString();
    }
    case FileChoice::Database: {
      QFileDialog dialog(this, QStringLiteral("Select a name for the DataBase."), folder,
                         QStringLiteral("Text Database (*.txt)"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      // Choosing an existing database file need not overwrite it: the question about appending
      // comes from OnDBNameChanged once the name is in the box.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                      : QString();
    }
  }
  return {};
}

void optionsform::OnLoadSettings() {
  QString path = Choose(FileChoice::LoadSettings, Q(::MDIForm1::MainDir + "/settings"));
  if (path.isEmpty()) return;
  ::optionsform::ReadSett(S(path));
  // Set before the fill and kept until the settings are applied, so that showing the dialog again
  // also treats the edit copy as the one to keep.
  keepLoaded_ = true;
  Fill(::optionsform::LiveCarry::KeepEditCopy);
}

void optionsform::OnSaveSettings() {
  QString path = Choose(FileChoice::SaveSettings, Q(::MDIForm1::MainDir + "/settings"));
  if (path.isEmpty()) return;
  ::optionsform::savesett(S(path));
}

void optionsform::OnBrowseDatabase() {
  // A cancelled choice leaves the name as it was.
  QString path = Choose(FileChoice::Database, Q(::MDIForm1::MainDir + "/database"));
  // Setting the text runs OnDBNameChanged, as typing does. Choosing the name already in the box
  // changes nothing and so asks nothing.
  if (!path.isEmpty()) dbName_->setText(path);
}

// OnChange and OnStartNew differ only in the core function they pass to Apply, which returns true
// when the dialog may close.
void optionsform::OnChange() { Apply(&::optionsform::OKButton_Click); }

void optionsform::OnStartNew() { Apply(&::optionsform::StartNew_Click); }

void optionsform::Apply(bool (*button)(const ::optionsform::DialogBoxes&)) {
  // Has to come before Boxes, which starts from the edit copy and the box texts; a number still
  // being typed would otherwise be missed.
  CommitFocusedBox();
  const ::optionsform::DialogBoxes boxes = Boxes();
  // The boxes are captured by value, so the command works with the texts as they were at the
  // press, whenever the runner calls it. The dialog itself is captured as a pointer and has to
  // exist until then.
  run_([this, boxes, button] {
    // The placement drag ends first; a refusal or a declined question keeps the
    // dialog open.
    for (OptionsPage* page : Pages()) page->Applied();
    if (!button(boxes)) return;
    // Cleared only after the button function succeeded; after a refusal the loaded settings still
    // count as kept.
    keepLoaded_ = false;
    accept();
  });
}

void optionsform::OnCancel() {
  CommitFocusedBox();
  ::optionsform::Cancel_Click();
  // Calls the base class directly, since the dialog's own reject leads back to this method and
  // would recurse without end.
  QDialog::reject();
}

// Qt calls reject for the Escape key and for the close box, so both do the same as the Cancel
// button.
void optionsform::reject() { OnCancel(); }

}  // namespace gui
