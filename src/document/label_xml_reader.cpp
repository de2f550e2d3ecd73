/*
 * Fills a new label document from a parsed XML tree. PerformLoadXML first sorts the root's
 * children into name-to-text tables, then reads the settings in the order of the settings table,
 * not of the file, and last the objects. One TLoadContext runs through the load and gathers the
 * version, the warnings and the count of objects left out. An object that cannot be made or read
 * is kept as raw XML at its place, whereas a Type that is no number stops the load with an
 * exception.
 */
#include "document/label_xml_reader.h"

#include "app/base64_lines.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "base/text_numbers.h"
#include "document/label_settings_table.h"
#include "document/pictures_left_out.h"
#include "document/thermal_label.h"
#include "model/load_context.h"
#include "model/obiekt_model_fabryka.h"
#include "model/record_limits.h"
#include "base/ansi_codec.h"
#include "printers/printer_models.h"

#include <QFileInfo>
#include <algorithm>

namespace {
QString NodeText(pugi::xml_node node) { return QString::fromUtf8(node.child_value()); }

// PerformLoadXML keeps these names out of its table of texts; ReadXmlOffsets hands the root itself
// to the offsets it loads.
bool IsOffsetElement(const QString& name) {
  static const QStringList names{"PrintOutOffset", "ColumnOffset",  "CutterOffsetExt", "PeelerOffset",
                                 "TearOffOffset",  "NoAddOnOffset", "RewinderOffset",  "ApplicatorOffset"};
  return names.contains(name);
}

// One setting from its element, when the element is there; an enumeration is checked
// against its range also when it is missing.
void ReadXmlSetting(TThermalLabelSettings& s, const TLabelSetting& row, const TLabelXmlTable& t,
                    QStringList& warnings) {
  const char* name = row.Element;
  // Starting from the present value means that a missing element leaves the setting as the new
  // document had it.
  TSettingValue value = row.Field.Get(s);
  switch (row.Type) {
    case svBool: {
      bool field = std::get<bool>(value);
      t.Bool(name, field, row.Default != 0);
      value = field;
      break;
    }
    case svInt: {
      int field = std::get<int>(value);
      t.Int(name, field, row.Default);
      // The bounds are applied to the present value too when the element is missing.
      value = BoundedSetting(row, field, name, warnings);
      break;
    }
    case svEnum: {
      int field = std::get<int>(value);
      t.Enum(name, field, row.Min, row.Max, row.Default, warnings);
      value = field;
      break;
    }
    case svReal: {
      double field = std::get<double>(value);
      t.Real(name, field);
      value = BoundedSetting(row, field, name, warnings);
      break;
    }
    case svText: {
      QString field = std::get<QString>(value);
      t.Str(name, field);
      value = field;
      break;
    }
    case svLines:
      // The control characters of the stored text are changed here: each line feed becomes CR LF,
      // so "a\nb" is held as "a\r\nb".
      if (t.Has(name)) value = t.Text(name).replace(u'\n', QStringLiteral("\r\n"));
      break;
    case svAnsiBase64:
      if (t.Has(name)) value = FromAnsiBase64(t.Text(name));
      break;
  }
  row.Field.Set(s, value);
}

// The settings of a group that XML holds; a marked row calls special(row) instead.
template <typename Special>
void ReadGroup(TThermalLabelSettings& s, TSettingGroup group, const TLabelXmlTable& t, QStringList& warnings,
               Special special) {
  // Rows are handled in table order, so a special row acts after the settings above it are in
  // place and before those below it.
  for (const TLabelSetting& row : LabelSettings()) {
    if (row.Group != group) continue;
    if (row.Special == spcOffsets || row.Special == spcPrinterName)
      special(row);
    else if (row.Xml != xuNone)
      ReadXmlSetting(s, row, t, warnings);
  }
}

// For groups without special handling: a marked row is passed over, not read as a plain setting.
void ReadGroup(TThermalLabelSettings& s, TSettingGroup group, const TLabelXmlTable& t, QStringList& warnings) {
  ReadGroup(s, group, t, warnings, [](const TLabelSetting&) {});
}

// OffsetY (the print-out offset of files without offset elements), the offset elements and
// the add-on in use.
void ReadXmlOffsets(TThermalLabel& l, const TLabelXmlTable& t, pugi::xml_node root, QStringList& warnings) {
  t.Int("OffsetY", l.FOffsetY, 0);
  l.PrintOutOffset().LoadXML(root);
  l.ColumnOffset().LoadXML(root);
  l.CutterOffset().LoadXML(root);
  l.PeelerOffset().LoadXML(root);
  l.TearOffOffset().LoadXML(root);
  l.ApplicatorOffset().LoadXML(root);
  // The file's offsets are both the working ones and the label's own, so the copies are taken
  // before an add-on is made active.
  l.PrintOutOffsetFromLabel().Assign(l.PrintOutOffset());
  l.ColumnOffsetFromLabel().Assign(l.ColumnOffset());
  l.CutterOffsetFromLabel().Assign(l.CutterOffset());
  l.PeelerOffsetFromLabel().Assign(l.PeelerOffset());
  l.TearOffOffsetFromLabel().Assign(l.TearOffOffset());
  l.ApplicatorOffsetFromLabel().Assign(l.ApplicatorOffset());
  TAddOns addOn = addNone;  // a missing AddOn means no add-on
  t.Enum("AddOn", addOn, 0, 5, 0, warnings);
  // The add-on is remembered as the label's own after the range check, so a value such as 9 is
  // stored as 0, with a warning.
  l.FAddOnFromLabel = addOn;
  l.SetActivePrinterOffset(addOn);
}

// The printer is bound as soon as its model, port and name are known, before the settings
// that follow them.
void BindPrinter(TThermalLabel& l, const TLabelXmlTable& t, QStringList& warnings) {
  // The warnings list goes along, so whatever the binding reports is shown with the other warnings
  // at the end of the load.
  l.FPrinterName = t.Text("PrinterName");
  l.SaveToErrorLog(QStringLiteral("Label: PerformLoad SetPrinterAndPort"));
  l.SetPrinterAndPort(l.FPrinterName, l.FOldPrinterModel, &warnings);
}

void ReadBackground(TThermalLabel& l, const TLabelXmlTable& t, QStringList& warnings) {
  // The group comes first because it sets FBackgroundSaveInLabel and FBackgroundFileName, which
  // decide where the picture is taken from.
  ReadGroup(l, sgBackground, t, warnings);
  if (l.FBackgroundSaveInLabel) {
    l.SaveToErrorLog(QStringLiteral("Label: PerformLoad background"));
    const QString kind = t.Text("BackGndImgType");
    if (!kind.isEmpty()) {
      const QStringList lines = t.Text("BackGndImage").split(u'\n');
      TBackgroundPicture picture;
      // The picture is loaded into a local object first, so data that cannot be decoded leaves the
      // label's background as it was.
      if (picture.LoadFromBytes(DecodeLinesToBytes(lines), kind)) l.FBackgroundImage = picture;
    }
  } else if (!l.FBackgroundFileName.isEmpty() && QFileInfo(l.FBackgroundFileName).isFile()) {
    TBackgroundPicture picture;
    if (picture.LoadFromFile(l.FBackgroundFileName)) l.FBackgroundImage = picture;
  }
}

void ReadSaveToLog(TThermalLabel& l, const TLabelXmlTable& t, pugi::xml_node elements, QStringList& warnings) {
  TSaveToLogSettings& s = l.FSaveToLogSettings;
  // The group has to be read before the check below, which looks at FSaveToLogEnabled.
  ReadGroup(l, sgSaveToLog, t, warnings);
  // Files older than the database log logged to text only.
  if (!t.Has("LogToTextFile") && s.FSaveToLogEnabled) s.FLogToTextEnabled = true;
  // When the label has no SaveToLog or no Elements, the node is empty and the loop does not run.
  for (pugi::xml_node element : elements.children("Element")) {
    const TLabelXmlTable e(element);
    TSaveToLogElement item;
    e.Int("ID", item.ID, 0);
    e.Str("Format", item.Format);
    e.Str("FieldName", item.FieldName);
    s.FSaveToLogList.push_back(item);
  }
}

// Keeps a Component this program cannot make as it stands, in its place among the objects,
// with a warning that names it (and why, when a reason is known).
void KeepComponent(TThermalLabel& l, pugi::xml_node node, const QString& type, TLoadContext& load,
                   const QString& reason = QString()) {
  TKeptComponents& kept = l.KeptComponents();
  // The place is the number of objects made so far: a component met after three loaded objects is
  // kept at position 3. A refused model must therefore be taken out of the document before this
  // call.
  kept.Add(node, type, l.ObjectCount());
  QString warning = FillPlaceholders(GetLangText("strObjectKeptUnchanged"), {kept.Description(kept.Count() - 1)});
  if (!reason.isEmpty()) warning += QStringLiteral(" (") + reason + u')';
  load.Warnings << warning;
  // PerformLoadXML adds this count to the pictures that did not load.
  ++load.ObjectsLeftOut;
}

// Makes one object by its stored type and lets it read itself. A kind this program cannot
// make, and an object its reader refuses, is kept unread, so the rest of the label opens
// and a save loses nothing.
void LoadObject(TThermalLabel& l, int type, const QString& typeText, pugi::xml_node node, TLoadContext& load) {
  if (type == otBitmapPicture) l.SaveToErrorLog(QStringLiteral("Label: LoadObject begin"));
  std::unique_ptr<IThObjectModel> made;
  try {
    // Only EMyException is taken as a kind that cannot be made; another exception from the factory
    // leaves the load.
    made = TObiektModelFabryka::ObModelFactory(type, TModelCreateArgs{&l, QString(), false});
  } catch (const EMyException&) {
    // A kind this build leaves out: the warning names the type already.
    return KeepComponent(l, node, typeText, load);
  }
  if (!made) return KeepComponent(l, node, typeText, load);
  // The model joins the document before it reads itself. The document then owns it, and the raw
  // pointer serves to take it out again if reading fails.
  IThObjectModel* model = l.AddModel(std::move(made));
  bool ok = false;
  QString reason;
  try {
    // A reader can refuse by returning false, which gives a warning without a reason, or by
    // throwing, which adds the exception's text.
    ok = model->LoadXML(node, load);
  } catch (const std::exception& e) {
    reason = QString::fromUtf8(e.what());
  }
  if (!ok) {
    // Removing the half-read model first brings ObjectCount back, so the kept component gets the
    // position the object would have had.
    l.TakeModel(model);
    KeepComponent(l, node, typeText, load, reason);
  }
  if (type == otBitmapPicture) l.SaveToErrorLog(QStringLiteral("Label: LoadObject end"));
}

void ReadComponents(TThermalLabel& l, pugi::xml_node components, TLoadContext& load) {
  for (pugi::xml_node component : components.children("Component")) {
    pugi::xml_node typeNode = component.child("Type");
    // Without a Type there is nothing to give the factory, so the component is kept under an empty
    // type name.
    if (!typeNode) {
      KeepComponent(l, component, QString(), load);
      continue;
    }
    bool ok = false;
    const QString text = NodeText(typeNode).trimmed();
    const int type = text.toInt(&ok, 10);
    // Unlike an unknown number, text that is no number ends the whole load; the objects read
    // before it are already in the document by then.
    if (!ok)
      throw EMyException(GetLangText("strLabelObjectTypeInvalid") + QStringLiteral(" \"") + text.left(40) +
                         QStringLiteral("\""));
    LoadObject(l, type, text, component, load);
  }
}
}  // namespace

