// A window's or page's child widget found by its object name, for tests
// that drive widgets as a user does.
#pragma once

#include <QWidget>
#include <stdexcept>
#include <string>

namespace corvane::test {

// The child widget called `name`; a missing one fails the test.
template <class W>
W& Child(const QWidget& parent, const char* name) {
  W* child = parent.findChild<W*>(QLatin1String(name));
  if (!child) throw std::runtime_error(std::string("no child widget ") + name);
  return *child;
}

}  // namespace corvane::test
