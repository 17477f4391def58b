#pragma once
#include <fcntl.h>

// Every copy of the program locks single bytes of the archive file far beyond any real end of
// file, so a lock never covers a card and never stands in the way of a program that does not
// take it. Slot 0 is the archive's own lock for reading and writing cards; the ledger takes its
// turns on the next slots.
struct flock FarByteLock(short type, int slot);
