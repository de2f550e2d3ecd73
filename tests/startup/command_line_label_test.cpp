// A label named on the command line opens in the main window; a damaged one shows its error
// and opens nothing.
#include <QDir>
#include <gtest/gtest.h>

#include "designer/mdi_child.h"
#include "designer/support/designer_test_env.h"
#include "startup/startup.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

TEST(CommandLineLabel, OpensTheLabelOfTheFirstArgument) {
  TDesignerUnderTest designer;
  const QString file = TestEnv::Fixture("labels/drawn.xml");
  EXPECT_TRUE(OpenCommandLineLabel(*designer.MainForm, CommandLineFirstLook({file}, ';')));
  ASSERT_EQ(designer.MainForm->LabelWindows().size(), 1);
  EXPECT_EQ(designer.MainForm->ActiveLabel()->Name(), file);
  // No argument and a print record open nothing.
  EXPECT_FALSE(OpenCommandLineLabel(*designer.MainForm, CommandLineFirstLook({}, ';')));
  EXPECT_FALSE(OpenCommandLineLabel(*designer.MainForm, CommandLineFirstLook({file + ";D;1"}, ';')));
  EXPECT_EQ(designer.MainForm->LabelWindows().size(), 1);
}

TEST(CommandLineLabel, ADamagedLabelShowsItsErrorOpensNoWindowAndWritesNothing) {
  const QString folder = TestEnv::FreshFolder("command_line_damaged");
  const QByteArray vlx = ReadAll(TestEnv::Fixture("labels/full.vlx"));
  const QMap<QString, QByteArray> files = {{"cut.vlx", vlx.left(vlx.size() - 40)},
                                           {"broken.xml", "<?xml version=\"1.0\"?><Verolant><Comp"},
                                           {"empty.vlx", QByteArray()}};
  for (auto it = files.cbegin(); it != files.cend(); ++it) WriteAll(folder + "/" + it.key(), it.value());
  TDesignerUnderTest designer;
  for (const QString& name : files.keys() + QStringList{"missing.vlx"}) {
    designer.Dialogs->Errors.clear();
    EXPECT_FALSE(OpenCommandLineLabel(*designer.MainForm, CommandLineFirstLook({folder + "/" + name}, ';')));
    EXPECT_EQ(designer.Dialogs->Errors.size(), 1) << name.toStdString();
    EXPECT_TRUE(designer.MainForm->LabelWindows().isEmpty()) << name.toStdString();
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), files.size());
  for (auto it = files.cbegin(); it != files.cend(); ++it) EXPECT_EQ(ReadAll(folder + "/" + it.key()), it.value());
}

}  // namespace
