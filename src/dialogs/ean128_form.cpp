/*
 * Builds a tabbed grid of identifier rows from two static tables and moves values between those
 * controls and the record table AEAN128. ShowFields fills the controls, the click handlers work
 * while the dialog is open, and CheckFields then WriteFields deal with the result. The handlers
 * write order numbers and value links into AEAN128 at once, while values and ticks stay in the
 * controls until WriteFields, so before that the table can hold new order numbers beside old
 * values. A measure row serves several identifiers with one set of controls, and FRowIz tells
 * which of them it stands for at the moment.
 */
#include "dialogs/ean128_form.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/date_codes.h"
#include "app/language.h"
#include "barcodes/codec/gs1_data.h"
#include "base/check_digits.h"
#include "base/my_exception.h"
#include "designer/ean128_index_form.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/linked_with_form.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"

namespace {

// Also sizes the constructor's grid and row-counter arrays, so a Tab in either row table must stay
// within 0 to 8.
constexpr int TabCount = 9;
const char* const TabKeys[TabCount] = {"strTab1", "strTab2", "strTab3", "strTab4", "strTab5",
                                       "strTab6", "strTab7", "strTab8", "strTab9"};

// iz is a position in AIList, not the identifier's number, so the order of TIZ and of AIList must
// agree.
QString Code(int iz) { return AIList().at(iz); }

// Decides in SourceValueFor whether a date object is written as yymmdd or delivers its text as
// shown.
bool IsDateIdentifier(int iz) { return iz == iz11 || iz == iz12 || iz == iz13 || iz == iz15 || iz == iz17; }

// The description key of a plain row: 91 to 99 share one.
QString DescriptionKey(int iz) {
  // Relies on iz91 to iz99 being consecutive in TIZ; a value put between them would get this
  // description too.
  if (iz >= iz91 && iz <= iz99) return QStringLiteral("striz91");
  return QStringLiteral("striz") + Code(iz);
}

// An empty text passes, so an empty edit is not refused as non-numeric. The comparison is with 0
// to 9 because QChar::isDigit would also accept the digits of other scripts.
bool AllEanDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// True when some part of the identifier's value comes from an object or a field: then the
// edit shows what the source held a moment ago, not what the user typed.
bool IdentifierHasSource(const TIZRecord& entry) {
  // A separator is literal text, so a value joined from separators alone does not count as coming
  // from a source and is still checked like a typed one.
  return std::any_of(entry.LinkedWith.begin(), entry.LinkedWith.end(), [](const TLinkedWith& part) {
    return part.Kind != lkSeparator && !part.Value.isEmpty() && !IsNoneText(part.Value);
  });
}

}  // namespace

// The order here is the order of the rows on each tab and also the order in which CheckFields
// meets the errors. Tabs 3 and 4 are absent because the measure rows fill them.
const std::vector<TAIRow>& AIRows() {
  static const std::vector<TAIRow> rows = {
      {iz01, 14, true, 0},    {iz02, 14, true, 0},    {iz20, 2, true, 0},     {iz240, 30, false, 0},
      {iz241, 30, false, 0},  {iz8003, 30, false, 0}, {iz7001, 30, false, 0}, {iz243, 20, false, 0},
      {iz251, 20, false, 0},  {iz00, 18, true, 1},    {iz10, 20, false, 1},   {iz23, 19, true, 1},
      {iz21, 20, false, 1},   {iz250, 30, false, 1},  {iz8005, 6, true, 1},   {iz11, 6, true, 2},
      {iz12, 6, true, 2},     {iz13, 6, true, 2},     {iz15, 6, true, 2},     {iz17, 6, true, 2},
      {iz30, 8, true, 2},     {iz37, 8, true, 2},     {iz400, 30, false, 5},  {iz401, 30, false, 5},
      {iz402, 17, true, 5},   {iz403, 30, false, 5},  {iz410, 13, true, 6},   {iz411, 13, true, 6},
      {iz412, 13, true, 6},   {iz413, 13, true, 6},   {iz414, 13, true, 6},   {iz415, 13, true, 6},
      {iz416, 13, true, 6},   {iz420, 20, false, 6},  {iz421, 12, false, 6},  {iz422, 3, true, 6},
      {iz22, 29, false, 7},   {iz8001, 14, true, 7},  {iz8002, 20, false, 7}, {iz8004, 30, false, 7},
      {iz8006, 18, true, 7},  {iz8007, 30, false, 7}, {iz8018, 18, true, 7},  {iz8020, 25, false, 7},
      {iz8026, 25, false, 7}, {iz90, 30, false, 8},   {iz91, 30, false, 8},   {iz92, 30, false, 8},
      {iz93, 30, false, 8},   {iz94, 30, false, 8},   {iz95, 30, false, 8},   {iz96, 30, false, 8},
      {iz97, 30, false, 8},   {iz98, 30, false, 8},   {iz99, 30, false, 8}};
  return rows;
}

