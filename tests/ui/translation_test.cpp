// The Chinese build: its catalogue loaded, the pages speak Chinese.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <memory>
#include <optional>
#include <ostream>

#include "canpage.h"
#include "chinesecatalogue.h"
#include "chinesetranslation.h"
#include "hexedit.h"
#include "messageboxes.h"
#include "pagetesting.h"
#include "serialpage.h"
#include "tranpage.h"

namespace corvane {
namespace {

using ChineseTranslationTest = test::ChineseCatalogueTest;

// In the Chinese build, the caption and each combo box's item texts are compared in full and in
// order. The labels also carry their accelerator in the bracketed form "(&M)" after the text.
TEST_F(ChineseTranslationTest, ConversionPage) {
  PageHarness<CTranPage> h(Build::Chinese);
  EXPECT_EQ(QStringLiteral("转换参数"), h.page->Caption());
  EXPECT_EQ(QStringList({"透明转换", "透明带标识转换", "MODBUS转换"}),
            Items(h.Get<QComboBox>("modeList")));
  EXPECT_EQ(QStringList({"双向", "仅 串口 → CAN", "仅 串口 ← CAN"}),
            Items(h.Get<QComboBox>("directionList")));
  EXPECT_EQ(QStringLiteral("转换"), h.Get<QLabel>("conversionLabel").text());
  EXPECT_EQ(QStringLiteral("转换模式(&M):"), h.Get<QLabel>("modeLabel").text());
  EXPECT_EQ(QStringLiteral("允许CAN帧ID转发到串行帧中"), h.Get<QCheckBox>("frameIdCheck").text());
  EXPECT_EQ(QStringLiteral("个字符的时间"), h.Get<QLabel>("charactersLabel").text());
}

TEST_F(ChineseTranslationTest, SerialPage) {
  PageHarness<CSerialPage> h(Build::Chinese);
  EXPECT_EQ(QStringLiteral("串口参数"), h.page->Caption());
  EXPECT_EQ(QStringList({"无校验", "偶校验", "奇校验", "2停止位"}),
            Items(h.Get<QComboBox>("parityList")));
  EXPECT_EQ(QStringList({"Xon/Xoff", "硬件", "无"}), Items(h.Get<QComboBox>("flowCtrlList")));
  // Only index 9 is checked. The baud-rate entries are plain numbers and read the same in both
  // languages.
  EXPECT_EQ(QStringLiteral("115200"), h.Get<QComboBox>("baudRateList").itemText(9));
  EXPECT_EQ(QStringLiteral("波特率(&U):"), h.Get<QLabel>("baudRateLabel").text());
  EXPECT_EQ(QStringLiteral("常规"), h.Get<QLabel>("generalLabel").text());
}

TEST_F(ChineseTranslationTest, CanPage) {
  PageHarness<CCanPage> h(Build::Chinese);
  EXPECT_EQ(QStringLiteral("CAN参数"), h.page->Caption());
  const QStringList bitRates = Items(h.Get<QComboBox>("baudRateList"));
  // The first bit-rate entry is the translated Custom choice, and the last is the fastest preset.
  EXPECT_EQ(QStringLiteral("自定义"), bitRates.front());
  EXPECT_EQ(QStringLiteral("1000 K"), bitRates.back());
  EXPECT_EQ(QStringList({"标准帧", "扩展帧"}), Items(h.Get<QComboBox>("frameTypeList")));
  EXPECT_EQ(QStringList({"双滤波", "单滤波"}), Items(h.Get<QComboBox>("filterModeList")));
  EXPECT_EQ(QStringLiteral("自定义屏蔽码"), h.Get<QCheckBox>("customMaskCheck").text());
  EXPECT_EQ(QStringLiteral("接收过滤模式(&F):"), h.Get<QLabel>("filterModeLabel").text());
  // This label keeps its accelerator inline. Unlike the other Chinese labels, it does not use a
  // bracketed suffix.
  EXPECT_EQ(QStringLiteral("&BTR0/1:"), h.Get<QLabel>("btrLabel").text());
}

// The translations a build's start-up installs, taken off again at the end.
class BuildTranslations {
 public:
  // QCoreApplication must already exist, because the translators are installed on the running
  // instance.
  BuildTranslations(Build build, const QString& qtFolder) {
    InstallBuildTranslations(*QCoreApplication::instance(), build, qtFolder);
  }
  // Takes off and deletes every QTranslator found among the application's children, whichever code
  // installed it. This way no catalogue carries over into the next case.
  ~BuildTranslations() {
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
};

// Shows a real result box and reads its button before closing it.
QString ButtonOfResultBox() {
  QString button;
  // The zero-delay timer fires inside the modal loop that Show runs. The lambda therefore reads
  // the Ok button's text and accepts the box before Show returns, and `button` is filled by the
  // time it is returned. If the box has no Ok button, `button` stays empty.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) button = ok->text();
      box->accept();
    }
  });
  QtMessageBoxes boxes;
  boxes.Show(QStringLiteral("Configration"), QStringLiteral("Communication Error!"),
             MessageIcon::None);
  return button;
}

