// The Chinese build's catalogue installed in the test's application for
// the length of a scope, or of each test of a fixture, and removed again
// so that the next test starts in English.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <optional>

#include "chinesetranslation.h"

namespace corvane::test {

class ScopedChineseCatalogue {
 public:
  ScopedChineseCatalogue()
      : m_translator(InstallChineseTranslation(*QCoreApplication::instance())) {}
  ~ScopedChineseCatalogue() {
    if (m_translator == nullptr) return;
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
  }
  ScopedChineseCatalogue(const ScopedChineseCatalogue&) = delete;
  ScopedChineseCatalogue& operator=(const ScopedChineseCatalogue&) = delete;

  bool Installed() const { return m_translator != nullptr; }

 private:
  QTranslator* m_translator;
};

// Each test of the fixture runs with the Chinese catalogue installed.
class ChineseCatalogueTest : public testing::Test {
 protected:
  void SetUp() override {
    catalogue.emplace();
    ASSERT_TRUE(catalogue->Installed());
  }
  void TearDown() override { catalogue.reset(); }

  std::optional<ScopedChineseCatalogue> catalogue;
};

}  // namespace corvane::test
