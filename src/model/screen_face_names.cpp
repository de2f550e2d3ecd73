#include "model/screen_face_names.h"

QString ScreenFaceName(const QString& face) {
  struct TFace {
    const char* Windows;
    const char* Here;
  };
  static const TFace faces[] = {
      {"Vlo-cit", "DejaVu Sans Mono"},
      // the TSPL scalable font; drawn bold by its driver, as its face is demi-bold
      {"Franklin Gothic Demi Cond", "DejaVu Sans Condensed"},
      // metric twins
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Times", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},
      {"Calibri", "Carlito"},
      // no twin installed: the nearest face of the same kind
      {"Microsoft Sans Serif", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Segoe UI", "DejaVu Sans"},
      {"Tahoma", "DejaVu Sans"},
      {"Verdana", "DejaVu Sans"},
      {"Lucida Console", "DejaVu Sans Mono"},
      {"Consolas", "DejaVu Sans Mono"},
      {"Georgia", "DejaVu Serif"},
      {"Cambria", "DejaVu Serif"},
  };
  const QString trimmed = face.trimmed();
  for (const TFace& f : faces)
    if (trimmed.compare(QLatin1String(f.Windows), Qt::CaseInsensitive) == 0) return QString::fromLatin1(f.Here);
  return face;
}
