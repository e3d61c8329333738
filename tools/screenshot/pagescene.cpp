// The pages scene: the three pages in the tab order of the main window,
// each shown enabled and disabled, and the CAN page once more in the layout
// with the dual filter and custom bus timing.
#include <QCoreApplication>
#include <QTabWidget>
#include <cstdio>

#include "canpage.h"
#include "printedmessageboxes.h"
#include "scenes.h"
#include "serialpage.h"
#include "shotwriter.h"
#include "tranpage.h"

namespace corvane {

void DrawPages(Build build, const QString& prefix, ShotWriter& shots) {
  ConverterConfig config;
  PrintedMessageBoxes messages;
  QTabWidget tabs;
  auto* tran = new CTranPage(config, build, messages);
  auto* serial = new CSerialPage(config, build, messages);
  auto* can = new CCanPage(config, build, messages);
  const std::pair<ParameterPage*, const char*> pages[] = {
      {tran, "conversion"}, {serial, "serial"}, {can, "can"}};
  for (const auto& [page, name] : pages) tabs.addTab(page, page->Caption());
  tabs.show();

  for (const bool enabled : {true, false}) {
    for (const auto& [page, name] : pages) page->SetPageEnabled(enabled);
    for (const auto& [page, name] : pages) {
      tabs.setCurrentWidget(page);
      shots.Save(QStringLiteral("%1-%2-%3")
                     .arg(prefix, QLatin1String(name),
                          enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")),
                 tabs);
    }
  }

  // Dual filter with custom bus timing: the four halves over the two whole
  // fields, the BTR fields editable, the mask fields ticked on.
  for (const auto& [page, name] : pages) page->SetPageEnabled(true);
  config.CanBaudrate = 0;
  config.CanFiterMode = 0;
  config.CanCustomMask = 1;
  can->UpdateData(false);
  can->ApplyControlRules();
  tabs.setCurrentWidget(can);
  shots.Save(prefix + QStringLiteral("-can-dual-custom"), tabs);
}

}  // namespace corvane
