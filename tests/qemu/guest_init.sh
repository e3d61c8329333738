#!/bin/busybox sh
# /init of the QEMU guest in which the tests run corvane-cli on the kernel's
# own 8250 driver. Its 16550 UARTs:
#   ttyS0  the console
#   ttyS1  torvik-sim --model A on the host
#   ttyS2  torvik-sim --model B on the host
#   ttyS3  torvik-sim --silent on the host
# The programs are in /corvane, the file to write is /corvane/changed.ini.
# serial_tests is there for its cases that need a real port.
# Every step's exit status, time and output go to a log that is printed
# through the kernel log once all steps are done; then the guest powers off.
/bin/busybox --install -s /bin
export PATH=/bin
mkdir -p /proc /sys /tmp
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts
mount -t devpts devpts /dev/pts
# The initramfs root is writable already, and no tmpfs goes over /tmp: the
# simulator that exchange_bench starts sits at its build path, which is
# below /tmp when the tree is.
export HOME=/tmp XDG_CONFIG_HOME=/tmp/config

# Nothing writes to the console's UART while the steps run: ttyS0 and ttyS2
# share ISA interrupt 4 (ttyS1 and ttyS3 interrupt 3), and the emulated bus
# may not OR two UARTs that drive one line at the same time, so one could
# lose an interrupt. The steps use one port at a time for the same reason.
exec </dev/null >/tmp/init.log 2>&1

LOG=/tmp/steps.log

# Milliseconds since boot, to 10 ms.
now_ms() {
  read -r up rest </proc/uptime
  echo $((${up%.*} * 1000 + (1${up#*.} - 100) * 10))
}

# step NAME COMMAND...: runs the command; logs "step NAME status=S ms=T",
# then its standard output as "NAME>line" and its error output as "NAME!line".
step() {
  name=$1
  shift
  start=$(now_ms)
  "$@" >/tmp/out 2>/tmp/err
  status=$?
  echo "step $name status=$status ms=$(($(now_ms) - start))" >>$LOG
  while IFS= read -r line || [ -n "$line" ]; do echo "$name>$line"; done </tmp/out >>$LOG
  while IFS= read -r line || [ -n "$line" ]; do echo "$name!$line"; done </tmp/err >>$LOG
}

cli=/corvane/corvane-cli
step lines-a /corvane/uart_line_check /dev/ttyS1 57600
step hardware env CORVANE_TEST_SERIAL_PORT=/dev/ttyS1 \
  /corvane/serial_tests --gtest_filter='HardwarePortTest.*'
step read-a $cli read --trace --port /dev/ttyS1
step write-a $cli write /corvane/changed.ini --port /dev/ttyS1
step reread-a $cli read --port /dev/ttyS1
step lines-b /corvane/uart_line_check /dev/ttyS2 19200
step probe-b $cli probe --model B --port /dev/ttyS2
step read-b $cli read --model B --port /dev/ttyS2
step silent $cli read --port /dev/ttyS3
step bench-a /corvane/exchange_bench --port /dev/ttyS1 --model A 20
step bench-b /corvane/exchange_bench --port /dev/ttyS2 --model B 20
step bench-pty /corvane/exchange_bench 20

# The kernel prints its log on the console itself, a character at a time,
# before the write returns: nothing is left in a queue at power-off.
while IFS= read -r line; do echo "init!$line"; done </tmp/init.log >>$LOG
echo "end" >>$LOG
while IFS= read -r line; do echo "<2>corvane-guest: $line" >/dev/kmsg; done <$LOG
poweroff -f
