// The special symbol chooser: its subsets against fontTools' table of the OS/2 Unicode-range
// bits, the subsets a font claims against the bits fontTools reads from the font file, a font
// without a signature, the range edits (never a surrogate, never past 10FFFF), Cancel, the cells a
// double-click chooses, and a
// character above FFFF reaching the saved label as one character.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/object_setup_openers.h"
#include "dialogs/special_symbols_form.h"
#include "dialogs/text_tt_setup_dialog.h"
#include "model/truetype/text_tt_model_kind.h"
#include "support/dialog_test_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"
#include "support/python.h"

namespace {

// Debian's python3 carries python3-fonttools; another python3 first on the path may not.
QString PythonWithFontTools() {
  for (const QString& python : {QStringLiteral("/usr/bin/python3"), TestEnv::Python()}) {
    QProcess probe;
    // Importing the module is the test itself: Python ends with a non-zero code when the import
    // fails, and the next interpreter is tried. Callers skip their test when the result is empty.
    probe.start(python, {"-c", "import fontTools"});
    if (probe.waitForFinished(TestEnv::HangGuardMs) && probe.exitStatus() == QProcess::NormalExit &&
        probe.exitCode() == 0)
      return python;
  }
  return QString();
}

// What a Python script prints; the test fails when it fails.
QStringList PythonLines(const QString& python, const QString& script, const QStringList& arguments = {}) {
  QProcess process;
  process.start(python, QStringList{"-c", script} + arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Asks fontconfig for the file behind a family name. fc-match answers with its nearest match even
// for a family that is not installed, so the caller also checks that Qt knows the family.
QString FontFile(const QString& family) {
  QProcess match;
  match.start("fc-match", {"-f", "%{file}", family});
  if (!match.waitForFinished(30000)) return QString();
  return QString::fromUtf8(match.readAllStandardOutput()).trimmed();
}

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items.append(box->itemText(i));
  return items;
}

struct TShownChooser {
  bool Modules = (EnsureDesignerModules(), true);
  TSpecialSymbolsForm Form;
  explicit TShownChooser(const QString& family) {
    // The font is set before the form is shown, so the subsets and the range are already those of
    // this font when a test looks at them.
    Form.SetFontName(family);
    Form.show();
  }
};

TEST(SpecialSymbols, TheSubsetsAreTheBlocksOfFontToolsUnicodeRangeBits) {
  const QString python = PythonWithFontTools();
  if (python.isEmpty()) GTEST_SKIP() << "python3-fonttools is not installed (scripts/deps.sh)";
  // Prints one line for each block, as bit, first and last code point in hexadecimal, and name.
  // Blocks that share a bit are sorted by their first code point, so the order of the loaded list
  // is checked too.
  const QStringList expected = PythonLines(python,
                                           "from fontTools.ttLib.tables.O_S_2f_2 import OS2_UNICODE_RANGES as R\n"
                                           "for bit, blocks in enumerate(R):\n"
                                           "  for name, (a, b) in sorted(blocks, key=lambda x: x[1][0]):\n"
                                           "    print('%d|%X|%X|%s' % (bit, a, b, name.rstrip(' *')))\n");
  const QList<TSubsetBitField> subsets = LoadFontSubsets();
  // There are more subsets than the 128 bits that four 32-bit words can hold, because one bit may
  // stand for several blocks.
  ASSERT_EQ(subsets.size(), 169);
  QStringList loaded;
  for (const TSubsetBitField& s : subsets) {
    loaded.append(
        QStringLiteral("%1|%2|%3|%4").arg(s.Bit).arg(s.RangeFrom, 0, 16).arg(s.RangeTo, 0, 16).arg(s.Name).toUpper());
    // The word and the mask must agree with the bit number: bit 57, for example, belongs to word 1
    // with the mask 1 << 25.
    EXPECT_EQ(s.Word, s.Bit / 32) << s.Name.toStdString();
    EXPECT_EQ(s.Mask, 1u << (s.Bit % 32)) << s.Name.toStdString();
  }
  // QString::arg writes hexadecimal digits in lower case and Python's %X in upper case, so both
  // sides are raised whole, names included.
  for (QString& line : const_cast<QStringList&>(expected)) line = line.toUpper();
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(subsets.first().Name, "Basic Latin");
  EXPECT_EQ(subsets.last().Name, "Domino Tiles");
}

TEST(SpecialSymbols, AResourceBelowVersionThreeOrWithBadNumbersLoadsAsItShould) {
  const QByteArray subset =
      "<subset id='x'><description>X</description><bit>5</bit><word>0</word><mask>-4</mask>"
      "<from>zz</from><to>7F</to></subset>";
  // Both the root element's name and its version decide whether anything is read: 2.5 and a
  // foreign root give an empty list, while 2.99 is accepted.
  EXPECT_TRUE(ParseFontSubsets("<fontsubsets version='2.5'>" + subset + "</fontsubsets>").isEmpty());
  EXPECT_TRUE(ParseFontSubsets("<other version='3.0'>" + subset + "</other>").isEmpty());
  const QList<TSubsetBitField> read = ParseFontSubsets("<fontsubsets version='2.99'>" + subset + "</fontsubsets>");
  ASSERT_EQ(read.size(), 1);
  // A number that cannot be read becomes 0 and does not drop the subset: the mask "-4" and the
  // start "zz" both end as 0, while the end "7F" is read as hexadecimal.
  EXPECT_EQ(read[0].Mask, 0u);
  EXPECT_EQ(read[0].RangeFrom, 0u);
  EXPECT_EQ(read[0].RangeTo, 0x7Fu);
}

TEST(SpecialSymbols, AFontListsExactlyTheSubsetsWhoseBitsFontToolsReadsInIt) {
  const QString python = PythonWithFontTools();
  if (python.isEmpty()) GTEST_SKIP() << "python3-fonttools is not installed (scripts/deps.sh)";
  TScriptedBoxes boxes;
  for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}) {
    SCOPED_TRACE(family.toStdString());
    const QString file = FontFile(family);
    // Skipping returns from the whole test, so a family that is not installed also ends the check
    // of those after it.
    if (!QFontDatabase::families().contains(family) || file.isEmpty()) GTEST_SKIP() << "needs " << family.toStdString();
    const QStringList bits =
        PythonLines(python,
                    "import sys\nfrom fontTools.ttLib import TTFont\n"
                    "print('\\n'.join(str(b) for b in sorted(TTFont(sys.argv[1])['OS/2'].getUnicodeRanges())))\n",
                    {file});
    // Builds the expected list in the order of the loaded subsets, because the combo box is
    // compared item by item. The bits are compared as whole strings, so bit 1 does not match "11".
    QStringList expected;
    for (const TSubsetBitField& subset : LoadFontSubsets())
      if (bits.contains(QString::number(subset.Bit))) expected.append(subset.Name);
    TShownChooser shown(family);
    EXPECT_EQ(Items(shown.Form.cbSubSet), expected);
    EXPECT_TRUE(shown.Form.cbSubSet->isEnabled());
    // Switches the filter away from the font's own subsets; the box then lists all 169.
    Click(shown.Form.cbSubsetFilter);
    EXPECT_EQ(shown.Form.cbSubSet->count(), 169);
  }
}

