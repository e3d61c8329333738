// Helpers for driving pages the way a user does.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>

#include "capturingmessageboxes.h"
#include "childwidget.h"
#include "converterconfig.h"

namespace corvane {

using test::Child;

inline QStringList Items(const QComboBox& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.itemText(i);
  return items;
}

// Picks entry `index` with the keyboard, so the list reports a user choice.
inline void Choose(QComboBox& list, int index) {
  list.setCurrentIndex(index == 0 ? 1 : index - 1);
  QTest::keyClick(&list, index == 0 ? Qt::Key_Up : Qt::Key_Down);
  ASSERT_EQ(index, list.currentIndex());
}

inline void Click(QAbstractButton& button) {
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, button.rect().center());
}

// Replaces a field's text as the user would: select all, type.
inline void Retype(QLineEdit& field, const QString& text) {
  field.setFocus();
  field.selectAll();
  QTest::keyClick(&field, Qt::Key_Backspace);
  QTest::keyClicks(&field, text);
}

// A page over its own record with prompts captured, shown and active so
// that focus can be checked.
template <class Page>
struct PageHarness {
  explicit PageHarness(Build build) : page(std::make_unique<Page>(config, build, boxes)) {
    page->show();
    page->activateWindow();
    if (!QTest::qWaitForWindowActive(page.get())) ADD_FAILURE() << "page window not active";
  }

  template <class W>
  W& Get(const char* name) const {
    return Child<W>(*page, name);
  }

  ConverterConfig config;
  CapturingMessageBoxes boxes;
  std::unique_ptr<Page> page;
};

}  // namespace corvane
