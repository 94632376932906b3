// murvi-device: the phone's system. Everything lives in the device_host library; this file
// finds the device directory and the installed programs and hands over to the command line.

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "device/command_line.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/program_errors.h"

int main(int argc, char** argv) {
  // An unusable device or a damaged file ends the command with the reason, not an abort.
  return platform::foundation::runReportingErrors("murvi-device", [&] {
    // The device: --device DIR, else MURVI_DEVICE_DIR, else the default location.
    auto arguments = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
    arguments.erase(arguments.begin());

    // The device's programs are installed next to murvi-device, as the build lays them out.
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto binDir = ec ? std::filesystem::absolute(argv[0]).parent_path() : self.parent_path();

    return murvi::device::runCommandLine(arguments, binDir, std::cout, std::cerr);
  });
}
