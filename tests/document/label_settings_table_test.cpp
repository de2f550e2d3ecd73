// The table of label settings: each row reaches its own field, and every setting, set to a
// value a new label does not have, survives a save and a reopen in each format with room for
// it. The values come from the table itself, so a new row is covered without a new line here;
// a few settings set and checked by hand make sure the rows name the fields they should.
#include "label_test_support.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <stdexcept>

#include "document/label_settings_table.h"
#include "model/record_limits.h"

namespace {
std::string NameOf(const TLabelSetting& row) {
  static const char* groups[] = {"", "ShowBackground/", "SaveToLog/", "BarcodeVerifyingSettings/"};
  return std::string(groups[row.Group]) + row.Element;
}

// A value in the row's range that differs from current; n makes it differ from other rows'.
TSettingValue OtherValue(const TLabelSetting& row, const TSettingValue& current, int n) {
  switch (row.Type) {
    case svBool:
      return !std::get<bool>(current);
    case svInt:
      return std::clamp(std::get<int>(current) + 100 + n, row.Min, row.Max);
    case svEnum: {
      const int count = row.Max - row.Min + 1;
      return row.Min + (std::get<int>(current) - row.Min + 1) % count;
    }
    case svReal:
      return std::clamp(std::get<double>(current) + 0.25 * (n + 1), row.RealMin, row.RealMax);
    case svText:
    case svAnsiBase64:
      return QStringLiteral("%1 %2 zażółć").arg(QLatin1String(row.Element)).arg(n);
    case svLines:
      return QStringLiteral("%1 := %2;\r\nzażółć := 1").arg(QLatin1String(row.Element)).arg(n);
  }
  return current;
}

class LabelSettingsTableTest : public LabelTest {
 protected:
  void SetUp() override { FFolder = TestEnv::FreshFolder(QStringLiteral("label_settings_table")); }

  std::unique_ptr<TThermalLabel> SaveAndReopen(TThermalLabel& label, const QString& extension) {
    label.FName = FFolder + QStringLiteral("/every.") + extension;
    QString error;
    EXPECT_TRUE(PerformSaving(label, &error)) << error.toStdString();
    auto back = NewLabel();
    EXPECT_TRUE(LoadLabel(*back, label.FName, TLoadOptions{}));
    return back;
  }

  QString FFolder;
};

TEST_F(LabelSettingsTableTest, EachRowReachesItsOwnFieldAndNamesAreUnique) {
  const std::span<const TLabelSetting> rows = LabelSettings();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Field) {
      EXPECT_NE(rows[i].Special, spcNone) << "row " << i << " has no field and no mark";
      continue;
    }
    SCOPED_TRACE(NameOf(rows[i]));
    const TThermalLabelSettings fresh;
    TThermalLabelSettings changed;
    rows[i].Field.Set(changed, OtherValue(rows[i], rows[i].Field.Get(changed), 0));
    for (size_t j = 0; j < rows.size(); ++j) {
      if (!rows[j].Field) continue;
      const bool same = rows[j].Field.Get(fresh) == rows[j].Field.Get(changed);
      EXPECT_EQ(same, i != j) << "seen by " << NameOf(rows[j]);
    }
    for (size_t j = 0; j < i; ++j) {
      if (rows[j].Group != rows[i].Group || !rows[j].Element) continue;
      EXPECT_STRNE(rows[j].Element, rows[i].Element);
      if (rows[i].Vlt.Form != vfNone && rows[j].Vlt.Form != vfNone) {
        EXPECT_STRNE(rows[j].VltName(), rows[i].VltName());
      }
    }
  }
}

TEST_F(LabelSettingsTableTest, EverySettingSurvivesEachFormatWithRoomForIt) {
  auto label = NewLabel();
  std::vector<std::pair<const TLabelSetting*, TSettingValue>> expected;
  int n = 0;
  for (const TLabelSetting& row : LabelSettings()) {
    if (!row.Field) continue;
    TSettingValue value = OtherValue(row, row.Field.Get(*label), n++);
    // A port naming a file nobody prints to needs the user's consent; a network port does not.
    if (std::string_view(row.Element) == "PortName") value = QStringLiteral("TCP_192.0.2.9:9100");
    row.Field.Set(*label, value);
    expected.emplace_back(&row, value);
  }

  struct Format {
    const char* Extension;
    bool (*Keeps)(const TLabelSetting&);
  };
  const Format formats[] = {
      {"xml", [](const TLabelSetting& row) { return row.Xml == xuReadWrite; }},
      {"vlx", [](const TLabelSetting& row) { return row.Xml == xuReadWrite; }},
      {"vlt", [](const TLabelSetting& row) { return row.Vlt.Form != vfNone; }},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.Extension);
    Warnings.clear();
    auto back = SaveAndReopen(*label, QString::fromLatin1(format.Extension));
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join('\n').toStdString();
    int kept = 0;
    for (const auto& [row, value] : expected) {
      if (!format.Keeps(*row)) continue;
      ++kept;
      EXPECT_EQ(row->Field.Get(*back), value) << NameOf(*row);
    }
    EXPECT_GT(kept, 30);
  }
}

