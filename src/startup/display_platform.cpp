#include "startup/display_platform.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstring>

#include "app/language.h"

namespace {

bool PlatformNamedOnCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
  return false;
}

}  // namespace

bool ChooseOffscreenWithoutDisplay(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || PlatformNamedOnCommandLine(argc, argv)) return false;
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return false;
  return qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool RunsWithoutScreen() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

int RefuseDesignerWithoutDisplay(std::FILE* err) {
  std::fprintf(err, "verolant: %s\n", GetLangText(QStringLiteral("strNoDisplayForDesigner")).toLocal8Bit().constData());
  std::fflush(err);
  return 1;
}
