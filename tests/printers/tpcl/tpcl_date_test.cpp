// A date/time field on a TPCL printer: its text goes with the field, also when its name marks
// a variable field, which only texts and counters are filled in as later.
#include "printers/tpcl/tpcl_test_support.h"

#include "app/date_codes.h"
#include "model/date_time_txt_model.h"
#include "printers/support/driver_test_folder.h"

namespace TpclTest {
namespace {

using TpclDateTest = DriverTest::TDriverFolderTest;

TEST_F(TpclDateTest, ADateNamedAsAVariableFieldStillCarriesItsText) {
  const TDateClock previous = SetDateClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
  TTecRig rig(Port("date"), pmTecBSX4T);
  rig.Label.Add<TDateTimeTxtModel>(QStringLiteral("Date^FN3")).SetText(QStringLiteral("PQ.EF.RSTU"));
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
  SetDateClock(previous);
  const QList<QByteArray> texts = CommandTexts(ReadFile(Port("date")));
  EXPECT_TRUE(texts.contains("RC000;05.03.2024")) << Printable(ReadFile(Port("date")));
  for (const QByteArray& text : texts) EXPECT_FALSE(text.startsWith("PC") && text.endsWith(";3")) << text.toStdString();
}

}  // namespace
}  // namespace TpclTest
