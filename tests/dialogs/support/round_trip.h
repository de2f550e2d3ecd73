#pragma once
// What the round trips of the object dialogs share: a dialog opened by a command and acted on
// once it is up, a label saved in every format and opened again, and a saved .xml label read
// back by Python's XML parser. Header-only.

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

#include "app/my_application.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/support/designer_test_env.h"
#include "dialogs/object_setup_openers.h"
#include "support/test_env.h"
#include "support/python.h"

// The designer with the object dialogs registered, on the label labels/drawn.xml (a window
// of null when it did not open).
struct TDrawnLabelInDesigner {
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;
  TDrawnLabelInDesigner() {
    RegisterObjectSetupDialogs(*Designer.Dialogs);
    // The label names no printer, so it opens on the one chosen last, which a test before may
    // have changed: it opens on a fresh installation's, whose fonts the round trips choose.
    MyApplication()->LastPrinter = DefaultLastPrinter;
    if (Designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml"))) Window = Designer.MainForm->ActiveLabel();
  }
};

// Runs the command; the dialog it opens is handed to act once it is up.
template <typename Dialog>
void WithDialog(const std::function<void()>& command, const std::function<void(Dialog&)>& act) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) return;  // the test fails below; nothing to close
    seen = true;
    act(*dialog);
  });
  command();
  EXPECT_TRUE(seen) << Dialog::staticMetaObject.className();
}

// Saves the window's label as base + ".vlx", ".vlt" and ".xml" and opens each file again in
// a designer of its own, whose label window check is handed with the extension.
inline void SaveInEveryFormatAndReopen(
    TDesignerUnderTest& designer, TMDIChild& window, const QString& base,
    const std::function<void(TMDIChild& reopened, const QString& extension)>& check) {
  for (const auto& [filter, extension] : {std::pair{0, ".vlx"}, std::pair{1, ".vlt"}, std::pair{2, ".xml"}}) {
    SCOPED_TRACE(extension);
    const QString saved = base + extension;
    designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{saved, filter});
    window.LabelSaveAsClick(false);
    TDesignerUnderTest reopened;
    ASSERT_TRUE(reopened.MainForm->OpenLabel(saved));
    check(*reopened.MainForm->ActiveLabel(), QString::fromLatin1(extension));
  }
}

// The fields named of the component named name in a plain .xml label, as Python's XML parser
// reads them, joined by "|" ("-" for a field the component lacks); the parser's error when
// it fails.
inline QString SavedByPython(const QString& file, const QString& name, const QStringList& fields) {
  const QStringList arguments = QStringList{"-c",
                                            "import sys,xml.etree.ElementTree as E\n"
                                            "for c in E.parse(sys.argv[1]).getroot().iter('Component'):\n"
                                            "  if c.findtext('ObjectName')==sys.argv[2]:\n"
                                            "    print('|'.join(c.findtext(k) or '-' for k in sys.argv[3:]))\n",
                                            file, name} +
                                fields;
  QProcess python;
  python.start(TestEnv::Python(), arguments);
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0)
    return QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}
