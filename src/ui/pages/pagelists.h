// Small helpers for building the pages' drop-down lists.
#pragma once

#include <QStringList>

#include "dropdownlist.h"

namespace corvane {

// A non-editable, unsorted drop-down list with the given items, named for
// tests and style sheets.
inline QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items) {
  auto* list = new DropDownList(parent);
  list->setObjectName(QLatin1String(name));
  list->addItems(items);
  return list;
}

}  // namespace corvane
