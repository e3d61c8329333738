// The Debian package as a technician gets it: made from this build by the
// package_make test (CPack) and unpacked with dpkg-deb -x. What apt and dpkg
// read from it, what it holds, that its programs run from the unpacked tree,
// and what appstreamcli says of it (lintian: lintian_test.cpp).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <ostream>

#include "completion.h"
#include "madepackage.h"
#include "programrun.h"

void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace corvane {
namespace {

using test::FindOnPath;
using test::ProgramRun;
using test::RunProgram;

const QString kVersion = QStringLiteral(CORVANE_VERSION);
const QStringList kPrograms = {"corvane", "corvane-cli", "corvane-zh", "torvik-sim"};

ProgramRun RunTool(
    const QString& program, const QStringList& args,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  return RunProgram(program, args, environment, std::chrono::minutes(5));
}

// The one package package_make left, and the tree it unpacked.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_deb = test::MadePackage();
    ASSERT_FALSE(m_deb.isEmpty()) << "package_make has not left one package";
    ASSERT_TRUE(m_home.isValid());
  }

  QString Root(const QString& relative) const { return test::MadePackageFile(relative); }
  QString Program(const QString& name) const { return Root(QStringLiteral("usr/bin/") + name); }

  // A control field as dpkg and apt read it.
  QString Field(const QString& name) const {
    const ProgramRun run = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, name});
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.Describe().toStdString();
    return run.out.trimmed();
  }

  // The unpacked programs run with the offscreen platform and a throw-away
  // per-user configuration.
  QProcessEnvironment ProgramEnvironment() const {
    return test::IsolatedEnvironment(m_home.path());
  }

  QString m_deb;
  QTemporaryDir m_home;
};

QString Unzipped(const QString& path) {
  const ProgramRun run = RunTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
  EXPECT_TRUE(run.finished && run.exitCode == 0)
      << path.toStdString() << ": " << run.Describe().toStdString();
  return run.out;
}

QStringList FileNames(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name);
}

TEST_F(PackageTest, NameVersionAndArchitectureAreWhatAptInstallExpects) {
  const ProgramRun arch = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
  ASSERT_TRUE(arch.finished && arch.exitCode == 0) << arch.Describe().toStdString();
  EXPECT_EQ(Field(QStringLiteral("Package")), "corvane");
  const QString version = Field(QStringLiteral("Version"));
  EXPECT_TRUE(version.startsWith(kVersion + QLatin1Char('-'))) << version.toStdString();
  EXPECT_EQ(Field(QStringLiteral("Architecture")), arch.out.trimmed());
  // apt install ./corvane_2.0.0.1-1_amd64.deb
  EXPECT_EQ(QFileInfo(m_deb).fileName(),
            QStringLiteral("corvane_%1_%2.deb").arg(version, arch.out.trimmed()));
  // The package's history starts with this version.
  const QString changelog = Unzipped(Root("usr/share/doc/corvane/changelog.Debian.gz"));
  EXPECT_TRUE(changelog.startsWith(QStringLiteral("corvane (%1) ").arg(version)))
      << changelog.left(200).toStdString();
}