TEST_F(LabelSettingsTableTest, KnownSettingsKeepTheirElementsAndFields) {
  auto label = NewLabel();
  label->FZoom = 2.5;
  label->FPrintCopies = 4;
  label->FDatabaseTableName = "Towary";
  label->FWeighingConfig.FUpperThreshold = 12.75;
  label->FSaveToLogSettings.FLogFilename = "print.log";
  label->FBarcodeVerifyingSettings.VerifyEnd = "E";
  label->FName = FFolder + "/known.xml";
  ASSERT_TRUE(PerformSaving(*label));
  const QByteArray xml = ReadAll(label->FName);
  for (const char* element :
       {"<Zoom>2.5</Zoom>", "<NoOfCopies>4</NoOfCopies>", "<AccessTableName>Towary</AccessTableName>",
        "<UpperThreshold>12.75</UpperThreshold>", "<Filename>print.log</Filename>", "<VerifyEnd>E</VerifyEnd>"})
    EXPECT_TRUE(xml.contains(element)) << element;

  for (const char* extension : {"xml", "vlx", "vlt"}) {
    SCOPED_TRACE(extension);
    auto back = SaveAndReopen(*label, QString::fromLatin1(extension));
    EXPECT_EQ(back->FZoom, 2.5);
    EXPECT_EQ(back->FPrintCopies, 4);
    EXPECT_EQ(back->FDatabaseTableName, "Towary");
    EXPECT_EQ(back->FWeighingConfig.FUpperThreshold, 12.75);
    EXPECT_EQ(back->FSaveToLogSettings.FLogFilename, "print.log");
    // The binary record has no verification settings.
    EXPECT_EQ(back->FBarcodeVerifyingSettings.VerifyEnd, QString(extension) == "vlt" ? "" : "E");
  }
}
}  // namespace

namespace {
const TLabelSetting& SettingRow(const char* element) {
  for (const TLabelSetting& row : LabelSettings())
    if (row.Element && std::string_view(row.Element) == element && row.Group != sgSaveToLog &&
        row.Group != sgBackground)
      return row;
  throw std::logic_error(element);
}

// A value no label holds, stored as it is by each writer, is read back as the setting's
// default with the warning that names it (a zoom of 1e200 or 1e12 once stopped or hung the
// designer and the operator's window).
TEST_F(LabelSettingsTableTest, ValuesNoLabelHoldsOpenAsTheirDefaultsWithAWarning) {
  struct Case {
    const char* Element;
    TSettingValue Stored;
    TSettingValue Read;
  };
  const Case cases[] = {
      {"Zoom", 1e200, 1.0},
      {"Zoom", 1e12, 1.0},
      {"Zoom", 0.0, 1.0},
      {"Zoom", -2.0, 1.0},
      {"Zoom", std::numeric_limits<double>::quiet_NaN(), 1.0},
      {"UpperThreshold", 5e12, 0.0},
      {"LowerThreshold", -1e300, 0.0},
      {"NoOfCopies", INT_MAX, 1},
      {"ColumnGap", INT_MIN, 0},
      {"ColumnYShift", 2000000000, 0},
      {"RowGap", -2000000000, 0},
      {"NoOfItems", -1, 1},
      {"SummaryCopies", INT_MAX, 1},
      {"ScalesPort", 0, 1},
      {"HPixelSize", 1000, 1},
      {"VPixelSize", -3, 1},
      {"NumberOfCodesToVerify", 100000, 0},
  };
  const QString changed = GetLangText("strChangedToDefaultValue");
  for (const Case& c : cases) {
    const TLabelSetting& row = SettingRow(c.Element);
    for (const char* extension : {"xml", "vlx", "vlt"}) {
      const bool kept = QLatin1String(extension) == "vlt" ? row.Vlt.Form != vfNone : row.Xml == xuReadWrite;
      if (!kept) continue;
      SCOPED_TRACE(std::string(c.Element) + " in ." + extension);
      auto label = NewLabel();
      row.Field.Set(*label, c.Stored);
      Warnings.clear();
      auto back = SaveAndReopen(*label, QString::fromLatin1(extension));
      EXPECT_EQ(row.Field.Get(*back), c.Read);
      EXPECT_TRUE(Warnings.contains(changed + u' ' + QLatin1String(row.VltName())) ||
                  Warnings.contains(changed + u' ' + QLatin1String(row.Element)))
          << Warnings.join('\n').toStdString();
    }
  }
}

// The ends of each range are values a label may hold, kept without a word.
TEST_F(LabelSettingsTableTest, TheEndsOfEachRangeAreKept) {
  auto label = NewLabel();
  label->FZoom = MaxLabelZoom;
  label->FColumnGap = -MaxClaimedSizeMM;
  label->FHDotSize = 9;
  label->FPrintCopies = MaxClaimedCount;
  label->FWeighingConfig.FLowerThreshold = -MaxClaimedWeight;
  for (const char* extension : {"xml", "vlt"}) {
    SCOPED_TRACE(extension);
    Warnings.clear();
    auto back = SaveAndReopen(*label, QString::fromLatin1(extension));
    EXPECT_EQ(back->FZoom, MaxLabelZoom);
    EXPECT_EQ(back->FColumnGap, -MaxClaimedSizeMM);
    EXPECT_EQ(back->FHDotSize, 9);
    EXPECT_EQ(back->FPrintCopies, MaxClaimedCount);
    EXPECT_EQ(back->FWeighingConfig.FLowerThreshold, -MaxClaimedWeight);
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join('\n').toStdString();
  }
}
}  // namespace