// One parameter set per build and catalogue situation. `name` becomes the test's name, and
// `qtFolderThere` chooses between the real Qt translations folder and a path that does not exist.
struct CatalogueCase {
  const char* name;
  Build build;
  bool qtFolderThere;
  const char* button;   // of the result box
  const char* undo;     // the hex field's first menu entry
  const char* caption;  // the program's own text
};

class QtCatalogueTest : public testing::TestWithParam<CatalogueCase> {};

TEST_P(QtCatalogueTest, ResultBoxAndMenusSpeakTheBuildsLanguage) {
  const CatalogueCase& c = GetParam();
  // A Chinese desktop changes nothing for the English build.
  const QLocale before;
  // The locale is set to Chinese for every case. The English case then shows that the build, not
  // the desktop locale, decides the language.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  // Installing says nothing, whether or not Qt's catalogue is there.
  static QStringList messages;
  messages.clear();
  // The handler is swapped in only around the install and restored before any assertion runs. As a
  // result, only messages from installing are collected.
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
  // Kept in an optional so the translators can be removed by `reset()` at the end, before the
  // default locale is restored.
  std::optional<BuildTranslations> translations;
  translations.emplace(
      c.build, c.qtFolderThere ? QtTranslationsFolder() : QStringLiteral("/nonexistent/qt6"));
  qInstallMessageHandler(previous);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

  EXPECT_EQ(QString::fromUtf8(c.button), ButtonOfResultBox());
  CHexEdit field;
  const std::unique_ptr<QMenu> menu(field.CreateContextMenu());
  // Menu entry texts may carry a tab followed by more text, such as a shortcut. Only the part
  // before the first tab is compared.
  EXPECT_EQ(QString::fromUtf8(c.undo),
            menu->actions().front()->text().section(QLatin1Char('\t'), 0, 0));
  // The program's own catalogue answers in Chinese even when Qt's catalogue is missing, as the
  // third case expects.
  EXPECT_EQ(QString::fromUtf8(c.caption),
            QCoreApplication::translate("corvane::CCORVANESheet", "Configration"));
  translations.reset();
  QLocale::setDefault(before);
}

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const CatalogueCase& c, std::ostream* os) {
  *os << c.name;
}

// gtest requires test names built from letters, digits and underscores, so each case's `name`
// field must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Builds, QtCatalogueTest,
    testing::Values(CatalogueCase{"English", Build::English, true, "OK", "&Undo", "Configration"},
                    CatalogueCase{"Chinese", Build::Chinese, true, "确定", "撤消(&U)", "配置"},
                    // Without Qt's catalogue Qt's texts stay English, silently.
                    CatalogueCase{"ChineseWithoutQtCatalogue", Build::Chinese, false, "OK", "&Undo",
                                  "配置"}),
    [](const testing::TestParamInfo<CatalogueCase>& info) { return std::string(info.param.name); });

// A title bar holds the caption beside its buttons: the box leaves room for
// the caption in the bold title font and four buttons twice the font's
// height, whatever its message.
TEST(ResultBoxTest, IsWideEnoughForItsWholeCaption) {
  // Two captions times three texts gives six boxes. Even the short text "OK" must leave the box
  // wide enough for the caption.
  for (const char* caption : {"Configration", "配置"}) {
    for (const char* text : {"Communication Error!", "通信出错！", "OK"}) {
      int width = 0;
      // Records the box's width and then closes it. If no modal widget is up, `width` stays 0 and
      // the check fails.
      QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
          width = box->width();
          box->close();
        }
      });
      QtMessageBoxes().Show(QString::fromUtf8(caption), QString::fromUtf8(text), MessageIcon::None);
      // QApplication::font with a class name gives the font Qt uses for that widget class. It is
      // made bold here to match the title.
      QFont font = QApplication::font("QMdiSubWindowTitleBar");
      font.setBold(true);
      const QFontMetrics title(font);
      // Four buttons, each twice the font's height, take eight heights. For example, with a
      // 16-pixel height the box needs the caption's advance plus 128 pixels.
      EXPECT_GE(width, title.horizontalAdvance(QString::fromUtf8(caption)) + 8 * title.height())
          << caption << " / " << text;
    }
  }
}

// The English direction items must contain the Unicode arrows U+2192 and U+2190.
TEST(EnglishTextTest, DirectionArrowsAreUnicode) {
  PageHarness<CTranPage> h(Build::English);
  EXPECT_EQ(QStringList({"Dual Direction", QStringLiteral("Serial \u2192 CAN"),
                         QStringLiteral("Serial \u2190 CAN")}),
            Items(h.Get<QComboBox>("directionList")));
  EXPECT_EQ(QStringLiteral("Conversion"), h.page->Caption());
}

}  // namespace
}  // namespace corvane
