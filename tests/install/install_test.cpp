// What `cmake --install` leaves in a prefix: the four programs, the menu
// entries of both builds, the program icon in the hicolor theme and the
// manual pages, checked the way a desktop, a packager and a user meet them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <ostream>

#include "desktopentry.h"
#include "installedtree.h"
#include "programrun.h"

// gtest picks this up for QString arguments, so a failed comparison prints the text in quotes
// instead of raw bytes.
void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace corvane {
namespace {

using test::DesktopEntry;
using test::InstalledTree;
using test::ProgramRun;
using test::RunProgram;

// Comes from the build's definitions. It is matched against the --version output and the version
// field of each manual page title.
constexpr char kVersion[] = CORVANE_VERSION;

// Kept in name order: the bin listing is sorted by name and compared with this list as a whole.
const QStringList kPrograms = {"corvane", "corvane-cli", "corvane-zh", "torvik-sim"};

// Pairs a menu entry file with the program that its Exec, TryExec and StartupWMClass keys must
// name.
struct MenuEntry {
  const char* file;
  const char* program;
};
// The English build comes first and the Chinese build second; MenuEntriesSpeakEnglishAndChinese
// picks them by these indices.
constexpr MenuEntry kMenuEntries[] = {
    {"corvane.desktop", "corvane"},
    {"corvane-zh.desktop", "corvane-zh"},
};

struct ManualPage {
  const char* program;
  const char* page;
};
// corvane-zh has no page of its own here: its corvane-zh.1 is a link to corvane.1, which
// ChineseBuildSharesTheWindowManualPage checks.
constexpr ManualPage kManualPages[] = {
    {"corvane", "corvane.1"},
    {"corvane-cli", "corvane-cli.1"},
    {"torvik-sim", "torvik-sim.1"},
};

// Each size N is looked for as a PNG of N by N pixels under icons/hicolor/NxN/apps.
constexpr int kIconSizes[] = {16, 32, 48};

// An unreadable file gives an empty string, so callers treat empty text as a missing page.
QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Tests only the CJK Unified Ideographs block, U+4E00 to U+9FFF; an empty string gives false.
bool HasHanCharacter(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  }
  return false;
}

// Rejects every code unit above 0x7E, DEL included; control characters below it pass.
bool IsAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 0x7E) return false;
  }
  return true;
}

class InstalledTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here ends the test before its body runs, so no test inspects a half-made
    // prefix.
    ASSERT_TRUE(tree.Ok()) << "cmake --install failed: " << tree.Log().toStdString();
  }

  QString MenuEntryPath(const char* file) const {
    return QDir(tree.DataDir()).filePath(QStringLiteral("applications/") + QLatin1String(file));
  }

  // On a read error this records a nonfatal failure and returns an empty map. Lookups in it then
  // yield empty strings and fail in the caller's own checks.
  DesktopEntry LoadMenuEntry(const char* file) const {
    QString error;
    const std::optional<DesktopEntry> entry = test::ReadDesktopEntry(MenuEntryPath(file), error);
    EXPECT_TRUE(entry) << error.toStdString();
    return entry.value_or(DesktopEntry{});
  }

  // The arguments fill the path in the order size, name, suffix: ("NAME", "48x48", "png") gives
  // share/icons/hicolor/48x48/apps/NAME.png.
  QString IconPath(const QString& name, const QString& size, const QString& suffix) const {
    return QDir(tree.DataDir())
        .filePath(QStringLiteral("icons/hicolor/%1/apps/%2.%3").arg(size, name, suffix));
  }

  ProgramRun Run(const QString& program, const QStringList& args) const {
    return RunProgram(tree.Program(program), args, tree.ProgramEnvironment());
  }

  // Every test shares the one install. The first fixture constructed runs it, and later tests
  // reuse its result, failure included.
  const InstalledTree& tree = InstalledTree::Get();
};

TEST_F(InstalledTreeTest, BinHoldsTheFourProgramsAndNothingElse) {
  const QDir bin(tree.BinDir());
  // Hidden and system entries are listed too, so a stray dotfile or socket in bin also breaks the
  // equality.
  EXPECT_EQ(bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDir::Name),
            kPrograms);
  for (const QString& program : kPrograms) {
    const QFileInfo info(tree.Program(program));
    EXPECT_TRUE(info.isFile() && info.isExecutable()) << program.toStdString();
  }
}