// A unit's position in Units is also its index in the row's combo box: LocalizeFromRes fills the
// list in this order, and ShowFields and UnitChange index Units with it. An identifier may stand
// in one row only, because Edits, CheckBoxes and SourceButtons have a single slot for it.
const std::array<TMeasureRow, 12>& MeasureRows() {
  static const std::array<TMeasureRow, 12> rows = {{
      {"striz310", 3, {{"strKilo", iz310}, {"strPound", iz320}, {"strOunceTroy", iz356}}},
      {"striz311", 3, {{"strMeter", iz311}, {"strInch", iz321}, {"strFoot", iz322}, {"strYard", iz323}}},
      {"striz312", 3, {{"strMeter", iz312}, {"strInch", iz324}, {"strFoot", iz325}, {"strYard", iz326}}},
      {"striz313", 3, {{"strMeter", iz313}, {"strInch", iz327}, {"strFoot", iz328}, {"strYard", iz329}}},
      {"striz314", 3, {{"strSqMeter", iz314}, {"strSqInch", iz350}, {"strSqFoot", iz351}, {"strSqYard", iz352}}},
      {"striz315",
       3,
       {{"strLiter", iz315},
        {"strCubicMeter", iz316},
        {"strOunceUSA", iz357},
        {"strQuart", iz360},
        {"strGallon", iz361},
        {"strCubicInch", iz364},
        {"strCubicFoot", iz365},
        {"strCubicYard", iz366}}},
      {"striz310_1", 4, {{"strKilo", iz330}, {"strPound", iz340}}},
      {"striz331", 4, {{"strMeter", iz331}, {"strInch", iz341}, {"strFoot", iz342}, {"strYard", iz343}}},
      {"striz332", 4, {{"strMeter", iz332}, {"strInch", iz344}, {"strFoot", iz345}, {"strYard", iz346}}},
      {"striz333", 4, {{"strMeter", iz333}, {"strInch", iz347}, {"strFoot", iz348}, {"strYard", iz349}}},
      {"striz334", 4, {{"strSqMeter", iz334}, {"strSqInch", iz353}, {"strSqFoot", iz354}, {"strSqYard", iz355}}},
      {"striz315_1",
       4,
       {{"strLiter", iz335},
        {"strCubicMeter", iz336},
        {"strQuart", iz362},
        {"strGallon", iz363},
        {"strCubicInch", iz367},
        {"strCubicFoot", iz368},
        {"strCubicYard", iz369}}},
  }};
  return rows;
}

// Finds the row by searching the units, so any unit of a row gives the same answer: iz314 and
// iz351 both return 4. BitBtn1Click uses the result to tell a value that must be split into
// decimals and digits from a plain one.
int MeasureRowOf(int iz) {
  const auto& rows = MeasureRows();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (const auto& unit : rows[r].Units)
      if (unit.second == iz) return r;
  return -1;
}

