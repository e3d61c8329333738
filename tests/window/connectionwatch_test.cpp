// What the window says about its connection while nothing is asked of it
// and while an exchange runs: the banner tells each attempt of an exchange,
// and a port whose device goes away while connected is noticed without a
// byte on the line, closed, and named in a box; Connect works again once a
// converter is back.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "exchangeprogress.h"
#include "windowtesting.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

class ConnectionWatchTest : public WindowFixture, public testing::WithParamInterface<Build> {
 protected:
  bool Zh() const { return GetParam() == Build::Chinese; }

  // Every attempt the banner showed, with what the banner said just then.
  struct Seen {
    QStringList told;
    QStringList banner;
  };
  void Record(Seen& shown) {
    auto* progress = sheet->findChild<ExchangeProgress*>(QStringLiteral("exchangeProgress"));
    ASSERT_NE(progress, nullptr);
    QObject::connect(progress, &ExchangeProgress::AttemptShown, sheet.get(),
                     [this, &shown](const QString& text) {
                       shown.told << text;
                       shown.banner << sheet->DeviceBar().BannerStatus().text();
                     });
  }
};

QStringList Attempts(const QString& format, int count) {
  QStringList texts;
  for (int n = 1; n <= count; ++n) texts << format.arg(n);
  return texts;
}

TEST_P(ConnectionWatchTest, TheBannerTellsEachAttemptOfAnExchange) {
  StartConverter({"--delay", Zh() ? "0,0,600" : "0,600"});
  Open(GetParam());
  Seen shown;
  Record(shown);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  // The Chinese build's probe at Connect, answered at once.
  EXPECT_EQ(shown.told,
            Zh() ? QStringList{QStringLiteral("正在 COM1 上查找转换器，第 1 次尝试（共 4 次）…")}
                 : QStringList{});

  shown = {};
  Click(sheet->ReadButton());
  EXPECT_EQ(shown.told, Attempts(Zh() ? QStringLiteral("正在从 COM1 读取，第 %1 次尝试（共 4 次）…")
                                      : QStringLiteral("Reading from COM1, attempt %1 of 4…"),
                                 1));
  // The write's acknowledgement comes only after its first wait.
  shown = {};
  Click(sheet->WriteButton());
  const QStringList writing =
      Attempts(Zh() ? QStringLiteral("正在写入 COM1，第 %1 次尝试（共 4 次）…")
                    : QStringLiteral("Writing to COM1, attempt %1 of 4…"),
               2);
  EXPECT_EQ(shown.told, writing);
  EXPECT_EQ(shown.banner, writing);  // on the banner as it was said
  // Afterwards the banner says where the window stands again.
  EXPECT_EQ(sheet->DeviceBar().BannerStatus().text(), ConnectedBanner(GetParam()));
}

TEST_P(ConnectionWatchTest, ASilentConverterShowsFourAttempts) {
  StartConverter({"--silent"});
  Open(GetParam());
  Seen shown;
  Record(shown);
  // The Chinese build meets the silence at its probe, the English at Read.
  Connect();
  if (!Zh()) Click(sheet->ReadButton());
  EXPECT_EQ(shown.told,
            Attempts(Zh() ? QStringLiteral("正在 COM1 上查找转换器，第 %1 次尝试（共 4 次）…")
                          : QStringLiteral("Reading from COM1, attempt %1 of 4…"),
                     4));
  EXPECT_EQ(shown.banner, shown.told);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(sheet->DeviceBar().BannerStatus().text(), shown.told.back());
}

TEST_P(ConnectionWatchTest, AVanishedDeviceIsNoticedAndConnectWorksAgain) {
  StartConverter({});
  Open(GetParam());
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  const ConverterConfig read = Shown();
  const std::string gonePath = sim.PtyPath();
  const int requestsBefore = Requests(kReadRequestTrace) + Requests(kWriteRequestTrace);

  sim.Stop();  // the adapter pulled out
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->Port().IsOpen(); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2; }, 5000));
  const QString place = QStringLiteral("COM1 (%1)").arg(QString::fromStdString(gonePath));
  EXPECT_EQ(
      boxes.texts[1],
      place + (Zh() ? QStringLiteral(" 已消失：适配器被拔出或失去连接。重新插上后按“连接设备”。")
                    : QStringLiteral(" has gone away: the adapter was unplugged or lost its "
                                     "connection. Plug it in again and press Connect.")));
  // Disconnected as by the button, the values read still on the pages.
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(),
            Zh() ? QStringLiteral("连接设备(&C)") : QStringLiteral("&Connect"));
  EXPECT_TRUE(sheet->DeviceBar().PortList().isEnabled());
  EXPECT_FALSE(sheet->ReadButton().isEnabled());
  EXPECT_EQ(Shown(), read);
  EXPECT_FALSE(sheet->DeviceBar().BannerStatus().text().startsWith(
      Zh() ? QStringLiteral("已连接") : QStringLiteral("Connected")));
  // Nothing was sent to notice it.
  EXPECT_EQ(Requests(kReadRequestTrace) + Requests(kWriteRequestTrace), requestsBefore);

  // Plugged in again (a new terminal behind COM1): Connect and Read work.
  StartConverter({});
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen()) << boxes.texts.back().toStdString();
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 3u);
  EXPECT_EQ(boxes.texts[2], Zh() ? QStringLiteral("读配置成功！")
                                 : QStringLiteral("Read Configration Successfully!"));
}

TEST_P(ConnectionWatchTest, ADeviceThatGoesDuringAReadIsSaidOnce) {
  // Past the Chinese build's probe (5 bytes), into the read's reply.
  StartConverter({"--vanish-after", "10"});
  Open(GetParam());
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(boxes.texts[0].contains(Zh() ? QStringLiteral(" 已消失：")
                                           : QStringLiteral(" has gone away: ")))
      << boxes.texts[0].toStdString();
  // The window disconnects on its own, without a second box.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->Port().IsOpen(); }, 10000));
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(),
            Zh() ? QStringLiteral("连接设备(&C)") : QStringLiteral("&Connect"));
  // The disconnect and any box of its own come in one step.
  EXPECT_EQ(boxes.texts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Builds, ConnectionWatchTest,
                         testing::Values(Build::English, Build::Chinese), BuildName);

}  // namespace
}  // namespace corvane::test
