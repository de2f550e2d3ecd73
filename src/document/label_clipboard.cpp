/*
 * Carries object models between labels as XML text and pastes them. Text read from the clipboard
 * first becomes models in a TSelected, bound to a label but not in it; InsertPastedModels then
 * duplicates those into the label, so the container stays intact and can be pasted again. Names
 * are settled while inserting, and links between the pasted objects are rewritten only after all
 * of them are in.
 */
#include "document/label_clipboard.h"

#include "app/file_routines.h"
#include "app/language.h"
#include "app/string_list.h"
#include "document/label_xml_writer.h"
#include "document/thermal_label.h"
#include "model/load_context.h"
#include "model/obiekt_model_fabryka.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <pugixml.hpp>

namespace {
constexpr const char* ClipboardRoot = "VerolantClipboard";

// Collects the output of doc.save, which may arrive in several pieces, hence the append.
struct TClipboardTextWriter : pugi::xml_writer {
  QByteArray Bytes;
  void write(const void* data, size_t size) override { Bytes.append(static_cast<const char*>(data), qsizetype(size)); }
};

// The label's own objects are compared exactly, the kept ones without regard to case.
bool NameTaken(const TThermalLabel& label, const QString& name) {
  for (const auto& model : label.ThModels())
    if (model->GetObjectName() == name) return true;
  return label.KeptComponents().HasName(name);
}

// A source entry names an object, or a field of a GS1 barcode as "name.field".
QString RenamedSource(const QString& entry, const QHash<QString, QString>& renames) {
  // The whole entry is tried first, so an object whose own name holds a dot is found before the
  // entry is split.
  if (const auto it = renames.constFind(entry); it != renames.constEnd()) return *it;
  const int dot = entry.indexOf(u'.');
  // With "A" renamed to "B", "A.field" becomes "B.field": mid(dot) keeps the dot.
  if (dot > 0)
    if (const auto it = renames.constFind(entry.left(dot)); it != renames.constEnd()) return *it + entry.mid(dot);
  return entry;
}
}  // namespace

// Defined here because destroying the models needs the complete IThObjectModel, which the header
// only declares.
TSelected::~TSelected() = default;

void TSelected::Add(std::unique_ptr<IThObjectModel> model) {
  // Null is dropped, since the loops over FModels dereference without a check.
  if (model) FModels.push_back(std::move(model));
}

QString TSelected::CopyToClipboardAsText() const {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  pugi::xml_node root = doc.append_child(ClipboardRoot);
  root.append_attribute("version").set_value(ProgramVersionString().toUtf8().constData());
  root.append_attribute("type").set_value(LabelXmlTypeText);
  pugi::xml_node components = root.append_child("Components");
  for (const auto& model : FModels) model->SaveXML(components.append_child("Component"));
  TClipboardTextWriter writer;
  doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  return QString::fromUtf8(writer.Bytes);
}

void TSelected::GetFromClipboardTxt(const QString& text, TThermalLabel& label) {
  const QByteArray bytes = text.toUtf8();
  pugi::xml_document doc;
  // parse_ws_pcdata_single keeps text made only of blanks when it is an element's sole content;
  // the default parse would drop it.
  if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                       pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8))
    return;
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != ClipboardRoot) return;

  // Models gather here first, so an exception halfway leaves FModels as it was.
  std::vector<std::unique_ptr<IThObjectModel>> kept;
  try {
    for (pugi::xml_node component : root.child("Components").children("Component")) {
      bool ok = false;
      int type = QString::fromUtf8(component.child("Type").child_value()).trimmed().toInt(&ok, 10);
      if (!ok) type = 0;  // no Type, or no number: read as a rectangle as far as it goes
      std::unique_ptr<IThObjectModel> model;
      try {
        model = TObiektModelFabryka::ObModelFactory(type, TModelCreateArgs{&label, QString(), false});
      } catch (const std::exception&) {
        continue;  // a kind this build cannot make
      }
      if (!model) continue;
      TLoadContext scratch;  // written by this program; a paste shows no load warnings
      scratch.Version = label.FVersion;
      if (model->LoadXML(component, scratch)) kept.push_back(std::move(model));
    }
  } catch (const std::exception&) {
    return;  // the models read so far go with `kept`
  }
  for (auto& model : kept) FModels.push_back(std::move(model));
}

std::unique_ptr<IThObjectModel> CopyComponentModel(IThObjectModel& old, TCopyAction action, TThermalLabel& label) {
  std::unique_ptr<IThObjectModel> model =
      TObiektModelFabryka::ObModelFactory(old, TModelCreateArgs{&label, QString(), false});
  if (!model) return nullptr;
  if (action == caClone)
    model->Clone(old);
  else
    model->Duplicate(old);
  // Clone and Duplicate are left to decide the name for the other actions.
  if (action == caCopy || action == caCut) model->SetObjectName(old.GetObjectName());
  return model;
}

QString CreateObjectName(const TThermalLabel& label) {
  const QString prefix = GetLangText("strComponent") + u' ';
  // With 3 objects the first try is number 4; if that is taken, 5 follows. Starting at the count
  // usually avoids walking through the lower numbers.
  for (qsizetype n = label.ThModels().size() + 1;; ++n) {
    const QString name = prefix + QString::number(n);
    if (!NameTaken(label, name)) return name;
  }
}

std::vector<IThObjectModel*> InsertPastedModels(TThermalLabel& label, const TSelected& container) {
  std::vector<IThObjectModel*> inserted;
  QHash<QString, QString> renames;
  const QString placeholder = GetLangText("strComponent") + QStringLiteral(" 0");
  int d = 5;
  for (const auto& contained : container.Models()) {
    const QString name = contained->GetObjectName();
    // Once one name is not found, the shift stays 0 for all models after it. The bounds count in
    // tenths of a millimetre, so 5 is 0.5 mm.
    if (d == 5 && !label.GetModel(name)) d = 0;
    std::unique_ptr<IThObjectModel> model = CopyComponentModel(*contained, caDuplicate, label);
    if (!model) continue;
    model->SetBoundsMM(contained->GetLeftMM() + d, contained->GetTopMM() + d, contained->GetWidthMM(),
                       contained->GetHeightMM());
    QString newName = name;
    // Models inserted earlier in this loop are already in the label, so a name repeated within the
    // container is caught here too.
    if (name.isEmpty() || name == placeholder || NameTaken(label, name)) newName = CreateObjectName(label);
    model->SetObjectName(newName);
    if (newName != name && !name.isEmpty()) renames.insert(name, newName);
    // The label owns the model from here on; the returned pointer is used because model is now
    // empty.
    IThObjectModel* added = label.AddModel(std::move(model));
    label.SetObjectID(*added);
    inserted.push_back(added);
  }
  // Objects copied together keep their links to each other, also under new names.
  if (!renames.isEmpty()) {
    // A separate pass, because an object may link to one inserted after it, whose new name is not
    // known until the first loop ends.
    for (IThObjectModel* model : inserted) {
      TStringList& sources = model->Sources();
      for (int i = 0; i < sources.Count(); ++i) sources.Put(i, RenamedSource(sources[i], renames));
    }
  }
  label.FModified = true;
  // Must follow the renaming, so that links are checked against the final names.
  label.VerifySourcesAndClients();
  return inserted;
}

void SetClipboardText(const QString& text) {
  // The cast also fails for a plain QCoreApplication, which has no clipboard.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::clipboard()->setText(text);
}

QString ClipboardText() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QString();
  return QGuiApplication::clipboard()->text();
}