TEST_F(InstalledTreeTest, ProgramsRunFromThePrefix) {
  // Nothing of the build tree is needed any more: no library or resource is
  // looked for next to where the program was built.
  for (const QString& program : kPrograms) {
    SCOPED_TRACE(program.toStdString());
    const ProgramRun run = Run(program, {QStringLiteral("--help")});
    ASSERT_TRUE(run.finished) << run.Describe().toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The Chinese build speaks Chinese from its first line on.
    EXPECT_TRUE(run.out.startsWith(program == QStringLiteral("corvane-zh")
                                       ? QStringLiteral("用法：")
                                       : QStringLiteral("Usage: ")))
        << run.out.toStdString();
    // Standard error must stay empty as well: a warning printed on startup fails the test.
    EXPECT_EQ(run.err, QString());
  }
}

TEST_F(InstalledTreeTest, WindowProgramsReportTheVersion) {
  for (const QString& program : {QStringLiteral("corvane"), QStringLiteral("corvane-zh")}) {
    SCOPED_TRACE(program.toStdString());
    const ProgramRun run = Run(program, {QStringLiteral("--version")});
    ASSERT_TRUE(run.finished) << run.Describe().toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The expected first word is the program path exactly as it was started, followed by a space,
    // the version and a newline.
    EXPECT_EQ(run.out, tree.Program(program) + QLatin1Char(' ') + QLatin1String(kVersion) +
                           QLatin1Char('\n'));
  }
}

TEST_F(InstalledTreeTest, MenuEntriesPassTheValidator) {
  const QString validator = test::FindOnPath(QStringLiteral("desktop-file-validate"));
  // A missing validator fails the test instead of skipping it, unlike the groff check further
  // down.
  ASSERT_FALSE(validator.isEmpty())
      << "desktop-file-validate is not on PATH (Debian package desktop-file-utils)";
  for (const MenuEntry& entry : kMenuEntries) {
    SCOPED_TRACE(entry.file);
    const ProgramRun run =
        RunProgram(validator, {MenuEntryPath(entry.file)}, tree.ProgramEnvironment());
    ASSERT_TRUE(run.finished) << run.Describe().toStdString();
    EXPECT_EQ(run.exitCode, 0);
    // Hints and warnings too: the validator returns 0 for them.
    EXPECT_EQ(run.out + run.err, QString());
  }
}

TEST_F(InstalledTreeTest, MenuEntriesStartTheirOwnProgram) {
  for (const MenuEntry& menuEntry : kMenuEntries) {
    SCOPED_TRACE(menuEntry.file);
    // Not const: operator[] inserts a missing key with an empty value, and that empty value then
    // fails the comparisons.
    DesktopEntry entry = LoadMenuEntry(menuEntry.file);
    const QString program = QLatin1String(menuEntry.program);
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Exec"], program);
    EXPECT_EQ(entry["TryExec"], program);
    // Exec is resolved inside the prefix's bin directory, not through PATH.
    EXPECT_TRUE(QFileInfo(tree.Program(entry["Exec"])).isExecutable()) << "not installed";
    // The window names itself after its entry and X11 takes its instance
    // name from the program file, so the dock finds the running window here.
    EXPECT_EQ(entry["StartupWMClass"], program);
    // For example, "corvane-zh.desktop" loses its ".desktop" suffix and must leave "corvane-zh".
    EXPECT_EQ(QFileInfo(menuEntry.file).completeBaseName(), program);
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_FALSE(entry["Icon"].isEmpty());
    EXPECT_FALSE(entry["Categories"].isEmpty());
  }
}