// The length includes the check digit itself: 14 means 13 digits and the check digit. For these
// identifiers it equals MaxLength in AIRows, so a longer value cannot be typed; the two must be
// changed together.
int CheckDigitLength(int iz) {
  switch (iz) {
    case iz00:
    case iz8018:
      return 18;
    case iz01:
    case iz02:
      return 14;
    case iz402:
      return 17;
    default:
      // The conditional covers the whole "or" expression, so iz410 to iz415 and iz416 give 13. The
      // range test needs iz410 to iz415 to be consecutive in TIZ.
      return (iz >= iz410 && iz <= iz415) || iz == iz416 ? 13 : 0;
  }
}

TEAN128Form::TEAN128Form(QWidget* owner) : TSetupDialog(owner) {
  setObjectName(QStringLiteral("EAN128Form"));
  setWindowTitle(QStringLiteral("EAN 128"));
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  std::array<QGridLayout*, TabCount> grids{};
  // The next free grid row of each tab. Tab 5, for example, gets its four plain rows at 0 to 3,
  // then 390 at row 4 and 391 at row 5.
  std::array<int, TabCount> next{};
  for (int t = 0; t < TabCount; ++t) {
    auto* page = new QWidget(PageControl);
    grids[t] = new QGridLayout(page);
    PageControl->addTab(page, QString());
  }
  // Digits-only edits take any key: a letter typed there is refused on OK by name instead of
  // vanishing unseen (CheckFields).
  const auto newEdit = [&](int tab, int maxLength, bool onlyDigits, const QString& name) {
    // The page itself is the parent, which lets CheckFields find the tab of a refused edit through
    // parentWidget.
    auto* edit = new QLineEdit(PageControl->widget(tab));
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    if (onlyDigits) FDigitEdits.append(edit);
    return edit;
  };
  const auto newRow = [&](int tab, int iz, const QString& description) {
    const int r = next[tab]++;
    QWidget* page = PageControl->widget(tab);
    auto* box = new QCheckBox(QStringLiteral("IZ") + Code(iz), page);
    box->setObjectName(QStringLiteral("IZ%1CBox").arg(Code(iz)));
    auto* label = new QLabel(page);
    // The key is kept on the label so that LocalizeFromRes can find the label and set its text
    // again without a list of labels.
    label->setProperty("descriptionKey", description);
    auto* source = new QPushButton(page);
    source->setObjectName(QStringLiteral("Src%1Btn").arg(Code(iz)));
    source->setProperty("isSourceButton", true);
    // Push buttons in a QDialog are auto-default, so without this Enter in an edit could open the
    // source dialog instead of confirming.
    source->setAutoDefault(false);
    grids[tab]->addWidget(box, r, 0);
    grids[tab]->addWidget(label, r, 2);
    grids[tab]->addWidget(source, r, 3);
    return std::tuple{box, source, r};
  };

  for (const TAIRow& row : AIRows()) {
    auto [box, source, r] = newRow(row.Tab, row.Iz, DescriptionKey(row.Iz));
    QLineEdit* edit = newEdit(row.Tab, row.MaxLength, row.Digits, QStringLiteral("IZ%1Edit").arg(Code(row.Iz)));
    grids[row.Tab]->addWidget(edit, r, 1);
    Edits[row.Iz] = edit;
    CheckBoxes[row.Iz] = box;
    SourceButtons[row.Iz] = source;
    const int iz = row.Iz;
    // The signal is clicked and not toggled: it comes from the user's click, while setChecked does
    // not emit it, so loading the boxes gives out no order numbers.
    connect(box, &QCheckBox::clicked, this, [this, iz](bool on) { IZ01CBoxClick(iz, on); });
    connect(source, &QPushButton::clicked, this, [this, iz] { BitBtn1Click(iz); });
  }
  // 390: decimals and amount; 391: decimals, currency and amount.
  for (const int iz : {iz390, iz391}) {
    auto [box, source, r] = newRow(5, iz, DescriptionKey(iz));
    auto* parts = new QHBoxLayout;
    QLineEdit* decimals = newEdit(5, 6, false, QStringLiteral("IZ%1DEdit").arg(Code(iz)));
    parts->addWidget(decimals);
    if (iz == iz391) {
      Currency391Edit = newEdit(5, 3, true, QStringLiteral("IZ391CurrencyEdit"));
      parts->addWidget(Currency391Edit);
    }
    QLineEdit* amount = newEdit(5, 15, true, QStringLiteral("IZ%1Edit").arg(Code(iz)));
    parts->addWidget(amount, 1);
    grids[5]->addLayout(parts, r, 1);
    (iz == iz390 ? Decimals390Edit : Decimals391Edit) = decimals;
    // Edits holds only the amount of 390 and 391; the decimals and the currency have members of
    // their own, and the three parts are joined again in WriteFields.
    Edits[iz] = amount;
    CheckBoxes[iz] = box;
    SourceButtons[iz] = source;
    connect(box, &QCheckBox::clicked, this, [this, iz](bool on) { IZ01CBoxClick(iz, on); });
    connect(source, &QPushButton::clicked, this, [this, iz] { BitBtn1Click(iz); });
  }
  // The measure rows: the unit chooses the identifier.
  for (int m = 0; m < 12; ++m) {
    const TMeasureRow& row = MeasureRows()[m];
    const TIZ first = row.Units.front().second;
    auto [box, source, r] = newRow(row.Tab, first, QString::fromLatin1(row.DescriptionKey));
    // newRow named the box after the row's first identifier; the name by row number replaces it
    // because the identifier changes with the unit.
    box->setObjectName(QStringLiteral("Miara%1CBox").arg(m + 1));
    source->setObjectName(QStringLiteral("Miara%1SrcBtn").arg(m + 1));
    auto* parts = new QHBoxLayout;
    auto* units = new QComboBox(PageControl->widget(row.Tab));
    units->setObjectName(QStringLiteral("Miara%1CBox_Unit").arg(m + 1));
    QLineEdit* decimals = newEdit(row.Tab, 1, true, QStringLiteral("Miara%1DEdit").arg(m + 1));
    QLineEdit* value = newEdit(row.Tab, 6, true, QStringLiteral("Miara%1Edit").arg(m + 1));
    parts->addWidget(units);
    parts->addWidget(decimals);
    parts->addWidget(value, 1);
    grids[row.Tab]->addLayout(parts, r, 1);
    MiaryEdits[m] = value;
    MiaryDEdits[m] = decimals;
    MiaryCheckBoxes[m] = box;
    MiaryComboBoxes[m] = units;
    // The first unit holds until ShowFields or UnitChange sets another one.
    FRowIz[m] = first;
    for (const auto& unit : row.Units) {
      // Every unit's slot points to the same three controls, so code that has only an identifier
      // reaches the right row whichever unit is chosen.
      Edits[unit.second] = value;
      CheckBoxes[unit.second] = box;
      SourceButtons[unit.second] = source;
    }
    // FRowIz is read when the click comes, not when the handler is connected; a captured
    // identifier would be wrong after the first change of unit.
    connect(box, &QCheckBox::clicked, this, [this, m](bool on) { IZ01CBoxClick(FRowIz[m], on); });
    connect(source, &QPushButton::clicked, this, [this, m] { BitBtn1Click(FRowIz[m]); });
    connect(units, &QComboBox::currentIndexChanged, this, [this, m] { UnitChange(m); });
  }
  // The empty row below the last one takes the spare height, which keeps the identifier rows
  // together at the top.
  for (int t = 0; t < TabCount; ++t) grids[t]->setRowStretch(next[t], 1);
  layout->addWidget(PageControl);
  IZIndexesBtn = new QPushButton(this);
  IZIndexesBtn->setObjectName(QStringLiteral("IZIndexesBtn"));
  IZIndexesBtn->setAutoDefault(false);
  connect(IZIndexesBtn, &QPushButton::clicked, this, &TEAN128Form::IZIndexesBtnClick);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(IZIndexesBtn);
  bottom->addStretch();
  bottom->addWidget(NewButtons());
  layout->addLayout(bottom);
  FinishCreate();
}