TEST_F(PackageTest, DependsCoversEveryLibraryTheProgramsLoad) {
  // Every shared library a program needs belongs to a package that Depends
  // names, with the least version the program's symbols need: the list is
  // dpkg-shlibdeps', not kept by hand.
  QMap<QString, QString> depends;  // package -> version constraint
  for (const QString& entry : Field(QStringLiteral("Depends")).split(QLatin1Char(','))) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(^\s*([a-z0-9.+-]+)\s*(\(([^)]*)\))?\s*$)"))
            .match(entry);
    ASSERT_TRUE(m.hasMatch()) << entry.toStdString();
    depends.insert(m.captured(1), m.captured(3));
  }
  const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
  QSet<QString> libraries;
  for (const QString& program : kPrograms) {
    const ProgramRun elf =
        RunTool(QStringLiteral("readelf"), {QStringLiteral("-d"), Program(program)});
    ASSERT_TRUE(elf.finished && elf.exitCode == 0)
        << program.toStdString() << ": " << elf.Describe().toStdString();
    int count = 0;
    for (const auto& m : needed.globalMatch(elf.out)) {
      libraries.insert(m.captured(1));
      ++count;
    }
    EXPECT_GT(count, 0) << program.toStdString() << ": no shared library found";
  }

  // One query for all: "libqt6widgets6:amd64: /usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6",
  // several owners ("libc6:amd64, libc6-i386: ...") where a name is shared.
  QStringList patterns{QStringLiteral("-S")};
  for (const QString& library : libraries) patterns << QStringLiteral("*/") + library;
  const ProgramRun search = RunTool(QStringLiteral("dpkg-query"), patterns);
  ASSERT_TRUE(search.finished && search.exitCode == 0)
      << search.Describe().toStdString() << search.err.toStdString();
  QMap<QString, QSet<QString>> owners;  // library -> packages
  for (const QString& line : search.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const qsizetype colon = line.indexOf(QStringLiteral(": /"));
    if (colon < 0) continue;  // "diversion by ..."
    const QString library = line.mid(line.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString& owner : line.left(colon).split(QStringLiteral(", ")))
      owners[library].insert(owner.section(QLatin1Char(':'), 0, 0));
  }
  for (const QString& library : libraries) {
    SCOPED_TRACE(library.toStdString());
    QString package;
    for (const QString& owner : owners.value(library))
      if (depends.contains(owner)) package = owner;
    ASSERT_FALSE(package.isEmpty())
        << "from none of Depends: "
        << QStringList(owners.value(library).values()).join(' ').toStdString();
    // dpkg-shlibdeps gives a minimum version from the symbols the programs
    // use; where every symbol is as old as the library's symbols file
    // (libxcb1) it rightly gives none. Qt and the C library always have one.
    if (package == QStringLiteral("libc6") || package.startsWith(QStringLiteral("libqt6"))) {
      EXPECT_TRUE(depends[package].startsWith(QStringLiteral(">= "))) << package.toStdString();
    }
  }
  EXPECT_TRUE(depends.contains(QStringLiteral("libqt6widgets6")));
}

TEST_F(PackageTest, HoldsTheProgramsTheirMenuEntriesIconsAndPages) {
  EXPECT_EQ(FileNames(Root("usr/bin")), kPrograms);
  EXPECT_EQ(FileNames(Root("usr/share/applications")),
            QStringList({"corvane-zh.desktop", "corvane.desktop"}));
  for (const char* icon : {"16x16/apps/corvane.png", "32x32/apps/corvane.png",
                           "48x48/apps/corvane.png", "scalable/apps/corvane.svg"})
    EXPECT_TRUE(
        QFileInfo(Root(QStringLiteral("usr/share/icons/hicolor/") + QLatin1String(icon))).isFile())
        << icon;
  EXPECT_TRUE(QFileInfo(Root("usr/share/doc/corvane/copyright")).isFile());

  // A compressed page for every program; the Chinese build's is a link to
  // the window programs' page.
  const QDir man(Root("usr/share/man/man1"));
  for (const QString& program : kPrograms) {
    SCOPED_TRACE(program.toStdString());
    const QString page = man.filePath(program + QStringLiteral(".1.gz"));
    ASSERT_TRUE(QFileInfo::exists(page));
    const QString text = Unzipped(page);
    EXPECT_TRUE(text.contains(QStringLiteral("\n.TH "))) << text.left(200).toStdString();
  }
  EXPECT_EQ(QFileInfo(man.filePath("corvane-zh.1.gz")).symLinkTarget(),
            man.filePath("corvane.1.gz"));
  EXPECT_TRUE(man.entryList({QStringLiteral("*.1")}).isEmpty()) << "an uncompressed page";
}

TEST_F(PackageTest, ProgramsRunFromTheUnpackedTree) {
  const QProcessEnvironment environment = ProgramEnvironment();
  for (const char* window : {"corvane", "corvane-zh"}) {
    SCOPED_TRACE(window);
    const ProgramRun version = RunTool(Program(window), {QStringLiteral("--version")}, environment);
    ASSERT_TRUE(version.finished) << version.Describe().toStdString();
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, Program(window) + QLatin1Char(' ') + kVersion + QLatin1Char('\n'));

    // The window comes up with the system's Qt and platform plugins.
    QProcessEnvironment once = environment;
    once.insert(QStringLiteral("CORVANE_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    const ProgramRun shown = RunTool(Program(window), {}, once);
    ASSERT_TRUE(shown.finished) << shown.Describe().toStdString();
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, "shown\n") << shown.err.toStdString();
  }

  // The packaged command-line tool prints the same factory configuration as
  // the one just built.
  const ProgramRun packaged =
      RunTool(Program("corvane-cli"), {QStringLiteral("default")}, environment);
  const ProgramRun built =
      RunTool(QStringLiteral(CORVANE_BUILT_CLI), {QStringLiteral("default")}, environment);
  ASSERT_TRUE(packaged.finished && packaged.exitCode == 0)
      << packaged.Describe().toStdString() << packaged.err.toStdString();
  EXPECT_TRUE(packaged.out.startsWith(QStringLiteral("[CORVANE]\n"))) << packaged.out.toStdString();
  EXPECT_EQ(packaged.out, built.out);

  const ProgramRun sim = RunTool(Program("torvik-sim"), {QStringLiteral("--help")}, environment);
  ASSERT_TRUE(sim.finished) << sim.Describe().toStdString();
  EXPECT_EQ(sim.exitCode, 0);
  EXPECT_TRUE(sim.out.startsWith(QStringLiteral("Usage: torvik-sim"))) << sim.out.toStdString();
}

