/*
 * Builds and runs the device bar: a banner with an optional status line, the model and COM lists,
 * and the Connect button, placed in dialog units taken from the font and widened so no label or
 * button text is clipped. Connect copies the lists into the shared record's DeviceType and
 * ConfigPort, calls the window's handler, then locks the lists while connected, shows the record
 * in the lists again and lets the pages follow. The COM list asks its tooltip source again before
 * each popup. Font changes and width changes lay the bar out again.
 */
#include "devicebar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>

#include "accessibility.h"
#include "banner.h"
#include "dataexchange.h"
#include "dialogunits.h"
#include "dropdownlist.h"
#include "pagerows.h"

namespace corvane {
namespace {

// The COM list, which lets the bar refresh its tooltips before it opens.
class ComPortList final : public DropDownList {
 public:
  using DropDownList::DropDownList;
  // Set by the bar to refresh the tooltips; left empty, the popup opens as a plain list.
  std::function<void()> beforePopup;

  // The hook runs before the base class shows the popup, so the items already carry fresh tooltips
  // when they are drawn.
  void showPopup() override {
    if (beforePopup) beforePopup();
    DropDownList::showPopup();
  }
};

// Template size of the bar, in dialog units.
constexpr int kBarWidth = 248;
constexpr int kBarHeight = 68;
// Also the divisor in Units(), which widens the base unit until the button's longer text fits in
// these 50 units.
constexpr int kButtonUnitsWide = 50;
// The lists at their closed height and the button, in dialog units.
constexpr QRect kModelListUnits(36, 48, 60, kClosedListUnits);
constexpr QRect kPortListUnits(144, 48, 42, kClosedListUnits);
constexpr QRect kConnectButtonUnits(193, 48, kButtonUnitsWide, 14);

}  // namespace

// The record is held by reference and must outlive the bar; UpdateData(false) shows its DeviceType
// and ConfigPort in the lists from the start.
CCORVANEDlg::CCORVANEDlg(ConverterConfig& config, Build build, MessageBoxes& messages,
                         QWidget* parent)
    : QWidget(parent), m_config(config), m_build(build), m_messages(messages) {
  BuildLayout();
  UpdateData(false);
}

void CCORVANEDlg::BuildLayout() {
  m_banner = new QLabel(this);
  m_banner->setObjectName(QStringLiteral("bannerPicture"));
  m_bannerStatus = new QLabel(m_banner);
  m_bannerStatus->setObjectName(QStringLiteral("bannerStatus"));
  m_bannerStatus->setWordWrap(true);
  m_bannerStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_bannerStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Light text on the banner's dark picture, whatever the desktop's palette.
  QPalette light = m_bannerStatus->palette();
  light.setColor(QPalette::WindowText, QColor(0xF2, 0xF8, 0xFB));
  m_bannerStatus->setPalette(light);
  // Hidden at start, so LayOutBanner draws the picture with its subtitle.
  m_bannerStatus->hide();
  LayOutBanner();

  m_modelList = new DropDownList(this);
  m_modelList->setObjectName(QStringLiteral("modelList"));
  for (std::string_view model : kDeviceModels)
    m_modelList->addItem(QString::fromLatin1(model.data(), static_cast<qsizetype>(model.size())));

  auto* portList = new ComPortList(this);
  portList->beforePopup = [this] { RefreshPortToolTips(); };
  m_portList = portList;
  m_portList->setObjectName(QStringLiteral("portList"));
  // Item i stands for COM(i+1); RefreshPortToolTips depends on this when it passes i + 1 to the
  // source.
  for (int n = 1; n <= 8; ++n) m_portList->addItem(QStringLiteral("COM%1").arg(n));

  m_connectButton = new QPushButton(tr("&Connect"), this);
  m_connectButton->setObjectName(QStringLiteral("connectButton"));
  connect(m_connectButton, &QPushButton::clicked, this, &CCORVANEDlg::OnConnect);
  // The closed list explains the port it shows.
  connect(m_portList, &QComboBox::currentIndexChanged, this, &CCORVANEDlg::ShowCurrentPortToolTip);

  m_modelLabel = new QLabel(tr("&Device:"), this);
  m_modelLabel->setBuddy(m_modelList);
  NameAfterLabel(*m_modelList, m_modelLabel->text());
  m_portLabel = new QLabel(tr("COM &Port:"), this);
  m_portLabel->setBuddy(m_portList);
  NameAfterLabel(*m_portList, m_portLabel->text());
  NameAfterLabel(*m_connectButton, m_connectButton->text());
  PlaceControls();

  setTabOrder(m_modelList, m_portList);
  setTabOrder(m_portList, m_connectButton);
}

DialogUnits CCORVANEDlg::Units() const {
  const bool zh = m_build == Build::Chinese;
  // Each label's text keeps clear of the list after it.
  const std::vector<QRect> controls{kModelListUnits, kPortListUnits, kConnectButtonUnits};
  // Each label gets a width for its text that stays clear of the three controls, so the base unit
  // grows if a label would be clipped.
  const DialogUnits labels = FittingDialogUnits(
      font(), {{m_modelLabel, LabelTextRoom(QRect(6, 50, zh ? 29 : 25, 8), controls)},
               {m_portLabel, LabelTextRoom(QRect(102, 50, zh ? 37 : 34, 8), controls)}});
  // The button says Connect and Disconnect in turn: room for the longer.
  const QFontMetrics metrics(font());
  int needed = 0;
  // The pattern removes each mnemonic '&' that is not followed by another '&', so only visible
  // text is measured.
  for (QString text : {tr("&Connect"), tr("Dis&connect")}) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    needed = std::max(needed, metrics.horizontalAdvance(text));
  }
  needed += style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, m_connectButton);
  // Rounded-up division: with needed = 110 px, (440 + 49) / 50 = 9, so 50 units at a quarter base
  // each give 112 px, at least 110; the label base wins if it is larger.
  return {std::max(labels.BaseX(), (4 * needed + kButtonUnitsWide - 1) / kButtonUnitsWide),
          labels.BaseY()};
}

