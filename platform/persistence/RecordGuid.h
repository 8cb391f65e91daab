// The GUID of a new record: a random version-4 UUID.
#pragma once

#include <ZOR/ZORUUID.h>

namespace ZOR::Pfw {

// Random bits come from the system's entropy (getrandom) in blocks of a few kilobytes per
// thread, so a record costs no system call of its own. A forked child never repeats its
// parent's GUIDs: the blocks drawn before the fork are dropped in the child.
ZORUUID newRecordGuid();

}  // namespace ZOR::Pfw
