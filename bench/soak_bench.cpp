// Prints how the window's memory develops over a long day of exchanges.
// The window runs in this process on the offscreen platform, connected to
// a torvik-sim converter, and makes Read and Write one after the other;
// each result comes up in a real QMessageBox that a timer closes, as a
// technician would. Resident memory (VmRSS) and the heap in use (mallinfo2)
// are printed after each checkpoint, and the growth per exchange from the
// 1,000th to the last beside that of the first 1,000, as ratios measured
// in this one run; nothing is asserted.
//
//   soak_bench [exchanges, default 10000]
#include <malloc.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "corvanesheet.h"
#include "devicebar.h"
#include "messageboxes.h"
#include "portmap.h"
#include "profilestore.h"
#include "simprocess.h"

namespace {

using namespace corvane;

// Resident memory of this process in KiB, from /proc/self/status.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The heap in use, in KiB: what the program holds, not what the
// allocator keeps for later.
long HeapInUseKb() {
  return static_cast<long>(mallinfo2().uordblks / 1024);
}

// Where the resident memory lies, in KiB, from /proc/self/smaps: private
// memory (the heap, the allocator's arenas, thread stacks), shared memory
// with the X server (the windows' pixels), and mapped files (libraries,
// fonts).
struct ResidentParts {
  long anonymousKb = 0;
  long sharedKb = 0;
  long filesKb = 0;
};

ResidentParts ResidentBreakdown() {
  ResidentParts parts;
  std::ifstream smaps("/proc/self/smaps");
  long* into = &parts.anonymousKb;
  for (std::string line; std::getline(smaps, line);) {
    const std::size_t dash = line.find('-');
    if (dash != std::string::npos && dash < 17 && line.find(' ') > dash) {
      // "start-end perms offset dev inode   name": the name decides.
      std::size_t name = line.find('/');
      const std::string path = name == std::string::npos ? std::string() : line.substr(name);
      if (path.empty() || line.find('[') != std::string::npos)
        into = &parts.anonymousKb;
      else if (path.starts_with("/SYSV") || path.starts_with("/memfd:") ||
               path.starts_with("/dev/shm"))
        into = &parts.sharedKb;
      else
        into = &parts.filesKb;
    } else if (line.rfind("Rss:", 0) == 0) {
      *into += std::stol(line.substr(4));
    }
  }
  return parts;
}

struct Sample {
  int exchanges;
  long rssKb;
  long heapKb;
  ResidentParts parts;
};

}  // namespace

int main(int argc, char** argv) {
  const int total = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", runtime.filePath(QStringLiteral("config")).toLocal8Bit());
  QApplication app(argc, argv);

  test::SimProcess sim;
  if (!sim.Start({})) {
    std::fprintf(stderr, "torvik-sim did not start: %s\n", sim.Error().c_str());
    return 1;
  }
  qputenv("CORVANE_COM1", QByteArray::fromStdString(sim.PtyPath()));
  // As the program sets the window up: its profile, its port map behind
  // the COM names and their tooltips, the real boxes.
  ProfileStore profile(ProfileStore::DefaultPath());
  PortMap portMap(ProfileStore::DefaultPath());
  QtMessageBoxes boxes;
  CCORVANESheet sheet(Build::English, boxes, profile, MakePortMapLookup(portMap));
  sheet.PortKeeping().SetPortMapStore(portMap);
  sheet.show();
  if (!QTest::qWaitForWindowExposed(&sheet)) return 1;

  // Answers every result box with Return as soon as it is up.
  int boxesClosed = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QTest::keyClick(box, Qt::Key_Return);
      ++boxesClosed;
    }
  });
  closer.start(1);

  QTest::mouseClick(&sheet.DeviceBar().ConnectButton(), Qt::LeftButton);
  if (!sheet.Port().IsOpen()) {
    std::fprintf(stderr, "the window did not connect to %s\n", sim.PtyPath().c_str());
    return 1;
  }
  std::vector<int> checkpoints{0};
  for (const int at : {1, 2, 10, 100, 1000, 2000, 3000, 4000, 5000, 7500})
    if (at < total) checkpoints.push_back(at);
  for (int at = 10000; at < total; at += 5000) checkpoints.push_back(at);
  checkpoints.push_back(total);

  std::vector<Sample> samples;
  int done = 0;
  for (const int checkpoint : checkpoints) {
    for (; done < checkpoint; ++done) {
      QTest::mouseClick(done % 2 == 0 ? &sheet.ReadButton() : &sheet.WriteButton(), Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    samples.push_back({checkpoint, ResidentKb(), HeapInUseKb(), ResidentBreakdown()});
  }
  if (boxesClosed != total) {
    std::fprintf(stderr, "%d exchanges, %d boxes closed\n", total, boxesClosed);
    return 1;
  }

  std::printf("The window over %d exchanges (Read and Write in turn, each with its box)\n\n",
              total);
  std::printf(
      "| exchanges | VmRSS MiB | heap in use MiB | private MiB | shared with X MiB | files "
      "MiB |\n|---|---|---|---|---|---|\n");
  for (const Sample& s : samples)
    std::printf("| %d | %.1f | %.2f | %.1f | %.1f | %.1f |\n", s.exchanges, s.rssKb / 1024.0,
                s.heapKb / 1024.0, s.parts.anonymousKb / 1024.0, s.parts.sharedKb / 1024.0,
                s.parts.filesKb / 1024.0);
  if (total <= 1000) return 0;
  const Sample& first = samples.front();
  const Sample& thousand = *std::find_if(samples.begin(), samples.end(),
                                         [](const Sample& s) { return s.exchanges == 1000; });
  const Sample& last = samples.back();
  const double early = (thousand.rssKb - first.rssKb) / 1000.0;
  const double late = (last.rssKb - thousand.rssKb) / static_cast<double>(total - 1000);
  std::printf("\nVmRSS after %d exchanges / after 1000: %.3f\n", total,
              static_cast<double>(last.rssKb) / thousand.rssKb);
  std::printf("heap in use after %d exchanges / after 1000: %.3f\n", total,
              static_cast<double>(last.heapKb) / std::max(1L, thousand.heapKb));
  std::printf("growth per exchange, KiB: first 1000 %.3f, from 1000 to %d %.3f\n", early, total,
              late);
  return 0;
}
