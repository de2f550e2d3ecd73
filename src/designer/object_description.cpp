/*
 * Turns a label object into the texts of one inspector row. DescribeObject takes the name, value
 * and flags straight from the object and its model, then DescribeKind tests the model's kind and
 * writes the type text and the information. The information grows in one string passed from helper
 * to helper, each adding its part only when that source feeds the value, so the order of the calls
 * is the order the user reads. The context decides what the object alone cannot: the printer's
 * font names and whether fields count.
 */
#include "designer/object_description.h"

#include <QStringList>
#include <array>

#include "app/language.h"
#include "app/string_list.h"
#include "designer/thermal_object.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"

namespace {

// The language keys of the barcode kinds, in the order of their values; the RFID tag has a
// fixed name that is also tried as a key.
// clang-format off
constexpr std::array<const char*, 26> BarcodeKindKeys = {
    "str3of9", "str2of5", "str128", "strEAN13", "strEAN8",
    "strUPCA", "strEAN2", "strPDF417", "strEAN128", "str93",
    "str2of5Sum", "strEAN13Var", "strQuenvale", "strEAN128Dalkor", "strCodabar",
    "strITF14", "str2of5Morsk", "strDatamatrix", "strHIBC", "RFID",
    "strEAN5", "str2of5Industrial", "str2of5IndustrialSum", "strQRCode", "strRSS14Databar",
    "strUPCE"};
// clang-format on

// Appends one part; the separator goes first unless the information is still empty.
void AddPart(QString& information, const QString& part, const QString& separator = QStringLiteral(",")) {
  // Callers bring their own leading blank, so a field F followed by a value definition reads "
  // database(F), parser" with the translated words, and the first part keeps its blank.
  if (!information.isEmpty()) information += separator;
  information += part;
}

bool HasField(const IThObjectModel& model, const TDescriptionContext& context) {
  return context.TableActive && model.GetDatabaseFieldEnabled() && !model.GetField().isEmpty();
}

void AddDatabase(QString& information, const IThObjectModel& model, const TDescriptionContext& context) {
  if (HasField(model, context))
    AddPart(information, ' ' + GetLangText("strOrderDatabase") + '(' + model.GetField() + ')');
}

void AddParser(QString& information, const IThObjectModel& model) {
  if (model.GetParser()) AddPart(information, ' ' + GetLangText("strOrderParser"));
}

// The names are joined by colons, which is why a name holding a colon or a blank goes through
// QuotedSourceName first: the sources A and "B C" end as :A:`B C`.
void AddLink(QString& information, IThObjectModel& model) {
  if (!model.GetLink()) return;
  QStringList names;
  for (const QString& name : model.Sources().ToStringList()) names << QuotedSourceName(name);
  AddPart(information, ' ' + GetLangText("strOrderLink") + ':' + names.join(':'));
}

void AddCounter(QString& information, const IThObjectModel& model) {
  if (model.GetIsCounter())
    AddPart(information, ' ' + GetLangText("strOrderCounter") + '(' + QString::number(model.GetStep()) + ')');
}

void AddDate(QString& information, const IThObjectModel& model) {
  if (model.GetIsDate()) AddPart(information, ' ' + GetLangText("strOrderDate") + '(' + model.GetDateFormat() + ')');
}

}  // namespace

QString BarcodeKindName(int kind) {
  if (kind < 0 || kind >= static_cast<int>(BarcodeKindKeys.size())) return QStringLiteral("???");
  const QString key = QString::fromLatin1(BarcodeKindKeys[kind]);
  const QString text = GetLangText(key);
  // A key without a translation is shown as it is, so the type text never has an empty kind.
  return text.isEmpty() ? key : text;
}

QString QuotedSourceName(const QString& name) {
  if (name.contains(':') || name.contains(' ')) return QChar(96) + name + QChar(96);
  return name;
}

void DescribeKind(TObiektOpis& d, const TDescriptionContext& context) {
  IThObjectModel* model = d.Object->ObiektModel();
  QString& info = d.Information;
  info.clear();
  // The order of the tests matters where one model answers to several kinds: a line is also a
  // rectangle and has to be asked for first. Counters and dates have no branch of their own;
  // AddCounter and AddDate bring out what sets them apart.
  if (auto* tt = ModelAs<IObModelTextTT>(model)) {
    const QFont font = tt->GetFont();
    // Qt returns -1 as the point size of a font set in pixels; the pixel size is shown then.
    const int size = font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
    d.TypeText = GetLangText("strOrderTextTT") + ",(" + font.family() + ':' + QString::number(size) + ')';
    AddDatabase(info, *model, context);
    // Added without AddPart, so no comma separates it from the database part; whatever follows
    // still gets one, because the information is no longer empty.
    if (tt->GetIsRTF()) info += QStringLiteral(" RTF");
    AddParser(info, *model);
    AddLink(info, *model);
    AddCounter(info, *model);
    AddDate(info, *model);
  } else if (auto* text = ModelAs<IObModelText>(model)) {
    d.TypeText = GetLangText("strOrderTextABC") + '(' +
                 PrinterFontName(context.Family, static_cast<int>(text->GetPrinterFont())) + ')';
    AddDatabase(info, *model, context);
    AddParser(info, *model);
    AddLink(info, *model);
    AddCounter(info, *model);
    AddDate(info, *model);
  } else if (ModelAs<IObModelBitmapPicture>(model)) {
    d.TypeText = GetLangText("strOrderBitmap");
    if (HasField(*model, context))
      AddPart(info, GetLangText("strOrderDatabase") + '(' + model->GetField() + ')', QStringLiteral(", "));
    AddLink(info, *model);
  } else if (ModelAs<IObModelLine>(model)) {
    d.TypeText = GetLangText("strOrderLine");
  } else if (ModelAs<IObModelRectangle>(model)) {
    d.TypeText = GetLangText("strOrderRectangle");
  } else if (auto* barcode = ModelAs<IObModelBarCode>(model)) {
    d.TypeText = GetLangText("strOrderBarCode") + '(' + BarcodeKindName(static_cast<int>(barcode->GetKind())) + ':' +
                 QString::number(barcode->GetThinBar()) + ')';
    AddCounter(info, *model);
    AddDate(info, *model);
    AddDatabase(info, *model, context);
    AddParser(info, *model);
    AddLink(info, *model);
  } else {
    // The backslashes keep the compiler from reading two question marks and a bracket as a
    // trigraph.
    d.TypeText = QStringLiteral("(?\?\?)");
  }
}

// Both the object and its model must exist, as neither is tested for null.
TObiektOpis DescribeObject(TThermalObject* object, int number, const TDescriptionContext& context) {
  TObiektOpis d;
  d.Object = object;
  d.Number = number;
  d.Name = object->ObjectName();
  IThObjectModel* model = object->ObiektModel();
  // A picture has no text to show, so its file name stands as the value.
  if (auto* picture = ModelAs<IObModelBitmapPicture>(model))
    d.Value = picture->GetBitmapFilename();
  else
    d.Value = object->GetText();
  d.Hidden = model->GetInvisible();
  d.Ask = model->GetAsk();
  // Comes after Object is set, since DescribeKind finds the model through it.
  DescribeKind(d, context);
  return d;
}