// Uses the tabs, the unit lists and the buttons without null checks, so they must exist before it
// runs. It also puts the items into the unit lists, which ShowFields needs: on an empty list
// setCurrentIndex would leave no unit chosen.
void TEAN128Form::LocalizeFromRes() {
  for (int t = 0; t < TabCount; ++t) PageControl->setTabText(t, GetLangText(TabKeys[t]));
  for (QLabel* label : findChildren<QLabel*>())
    if (const QString key = label->property("descriptionKey").toString(); !key.isEmpty())
      label->setText(GetLangText(key));
  for (QPushButton* button : findChildren<QPushButton*>())
    if (button->property("isSourceButton").toBool()) button->setText(GetLangText("strSrc"));
  for (int m = 0; m < 12; ++m) {
    QComboBox* units = MiaryComboBoxes[m];
    // Refilling the list changes its current index. Without the blocker the first added item would
    // become current and UnitChange would move the order number to the first unit.
    const QSignalBlocker quiet(units);
    // Saved because clear resets the index to -1. On the first filling it is -1 already, and the
    // max below turns that into the first unit.
    const int index = units->currentIndex();
    units->clear();
    for (const auto& unit : MeasureRows()[m].Units) units->addItem(GetLangText(unit.first));
    units->setCurrentIndex(std::max(0, index));
  }
  IZIndexesBtn->setText(GetLangText("strAIOrder"));
  CancelBtn->setText(GetLangText("strCancel"));
}

