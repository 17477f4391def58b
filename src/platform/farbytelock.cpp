/*
 * Builds the request for a one-byte lock at offset 2^42 plus the slot.
 */
#include "platform/farbytelock.h"

#include <unistd.h>

namespace {

constexpr off_t kFirstByte = off_t(1) << 42;

} // namespace

struct flock FarByteLock(short type, int slot)
{
    // Zeroed first because open-file-description locks require l_pid to be 0.
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kFirstByte + slot;
    lock.l_len = 1;
    return lock;
}
