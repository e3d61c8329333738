// The Windows side of PortKeeper: COMn is the system's own port, with no
// lock files and no port map.
#include "portkeeper.h"

#include "devicebar.h"
#include "win32portlist.h"
#include "win32porttext.h"

namespace corvane {

// Gives PortKeeper its Windows texts. A port that fails to open is explained from the system's
// error code. Each COM item's tooltip says whether the system lists that port as present. The
// constructor hands the device bar a callback into ToolTipFor, so the bar builds its tooltips by
// asking this keeper one COM number at a time.
PortKeeper::PortKeeper(CSerialComm& port, const ConverterConfig& record, CCORVANEDlg& bar,
                       MessageBoxes& messages, QString caption, PortMapLookup portMap,
                       std::function<bool()> idle, std::function<bool()> commandUnderWay)
    : m_port(port),
      m_record(record),
      m_bar(bar),
      m_messages(messages),
      m_caption(std::move(caption)),
      m_portMap(std::move(portMap)),
      m_idle(std::move(idle)),
      m_commandUnderWay(std::move(commandUnderWay)) {
  // The lambda captures this, so the bar may call it only while this PortKeeper lives.
  m_bar.SetPortToolTipSource([this](int comNumber) { return ToolTipFor(comNumber); });
}

PortKeeper::~PortKeeper() = default;

QString PortKeeper::WhyNotOpened(std::int32_t portIndex, const std::string&,
                                 const SerialError& error) const {
  // portIndex counts from zero and the text wants the COM number, so index 2 gives COM3. The
  // device name goes unused because COMn is itself the system's port.
  return Win32OpenFailureText(portIndex + 1, error);
}

QString PortKeeper::WhyNoModel() const {
  return UnknownModelText();
}

void PortKeeper::RefreshToolTips() {
  m_bar.RefreshPortToolTips();
}

QString PortKeeper::ToolTipFor(int comNumber) const {
  // PresentComPorts is asked on every call, so each tooltip follows the ports present at that
  // moment.
  return Win32PortToolTip(comNumber, PresentComPorts());
}

}  // namespace corvane