TEST_F(InstalledTreeTest, MenuEntriesSpeakEnglishAndChinese) {
  for (const MenuEntry& menuEntry : kMenuEntries) {
    SCOPED_TRACE(menuEntry.file);
    DesktopEntry entry = LoadMenuEntry(menuEntry.file);
    for (const QString& key :
         {QStringLiteral("Name"), QStringLiteral("GenericName"), QStringLiteral("Comment")}) {
      SCOPED_TRACE(key.toStdString());
      // The unlocalized key is what every other language falls back to.
      EXPECT_FALSE(entry[key].isEmpty());
      EXPECT_TRUE(IsAscii(entry[key])) << entry[key].toStdString();
      // A missing localized key reads as an empty string, which has no Han character and so fails.
      const QString chinese = entry[key + QStringLiteral("[zh_CN]")];
      EXPECT_TRUE(HasHanCharacter(chinese)) << chinese.toStdString();
    }
  }
  // Both builds sit side by side in the menu; in either language their
  // names must tell them apart.
  DesktopEntry english = LoadMenuEntry(kMenuEntries[0].file);
  DesktopEntry chinese = LoadMenuEntry(kMenuEntries[1].file);
  for (const QString& key : {QStringLiteral("Name"), QStringLiteral("Name[zh_CN]")}) {
    EXPECT_NE(english[key], chinese[key]) << key.toStdString();
  }
}

