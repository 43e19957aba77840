/*
 * Maps the activations of a QSystemTrayIcon to mouse events and tracks whether the icon is shown.
 * SetIcon and SetTooltip only store their values; Add or Modify passes them to the tray.
 */
#include "app/gui/TrayIcon.h"

#include <QSystemTrayIcon>

namespace gui {

namespace {

constexpr int TipCharacters = 63;

}  // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), tray_(new QSystemTrayIcon(this)) {
  // Keeps the rule that the stored tip ends in a NUL, which Tooltip cuts off, true before the
  // first SetTooltip.
  tooltip_.push_back('\0');
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      case QSystemTrayIcon::DoubleClick:
        // A double click is reported without a MouseUp.
        emit MouseDown(1);
        emit MouseDblClick(1);
        break;
      case QSystemTrayIcon::Context:
        emit MouseDown(2);
        emit MouseUp(2);
        break;
      default:
        // Every other activation, a middle click included, counts as the left button.
        emit MouseDown(1);
        emit MouseUp(1);
        break;
    }
  });
}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Available() { return ForceAvailable || QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::SetIcon(const QIcon& icon) { icon_ = icon; }

void TrayIcon::SetTooltip(const QString& tip) {
  tooltip_ = tip.toStdString();
  tooltip_.push_back('\0');
}

QString TrayIcon::Tooltip() const { return QString::fromStdString(tooltip_.substr(0, tooltip_.size() - 1)); }

void TrayIcon::Show() {
  tray_->setIcon(icon_);
  tray_->setToolTip(Tooltip().left(TipCharacters));
  tray_->show();
}

void TrayIcon::Add() {
  Show();
  state_ = 1;
}

void TrayIcon::Modify() {
  Show();
  state_ = 2;
}

void TrayIcon::Remove() {
  tray_->hide();
  state_ = 0;
}

}  // namespace gui
