// The line the banner shows below the program's name: where the window
// stands. Connected: the COM name, its device and the model. Without a
// converter: the file being edited, or how to start (Connect, or Open or
// Default to edit without one). Then whether the pages hold unwritten
// changes.
#pragma once

#include <QString>
#include <cstdint>

namespace corvane {

struct BannerFacts {
  bool connected = false;
  std::int32_t configPort = 0;  // 0: COM1
  QString device;               // the device of the open port
  std::int32_t deviceType = 0;  // the model of the connection
  QString fileName;             // the file the pages came from or went to, or empty
  bool editingOffline = false;  // the pages are editable without a converter
  bool changed = false;         // the pages hold unwritten changes
  QString openKeys;             // the keys of Open configuration… ("Ctrl+O")
};

QString BannerStatusText(const BannerFacts& facts);

}  // namespace corvane
