// Lintian, Debian's package checker, on the package package_make made. A
// test program of its own because it runs alone (RUN_SERIAL): lintian keeps
// a core busy for up to half a minute.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "madepackage.h"
#include "programrun.h"

namespace corvane {
namespace {

using test::ProgramRun;

TEST(PackageLintianTest, FindsNoErrorAndTheReadmeExplainsEachWarning) {
  const QString deb = test::MadePackage();
  ASSERT_FALSE(deb.isEmpty()) << "package_make has not left one package";
  const QString lintian = test::FindOnPath(QStringLiteral("lintian"));
  ASSERT_FALSE(lintian.isEmpty()) << "lintian is not on PATH (Debian package lintian)";
  const ProgramRun run = test::RunProgram(lintian, {deb}, QProcessEnvironment::systemEnvironment(),
                                          std::chrono::minutes(5));
  ASSERT_TRUE(run.finished) << run.Describe().toStdString() << run.err.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();

  QFile page(QStringLiteral(CORVANE_SOURCE_DIR "/docs/packaging.md"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString explained = QString::fromUtf8(page.readAll());
  // "E: corvane: tag-name [context]", "W: ...".
  const QRegularExpression line(QStringLiteral(R"(^([EW]): corvane: ([a-z0-9.+-]+))"),
                                QRegularExpression::MultilineOption);
  for (const auto& m : line.globalMatch(run.out)) {
    SCOPED_TRACE(m.captured().toStdString());
    EXPECT_NE(m.captured(1), QStringLiteral("E")) << "lintian error";
    EXPECT_TRUE(explained.contains(QStringLiteral("`%1`").arg(m.captured(2))))
        << "docs/packaging.md does not explain the warning";
  }
}

}  // namespace
}  // namespace corvane
