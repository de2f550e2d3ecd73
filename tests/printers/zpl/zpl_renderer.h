#pragma once
// Renders ZPL II jobs with npm zpl-renderer-js, a renderer we did not write. The pinned
// package is installed by scripts/oracles/install_zpl_renderer.sh into the oracle cache
// (outside the source tree); a test asks for it here and is skipped only when it truly
// cannot be installed.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

namespace ZplTest {

struct TZplRenderer {
  QString Script;  // zpl2png.cjs beside the installed package
  QString Error;   // why there is none
};

inline const TZplRenderer& ZplRenderer() {
  static const TZplRenderer renderer = [] {
    TZplRenderer r;
    const QString base = QStringLiteral(VEROLANT_ORACLES_DIR);
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()) {
      r.Error = QStringLiteral("node is not installed (scripts/deps.sh installs it)");
      return r;
    }
    QProcess install;
    install.start(
        QStringLiteral("bash"),
        {QStringLiteral(VEROLANT_SOURCE_DIR) + QStringLiteral("/scripts/oracles/install_zpl_renderer.sh"), base});
    if (!install.waitForFinished(300000) || install.exitCode() != 0) {
      r.Error = QStringLiteral("npm could not install zpl-renderer-js 3.4.0 into %1: %2")
                    .arg(base, QString::fromLocal8Bit(install.readAllStandardError()).trimmed());
      return r;
    }
    r.Script = base + QStringLiteral("/zpl-renderer/zpl2png.cjs");
    return r;
  }();
  return renderer;
}

// One picture per ^XA..^XZ format of the job (8-bit grey, one pixel per dot).
inline std::vector<QImage> RenderZpl(const QByteArray& job, double widthMm, double heightMm, int dotsPerMm,
                                     QString* error = nullptr) {
  std::vector<QImage> pictures;
  QTemporaryDir dir;
  QFile in(dir.filePath(QStringLiteral("job.zpl")));
  if (!in.open(QIODevice::WriteOnly) || in.write(job) != job.size()) return pictures;
  in.close();
  QProcess node;
  node.start(QStringLiteral("node"),
             {ZplRenderer().Script, in.fileName(), dir.filePath(QStringLiteral("out")), QString::number(widthMm),
              QString::number(heightMm), QString::number(dotsPerMm), QStringLiteral("latin1")});
  if (!node.waitForFinished(120000) || node.exitCode() != 0) {
    if (error) *error = QString::fromLocal8Bit(node.readAllStandardError());
    return pictures;
  }
  for (int i = 1;; ++i) {
    QImage picture(dir.filePath(QStringLiteral("out-%1.png").arg(i)));
    if (picture.isNull()) break;
    pictures.push_back(picture.convertToFormat(QImage::Format_Grayscale8));
  }
  return pictures;
}

}  // namespace ZplTest
