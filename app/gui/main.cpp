#include "app/gui/MDIForm1.h"

#include <QApplication>
#include <QDir>
#include <QStringList>

#include <filesystem>

namespace {

// The robots and settings that fill a new program folder: installed beside the
// program under share/vivarix, or, in a build tree, the copy the build made.
std::string ShippedDataDir() {
  const std::filesystem::path exe = QCoreApplication::applicationDirPath().toStdString();
  const std::filesystem::path installed = exe.parent_path() / "share" / "vivarix";
  if (std::filesystem::is_directory(installed / "robots")) return installed.string();
#ifdef VIVARIX_SHIPPED_DIR
  return VIVARIX_SHIPPED_DIR;
#else
  return {};
#endif
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vivarix"));
  // The argument string: everything after the program's name.
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  gui::MDIForm1 window;
  window.MDIForm_Load(args.join(QLatin1Char(' ')).toStdString(), ShippedDataDir());
  return app.exec();
}
