/*
 * Tests the threaded file API on real files in the fixture's temporary tree. The cases cover open
 * failures and the log or stderr lines they leave, and asynchronous reads that return at once and
 * finish later. They also check that queued seeks and reads run in order, that close waits for a
 * read in flight, and that a handle opened with the second argument 1 reads exactly as one opened
 * with 0. ThreadCount compares /proc/self/task before and after to prove that no worker thread is
 * left behind.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <string>
#include <thread>

#include "layer/core/files/file_messages_texts.h"
#include "layer/core/files/threaded_file.h"
#include "platform/files/file_hooks.h"
#include "tests/layer/core/archives/qva_fixture.h"
#include "tests/layer/core/files/file_fixture.h"
#include "tests/support/fifo_in_place.h"

namespace layer {
namespace {

// Threads of the process. One thread is started and joined first, so that helper threads a
// sanitizer's runtime starts with the first thread are already counted.
int ThreadCount() {
    // The static initializer runs once per process, so only the first count pays for the warm-up
    // thread.
    static const bool warmed = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmed;
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = readdir(tasks)) {
        // Skips the dot entries; every other entry of /proc/self/task is one thread of this
        // process.
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(tasks);
    return count;
}

void WaitIdle(FileHandle file) {
    // Spins until PlainFileIdle reports nonzero, meaning the work queued on the handle has
    // finished.
    while (PlainFileIdle(file) == 0) {
        std::this_thread::yield();
    }
}

class ThreadedFileTest : public test::FileTest {
  protected:
    void TearDown() override {
        // Resets the injected read delay and open failures, so no test passes them on to the next.
        platform::SetReadDelayMilliseconds(0);
        platform::FailNextOpens(0);
        test::FileTest::TearDown();
    }
};

TEST_F(ThreadedFileTest, MissingFileFailsWithoutALogLine) {
    const std::string before = ReadLog();
    EXPECT_EQ(OpenThreadedFile(GamePath("missing.bin").c_str(), 0, 1, 1), 0u);
    EXPECT_EQ(ReadLog(), before);
}

TEST_F(ThreadedFileTest, FailingWorkerOpenLogsAndLeavesNoThread) {
    tree.write("a.bin", "abc");
    const int threads = ThreadCount();
    platform::FailNextOpens(1);
    EXPECT_EQ(OpenThreadedFile(GamePath("a.bin").c_str(), 0, 1, 1), 0u);
    // The search leaves out the message text's last character, so only the text before it must
    // appear in the log.
    const std::string text = kFileOpenFailedText;
    EXPECT_NE(ReadLog().find(text.substr(0, text.size() - 1)), std::string::npos);
    EXPECT_EQ(ThreadCount(), threads);
}

// Files that are there but cannot be read: one line on stderr each, however often opened.
TEST_F(ThreadedFileTest, AFileThatCannotBeReadIsNamedOnceWithWhy) {
    tree.write("denied.bin", "abc");
    const test::FifoInPlace fifo(tree.path("fifo.bin"));
    ASSERT_TRUE(fifo.made());
    const struct {
        const char* name;
        int asynchronous;
        bool denied;
        const char* why;
    } cases[] = {{"denied.bin", 0, true, ": permission denied\n"},
                 {"fifo.bin", 1, false, ": not a regular file\n"},
                 {"missing.bin", 0, false, nullptr}};
    for (const auto& [name, asynchronous, denied, why] : cases) {
        platform::DenyReads(denied);
        testing::internal::CaptureStderr();
        // Each file is opened twice, to check that the second failure adds no second line.
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(OpenThreadedFile(GamePath(name).c_str(), 0, 1, asynchronous), 0u) << name;
        // The missing file must print nothing; the other two print their game path followed by
        // their reason.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  why != nullptr ? GamePath(name) + why : std::string())
            << name;
    }
    platform::DenyReads(false);
}

TEST_F(ThreadedFileTest, AsynchronousReadReturnsAtOnceAndIsIdleLater) {
    tree.write("a.bin", "0123456789");
    const FileHandle file = OpenThreadedFile(GamePath("a.bin").c_str(), 0, 1, 1);
    ASSERT_NE(file, 0u);
    platform::SetReadDelayMilliseconds(100);
    char buffer[8] = {};
    // Three items of 2 bytes come back at once, and Tell already reads 6 while the delayed read is
    // still pending, so the position moves when the read is queued.
    EXPECT_EQ(PlainFileRead(buffer, 2, 3, file), 3);
    EXPECT_EQ(PlainFileTell(file), 6);
    EXPECT_EQ(PlainFileIdle(file), 0);
    WaitIdle(file);
    EXPECT_STREQ(buffer, "012345");
    CloseThreadedFile(file);
}

TEST_F(ThreadedFileTest, SeekThenReadRunInOrder) {
    tree.write("a.bin", "0123456789");
    const FileHandle file = OpenThreadedFile(GamePath("a.bin").c_str(), 0, 1, 1);
    platform::SetReadDelayMilliseconds(20);
    char buffer[4] = {};
    EXPECT_EQ(PlainFileRead(buffer, 1, 1, file), 1);
    // Origin 0 counts from the start. The buffer ends as "078" only if the worker runs the first
    // read, then the seek, then the second read, in that order.
    EXPECT_EQ(PlainFileSeek(file, 7, 0), 0);
    EXPECT_EQ(PlainFileRead(buffer + 1, 1, 2, file), 2);
    WaitIdle(file);
    EXPECT_STREQ(buffer, "078");
    CloseThreadedFile(file);
}

TEST_F(ThreadedFileTest, CloseWaitsForAReadInFlight) {
    tree.write("a.bin", "0123456789");
    const int threads = ThreadCount();
    const FileHandle file = OpenThreadedFile(GamePath("a.bin").c_str(), 0, 1, 1);
    platform::SetReadDelayMilliseconds(100);
    char buffer[11] = {};
    EXPECT_EQ(PlainFileRead(buffer, 10, 1, file), 1);
    // Close must return only after the 100 ms read has filled all ten bytes and the worker has
    // exited, which the thread count confirms.
    EXPECT_EQ(CloseThreadedFile(file), 0);
    EXPECT_STREQ(buffer, "0123456789");
    EXPECT_EQ(ThreadCount(), threads);
}

// A waited read past what the file still holds (it shrank after the open) reports what came.
TEST_F(ThreadedFileTest, WaitedReadReportsTheBytesActuallyRead) {
    tree.write("a.bin", "0123456789");
    // With the fourth argument 0 the read waits. After the file shrinks to 4 bytes, asking for 5
    // items of 2 bytes yields 4 bytes, which is reported as 2 whole items, and Tell reads 4.
    const FileHandle file = OpenThreadedFile(GamePath("a.bin").c_str(), 1, 1, 0);
    ASSERT_NE(file, 0u);
    tree.write("a.bin", "0123");
    char buffer[11] = {};
    EXPECT_EQ(PlainFileRead(buffer, 2, 5, file), 2);
    EXPECT_EQ(PlainFileTell(file), 4);
    CloseThreadedFile(file);
}

TEST_F(ThreadedFileTest, CachedSequentialReadsEqualDirectOnes) {
    const std::string data = test::NoiseBytes(300000, 3);
    tree.write("big.bin", data);
    const std::string path = GamePath("big.bin");
    const FileHandle cached = OpenThreadedFile(path.c_str(), 1, 1, 0);
    const FileHandle direct = OpenThreadedFile(path.c_str(), 0, 1, 0);
    ASSERT_NE(cached, 0u);
    ASSERT_NE(direct, 0u);
    // Gives the read-ahead of the first handle time to fill before the two handles are compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // let the read-ahead run
    // The sizes cross 65536-byte boundaries. The last chunk of 200000 bytes runs past the
    // 300000-byte end wherever origin 1 puts the seek (from the current position the reads stand
    // at 248882 before it), so both handles must agree on a short count and on Eof.
    for (const int chunk : {1000, 70000, 1, 100000, 65536, 200000}) {
        if (chunk == 1) {
            PlainFileSeek(cached, 12345, 1);
            PlainFileSeek(direct, 12345, 1);
        }
        std::string a(static_cast<std::size_t>(chunk), '\0');
        std::string b(static_cast<std::size_t>(chunk), '\0');
        EXPECT_EQ(PlainFileRead(a.data(), 1, chunk, cached),
                  PlainFileRead(b.data(), 1, chunk, direct));
        EXPECT_EQ(a, b);
        EXPECT_EQ(PlainFileTell(cached), PlainFileTell(direct));
        EXPECT_EQ(PlainFileEof(cached), PlainFileEof(direct));
    }
    CloseThreadedFile(cached);
    CloseThreadedFile(direct);
}

}  // namespace
}  // namespace layer
