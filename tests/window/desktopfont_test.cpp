// The window at the desktop's font and scale. A desktop sets its font
// through its platform theme; here qt6ct does, from a qt6ct.conf in a
// temporary XDG_CONFIG_HOME, and QT_SCALE_FACTOR sets the scale. Both are
// read once at start, so each font size and scale runs in a process of its
// own: this program again, as the child that builds both windows and
// checks that every control's text fits its geometry and that the banner
// and the icons are drawn at the screen's pixel density.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>

#include "accessibility.h"
#include "childprocess.h"
#include "chinesecatalogue.h"
#include "corvanesheet.h"
#include "devicebar.h"
#include "hexedit.h"
#include "icons.h"
#include "messageboxes.h"
#include "numberedit.h"
#include "parameterpage.h"
#include "profilestore.h"

namespace corvane::test {
namespace {

constexpr char kChildVariable[] = "CORVANE_FONT_CHECK_CHILD";

class NoBoxes final : public MessageBoxes {
 protected:
  void Present(const QString&, const QString& text, MessageIcon, QWidget*) override {
    std::printf("unexpected box: %s\n", qPrintable(text));
  }
  Answer PresentQuestion(const Question&, QWidget*) override { return Answer::Discard; }
};

QString Plain(const QString& text) {
  QString plain = text;
  plain.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return plain;
}

// The area a line edit draws its text in.
QRect TextArea(const QLineEdit& field) {
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.rect = field.rect();
  option.lineWidth = field.hasFrame()
                         ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
  return field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
}

// The widest text a field takes: its length limit filled with the widest
// hexadecimal digit in byte pairs, or the widest two-digit number.
QString WidestText(const QLineEdit& field) {
  const QFontMetrics metrics(field.font());
  QChar widest = QLatin1Char('0');
  const QString digits = qobject_cast<const CHexEdit*>(&field) ? QStringLiteral("0123456789ABCDEF")
                                                               : QStringLiteral("0123456789");
  for (const QChar digit : digits)
    if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest)) widest = digit;
  if (const auto* hex = qobject_cast<const CHexEdit*>(&field)) {
    QString text;
    for (int i = 0; i < hex->LengthLimit(); ++i) text += (i % 3 == 2) ? QLatin1Char(' ') : widest;
    return text;
  }
  return QString(2, widest);
}

// What does not fit, one line per control.
std::string CheckFit(QWidget& window) {
  std::ostringstream out;
  auto report = [&](const QWidget& w, const QString& what) {
    out << w.metaObject()->className() << " " << w.objectName().toStdString() << " \""
        << what.toStdString() << "\" " << w.width() << "x" << w.height() << "\n";
  };
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window) continue;
    const QFontMetrics metrics(w->font());
    if (!window.rect().contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size())) &&
        w->parentWidget() == &window)
      report(*w, QStringLiteral("outside the window"));
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty()) continue;
      const QRect area = label->contentsRect();
      if (label->wordWrap()) {
        if (label->heightForWidth(area.width()) > area.height()) report(*w, label->text());
      } else if (metrics.horizontalAdvance(Plain(label->text())) > area.width() ||
                 metrics.height() > area.height()) {
        report(*w, label->text());
      }
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      if (box->sizeHint().width() > box->width() || metrics.height() > box->height())
        report(*w, box->text());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
      if (metrics.horizontalAdvance(Plain(button->text())) + margin > button->width() ||
          metrics.height() > button->height())
        report(*w, button->text());
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      if (list->sizeHint().width() > list->width() || list->sizeHint().height() > list->height())
        report(*w, list->currentText());
    } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
      const QString text = WidestText(*field);
      const int cursor = field->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, field);
      constexpr int kLineEditMargin = 2;
      const QRect area = TextArea(*field);
      if (metrics.horizontalAdvance(text) + 2 * kLineEditMargin + cursor > area.width() ||
          metrics.height() > area.height())
        report(*w, text);
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (metrics.horizontalAdvance(Plain(tabs->tabText(i))) > tabs->tabRect(i).width())
          report(*w, tabs->tabText(i));
    }
  }
  return out.str();
}

// Where a label draws its text: from the left of its contents, at the top,
// as the pages align their labels.
QRect TextBox(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  const QRect contents = label.contentsRect();
  return {label.mapToParent(contents.topLeft()),
          QSize(metrics.horizontalAdvance(Plain(label.text())), metrics.height())};
}

// The least room between a label's text and a control beside it: a third
// of the font's average character width, and never under 2 pixels.
int MinimumGap(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabet = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return std::max(2, alphabet / 52 / 3);
}

