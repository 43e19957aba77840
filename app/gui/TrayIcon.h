#pragma once
// The icon in the desktop's notification area that stands for the hidden main
// window in stealth mode. It wraps QSystemTrayIcon and turns its activations into
// three events. Desktop trays report clicks, not the pointer resting on the icon,
// so a click (any button, or a double click) is what brings the window back.

#include <QIcon>
#include <QObject>
#include <QString>

#include <string>

class QSystemTrayIcon;
class QWidget;

namespace gui {

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  explicit TrayIcon(QObject* parent = nullptr);
  ~TrayIcon() override;

  // Whether the desktop has a notification area. Tests set ForceAvailable to run
  // stealth mode where the platform has none.
  static bool Available();
  static inline bool ForceAvailable = false;

  // The window the icon stands for.
  QWidget* OwnerForm = nullptr;

  void SetIcon(const QIcon& icon);
  QIcon Icon() const { return icon_; }
  // The tip is stored with one NUL appended and read back without it; the tray
  // shows at most 63 characters of it.
  void SetTooltip(const QString& tip);
  QString Tooltip() const;

  // 0 no icon, 1 added, 2 modified.
  int State() const { return state_; }
  void Add();
  void Modify();
  void Remove();

  // The platform's icon (for tests, which raise its activations).
  QSystemTrayIcon* SystemIcon() const { return tray_; }

 signals:
  // The mouse button: 1 left, 2 right.
  void MouseDown(int button);
  void MouseUp(int button);
  void MouseDblClick(int button);

 private:
  void Show();

  QSystemTrayIcon* tray_ = nullptr;
  QIcon icon_;
  std::string tooltip_;  // with its NUL
  int state_ = 0;
};

}  // namespace gui
