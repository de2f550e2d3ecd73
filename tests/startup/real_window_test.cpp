// The program on a real X display (Xvfb): it starts with a label from the command line and
// what the screen shows is checked from a screenshot taken by ImageMagick's import, the
// barcode read back by zxing-cpp.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "barcodes/support/zxing_decode.h"
#include "support/private_installation.h"
#include "support/test_env.h"
#include "support/virtual_display.h"
#include "support/test_files.h"

namespace {

QImage Screenshot(const QString& display, const QString& file) {
  QProcess import;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  import.setProcessEnvironment(env);
  import.start("import", {"-window", "root", file});
  if (!import.waitForFinished(20000) || import.exitCode() != 0) return QImage();
  return QImage(file);
}

std::vector<uint8_t> Luminance(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  std::vector<uint8_t> lum(static_cast<size_t>(grey.width()) * grey.height());
  for (int y = 0; y < grey.height(); ++y)
    std::memcpy(lum.data() + static_cast<size_t>(y) * grey.width(), grey.constScanLine(y), grey.width());
  return lum;
}

TEST(RealWindow, ALabelFromTheCommandLineIsShownAndItsBarcodeReadsFromTheScreen) {
  for (const char* tool : {"Xvfb", "import"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb and imagemagick";
  TVirtualDisplay display(QStringLiteral("1280x1024x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";

  const QString root = TestEnv::FreshInstallation("real_window");
  QProcessEnvironment env = TestEnv::ProgramEnvironment(root);
  env.insert("VEROLANT_NONINTERACTIVE", "1");
  env.insert("LC_ALL", "C.UTF-8");
  env.insert("DISPLAY", display.Display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  // The window keeps a placement of its own on the 1280 x 1024 screen.
  WriteAll(root + "/common/Molvera/Verolant/Verolant.ini", "[MainWindowSettings]\r\nMaximized=1\r\n");
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {TestEnv::Fixture("labels/screen.xml")});
  ASSERT_TRUE(program.waitForStarted(10000));

  // The label's Code 128 at zoom 2: four screen pixels per module.
  std::optional<TZxDecoded> read;
  QImage shot;
  QDeadlineTimer deadline(45000);
  while (!deadline.hasExpired() && program.state() == QProcess::Running && !read) {
    QThread::msleep(500);
    shot = Screenshot(display.Display, root + "/screen.png");
    if (shot.isNull()) continue;
    for (const TZxDecoded& found :
         ZxDecodeImage(Luminance(shot), shot.width(), shot.height(), ZXing::BarcodeFormat::Code128, false))
      if (found.Error.empty()) read = found;
  }
  program.terminate();
  if (!program.waitForFinished(10000)) program.kill(), program.waitForFinished(5000);

  ASSERT_FALSE(shot.isNull()) << "no screenshot";
  // Not blank: the frame, rulers, surface and objects give many dark and many light pixels.
  int dark = 0;
  int light = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) {
      const int grey = qGray(shot.pixel(x, y));
      dark += grey < 64;
      light += grey > 192;
    }
  EXPECT_GT(dark, 2000);
  EXPECT_GT(light, 20000);
  ASSERT_TRUE(read.has_value()) << "the barcode did not read from the screen; output:\n"
                                << program.readAllStandardError().toStdString();
  EXPECT_EQ(read->Text, "SCREEN-42");
}

}  // namespace