// Every label whose text shares a row with a control, a picture or a rule
// beside it, with too little room between the two, one line each.
std::string CheckLabelGaps(QWidget& window) {
  std::ostringstream out;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty() || label->wordWrap() || !label->parentWidget()) continue;
    const QRect text = TextBox(*label);
    const int least = MinimumGap(label->font());
    for (QWidget* other :
         label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const auto* otherLabel = qobject_cast<QLabel*>(other);
      if (other == label || (otherLabel && !otherLabel->text().isEmpty())) continue;
      const QRect box = other->geometry();
      if (box.bottom() < text.top() || box.top() > text.bottom()) continue;
      const int gap =
          box.left() > text.left() ? box.left() - text.right() - 1 : text.left() - box.right() - 1;
      if (gap < least) {
        out << "label " << label->objectName().toStdString() << " \""
            << Plain(label->text()).toStdString() << "\" " << gap << " px from "
            << other->metaObject()->className() << " " << other->objectName().toStdString()
            << " (at least " << least << ")\n";
      }
    }
  }
  return out.str();
}

// Where a closed list draws its current text's baseline, in its parent:
// centred in the list's edit field.
int ListBaseline(const QComboBox& list) {
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.currentText = list.currentText();
  const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, &list);
  const QFontMetrics metrics(list.font());
  return list.y() + field.top() + (field.height() - metrics.height()) / 2 + metrics.ascent();
}

// Where a line edit draws its text's baseline, in its parent: centred in
// its text area less the pixel Qt keeps above and below.
int FieldBaseline(const QLineEdit& field) {
  const QRect area = TextArea(field).marginsRemoved(field.textMargins()).adjusted(0, 1, 0, -1);
  const QFontMetrics metrics(field.font());
  return field.y() + area.top() + (area.height() - metrics.height() + 1) / 2 + metrics.ascent();
}

// Every label beside a list or an entry field whose text does not stand on
// the baseline of the nearest one on its row.
std::string CheckBaselines(QWidget& window) {
  std::ostringstream out;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty() || label->wordWrap() || !label->parentWidget()) continue;
    const QRect text = TextBox(*label);
    const QWidget* nearest = nullptr;
    int nearestBaseline = 0;
    int distance = std::numeric_limits<int>::max();
    for (QWidget* other :
         label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      int baseline = 0;
      if (const auto* list = qobject_cast<QComboBox*>(other))
        baseline = ListBaseline(*list);
      else if (const auto* field = qobject_cast<QLineEdit*>(other))
        baseline = FieldBaseline(*field);
      else
        continue;
      const QRect box = other->geometry();
      if (box.bottom() < text.top() || box.top() > text.bottom()) continue;
      const int apart = std::max(box.left() - text.right(), text.left() - box.right());
      if (apart < distance) {
        distance = apart;
        nearest = other;
        nearestBaseline = baseline;
      }
    }
    if (!nearest) continue;
    const int off = text.top() + QFontMetrics(label->font()).ascent() - nearestBaseline;
    if (std::abs(off) > 1) {
      out << "label " << label->objectName().toStdString() << " \""
          << Plain(label->text()).toStdString() << "\" stands " << off
          << " px below the baseline of " << nearest->objectName().toStdString() << "\n";
    }
  }
  return out.str();
}

// Every etched rule of the pages that stops short of the page's right
// margin, which mirrors the left one (the page's icon); the templates end
// their rules between 7 and 9 dialog units from the edge, 6 from the left.
std::string CheckRules(CCORVANESheet& sheet) {
  std::ostringstream out;
  QTabWidget& tabs = sheet.Tabs();
  for (int tab = 0; tab < tabs.count(); ++tab) {
    // A page has the tab's size only while it is on show.
    tabs.setCurrentIndex(tab);
    QApplication::processEvents();
    QWidget* page = tabs.currentWidget();
    const QLabel* icon = page->findChild<QLabel*>(QStringLiteral("pageIcon"));
    if (!icon) continue;
    const int margin = icon->x() * 3 / 2 + 1;
    for (QFrame* rule : page->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
      if (rule->frameShape() != QFrame::HLine) continue;
      const int shortBy = page->width() - (rule->geometry().right() + 1);
      if (shortBy > margin || shortBy < 0) {
        out << "rule at y " << rule->y() << " on " << page->metaObject()->className() << " ends "
            << shortBy << " px from the page's edge " << page->width() << " (margin " << margin
            << ")\n";
      }
    }
  }
  return out.str();
}

// The pictures drawn at the window's pixel density, none enlarged.
std::string CheckPictures(CCORVANESheet& sheet) {
  std::ostringstream out;
  const qreal ratio = sheet.devicePixelRatioF();
  const QLabel& banner = sheet.DeviceBar().Banner();
  const QPixmap picture = banner.pixmap();
  if (picture.devicePixelRatio() != ratio ||
      picture.width() < static_cast<int>(banner.width() * ratio))
    out << "banner " << picture.width() << " px at ratio " << picture.devicePixelRatio() << " for "
        << banner.width() << " at " << ratio << "\n";
  for (QLabel* icon : sheet.findChildren<QLabel*>(QStringLiteral("pageIcon"))) {
    const QPixmap page = icon->pixmap();
    if (page.devicePixelRatio() != ratio)
      out << "page icon at ratio " << page.devicePixelRatio() << "\n";
  }
  const QPixmap large = ApplicationIcon().pixmap(QSize(64, 64), ratio);
  if (large.width() != static_cast<int>(64 * ratio))
    out << "application icon " << large.width() << " px for 64 at " << ratio << "\n";
  return out.str();
}