QLineEdit* TEAN128Form::ValueEditOf(int iz) const { return Edits[iz]; }

void TEAN128Form::ShowFields() {
  // Link changes collected in an earlier showing must not be applied together with those of this
  // one.
  ClientChanges.clear();
  // Loaded from the table alone: no handler runs, so no order number changes.
  std::vector<QSignalBlocker> quiet;
  // The blockers live until the method returns. The unit lists need them most: setCurrentIndex
  // below would otherwise run UnitChange.
  for (QCheckBox* box : findChildren<QCheckBox*>()) quiet.emplace_back(box);
  for (QComboBox* list : MiaryComboBoxes) quiet.emplace_back(list);
  for (const TAIRow& row : AIRows()) {
    Edits[row.Iz]->setText(AEAN128[row.Iz].Value);
    CheckBoxes[row.Iz]->setChecked(AEAN128[row.Iz].Enabled);
  }
  // The stored value is one run of characters with the decimals first: "21999" is shown as "2" and
  // "1999". An empty value gives empty parts.
  const QString v390 = AEAN128[iz390].Value;
  Decimals390Edit->setText(v390.left(1));
  Edits[iz390]->setText(v390.mid(1));
  CheckBoxes[iz390]->setChecked(AEAN128[iz390].Enabled);
  // Here three currency characters follow the decimals: "29781999" is shown as "2", "978" and
  // "1999".
  const QString v391 = AEAN128[iz391].Value;
  Decimals391Edit->setText(v391.left(1));
  Currency391Edit->setText(v391.mid(1, 3));
  Edits[iz391]->setText(v391.mid(4));
  CheckBoxes[iz391]->setChecked(AEAN128[iz391].Enabled);

  for (int m = 0; m < 12; ++m) {
    const auto& units = MeasureRows()[m].Units;
    int chosen = -1;
    int enabled = -1;
    bool ticked = false;
    // In identifier order; of several values the last wins.
    std::vector<int> order(units.size());
    for (size_t u = 0; u < units.size(); ++u) order[u] = static_cast<int>(u);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return units[a].second < units[b].second; });
    for (const int u : order) {
      const TIZRecord& entry = AEAN128[units[u].second];
      if (!entry.Value.isEmpty()) chosen = u;
      if (entry.Enabled) {
        ticked = true;
        if (enabled < 0) enabled = u;
      }
    }
    // A unit with a value goes before a ticked one without; with neither, the first unit of the
    // list is shown. If only iz320 has a value, the row opens in pounds even when iz310 is ticked.
    if (chosen < 0) chosen = enabled >= 0 ? enabled : 0;
    const TIZ iz = units[chosen].second;
    FRowIz[m] = iz;
    MiaryComboBoxes[m]->setCurrentIndex(chosen);
    MiaryCheckBoxes[m]->setText(QStringLiteral("IZ") + Code(iz));
    // Ticked if at least one unit of the row is enabled, not necessarily the one shown.
    MiaryCheckBoxes[m]->setChecked(ticked);
    // A measure value is one decimals digit and up to six digits of amount: "2001250" is shown as
    // "2" and "001250".
    MiaryDEdits[m]->setText(AEAN128[iz].Value.left(1));
    MiaryEdits[m]->setText(AEAN128[iz].Value.mid(1));
  }
  PageControl->setCurrentIndex(0);
}