void CCORVANEDlg::PlaceControls() {
  const bool zh = m_build == Build::Chinese;
  const DialogUnits du = Units();
  // A closed drop-down list is as high as the toolkit draws it, and at
  // least as wide as its longest item; its top is where the template puts it.
  auto placeList = [&](QComboBox* list, int x, int y, int cx) {
    // A closed list keeps the style's height and never gets narrower than its size hint, so the
    // longest item is never cut.
    list->setGeometry(du.X(x), du.Y(y), std::max(du.X(cx), list->sizeHint().width()),
                      list->sizeHint().height());
  };
  m_modelLabel->setGeometry(du.Rect(6, 50, zh ? 29 : 25, 8));
  placeList(m_modelList, kModelListUnits.x(), kModelListUnits.y(), kModelListUnits.width());
  m_portLabel->setGeometry(du.Rect(102, 50, zh ? 37 : 34, 8));
  placeList(m_portList, kPortListUnits.x(), kPortListUnits.y(), kPortListUnits.width());
  const QRect& button = kConnectButtonUnits;
  m_connectButton->setGeometry(du.Rect(button.x(), button.y(), button.width(), button.height()));
  // The labels stand on their lists' baseline, whatever height the style
  // gives a closed list.
  StandOnBaseline(*m_modelLabel, TextBaseline(*m_modelList));
  StandOnBaseline(*m_portLabel, TextBaseline(*m_portList));
}

void CCORVANEDlg::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The desktop's font changed: the layout follows it.
  if (event->type() == QEvent::FontChange) {
    // Both steps call Units() again, so the controls and the banner follow the new font metrics.
    PlaceControls();
    LayOutBanner();
  }
}

QSize CCORVANEDlg::sizeHint() const {
  const DialogUnits du = Units();
  return {du.X(kBarWidth), du.Y(kBarHeight)};
}