// The child: both windows, checked; what is wrong goes to standard output.
int RunCheckingChild(int argc, char** argv) {
  QApplication app(argc, argv);
  const int points = qEnvironmentVariableIntValue("CORVANE_FONT_CHECK_POINTS");
  int problems = 0;
  if (QApplication::font().pointSize() != points) {
    std::printf("the desktop's font did not arrive: %s\n",
                qPrintable(QApplication::font().toString()));
    ++problems;
  }
  QTemporaryDir dir;
  ProfileStore profile(dir.filePath(QStringLiteral("CORVANE.conf")));
  NoBoxes boxes;
  for (const Build build : {Build::English, Build::Chinese}) {
    std::optional<ScopedChineseCatalogue> chinese;
    if (build == Build::Chinese) chinese.emplace();
    {
      CCORVANESheet sheet(build, boxes, profile);
      sheet.show();
      const char* name = build == Build::English ? "English" : "Chinese";
      if (sheet.font().pointSize() != points) {
        std::printf("%s: the window's font is %d pt\n", name, sheet.font().pointSize());
        ++problems;
      }
      // Every control of every page, the hidden filter group included, and
      // the banner with a status line.
      sheet.DeviceBar().SetBannerStatus(
          QStringLiteral("site-with-a-long-name.ini – ") +
          (build == Build::English ? QStringLiteral("no converter connected – unwritten changes")
                                   : QStringLiteral("未连接转换器 – 有未写入的更改")));
      QApplication::processEvents();
      const std::string fit = CheckFit(sheet);
      if (!fit.empty()) {
        std::printf("%s:\n%s", name, fit.c_str());
        ++problems;
      }
      const std::string gaps = CheckLabelGaps(sheet);
      if (!gaps.empty()) {
        std::printf("%s:\n%s", name, gaps.c_str());
        ++problems;
      }
      const std::string baselines = CheckBaselines(sheet);
      if (!baselines.empty()) {
        std::printf("%s:\n%s", name, baselines.c_str());
        ++problems;
      }
      const std::string rules = CheckRules(sheet);
      if (!rules.empty()) {
        std::printf("%s:\n%s", name, rules.c_str());
        ++problems;
      }
      const std::string pictures = CheckPictures(sheet);
      if (!pictures.empty()) {
        std::printf("%s:\n%s", name, pictures.c_str());
        ++problems;
      }
    }
  }
  return problems == 0 ? 0 : 1;
}

struct FontCase {
  int points;
  const char* scale;
};

class DesktopFontTest : public testing::TestWithParam<FontCase> {};

TEST_P(DesktopFontTest, EveryTextFitsAndThePicturesAreSharp) {
  const FontCase& c = GetParam();
  QTemporaryDir config;
  ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("qt6ct"))));
  QFile conf(config.filePath(QStringLiteral("qt6ct/qt6ct.conf")));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  // As qt6ct writes it: the general font as QFont::toString() gives it.
  conf.write(QStringLiteral("[Appearance]\nstyle=Fusion\n\n[Fonts]\n"
                            "general=\"DejaVu Sans,%1,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n"
                            "fixed=\"DejaVu Sans Mono,%1,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n")
                 .arg(c.points)
                 .toUtf8());
  conf.close();
  const ChildRun run = RunChild(
      {"/proc/self/exe"},
      {std::string(kChildVariable) + "=1", "CORVANE_FONT_CHECK_POINTS=" + std::to_string(c.points),
       "QT_QPA_PLATFORM=offscreen", "QT_QPA_PLATFORMTHEME=qt6ct",
       "XDG_CONFIG_HOME=" + config.path().toStdString(),
       "XDG_RUNTIME_DIR=" + config.path().toStdString(), std::string("QT_SCALE_FACTOR=") + c.scale},
      std::chrono::seconds(60));
  EXPECT_EQ(run.status, 0) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DesktopFontTest,
                         testing::Values(FontCase{8, "1"}, FontCase{11, "1"}, FontCase{16, "1"},
                                         FontCase{8, "1.5"}, FontCase{11, "1.5"},
                                         FontCase{16, "1.5"}, FontCase{8, "2"}, FontCase{11, "2"},
                                         FontCase{16, "2"}),
                         [](const testing::TestParamInfo<FontCase>& info) {
                           std::string scale = info.param.scale;
                           for (char& ch : scale)
                             if (ch == '.') ch = '_';
                           return std::to_string(info.param.points) + "pt_x" + scale;
                         });

}  // namespace
}  // namespace corvane::test

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(corvane::test::kChildVariable))
    return corvane::test::RunCheckingChild(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