// Index 0 stands for no place in the order. With 3 as the highest number, a newly ticked
// identifier gets 4; one that already has a number keeps it. Unticking leaves the other numbers as
// they are, so a gap can remain.
void TEAN128Form::IZ01CBoxClick(int iz, bool ticked) {
  TIZRecord& entry = AEAN128[iz];
  if (!ticked)
    entry.Index = 0;
  else if (entry.Index == 0)
    entry.Index = MaxAIOrder(AEAN128.data()) + 1;
}

// Moves the order number to the new identifier so that the row keeps its place in the data: with
// iz310 at 4, a change to pounds gives iz320 the 4 and iz310 a 0. The typed digits stay in the
// edits and are stored under the new identifier by WriteFields.
void TEAN128Form::UnitChange(int m) {
  const int unit = MiaryComboBoxes[m]->currentIndex();
  const auto& units = MeasureRows()[m].Units;
  if (unit < 0 || unit >= static_cast<int>(units.size())) return;
  const TIZ old = FRowIz[m];
  const TIZ now = units[unit].second;
  // Without this return the second assignment below would clear the number just written, since
  // both would be the same record.
  if (now == old) return;
  AEAN128[now].Index = AEAN128[old].Index;
  AEAN128[old].Index = 0;
  FRowIz[m] = now;
  MiaryCheckBoxes[m]->setText(QStringLiteral("IZ") + Code(now));
}

QString TEAN128Form::SourceValueFor(const QString& name, int iz) const {
  if (IsNoneText(name) || !Window) return QString();
  for (const TThermalObject* object : Window->Objects()) {
    // The barcode must not take its value from itself, so its own name is passed over and ends as
    // a missing object.
    if (object->ObjectName() != name || name == ObjName) continue;
    IThObjectModel* model = object->ObiektModel();
    if (IsDateIdentifier(iz) && model->GetIsDate()) {
      QString text;
      try {
        // Formatted anew with the fixed pattern, whatever format the object shows: 5 March 2024
        // gives "240305". Without a day in the object's own format the last two digits become
        // zeros, "240300".
        FormatDateWithOffset(QStringLiteral("yymmdd"), u'd', text, 0, model->GetDate(), false);
      } catch (const std::exception&) {
        // A date that cannot be formatted counts as no value, so the dialog goes on and the edit
        // keeps its text.
        return QString();
      }
      // A date shown without its day stands for the whole month.
      if (!model->GetDateFormat().contains(u'd', Qt::CaseInsensitive) && text.size() >= 6)
        text.replace(4, 2, QStringLiteral("00"));
      return text;
    }
    return object->GetText();
  }
  return QString();
}

