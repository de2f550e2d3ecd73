#include "app/ui/about_box.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/file_routines.h"
#include "app/language.h"
#include "app/os_release.h"
#include "app/ui/splash_window.h"

TAboutBox::TAboutBox(const QString& appName, const QString& osReleaseFile, QWidget* parent)
    : TLocalizedForm(parent), FAppName(appName), FOsReleaseFile(osReleaseFile) {
  setObjectName(QStringLiteral("AboutBox"));
  setProperty("Tag", 1);  // laid out by its layout
  Image1 = new QLabel(this);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setPixmap(QPixmap::fromImage(PaintSplashPicture()));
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
  FinishCreate();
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
