#include "app/ui/about_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/file_routines.h"
#include "app/language.h"
#include "app/os_release.h"
#include "app/user_messages.h"
#include "app/ui/splash_window.h"
#include "base/delphi_rtl.h"

TAboutBox::TAboutBox(const QString& appName, const QString& osReleaseFile, QWidget* parent)
    : TLocalizedForm(parent), FAppName(appName), FOsReleaseFile(osReleaseFile) {
  setObjectName(QStringLiteral("AboutBox"));
  setProperty("Tag", 1);  // laid out by its layout
  Image1 = new QLabel(this);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setPixmap(QPixmap::fromImage(SplashPicture()));
  ProductName = new QLabel(this);
  ProductName->setAlignment(Qt::AlignCenter);
  Version = new QLabel(this);
  Version->setAlignment(Qt::AlignCenter);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("OKBtn"));
  Button1->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Image1);
  layout->addWidget(ProductName);
  layout->addWidget(Version);
  layout->addWidget(Button1, 0, Qt::AlignCenter);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  // For the developer, never shown: what the screens report about their resolution.
  Button2 = new QPushButton(QStringLiteral("DPI"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setVisible(false);
  connect(Button2, &QPushButton::clicked, this, &TAboutBox::ShowScreenResolutions);
  FinishCreate();
}

QStringList TAboutBox::ScreenResolutions() const {
  const auto ppi = [](const QScreen* screen) {
    return screen ? QString::number(Delphi::Round(screen->logicalDotsPerInch())) : QStringLiteral("0");
  };
  QStringList lines{ppi(QGuiApplication::primaryScreen()), ppi(screen())};
  for (const QScreen* each : QGuiApplication::screens()) lines.append(ppi(each));
  return lines;
}

void TAboutBox::ShowScreenResolutions() {
  for (const QString& line : ScreenResolutions()) ShowMessageBox(QString(), line, TMsgIcon::Information);
}

void TAboutBox::LocalizeFromRes() {
  setWindowTitle(GetLangText("strAbout"));
  ProductName->setText(FAppName);
  Version->setText(" " +
                   FillPlaceholders(GetLangText("strVersion"), {ProgramVersionString(), OsPrettyName(FOsReleaseFile)}));
}

void ShowAboutBox(const QString& appName, QWidget* owner) {
  TAboutBox box(appName, QString(), owner);
  box.exec();
}