// Lets the user edit a copy of the identifier's links, then walks the parts in order, joining
// their present values into a preview for the edit and noting which objects gain or lose this
// barcode as a client. Cancel in the link editor leaves everything as it was.
void TEAN128Form::BitBtn1Click(int iz) {
  TLinkedWithForm form(this);
  form.SelfName = ObjName;
  form.ALinkedWith = AEAN128[iz].LinkedWith;
  form.Candidates = LinkCandidatesOf(Window);
  form.SelectField = SelectField;
  if (form.exec() != QDialog::Accepted) return;
  // The client is named by barcode and identifier, such as "Bar1.IZ10" for an ObjName of "Bar1",
  // so the links of two identifiers of one barcode stay apart.
  const QString client = ObjName + QStringLiteral(".IZ") + Code(iz);
  QString joined;
  for (int k = 0; k < IZLinkCount; ++k) {
    const TLinkedWith& part = form.ALinkedWith[k];
    // Refers to the record in the table, which still holds the old links; the assignment of the
    // new ones must therefore stay after the loop.
    const TLinkedWith& before = AEAN128[iz].LinkedWith[k];
    switch (part.Kind) {
      case lkSeparator:
        joined += part.Value;
        break;
      case lkField:
        // Without an open table the field adds nothing to the preview, but its link is still
        // stored.
        if (Window && Window->ThermalLabel().TableActive())
          joined += Window->ThermalLabel().GetDatabaseValue(part.Value, QString(), false).value_or(QString());
        break;
      case lkObject:
        if (before.Kind == lkObject && !IsNoneText(before.Value) && Window && Window->GetObject(before.Value))
          ClientChanges.append({before.Value, client, false});
        // The removal of the old object is listed before this addition, so an object that was not
        // changed gets false first and true last.
        if (!IsNoneText(part.Value)) ClientChanges.append({part.Value, client, true});
        joined += SourceValueFor(part.Value, iz);
        break;
    }
  }
  AEAN128[iz].LinkedWith = form.ALinkedWith;
  // With nothing to show, the text already in the edit stays; the new links are stored all the
  // same.
  if (joined.isEmpty()) return;
  if (const int m = MeasureRowOf(iz); m >= 0) {
    MiaryDEdits[m]->setText(joined.left(1));
    MiaryEdits[m]->setText(joined.mid(1));
  } else {
    Edits[iz]->setText(joined);
  }
}

void TEAN128Form::IZIndexesBtnClick() {
  TEAN128IndexForm form(this);
  form.ObjectsOrder = false;
  // The list form works on its own items, and the order numbers in the table change only when it
  // is accepted.
  form.ListBox->addItems(AIOrderItems(AEAN128));
  if (form.exec() == QDialog::Accepted) ApplyAIOrder(AEAN128, form.Items());
}

// Runs three passes over the ticked identifiers: digits, dates, check digits. The first error
// throws, so the user sees one at a time. Unticked rows may hold anything, and values from a
// source are left out because the user cannot correct them here.
void TEAN128Form::CheckFields() {
  // A numeric identifier's typed value holds digits only.
  const auto refuseDigits = [this](int tab, QLineEdit* edit, int iz) {
    // The tab is switched first so that the edit to be corrected is in view when it gets the
    // focus.
    PageControl->setCurrentIndex(tab);
    edit->setFocus(Qt::OtherFocusReason);
    throw EMyException(QStringLiteral("IZ") + Code(iz) + QStringLiteral(": ") +
                       GetLangText("strIncorrectNumericValue") + QStringLiteral(" (") + edit->text() +
                       QStringLiteral(")."));
  };
  for (QLineEdit* edit : FDigitEdits) {
    if (AllEanDigits(edit->text())) continue;
    const int iz = IdentifierOfEdit(edit);
    if (iz < 0 || !CheckBoxes[iz]->isChecked() || IdentifierHasSource(AEAN128[iz])) continue;
    refuseDigits(PageControl->indexOf(edit->parentWidget()), edit, iz);
  }
  // A date identifier's typed value is a date YYMMDD; one from a source is checked when it is
  // printed.
  for (const TAIRow& row : AIRows()) {
    const QString value = Edits[row.Iz]->text();
    if (!IsGS1DateIdentifier(row.Iz) || !CheckBoxes[row.Iz]->isChecked() || value.isEmpty() || IsGS1Date(value))
      continue;
    if (IdentifierHasSource(AEAN128[row.Iz])) continue;
    PageControl->setCurrentIndex(row.Tab);
    Edits[row.Iz]->setFocus(Qt::OtherFocusReason);
    throw EMyException(QStringLiteral("IZ") + Code(row.Iz) + QStringLiteral(": ") +
                       FillPlaceholders(GetLangText(QStringLiteral("strGS1DateRefused")), {Code(row.Iz), value}));
  }
  // A full-length value carries its own check digit: a wrong one is a typing error. A value
  // from a source is not typed; it gets its check digit when it is printed.
  for (const TAIRow& row : AIRows()) {
    const int length = CheckDigitLength(row.Iz);
    const QString value = Edits[row.Iz]->text();
    // Shorter values pass here because WriteFields completes them: for iz01, 13 digits get their
    // check digit there, while 14 digits must already end with the right one.
    if (length == 0 || !CheckBoxes[row.Iz]->isChecked() || value.size() != length || !AllEanDigits(value)) continue;
    if (IdentifierHasSource(AEAN128[row.Iz])) continue;
    // Calculated from everything but the last character, which is then compared with the result.
    const QString right = CalcEANCheckDigit(value.left(length - 1));
    if (value.right(1) != right) {
      PageControl->setCurrentIndex(row.Tab);
      Edits[row.Iz]->setFocus(Qt::OtherFocusReason);
      throw EMyException(QStringLiteral("IZ") + Code(row.Iz) + QStringLiteral(": ") +
                         GetLangText("strWrongCheckDigit").replace(QStringLiteral("%s"), right));
    }
  }
}

