#include "app/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// The translator is a child of the application object, found again by this name: no state
// of its own outlives the application.
constexpr const char* QtTranslatorName = "VerolantQtTranslator";
}  // namespace

QString QtLocaleOfLanguage(const QString& code) {
  static const struct {
    const char* Code;
    const char* Locale;
  } names[] = {{"BG", "bg"}, {"CR", "hr"}, {"CZ", "cs"}, {"EN", "en"}, {"FR", "fr"}, {"DE", "de"}, {"IT", "it"},
               {"PL", "pl"}, {"RO", "ro"}, {"RU", "ru"}, {"SK", "sk"}, {"ES", "es"}, {"DK", "da"}};
  for (const auto& name : names)
    if (code.compare(QLatin1String(name.Code), Qt::CaseInsensitive) == 0) return QString::fromLatin1(name.Locale);
  return {};
}

bool LoadQtTranslations(const QString& code) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (auto* previous = app->findChild<QTranslator*>(QLatin1String(QtTranslatorName), Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(previous);
    delete previous;
  }
  const QString locale = QtLocaleOfLanguage(code);
  if (locale.isEmpty() || locale == QLatin1String("en")) return false;
  auto* translator = new QTranslator(app);
  translator->setObjectName(QLatin1String(QtTranslatorName));
  if (!translator->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