TEST(SpecialSymbols, AFontWithoutASignatureShowsTheFirst256CodePoints) {
  const QString python = PythonWithFontTools();
  if (python.isEmpty()) GTEST_SKIP() << "python3-fonttools is not installed (scripts/deps.sh)";
  // A small font of our own whose OS/2 table claims no Unicode block.
  const QString file = TestEnv::FreshFolder("unsigned_font") + "/Unsigned.ttf";
  PythonLines(
      python,
      "import sys\nfrom fontTools.fontBuilder import FontBuilder\nfrom fontTools.pens.ttGlyphPen import TTGlyphPen\n"
      "fb = FontBuilder(1000, isTTF=True)\nglyphs = ['.notdef', 'A']\nfb.setupGlyphOrder(glyphs)\n"
      "fb.setupCharacterMap({0x41: 'A'})\npen = TTGlyphPen(None)\npen.moveTo((0, 0)); pen.lineTo((500, 700));"
      " pen.lineTo((500, 0)); pen.closePath()\n"
      "fb.setupGlyf({'.notdef': TTGlyphPen(None).glyph(), 'A': pen.glyph()})\n"
      "fb.setupHorizontalMetrics({'.notdef': (500, 0), 'A': (500, 0)})\nfb.setupHorizontalHeader(ascent=800, "
      "descent=-200)\n"
      "fb.setupNameTable({'familyName': 'Verolant Unsigned', 'styleName': 'Regular'})\n"
      "fb.setupOS2(ulUnicodeRange1=0, ulUnicodeRange2=0, ulUnicodeRange3=0, ulUnicodeRange4=0)\n"
      "fb.setupPost()\nfb.save(sys.argv[1])\n",
      {file});
  // Makes the font known to this process only; the id is needed to take it out again at the end.
  const int id = QFontDatabase::addApplicationFont(file);
  ASSERT_GE(id, 0);
  const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
  // The four range words were written as 0, so the signature must equal a default one. That is the
  // state in which the form turns off the subset list, its filter and the range start.
  EXPECT_EQ(FontSignatureOf(family), TFontSignature{});
  TScriptedBoxes boxes;
  TShownChooser shown(family);
  EXPECT_EQ(shown.Form.seRangeFrom->text(), "0");
  EXPECT_EQ(shown.Form.seRangeTo->text(), "255");
  EXPECT_FALSE(shown.Form.seRangeFrom->isEnabled());
  EXPECT_FALSE(shown.Form.cbSubSet->isEnabled());
  EXPECT_FALSE(shown.Form.cbSubsetFilter->isEnabled());
  // The 256 code points from 0 to 255 fill 16 rows of 16 cells.
  EXPECT_EQ(shown.Form.CharMap->rowCount(), 16);
  QFontDatabase::removeApplicationFont(id);
}