// The measure edits are looked up first because several slots of Edits point to each of them: the
// loop below would return the first unit's identifier instead of the one chosen now.
int TEAN128Form::IdentifierOfEdit(const QLineEdit* edit) const {
  for (int m = 0; m < 12; ++m)
    if (edit == MiaryEdits[m] || edit == MiaryDEdits[m]) return FRowIz[m];
  if (edit == Currency391Edit) return iz391;
  for (int iz = 0; iz < AICount; ++iz)
    if (Edits[iz] == edit) return iz;
  return -1;
}

// Copies the controls into the table. Order numbers and links are not touched, since the handlers
// have already written them.
void TEAN128Form::WriteFields() {
  // 1. Check digits of shorter values.
  for (const TAIRow& row : AIRows()) {
    const int length = CheckDigitLength(row.Iz);
    QLineEdit* edit = Edits[row.Iz];
    // Must come before the copying below, which reads the edits: done later, the check digit would
    // appear on the screen but not in the table.
    if (length > 0 && CheckBoxes[row.Iz]->isChecked() && !edit->text().isEmpty())
      edit->setText(AppendCheckDigit(edit->text(), length));
  }
  // 2. The plain identifiers, 390 and 391.
  for (const TAIRow& row : AIRows()) {
    // The text is stored for unticked rows too, so a value is not lost by unticking its
    // identifier.
    AEAN128[row.Iz].Value = Edits[row.Iz]->text();
    AEAN128[row.Iz].Enabled = CheckBoxes[row.Iz]->isChecked();
  }
  AEAN128[iz390].Value = Decimals390Edit->text() + Edits[iz390]->text();
  AEAN128[iz390].Enabled = CheckBoxes[iz390]->isChecked();
  // The parts are joined without a separator, in the order in which ShowFields cuts them: one
  // character, three, then the rest.
  AEAN128[iz391].Value = Decimals391Edit->text() + Currency391Edit->text() + Edits[iz391]->text();
  AEAN128[iz391].Enabled = CheckBoxes[iz391]->isChecked();
  // 3-4. The measure identifiers: only each row's own.
  for (int m = 0; m < 12; ++m)
    for (const auto& unit : MeasureRows()[m].Units) {
      // Clears every unit, since the row may have changed from one to another; otherwise the
      // former identifier would keep its value and stay enabled beside the new one. This must be
      // finished before the loop that writes the chosen units.
      AEAN128[unit.second].Value.clear();
      AEAN128[unit.second].Enabled = false;
    }
  for (int m = 0; m < 12; ++m) {
    TIZRecord& entry = AEAN128[FRowIz[m]];
    entry.Value = MiaryDEdits[m]->text() + MiaryEdits[m]->text();
    entry.Enabled = MiaryCheckBoxes[m]->isChecked();
  }
}
