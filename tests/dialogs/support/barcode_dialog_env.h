#pragma once
// A label window with the drawn fixture (a Code 128, an EAN-13, a QR Code, a Data Matrix and a
// PDF417 among texts and shapes) on a 200-dpi ZPL II printer, its object dialogs registered,
// and the barcode dialog driven from a timer while the window runs it. Header-only.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/barcode_setup_dialog.h"
#include "dialogs/object_setup_openers.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "dialog_test_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"

// Runs command and, once the first modal dialog of type Dialog is up, act on it.
template <typename Dialog>
bool WithModal(const std::function<void()>& command, const std::function<void(Dialog&)>& act) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    seen = true;
    act(*dialog);
  });
  command();
  return seen;
}

// Shows a form modally and lets act answer it; true when it ended with OK.
template <typename Form>
bool Answer(Form& form, const std::function<void(Form&)>& act) {
  QTimer::singleShot(0, [&] { act(form); });
  return form.exec() == QDialog::Accepted;
}

// Presses the form's OK button as a user does.
inline void Ok(QDialog& form) { Click(form.findChild<QPushButton*>("OKBtn")); }

struct TBarcodeDialogEnv {
  TScriptedBoxes Boxes;
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;
  QString Port;  // the file the printer writes to
  TZebraPrinter* Driver = nullptr;

  explicit TBarcodeDialogEnv(const QString& file = TestEnv::Fixture("labels/drawn.xml"),
                             const QString& portFolder = QStringLiteral("barcode_dialog_port")) {
    RegisterObjectSetupDialogs(*Designer.Dialogs);
    EXPECT_TRUE(Designer.MainForm->OpenLabel(file));
    Window = Designer.MainForm->ActiveLabel();
    TThermalLabel& label = Window->ThermalLabel();
    label.FPrinter = pmZeb105SL200;
    Port = TestEnv::FreshFolder(portFolder) + "/job.prn";
    auto owned = std::make_unique<TZebraPrinter>(Port, &label);
    owned->SetModel(pmZeb105SL200);
    Driver = owned.get();
    label.SetThPrinter(std::move(owned));
  }

  TThermalObject* Object(const QString& name) const { return Window->GetObject(name); }
  IObModelBarCode* Barcode(const QString& name) const { return ModelAs<IObModelBarCode>(Object(name)->ObiektModel()); }

  // The barcode's dialog from the label window; act drives it (and closes it).
  void Edit(const QString& name, const std::function<void(TBarCodeSetupDlg&)>& act) {
    TThermalObject* object = Object(name);
    ASSERT_NE(object, nullptr) << name.toStdString();
    EXPECT_TRUE(WithModal<TBarCodeSetupDlg>([&] { Window->RunObjectSetup(object); }, act)) << name.toStdString();
  }
};

// Chooses the item of a list as a user does (the activation handler runs).
inline void Choose(QComboBox* list, int index) {
  ASSERT_GE(index, 0) << list->objectName().toStdString();
  list->setCurrentIndex(index);
  emit list->activated(index);
}

inline void ChooseText(QComboBox* list, const QString& text) { Choose(list, list->findText(text)); }

inline void ChooseKind(TBarCodeSetupDlg& dialog, TBarcodes kind) {
  Choose(dialog.KindCBox, dialog.KindCBox->findData(static_cast<int>(kind)));
}

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