TEST_F(PackageTest, MetainfoPassesTheValidatorAndNamesTheMenuEntries) {
  const QString appstreamcli = FindOnPath(QStringLiteral("appstreamcli"));
  ASSERT_FALSE(appstreamcli.isEmpty()) << "appstreamcli is not on PATH (Debian package appstream)";
  const QStringList files = FileNames(Root("usr/share/metainfo"));
  ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
  const QString path = Root(QStringLiteral("usr/share/metainfo/") + files.first());

  const ProgramRun validate = RunTool(
      appstreamcli,
      {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"), path});
  ASSERT_TRUE(validate.finished) << validate.Describe().toStdString();
  EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QString id;
  QStringList launchables;
  QStringList binaries;
  QStringList releases;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString type = xml.attributes().value(QStringLiteral("type")).toString();
    const QString version = xml.attributes().value(QStringLiteral("version")).toString();
    if (xml.name() == QStringLiteral("id")) {
      id = xml.readElementText();
    } else if (xml.name() == QStringLiteral("launchable") && type == QStringLiteral("desktop-id")) {
      launchables << xml.readElementText();
    } else if (xml.name() == QStringLiteral("binary")) {
      binaries << xml.readElementText();
    } else if (xml.name() == QStringLiteral("release")) {
      releases << version;
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

  // The file is named after the component, the component launches each menu
  // entry of the package, and provides each of its programs.
  EXPECT_EQ(files.first(), id + QStringLiteral(".metainfo.xml"));
  launchables.sort();
  EXPECT_EQ(launchables, FileNames(Root("usr/share/applications")));
  binaries.sort();
  EXPECT_EQ(binaries, kPrograms);
  ASSERT_FALSE(releases.isEmpty());
  EXPECT_EQ(releases.first(), kVersion) << "the newest release comes first";
}

TEST_F(PackageTest, CompletionOffersEveryCommandAndOptionOfTheHelp) {
  // bash-completion loads the file named after the command from here.
  const QString completion = Root("usr/share/bash-completion/completions/corvane-cli");
  ASSERT_TRUE(QFileInfo(completion).isFile());
  const ProgramRun help =
      RunTool(Program("corvane-cli"), {QStringLiteral("--help")}, ProgramEnvironment());
  ASSERT_TRUE(help.finished && help.exitCode == 0) << help.Describe().toStdString();

  QTemporaryDir noDevices;
  const test::CompletionRun commands = test::Complete(completion, noDevices.path(), {QString()});
  const test::CompletionRun options =
      test::Complete(completion, noDevices.path(), {QStringLiteral("-")});
  ASSERT_TRUE(commands.ok) << commands.failure.toStdString();
  ASSERT_TRUE(options.ok) << options.failure.toStdString();

  const QRegularExpression command(QStringLiteral("^  ([a-z][a-z-]*)"),
                                   QRegularExpression::MultilineOption);
  QSet<QString> helpCommands;
  for (const auto& m : command.globalMatch(help.out)) helpCommands.insert(m.captured(1));
  ASSERT_FALSE(helpCommands.isEmpty());
  for (const QString& name : helpCommands)
    EXPECT_TRUE(commands.offered.contains(name)) << name.toStdString();

  QSet<QString> helpOptions;
  for (const auto& m : QRegularExpression(QStringLiteral("--[a-z][a-z-]*")).globalMatch(help.out))
    helpOptions.insert(m.captured());
  ASSERT_FALSE(helpOptions.isEmpty());
  for (const QString& name : helpOptions)
    EXPECT_TRUE(options.offered.contains(name)) << name.toStdString();
}

}  // namespace
}  // namespace corvane
