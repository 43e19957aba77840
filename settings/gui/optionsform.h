#pragma once
// "Simulation Settings": the one dialog in which the user edits the settings of a
// simulation. It is a fixed-size tool window with seven tabs and a bar of six
// buttons, loaded once and hidden between uses. It edits the edit copy TmpOtps;
// its logic (the fill, the handlers, "Change" and "Start new") is in the core
// (settings/optionsform*.h, settings/RunOptions.h, settings/Scripts.h), and this
// class only connects the controls to it.
//
// The species tab, the general tab, the physics frame and the cost presets are
// pages built by their own factories (settings/gui/OptionsPage.h).

#include "settings/optionsform.h"
#include "settings/optionsformFill.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace gui {

class OptionsPage;
class UpDown;

class optionsform : public QDialog {
  Q_OBJECT
 public:
  enum Tab { Species, General, PhysicsAndCosts, Mutations, RestartAndLeague, Internet, Recording, TabCount };

  // Runs a command that starts or changes the world: at once, or when the main
  // loop's running pass has ended (the main window's Command).
  using CommandRunner = std::function<void(std::function<void()>)>;

  // Where the dialog lives: its parent window and the command runner. The dialog is
  // created when it is first opened.
  static void Install(QWidget* parent, CommandRunner run);
  // The dialog, created (loaded) when needed; nullptr before Install.
  static optionsform* Get();
  // The dialog if it has been created, else nullptr.
  static optionsform* Existing();
  // Destroys the dialog (the main window goes).
  static void Uninstall();

  // The openers. A menu entry: tab `tab`, modal, nothing copied first (TmpOtps keeps
  // earlier edits). "New Simulation": LiveSettings copied into TmpOtps, tab 0, not
  // modal. The toolbar's new-simulation button: modal on the tab last shown; true
  // when the dialog ended with "Change" or "Start new".
  void OpenFromMenu(int tab);
  void OpenForNewSimulation();
  bool OpenFromToolbar();

  // The Activate of the window: the one-second timer stops and every control is
  // filled from TmpOtps. It runs when the dialog is shown; a page runs it after its
  // own modal sub-dialog has returned.
  void Activate();
  // The fill (FillFormFromOptions): every control from TmpOtps.
  void Fill(::optionsform::LiveCarry carry = ::optionsform::LiveCarry::Carry);

  // The database options locked (false) while the database file is open, or free.
  void ApplyDatabaseLock();
  // The three script boxes emptied and refilled with their choices.
  void FillScriptCombos();

  // What "Change" and "Start new" take from the boxes.
  ::optionsform::DialogBoxes Boxes() const;

  QTabWidget* Tabs() const { return tabs_; }
  OptionsPage* Page(Tab tab) const;

  // File choices of "Load settings", "Save settings" and "Browse"; tests replace
  // them. The default shows the file dialog. An empty text is a cancelled choice.
  enum class FileChoice { LoadSettings, SaveSettings, Database };
  static inline std::function<QString(FileChoice, const QString& folder)> ChooseFile;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 public slots:
  // Esc and the close box are "Cancel".
  void reject() override;

 private:
  explicit optionsform(QWidget* parent, CommandRunner run);

  QWidget* BuildPhysicsAndCostsTab();
  QWidget* BuildMutationsTab();
  QWidget* BuildRestartAndLeagueTab();
  QWidget* BuildInternetTab();
  QWidget* BuildRecordingTab();
  void BuildButtons(QBoxLayout* layout);
  void Show(int tab, bool modal);
  void CommitFocusedBox();
  std::vector<OptionsPage*> Pages() const;

  void OnDBNameChanged(const QString& text);
  void OnLeagueCheck(bool ticked);
  void OnCommonLeague(int button);
  void OnAddScript();
  void OnDeleteScript();
  void OnLoadSettings();
  void OnSaveSettings();
  void OnBrowseDatabase();
  void OnChange();
  void OnStartNew();
  void Apply(bool (*button)(const ::optionsform::DialogBoxes&));
  void OnCancel();
  void RefreshScriptList();
  QString Choose(FileChoice choice, const QString& folder);

  CommandRunner run_;
  QTabWidget* tabs_ = nullptr;
  std::array<OptionsPage*, TabCount> pages_{};
  OptionsPage* physics_ = nullptr;
  OptionsPage* costPresets_ = nullptr;
  bool centred_ = false;
  bool keepLoaded_ = false;  // the edit copy holds a file just loaded
  int fillDepth_ = 0;

  // Physics and Costs: the shot energy exchange.
  QRadioButton* exchangeFix_ = nullptr;
  QRadioButton* exchangeProp_ = nullptr;
  QLineEdit* fixed_ = nullptr;
  UpDown* fixUpDn_ = nullptr;
  QLineEdit* prop_ = nullptr;

  // Mutations.
  QSlider* mutSlide_ = nullptr;
  QLabel* mutLab_ = nullptr;
  QCheckBox* mutOscill_ = nullptr;
  QLineEdit* cyclesHi_ = nullptr;
  QLineEdit* cyclesLo_ = nullptr;
  QComboBox* condition_ = nullptr;
  QComboBox* item_ = nullptr;
  QComboBox* action_ = nullptr;
  QListWidget* scripts_ = nullptr;

  // Restart and League.
  QCheckBox* f1Check_ = nullptr;
  QLineEdit* contestsText_ = nullptr;
  UpDown* contestsUpDn_ = nullptr;
  QLineEdit* maxRoundsToDrawText_ = nullptr;
  QLineEdit* maxCyclesText_ = nullptr;
  QCheckBox* restartSimCheck_ = nullptr;
  QCheckBox* leagueCheck_ = nullptr;
  QLineEdit* leaguename_ = nullptr;
  std::array<QPushButton*, 4> leagueButtons_{};
  QCheckBox* rerunCheck_ = nullptr;
  std::array<QRadioButton*, 4> leaguetype_{};

  // Internet.
  QLineEdit* intName_ = nullptr;
  QLineEdit* ftpSrv_ = nullptr;
  QLineEdit* loginname_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* intFolder_ = nullptr;

  // Recording.
  QLineEdit* autoSimTxt_ = nullptr;
  UpDown* autoSimUpDn_ = nullptr;
  QLineEdit* autoSimPath_ = nullptr;
  QCheckBox* deleteOldFiles_ = nullptr;
  QCheckBox* stripMutationsCheck_ = nullptr;
  QLineEdit* autoRobTxt_ = nullptr;
  UpDown* autoRobUpDn_ = nullptr;
  QLineEdit* autoRobPath_ = nullptr;
  QCheckBox* deleteOldBotFilesCheck_ = nullptr;
  QCheckBox* dbEnable_ = nullptr;
  QPushButton* stopDBRec_ = nullptr;
  QLabel* dbNameLabel_ = nullptr;
  QLineEdit* dbName_ = nullptr;
  QPushButton* dbBrowse_ = nullptr;
  QCheckBox* dbExcludeVegs_ = nullptr;

  // The bottom bar.
  QPushButton* pauseButton_ = nullptr;
};

}  // namespace gui
