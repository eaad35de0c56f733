/*
 * Reads the kernel's release and machine name through uname and the memory through sysinfo; a
 * failed call gives empty strings or zeros.
 */
#include "platform/system/machine_facts.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace platform {

KernelRelease ReadKernelRelease() {
    utsname name{};
    if (uname(&name) != 0) {
        return {};
    }
    return {name.release, name.machine};
}

PhysicalMemory ReadPhysicalMemory() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        return {};
    }
    // sysinfo counts memory in units of mem_unit bytes: a totalram of 1000 with a unit of 4096
    // gives 4096000, and available adds buffer memory to free memory.
    const std::uint64_t unit = info.mem_unit;
    return {info.totalram * unit, (info.freeram + info.bufferram) * unit};
}

}  // namespace platform