TEST_F(InstalledTreeTest, IconThemeHasTheMenuIconAtEverySize) {
  QSet<QString> icons;
  for (const MenuEntry& menuEntry : kMenuEntries)
    icons.insert(LoadMenuEntry(menuEntry.file)["Icon"]);
  // The set collapses equal names; a size other than one means the two entries name different
  // icons.
  ASSERT_EQ(icons.size(), 1) << "both builds show the same icon";
  const QString icon = *icons.begin();

  for (const int size : kIconSizes) {
    SCOPED_TRACE(size);
    // The format repeats its one argument: 16 gives "16x16".
    const QString path = IconPath(icon, QStringLiteral("%1x%1").arg(size), QStringLiteral("png"));
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << "not a readable PNG: " << path.toStdString();
    EXPECT_EQ(image.width(), size);
    EXPECT_EQ(image.height(), size);
    EXPECT_TRUE(image.hasAlphaChannel()) << "the rounded corners need transparency";
  }

  // The scalable picture: a well-formed SVG document on a square canvas
  // that draws something.
  QFile svg(IconPath(icon, QStringLiteral("scalable"), QStringLiteral("svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << svg.fileName().toStdString();
  QXmlStreamReader reader(&svg);
  // Reads up to the root element, which must be the svg element in the SVG namespace.
  ASSERT_TRUE(reader.readNextStartElement()) << reader.errorString().toStdString();
  EXPECT_EQ(reader.name(), QStringLiteral("svg"));
  EXPECT_EQ(reader.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
  // The viewBox holds four numbers, min-x, min-y, width and height; entries 2 and 3 are the width
  // and height compared below.
  const QStringList viewBox = reader.attributes()
                                  .value(QStringLiteral("viewBox"))
                                  .toString()
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_EQ(viewBox.size(), 4);
  EXPECT_GT(viewBox[2].toDouble(), 0.0);
  EXPECT_EQ(viewBox[2].toDouble(), viewBox[3].toDouble()) << "an icon is square";
  const QSet<QString> shapes = {"rect", "circle", "ellipse", "line", "polyline", "polygon", "path"};
  int drawn = 0;
  // Counts start tags with a basic shape name anywhere in the document; zero means the icon draws
  // nothing.
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement &&
        shapes.contains(reader.name().toString()))
      ++drawn;
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line "
                                  << reader.lineNumber();
  EXPECT_GT(drawn, 0);
}

TEST_F(InstalledTreeTest, ManPagesCarryTheirNameAndVersion) {
  for (const ManualPage& manual : kManualPages) {
    SCOPED_TRACE(manual.page);
    const QString text = ReadText(tree.ManPage(QLatin1String(manual.page)));
    ASSERT_FALSE(text.isEmpty()) << "missing or empty";
    // For corvane-cli this expects the line .TH CORVANE-CLI 1 "DATE" "CORVANE VERSION" "User
    // Commands". The date may hold only digits and hyphens, and the version is escaped so that its
    // dots match only dots.
    const QRegularExpression title(
        QStringLiteral(R"(^\.TH %1 1 "[0-9-]+" "CORVANE %2" "User Commands"$)")
            .arg(QString::fromLatin1(manual.program).toUpper(),
                 QRegularExpression::escape(kVersion)),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(title.match(text).hasMatch()) << text.left(200).toStdString();
    // A CMake placeholder reads @NAME@; a lone @ is the manual's own text.
    static const QRegularExpression placeholder(QStringLiteral("@[A-Z_]+@"));
    EXPECT_FALSE(placeholder.match(text).hasMatch()) << "a placeholder was left unfilled";
  }
}

TEST_F(InstalledTreeTest, ChineseBuildSharesTheWindowManualPage) {
  // `man corvane-zh` opens the window programs' page through a link beside
  // it, and the page's NAME line lists the Chinese build for whatis.
  const QFileInfo link(tree.ManPage(QStringLiteral("corvane-zh.1")));
  // The link must be a symbolic link whose target resolves to the installed corvane.1 path.
  ASSERT_TRUE(link.isSymLink()) << link.filePath().toStdString();
  EXPECT_EQ(link.symLinkTarget(), tree.ManPage(QStringLiteral("corvane.1")));
  const QString page = ReadText(link.filePath());
  // The line right after .SH NAME must contain corvane-zh as a whole word.
  const QRegularExpression name(QStringLiteral(R"(^\.SH NAME\n[^\n]*\bcorvane-zh\b)"),
                                QRegularExpression::MultilineOption);
  EXPECT_TRUE(name.match(page).hasMatch()) << page.left(400).toStdString();
}

TEST_F(InstalledTreeTest, ManPagesRenderWithoutWarnings) {
  const QString groff = test::FindOnPath(QStringLiteral("groff"));
  // Unlike the validator test, a missing groff skips this test instead of failing it.
  if (groff.isEmpty()) GTEST_SKIP() << "groff is not installed (Debian package groff-base)";
  for (const ManualPage& manual : kManualPages) {
    SCOPED_TRACE(manual.page);
    // -ww: every warning; -z: the layout is made, its output thrown away.
    const ProgramRun run =
        RunProgram(groff,
                   {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"),
                    QStringLiteral("-z"), tree.ManPage(QLatin1String(manual.page))},
                   tree.ProgramEnvironment());
    ASSERT_TRUE(run.finished) << run.Describe().toStdString();
    EXPECT_EQ(run.exitCode, 0);
    // groff can exit with 0 after a warning, so an empty standard error is what shows that no
    // warning was printed.
    EXPECT_EQ(run.err, QString());
  }
}

TEST_F(InstalledTreeTest, ManPagesCoverEveryCommandAndOptionOfTheHelp) {
  // The pages were written from --help; a command or option added to a
  // program later must reach its page too.
  const QRegularExpression optionPattern(QStringLiteral("--[a-z][a-z-]*"));
  // Matches a lowercase word after exactly two leading spaces of a help line; group 1 is the
  // command name.
  const QRegularExpression commandPattern(QStringLiteral("^  ([a-z][a-z-]*)"),
                                          QRegularExpression::MultilineOption);
  for (const ManualPage& manual : kManualPages) {
    SCOPED_TRACE(manual.page);
    const ProgramRun help = Run(QLatin1String(manual.program), {QStringLiteral("--help")});
    ASSERT_TRUE(help.finished && help.exitCode == 0) << help.Describe().toStdString();
    QString page = ReadText(tree.ManPage(QLatin1String(manual.page)));
    // Manual pages write hyphens as "\-"; turning them back into "-" lets the help's options be
    // found verbatim.
    page.replace(QStringLiteral("\\-"), QStringLiteral("-"));

    QSet<QString> options;
    for (const auto& match : optionPattern.globalMatch(help.out)) options.insert(match.captured());
    ASSERT_FALSE(options.isEmpty());
    for (const QString& option : options) {
      const QRegularExpression inPage(QRegularExpression::escape(option) +
                                      QStringLiteral("(?![a-z-])"));
      EXPECT_TRUE(inPage.match(page).hasMatch()) << option.toStdString();
    }

    // A command stands first on a help line and in bold on a page line.
    QSet<QString> commands;
    for (const auto& match : commandPattern.globalMatch(help.out))
      commands.insert(match.captured(1));
    for (const QString& command : commands) {
      const QRegularExpression inPage(
          QStringLiteral(R"(^\.(B|BI|BR) +"?%1\b)").arg(QRegularExpression::escape(command)),
          QRegularExpression::MultilineOption);
      EXPECT_TRUE(inPage.match(page).hasMatch()) << command.toStdString();
    }
  }
}

}  // namespace
}  // namespace corvane
