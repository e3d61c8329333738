// Which processes hold a device open, found through /proc without opening
// the device: the programs another one opening it would share it with.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "deviceroots.h"
#include "serialerror.h"

namespace corvane {

// The processes that hold `device` open, found through procDir/PID/fd.
// A descriptor counts when it is open on the same device, by device
// numbers, under whatever name it was opened: a link, a second device
// node, a bind mount or another mount namespace's /dev. Only processes the
// user may inspect are seen (all of them for root). A descriptor opened
// with O_PATH (fdinfo flags) does not count: it can neither read nor write
// nor change the line. None when `device` does not exist.
std::vector<DeviceHolder> FindDeviceHolders(const std::string& device,
                                            const DeviceRoots& roots = {});

// FindDeviceHolders without this process: the programs that another one
// opening `device` would share it with.
std::vector<DeviceHolder> FindOtherDeviceHolders(const std::string& device,
                                                 const DeviceRoots& roots = {});

// FindOtherDeviceHolders for each of `devices` in one look through procDir:
// a look costs a system call or more for every descriptor of every process,
// whether it looks for one device or for many. Every device given has an
// entry, empty when nobody else holds it.
std::map<std::string, std::vector<DeviceHolder>> FindOtherHoldersOfEach(
    const std::vector<std::string>& devices, const DeviceRoots& roots = {});

// The processes procDir lists (its folders named by a number), in no set
// order.
std::vector<pid_t> ProcessIds(const DeviceRoots& roots = {});

// The descriptors through which process `pid` holds `device` open, as
// FindDeviceHolders counts them (O_PATH ones left out), in no set order.
std::vector<int> DeviceDescriptors(pid_t pid, const std::string& device,
                                   const DeviceRoots& roots = {});

// The name of process `pid` as procDir/PID/comm gives it; "?" when unknown.
std::string ProcessCommand(pid_t pid, const DeviceRoots& roots = {});

}  // namespace corvane
