#include "model/date_time_txt_model.h"

#include "model/printer_mediator_intf.h"

#include <array>
#include <utility>

namespace {
// Each pair in turn replaces every occurrence, case-sensitive; the way back goes through
// the same pairs in the same order.
constexpr std::array<std::pair<const char*, const char*>, 11> ClockTokens{{
    {"A", "%w"},
    {"BCD", "%a"},
    {"EF", "%m"},
    {"GHIJKLMNO", "%B"},
    {"PQ", "%d"},
    {"RSTU", "%Y"},
    {"VW", "%H"},
    {"XY", "%I"},
    {"Za", "%M"},
    {"bc", "%p"},
    {"def", "%j"},
}};
}  // namespace

TDateTimeTxtModel::TDateTimeTxtModel(IModelLabel* thLabel) : TTextModel(thLabel) { SetObjType(otDateTime); }

void TDateTimeTxtModel::Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int column) {
  IPrinterMediator* mediator = GetPrinterMediator();
  SetPrinted(mediator && mediator->Print(*this, labelWidthMM, labelHeightMM, direction, moveX, moveY, column, 0));
}

QString TDateTimeTxtModel::ConvertClockTokens(const QString& pattern, bool fromCitizen) {
  QString result = pattern;
  for (const auto& [dpl, zpl] : ClockTokens) {
    const QString from = QString::fromLatin1(fromCitizen ? dpl : zpl);
    const QString to = QString::fromLatin1(fromCitizen ? zpl : dpl);
    result.replace(from, to, Qt::CaseSensitive);
  }
  return result;
}

void TDateTimeTxtModel::ConvertFormat(bool fromCitizen) {
  TTextModel::ConvertFormat(fromCitizen);
  SetText(ConvertClockTokens(FText, fromCitizen));
}
