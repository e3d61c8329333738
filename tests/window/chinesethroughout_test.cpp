// The Chinese build in Chinese where Qt or the protocol library would have
// spoken English: the bit-rate tooltips, the file dialog's columns (Qt's
// own dialog, with Qt's catalogue) and the program's --help.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include "childprocess.h"
#include "windowtesting.h"

namespace corvane::test {
namespace {

class ChineseThroughoutTest : public WindowFixture {};

TEST_F(ChineseThroughoutTest, BitRateToolTips) {
  Open(Build::Chinese);
  QComboBox& rates = List(sheet->CanPage(), "baudRateList");
  // The factory registers 00 14.
  EXPECT_EQ(Field(sheet->CanPage(), "btr0Edit").toolTip(),
            QStringLiteral("1000 kbit/s，采样点 75.0 %"));
  EXPECT_EQ(rates.itemData(8, Qt::ToolTipRole).toString(),
            QStringLiteral("125 kbit/s，采样点 87.5 %"));
}

TEST_F(ChineseThroughoutTest, TheFileDialogsColumnsAreQtsInTheBuildsLanguage) {
  // Qt's catalogue as the Chinese build loads it at start; scripts/setup.sh
  // installs it (qt6-translations-l10n).
  const std::unique_ptr<QTranslator, void (*)(QTranslator*)> qt(
      InstallQtChineseTranslation(*QCoreApplication::instance(), QtTranslationsFolder()),
      [](QTranslator* t) {
        if (!t) return;
        QCoreApplication::removeTranslator(t);
        delete t;
      });
  ASSERT_NE(qt, nullptr) << "Qt's Chinese catalogue is missing from "
                         << QtTranslationsFolder().toStdString();
  Open(Build::Chinese);
  const QtFileDialogs chinese(QtFileDialogs::Kind::QtsOwn);
  const std::unique_ptr<QFileDialog> dialog = chinese.Make(FileChoice::Open, dir.path(), nullptr);
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  auto* tree = dialog->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  QStringList columns;
  for (int i = 0; i < tree->model()->columnCount(); ++i)
    columns << tree->model()->headerData(i, Qt::Horizontal).toString();
  EXPECT_EQ(columns, (QStringList{QStringLiteral("名称"), QStringLiteral("体积"),
                                  QStringLiteral("类型"), QStringLiteral("修改日期")}));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("打开配置"));
  // The English build leaves the choice to the desktop.
  const QtFileDialogs english(QtFileDialogs::Kind::Desktops);
  EXPECT_FALSE(english.Make(FileChoice::Save, dir.path(), nullptr)
                   ->testOption(QFileDialog::DontUseNativeDialog));
}

TEST(ProgramHelp, EachBuildInItsLanguage) {
  const ChildRun english = RunChild({CORVANE_PATH, "--help"}, {}, std::chrono::seconds(30));
  EXPECT_EQ(english.status, 0);
  EXPECT_TRUE(
      english.out.starts_with(std::string("Usage: ") + CORVANE_PATH + " [--version] [--help]\n"))
      << english.out;
  const ChildRun chinese = RunChild({CORVANE_ZH_PATH, "--help"}, {}, std::chrono::seconds(30));
  EXPECT_EQ(chinese.status, 0);
  EXPECT_TRUE(chinese.out.starts_with(std::string("用法：") + CORVANE_ZH_PATH)) << chinese.out;
  EXPECT_NE(chinese.out.find("通过串口配置 TORVIK"), std::string::npos) << chinese.out;
  EXPECT_EQ(chinese.out.find("Sets up"), std::string::npos) << chinese.out;
}

}  // namespace
}  // namespace corvane::test
