// What the package_make test left for the package tests: the package and
// the tree dpkg-deb -x unpacked it into.
#pragma once

#include <QString>

namespace corvane::test {

// The path of the one .deb package_make made; empty when there is not
// exactly one.
QString MadePackage();

// A path in the unpacked tree: MadePackageFile("usr/bin/corvane").
QString MadePackageFile(const QString& relative);

}  // namespace corvane::test
