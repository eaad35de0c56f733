// A stand-in of a file system that opens a file on its server for a read through an open file, and
// keeps it open there while that open file is, refusing meanwhile to delete files (EIO, the file
// still there), as an rclone mount of an SMB share without a cache of writes does with the file
// read: the program's own pread and unlink answer so while it is set.
#pragma once

namespace test {

void SetReadsHoldFilesOnTheServer(bool hold);

}  // namespace test