bool CCORVANEDlg::UpdateData(bool saveAndValidate) {
  DataExchange dx(saveAndValidate, m_messages, *this);
  dx.List(*m_modelList, m_config.DeviceType);
  dx.List(*m_portList, m_config.ConfigPort);
  return dx.Ok();
}

void CCORVANEDlg::OnConnect() {
  UpdateData(true);
  // Without a handler, the result counts as not connected.
  const bool connected = m_connect && m_connect(m_config.DeviceType, m_config.ConfigPort);
  m_connectButton->setText(connected ? tr("Dis&connect") : tr("&Connect"));
  NameAfterLabel(*m_connectButton, m_connectButton->text());
  // The lists stay locked while a port is open, so the model and port cannot change under it.
  m_modelList->setEnabled(!connected);
  m_portList->setEnabled(!connected);
  // Shows the record again after the handler, which may have changed DeviceType or ConfigPort.
  UpdateData(false);
  // Called on every press, even when the connection state did not change.
  if (m_pagesFollow) m_pagesFollow(connected);
}

void CCORVANEDlg::SetBannerStatus(const QString& status) {
  // Skips the redraw when the text is the same and the visibility already matches it (empty means
  // hidden).
  if (status == m_bannerStatus->text() && status.isEmpty() == m_bannerStatus->isHidden()) return;
  m_bannerStatus->setText(status);
  m_bannerStatus->setVisible(!status.isEmpty());
  m_banner->setAccessibleDescription(status);
  // The picture switches between Subtitle and TitleOnly, so it must be drawn again.
  LayOutBanner();
}

void CCORVANEDlg::LayOutBanner() {
  const DialogUnits du = Units();
  // The height comes from kBannerUnitsHigh in the font's units; the width spans the whole bar.
  const BannerLayout layout = BannerLayoutFor(QSize(width(), du.Y(kBannerUnitsHigh)));
  m_banner->setPixmap(
      BannerPixmap(m_build, layout, devicePixelRatioF(),
                   m_bannerStatus->isHidden() ? BannerText::Subtitle : BannerText::TitleOnly));
  m_banner->setGeometry(QRect(QPoint(0, 0), layout.size));
  m_bannerStatus->setGeometry(layout.statusArea);
}

void CCORVANEDlg::SetBannerActions(const QList<QAction*>& actions, const QString& toolTip) {
  m_banner->addActions(actions);
  // A right-click then lists exactly the added actions.
  m_banner->setContextMenuPolicy(Qt::ActionsContextMenu);
  m_banner->setToolTip(toolTip);
}

void CCORVANEDlg::SetPortToolTipSource(PortToolTipSource source) {
  m_portToolTip = std::move(source);
  // Fills the tooltips at once, so hovering over the closed list works before it is first opened.
  RefreshPortToolTips();
}

void CCORVANEDlg::RefreshPortToolTips() {
  // With no source, the items keep whatever tooltips they already had.
  if (!m_portToolTip) return;
  for (int i = 0; i < m_portList->count(); ++i)
    m_portList->setItemData(i, m_portToolTip(i + 1), Qt::ToolTipRole);
  ShowCurrentPortToolTip();
}

void CCORVANEDlg::ShowCurrentPortToolTip() {
  const int current = m_portList->currentIndex();
  // With no current item (index -1), the list's tooltip is cleared.
  m_portList->setToolTip(current < 0 ? QString()
                                     : m_portList->itemData(current, Qt::ToolTipRole).toString());
}

void CCORVANEDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a width change redraws the banner; a height change alone leaves it as it is.
  if (m_banner->width() != width()) LayOutBanner();
}

void CCORVANEDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Accepting stops the key from reaching the main window, where Enter would run Default and
      // Esc would run Read.
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// A fixed translation context, not the bar's tr(), so the text is translated under the
// open-failure texts' context.
QString UnknownModelText() {
  return QCoreApplication::translate(
      "corvane::OpenFailureText",
      "The device model is not one of the list: choose TORVIK-A or TORVIK-B.");
}

}  // namespace corvane