// NodeText takes the element's own text, so a child that holds only further elements is entered
// with an empty text, and Has still finds it.
TLabelXmlTable::TLabelXmlTable(pugi::xml_node node) {
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element) FValues.insert(QString::fromUtf8(child.name()), NodeText(child));
}

void TLabelXmlTable::Str(const char* name, QString& field) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it != FValues.constEnd()) field = *it;
}

// A missing element and an unreadable one differ: the first keeps the field, the second sets it to
// unreadable. A number too large for an int, such as 3000000000, counts as unreadable.
void TLabelXmlTable::Int(const char* name, int& field, int unreadable) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it == FValues.constEnd()) return;
  bool ok = false;
  const int value = it->trimmed().toInt(&ok, 10);
  field = ok ? value : unreadable;
}

// Returns whether the text could be read; on false the value is untouched. "TRUE" and "-1" give
// true, "0" gives false, and "yes" cannot be read.
bool TLabelXmlTable::ToBool(const QString& text, bool& value) {
  const QString t = text.trimmed();
  if (t.compare(u"true", Qt::CaseInsensitive) == 0) return value = true, true;
  if (t.compare(u"false", Qt::CaseInsensitive) == 0) return value = false, true;
  bool ok = false;
  const long long number = t.toLongLong(&ok, 10);
  if (ok) value = number != 0;
  return ok;
}