TEST(SpecialSymbols, TheRangeEditsOfferOnlyCodePointsAndNeverASurrogate) {
  TScriptedBoxes boxes;
  TShownChooser shown(QStringLiteral("DejaVu Sans"));
  TSpecialSymbolsForm& form = shown.Form;
  // Typing alone does not count as leaving an edit, so the signal is sent by hand; the limits on
  // the range are checked after it.
  const auto leave = [&](QLineEdit* edit, const QString& text) {
    Type(edit, text);
    emit edit->editingFinished();
  };
  // A start above the end becomes the end; an end below the start becomes the start.
  leave(form.seRangeTo, "100");
  // The end is 100 at this point, so a start of 300 is pulled down to 100. The end of 50 that
  // follows lies below that start and is raised to 100.
  leave(form.seRangeFrom, "300");
  EXPECT_EQ(form.seRangeFrom->text(), "100");
  leave(form.seRangeTo, "50");
  EXPECT_EQ(form.seRangeTo->text(), "100");
  // Nothing past 10FFFF; only digits are typed.
  leave(form.seRangeTo, "9999999");
  EXPECT_EQ(form.seRangeTo->text(), QString::number(0x10FFFF));
  // Only typed, not left: the letter must be turned away as the key is pressed, which leaves "5".
  Type(form.seRangeFrom, "5a");
  EXPECT_EQ(form.seRangeFrom->text(), "5");
  // The surrogates are no cells to choose.
  leave(form.seRangeFrom, QString::number(0xD7FF));
  leave(form.seRangeTo, QString::number(0xE000));
  TCharMapModel& map = *form.CharMap;
  int choosable = 0;
  for (int row = 0; row < map.rowCount(); ++row)
    for (int column = 0; column < map.columnCount(); ++column)
      if (const auto codePoint = map.CodePointAt(map.index(row, column))) {
        ++choosable;
        EXPECT_TRUE(*codePoint == 0xD7FF || *codePoint == 0xE000) << std::hex << static_cast<uint>(*codePoint);
      }
  EXPECT_EQ(choosable, 2);
  // "Non-Plane 0" shows the planes above FFFF.
  const int nonPlane0 = form.cbSubSet->findText("Non-Plane 0");
  ASSERT_GE(nonPlane0, 0);
  form.cbSubSet->setCurrentIndex(nonPlane0);
  // Setting the index from code does not send activated, which Qt keeps for a choice made by the
  // user, so it is sent here to make the form act on the new subset.
  emit form.cbSubSet->activated(nonPlane0);
  EXPECT_EQ(form.seRangeFrom->text(), QString::number(0x10000));
  EXPECT_EQ(form.seRangeTo->text(), QString::number(0x10FFFF));
}

TEST(SpecialSymbols, CancelReturnsNoCharacterAndKeepsTheFont) {
  TScriptedBoxes boxes;
  QString font = QStringLiteral("DejaVu Sans");
  QString character = QStringLiteral("x");
  // Queued beforehand because ChooseSpecialSymbol does not return until its dialog is closed; the
  // timer fires inside the dialog's own event loop.
  QTimer::singleShot(0, [] {
    if (auto* form = qobject_cast<TSpecialSymbolsForm*>(QApplication::activeModalWidget())) {
      const int other = form->cbFontName->findText("Liberation Sans");
      form->cbFontName->setCurrentIndex(other);
      emit form->cbFontName->activated(other);
      // Makes a cell current, so that Cancel has both a changed font and a chosen character to
      // throw away.
      form->cmSymbols->setCurrentIndex(form->CharMap->index(4, 1));
      Click(form->CancelBtn);
    }
  });
  EXPECT_FALSE(ChooseSpecialSymbol(nullptr, font, character));
  EXPECT_EQ(font, "DejaVu Sans");
  // The string started as "x", so finding it empty proves that Cancel clears it, whereas the font
  // keeps the value the caller passed in.
  EXPECT_TRUE(character.isEmpty());
}

