// A settings file in a fresh temporary directory, one level below it like
// the real CORVANE/CORVANE.conf, with helpers to read and plant its bytes.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace corvane {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("CORVANE/CORVANE.conf"));
  }

  bool FileExists() const { return QFileInfo::exists(m_path); }

  QByteArray ReadFile() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  // Writes the file as a hand edit would. QSettings trusts its cache of a
  // parsed file while size and modification time match, and a hand edit
  // comes seconds after the last read; so the new version is dated later
  // than the old one even when the clock has not moved on.
  void PlantFile(const QByteArray& contents) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    const QFileInfo old(m_path);
    const QDateTime oldModified = old.exists() ? old.lastModified() : QDateTime();
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(contents), contents.size());
    ASSERT_TRUE(file.flush());
    if (oldModified.isValid()) {
      ASSERT_TRUE(file.setFileTime(oldModified.addSecs(1), QFileDevice::FileModificationTime));
    }
  }

  // The lines of section [name], header included, up to the next header.
  static QByteArray SectionBlock(const QByteArray& contents, QByteArrayView name) {
    const QByteArray header = '[' + name.toByteArray() + "]\n";
    const qsizetype start = contents.indexOf(header);
    if (start < 0) return {};
    const qsizetype next = contents.indexOf("\n[", start + header.size() - 1);
    return next < 0 ? contents.sliced(start) : contents.sliced(start, next + 1 - start);
  }

  // The names of the files in the settings directory.
  QStringList DirectoryEntries() const {
    return QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
  }

  QTemporaryDir m_dir;
  QString m_path;
};

}  // namespace corvane
