#pragma once

#include "layer/core/files/file_operation_table.h"

namespace test {

// Counts the bytes read through the layer's file table while the scope stands: the table in
// force when it begins, with its read counted, is put in its place.
class CountedReads {
  public:
    CountedReads() {
        base() = layer::FileOperationsInForce();
        table() = base();
        table().read = Read;
        bytes_read() = 0;
        layer::InstallFileOperations(&table());
    }
    ~CountedReads() { layer::InstallFileOperations(nullptr); }
    CountedReads(const CountedReads&) = delete;
    CountedReads& operator=(const CountedReads&) = delete;

    long long bytes() const { return bytes_read(); }

  private:
    static layer::FileOperationTable& base() {
        static layer::FileOperationTable table;
        return table;
    }
    static layer::FileOperationTable& table() {
        static layer::FileOperationTable table;
        return table;
    }
    static long long& bytes_read() {
        static long long bytes = 0;
        return bytes;
    }
    static int Read(void* destination, int element_size, int count, layer::FileHandle file) {
        const int read = base().read(destination, element_size, count, file);
        if (read > 0)
            bytes_read() += static_cast<long long>(read) * element_size;
        return read;
    }
};

}  // namespace test