TEST(SpecialSymbols, ADoubleClickChoosesOutsideTheFirstRowAndColumnOnly) {
  TScriptedBoxes boxes;
  struct TCase {
    int Row, Column;
    bool Chooses;
  };
  // The cells lie on both sides of the border: anything in row 0 or column 0 must not close the
  // form, while (1, 1) is the first cell that does.
  for (const TCase& c :
       {TCase{0, 0, false}, TCase{0, 5, false}, TCase{3, 0, false}, TCase{1, 1, true}, TCase{4, 15, true}}) {
    SCOPED_TRACE(testing::Message() << "row " << c.Row << ", column " << c.Column);
    TShownChooser shown(QStringLiteral("DejaVu Sans"));
    TSpecialSymbolsForm& form = shown.Form;
    form.resize(640, 480);
    QTableView* map = form.cmSymbols;
    const QModelIndex cell = form.CharMap->index(c.Row, c.Column);
    ASSERT_TRUE(form.CharMap->CodePointAt(cell));
    // visualRect is given in viewport coordinates, so the cell has to be scrolled into view first
    // or the clicks would miss it.
    map->scrollTo(cell);
    const QPoint at = map->visualRect(cell).center();
    // A real double click begins with a single one, which makes the cell current; the second call
    // then sends the double click at the same point.
    QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(map->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form.isVisible(), !c.Chooses);
    EXPECT_EQ(form.result() == QDialog::Accepted, c.Chooses);
    // The cell is the current one either way: OK takes its character.
    EXPECT_EQ(form.SelCharacter().toUcs4().value(0), *form.CharMap->CodePointAt(cell));
  }
}

// Two modal dialogs are nested here, the text setup and the symbol chooser opened from it, and
// each is worked by a timer queued before the call that blocks on it. The character U+10300 takes
// two UTF-16 units in a QString, so the texts are compared through toUcs4, where it must be a
// single value.
TEST(SpecialSymbols, ACharacterAboveFFFFIsOneCharacterInTheTextAndInTheSavedLabel) {
  TScriptedBoxes boxes;
  RegisterTextTTModelKind();  // the program registers it at start-up
  TDesignerUnderTest designer;
  RegisterObjectSetupDialogs(*designer.Dialogs);
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/truetype.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  TThermalObject* name = window->GetObject("Name");
  // Stays false when one of the dialogs does not appear or the font does not list the block, so
  // the assertion after the setup reports an early return in either timer.
  bool chosen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TTextTTSetupDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    const int font = dialog->FontNameCBox->findText("DejaVu Sans");
    dialog->FontNameCBox->setCurrentIndex(font);
    emit dialog->FontNameCBox->activated(font);
    // With everything selected the inserted symbol replaces the old text, so the field must then
    // hold that one character.
    dialog->TextEdit->selectAll();
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TSpecialSymbolsForm*>(QApplication::activeModalWidget());
      if (!form) return;
      const int block = form->cbSubSet->findText("Old Italic");
      if (block < 0) {
        // The chooser has to be closed on this path too, or its event loop would go on and the
        // test would hang.
        Click(form->CancelBtn);
        return;
      }
      form->cbSubSet->setCurrentIndex(block);
      emit form->cbSubSet->activated(block);
      // Finds the cell by its code point, which works only after the block has been chosen and the
      // table covers its range.
      form->cmSymbols->setCurrentIndex(form->CharMap->IndexOf(0x10300));
      chosen = form->SelCharacter() == QString::fromUcs4(U"\U00010300", 1);
      Click(form->OKBtn);
    });
    Click(dialog->btnInsertSpecialChar);
    EXPECT_EQ(dialog->TextEdit->toPlainText().toUcs4(), QList<uint>{0x10300});
    Click(dialog->OKBtn);
  });
  window->RunObjectSetup(name);
  ASSERT_TRUE(chosen) << "DejaVu Sans lists Old Italic";
  EXPECT_EQ(name->GetText().toUcs4(), QList<uint>{0x10300});

  const QString saved = TestEnv::FreshFolder("symbol_label") + "/symbol.xml";
  // Queues the answer to the file question before the save command asks it.
  designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{saved, 2});
  window->LabelSaveAsClick(false);
  QProcess python;
  // Python strings count code points, so a length of 1 with the value 0x10300 shows that the saved
  // file holds one character and not two halves.
  python.start(TestEnv::Python(),
               {"-c",
                "import sys,xml.etree.ElementTree as E\n"
                "for c in E.parse(sys.argv[1]).getroot().iter('Component'):\n"
                "  if c.findtext('ObjectName')=='Name': t=c.findtext('Text'); print(len(t), hex(ord(t[0])))\n",
                saved});
  ASSERT_TRUE(python.waitForFinished(TestEnv::HangGuardMs));
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), "1 0x10300")
      << python.readAllStandardError().toStdString();
}

}  // namespace
