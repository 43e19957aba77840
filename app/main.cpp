/*
 * Shows the main window and runs Qt's event loop.
 */
#include <QApplication>

#include "app/MDIForm1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  gui::MDIForm1 window;
  window.show();
  return app.exec();
}
