#include "app/MDIForm1.h"

#include <QMdiArea>

namespace gui {

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Vivarix 2.43h"));
  setCentralWidget(new QMdiArea(this));
  resize(1024, 768);
}

}  // namespace gui