void TLabelXmlTable::Bool(const char* name, bool& field, bool unreadable) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it == FValues.constEnd()) return;
  if (!ToBool(*it, field)) field = unreadable;
}

void TLabelXmlTable::Real(const char* name, double& field) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it != FValues.constEnd()) field = StrToFloatAnySep(*it);
}

void TLabelXmlTable::AddWarning(QStringList& warnings, const char* name) {
  warnings << GetLangText("strChangedToDefaultValue") + u' ' + QLatin1String(name);
}

pugi::xml_node FindLabelRoot(const pugi::xml_document& doc) {
  for (pugi::xml_node node : doc.children())
    if (node.type() == pugi::node_element && std::string_view(node.name()) == "Verolant") return node;
  return pugi::xml_node();
}

void PerformLoadXML(TThermalLabel& l, pugi::xml_node root) {
  l.FLoaded = false;
  l.FModified = false;
  TLoadContext load;  // this file's version and warnings, handed to every object reader
  QStringList& warnings = load.Warnings;
  l.SaveToErrorLog(QStringLiteral("Label: PerformLoad begin"));
  l.SaveToErrorLog(QStringLiteral("Saved app version: ") + QString::fromUtf8(root.attribute("version").value()));

  TLabelXmlTable t, background, verifying, log;
  pugi::xml_node logElements;
  // This pass only collects. Reading waits until the tables are full, so the order of elements in
  // the file does not matter to the settings.
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    const QString name = QString::fromUtf8(child.name());
    if (IsOffsetElement(name) || name == u"Components") continue;
    if (name == u"ShowBackground") {
      background = TLabelXmlTable(child);
    } else if (name == u"BarcodeVerifyingSettings") {
      verifying = TLabelXmlTable(child);
    } else if (name == u"SaveToLog") {
      log = TLabelXmlTable(child);
      // The item list is kept as a node, because a table would let each Element replace the one
      // before it.
      logElements = child.child("Elements");
    } else {
      t.Insert(name, NodeText(child));
    }
  }

  t.Real("Version", load.Version);
  // Versions gate what the object readers take; one no program wrote would overflow the
  // gates, so the label is read as one of the format this program writes.
  if (!(load.Version >= 0 && load.Version <= 100)) {
    load.Version = l.FVersion;
    TLabelXmlTable::AddWarning(warnings, "Version");
  }
  l.FLoadedVersion = load.Version;
  // The version is settled before any group is read. Offsets and printer binding are the two
  // marked rows that reach this callback.
  ReadGroup(l, sgRoot, t, warnings, [&](const TLabelSetting& row) {
    if (row.Special == spcOffsets)
      ReadXmlOffsets(l, t, root, warnings);
    else
      BindPrinter(l, t, warnings);
  });
  // What the settings read decide for the scale, the pixel size and the bound driver.
  l.FWeightFirstTime = false;
  // The program's own setting replaces whatever count the label's settings gave, with 1 when the
  // ini file has no entry.
  if (const TMyIniFile* ini = l.GetIniFile())
    l.FWeighingConfig.FLabelsNumber = ini->ReadInteger("Scales", "LabelsNumber", 1);
  // Must come before the driver gets its copy below, or the driver would keep the dot sizes read
  // from the file.
  if (AveryEltronModels.Contains(l.FPrinter)) l.FHDotSize = l.FVDotSize = 1;
  // The driver was bound in the middle of the root group, so it is given the sizes again now that
  // the whole group is read.
  if (TThermalPrinter* driver = l.ThPrinter()) {
    driver->HDotSize = l.FHDotSize;
    driver->VDotSize = l.FVDotSize;
  }

  // A group whose element is missing gets an empty table: its fields keep their values, and their
  // range checks still run.
  ReadBackground(l, background, warnings);
  ReadSaveToLog(l, log, logElements, warnings);
  ReadGroup(l, sgVerifying, verifying, warnings);

  l.SaveToErrorLog(QStringLiteral("Label: PerformLoad components"));
  if (pugi::xml_node components = root.child("Components"))
    ReadComponents(l, components, load);
  else
    warnings << GetLangText("strLabelComponentsMissing");
  // Counts both the components kept unread and the pictures that did not load, so it is set only
  // after all objects are read.
  l.FObjectsLeftOut = load.ObjectsLeftOut + PicturesNotLoaded(l);

  if (!warnings.isEmpty()) l.FProcShowErrors(warnings);
}
