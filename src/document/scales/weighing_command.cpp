#include "document/scales/weighing_command.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "base/control_mnemonics.h"
#include "base/my_exception.h"
#include "document/scales/scales_port.h"
#include "document/scales/weight_frame.h"
#include "document/thermal_label.h"

#include <cstring>

namespace {

constexpr int kWeighingInformationStyle = 64;
const QString kWeighingScalesSection = QStringLiteral("Scales");

}  // namespace

std::optional<TWeightOutcome> PrintAxis(TThermalLabel& label, const QString& answer, const TWeightFrameRules& rules) {
  if (answer.isEmpty()) return std::nullopt;
  const TWeightFrameResult frame = ParseWeightFrame(answer, rules);
  if (!frame.Weight) {
    if (!frame.Problem.isEmpty()) label.SaveToErrorLog(QStringLiteral("scale: ") + frame.Problem);
    return std::nullopt;
  }
  return PrintWeight(label, *frame.Weight, answer);
}

std::optional<TWeightOutcome> WeighOnScale(TThermalLabel& label) {
  const TMyIniFile* ini = label.GetIniFile();
  const bool debug = ini && ini->ReadBool(kWeighingScalesSection, QStringLiteral("Debug"), false);
  const auto tell = [&](const QString& text) {
    if (debug) label.FProcMessageBox(GetLangText(QStringLiteral("strScales")), text, kWeighingInformationStyle);
  };
  const QString port = QStringLiteral("COM") + QString::number(label.FScalesPort);
  try {
    tell(GetLangText(QStringLiteral("strScalesTryingToOpen")) + QStringLiteral(" ") + port);
    int error = 0;
    TPortHandle handle = OpenScalesPort(port, ini, &error);
    if (!handle)
      throw EMyException(GetLangText(QStringLiteral("strScalesPortCannotOpen")) + QStringLiteral(": ") + port +
                         QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(")"));
    tell(GetLangText(QStringLiteral("strScalesPortOpen")) + QStringLiteral(": ") + port);
    QByteArray answer;
    try {
      const QString command = DecodeControlMnemonics(
          ini ? ini->ReadString(kWeighingScalesSection, QStringLiteral("ButtonWeighingCommand"), {}) : QString());
      SendScalesCommand(handle.get(), ToAnsi(command));
      tell(GetLangText(QStringLiteral("strScalesCommandSent")));
      answer = GetScalesString(*handle);
    } catch (...) {
      CloseScalesPort(handle);
      throw;
    }
    CloseScalesPort(handle);
    const QString text = FromAnsi(answer);
    tell(GetLangText(QStringLiteral("strScalesResultReceived")) + QStringLiteral(": ") + text);
    return PrintAxis(label, text, ini ? TWeightFrameRules::FromIni(*ini) : TWeightFrameRules{});
  } catch (const std::exception& error) {
    label.SaveToErrorLog(QStringLiteral("weighing on ") + port + QStringLiteral(": ") +
                         QString::fromLocal8Bit(error.what()));
    throw;
  }
}
