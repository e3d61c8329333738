#!/bin/busybox sh
# /init of the QEMU guest into which the test plugs USB serial adapters:
# Debian's full kernel with its xhci and ftdi_sio modules, a qemu-xhci
# controller, and usb-serial devices that the test adds and removes through
# QMP while corvane-cli commission runs here, twice: first without udevd,
# as on a minimal system, where commission watches /dev with inotify; then
# with udevd running, as on a desktop, where it takes udev's events and
# udev names each adapter in /dev/serial/by-id. UARTs:
#   ttyS0  the console (the kernel's own messages; quiet)
#   ttyS1  progress: what commission prints, then the report and its status
# The programs are in /corvane, the modules in /corvane/modules, the file
# to commission with is /corvane/line3.ini, the number of converters to
# work in /corvane/count.
/bin/busybox --install -s /bin
export PATH=/bin
mkdir -p /proc /sys /tmp
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts
mount -t devpts devpts /dev/pts
export HOME=/tmp XDG_CONFIG_HOME=/tmp/config

progress=/dev/ttyS1
stty -F $progress raw -echo
exec </dev/null >$progress 2>&1

# Each module after those it needs.
for module in usb-common usbcore xhci-hcd xhci-pci usbserial ftdi_sio; do
  insmod /corvane/modules/$module.ko || echo "init: insmod $module failed"
done

/corvane/corvane-cli commission /corvane/line3.ini --report /tmp/line3.csv \
  --count "$(cat /corvane/count)"
echo "status $?"
# printf, not echo: a report's escapes (\x1B) are shown as they stand.
while IFS= read -r line; do printf '%s\n' "report>$line"; done </tmp/line3.csv

# udevd is udevadm under another name; its rules for serial devices and
# the groups they name come with it.
mkdir -p /run /lib/systemd
mount -t tmpfs tmpfs /run
ln -s /corvane/udevadm /lib/systemd/systemd-udevd
/lib/systemd/systemd-udevd --daemon
/corvane/udevadm trigger --action=add
/corvane/udevadm settle
/corvane/corvane-cli commission /corvane/line3.ini --report /tmp/udev.csv --count 1
echo "status $?"
while IFS= read -r line; do printf '%s\n' "udev-report>$line"; done </tmp/udev.csv
echo "end"
poweroff -f
